// The service-order web exchange against a real MariaDB server: posting, updating and removing
// orders, sending customers and bringing in the orders opened on the web.
#include <gtest/gtest.h>

#include <QTest>

#include "AmbienteOS.h"
#include "IniFile.h"
#include "OSWeb.h"
#include "OSWebImp.h"
#include "Segredo.h"
#include "ServidorMariaDb.h"

namespace {

// The web side's tables, one statement per entry because they are executed one at a time. The
// posted orders keep dates and amounts as text, so their exact formatting matters; morvane_os,
// which is imported, has real date columns.
const char *TABELAS_WEB[] = {
    "create table ordemservico (id int auto_increment primary key, nordem varchar(20), nomecli varchar(100), "
    "descricao varchar(200), nserie varchar(30), solicitante varchar(100), dataentrada varchar(10), situacao varchar(30), "
    "defeito text, reparos text, observacoes text, cpf varchar(20), datapost varchar(30), dataatualiza varchar(30), "
    "vldesconto varchar(20), total varchar(20))",
    "create table itensos (id int auto_increment primary key, nordem varchar(20), codigo varchar(20), "
    "descricao varchar(300), qtde varchar(20), valor varchar(20), valortot varchar(20), posicao int, tipo varchar(20))",
    "create table histsit (id int auto_increment primary key, nordem varchar(20), data varchar(10), "
    "situacao varchar(30), posicao int)",
    "create table morvane_os (id int primary key, idcliente int, tecnico int, baixada char(1), datacadastro date, "
    "dataentrega date, defeito varchar(200), nserie varchar(30), localatendimento varchar(50), anota varchar(200), "
    "reparo varchar(200), solicitante varchar(100), fonesolicitante varchar(20), tipoatendimento varchar(50), "
    "situacao varchar(30))",
    "create table morvane_clientes (idcliente int primary key, nome varchar(100), cpf varchar(20))",
    "create table morvane_funcionarios (idfuncionario int primary key, nome varchar(100))",
};

// Pairs a local database with a new web database for each test and configures the connection
// between them. The local order 000012 has one product, one service and one history entry, so each
// kind of web row can be followed on its own. postar drives the form and returns its messages; web
// and local then read the two sides.
class OSWeb : public testing::Test {
protected:
    AmbienteOS amb;
    // The server is shared by all tests; they are kept apart by the database name in banco.
    ServidorMariaDb &srv = ServidorMariaDb::instancia();
    QString banco;
    qint64 idordem = 0;

    void SetUp() override
    {
        banco = srv.novobanco();
        for (const char *t : TABELAS_WEB)
            srv.exec(banco, t);
        // The key has to be in the ini file before conectarem runs, because the password is stored
        // encrypted with it. The database name is needed by then too, hence the order of these
        // steps.
        amb.ini().writeString("geral", segredo::CHAVE_INI, segredo::novachave());
        conectarem(srv.porta());

        // The document number is punctuated here to show which exchange strips it: posting an
        // order does, sending customers does not.
        amb.cliente("0001", "JOSE DA SILVA", {{"CNPJCPF", "123.456.789-09"}});
        idordem = amb.ordem("000012", 1, "Em Andamento");
        amb.exec("update ORDEMSERVICO set IDCLIENTE = '0001', DESCRICAO = 'IMPRESSORA', NSERIE = 'SN1', "
                 "DATACADASTRO = '2026-12-01', DEFEITO = 'NAO LIGA', VLDESCONTO = 2.5, VLTOTAL = 120.75 "
                 "where IDORDEM = :id",
                 {{"id", idordem}});
        // The amounts have fractions, 1.5 x 10.25 = 15.375, so that rounding or a wrong decimal
        // separator would show on the web.
        amb.exec("insert into OSPROD (IDOSPROD, EMPRESA, IDORDEM, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSPROD_ID, 1), 1, :id, 'P1', 'CABO', 1.5, 10.25, 15.375)",
                 {{"id", idordem}});
        amb.exec("insert into OSSERV (IDOSSERV, EMPRESA, IDORDEM, NSERVICO, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSSERV_ID, 1), 1, :id, 'S1', 'LIMPEZA', 1, 100, 100)",
                 {{"id", idordem}});
        amb.exec("insert into OSHIST (IDOSHIST, EMPRESA, IDORDEM, SITUACAO, DATA) values "
                 "(gen_id(GEN_OSHIST_ID, 1), 1, :id, 'Aberta', '2026-12-01')",
                 {{"id", idordem}});
    }

    // Only the port varies, so a test can cause a connection failure with all other settings
    // valid.
    void conectarem(int porta)
    {
        amb.config({{"OSWHOST", srv.host()}, {"OSPORTA", QString::number(porta)}, {"OSWUSUARIO", srv.usuario()},
                    {"OSWSENHA", segredo::cifrar(srv.senha())}, {"OSWBANCODADOS", banco}});
    }

    QStringList postar(const QStringList &numeros, std::function<void(TOSWebForm &)> preparar = {},
                       bool remover = false)
    {
        // Messages are cleared first, so the returned list belongs to this run alone.
        amb.mensagens.shown.clear();
        TOSWebForm f;
        // The form is never shown, so its show handler is called by hand.
        f.FormShow();
        for (const QString &n : numeros) {
            f.ed_os->setText(n);
            // Return moves the typed number into the list; setting the text alone would add
            // nothing.
            QTest::keyClick(f.ed_os, Qt::Key_Return);
        }
        // Runs after the list has been filled and before the click, so it can change the boxes or
        // hand in orders another way.
        if (preparar)
            preparar(f);
        (remover ? f.bt_remover : f.bt_postar)->click();
        f.reject();
        return amb.mensagens.texts();
    }
    QVariant web(const QString &sql) { return srv.valor(banco, sql); }
    QVariant local(const QString &coluna)
    {
        // Reads committed data from outside the form's transaction. The column name goes straight
        // into the SQL, so it can also be an expression.
        return amb.lerfora("select " + coluna + " from ORDEMSERVICO where IDORDEM = :id", {{"id", idordem}});
    }
};

TEST_F(OSWeb, PostingCreatesThenUpdatesTheWebRowsAndStampsTheOrder)
{
    EXPECT_EQ(osweb::parametros().tls, remoto::Tls::Preferido) << "encrypted when config.ini names no choice";
    QStringList t = postar({"000012"});
    ASSERT_EQ(t, QStringList{"Ordens de Serviço postada(s) com sucesso!"});
    EXPECT_EQ(amb.mensagens.last().title, "Informação");

    const auto os = srv.linhas(banco, "select * from ordemservico");
    ASSERT_EQ(os.size(), 1);
    EXPECT_EQ(os[0].value("nomecli").toString(), "JOSE DA SILVA");
    // Only the digits of 123.456.789-09 are posted.
    EXPECT_EQ(os[0].value("cpf").toString(), "12345678909");
    EXPECT_EQ(os[0].value("dataentrada").toString(), "01/12/2026");
    // The environment's clock stands at 16/12/2026 14:05. A first posting writes the same moment
    // as posting and update time on the web.
    EXPECT_EQ(os[0].value("datapost").toString(), "16/12/2026 - 14:05");
    EXPECT_EQ(os[0].value("dataatualiza").toString(), "16/12/2026 - 14:05");
    EXPECT_EQ(os[0].value("vldesconto").toString(), "2.5");
    EXPECT_EQ(os[0].value("total").toString(), "120.75");
    // Quantities go out with a decimal comma, amounts with a point and without rounding to two
    // places.
    EXPECT_EQ(web("select qtde from itensos where tipo = 'Produto'").toString(), "1,5");
    EXPECT_EQ(web("select valor from itensos where tipo = 'Produto'").toString(), "10.25");
    EXPECT_EQ(web("select valortot from itensos where tipo = 'Produto'").toString(), "15.375");
    EXPECT_EQ(web("select codigo from itensos where tipo = 'Serviço'").toString(), "S1");
    EXPECT_EQ(web("select concat(data, ' ', situacao, ' ', posicao) from histsit").toString(), "01/12/2026 Aberta 1");
    EXPECT_EQ(local("WEBDATAPOST").toString(), "16/12/2026 - 14:05");
    EXPECT_EQ(local("VAR_OSWEB").toString(), "S");
    // Locally the update stamp stays null after the first posting, although the web row already
    // has one.
    EXPECT_TRUE(local("WEBDATAATUALIZA").isNull());

    // again with only "Serviços": the other kinds stay as they were on the web
    definirrelogio([] { return QDateTime(QDate(2026, 12, 17), QTime(8, 0)); });
    // All three kinds change locally: the service text, the product quantity and the removal of
    // the history. Whatever is not ticked must still show its old state on the web.
    amb.exec("update OSSERV set DESCRICAO = 'LIMPEZA GERAL' where IDORDEM = :id", {{"id", idordem}});
    amb.exec("update OSPROD set QTDE = 3 where IDORDEM = :id", {{"id", idordem}});
    amb.exec("delete from OSHIST");
    t = postar({"000012"}, [](TOSWebForm &f) {
        f.ck_produtos->setChecked(false);
        f.ck_historico->setChecked(false);
    });
    ASSERT_EQ(t, QStringList{"Ordens de Serviço postada(s) com sucesso!"});
    // The order is recognised by its number and updated; a second row would mean it had been
    // inserted again.
    EXPECT_EQ(web("select count(*) from ordemservico").toInt(), 1);
    EXPECT_EQ(web("select datapost from ordemservico").toString(), "16/12/2026 - 14:05");
    EXPECT_EQ(web("select dataatualiza from ordemservico").toString(), "17/12/2026 - 08:00");
    EXPECT_EQ(web("select descricao from itensos where tipo = 'Serviço'").toString(), "LIMPEZA GERAL");
    // The local quantity is now 3 and the local history is empty, but with those boxes off the web
    // keeps 1,5 and its one entry.
    EXPECT_EQ(web("select qtde from itensos where tipo = 'Produto'").toString(), "1,5");
    EXPECT_EQ(web("select count(*) from histsit").toInt(), 1);
    EXPECT_EQ(local("WEBDATAATUALIZA").toString(), "17/12/2026 - 08:00");
    // A later posting moves the update stamp only; the first posting time is kept on both sides.
    EXPECT_EQ(local("WEBDATAPOST").toString(), "16/12/2026 - 14:05");
    // the boxes are this workstation's
    EXPECT_EQ(amb.ini().readString("ordemservico", "osweb_prod"), "0");
    // A ticked box is stored as -1 and a cleared one as 0.
    EXPECT_EQ(amb.ini().readString("ordemservico", "osweb_serv"), "-1");
    // A new form has to come up with the boxes as they were last used.
    TOSWebForm f;
    f.FormShow();
    EXPECT_FALSE(f.ck_produtos->isChecked());
    EXPECT_TRUE(f.ck_servicos->isChecked());

    // removing takes the web rows away and the stamps back; the list comes as the service-order
    // list hands its ticked orders
    t = postar({}, [](TOSWebForm &f) { f.setProperty("ordens", QStringList{"000012"}); }, true);
    ASSERT_EQ(t, QStringList{"Ordens de Serviço removida(s) com sucesso!"});
    // The three counts are added up, so a row left in any of the tables fails the check.
    EXPECT_EQ(web("select count(*) from ordemservico").toInt() + web("select count(*) from itensos").toInt()
                  + web("select count(*) from histsit").toInt(),
              0);
    EXPECT_TRUE(local("WEBDATAPOST").isNull());
    EXPECT_TRUE(local("WEBDATAATUALIZA").isNull());
    // The flag survives the removal: it tells that the order has been on the web, not that it is
    // there now.
    EXPECT_EQ(local("VAR_OSWEB").toString(), "S");
}

TEST_F(OSWeb, ListAndConnectionProblems)
{
    EXPECT_EQ(postar({}), QStringList{"Nenhuma ordem de serviço para exportação."});
    // An empty list is refused for posting, but removal goes through and reports success.
    EXPECT_EQ(postar({}, {}, true), QStringList{"Ordens de Serviço removida(s) com sucesso!"});

    // another company's order is not sent
    amb.ordem("000077", 2);
    // The order exists, but for company 2 while company 1 is active. It is named in a second
    // message of its own.
    QStringList t = postar({"000077"});
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1], "OS não localizada nesta empresa, não enviada: 000077");
    EXPECT_EQ(web("select count(*) from ordemservico").toInt(), 0);

    conectarem(ServidorMariaDb::portafechada());
    t = postar({"000012"});
    ASSERT_EQ(t.size(), 1);
    // Only the start is compared, since the rest is the text of the connection error.
    EXPECT_TRUE(t[0].startsWith("Erro ao conectar: ")) << t[0].toStdString();
    EXPECT_EQ(amb.mensagens.last().title, ui::ERRO);
    // A failed connection must leave no stamps, or the order would look posted.
    EXPECT_TRUE(local("WEBDATAPOST").isNull());
    EXPECT_TRUE(local("VAR_OSWEB").isNull());

    // a password stored under another installation's key is asked again, never sent garbled
    amb.config({{"OSWHOST", srv.host()}, {"OSPORTA", QString::number(srv.porta())},
                {"OSWSENHA", segredo::cifrar("x", segredo::novachave())}});
    t = postar({"000012"});
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].contains("digite-a novamente")) << t[0].toStdString();
}

TEST_F(OSWeb, CustomersGoOutOnce)
{
    amb.cliente("0002", "ANA", {{"CNPJCPF", "1"}});
    // The same code 0001 in company 2 shows that the export goes by company, not by code alone.
    amb.cliente("0001", "DE OUTRA", {}, 2);
    const qint64 ana = amb.scalar("select IDCLIENTE from CLIENTES where RAZAO = 'ANA'").toLongLong();
    // ANA is already on the web under her internal key, with another name and number.
    srv.exec(banco, "insert into morvane_clientes values (:id, 'NOME NA WEB', '9')", {{"id", ana}});
    amb.mensagens.shown.clear();
    TOSWebImpForm f;
    f.bt_exportarclientes->click();
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Clientes exportados com sucesso!"});
    EXPECT_EQ(amb.mensagens.last().title, "OK");
    // JOSE is added and ANA was there before; the customer of company 2 is not sent.
    EXPECT_EQ(web("select count(*) from morvane_clientes").toInt(), 2);
    EXPECT_EQ(web("select cpf from morvane_clientes where nome = 'JOSE DA SILVA'").toString(), "123.456.789-09");
    // An existing web customer is left as it is and not overwritten with the local data.
    EXPECT_EQ(web(QString("select nome from morvane_clientes where idcliente = %1").arg(ana)).toString(), "NOME NA WEB");
}

TEST_F(OSWeb, ImportNumbersTheWebOrdersOfThisCompanyOnly)
{
    // Numbering continues from the highest order of this company, 000120; the 000500 of company 2
    // must not count.
    amb.ordem("000120");
    amb.ordem("000500", 2);
    amb.config({{"OS_PADRAOPROTOCOLO", "DD.MM.AAAA.HH.MM"}, {"OS_TABELAVENDA", "VAREJO"}, {"OS_VLKM", 1.5}});
    amb.cliente("0005", "CLIENTE DA OUTRA", {}, 2);
    // Web orders refer to customers by the internal key, so both keys are looked up: one of this
    // company and one of the other.
    const qint64 nosso = amb.scalar("select IDCLIENTE from CLIENTES where COD = '0001' and EMPRESA = 1").toLongLong();
    const qint64 alheio = amb.scalar("select IDCLIENTE from CLIENTES where COD = '0005'").toLongLong();
    // Technician 41 exists locally and 99 only on the web, which gives one reference that can be
    // resolved and one that cannot.
    amb.exec("insert into FUNCIONARIOS (IDFUNCIONARIO, EMPRESA, NOME, TECNICO) values (41, 1, 'TECNICO LOCAL', 'Sim')");
    srv.exec(banco, "insert into morvane_clientes values (:a, 'JOSE WEB', '1'), (:b, 'ALHEIO WEB', '2')",
             {{"a", nosso}, {"b", alheio}});
    srv.exec(banco, "insert into morvane_funcionarios values (41, 'TECNICO WEB'), (99, 'DE OUTRA')");
    // Order 1 has the lower id but the later date, so numbering by date puts order 2 first. Order
    // 3 is already marked as taken over and must be skipped.
    srv.exec(banco, "insert into morvane_os (id, idcliente, tecnico, baixada, datacadastro, dataentrega, defeito, situacao) "
                    "values (1, :b, 99, 'N', '2026-12-10', null, 'TELA QUEBRADA', 'Aberta'), "
                    "(2, :a, 41, 'N', '2026-12-05', '2026-12-20', 'NAO CARREGA', 'Aberta'), "
                    "(3, :a, 41, 'S', '2026-12-01', null, 'JA IMPORTADA', 'Aberta')",
             {{"a", nosso}, {"b", alheio}});

    amb.mensagens.shown.clear();
    TOSWebImpForm f;
    f.bt_importar->click();
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Ordens de serviço importadas com sucesso!"});

    const auto os = [&](const QString &nordem, const QString &coluna) {
        return amb.lerfora("select " + coluna + " from ORDEMSERVICO where EMPRESA = 1 and NORDEM = :n", {{"n", nordem}});
    };
    EXPECT_EQ(os("000121", "DEFEITO").toString(), "NAO CARREGA");
    EXPECT_EQ(os("000121", "IDCLIENTE").toString(), "0001");
    // The names come from the web tables, not from the local records with the same keys.
    EXPECT_EQ(os("000121", "NOMECLIENTE").toString(), "JOSE WEB");
    EXPECT_EQ(os("000121", "IDTECNICO").toInt(), 41);
    EXPECT_EQ(os("000121", "TECNICO").toString(), "TECNICO WEB");
    // The web's dataentrega arrives as the local completion date.
    EXPECT_EQ(os("000121", "DATACONCLUSAO").toDate(), QDate(2026, 12, 20));
    // The pattern DD.MM.AAAA.HH.MM is filled from the clock and its dots are dropped: 16 12 2026
    // 14 05.
    EXPECT_EQ(os("000121", "NPROTOCOLO").toString(), "161220261405");
    EXPECT_EQ(os("000121", "PRIORIDADE").toString(), "Normal");
    EXPECT_EQ(os("000121", "TABELAPRECO").toString(), "VAREJO");
    EXPECT_DOUBLE_EQ(os("000121", "VLKM").toDouble(), 1.5);
    EXPECT_EQ(os("000121", "USUARIOCAD").toString(), "ADMIN");
    EXPECT_EQ(os("000122", "DEFEITO").toString(), "TELA QUEBRADA");
    // An order whose customer and technician are not of this company is still imported, with those
    // references left null and not pointing to foreign records.
    EXPECT_TRUE(os("000122", "IDCLIENTE").isNull());
    EXPECT_TRUE(os("000122", "NOMECLIENTE").isNull());
    EXPECT_TRUE(os("000122", "IDTECNICO").isNull());
    EXPECT_EQ(amb.scalar("select count(*) from ORDEMSERVICO where DEFEITO = 'JA IMPORTADA'").toInt(), 0);
    // Both imported orders are now marked on the web, including the one without a customer; the
    // third was marked from the start.
    EXPECT_EQ(web("select group_concat(baixada order by id) from morvane_os").toString(), "S,S,S");

    amb.mensagens.shown.clear();
    // The marks are what stops a second import from creating the same orders again.
    f.bt_importar->click();
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Nenhum OS nova a ser importada!"});
    EXPECT_EQ(amb.mensagens.last().title, "Atenção");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
