#pragma once

// Payables (CONTASPAG): paying, reversing, duplicating, fixed monthly payables. Each operation
// runs whole inside one savepoint of the caller's transaction; the caller commits.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Recebimento.h"

namespace db { class Transaction; }

namespace contaspag {
inline const QString APAGAR = QStringLiteral("a Pagar");
inline const QString PAGA = QStringLiteral("Paga");
} // namespace contaspag

struct Pagamento {
    qint64 idcontapag = 0;
    QDate data;             // "Pagamento"
    double valorpago = 0;   // "Valor Pago" (may be negative)
    qint64 idconta = 0;     // "Conta para Faturamento"
    QString anotacoes;      // "Anotações Gerais do Faturamento"
    QString usuario;        // empty: the logged-in user
};

// Pays the open payable: VALORDESCJUR = paid - owed, and a movement of minus the amount paid.
// Throws ErroRecebimento when it is not open any more, db::DbError on a database failure.
void pagarconta(db::Transaction *transacao, const Pagamento &pagamento);
// Reopens a paid payable; its first movement gets "[ESTORNO] " and loses its value and link.
void estornarpaga(db::Transaction *transacao, qint64 idcontapag);

// The due date of copy i (1, 2, ...) of a payable due on origem: i months later (the month's
// last day when the day does not exist in it) or i x dias days later.
QDate vencimentocopia(const QDate &origem, int i, bool mensal, int dias);
// What tells a payable's copies from a receivable's: the table, its key and generator, the
// open situation, the columns copied and the fixed values of a copy.
struct Copias {
    QString tabela, chave, gerador, situacao;
    QStringList copiados;
    QVariantMap fixos;
};
// Copies of the account as instalments inicial .. inicial + total - 1 of the last one, open,
// dated today, due by vencimentocopia; all or none. Answers their keys.
QList<qint64> duplicarconta(db::Transaction *transacao, const Copias &copias, qint64 id, int inicial, int total,
                            bool mensal, int dias);
// The copies of a payable (no attachments).
QList<qint64> duplicarpagar(db::Transaction *transacao, qint64 idcontapag, int inicial, int total, bool mensal,
                            int dias);

// The due date of a fixed payable of that day in the month of hoje (the month's last day when
// the month is shorter).
QDate vencimentofixa(int dia, const QDate &hoje);
// How many of the company's fixed payables already have their payable of hoje's month.
int fixasjalancadas(db::Transaction *transacao, int empresa, const QDate &hoje);
// Opens this month's payable of every fixed payable of the company; answers how many.
int lancarcontasfixas(db::Transaction *transacao, int empresa, const QDate &hoje);
// A fixed payable made from the payable (its due day as two digits); answers its key.
qint64 fixarconta(db::Transaction *transacao, qint64 idcontapag);
