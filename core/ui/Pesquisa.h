#pragma once

// Search conditions of the list frames and pickers: SQL fragments whose values always travel
// as parameters. A text the user typed is matched as the text it is: "%", "_" and quotes in
// it find themselves and nothing else.
//
//     ui::Condicoes c;
//     c.adicionar(QStringLiteral("EMPRESA = %1"), empresa);      // %1 becomes a parameter
//     ui::TipoPesquisa{"Razão Social", ui::TipoPesquisa::Contem, {"RAZAO"}}.aplicar(c, texto);
//     q.setSQL("select * from CLIENTES where " + c.sql());
//     c.passar(q);
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db { class Query; }

namespace ui {

class Condicoes {
public:
    // A condition with one value: "%1" in the fragment stands for the value's parameter.
    void adicionar(const QString &fragmento, const QVariant &valor);
    // A condition without values.
    void adicionar(const QString &fragmento);
    // A new parameter name bound to the value (":p1", ":p2"...), for fragments built by hand.
    QString parametro(const QVariant &valor);

    bool vazia() const { return m_partes.isEmpty(); }
    // The conditions joined by "and" ("1 = 1" when there are none).
    QString sql() const;
    const QVariantMap &parametros() const { return m_parametros; }
    void passar(db::Query &q) const;

private:
    QStringList m_partes;
    QVariantMap m_parametros;
};

// The text with "\", "%" and "_" escaped for a LIKE ... ESCAPE '\'.
QString escaparlike(const QString &texto);
// The characters 0 to 9 of the text, in order.
QString digitos(const QString &texto);

// One entry of a search-kind list: how the search text narrows the rows.
struct TipoPesquisa {
    enum Modo {
        Contem,          // upper(column) contains the trimmed, upper-cased text
        ContemDigitado,  // column contains the text exactly as typed (any of the columns)
        Igual,           // upper(column) is the trimmed, upper-cased text (the whole value)
        Digitos,         // the column without the separators is the digits of the text
        TerminaCom,      // column ends with the trimmed text
    };
    QString titulo;
    Modo modo = Contem;
    QStringList colunas;       // one or more columns (several are joined by "or")
    QStringList separadores;   // Digitos: the characters removed from the column

    // Adds the condition for the text; an empty text adds nothing.
    void aplicar(Condicoes &c, const QString &texto) const;
};

} // namespace ui
