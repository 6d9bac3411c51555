#pragma once

// "Troca / Devolução": the exchanges and returns of the current company with the customer of
// their order; a new one in TTrocaForm, deletion of one with its stock and cash movements,
// and its receipt printed again to the text-printer port.
#include "ui/FrameLista.h"

class QLineEdit;
class QPushButton;

namespace db { class Dataset; }

class TFrameTroca : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameTroca(QWidget *parent = nullptr);

    db::Dataset *VITrocaQuery;
    QPushButton *sBitBtn2;           // "Imprimir"
    QLineEdit *sDateEdit1, *sDateEdit2; // "Período Inicial:", "Período Final:"
    QLineEdit *sEdit1, *sEdit2;      // "por Nº da Troca:", "por Nº do Pedido:"

    // "Nova Troca/Devolução"
    void sBitBtn1Click();
    // "Imprimir": the receipt of the current row
    void sBitBtn2Click();

protected:
    void condicoes(ui::Condicoes &c) const override;
    void condicoesContagem(ui::Condicoes &c) const override { condicoes(c); }
    QString textoExclusao() const override;
    void remover() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
