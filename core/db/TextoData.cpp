#include "TextoData.h"

#include <QRegularExpression>

namespace db {

namespace {

int anocompleto(int ano, int digitos)
{
    if (digitos != 2)
        return ano;
    const int atual = QDate::currentDate().year();
    int a = atual - atual % 100 + ano;
    if (a > atual + 19)
        a -= 100;
    else if (a < atual - 80)
        a += 100;
    return a;
}

} // namespace

QDate lerdata(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    static const QRegularExpression partes(QStringLiteral("^(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = digitos.match(t);
    if (!m.hasMatch())
        m = partes.match(t);
    if (!m.hasMatch())
        return QDate();
    const QString ano = m.captured(3);
    return QDate(anocompleto(ano.toInt(), int(ano.size())), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace db
