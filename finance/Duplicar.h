#pragma once

// "Duplicar Lançamento - Contas a Receber": copies the open receivable into a series of
// instalments of the same amount, monthly or every N days.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariantMap>

namespace db {
class Transaction;
}

class TDuplicarForm : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicarForm(QWidget *parent = nullptr);
    ~TDuplicarForm() override;

    QString sqll;
    QVariantMap sqllparams;

    // Read-only, filled from the current receivable of DM.ContasRecQuery (preencher()).
    QLineEdit *ed_codigo, *ed_descricao, *ed_plano, *ed_ndoc, *ed_valor, *ed_vencimento;
    QSpinBox *ed_total;          // "Total de Parcelas"
    QSpinBox *ed_inicial;        // "Parcela Inicial"
    QLineEdit *ed_final;         // "Parcela Final"
    QRadioButton *rb_mensal, *rb_dias; // "Invervalo": "Mensal", "A cada x dias"
    QLabel *lb_dias;
    QSpinBox *ed_dias;           // "Dias de Intervalo"
    QPushButton *bt_duplicar, *bt_fechar;

    void preencher();
    void recalcular();
    void bt_duplicarClick();

private:
    qint64 m_id = 0;
};

extern TDuplicarForm *DuplicarForm;

// Copies of the receivable as open instalments inicial .. inicial + total - 1 of the last one,
// due i months (the month's last day when shorter) or i x dias days after it; no slip account
// and no slip row. Answers their keys.
QList<qint64> duplicarreceber(db::Transaction *transacao, qint64 idcontarec, int inicial, int total, bool mensal,
                              int dias);
