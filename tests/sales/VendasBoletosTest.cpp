// The sales order's "Outros" prints: bank slips read back from the rendered page, and the
// store-credit booklet with ":: QUITADO ::" on received coupons.
#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "Faturamento.h"
#include "Pdf.h"
#include "RelCarne.h"
#include "Vendas.h"
#include "boleto/Bancos.h"
#include "boleto/CodigoBarras.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The barcodes zbarimg reads on each page of the PDF, in page order (sorted within a page).
QStringList codigosLidos(const QString &pdf, const QString &pasta)
{
    // At 300 dpi pdftoppm writes one PNG for each page into pasta, with names that start with
    // "pagina". The folder must hold no such files from an earlier call, since the listing below
    // would take them as pages. waitForFinished also returns false when the program cannot start,
    // so a machine without it fails here.
    QProcess ppm;
    ppm.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf, QDir(pasta).filePath("pagina")});
    EXPECT_TRUE(ppm.waitForFinished(60000));
    QStringList codigos;
    // Name order is page order because pdftoppm pads the page numbers to equal width.
    for (const QString &png : QDir(pasta).entryList({"pagina*.png"}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", QDir(pasta).filePath(png)});
        EXPECT_TRUE(zbar.waitForFinished(60000));
        // With --raw, zbarimg prints one bare code a line. Sorting makes the result independent of
        // the scan order. A page with two codes becomes one "a,b" entry and a page with none an
        // empty one, so the list has as many entries as the PDF has pages.
        QStringList lidos = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        lidos.sort();
        codigos << lidos.join(',');
    }
    return codigos;
}

// GoogleTest builds a new fixture for each test, so orders, settings and captured previews do not
// carry over. The helpers build on one another: conta gives the account id that especieBoleto ties
// to a payment kind, pedido bills an order using those kinds by name, abrir loads it into the
// form, and acionar runs a print from the menu.
class VendasBoletos : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir dir;
    QStringList previews;   // copies of the PDFs of the print previews, in order
    QStringList titulos;    // their titles

    void SetUp() override
    {
        // A preview arrives as a message whose value is the path of a PDF. The handler copies the
        // file, so a test can read it whatever happens to the original, and lets other kinds of
        // message pass.
        amb.mensagens.onShow = [this](const ui::Message &m) {
            if (m.kind != ui::Message::PrintPreview)
                return;
            // The count of earlier copies makes the name: preview0.pdf, then preview1.pdf.
            // QFile::copy does not overwrite, so two prints must not share a name.
            const QString copia = QDir(dir.path()).filePath(QString("preview%1.pdf").arg(previews.size()));
            QFile::copy(m.value, copia);
            previews << copia;
            titulos << m.title;
        };
        // The rate shows up on the slips as "multa de 2,00 %".
        amb.config({{"MULTAVENCTO", 2.0}});
        amb.especie("DINHEIRO");
        amb.cliente("000007", "JOSÉ DA SILVA",
                    {{"CNPJCPF", "12.345.678/0001-95"}, {"ENDERECO", "RUA DAS FLORES"}, {"NUMERO", "100"},
                     {"BAIRRO", "CENTRO"}, {"CIDADE", "PORTO ALEGRE"}, {"UF", "RS"}, {"CEP", "90000-000"}});
    }

    // Adds an account that can issue slips and returns its key. Values given in v win for AGENCIA,
    // NUMERO and CARTEIRA; the other columns set here overwrite what the caller passed.
    qint64 conta(const QString &nome, const QString &banco, QVariantMap v = {})
    {
        v.insert("NOME", nome);
        v.insert("TIPO", "C. Corrente com Boleto");
        v.insert("NUMEROBANCO", banco);
        v.insert("NOMEFAVORECIDO", "MINHA EMPRESA LTDA");
        v.insert("CPFCNPJ", "98.765.432/0001-10");
        v.insert("EMPRESA", 1);
        if (!v.contains("AGENCIA"))
            v.insert("AGENCIA", "0057");
        if (!v.contains("NUMERO"))
            v.insert("NUMERO", "12345");
        if (!v.contains("CARTEIRA"))
            v.insert("CARTEIRA", "109");
        v.insert("OBS", "NÃO RECEBER APÓS 30 DIAS");
        amb.linha("CONTAS", "IDCONTA", v);
        // The new row is found by the highest key, which relies on keys growing with each insert.
        return amb.scalar("select max(IDCONTA) from CONTAS").toLongLong();
    }
    // CONTA is the link from a payment kind to the account whose bank issues the slip. The name is
    // what pedido's instalments refer to.
    void especieBoleto(const QString &nome, qint64 idconta)
    {
        amb.linha("GRUPOFIN", "IDGRUPO",
                  {{"DESCRICAO", nome}, {"TIPO", "ES"}, {"TIPO2", "Boleto (a Prazo)"}, {"CONTA", idconta}, {"EMPRESA", 1}});
    }
    void especieCrediario()
    {
        amb.especie("CREDIARIO", "Crediário (a Prazo)");
    }

    // A billed order with these instalments (kind, due date, cents), written by the billing rule.
    qint64 pedido(const QString &nvenda, const QList<std::tuple<QString, QDate, qint64>> &parcelas)
    {
        // Amounts are added as whole cents and turned into reais only when stored: 10000 + 15000 +
        // 25050 gives 50050, or 500.50.
        qint64 total = 0;
        for (const auto &p : parcelas)
            total += std::get<2>(p);
        amb.linha("VENDAS", "IDVENDA",
                  {{"NVENDA", nvenda}, {"EMPRESA", 1}, {"STATUS", "Faturado"}, {"IDCLIENTE", "000007"},
                   {"NOMECLI", "JOSÉ DA SILVA"}, {"DATAVENDA", QDate(2025, 1, 10)},
                   {"TOTALVENDA", faturamento::reais(total)}});
        // The key is read back by order number, so a test must use a different nvenda for each
        // order.
        const qint64 id = amb.scalar("select IDVENDA from VENDAS where NVENDA = :n", {{"n", nvenda}}).toLongLong();
        faturamento::Documento d;
        d.empresa = 1;
        d.nomeconta = "Pedido de Venda " + nvenda;
        d.idcliente = "000007";
        d.cliente = "JOSÉ DA SILVA";
        // These two fields tie the receivables to the order; the booklet test later finds them in
        // CONTASREC by IDVENDA.
        d.vinculo = "IDVENDA";
        d.idvinculo = id;
        d.valorvenda = faturamento::reais(total);
        d.hoje = QDate(2025, 1, 10);
        // Billing works in the same transaction that is committed below, so the order and its
        // instalments are stored together.
        faturamento::Faturamento f(DM->Transaction, d);
        int i = 0;
        for (const auto &[forma, vencto, valor] : parcelas) {
            ++i;
            faturamento::Parcela p;
            p.formapagto = forma;
            p.vencto = vencto;
            p.valor = valor;
            p.parcela = faturamento::textoparcela(i, int(parcelas.size()));
            // The position is padded to two digits: the second instalment of 000050 becomes
            // "000050/02".
            p.ndoc = nvenda + "/" + QString("%1").arg(i, 2, 10, QChar('0'));
            f.faturarparcela(p);
        }
        DM->Transaction->commitRetaining();
        return id;
    }

    // Opens the form and, given a number, loads that order through the search field. An empty
    // number leaves the form without an order. The global VendasForm points to the same object, so
    // the caller must keep the returned owner for as long as the form is used.
    std::unique_ptr<TVendasForm> abrir(const QString &nvenda)
    {
        auto f = std::make_unique<TVendasForm>();
        VendasForm = f.get();
        f->show();
        QApplication::processEvents();
        if (!nvenda.isEmpty()) {
            f->sEdit1->setText(nvenda);
            f->sSpeedButton3Click();
        }
        return f;
    }
    // Finds the menu action by object name and triggers it. The button is checked first because
    // trigger() would run the action even behind a disabled button. A failed assertion leaves only
    // this helper, and the calling test goes on.
    static void acionar(TVendasForm &f, const char *acao)
    {
        QAction *a = f.bt_outros->menu()->findChild<QAction *>(acao);
        ASSERT_NE(a, nullptr) << acao;
        ASSERT_TRUE(f.bt_outros->isEnabled());
        a->trigger();
    }
};

} // namespace

// One cash row and two slips on Itaú: two slips printed; each page's barcode, read back from
// the picture, is the one computed, and its digitable line is printed and agrees with it.
TEST_F(VendasBoletos, DoisBoletosLidosDaPagina)
{
    const qint64 itau = conta("ITAU", "341");
    especieBoleto("BOLETO ITAU", itau);
    // The cash row takes the first position, so the slips are instalments 2 and 3.
    pedido("000050", {{"DINHEIRO", QDate(2025, 1, 10), 10000},
                      {"BOLETO ITAU", QDate(2025, 2, 10), 15000},
                      {"BOLETO ITAU", QDate(2025, 3, 10), 25050}});
    auto f = abrir("000050");
    // The slips are generated here and again by the menu print below. The barcodes must agree, so
    // a second generation has to keep the numbers given the first time.
    const QList<QList<boleto::Titulo>> lotes = f->geraboletos();
    ASSERT_EQ(lotes.size(), 1);
    ASSERT_EQ(lotes.first().size(), 2);
    QStringList esperados, linhas;
    // The digitable line holds the barcode's data in another order with extra check digits, so
    // turning it back must give the same barcode.
    for (const boleto::Titulo &t : lotes.first()) {
        const boleto::Calculo c = boleto::calcular(t);
        esperados << c.codigoBarras;
        linhas << c.linhaDigitavel;
        EXPECT_TRUE(boleto::codigoBarrasValido(c.codigoBarras));
        EXPECT_EQ(boleto::codigoBarrasDaLinha(c.linhaDigitavel), c.codigoBarras);
    }
    // what the slips carry from the account, the receivable and the customer
    const boleto::Titulo &t = lotes.first().first();
    EXPECT_EQ(t.nossoNumero, 1);
    EXPECT_EQ(lotes.first().at(1).nossoNumero, 2);
    EXPECT_EQ(t.valor, 150.0);
    EXPECT_EQ(t.numeroDocumento, "000050/02");
    // The title keeps digits only, and fourteen of them make the payer a company.
    EXPECT_EQ(t.sacado.cpfCnpj, "12345678000195");
    EXPECT_TRUE(t.sacado.pessoaJuridica());
    EXPECT_EQ(t.localPagamento, "Pagar preferencialmente nas agencias do banco Itaú");
    // The first line comes from the account's OBS, the second from the MULTAVENCTO setting.
    EXPECT_EQ(t.mensagem, QStringList({"NÃO RECEBER APÓS 30 DIAS", "Após vencimento cobrar multa de 2,00 %"}));

    acionar(*f, "mi_boletos");
    ASSERT_EQ(previews.size(), 1) << amb.mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(pdf::paginas(previews.first()), 2) << "full page: one slip a page";
    // With one entry a page, this equality also proves that the slips come out one to a page and
    // in instalment order.
    EXPECT_EQ(codigosLidos(previews.first(), dir.path()), esperados);
    const QString texto = pdf::texto(previews.first());
    for (const QString &l : linhas)
        EXPECT_TRUE(texto.contains(l)) << l.toStdString();
    EXPECT_TRUE(texto.contains("Após vencimento cobrar multa de 2,00 %"));
    // the title carries the digits; the slip prints them the way a CNPJ is written
    EXPECT_TRUE(texto.contains("CPF/CNPJ: 12.345.678/0001-95"));
}

// "Meia Folha" puts both slips on one page; slips on two accounts print in two batches, one
// per account; an unsupported bank is refused before anything prints.
TEST_F(VendasBoletos, MeiaFolhaUmLotePorContaEBancoRecusado)
{
    const qint64 itau = conta("ITAU", "341");
    const qint64 bradesco = conta("BRADESCO", "237", {{"AGENCIA", "1234"}, {"NUMERO", "0012345"}, {"CARTEIRA", "09"}});
    especieBoleto("BOLETO ITAU", itau);
    especieBoleto("BOLETO BRADESCO", bradesco);
    // The Bradesco instalment sits between the two Itaú ones, so a batch must gather slips by
    // account and not by neighbouring rows.
    pedido("000051", {{"BOLETO ITAU", QDate(2025, 2, 10), 5000},
                      {"BOLETO BRADESCO", QDate(2025, 3, 10), 6000},
                      {"BOLETO ITAU", QDate(2025, 4, 10), 7000}});
    amb.config({{"V_PAD_BOLETO", "Meia Folha"}});
    auto f = abrir("000051");
    acionar(*f, "mi_boletos");
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(pdf::paginas(previews.at(0)), 1) << "two Itaú slips on one half-page sheet";
    EXPECT_EQ(pdf::paginas(previews.at(1)), 1);
    // The bank code with its check digit tells which bank's slips a PDF holds.
    EXPECT_TRUE(pdf::texto(previews.at(0)).contains("341-7"));
    EXPECT_FALSE(pdf::texto(previews.at(0)).contains("237-2"));
    EXPECT_TRUE(pdf::texto(previews.at(1)).contains("237-2"));

    previews.clear();
    // The two Itaú slips could still be printed, so an empty preview list shows that one bad bank
    // stops the whole run.
    amb.exec("update CONTAS set NUMEROBANCO = '999' where IDCONTA = :c", {{"c", bradesco}});
    amb.mensagens.shown.clear();
    acionar(*f, "mi_boletos");
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Banco \"999\" não é suportado na emissão de boletos."}));
}

// No saved order, an order without slips, an order without store credit: the messages.
TEST_F(VendasBoletos, MensagensSemPedidoSemBoletoSemCrediario)
{
    // The order has a cash row only, so it can serve for both missing-document messages further
    // down.
    pedido("000052", {{"DINHEIRO", QDate(2025, 1, 10), 10000}});
    auto f = abrir(QString());
    struct { const char *acao; const char *mensagem; } semPedido[] = {
        {"mi_boletos", "Selecione um pedido para poder imprimir os boletos."},
        {"mi_crediario", "Selecione um pedido para poder imprimir o crediário"},
    };
    for (const auto &c : semPedido) {
        amb.mensagens.shown.clear();
        // Enabled by hand so that the action's own check is reached, whatever state the button has
        // without an order.
        f->bt_outros->setEnabled(true);
        acionar(*f, c.acao);
        ASSERT_EQ(amb.mensagens.shown.size(), 1) << c.acao;
        EXPECT_EQ(amb.mensagens.last().text, c.mensagem);
        EXPECT_EQ(amb.mensagens.last().title, ui::ATENCAO);
        EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Warning);
    }
    // The number is typed without its zeros, and the search must still find 000052.
    f->sEdit1->setText("52");
    f->sSpeedButton3Click();
    struct { const char *acao; const char *mensagem; } semDocumento[] = {
        {"mi_boletos", "Boleto(s) não localizado(s) para o pedido selecionado !"},
        {"mi_crediario", "Crediário não localizado para o pedido selecionado !"},
    };
    for (const auto &c : semDocumento) {
        amb.mensagens.shown.clear();
        acionar(*f, c.acao);
        ASSERT_EQ(amb.mensagens.shown.size(), 1) << c.acao;
        EXPECT_EQ(amb.mensagens.last().text, c.mensagem);
    }
    EXPECT_TRUE(previews.isEmpty());
}

// A three-instalment booklet with the first received: three coupons by due date, ":: QUITADO ::"
// on both blocks of the first coupon only, and no customer header from the sales order.
TEST_F(VendasBoletos, CarneComPrimeiraParcelaQuitada)
{
    especieCrediario();
    // The instalments are given as April, February, March, so a booklet in entry order would fail
    // the date checks.
    const qint64 id = pedido("000053", {{"CREDIARIO", QDate(2025, 4, 10), 3000},
                                        {"CREDIARIO", QDate(2025, 2, 10), 1000},
                                        {"CREDIARIO", QDate(2025, 3, 10), 2000}});
    // The February row is picked by its due date, which is unique within this order.
    amb.exec("update CONTASREC set SITUACAO = 'Recebida', VALORPAG = VALOR where IDVENDA = :v and DATAVENCTO = :d",
             {{"v", id}, {"d", QDate(2025, 2, 10)}});
    auto f = abrir("000053");
    acionar(*f, "mi_crediario");
    ASSERT_EQ(previews.size(), 1) << amb.mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(titulos.first(), "Impressão de Carnê");
    const QString texto = pdf::texto(previews.first());
    EXPECT_EQ(texto.count(":: QUITADO ::"), 2);
    // indexOf gives -1 for a missing date. As the first position must be at least 0 and the others
    // must rise from it, the checks also prove that the three dates are present.
    const qsizetype primeiro = texto.indexOf("10/02/2025"), segundo = texto.indexOf("10/03/2025"),
                    terceiro = texto.indexOf("10/04/2025");
    ASSERT_GE(primeiro, 0);
    EXPECT_LT(primeiro, segundo);
    EXPECT_LT(segundo, terceiro);
    // Both stamps lie before the second coupon's date, so they belong to the first coupon.
    EXPECT_LT(texto.lastIndexOf(":: QUITADO ::"), segundo);
    EXPECT_TRUE(texto.contains("Pedido de Venda 000053"));
    EXPECT_TRUE(texto.contains("[CARIMBO / ASSINATURA]"));
    EXPECT_FALSE(texto.contains("Dados do Cliente"));
}

// The customer header's address and phone texts, and the header on the first page only.
TEST_F(VendasBoletos, CabecalhoDoClienteNoCarne)
{
    amb.cliente("000008", "MARIA SOUZA", {{"ENDERECO", "AV BRASIL"}, {"FONE2", "(51) 3333-4444"}});
    amb.cliente("000009", "ANA LIMA",
                {{"ENDERECO", "RUA A"}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"}, {"CEP", "90000-000"},
                 {"CIDADE", "CANOAS"}, {"UF", "RS"}, {"FONE1", "1111"}, {"FONE3", "3333"}});
    TRelCarneForm r;
    // The texts pin the separators too. Missing address parts take their commas and dashes with
    // them, but the city keeps " / ". An empty FONE3 leaves the two spaces after FONE2, while an
    // empty FONE2 between 1111 and 3333 adds no second gap.
    struct { const char *cod, *endereco, *cidade, *fone; } casos[] = {
        {"000008", "AV BRASIL", " / ", "(51) 3333-4444  "},
        {"000009", "RUA A, 10 - CENTRO - CEP: 90000-000", "CANOAS / RS", "1111  3333"},
    };
    // One report object serves both customers, so opening the second must replace the first one's
    // data.
    for (const auto &c : casos) {
        r.abrircliente(c.cod);
        EXPECT_EQ(r.QRLabel25Print(), c.endereco) << c.cod;
        EXPECT_EQ(r.QRLabel27Print(), c.cidade) << c.cod;
        EXPECT_EQ(r.QRLabel28Print(), c.fone) << c.cod;
    }

    especieCrediario();
    // Six monthly instalments, due from 10/02/2025 (i = 1) to 10/07/2025 (i = 6), are enough to
    // fill more than one page.
    QList<std::tuple<QString, QDate, qint64>> seis;
    for (int i = 1; i <= 6; ++i)
        seis.append({"CREDIARIO", QDate(2025, 1 + i, 10), 1000});
    pedido("000054", seis);
    // The booklet prints the rows of this shared query, so it must be open with the six
    // instalments before imprimir runs. The true argument asks for the customer header that a
    // print from the sales order leaves out.
    DM->CrediarioQuery->close();
    DM->CrediarioQuery->setSQL(TDM::sqlCrediario() + " where IDVENDA is not null");
    DM->CrediarioQuery->open();
    TRelCarneForm::imprimir(true, nullptr);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(pdf::paginas(previews.first()), 2);
    EXPECT_TRUE(pdf::pagina(previews.first(), 1).contains("Dados do Cliente"));
    EXPECT_TRUE(pdf::pagina(previews.first(), 1).contains("RUA DAS FLORES, 100 - CENTRO - CEP: 90000-000"));
    EXPECT_FALSE(pdf::pagina(previews.first(), 2).contains("Dados do Cliente"));
    EXPECT_EQ(pdf::texto(previews.first()).count("[CARIMBO / ASSINATURA]"), 6);
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication, so it is created before the tests run and lives until they end.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Numbers formatted through the default locale get a decimal comma, as in the "2,00 %" the
    // slips are checked for.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
