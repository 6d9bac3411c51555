#pragma once

// The payment plan of a sales order in integer cents: the instalments a payment condition
// gives for a total ("Lançar"), and the spreading of a hand-typed instalment over the rows
// after it. Values leave here as cents, so the rows always add up to the total.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace plano {

struct Parcela {
    QString parcela; // "01/03"
    QString forma;   // payment kind
    QDate vencto;
    qint64 centavos = 0;
};

// Cents of an amount, halves away from zero.
qint64 centavos(double valor);
// "i/n", two digits each.
QString rotulo(int i, int n);
// The amount as money ("R$ 1.234,56"), as the grid shows it.
QString texto(qint64 centavos);
// Cents of a grid text ("1.234,56", "R$ 10,5", "33.33"); 0 when it is no number.
qint64 ler(const QString &texto);

struct Condicao {
    int qtdeparc = 0;
    int vencinicial = 0;
    int intdias = 0;
    double pentrada = 0;
};

// The plan of a condition: n instalments from data + vencinicial, every intdias days; an entry
// of pentrada % of the total in the first one and the rest split evenly; the last instalment
// takes the rounding difference. Nothing (nullopt) for a condition that gives no plan: no
// instalments, or an entry with a single instalment.
std::optional<QList<Parcela>> lancar(qint64 total, const Condicao &c, const QDate &data, const QString &forma);

// A hand-typed value in row r (0-based): the rows after it share what the rows up to r leave
// of the total, and the last row takes the rounding difference. A change in the last row
// changes nothing else.
void redistribuir(QList<qint64> &valores, int r, qint64 total);

} // namespace plano
