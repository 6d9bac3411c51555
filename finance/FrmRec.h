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
#include <QLabel>
#include <QSplitter>

#include "ListaConta.h"

class TFrameRec : public TFrameContaPagRec {
    Q_OBJECT
public:
    explicit TFrameRec(QWidget *parent = nullptr);

    QAction *ac_pedido, *ac_duplicar, *ac_recibo, *ac_promissoria, *ac_duplicata, *ac_contratos;
    QLineEdit *ed_totalrecebido;    // "Total Recebido"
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

    void ac_pedidoClick();
    void ac_duplicarClick();
    void ac_reciboClick();
    void ac_promissoriaClick();
    void ac_contratosClick();

protected:
    void condicoesFixas(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    bool antesExcluir() override;
    void remover() override;
    void baixa(const QString &sql, const QVariantMap &parametros) override;
};
