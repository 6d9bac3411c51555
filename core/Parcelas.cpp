#include "Parcelas.h"

#include <QLocale>
#include <cmath>

double arredondarvalor(double valor)
{
    // past 2^53 cents a double holds no cents at all
    if (!std::isfinite(valor) || std::fabs(valor) >= 9e13)
        return valor;
    // whole cents counted as an integer: the reais are exact, only the fraction is scaled, so a
    // large amount never gains a cent
    const double reais = std::trunc(valor);
    const double fracao = std::fabs(valor - reais) * 100.0;
    // a half stored as ...4999999 in binary still rounds away from zero: a fixed tolerance of
    // half a millionth of a real
    constexpr double tolerancia = 5e-5; // cents
    const auto centavos = qint64(reais) * 100 + qint64(std::copysign(std::trunc(fracao + 0.5 + tolerancia), valor));
    return centavos == 0 ? 0.0 : double(centavos) / 100.0;
}

QString formatarvalor(double valor)
{
    const double v = arredondarvalor(valor);
    const QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::fabs(v), 'f', 2);
    return (v < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + texto;
}

namespace faturamento {

qint64 centavos(double valor)
{
    return qint64(std::llround(valor * 100.0));
}

QList<qint64> dividir(qint64 total, int parcelas, double entrada)
{
    QList<qint64> plano;
    if (parcelas <= 0)
        return plano;
    if (parcelas == 1) {
        plano << total;
        return plano;
    }
    qint64 primeira = -1;
    int regulares = parcelas;
    if (entrada != 0) {
        // the entry truncated to the cent; the tiny addend keeps 10 % of 100.00 at 10.00
        primeira = qint64(std::floor(double(total) * entrada / 100.0 + 1e-6));
        regulares = parcelas - 1;
    }
    const qint64 resto = primeira >= 0 ? total - primeira : total;
    const qint64 parcela = resto / regulares;
    if (primeira >= 0)
        plano << primeira;
    for (int i = 0; i < regulares; ++i)
        plano << parcela;
    plano.last() += resto - parcela * regulares;
    return plano;
}

QString textoparcela(int posicao, int total)
{
    return QStringLiteral("%1/%2").arg(posicao, 2, 10, QLatin1Char('0')).arg(total, 2, 10, QLatin1Char('0'));
}

QString conferirplano(const QList<qint64> &valores, qint64 total, const QStringList &nomes, const QString &divergencia)
{
    for (int i = 0; i < valores.size(); ++i)
        if (valores.at(i) <= 0)
            return QStringLiteral("Parcela %1: o valor %2 não é aceito. Toda parcela deve ter valor maior que zero. "
                                  "Verifique!")
                .arg(i < nomes.size() ? nomes.at(i) : QString::number(i + 1))
                .arg(formatarvalor(reais(valores.at(i))));
    if (total < 0)
        return QString();
    qint64 soma = 0;
    for (qint64 v : valores)
        soma += v;
    if (soma == total)
        return QString();
    if (!divergencia.isEmpty())
        return divergencia;
    return QStringLiteral("A soma das parcelas (%1) não confere com o total (%2): diferença de %3. Verifique!")
        .arg(formatarvalor(reais(soma)), formatarvalor(reais(total)), formatarvalor(reais(soma - total)));
}

} // namespace faturamento
