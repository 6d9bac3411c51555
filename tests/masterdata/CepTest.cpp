// The postal-code lookup against a local HTTP server, and the map link.
#include <gtest/gtest.h>

#include <QTest>

#include "CadCli.h"
#include "Cep.h"
#include "Clientes.h"
#include "DialogoModal.h"
#include "ServidorCep.h"
#include "Upgrade.h"

namespace {

QByteArray latin1(const char *utf8)
{
    return QString::fromUtf8(utf8).toLatin1();
}

class Cep : public testing::Test {
protected:
    AmbienteClientes amb;
    ServidorCep servidor;

    static void SetUpTestSuite() {}
    void SetUp() override
    {
        ASSERT_TRUE(servidor.isListening());
        db::Query::exec(DM->Transaction, "insert into CIDADES (ID, IDUF, NOME, UF) values (3550308, 35, 'São Paulo', 'SP')");
        db::Query::exec(DM->Transaction, "insert into CIDADES (ID, IDUF, NOME, UF) values (2927408, 29, 'Salvador', 'BA')");
        DM->Transaction->commitRetaining();
        cli()->close();
        cli()->setSQL("select * from CLIENTES where 1 = 0");
        cli()->open();
        cli()->append();
        cli()->setValue("ENDERECO", "Rua Antiga");
        cli()->setValue("BAIRRO", "Velho");
        cli()->setValue("IDCIDADE", 2927408);
    }
    void TearDown() override { cli()->cancel(); }

    static db::Dataset *cli() { return DM->CliQuery; }
    TConsultaCep consulta()
    {
        TConsultaCep c({cli(), "CIDADE", "UF", "ENDERECO", "BAIRRO", "IDCIDADE", "NUMERO", "CEP"});
        c.hostcep = servidor.host();
        c.hostmapa = "mapas.exemplo";
        c.tempolimite = 300;
        return c;
    }
    void inalterado()
    {
        EXPECT_EQ(cli()->asString("ENDERECO"), "Rua Antiga");
        EXPECT_EQ(cli()->asString("BAIRRO"), "Velho");
        EXPECT_EQ(cli()->asInteger("IDCIDADE"), 2927408);
        EXPECT_TRUE(cli()->isNull("CIDADE"));
    }
};

TEST_F(Cep, AReplyFillsTheStreetTheDistrictAndTheCityWithItsKey)
{
    servidor.resposta = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
                        "<resultado_txt>sucesso - cep completo</resultado_txt><uf>SP</uf><cidade>"
                        + latin1("São Paulo") + "</cidade><bairro>" + latin1("Sé") + "</bairro>"
                        "<tipo_logradouro>Rua</tipo_logradouro><logradouro>das Flores</logradouro></webservicecep>";
    EXPECT_TRUE(consulta().localizarcep("01001-000"));
    EXPECT_EQ(cli()->asString("ENDERECO"), "Rua das Flores");
    EXPECT_EQ(cli()->asString("CIDADE"), "São Paulo");
    EXPECT_EQ(cli()->asString("UF"), "SP");
    EXPECT_EQ(cli()->asString("BAIRRO"), "Sé");
    EXPECT_EQ(cli()->asInteger("IDCIDADE"), 3550308);
    EXPECT_EQ(cli()->state(), db::DatasetState::Insert) << "nothing is posted";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
    ASSERT_EQ(servidor.pedidos.size(), 1);
    EXPECT_EQ(servidor.pedidos[0].linha, "POST /web_cep.php? HTTP/1.1");
    EXPECT_EQ(servidor.pedidos[0].agente, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2");
    EXPECT_EQ(servidor.pedidos[0].corpo, "cep=01001-000&formato=xml");
}

TEST_F(Cep, AnEmptyBoxAnUnknownCepASlowServerAndAReplyThatIsNotXmlChangeNothing)
{
    EXPECT_FALSE(consulta().localizarcep("  "));
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CEP nulo ou inválido."}));
    EXPECT_EQ(amb.mensagens.last().title, "Atenção");
    QTest::qWait(50);
    EXPECT_TRUE(servidor.pedidos.isEmpty()) << "nothing is sent";
    inalterado();

    amb.mensagens.shown.clear();
    servidor.resposta = "<webservicecep><resultado>0</resultado><uf></uf><cidade></cidade></webservicecep>";
    consulta().localizarcep("99999-999");
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CEP não encontrado"}));
    inalterado();

    amb.mensagens.shown.clear();
    servidor.responder = false;
    EXPECT_FALSE(consulta().localizarcep("01001-000"));
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("O serviço de CEP não respondeu")) << amb.mensagens.last().text.toStdString();
    inalterado();

    amb.mensagens.shown.clear();
    servidor.responder = true;
    servidor.resposta = "CEP 01001-000: Rua das Flores, São Paulo";
    EXPECT_FALSE(consulta().localizarcep("01001-000"));
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("A resposta do serviço de CEP não pôde ser lida"));
    inalterado();

    // an entity of the reply's own DTD pointing outside is never fetched
    amb.mensagens.shown.clear();
    servidor.resposta = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                        "<r><cidade>&x;</cidade><uf>SP</uf></r>";
    EXPECT_FALSE(consulta().localizarcep("01001-000"));
    inalterado();
}

TEST_F(Cep, TheMapOpensTheAddressPercentEncodedThroughTheDesktop)
{
    cli()->setValue("ENDERECO", QVariant());
    cli()->setValue("CIDADE", "São Paulo");
    cli()->setValue("UF", "SP");
    cli()->setValue("CEP", "01001-000");
    consulta().visualizarmapa();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().kind, ui::Message::OpenDocument);
    EXPECT_EQ(amb.mensagens.last().value, "http://mapas.exemplo/maps?q=S%C3%A3o%20Paulo%2C%20SP%2C%2001001-000%2C%20");
    EXPECT_EQ(QUrl::fromPercentEncoding(amb.mensagens.last().value.mid(28).toUtf8()), "São Paulo, SP, 01001-000, ");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
