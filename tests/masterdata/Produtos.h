#pragma once

// Test helper for the product and stock screens: products written straight into the
// database, and a few readers of what the screens wrote.
#include <QStringList>
#include <QVariantMap>

#include "Query.h"
#include "Transaction.h"

struct Produto {
    QString nprod;
    QString descricao;
    int empresa = 1;
    QVariantMap outros = {};
};

// Writes the product (active, controlling stock unless `outros` says otherwise); answers its key.
inline qint64 gravarproduto(db::Transaction *tr, const Produto &p)
{
    QVariantMap v = {{"SITUACAO", "Ativo"}, {"CONTROLAESTOQUE", "Sim"}, {"CONTROLASERIAL", "Não"}, {"QTDEDISP", 0.0}};
    for (auto it = p.outros.begin(); it != p.outros.end(); ++it)
        v.insert(it.key(), it.value());
    v.insert("NPROD", p.nprod);
    v.insert("DESCRICAO", p.descricao);
    v.insert("EMPRESA", p.empresa);
    const qint64 id = db::Query::scalar(tr, "select gen_id(GEN_PRODUTOS_ID, 1) from RDB$DATABASE").toLongLong();
    v.insert("IDPRODUTO", id);
    QStringList cols = v.keys(), params;
    for (const QString &k : cols)
        params << ":" + k;
    db::Query::exec(tr, QString("insert into PRODUTOS (%1) values (%2)").arg(cols.join(", "), params.join(", ")), v);
    return id;
}

inline double qtdedisp(db::Transaction *tr, const QString &nprod, int empresa = 1)
{
    return db::Query::scalar(tr, "select QTDEDISP from PRODUTOS where NPROD = :n and EMPRESA = :e",
                             {{"n", nprod}, {"e", empresa}})
        .toDouble();
}

// One column of the rows a select gives, in order, as text.
inline QStringList coluna(db::Transaction *tr, const QString &sql, const QVariantMap &params = {})
{
    db::Query q(tr->database(), tr);
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << q.valueAt(q.recNo(), 0).toString();
    return l;
}

// The rows of a select, the columns of each joined by "|" (numbers as short as they go,
// dates as yyyy-MM-dd, NULL as nothing).
inline QStringList linhas(db::Transaction *tr, const QString &sql)
{
    db::Query q(tr->database(), tr);
    q.setSQL(sql);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next()) {
        QStringList partes;
        for (int c = 0; c < q.fields().size(); ++c) {
            const QVariant v = q.valueAt(q.recNo(), c);
            partes << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        l << partes.join('|');
    }
    return l;
}

#include <QApplication>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "Principal.h"

// The main window logged into company 1 as the administrator, messages recorded.
class AmbienteProdutos : public AmbienteLogin {
public:
    AmbienteProdutos()
    {
        principal.carregaracesso(ambiente::ADMIN);
        principal.definirempresa(1, "MINHA EMPRESA");
    }
    // Settings of company 1, reloaded as a company switch does.
    void config(const QVariantMap &valores)
    {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            db::Query::exec(DM->Transaction, QString("update CONFIG set %1 = :v where EMPRESA = 1").arg(it.key()),
                            {{"v", it.value()}});
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
    }

    MessageRecorder mensagens;
    TPrincipalForm principal;
};

#include <ostream>

// QStrings in the failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
