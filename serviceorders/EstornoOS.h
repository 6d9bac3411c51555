#pragma once

// What "Excluir" and "Estornar OS" of the service-order list take away from an order, on the
// caller's transaction and never committed here; each call is whole or not at all.
//
// Both take back the order's billing the way every document's reversal does (Faturamento.h,
// MovEstoque.h): its receivables with their slip rows, account movements and store-credit
// plans, its instalment plan (FATOS), and its stock movements (the products return to stock
// and exit serial numbers are available again). Payables of outsourced services and invoice
// drafts stay. A slip the bank already has, or one already settled, refuses both, and so
// does an instalment already received: impedimento answers the message first.
#include <QString>
#include <QVariant>

namespace db { class Transaction; }

namespace estornoos {

// The NOSSONUMERO of a slip of the order already in a remittance or settled; invalid: none.
QVariant boletoenviado(db::Transaction *tra, qint64 idordem, int empresa);

// The message that refuses the reversal, or the deletion, for that slip.
QString recusa(const QVariant &nossonumero, bool exclusao);

// What refuses the reversal, or the deletion, of the order: a slip the bank already has or
// that is settled, or an instalment already received (fully or partly). Empty when nothing does.
QString impedimento(db::Transaction *tra, qint64 idordem, int empresa, bool exclusao);

// The billing and the stock-out taken back; the lines taken out of stock ("Baixado") go back
// to "Sim", so that billing the order again takes them out again. The order's row, its
// situation and its history are the caller's.
void estornar(db::Transaction *tra, qint64 idordem, int empresa);

// Everything that hangs on the order: its billing as estornar takes it, its products,
// services, outsourced services, hours, image records (the files stay) and history. The
// order's own row is the caller's.
void excluir(db::Transaction *tra, qint64 idordem, int empresa);

} // namespace estornoos
