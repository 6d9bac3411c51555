#pragma once

// "Mov. Estoque": every stock movement of the current company, whoever wrote it; manual
// entries and exits are made here in TCadMovEstoqueForm.
#include "ui/FrameLista.h"

class QAction;
class QComboBox;
namespace ui { class DateEdit; }
class QMenu;

class TFrameMovEstoque : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameMovEstoque(QWidget *parent = nullptr);

    QMenu *menu_cadastrar;
    QAction *ac_entrada, *ac_saida;   // "Entrada de Mercadoria", "Saída de Mercadoria"
    ui::DateEdit *ed_data1, *ed_data2;   // "por Data:"
    QComboBox *cb_status;             // "por Status:"
    QComboBox *cb_tipo;               // "por Tipo:"

    // A new manual movement of that type (estoque::ENTRADA or estoque::SAIDA).
    void novomovimento(const QString &tipo);

protected:
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;
};
