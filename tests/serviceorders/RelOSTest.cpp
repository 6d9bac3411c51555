// The printed forms of a service order (read back from their PDF), the payment receipt with
// its amount in words and masked documents, the list's print menu and the e-mail attachment.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "FrmOS.h"
#include "Pdf.h"
#include "ReciboOS.h"
#include "RelOS.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

namespace {

// Checks the printed service-order forms by exporting each report to PDF and searching the text
// read back, and checks the amount-in-words function directly. Most tests share a fixture that
// builds one client, one order and one service row; a test adjusts those rows or the configuration
// first, then opens a form and renders it. The last two tests go through the list's actions and
// the screen registry instead, and look for a print-preview message. The amount test needs no
// database.
TEST(ValorPorExtenso, Tabela)
{
    // The comparison is exact, spacing included. An amount ending in a zero digit has two spaces
    // before the currency word (20.00 gives "Vinte  Reais", 0.50 gives "Cinqüenta  Centavos"), and
    // 150.01 also starts with a space. Tidying these strings would break the test.
    const struct {
        double valor;
        const char *texto;
    } casos[] = {
        {1.00, "Um Real"},
        {2000.00, "Dois Mil  Reais"},
        {0.35, "Trinta e Cinco Centavos"},
        {0.50, "Cinqüenta  Centavos"},
        {20.00, "Vinte  Reais"},
        {150.01, " Cento e Cinqüenta  Reais e Um Centavo"},
        {1250.50, "Um Mil Duzentos e Cinqüenta  Reais e Cinqüenta  Centavos"},
        {1234567.89, "Um Milhão Duzentos e Trinta e Quatro Mil Quinhentos e Sessenta e Sete Reais e Oitenta e Nove Centavos"},
        {3000000000.00, "Três Bilhões  Reais"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TReciboOSForm::valorporextenso(c.valor), QString::fromUtf8(c.texto)) << c.valor;
    // Zero, a negative and 4294967296 (2 to the 32nd) lie outside the range and must throw.
    // ADD_FAILURE is reached only when nothing was thrown. Only the end of the message is
    // compared, so text may precede it.
    for (double fora : {0.0, -5.0, 4294967296.0}) {
        try {
            TReciboOSForm::valorporextenso(fora);
            ADD_FAILURE() << fora;
        } catch (const std::range_error &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).endsWith(" Valor fora da faixa 0.01..4.29497e+09")) << e.what();
        }
    }
}

// Each test gets a new instance, so rows and settings changed by one test are set up again for the
// next.
class RelOSTest : public testing::Test {
protected:
    AmbienteOS amb;
    // Holds the exported PDFs; the directory is deleted with the fixture.
    QTemporaryDir pasta;
    // Key of order 000012, filled by SetUp and bound as :id in the later updates.
    qint64 id = 0;

    void SetUp() override
    {
        registrarOSTelas();
        // With a blank OS_NOMDESC the forms label the description "Descrição: "; Modelo01 sets a
        // value to see the label replaced.
        amb.config({{"OS_NOMDESC", ""}});
        // The trade name equals the name so that Modelo 01 can be seen printing it once. FONE1 has
        // a type and prints as "Celular: 3333-4444"; FONE2 has none and falls back to "Telefone:
        // 5555".
        amb.cliente("000007", "MARIA SILVA", {{"FANTASIA", "MARIA SILVA"}, {"FONE1", "3333-4444"}, {"FONE1TIPO", "Celular"},
                                              {"FONE2", "5555"}, {"CNPJCPF", "123.456.789-01"}});
        id = amb.ordem("000012", 1, "Em Andamento");
        amb.exec("update ORDEMSERVICO set IDCLIENTE = '000007', NOMECLIENTE = 'MARIA SILVA', DESCRICAO = 'IMPRESSORA', "
                 "VLSERVICOS = 80, VLTOTAL = 80, VLDESCONTO = 0, DEFEITO = 'NAO LIGA' where IDORDEM = :id",
                 {{"id", id}});
        // A service but no product: the service group and its total must print while the product
        // ones stay out.
        amb.exec("insert into OSSERV (IDOSSERV, EMPRESA, IDORDEM, NSERVICO, DESCRICAO, QTDE, VALOR, VALORTOTAL, OBS) "
                 "values (gen_id(GEN_OSSERV_ID, 1), 1, :id, '000003', 'LIMPEZA', 1, 80, 80, 'CABECOTE')",
                 {{"id", id}});
    }
    // The screen registry is reached through static calls and outlives the fixture, so it is
    // emptied here before the next SetUp registers the screens again.
    void TearDown() override
    {
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    // Exports to the same os.pdf each time, replacing the previous one, so the text has to be
    // taken before the next call. The page count is read only when a pointer is passed.
    QString pdf(report::Report &r, int *paginas = nullptr)
    {
        const QString arquivo = pasta.filePath("os.pdf");
        r.showProgress = false;
        EXPECT_TRUE(r.exportPdf(arquivo));
        if (paginas)
            *paginas = pdf::paginas(arquivo);
        return pdf::texto(arquivo);
    }
    // Leaves OSQuery on the fixture's order alone. The list and e-mail test relies on this, since
    // renderizaros() takes no order and works on the current one.
    void posicionar()
    {
        DM_OS->OSQuery->close();
        DM_OS->OSQuery->setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
        DM_OS->OSQuery->setParam("id", id);
        DM_OS->OSQuery->open();
    }
};

TEST_F(RelOSTest, Modelo01GruposNomeDescricaoEHoras)
{
    amb.config({{"OS_NOMDESC", "Equipamento"}, {"OS_MOD1_TITULO", "OS TÉCNICA"}});
    TRelOS1Form rel;
    rel.abrir(id);
    const QString t = pdf(rel.relatorio());
    EXPECT_TRUE(t.contains("OS TÉCNICA - Nº 000012"));
    EXPECT_TRUE(t.contains("Equipamento: IMPRESSORA"));
    EXPECT_FALSE(t.contains("Descrição: "));
    EXPECT_EQ(t.count("MARIA SILVA"), 1); // the trade name equals the name
    EXPECT_TRUE(t.contains("Celular: 3333-4444"));
    EXPECT_TRUE(t.contains("Telefone: 5555"));
    EXPECT_FALSE(t.contains("Hora Inicial / Final:"));
    EXPECT_FALSE(t.contains("Produtos / Peças Utilizadas"));
    EXPECT_FALSE(t.contains("Valor Total dos Produtos:"));
    EXPECT_TRUE(t.contains("Serviços Executados"));
    EXPECT_TRUE(t.contains("Valor Total dos Serviços:"));
    EXPECT_TRUE(t.contains("Observações:"));
    EXPECT_TRUE(t.contains("CABECOTE"));
    EXPECT_TRUE(t.contains("NAO LIGA"));

    // The first print had no hours and omitted that line; with both filled it reads "08:00 /
    // 09:15". A second form is opened so that the changed rows are read.
    amb.exec("update ORDEMSERVICO set HORAINI = '08:00', HORAFIN = '09:15' where IDORDEM = :id", {{"id", id}});
    amb.exec("update CLIENTES set FANTASIA = 'MS INFO' where COD = '000007'");
    TRelOS1Form outra;
    outra.abrir(id);
    const QString u = pdf(outra.relatorio());
    EXPECT_TRUE(u.contains("08:00 / 09:15"));
    EXPECT_TRUE(u.contains("MARIA SILVA / MS INFO"));

    // Never calling abrir() gives the blank form: it prints zeroed hours, where an opened order
    // without hours prints none, and leaves out the service group.
    TRelOS1Form branco;
    const QString b = pdf(branco.relatorio());
    EXPECT_TRUE(b.contains("ORDEM DE SERVIÇO"));
    EXPECT_TRUE(b.contains("00:00 / 00:00"));
    EXPECT_FALSE(b.contains("Serviços Executados"));
}

TEST_F(RelOSTest, Modelo02CaixasDoChecklist)
{
    amb.exec("insert into ITENSOS (IDITENSOS, EMPRESA, ITENS1, ITENS2, ITENS3, ITENS4, ITENS5) values "
             "(gen_id(GEN_ITENSOS_ID, 1), 1, 'LIMPEZA', 'TONER', 'CABOS', 'FONTE', 'TESTE')");
    // Reopened after the insert so that the dataset holds the new checklist row.
    DM_OS->ItensOSQuery->close();
    DM_OS->ItensOSQuery->open();
    TRelOS3Form rel;
    rel.abrir(id);
    const QString t = pdf(rel.relatorio());
    // The row fills ITENS1 to ITENS5, so exactly five boxes may be enabled; one more would mean an
    // empty item was printed.
    int marcadas = 0;
    for (report::Box *b : rel.caixas)
        marcadas += b->enabled ? 1 : 0;
    EXPECT_EQ(marcadas, 5);
    EXPECT_TRUE(t.contains("TONER"));
    // The number of spaces between label and value is left open, as the text comes from positioned
    // PDF fields.
    EXPECT_TRUE(t.contains(QRegularExpression("Motivo da Solicitação: +NAO LIGA"))) << t.toStdString();
    EXPECT_TRUE(t.contains("SERVIÇOS PRESTADOS"));
}

// abrir() takes order numbers here, not keys. The same number twice gives two labelled copies on
// one page; two different numbers give one order in each half, without copy labels.
TEST_F(RelOSTest, Modelo03DuasViasOuDuasOSs)
{
    const qint64 outra = amb.ordem("000013", 1, "Em Andamento");
    amb.exec("update ORDEMSERVICO set IDCLIENTE = '000007', NOMECLIENTE = 'MARIA SILVA', DESCRICAO = 'MONITOR' "
             "where IDORDEM = :id",
             {{"id", outra}});
    {
        TRelOS2Form rel;
        ASSERT_TRUE(rel.abrir("000012", "000012"));
        int paginas = 0;
        const QString t = pdf(rel.relatorio(), &paginas);
        EXPECT_EQ(paginas, 1);
        EXPECT_TRUE(t.contains("1ª via"));
        EXPECT_TRUE(t.contains("2ª via"));
        EXPECT_EQ(t.count("Descrição: IMPRESSORA"), 2) << t.toStdString();
    }
    {
        TRelOS2Form rel;
        ASSERT_TRUE(rel.abrir("000012", "000013"));
        const QString t = pdf(rel.relatorio());
        EXPECT_FALSE(t.contains("1ª via"));
        EXPECT_TRUE(t.contains("Descrição: IMPRESSORA"));
        EXPECT_TRUE(t.contains("Descrição: MONITOR"));
    }
    {
        TRelOS2Form rel;
        // An unknown number still returns true, with both halves disabled; only two empty numbers
        // make abrir() return false.
        ASSERT_TRUE(rel.abrir("999", ""));
        EXPECT_FALSE(rel.superior->enabled);
        EXPECT_FALSE(rel.inferior->enabled);
        EXPECT_FALSE(rel.abrir("", ""));
    }
}

TEST_F(RelOSTest, ComprovanteDeEntrega)
{
    amb.exec("update ORDEMSERVICO set GARANTIAANOTA = 'CABO DE FORCA', NSERIE = 'SN123' where IDORDEM = :id", {{"id", id}});
    TRelOSCompForm rel;
    rel.abrir(id);
    const QString t = pdf(rel.relatorio());
    EXPECT_TRUE(t.contains("COMPROVANTE DE ENTREGA DE EQUIPAMENTO"));
    EXPECT_TRUE(t.contains("CABO DE FORCA"));
    EXPECT_TRUE(t.contains("SN123"));
    EXPECT_TRUE(t.contains("Equipamentos deixados pelo cliente"));
}

TEST_F(RelOSTest, ReciboPagadorCamposExtrasELinhas)
{
    // Fields 1 and 3 get a label and field 2 is skipped, so the expected line goes straight from
    // "Placa" to "Km", with four spaces between.
    amb.config({{"OS_CAMPO1", "Placa"}, {"OS_CAMPO3", "Km"}});
    amb.exec("update ORDEMSERVICO set VLTOTAL = 1, CONDPAGTO = '30 DIAS', CAMPO1 = 'ABC1234', CAMPO3 = '5000' "
             "where IDORDEM = :id",
             {{"id", id}});
    posicionar();
    // Documents already in either mask stay as they are. "1234567890-12" is stripped to its 12
    // digits and left unmasked; ten digits gain a leading zero and become 012.345.678-90; nine
    // digits leave the label with no number; an empty document drops the label too.
    const struct {
        const char *doc, *esperado;
    } docs[] = {
        {"123.456.789-01", "MARIA SILVA / CPF/CNPJ: 123.456.789-01"},
        {"12.345.678/0001-90", "MARIA SILVA / CPF/CNPJ: 12.345.678/0001-90"},
        {"1234567890-12", "MARIA SILVA / CPF/CNPJ: 123456789012"},
        {"1234567890", "MARIA SILVA / CPF/CNPJ: 012.345.678-90"},
        {"123456789", "MARIA SILVA / CPF/CNPJ: "},
        {"", "MARIA SILVA"},
    };
    for (const auto &d : docs) {
        amb.exec("update CLIENTES set CNPJCPF = :d where COD = '000007'", {{"d", d.doc}});
        TReciboOSForm rel;
        rel.abrir(id);
        EXPECT_EQ(rel.pagador(), QString::fromUtf8(d.esperado)) << d.doc;
    }
    TReciboOSForm rel;
    rel.abrir(id);
    EXPECT_EQ(rel.linhavalor(), "[ R$ 1,00 ] Um Real");
    EXPECT_EQ(rel.linhacondicao(), "Condições de Pagto: 30 DIAS");
    EXPECT_EQ(rel.camposextras(), "Placa: ABC1234    Km: 5000");
    EXPECT_EQ(rel.linhadata(), relos::config("CAB1") + ", 16 de Dezembro de 2026");
    ASSERT_EQ(rel.linhas.size(), 1);
    const QString t = pdf(rel.relatorio());
    EXPECT_TRUE(t.contains("LIMPEZA"));
    EXPECT_TRUE(t.contains("Valor Total:"));
    EXPECT_FALSE(t.contains("Nº de Série:")); // no serial number
}

TEST_F(RelOSTest, MenuDaListaPreviaOsFormulariosDaOSAtual)
{
    // Set before the frame is built, so the permission is in place when its actions are created.
    amb.config({{"OS_PERM_IMPRESSAOREC", "S"}, {"OS_SITUACAO_CONC", "Concluída"}});
    TFrameOS frame;
    frame.resize(1300, 700);
    frame.show();
    QApplication::processEvents();
    posicionar();
    for (QAction *a : {frame.ac_recibopagamento, frame.ac_modelo[0], frame.ac_modelo[1], frame.ac_comprovante}) {
        // Cleared for each action, so a count of one proves that this action itself opened a
        // preview.
        amb.mensagens.shown.clear();
        a->trigger();
        ASSERT_EQ(amb.mensagens.shown.size(), 1) << a->text().toStdString();
        EXPECT_EQ(amb.mensagens.last().kind, ui::Message::PrintPreview) << a->text().toStdString();
    }

    // the e-mail attaches Modelo 01 of the current order
    ASSERT_TRUE(documentoemailregistrado("os"));
    const QString arquivo = renderizaros();
    EXPECT_TRUE(arquivo.endsWith("os_000012.pdf"));
    EXPECT_TRUE(pdf::texto(arquivo).contains("Descrição: IMPRESSORA"));
}

TEST_F(RelOSTest, FormulariosEmBrancoDaJanelaPrincipal)
{
    for (const char *tela : {"TRelOS1Form", "TRelOS3Form", "TRelOS2Form"}) {
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(tela);
        // Stops the test before s is dereferenced when the screen is not registered.
        ASSERT_TRUE(s && s->kind == ui::ScreenRegistry::Kind::Action) << tela;
        amb.mensagens.shown.clear();
        s->action(nullptr);
        ASSERT_EQ(amb.mensagens.shown.size(), 1) << tela;
        EXPECT_EQ(amb.mensagens.last().kind, ui::Message::PrintPreview);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before the tests run, because default-locale formatting decides how amounts such as "R$
    // 1,00" are written.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
