// The mobile-orders exchange against a real MariaDB server: the tenant check, the export of
// price tables, users, customers and products, and the import of customers, orders, lines and
// flex lines as one unit.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

#include "AmbienteVendas.h"
#include "MySqlRemoto.h"
#include "ServidorMariaDb.h"
#include "VexaUtils.h"
#include "VendasMobile.h"

namespace {

// The remote tables, created anew in each test database. cod_controle separates tenants, and
// var_import starts at 0, which marks a row as not yet exchanged. The desc_preco columns have no
// default, so null means that no export has reached that company. Prices and credit limits are
// text, so the tests compare their exact spelling.
const char *TABELAS[] = {
    "create table tb_empresas (id int auto_increment primary key, codigodeacesso varchar(100), empresa int, "
    "cod_controle int, desc_preco1 varchar(50), desc_preco2 varchar(50), desc_preco3 varchar(50))",
    "create table tb_usuarios (id int auto_increment primary key, cod_controle int, codusuario int, "
    "codvendedor varchar(20), nomevendedor varchar(100), login varchar(50), senha varchar(200))",
    "create table tb_clientes (id_cliente int auto_increment primary key, cod_controle int, codcliente int default 0, "
    "empresa int, tipo varchar(1), razao varchar(100), fantasia varchar(100), ie varchar(20), rg varchar(20), "
    "endereco varchar(100), numero varchar(10), bairro varchar(50), cidade varchar(50), uf varchar(2), cep varchar(10), "
    "complemento varchar(50), contato varchar(50), cod varchar(20), cnpj varchar(20), telefone1 varchar(20), "
    "telefone2 varchar(20), limite varchar(20), status varchar(20), motivo varchar(100), codvendedor int, "
    "socio1 varchar(50), socio1cpf varchar(20), socio2 varchar(50), socio2cpf varchar(20), email varchar(100), "
    "var_import int default 0, data_import date)",
    "create table tb_produtos (id_produto int auto_increment primary key, cod_controle int, nprod varchar(20), "
    "codproduto int, descricao varchar(200), qtdedisp double, un varchar(3), grupo varchar(50), preco1 varchar(20), "
    "preco2 varchar(20), preco3 varchar(20), empresa int)",
    "create table tb_vendas (id_vendas int auto_increment primary key, cod_controle int, empresa int, "
    "var_import int default 0, idcliente int, data date, hora varchar(10), nomecli varchar(100), idvendedor int, "
    "vendedor varchar(100), totalprod double, totalvenda double, obs varchar(200), tabelapreco varchar(30), "
    "status varchar(30), data_import date, nvenda varchar(20))",
    "create table tb_ivendas (id int auto_increment primary key, idvenda int, cod_controle int, empresa int, "
    "var_import int default 0, nprod varchar(20), descricao varchar(200), qtde double, valor double, valortot double, "
    "data_import date, nvenda varchar(20))",
    "create table tb_ivendas_flex (id_ivendas_flex int auto_increment primary key, idvenda int, cod_controle int, "
    "empresa int, var_import int default 0, nprod varchar(20), descricao varchar(200), qtde double, valorun double, "
    "valortot double, valorunorigi double, valortotorigi double, valorflex double, idvendedor int, data_import date, "
    "nvenda varchar(20))",
};

// The MariaDB server is shared by the tests, and a new database for each one keeps them apart.
// SetUp stores the access code and connection settings, rodar presses a button of the form as a
// user would, and remota or remotas read the server directly, past the form's own connection.
// Local results are read through amb or, where the commit matters, through a second connection.
class VendasMobile : public testing::Test {
protected:
    AmbienteVendas amb;
    MessageRecorder msgs;
    ServidorMariaDb &srv = ServidorMariaDb::instancia();
    QString banco;

    void SetUp() override
    {
        // Calling SetUp again inside a test is allowed: it moves on to an empty database and
        // restores the access code and the connection settings.
        banco = srv.novobanco();
        for (const char *t : TABELAS)
            srv.exec(banco, t);
        // Both companies share the code 'ABC', so the code alone does not identify a tenant. The
        // exchange must also match the company number to arrive at control code 7 instead of 8.
        srv.exec(banco, "insert into tb_empresas (codigodeacesso, empresa, cod_controle) values ('ABC', 1, 7)");
        srv.exec(banco, "insert into tb_empresas (codigodeacesso, empresa, cod_controle) values ('ABC', 2, 8)");
        amb.config({{"V_MOBILE_ACESSO", "ABC"}});
        conectarem(srv.porta());
    }

    // Stores the settings that the form will connect with; nothing connects here. banco must be
    // set first. With Tls::Verificado, ca names the authority that must have signed the server's
    // certificate, and an empty ca leaves that to the system's authorities.
    void conectarem(int porta, remoto::Tls tls = remoto::Tls::Preferido, const QString &ca = QString())
    {
        remoto::Parametros p;
        p.host = srv.host();
        p.porta = porta;
        p.banco = banco;
        p.usuario = srv.usuario();
        p.senha = srv.senha();
        p.tls = tls;
        p.certificado = ca;
        ASSERT_TRUE(remoto::gravarparametrosmobile(p));
    }

    QList<QVariantMap> remotas(const QString &sql) { return srv.linhas(banco, sql); }
    QVariant remota(const QString &sql) { return srv.valor(banco, sql); }

    // One run of a button, confirmed; the texts shown.
    QStringList rodar(bool exportar, std::function<void(TVendasMobileForm &)> preparar = {})
    {
        // Earlier messages are dropped, so the returned texts belong to this run alone.
        msgs.shown.clear();
        TVendasMobileForm f;
        // preparar runs after FormShow, so the boxes it ticks are still ticked when the button is
        // clicked.
        f.FormShow();
        if (preparar)
            preparar(f);
        msgs.answers.clear(); // the question is answered with its first button, "Sim"
        (exportar ? f.bt_exportar : f.bt_importar)->click();
        // The memo is copied because the form ends with this function.
        m_linhas = f.memo_datas->toPlainText();
        return msgs.texts();
    }
    // The form's memo after the last run: the export stamp on the first line, the import stamp on
    // the second.
    QString m_linhas;

    // One complete order as the mobile side leaves it: new customer 50, order 900, two lines and
    // one flex line, with nothing marked as imported.
    void pedidoremoto()
    {
        // The city is in lower case and the customer has no cod yet, so the import must match the
        // city without regard to case and assign a code itself.
        srv.exec(banco, "insert into tb_clientes (id_cliente, cod_controle, empresa, tipo, razao, cnpj, telefone1, "
                        "cidade, uf, codvendedor, var_import) values (50, 7, 1, 'J', 'MERCADO AZUL', '12.345.678/0001-95', "
                        "'1133334444', 'são paulo', 'SP', 3, 0)");
        // The products add up to 30 and the order to 28.5; the difference of 1.5 is the reduction
        // on the flex line.
        srv.exec(banco, "insert into tb_vendas (id_vendas, cod_controle, empresa, idcliente, data, hora, nomecli, "
                        "idvendedor, vendedor, totalprod, totalvenda, obs, tabelapreco, status) values (900, 7, 1, 50, "
                        "'2025-01-09', '14:05', 'MERCADO AZUL', 3, 'JOAO', 30, 28.5, 'entregar cedo', 'VAREJO', "
                        "'a Faturar')");
        // 'ZZ' has no local product, and its line must be imported all the same.
        srv.exec(banco, "insert into tb_ivendas (idvenda, cod_controle, empresa, nprod, descricao, qtde, valor, valortot) "
                        "values (900, 7, 1, 'P1', 'CANETA', 2, 10, 20), (900, 7, 1, 'ZZ', 'SEM CADASTRO', 1, 10, 10)");
        // valorflex is the difference per unit: 9.25 - 10 = -0.75. Over two units that is the 1.5
        // between 20 and 18.5.
        srv.exec(banco, "insert into tb_ivendas_flex (id_ivendas_flex, idvenda, cod_controle, empresa, nprod, descricao, "
                        "qtde, valorun, valortot, valorunorigi, valortotorigi, valorflex, idvendedor) values "
                        "(4001, 900, 7, 1, 'P1', 'CANETA', 2, 9.25, 18.5, 10, 20, -0.75, 3)");
    }
};

// ---------------------------------------------------------------- connection and tenant

TEST_F(VendasMobile, TenantCheckStopsBeforeAnyWork)
{
    // A case starts from a fresh SetUp and changes what preparar says. textos holds the beginnings
    // of the expected messages, in order.
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        QStringList textos;
    };
    // Nothing listens on this port. The empty-code case uses it too: a connection attempt made
    // before the code check would add a connection error to the texts.
    const int fechada = ServidorMariaDb::portafechada();
    const Caso casos[] = {
        {"codigo vazio", [&] { amb.config({{"V_MOBILE_ACESSO", ""}}); conectarem(fechada); },
         {"Preencha o código de acesso nas configurações."}},
        {"outra empresa", [&] { amb.config({{"V_MOBILE_ACESSO", "XYZ"}}); }, {"Empresa não localizada."}},
        {"porta fechada", [&] { conectarem(fechada); }, {"Erro ao conectar: ", "Empresa não localizada."}},
    };
    for (const Caso &c : casos) {
        // Without this, the empty code of the first case would still be in force in the later
        // ones.
        SetUp();
        c.preparar();
        const QStringList t = rodar(true);
        // The confirmation question is not among the expected texts, so the count also shows that
        // the run stopped before asking.
        ASSERT_EQ(t.size(), c.textos.size()) << c.nome << ": " << t.join(" | ").toStdString();
        // Compared by beginning because the driver's own error text follows "Erro ao conectar: ".
        for (int i = 0; i < t.size(); ++i)
            EXPECT_TRUE(t[i].startsWith(c.textos[i])) << c.nome << ": " << t[i].toStdString();
        // This goes through the test's own connection, so it also answers when the form was given
        // a closed port. A null means that not even the price table names were sent.
        EXPECT_TRUE(remota("select desc_preco1 from tb_empresas where cod_controle = 7").isNull()) << c.nome;
    }
    // the empty code is an error-icon message under the warning title, before any connection
    amb.config({{"V_MOBILE_ACESSO", ""}});
    rodar(false);
    EXPECT_EQ(msgs.last().title, ui::ATENCAO);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
}

TEST_F(VendasMobile, Config2KeepsTheValuesScrambledAndForTheUserAlone)
{
    const QString caminho = remoto::config2IniPath();
    // The mask picks out reading and writing by group and others, and none of those bits may be
    // set.
    EXPECT_EQ(QFileInfo(caminho).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    const IniFile ini(caminho);
    // par3 holds the password and par1 the database name. The stored text must differ from the
    // password, and criptografar with "D" must give the original back.
    EXPECT_NE(ini.readString("config", "par3"), srv.senha());
    EXPECT_EQ(criptografar("D", ini.readString("config", "par3")), srv.senha());
    EXPECT_EQ(criptografar("D", ini.readString("config", "par1")), banco);
    const remoto::Parametros p = remoto::parametrosmobile();
    EXPECT_EQ(p.usuario, srv.usuario());
    EXPECT_EQ(p.porta, srv.porta());
    EXPECT_EQ(p.tls, remoto::Tls::Preferido);

    // an empty password keeps the stored one
    remoto::Parametros outro = p;
    // An empty password stands for "unchanged", so the other settings can be saved without typing
    // it again.
    outro.senha.clear();
    ASSERT_TRUE(remoto::gravarparametrosmobile(outro));
    EXPECT_EQ(remoto::parametrosmobile().senha, srv.senha());
}

TEST_F(VendasMobile, CertificateCheckTrustsOnlyTheGivenAuthority)
{
    // signed by the test authority: accepted and encrypted
    conectarem(srv.porta(), remoto::Tls::Verificado, srv.autoridade());
    // The last text is checked because the confirmation question comes before it.
    QStringList t = rodar(true);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.last().startsWith("Dados exportados com sucesso!")) << t.join(" | ").toStdString();

    // the system's authorities do not know it
    conectarem(srv.porta(), remoto::Tls::Verificado);
    t = rodar(true);
    // Two texts and no question: a refused certificate ends the run like a server that cannot be
    // reached.
    ASSERT_EQ(t.size(), 2) << t.join(" | ").toStdString();
    EXPECT_TRUE(t[0].startsWith("Erro ao conectar: ")) << t[0].toStdString();
    EXPECT_EQ(t[1], "Empresa não localizada.");
}

// ---------------------------------------------------------------- export

TEST_F(VendasMobile, ExportSendsTheEligibleRowsAndFlagsThem)
{
    // Of the customers below, 0001 and 0002 of company 1 are the ones to be sent. Each of the
    // others misses one condition or more, so a count of 2 shows that the conditions hold
    // together.
    amb.cliente("0001", "BETA LTDA", {{"LIMITECRED", 1500.5}, {"VAR_MOBILE", "N"}, {"CNPJCPF", "11.222.333/0001-81"},
                                      {"IDVENDEDOR", 3}, {"EMAIL1", "b@beta.com"}});
    amb.cliente("0002", "ALFA ME", {{"VAR_MOBILE", "N"}});
    // Waiting to be sent, but inactive.
    amb.cliente("0003", "INATIVO SA", {{"VAR_MOBILE", "N"}, {"BLOQUEADO", "Inativo"}});
    amb.cliente("0004", "JA ENVIADO", {{"VAR_MOBILE", "S"}});
    amb.cliente("0005", "NUNCA SALVO", {});
    amb.exec("update CLIENTES set BLOQUEADO = null where COD = '0005'");
    // Like 0002 except for the null BLOQUEADO set below, which is not taken as active, so the
    // customer stays behind.
    amb.cliente("0006", "SEM SITUACAO", {{"VAR_MOBILE", "N"}});
    amb.exec("update CLIENTES set BLOQUEADO = null where COD = '0006'");
    // The same code in another company: neither sending nor flagging may touch it.
    amb.cliente("0001", "OUTRA EMPRESA", {{"VAR_MOBILE", "N"}}, 2);
    // P1 is the product to be sent: P2 is inactive and P3 has no 'N' flag. P1 gets no third price,
    // which goes out as "0".
    amb.produto("P1", "CANETA", 2.5, 10, {}, {{"VAR_MOBILE", "N"}, {"PRECOVENDA2", 2.25}, {"UNVENDA", "UN"}});
    amb.produto("P2", "LAPIS", 1, 5, {}, {{"VAR_MOBILE", "N"}, {"SITUACAO", "Inativo"}});
    amb.produto("P3", "BORRACHA", 1, 5, {});
    // a product already there under the same code but another local key
    srv.exec(banco, "insert into tb_produtos (cod_controle, nprod, codproduto, descricao, preco1) "
                    "values (7, 'P1', 999, 'VELHA', '1')");

    const QStringList t = rodar(true, [](TVendasMobileForm &f) {
        f.ck_clientes->setChecked(true);
        f.ck_produtos->setChecked(true);
        f.ck_usuarios->setChecked(true);
    });
    ASSERT_EQ(t.size(), 2) << t.join(" | ").toStdString();
    EXPECT_EQ(t[0], "Confirma exportação dos dados?");
    // P1 counts as updated and not as added because the remote row was found by nprod, although
    // its codproduto differs.
    EXPECT_EQ(t[1], "Dados exportados com sucesso!\n\nClientes Adicionados: 2\nClientes Atualizados: 0\n"
                    "Produtos Adicionados: 0\nProdutos Atualizados: 1");
    EXPECT_EQ(msgs.last().title, "OK");

    const auto empresas = remotas("select desc_preco1, desc_preco2, desc_preco3 from tb_empresas where cod_controle = 7");
    EXPECT_EQ(empresas[0].value("desc_preco1").toString(), "VAREJO");
    EXPECT_EQ(empresas[0].value("desc_preco3").toString(), "ESPECIAL");
    // Company 2 has the same access code, so this would fail if the update went by the code alone.
    EXPECT_TRUE(remota("select desc_preco1 from tb_empresas where cod_controle = 8").isNull());

    // Sorted by name, ALFA ME is row 0 and BETA LTDA row 1.
    const auto cli = remotas("select * from tb_clientes order by razao");
    ASSERT_EQ(cli.size(), 2);
    EXPECT_EQ(cli[0].value("razao").toString(), "ALFA ME");
    // A customer without a limit is sent as the text "0", and 1500.5 keeps its decimal point.
    EXPECT_EQ(cli[0].value("limite").toString(), "0");
    EXPECT_EQ(cli[1].value("limite").toString(), "1500.5");
    EXPECT_EQ(cli[1].value("cnpj").toString(), "11.222.333/0001-81");
    EXPECT_EQ(cli[1].value("cod").toString(), "0001");
    EXPECT_EQ(cli[1].value("codvendedor").toInt(), 3);
    EXPECT_EQ(cli[1].value("email").toString(), "b@beta.com");
    // A customer sent from here is marked at once, so the import, which takes rows still at 0,
    // does not bring it back as new.
    EXPECT_EQ(cli[1].value("var_import").toInt(), 1);
    EXPECT_EQ(cli[1].value("cod_controle").toInt(), 7);
    EXPECT_EQ(cli[1].value("empresa").toInt(), 1);

    // the row found by its code was brought up to date
    const auto prod = remotas("select * from tb_produtos");
    // Still one row, so the old product was overwritten and not joined by a second one.
    ASSERT_EQ(prod.size(), 1);
    EXPECT_EQ(prod[0].value("descricao").toString(), "CANETA");
    EXPECT_EQ(prod[0].value("preco1").toString(), "2.5");
    EXPECT_EQ(prod[0].value("preco2").toString(), "2.25");
    EXPECT_EQ(prod[0].value("preco3").toString(), "0");
    EXPECT_EQ(prod[0].value("un").toString(), "UN");

    // users of every company, the password as its stored hash
    const auto usu = remotas("select * from tb_usuarios where login = 'ADMIN'");
    ASSERT_EQ(usu.size(), 1);
    EXPECT_EQ(usu[0].value("senha").toString(), amb.scalar("select SENHA from USUARIOS where LOGIN = 'ADMIN'").toString());
    EXPECT_TRUE(usu[0].value("senha").toString().startsWith("$argon2"));
    // The counts match across the whole USUARIOS table, with no filter by company.
    EXPECT_EQ(remota("select count(*) from tb_usuarios").toInt(), amb.scalar("select count(*) from USUARIOS").toInt());

    // flags kept by another workstation's view: the run committed them
    auto outra = amb.outraEstacao();
    db::Transaction tr(outra.get());
    // 0004 was already 'S' before the run. 0003 and 0006 are missing from the list because a row
    // that is not sent keeps its 'N' and can go out once it becomes eligible.
    EXPECT_EQ(db::Query::scalar(&tr, "select list(COD, ',') from (select COD from CLIENTES where VAR_MOBILE = 'S' "
                                     "and EMPRESA = 1 order by COD)").toString(),
              "0001,0002,0004");
    EXPECT_EQ(db::Query::scalar(&tr, "select VAR_MOBILE from PRODUTOS where NPROD = 'P1'").toString(), "S");
    EXPECT_EQ(db::Query::scalar(&tr, "select VAR_MOBILE from PRODUTOS where NPROD = 'P2'").toString(), "N");
    tr.rollback();
    // The stamp is compared with a constant, so the run has to take its time from the test
    // environment and not from the machine's clock. The memo and the ini file hold the same text.
    EXPECT_TRUE(m_linhas.startsWith("Ultima Exportação: 10/01/2025 - 09:30:00")) << m_linhas.toStdString();
    EXPECT_EQ(amb.ini().readString("VENDASMOBILE", "dtexp"), "Ultima Exportação: 10/01/2025 - 09:30:00");

    // saved again in the customer form: goes out as an update; users already there stay as they are
    amb.exec("update CLIENTES set VAR_MOBILE = 'N', RAZAO = 'BETA COMERCIO' where COD = '0001' and EMPRESA = 1");
    amb.exec("update USUARIOS set LOGIN = 'ADMIN2' where LOGIN = 'ADMIN'");
    const QStringList t2 = rodar(true, [](TVendasMobileForm &f) {
        f.ck_clientes->setChecked(true);
        f.ck_usuarios->setChecked(true);
    });
    EXPECT_EQ(t2.last(), "Dados exportados com sucesso!\n\nClientes Adicionados: 0\nClientes Atualizados: 1\n"
                         "Produtos Adicionados: 0\nProdutos Atualizados: 0");
    // Two customers remain and one carries the new name, so the update found the row sent earlier.
    EXPECT_EQ(remota("select count(*) from tb_clientes").toInt(), 2);
    EXPECT_EQ(remota("select count(*) from tb_clientes where razao = 'BETA COMERCIO'").toInt(), 1);
    // Zero rules out both a renamed remote user and a second one added under the new login.
    EXPECT_EQ(remota("select count(*) from tb_usuarios where login = 'ADMIN2'").toInt(), 0);
}

TEST_F(VendasMobile, ExportWithNothingTickedStillSendsThePriceTables)
{
    // No box is ticked, so the four counters stay at zero, yet the run still reports success.
    const QStringList t = rodar(true);
    EXPECT_EQ(t.last(), "Dados exportados com sucesso!\n\nClientes Adicionados: 0\nClientes Atualizados: 0\n"
                        "Produtos Adicionados: 0\nProdutos Atualizados: 0");
    EXPECT_EQ(remota("select desc_preco2 from tb_empresas where cod_controle = 7").toString(), "ATACADO");
}

// ---------------------------------------------------------------- import

TEST_F(VendasMobile, ImportBringsCustomerOrderLinesAndFlexOnce)
{
    // The remote lines carry no cost, so it must come from the local product: 4.5 for P1.
    amb.produto("P1", "CANETA", 10, 5, {}, {{"PRECOCOMPRA", 4.0}, {"PRECOCUSTO", 4.5}});
    amb.config({{"V_PLANOCONTA", 1}});
    // Two cities begin with the same name. The lower-case 'são paulo' with 'SP' must find the
    // whole name, not the longer one in another state.
    amb.exec("insert into CIDADES (ID, IDUF, NOME, UF) values (3550308, 35, 'São Paulo', 'SP')");
    amb.exec("insert into CIDADES (ID, IDUF, NOME, UF) values (2412609, 24, 'São Paulo do Potengi', 'RN')");
    pedidoremoto();

    QStringList t = rodar(false);
    ASSERT_EQ(t.size(), 2) << t.join(" | ").toStdString();
    EXPECT_EQ(t[0], "Confirma importação dos pedidos?");
    EXPECT_EQ(t[1], "Dados importados com sucesso!");
    // Dropping the memo's first line, the export stamp, leaves the import stamp.
    EXPECT_EQ(m_linhas.section('\n', 1), "Ultima Importação: 10/01/2025 - 09:30:00");

    // committed: another workstation sees it all
    auto outra = amb.outraEstacao();
    db::Transaction tr(outra.get());
    // These reads run in one transaction on the second connection, so they see what the import
    // committed and not what it might have left pending.
    const auto v = [&](const QString &sql) { return db::Query::scalar(&tr, sql); };
    // The company had no customers, so numbering starts at 0001.
    EXPECT_EQ(v("select COD from CLIENTES where RAZAO = 'MERCADO AZUL' and EMPRESA = 1").toString(), "0001");
    // A phone gets a type only when there is a number: telefone1 was filled in and telefone2 was
    // not.
    EXPECT_EQ(v("select FONE1TIPO from CLIENTES where COD = '0001'").toString(), "Comercial");
    EXPECT_TRUE(v("select FONE2TIPO from CLIENTES where COD = '0001'").isNull());
    EXPECT_EQ(v("select BLOQUEADO from CLIENTES where COD = '0001'").toString(), "Ativo");
    EXPECT_EQ(v("select IDVENDEDOR from CLIENTES where COD = '0001'").toInt(), 3);
    EXPECT_EQ(v("select IDCIDADE from CLIENTES where COD = '0001'").toInt(), 3550308);
    // The export looks for 'N', so a null keeps a customer that came from the server from being
    // sent straight back.
    EXPECT_TRUE(v("select VAR_MOBILE from CLIENTES where COD = '0001'").isNull());

    EXPECT_EQ(v("select NVENDA from VENDAS where EMPRESA = 1").toString(), "000001");
    EXPECT_EQ(v("select IDCLIENTE from VENDAS where NVENDA = '000001'").toString(), "0001");
    EXPECT_EQ(v("select DATAVENDA from VENDAS where NVENDA = '000001'").toDate(), QDate(2025, 1, 9));
    // The total with the reduction (28.5) and the sum of the products (30) go to separate columns.
    EXPECT_DOUBLE_EQ(v("select TOTALVENDA from VENDAS where NVENDA = '000001'").toDouble(), 28.5);
    EXPECT_DOUBLE_EQ(v("select TOTALSUB from VENDAS where NVENDA = '000001'").toDouble(), 30);
    EXPECT_EQ(v("select STATUS from VENDAS where NVENDA = '000001'").toString(), "a Faturar");
    EXPECT_EQ(v("select ANOTA from VENDAS where NVENDA = '000001'").toString(), "entregar cedo");
    // The remote order says 'VAREJO', so the price table name is not copied as it came.
    EXPECT_EQ(v("select TABELAPRECOS from VENDAS where NVENDA = '000001'").toString(), "BALCAO");
    EXPECT_EQ(v("select IDNFEMITENTE from VENDAS where NVENDA = '000001'").toInt(), 1);
    // The setting holds the key 1, while the order stores the description that belongs to it.
    EXPECT_EQ(v("select PLANOCONTA from VENDAS where NVENDA = '000001'"),
              v("select DESCRICAO from PLANODECONTA where IDPLANOCONTA = 1"));
    EXPECT_EQ(v("select count(*) from IVENDAS where NVENDA = '000001' and EMPRESA = 1").toInt(), 2);
    EXPECT_DOUBLE_EQ(v("select PRECOCUSTO from IVENDAS where NPROD = 'P1'").toDouble(), 4.5);
    // 'ZZ' has no product to take a price from, and its purchase price reads as 0.
    EXPECT_DOUBLE_EQ(v("select PRECOCOMPRA from IVENDAS where NPROD = 'ZZ'").toDouble(), 0);
    EXPECT_EQ(v("select count(*) from IVENDASFLEX where NVENDA = '000001' and EXCLUIDO = 0").toInt(), 1);
    // The remote key is kept with the local flex line, so the two can be matched later.
    EXPECT_EQ(v("select COD_EXTERNO from IVENDASFLEX").toInt(), 4001);
    EXPECT_DOUBLE_EQ(v("select VALORFLEX from IVENDASFLEX").toDouble(), -0.75);
    tr.rollback();

    // The server gets the local identities back: the customer's code on its row and the order
    // number on the lines and flex lines. A later order from the same customer can then be tied to
    // 0001.
    EXPECT_EQ(remota("select cod from tb_clientes where id_cliente = 50").toString(), "0001");
    EXPECT_EQ(remota("select var_import from tb_clientes where id_cliente = 50").toInt(), 1);
    EXPECT_EQ(remota("select data_import from tb_vendas where id_vendas = 900").toDate(), QDate(2025, 1, 10));
    EXPECT_EQ(remota("select count(*) from tb_ivendas where nvenda = '000001' and var_import = 1").toInt(), 2);
    EXPECT_EQ(remota("select nvenda from tb_ivendas_flex where id_ivendas_flex = 4001").toString(), "000001");

    // a second run brings nothing
    t = rodar(false);
    EXPECT_EQ(t.last(), "Dados importados com sucesso!");
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from IVENDASFLEX").toInt(), 1);
}

TEST_F(VendasMobile, ImportMatchesCustomersByDocumentDigitsOnly)
{
    // Stored with punctuation here and sent as bare digits by remote row 1; both reduce to
    // 12345678909 and must meet.
    amb.cliente("0007", "JA CADASTRADO", {{"CNPJCPF", "123.456.789-09"}});
    // Remote row 2 has an empty document as well. Two empty documents are no match, otherwise the
    // new customer would be merged into 0009.
    amb.cliente("0009", "SEM DOCUMENTO", {{"CNPJCPF", ""}});
    // Has the same digits as remote row 3, but in company 2, so row 3 must become a new customer
    // of company 1.
    amb.cliente("0003", "OUTRA EMPRESA", {{"CNPJCPF", "98765432100"}}, 2);
    srv.exec(banco, "insert into tb_clientes (id_cliente, cod_controle, empresa, razao, cnpj, cidade, uf) values "
                    "(1, 7, 1, 'JA CADASTRADO', '12345678909', 'Cidade Nenhuma', 'SP'), "
                    "(2, 7, 1, 'NOVO SEM DOC', '', null, null), "
                    "(3, 7, 1, 'NOVO', '987.654.321-00', null, null)");
    // an order of a customer imported long ago, one of nobody, one of an unknown state
    srv.exec(banco, "insert into tb_clientes (id_cliente, cod_controle, empresa, razao, cod, var_import) "
                    "values (4, 7, 1, 'ANTIGO', '0007', 1)");
    // Order 1 belongs to a customer already marked as imported, so its local code must come from
    // the remote cod. Order 2 names a customer that does not exist and a status that the import
    // does not keep. Order 3 is for company 2.
    srv.exec(banco, "insert into tb_vendas (id_vendas, cod_controle, empresa, idcliente, totalprod, totalvenda, status) "
                    "values (1, 7, 1, 4, 1, 1, 'Faturado'), (2, 7, 1, 777, 1, 1, 'Pendente'), "
                    "(3, 7, 2, 4, 1, 1, 'a Faturar')");
    // The highest ordinary number, so the first imported order becomes 000042.
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000041"}, {"EMPRESA", 1}});
    // An ECF order with a number of another form. If its digits counted, numbering would go on
    // from 9999.
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "X009999X"}, {"EMPRESA", 1}, {"OPERADOR", "ECF"}});

    rodar(false);
    EXPECT_EQ(msgs.last().text, "Dados importados com sucesso!");
    EXPECT_EQ(remota("select cod from tb_clientes where id_cliente = 1").toString(), "0007");
    // The highest code in company 1 is 0009, so the new customers get 0010 and 0011, in the order
    // of their remote keys.
    EXPECT_EQ(remota("select cod from tb_clientes where id_cliente = 2").toString(), "0010");
    EXPECT_EQ(remota("select cod from tb_clientes where id_cliente = 3").toString(), "0011");
    // 0007, 0009, 0010 and 0011: neither the matched customer nor the one imported earlier was
    // added again.
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES where EMPRESA = 1").toInt(), 4);
    // A customer sent without a city is still imported, with no city key.
    EXPECT_TRUE(amb.scalar("select IDCIDADE from CLIENTES where COD = '0011'").isNull());

    EXPECT_EQ(amb.scalar("select IDCLIENTE from VENDAS where NVENDA = '000042'").toString(), "0007");
    EXPECT_EQ(amb.scalar("select STATUS from VENDAS where NVENDA = '000042'").toString(), "Faturado");
    // An order whose customer cannot be found is kept with an empty customer instead of being
    // dropped.
    EXPECT_EQ(amb.scalar("select IDCLIENTE from VENDAS where NVENDA = '000043'").toString(), "");
    // 'Pendente' is replaced by 'a Faturar', while order 1 above kept its 'Faturado'.
    EXPECT_EQ(amb.scalar("select STATUS from VENDAS where NVENDA = '000043'").toString(), "a Faturar");
    // another company's order stays where it is
    EXPECT_EQ(remota("select var_import from tb_vendas where id_vendas = 3").toInt(), 0);
}

TEST_F(VendasMobile, AFailedImportLeavesNothingLocalAndNothingMarked)
{
    pedidoremoto();
    // The customer, the order and its lines can still be read, so the run fails with part of the
    // work within reach.
    srv.exec(banco, "drop table tb_ivendas_flex");
    const QStringList t = rodar(false);
    ASSERT_EQ(t.size(), 2) << t.join(" | ").toStdString();
    // The question comes first, so the failure is the second text. It has the same beginning as a
    // failed connection, although the server did answer.
    EXPECT_TRUE(t[1].startsWith("Erro ao conectar: ")) << t[1].toStdString();
    EXPECT_EQ(msgs.last().title, ui::ERRO);

    // nothing pending either: a later commit of another screen stores nothing of it
    DM->Transaction->commitRetaining();
    // The customer, the order and the lines are counted one by one, because the import is a single
    // unit and a part of it must not survive.
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS").toInt(), 0);
    EXPECT_EQ(remota("select var_import from tb_clientes where id_cliente = 50").toInt(), 0);
    EXPECT_TRUE(remota("select cod from tb_clientes where id_cliente = 50").isNull());
    EXPECT_EQ(remota("select var_import from tb_vendas where id_vendas = 900").toInt(), 0);
    // A failed run leaves the second memo line empty, so the form does not claim an import that
    // did not take place.
    EXPECT_TRUE(m_linhas.section('\n', 1).isEmpty());

    // a failure while marking: the local rows are undone too
    srv.exec(banco, "create table tb_ivendas_flex (id_ivendas_flex int primary key, idvenda int, cod_controle int, "
                    "empresa int, var_import int default 0)");
    rodar(false);
    EXPECT_TRUE(msgs.last().text.startsWith("Erro ao conectar: ")) << msgs.last().text.toStdString();
    // Committed again on purpose: rows left pending by the second failure would be stored now and
    // counted below.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS").toInt(), 0);
    // Both marks must still be 0. Otherwise the next import would pass over an order and a
    // customer that have no local copy.
    EXPECT_EQ(remota("select var_import from tb_vendas where id_vendas = 900").toInt(), 0);
    EXPECT_EQ(remota("select var_import from tb_clientes where id_cliente = 50").toInt(), 0);
}

} // namespace

int main(int argc, char **argv)
{
    // The form under test is a widget, so the application object must exist before the first test
    // and outlive the last one.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
