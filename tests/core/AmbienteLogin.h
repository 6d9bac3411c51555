#pragma once

// Test helper: a program folder of its own (config.ini) and a database file per test, copied
// from one built once per test program: the whole schema, three companies with their settings
// rows, access levels, users and an employee. DM and DM_OS are created and connected.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "DM.h"
#include "IniFile.h"
#include "Query.h"
#include "Senha.h"
#include "TestDb.h"
#include "Upgrade.h"

namespace ambiente {

// Users of the database: IDUSUARIO, LOGIN, password typed (upper case), restriction, company, level.
enum Usuario { ADMIN = 1, CAIXA = 2, ORFAO = 3, SEMNIVEL = 4, MINUSCULA = 5, SEMPEDIDO = 6, LIVRE = 7, SEMCOMERCIAL = 8 };

inline const char *SENHA_ADMIN = "SEGREDO";
inline const char *SENHA_CAIXA = "CAIXA1";
inline const char *SENHA_OUTROS = "123";

// The seed data, written on a database that holds the whole schema.
inline void criarmodelo(const QString &path)
{
    db::Database d;
    d.setDatabaseName(path);
    d.connect();
    db::Transaction *tr = d.defaultTransaction();
    auto exec = [tr](const QString &sql, const QVariantMap &p = {}) { db::Query::exec(tr, sql, p); };
    exec("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (1, 'MINHA EMPRESA', '11.111.111/0001-11')");
    exec("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (2, 'FILIAL NORTE', '22.222.222/0001-22')");
    exec("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (3, 'OUTRA LTDA', '33.333.333/0001-33')");

    // ADMINISTRADOR: every flag 1. VENDAS: every flag empty. SEM PEDIDO: COM_VENDAS_CAD and
    // COM_PREVENDA_CAD 2. SEM COMERCIAL: ABA_COMERCIAL 2.
    exec("insert into NIVELACESSO (IDNIVEL, DESCRICAO) values (1, 'ADMINISTRADOR')");
    exec("insert into NIVELACESSO (IDNIVEL, DESCRICAO) values (2, 'VENDAS')");
    exec("insert into NIVELACESSO (IDNIVEL, DESCRICAO) values (3, 'SEM PEDIDO')");
    exec("insert into NIVELACESSO (IDNIVEL, DESCRICAO) values (4, 'SEM COMERCIAL')");
    db::Query colunas(&d, tr);
    colunas.setSQL("select trim(rdb$field_name) as nome from rdb$relation_fields where rdb$relation_name = "
                   "'NIVELACESSO' and rdb$field_name not in ('IDNIVEL', 'DESCRICAO')");
    colunas.open();
    QStringList sets;
    for (colunas.first(); !colunas.eof(); colunas.next())
        sets << colunas.asString("nome") + " = 1";
    exec("update NIVELACESSO set " + sets.join(", ") + " where IDNIVEL in (1, 3, 4)");
    exec("update NIVELACESSO set COM_VENDAS_CAD = 2, COM_PREVENDA_CAD = 2 where IDNIVEL = 3");
    exec("update NIVELACESSO set ABA_COMERCIAL = 2 where IDNIVEL = 4");

    exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, TECNICO, VENDEDOR, EMPRESA) "
         "values (10, 'JOSE DA SILVA', 'Sim', 'Não', 2)");

    const QString admin = hashsenha(SENHA_ADMIN);
    const QString caixa = hashsenha(SENHA_CAIXA);
    const QString outros = hashsenha(SENHA_OUTROS);
    const struct {
        int id;
        const char *login;
        QString senha;
        QVariant restringe;
        int empresa;
        QVariant perfil;
        QVariant idfunc;
        const char *dica;
    } usuarios[] = {
        {ADMIN, "ADMIN", admin, 2, 1, "ADMINISTRADOR", {}, "a de sempre"},
        {CAIXA, "CAIXA", caixa, 1, 2, "VENDAS", 10, "nome do gato"},
        {ORFAO, "ORFAO", outros, 2, 1, "GERENTE ANTIGO", {}, ""},
        {SEMNIVEL, "SEMNIVEL", outros, 2, 1, {}, {}, ""},
        {MINUSCULA, "MINUSCULA", hashsenha("abc"), 2, 1, "ADMINISTRADOR", {}, ""},
        {SEMPEDIDO, "SEMPEDIDO", outros, 2, 1, "SEM PEDIDO", {}, ""},
        {LIVRE, "LIVRE", outros, {}, 1, "ADMINISTRADOR", {}, ""},
        {SEMCOMERCIAL, "SEMCOMERCIAL", outros, 2, 1, "SEM COMERCIAL", {}, ""},
    };
    for (const auto &u : usuarios)
        exec("insert into USUARIOS (IDUSUARIO, LOGIN, SENHA, RESTRINGEEMPR, EMPRESA, PERFILACESSO, IDFUNC, DICA) "
             "values (:id, :login, :senha, :restringe, :empresa, :perfil, :idfunc, :dica)",
             {{"id", u.id}, {"login", u.login}, {"senha", u.senha}, {"restringe", u.restringe},
              {"empresa", u.empresa}, {"perfil", u.perfil}, {"idfunc", u.idfunc}, {"dica", u.dica}});
    // rows added by the screens take the keys after the seeded ones
    exec("set generator GEN_USUARIOS_ID to 8");
    exec("set generator GEN_NIVELACESSO_ID to 4");
    tr->commitRetaining();
    for (int e = 1; e <= 3; ++e) {
        criarconfiguracao(tr, e);
        exec("update CONFIG set CAB1 = :cab where EMPRESA = :e", {{"cab", QString("Cabeçalho %1").arg(e)}, {"e", e}});
        exec("update CONFIGCLI set CAMPO1 = :c where EMPRESA = :e", {{"c", QString("Campo da %1").arg(e)}, {"e", e}});
    }
    tr->commitRetaining();
    d.disconnect();
}

// The template file, built on first use.
inline QString modelo()
{
    static const std::unique_ptr<TestDb> base = [] {
        auto t = TestDb::withSchema();
        criarmodelo(t->path());
        return t;
    }();
    return base->path();
}

} // namespace ambiente

class AmbienteLogin {
public:
    // banco: the file of another test process (a program of its own on the same database);
    // empty, a copy of the template.
    explicit AmbienteLogin(const QString &banco = QString())
    {
        m_banco = banco;
        if (m_banco.isEmpty()) {
            m_banco = QDir(m_pasta.path()).filePath("brevant.fdb");
            QFile::copy(ambiente::modelo(), m_banco);
            QFile(m_banco).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        setAppDir(m_pasta.path());
        IniFile(configIniPath()).writeString("geral", "base", m_banco);
        DM = new TDM;
        DM->Database->setDatabaseName(m_banco);
        DM->Database->connect();
        DM_OS = new TDM_OS(DM);
    }
    ~AmbienteLogin()
    {
        delete DM_OS;
        DM_OS = nullptr;
        if (DM->Database->connected())
            DM->Database->disconnect();
        delete DM;
        DM = nullptr;
        setAppDir(QString());
    }

    QString banco() const { return m_banco; }
    IniFile ini() const { return IniFile(configIniPath()); }
    // A second connection, as another workstation sees the database.
    std::unique_ptr<db::Database> outraEstacao() const
    {
        auto d = std::make_unique<db::Database>();
        d->setDatabaseName(m_banco);
        d->connect();
        return d;
    }

private:
    QTemporaryDir m_pasta;
    QString m_banco;
};
