/*
 * Builds the condition part of a query together with its named parameters. A search kind turns the
 * typed text into a LIKE pattern, binds it once through Condicoes and adds one fragment covering
 * its columns. The caller then puts sql() into the statement and calls passar() on that query,
 * since the text holds the parameter names and passar() supplies their values.
 */
#include "Pesquisa.h"

#include "db/Query.h"

namespace ui {

QString Condicoes::parametro(const QVariant &valor)
{
    // Nothing here removes a parameter, so size + 1 gives a new name: with two bound, the next is
    // "p3".
    const QString nome = QStringLiteral("p%1").arg(m_parametros.size() + 1);
    m_parametros.insert(nome, valor);
    return QLatin1Char(':') + nome;
}

void Condicoes::adicionar(const QString &fragmento, const QVariant &valor)
{
    // The parentheses keep an "or" inside the fragment from mixing with the "and" of sql().
    m_partes << QStringLiteral("(%1)").arg(fragmento.arg(parametro(valor)));
}

void Condicoes::adicionar(const QString &fragmento)
{
    m_partes << QStringLiteral("(%1)").arg(fragmento);
}

QString Condicoes::sql() const
{
    return m_partes.isEmpty() ? QStringLiteral("1 = 1") : m_partes.join(QStringLiteral(" and "));
}

void Condicoes::passar(db::Query &q) const
{
    for (auto it = m_parametros.cbegin(); it != m_parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
}

QString escaparlike(const QString &texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

QString digitos(const QString &texto)
{
    QString s;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            s += c;
    return s;
}

void TipoPesquisa::aplicar(Condicoes &c, const QString &texto) const
{
    if (texto.isEmpty() || colunas.isEmpty())
        return;
    const QString t = texto.trimmed().toUpper();
    QString valor;
    QString molde;
    switch (modo) {
    case Contem:
        valor = QLatin1Char('%') + escaparlike(t) + QLatin1Char('%');
        molde = QStringLiteral("upper(%1) like %2 escape '\\'");
        break;
    case ContemDigitado:
        valor = QLatin1Char('%') + escaparlike(texto) + QLatin1Char('%');
        molde = QStringLiteral("%1 like %2 escape '\\'");
        break;
    case Igual:
        valor = escaparlike(t);
        molde = QStringLiteral("upper(%1) like %2 escape '\\'");
        break;
    case Digitos:
        valor = digitos(texto);
        molde = QStringLiteral("%1 like %2 escape '\\'");
        break;
    case TerminaCom:
        valor = QLatin1Char('%') + escaparlike(texto.trimmed());
        molde = QStringLiteral("%1 like %2 escape '\\'");
        break;
    }
    // One parameter serves the whole list of columns, so its name may appear several times in the
    // fragment.
    const QString p = c.parametro(valor);
    QStringList ou;
    for (const QString &coluna : colunas) {
        QString expr = coluna;
        // Each separator wraps the expression once more: CNPJ with "." and "-" becomes
        // replace(replace(CNPJ, '.', ''), '-', '').
        if (modo == Digitos)
            for (const QString &sep : separadores)
                expr = QStringLiteral("replace(%1, '%2', '')").arg(expr, QString(sep).replace(QLatin1Char('\''), QStringLiteral("''")));
        ou << molde.arg(expr, p);
    }
    c.adicionar(ou.join(QStringLiteral(" or ")));
}

} // namespace ui
