#pragma once

// "Contas a Pagar": the payables of the current company by status, dates, counterpart,
// description, document number and plan of account, with their totals; entering, editing,
// deleting, paying and reversing, duplicating and the fixed payables.
#include <QAction>
#include <QButtonGroup>
#include "ui/DateEdit.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/FrameLista.h"

class TFramePag : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFramePag(QWidget *parent = nullptr);

    QPushButton *bt_baixa;          // "Baixa / Estorno"
    QAction *ac_produtos, *ac_duplicar, *ac_fixas, *ac_fixar;
    QLineEdit *ed_plano;            // "Plano de Conta:"
    QGroupBox *rg_status;           // "por Status": "Todos", "a Pagar", "Paga"
    QButtonGroup *status;
    QGroupBox *rg_data;             // "por Data": "Nenhum", "Emissão", "Vencimento", "Pagamento"
    QButtonGroup *datas;
    ui::DateEdit *dt_inicial, *dt_final;
    QLineEdit *ed_total, *ed_totalpago;
    // Grouping by a column (a right click on its title): the rows under one line per value,
    // with the sum of "Valor da Conta".
    QLabel *lb_agrupado;            // "..." while nothing is grouped
    QPushButton *bt_desagrupar, *bt_expandir, *bt_recolher;
    QTreeWidget *arvore;

    bool agrupado() const { return m_grupo >= 0; }
    void agrupar(int coluna);
    void desagrupar();

    void bt_baixaClick();
    void ac_duplicarClick();
    void ac_fixasClick();
    void ac_fixarClick();

protected:
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    QColor corLinha(int row) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the search and goes back to the row `codigo`; false when it is gone (after the
    // message) or the search is empty.
    bool localizarselecionada();
    void totalizar();
    QVariantMap parametros() const;
    int m_grupo = -1;
};
