#pragma once

// "Duplicar Lançamento" of receivables and payables: copies the open account into a series of
// instalments of the same amount, monthly or every N days.
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariantMap>
#include <functional>

#include "DialogoConta.h"

namespace db {
class Dataset;
class Transaction;
} // namespace db

// "Duplicar Lançamento": copies the current account of a list into a series of instalments of
// the same amount, monthly or every N days, then reopens the list on it.
class TelaDuplicar : public DialogoConta {
    Q_OBJECT
public:
    using Duplicar =
        std::function<QList<qint64>(db::Transaction *, qint64 id, int inicial, int total, bool mensal, int dias)>;
    // conta: the list's dataset, standing on the account; chave: its key (IDCONTAREC, IDCONTAPAG).
    TelaDuplicar(db::Dataset *conta, const QString &chave, Duplicar duplicar, const QString &nome,
                 const QString &titulo, QWidget *parent);

    // Read-only, filled from the current account (preencher()); ed_codigo, ed_descricao and
    // ed_valor too. bt_confirmar is "Duplicar", bt_cancelar "Fechar Janela".
    QLineEdit *ed_plano, *ed_ndoc, *ed_vencimento;
    QSpinBox *ed_total;          // "Total de Parcelas"
    QSpinBox *ed_inicial;        // "Parcela Inicial"
    QLineEdit *ed_final;         // "Parcela Final"
    QRadioButton *rb_mensal, *rb_dias; // "Invervalo": "Mensal", "A cada x dias"
    QLabel *lb_dias;
    QSpinBox *ed_dias;           // "Dias de Intervalo"

    void preencher();
    void recalcular();
    void bt_duplicarClick();

private:
    Duplicar m_duplicar;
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
