#pragma once

// Numbers as the document entry rows of the quotation and the pre-sale type and show them:
// the decimal comma, prices with the company's decimals, codes typed without their zeros.
#include <QLocale>
#include <QString>
#include <cmath>

namespace numerosvenda {

inline QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// A number typed with the decimal comma ("1.234,5", "2,5", "3"); ok is false for anything else.
inline double numero(const QString &texto, bool *ok = nullptr)
{
    QString s = texto.trimmed();
    s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool certo = false;
    const double v = s.isEmpty() ? 0.0 : s.toDouble(&certo);
    if (ok)
        *ok = certo;
    return certo ? v : 0.0;
}

// The shortest text of a quantity ("2,5", "5").
inline QString curto(double v)
{
    return br().toString(v, 'g', QLocale::FloatingPointShortest).remove(br().groupSeparator());
}

// A value with a fixed number of decimals, without thousands separators ("1234,50").
inline QString fixo(double v, int casas)
{
    return br().toString(v, 'f', casas).remove(br().groupSeparator());
}

// The value as shown with that many decimals, read back.
inline double arredondado(double v, int casas)
{
    const double f = std::pow(10.0, casas);
    return std::round(v * f) / f;
}

inline double centavos(double v)
{
    return arredondado(v, 2);
}

// The message for a quantity that is not a number.
inline QString erronumero(const QString &texto)
{
    return QStringLiteral("\"%1\" não é um número válido.").arg(texto);
}

// The decimals of product prices (CONFIG.CASASDEC_PROD), 2 when unset or out of range.
inline int casasprod(const QString &c)
{
    const int n = c.toInt();
    return n > 0 && n <= 6 ? n : 2;
}

// The LIKE pattern (escape '!') of a code typed without its leading zeros: anything, then the text.
inline QString terminaem(const QString &texto)
{
    QString p = texto;
    p.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("%") + p;
}

} // namespace numerosvenda
