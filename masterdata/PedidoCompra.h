#pragma once

// The life of a purchase order after it is saved: delivery into stock, billing into payables,
// reversal of a delivery and deletion with everything the order caused. Each routine is one
// whole action in the caller's transaction (a savepoint: on a failure nothing of it stays)
// and commits nothing; the caller commits.
//
//     compras::confirmarentrega(DM->Transaction, idcompra);
//     DM->Transaction->commitRetaining();
#include <QString>
#include <QVariant>

namespace db { class Transaction; }

namespace compras {

inline const QString PENDENTE = QStringLiteral("Pendente");
inline const QString ENTREGUE = QStringLiteral("Entregue");
inline const QString FATURADO = QStringLiteral("Entregue / Faturado");

// The quantity that enters stock: qtde × the product's conversion factor, qtde when the
// factor is empty or 0.
double qtdeentrada(double qtde, const QVariant &fatconversao);

// True when the order (number and company) has a line whose product code is "0".
bool temprodutozero(db::Transaction *tra, const QString &ncompra, int empresa);

// Delivery: the order becomes "Entregue" (DATAENTREGA today), a "Concluído" entry movement
// with one item per line (stock in the stock unit), the products' purchase prices (the
// previous one kept for the reversal) and the supplier's prices and codes. Answers the
// movement's CODIGO.
QString confirmarentrega(db::Transaction *tra, qint64 idcompra);

// The order's stored instalments checked as every payment plan is (faturamento::conferirplano:
// each above zero, together the order's VLTOTAL): the message that refuses them, empty when
// they pass or when the order has none.
QString conferirparcelas(db::Transaction *tra, qint64 idcompra);

// Billing: one payable (CONTASPAG) per instalment in the order of their keys, numbered
// 01/03, 02/03...; the order becomes "Entregue / Faturado". Answers the payables written.
int faturar(db::Transaction *tra, qint64 idcompra);

// The undo steps of a delivery: movement, items and serial numbers, the supplier codes the
// delivery created and the purchase prices that came from this order.
void desfazerentrega(db::Transaction *tra, qint64 idcompra, int empresa);

// Reversal of a delivery not billed: the undo steps, then back to "Pendente".
void estornarentrega(db::Transaction *tra, qint64 idcompra);

// What deleting the order takes from finance.
struct Financeiro {
    int contaspag = 0;   // payables of the order (settled or not)
    int movimentos = 0;  // account movements of their settlements
};
Financeiro financeiro(db::Transaction *tra, qint64 idcompra, int empresa);

// Deletion: the undo steps, the instalments, the account movements, the lines, the payables
// and the order.
void excluir(db::Transaction *tra, qint64 idcompra);

} // namespace compras
