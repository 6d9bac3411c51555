#pragma once

// Instalment plans in integer cents: the arithmetic every payment plan shares (sales order,
// service-order billing, purchase order, store credit, refills).
#include <QList>
#include <QString>
#include <QStringList>

// Money rounded to the cent, halves away from zero (2.345 -> 2.35, -2.345 -> -2.35).
double arredondarvalor(double valor);
// Money as the screens show it: "R$ 1.500,00", "-R$ 30,00".
QString formatarvalor(double valor);

namespace faturamento {

// Money as cents and back (halves away from zero).
qint64 centavos(double valor);
inline double reais(qint64 centavos) { return double(centavos) / 100.0; }

// An instalment plan: `total` cents in `parcelas` instalments, the first one the entry of
// `entrada` percent when that is not 0 (truncated to the cent); the rest split evenly, the
// last taking the remainder, so that the instalments always add up to the total
// (2.30 in 2: 1.15 + 1.15; 100.00 in 3: 33.33 + 33.33 + 33.34; 100.00 in 3 with 10 %:
// 10.00 + 45.00 + 45.00). One instalment takes the whole total; none gives an empty plan.
QList<qint64> dividir(qint64 total, int parcelas, double entrada = 0);

// "01/03": the position and the count, two digits each.
QString textoparcela(int posicao, int total);

// A payment plan checked before anything of it is written (sales order, service-order billing,
// purchase order, store credit, refills): every instalment above zero and the instalments
// adding up to the total to the cent. Answers the message that refuses the plan, empty when it
// passes. A refused instalment is named by `nomes` (the screen's row number or instalment
// text; missing: its position in the list, from 1). `divergencia` replaces the text of a sum
// that differs from the total; a plan without a total (`total` < 0) is checked row by row.
//
//     if (const QString e = faturamento::conferirplano(valores, total); !e.isEmpty()) { show e; return; }
QString conferirplano(const QList<qint64> &valores, qint64 total, const QStringList &nomes = {},
                      const QString &divergencia = QString());

} // namespace faturamento
