#pragma once

// Test helper for the service-order screens: the login environment with the main window
// logged into company 1 (ADMIN, every right), the clock fixed, and rows written straight into
// the database.
#include <QApplication>

#include "AmbienteLogin.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Principal.h"

class AmbienteOS : public AmbienteLogin {
public:
    explicit AmbienteOS(const QString &banco = QString())
        : AmbienteLogin(banco)
    {
        definirrelogio([] { return QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)); });
        entrar(ambiente::ADMIN, 1, "MINHA EMPRESA");
    }
    ~AmbienteOS() { definirrelogio({}); }

    // Logs a user into a company, as the login does.
    void entrar(ambiente::Usuario u, int empresa, const QString &razao)
    {
        principal.carregaracesso(u);
        principal.definirempresa(empresa, razao);
    }
    // Settings of a company, committed and reloaded as a company switch does.
    void config(const QVariantMap &valores, int empresa = 1)
    {
        QStringList sets;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            sets << it.key() + " = :" + it.key();
        QVariantMap p = valores;
        p.insert("e", empresa);
        exec("update CONFIG set " + sets.join(", ") + " where EMPRESA = :e", p);
        principal.definirempresa(principal.empresa(), principal.lb_nome_empresa->text());
    }
    // An access flag of a level (1 ADMINISTRADOR, 2 VENDAS), reloaded for the user.
    void direito(const QString &flag, int valor, int nivel = 1)
    {
        exec("update NIVELACESSO set " + flag + " = :v where IDNIVEL = :n", {{"v", valor}, {"n", nivel}});
        principal.carregaracesso(principal.AcessoQuery->value("IDUSUARIO"));
    }
    // A statement on the shared transaction, committed.
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        db::Query::exec(DM->Transaction, sql, p);
        DM->Transaction->commitRetaining();
    }
    QVariant scalar(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }
    // What another workstation reads.
    QVariant lerfora(const QString &sql, const QVariantMap &p = {})
    {
        auto d = outraEstacao();
        const QVariant v = db::Query::scalar(d->defaultTransaction(), sql, p);
        d->disconnect();
        return v;
    }
    void cliente(const QString &cod, const QString &razao, const QVariantMap &outros = {}, int empresa = 1)
    {
        QVariantMap v = outros;
        v.insert("COD", cod);
        v.insert("RAZAO", razao);
        v.insert("EMPRESA", empresa);
        if (!v.contains("BLOQUEADO"))
            v.insert("BLOQUEADO", "Ativo");
        QStringList cols = v.keys(), params;
        for (const QString &k : cols)
            params << ":" + k;
        exec(QString("insert into CLIENTES (IDCLIENTE, %1) values (gen_id(GEN_CLIENTES_ID, 1), %2)")
                 .arg(cols.join(", "), params.join(", ")),
             v);
    }
    // An order of a company with its number; answers its key.
    qint64 ordem(const QString &nordem, int empresa = 1, const QString &situacao = QString())
    {
        const qint64 id = scalar("select gen_id(GEN_ORDEMSERVICO_ID, 1) from rdb$database").toLongLong();
        exec("insert into ORDEMSERVICO (IDORDEM, NORDEM, EMPRESA, SITUACAO) values (:id, :n, :e, :s)",
             {{"id", id}, {"n", nordem}, {"e", empresa}, {"s", situacao.isEmpty() ? QVariant() : QVariant(situacao)}});
        return id;
    }

    MessageRecorder mensagens;
    TPrincipalForm principal;
};
