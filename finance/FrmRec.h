#pragma once

// "Contas a Receber": the receivables of the current company (store-credit instalments
// apart) by status, dates, customer, description, document number and plan of account,
// with their totals and grouping; entering, editing, deleting, receiving and reversing,
// duplicating, the receipt, the promissory note, the order behind a receivable and the
// monthly contract billing.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include "ui/DateEdit.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/FrameLista.h"

class TFrameRec : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameRec(QWidget *parent = nullptr);

    QPushButton *bt_baixa;          // "Baixa / Estorno"
    QAction *ac_pedido, *ac_duplicar, *ac_recibo, *ac_promissoria, *ac_duplicata, *ac_contratos;
    QLineEdit *ed_plano;            // "Plano de Conta:"
    QGroupBox *rg_status;           // "por Status": "Todos", "a Receber", "Recebida", "Cancelada"
    QButtonGroup *status;
    QGroupBox *rg_data;             // "por Data": "Nenhum", "Emissão", "Vencimento", "Recebimento"
    QButtonGroup *datas;
    ui::DateEdit *dt_inicial, *dt_final;
    QLineEdit *ed_total, *ed_totalrecebido;
    // Grouping by a column (a right click on its title): the rows under one line per value,
    // with the sum of "Valor da Conta".
    QLabel *lb_agrupado;            // "..." while nothing is grouped
    QPushButton *bt_desagrupar, *bt_expandir, *bt_recolher;
    QTreeWidget *arvore;
    // Pie chart of the amounts by plan of account or payment kind (status and date filters only).
    QCheckBox *ck_grafico;          // "Visualizar Gráfico"
    QSplitter *divisor;
    QWidget *pn_grafico;
    QComboBox *cb_tipografico;      // "Tipo de Gráfico": "Plano de Conta", "Espécie"
    QLabel *lb_status, *lb_data, *lb_rodape;
    QWidget *grafico;               // the chart view

    // The chart's slices: group name and sum of VALOR.
    QList<QPair<QString, double>> fatias() const;
    void atualizargrafico();

    bool agrupado() const { return m_grupo >= 0; }
    void agrupar(int coluna);
    void desagrupar();

    void bt_baixaClick();
    void ac_pedidoClick();
    void ac_duplicarClick();
    void ac_reciboClick();
    void ac_promissoriaClick();
    void ac_contratosClick();

protected:
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void remover() override;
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
