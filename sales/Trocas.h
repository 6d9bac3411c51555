#pragma once

// What the exchange form and the exchange list share about a stored exchange (TROCA with its
// ITROCA lines): the text receipt "COMPROVANTE DE TROCA" and the deletion.
#include <QString>
#include <QStringList>

namespace db { class Transaction; }

namespace trocas {

// The receipt's lines for the coupon width `largura` (CONFIG.V_MOD_CUPOMCOL): letterhead,
// number, date and time, with `cliente` the order's customer, the returned ("Entrada") and
// taken ("Saída") lines of the company, the difference. Empty when the exchange is not stored.
QStringList comprovante(db::Transaction *tra, qint64 idtroca, int empresa, bool cliente);

// Writes the receipt to the port of config.ini "geral" "portaimp"; false (the user told why)
// when it could not be written.
bool imprimir(db::Transaction *tra, qint64 idtroca, int empresa, bool cliente);

// Deletes the exchange whole: its stock movement (the stock back as before it), the account
// movement of its difference, its lines and its header. Not committed here.
void excluir(db::Transaction *tra, qint64 idtroca, int empresa);

} // namespace trocas
