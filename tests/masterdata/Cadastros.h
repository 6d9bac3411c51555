#pragma once

// Test helper for the supplier, employee, carrier and asset screens: rows written straight
// into the database, and data-module datasets put into insert state as their screens do.
#include "Clientes.h"

// A row of the table with these columns; the key from the table's generator unless given.
inline void gravarlinha(db::Transaction *tr, const QString &tabela, const QString &chave, QVariantMap v)
{
    QStringList cols = v.keys(), params;
    for (const QString &k : cols)
        params << ":" + k;
    const QString id = v.contains(chave) ? QString() : chave + ", ";
    const QString gen = v.contains(chave) ? QString() : QString("gen_id(GEN_%1_ID, 1), ").arg(tabela);
    db::Query::exec(tr, QString("insert into %1 (%2%3) values (%4%5)")
                            .arg(tabela, id, cols.join(", "), gen, params.join(", ")),
                    v);
}

inline void gravarforne(db::Transaction *tr, const QString &cod, const QString &razao, const QString &status = "Ativo",
                        int empresa = 1, QVariantMap outros = {})
{
    outros.insert("COD", cod);
    outros.insert("RAZAO", razao);
    outros.insert("STATUS", status);
    outros.insert("EMPRESA", empresa);
    gravarlinha(tr, "FORNECEDORES", "IDFORNECEDOR", outros);
}

// Employees take the ids the test gives them (the seed data holds id 10).
inline void gravarfunc(db::Transaction *tr, int id, const QString &nome, const QString &vendedor, const QString &tecnico,
                       const QString &status = "Ativo", int empresa = 1, QVariantMap outros = {})
{
    outros.insert("IDFUNCIONARIO", id);
    outros.insert("NOME", nome);
    outros.insert("VENDEDOR", vendedor);
    outros.insert("TECNICO", tecnico);
    outros.insert("STATUS", status);
    outros.insert("EMPRESA", empresa);
    gravarlinha(tr, "FUNCIONARIOS", "IDFUNCIONARIO", outros);
}

// The dataset reopened empty with a new row in insert state, as a document screen starts one.
inline db::Dataset *novalinha(db::Dataset *ds)
{
    ds->close();
    ds->setSQL(QString("select * from %1 where %2 = 0").arg(ds->updateTable(), ds->keyField()));
    ds->open();
    ds->append();
    return ds;
}

// The rows of the query, one field each.
inline QStringList valores(const db::Query *q, const QString &campo)
{
    QStringList l;
    if (q->active())
        for (int r = 0; r < q->recordCount(); ++r)
            l << q->valueAt(r, campo).toString();
    return l;
}
