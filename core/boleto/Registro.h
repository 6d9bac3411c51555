#pragma once

// Slip rows (CONTASREC_BOLETOS) and the slip numbering of the slip accounts, as every writer
// of slips uses them: the receivable entry, the contract billing and the billing of sales and
// service orders.
//
//     // in the transaction that writes the receivable:
//     const qint64 idboleto = boleto::criarboleto(transacao, idcontarec, rec.BLT_CONTA, config.MULTAVENCTO);
//
// The account's counter CONTAS.NOSSONUM holds the last number used (NULL: none yet, the first
// slip takes 1). One statement adds 1 and reads the new value, so two workstations never take
// the same number; while another workstation's transaction holds the account row, the call
// waits and tries again, up to `espera` milliseconds, and then throws a db::DbError that
// isRowInUse(). A number taken is gone even if the caller later rolls back only its own rows
// (the whole transaction rolling back gives it back).
#include <QString>
#include <QVariant>

namespace db { class Transaction; }

namespace boleto {

// The slip states of SITUACAO2.
inline const QString NOVO = QStringLiteral("Novo");
inline const QString REMESSA = QStringLiteral("Remessa");
inline const QString LIQUIDADO = QStringLiteral("Liquidado");
inline const QString CANCELADO = QStringLiteral("Cancelado");

// The next nosso número of the account. Throws boleto::Erro when the account does not exist.
qint64 proximonossonumero(db::Transaction *transacao, qint64 idconta, int espera = 8000);

// Writes the "Novo" slip row of a receivable: ACEITE "Não", DATAGERA today, INSTRUCAO the
// account's OBS, MULTA (may be none), NOSSONUMERO from the account's counter. Answers IDBOLETO.
qint64 criarboleto(db::Transaction *transacao, qint64 idcontarec, qint64 idconta, const QVariant &multa = {});

} // namespace boleto
