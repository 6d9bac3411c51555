#pragma once

// "Pré-Venda": the current company's pre-sales (DM->PreVendaQuery) under filters; a new one
// is made in the pre-sale form, and a deleted one takes its lines with it.
#include <QLineEdit>

#include "ui/FrameLista.h"

class TFramePreVenda : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFramePreVenda(QWidget *parent = nullptr);

    QLineEdit *ed_data1, *ed_data2;                  // "Período Inicial:", "Período Final:"
    QLineEdit *ed_cliente, *ed_vendedor, *ed_numero; // "por Cliente:", "por Vendedor:", "por Número:"

    void novo(); // "Nova Pré Venda"

protected:
    void condicoes(ui::Condicoes &c) const override;
    QString textoExclusao() const override;
    void remover() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
