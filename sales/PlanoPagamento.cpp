/*
 * Converts amounts between doubles, grid text and whole cents, and splits a total into
 * instalments. lancar() builds a plan from a condition and redistribuir() respreads one after a
 * row is typed over; both round one share for the open rows and then push the remaining
 * difference, which may be negative, into the last row.
 */
#include "PlanoPagamento.h"
#include "VexaUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace plano {

qint64 centavos(double valor)
{
    return std::llround(valor * 100.0);
}

QString rotulo(int i, int n)
{
    return QStringLiteral("%1/%2").arg(i, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
}

QString texto(qint64 c)
{
    return formatarmoeda(double(c) / 100.0);
}

qint64 ler(const QString &t)
{
    QString s = t;
    s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    // With a comma present, dots are thousands marks: "1.234,56" becomes "1234.56". Without one
    // the dot stays decimal, so "33.33" gives 3333.
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? centavos(v) : 0;
}

namespace {
// a / b to the cent, halves away from zero
qint64 dividir(qint64 a, qint64 b)
{
    return std::llround(double(a) / double(b));
}
} // namespace

std::optional<QList<Parcela>> lancar(qint64 total, const Condicao &c, const QDate &data, const QString &forma)
{
    const int n = c.qtdeparc;
    if (n < 1 || (c.pentrada != 0 && n < 2))
        return std::nullopt;
    qint64 entrada = 0, valor = 0;
    if (c.pentrada != 0) {
        entrada = std::llround(c.pentrada / 100.0 * double(total));
        valor = dividir(total - entrada, n - 1);
    } else {
        valor = dividir(total, n);
    }
    QList<Parcela> l;
    QDate vencto = data.addDays(c.vencinicial);
    qint64 soma = 0;
    for (int i = 1; i <= n; ++i) {
        const qint64 v = i == 1 && entrada != 0 ? entrada : valor;
        l.append({rotulo(i, n), forma, vencto, v});
        soma += v;
        vencto = vencto.addDays(c.intdias);
    }
    // 10000 in three parts gives 3333 each, 9999 in all, so the last becomes 3334.
    l.last().centavos += total - soma;
    return l;
}

void redistribuir(QList<qint64> &valores, int r, qint64 total)
{
    const int n = int(valores.size());
    // The last row stops here too, as n - 1 - r would divide by zero.
    if (r < 0 || r >= n - 1)
        return;
    qint64 soma = 0;
    for (int i = 0; i <= r; ++i)
        soma += valores[i];
    const qint64 v = dividir(total - soma, n - 1 - r);
    for (int i = r + 1; i < n; ++i)
        valores[i] = v;
    qint64 soma2 = 0;
    for (qint64 x : valores)
        soma2 += x;
    valores[n - 1] += total - soma2;
}

} // namespace plano
