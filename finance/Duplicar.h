#pragma once

// "Duplicar Lançamento" of receivables and payables: copies the open account into a series of
// instalments of the same amount, monthly or every N days.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariantMap>
#include <functional>

namespace db {
class Dataset;
class Transaction;
} // namespace db

// "Duplicar Lançamento": copies the current account of a list into a series of instalments of
// the same amount, monthly or every N days, then reopens the list on it.
class TelaDuplicar : public QDialog {
    Q_OBJECT
public:
    struct Conta {
        db::Dataset *dataset; // the list's, standing on the account
        QString chave;        // IDCONTAREC, IDCONTAPAG
        std::function<QList<qint64>(db::Transaction *, qint64 id, int inicial, int total, bool mensal, int dias)>
            duplicar;
        std::function<void(const QString &sqll, const QVariantMap &params, qint64 id)> reabrir;
    };
    TelaDuplicar(Conta conta, const QString &nome, const QString &titulo, QWidget *parent);

    QString sqll;
    QVariantMap sqllparams;

    // Read-only, filled from the current account (preencher()).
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
    Conta m_conta;
    qint64 m_id = 0;
};

// Receivables (DM.ContasRecQuery).
class TDuplicarForm : public TelaDuplicar {
    Q_OBJECT
public:
    explicit TDuplicarForm(QWidget *parent = nullptr);
    ~TDuplicarForm() override;
};

extern TDuplicarForm *DuplicarForm;

// Copies of the receivable as open instalments inicial .. inicial + total - 1 of the last one,
// due i months (the month's last day when shorter) or i x dias days after it; no slip account
// and no slip row. Answers their keys.
QList<qint64> duplicarreceber(db::Transaction *transacao, qint64 idcontarec, int inicial, int total, bool mensal,
                              int dias);
