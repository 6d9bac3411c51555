#pragma once

// Test helper for the customer screens: the login environment with the main window logged
// into company 1, and customers written straight into the database.
#include <QApplication>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "Principal.h"

struct Cliente {
    QString cod;
    QString razao;
    QString bloqueado = QStringLiteral("Ativo");
    int empresa = 1;
    QVariantMap outros = {};
};

inline void gravarcliente(db::Transaction *tr, const Cliente &c)
{
    QVariantMap v = c.outros;
    v.insert("COD", c.cod);
    v.insert("RAZAO", c.razao);
    v.insert("BLOQUEADO", c.bloqueado);
    v.insert("EMPRESA", c.empresa);
    QStringList cols = v.keys(), params;
    for (const QString &k : cols)
        params << ":" + k;
    db::Query::exec(tr, QString("insert into CLIENTES (IDCLIENTE, %1) values (gen_id(GEN_CLIENTES_ID, 1), %2)")
                            .arg(cols.join(", "), params.join(", ")),
                    v);
}

// Many customers of company 1 at once ("0001"...), committed.
inline void gravarclientes(db::Transaction *tr, int quantos)
{
    db::Query q(tr->database(), tr);
    q.setSQL("insert into CLIENTES (IDCLIENTE, COD, RAZAO, BLOQUEADO, EMPRESA) "
             "values (gen_id(GEN_CLIENTES_ID, 1), :cod, :razao, 'Ativo', 1)");
    for (int i = 1; i <= quantos; ++i) {
        q.setParam("cod", QString("%1").arg(i, 4, 10, QChar('0')));
        q.setParam("razao", QString("CLIENTE %1").arg(i, 4, 10, QChar('0')));
        q.execSQL();
    }
    tr->commitRetaining();
}

class AmbienteClientes : public AmbienteLogin {
public:
    AmbienteClientes()
    {
        principal.carregaracesso(ambiente::ADMIN);
        principal.definirempresa(1, "MINHA EMPRESA");
    }
    // Logs another user in, as the login does.
    void usuario(ambiente::Usuario u) { principal.carregaracesso(u); }
    // CONFIG.LIMITEREG of company 1, reloaded as a company switch does.
    void limite(int n)
    {
        db::Query::exec(DM->Transaction, "update CONFIG set LIMITEREG = :n where EMPRESA = 1", {{"n", n}});
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
    }

    MessageRecorder mensagens;
    TPrincipalForm principal;
};
