/*
 * Line edit for money in Brazilian notation: typed text is parsed, rounded and rewritten with two
 * decimals when focus leaves.
 */
#include "CampoValor.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "MovConta.h"

CampoValor::CampoValor(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?")), this));
    setValor(0);
}

// "R$ 1.234,5" loses symbol, space and point, becomes "1234.5" and yields 1234.50. Empty text or a
// lone minus counts as 0; on failure valor is left untouched.
bool CampoValor::lervalor(const QString &texto, double &valor)
{
    QString t = texto.trimmed();
    t.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    if (t.isEmpty() || t == QLatin1String("-")) {
        valor = 0;
        return true;
    }
    // the point groups thousands, the comma marks the cents
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok)
        valor = arredondarvalor(v);
    return ok;
}

// Unreadable text gives 0, so leaving the field then shows 0,00.
double CampoValor::valor() const
{
    double v = 0;
    return lervalor(text(), v) ? v : 0.0;
}

void CampoValor::setValor(double valor)
{
    setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(arredondarvalor(valor), 'f', 2));
}

void CampoValor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    setValor(valor());
}
