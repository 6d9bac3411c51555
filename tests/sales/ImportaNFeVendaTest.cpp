// The sales order's imports (NF-e file, pre-sale, quotation) and its invoice draft.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "Vendas.h"

namespace {

// An invoice with one line: 2 x 50 = 100, less a discount of 10, gives 90. The %1 is replaced by
// the recipient's CPF. The issue time (10:00) and the exit time (14:35) differ so that a test can
// see which one is used, and the recipient has no state registration.
const char *NFE = R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><NFe><infNFe Id="NFe1" versao="4.00">
<ide><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie><nNF>77</nNF>
<dhEmi>2025-01-08T10:00:00-03:00</dhEmi><dhSaiEnt>2025-01-08T14:35:00-03:00</dhSaiEnt></ide>
<emit><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR XML</xNome></emit>
<dest><CPF>%1</CPF><xNome>JOSÉ DA SILVA</xNome>
<enderDest><xLgr>AV PAULISTA</xLgr><nro>1000</nro><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun>
<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>
<fone>1133334444</fone></enderDest><email>jose@exemplo.com.br</email></dest>
<det nItem="1"><prod><cProd>000010</cProd><xProd>CANETA AZUL</xProd><NCM>96081000</NCM><uCom>UN</uCom>
<qCom>2.0000</qCom><vUnCom>50.00</vUnCom><vProd>100.00</vProd><vDesc>10.00</vDesc></prod></det>
<total><ICMSTot><vProd>100.00</vProd><vST>0.00</vST><vFrete>0.00</vFrete><vDesc>10.00</vDesc><vIPI>0.00</vIPI>
<vNF>90.00</vNF></ICMSTot></total>
<transp><modFrete>9</modFrete></transp>
<pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>90.00</vPag></detPag></pag>
</infNFe></NFe></nfeProc>)";

// The tests feed the order form from files and table rows, then check the open datasets and the
// stored rows. The fixture supplies the payment kind, product 000010 and one invoice emitter, but
// no customer, so customer counts start at zero.
class ImportaVenda : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir dir;

    void SetUp() override
    {
        amb.especie("DINHEIRO");
        amb.config({{"V_ESPECIE", "DINHEIRO"}, {"V_PLANOCONTA", 7}, {"V_ABANOTAS", "S"}});
        // These values differ from the invoice's where it matters: the cost of 9 and the general
        // description can only come from the product record. The IPI rate of 10 is the one the
        // draft's tax is checked against.
        amb.produto("000010", "CANETA AZUL", 20.0, 100, "789100",
                    {{"PRECOCOMPRA", 8.0}, {"PRECOCUSTO", 9.0}, {"NCMSH", "96081000"}, {"UNVENDA", "UN"},
                     {"CODBARRAS", "789100"}, {"DESCRICAOGERAL", "CANETA ESFEROGRAFICA"}, {"CSTICMS", "102"},
                     {"ICMS", 18.0}, {"BCICMS", 100.0}, {"CSTIPI", "50"}, {"IPI", 10.0}});
        amb.linha("NFEMITENTE", "IDNFEMITENTE",
                  {{"RAZAO", "MINHA EMPRESA LTDA"}, {"UF", "SP"}, {"CFINALIDADEIMP", "Normal"},
                   {"CIMPRESSAO", "Normal"}, {"EAN", 1}, {"EMPRESA", 1}});
    }

    // Opens the order form and points the global VendasForm at it. The caller owns the form, so
    // the global is valid only while the returned pointer is kept.
    std::unique_ptr<TVendasForm> abrir()
    {
        auto f = std::make_unique<TVendasForm>();
        VendasForm = f.get();
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Each call writes a new file, numbered by m_n. The QFile is closed when the function returns,
    // so the content is on disk before the import opens the path.
    QString arquivo(const QByteArray &conteudo)
    {
        const QString p = dir.filePath(QString("nota%1.xml").arg(++m_n));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return p;
    }
    void importar(TVendasForm &f, const QString &caminho)
    {
        // The path is queued first, because the import asks for the file while it runs.
        amb.mensagens.answerText(caminho);
        f.mi_importarnfeClick();
    }
    // The first row of a query, column by column.
    static QVariantList linha(const QString &sql)
    {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(sql);
        q.open();
        QVariantList r;
        // A query without rows gives an empty list instead of reading row 0.
        for (int c = 0; c < q.fields().size() && !q.isEmpty(); ++c) {
            const QVariant v = q.valueAt(0, c);
            // Doubles stay numbers and everything else becomes text, so expected lists can mix
            // both. A null turns into an empty string, which is why some queries use coalesce to
            // tell null from empty.
            r << (v.typeId() == QMetaType::Double ? QVariant(v.toDouble()) : QVariant(v.toString()));
        }
        return r;
    }
    static double total(const char *campo) { return DM->VendasQuery->asFloat(campo); }
    int m_n = 0;
};

TEST_F(ImportaVenda, NfeFileCreatesTheCustomerAndTheLinesThenTheDraft)
{
    amb.condicao("01", "A VISTA", "DINHEIRO", 1, 0, 0);
    auto f = abrir();
    importar(*f, arquivo(QString::fromUtf8(NFE).arg("12345678909").toUtf8()));
    ASSERT_TRUE(f->editando()) << amb.mensagens.texts().join("|").toStdString();
    db::Dataset *q = DM->VendasQuery;
    EXPECT_EQ(q->asString("IDCLIENTE"), "0001");
    EXPECT_EQ(q->asString("NOMECLI"), "JOSÉ DA SILVA");
    // The invoice's indPag of 1 marks a payment by instalments.
    EXPECT_EQ(q->asString("NF_FORMAPAGTO"), "2 - Pagamento à prazo");
    EXPECT_EQ(q->asString("NF_NATOP"), "VENDA DE MERCADORIA");
    // This is the time of dhSaiEnt; dhEmi would have given 10:00.
    EXPECT_EQ(q->asString("HORAVENDA"), "14:35");
    EXPECT_EQ(q->asDate("DATAVENDA"), QDate(2025, 1, 8));
    EXPECT_DOUBLE_EQ(q->asFloat("TOTALVENDA"), 90);
    ASSERT_EQ(DM->IVendasQuery->recordCount(), 1);
    // The percentage is worked out from the amounts: 10 of 100 is 10%, which here equals the
    // discount's value.
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->valueAt(0, "DESCP").toDouble(), 10);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->valueAt(0, "DESCV").toDouble(), 10);

    // the order's cancel takes the new customer back with it
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES where COD = '0001'").toInt(), 0);

    // The cancel removed the customer, so the same invoice is imported again to have an order to
    // save.
    importar(*f, arquivo(QString::fromUtf8(NFE).arg("12345678909").toUtf8()));
    f->DBComboBox3->setCurrentText("A VISTA");
    // Setting the text from code does not emit activated, which Qt sends only for a user's choice,
    // so the test emits it before asking for the instalments.
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    amb.mensagens.shown.clear();
    ASSERT_TRUE(f->sBitBtn4Click()) << amb.mensagens.texts().join("|").toStdString();
    EXPECT_EQ(linha("select TIPO, CEP, coalesce(IE, '-'), PAISCOD, RAZAO from CLIENTES where COD = '0001' and EMPRESA = 1"),
              QVariantList({"F", "01310100", "-", "1058", "JOSÉ DA SILVA"}))
        << "the postal code keeps its leading zero";

    // the draft: line total before the discount, taxes on it, instalments of the plan
    f->geranfe();
    EXPECT_EQ(amb.mensagens.last().text, "NFe gerada com sucesso");
    EXPECT_EQ(amb.mensagens.last().title, "Sucesso");
    EXPECT_EQ(linha("select NUMERO, STATUS, NPEDIDO, TOTALNOTA from NOTAFISCAL"),
              QVariantList({"000001", "Em Digitação", DM->VendasQuery->asString("NVENDA"), total("TOTALVENDA")}));
    // The IPI is 10% of the full 100, giving 10; on the discounted 90 it would be 9. INFOADIC
    // holds the product's general description.
    EXPECT_EQ(linha("select VALORTOTAL, PDESC, VDESC, BIPI, VIPI, EAN, INFOADIC from NFPROD"),
              QVariantList({100.0, 10.0, 10.0, 100.0, 10.0, "789100", "CANETA ESFEROGRAFICA"}));
    // The instalment's number joins the draft's number and its own position in the plan.
    EXPECT_EQ(amb.scalar("select NDUP from NFFAT").toString(), "000001 - 01");
    f->geranfe();
    EXPECT_EQ(amb.scalar("select max(NUMERO) from NOTAFISCAL").toString(), "000002") << "each run a new draft";
}

TEST_F(ImportaVenda, BadFilesWriteNothingAndKnownCustomersAreNotCopied)
{
    // The document is stored with dots and a dash while the invoice has bare digits, so comparing
    // the raw texts would miss this customer.
    amb.cliente("0007", "JOSE JA CADASTRADO", {{"CNPJCPF", "123.456.789-09"}});
    auto f = abrir();
    const QByteArray inteiro = QString::fromUtf8(NFE).arg("12345678909").toUtf8();
    // Half of the file is XML that breaks off in the middle. The import must report it and leave
    // both the form and the customers untouched.
    importar(*f, arquivo(inteiro.left(inteiro.size() / 2)));
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("Erro a importar o pedido de compra via XML"));
    // The one customer is 0007, added at the start of the test.
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 1);

    // an external entity is never read
    importar(*f, arquivo("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><NFe>&e;</NFe>"));
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");

    importar(*f, arquivo(inteiro));
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(DM->VendasQuery->asString("IDCLIENTE"), "0007") << "matched on the digits of the stored document";
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 1);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
}

// An export invoice: the recipient abroad has no CNPJ/CPF but its foreign id.
TEST_F(ImportaVenda, ARecipientAbroadKeepsItsForeignIdAndIsNotMadeACompany)
{
    amb.condicao("01", "A VISTA", "DINHEIRO", 1, 0, 0);
    // The sample invoice is found through an environment variable, which has to be set to the
    // source folder when the tests are run.
    const QString nota = qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR") + "/tests/sales/dados/nfe-destinatario-estrangeiro.xml";
    auto f = abrir();
    importar(*f, nota);
    ASSERT_TRUE(f->editando()) << amb.mensagens.texts().join("|").toStdString();
    EXPECT_EQ(DM->VendasQuery->asString("NOMECLI"), "IMPORTADORA DEL ESTE SA");
    f->DBComboBox3->setCurrentText("A VISTA");
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    ASSERT_TRUE(f->sBitBtn4Click()) << amb.mensagens.texts().join("|").toStdString();
    // The foreign id goes into CNPJCPF, and TIPO stays null because neither a person nor a company
    // can be told from it.
    EXPECT_EQ(linha("select COD, coalesce(TIPO, '-'), CNPJCPF, coalesce(IE, '-'), UF, PAIS, PAISCOD from CLIENTES"),
              QVariantList({"0001", "-", "PY-80012345", "-", "EX", "PARAGUAI", "5860"}));

    // the next invoice to the same buyer finds it by that id
    importar(*f, nota);
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(DM->VendasQuery->asString("IDCLIENTE"), "0001");
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    // Cancelling this order leaves the customer in place, since it was already there and not
    // created by this import.
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 1);
}

// A file nested far deeper than an invoice ends in the usual message, not in a crash.
TEST_F(ImportaVenda, ADeeplyNestedFileIsNoInvoice)
{
    // Each opening tag has its closing tag, so the XML is well formed and only its depth and the
    // absence of an invoice are tested.
    const int n = 300000;
    QByteArray xml = "<?xml version=\"1.0\"?>";
    xml += QByteArray("<a>").repeated(n) + QByteArray("</a>").repeated(n);
    auto f = abrir();
    importar(*f, arquivo(xml));
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    // Only the end of the message is compared, which is the part that gives the reason.
    EXPECT_TRUE(amb.mensagens.last().text.endsWith("O arquivo não contém uma Nota Fiscal Eletrônica."))
        << amb.mensagens.last().text.toStdString();
    EXPECT_EQ(amb.scalar("select count(*) from CLIENTES").toInt(), 0);
}

TEST_F(ImportaVenda, PreSaleByCardOrCodeAndQuotationWithItsApproval)
{
    // Two pre-sales share card 57 with totals of 10 and 20, and a third has no card. The different
    // totals show which one was loaded.
    for (const auto &[codigo, ficha, total] : {std::tuple{"000005", "57", 10.0}, {"000006", "57", 20.0}, {"000017", "", 30.0}})
        amb.linha("PREVENDA", "IDPREVENDA",
                  {{"CODIGO", codigo}, {"FICHA", ficha}, {"TOTAL", total}, {"TOTALPRODUTOS", total}, {"TOTALSUB", total},
                   {"IDCLIENTE", "000001"}, {"NOMECLIENTE", "CLIENTE"}, {"FORMAPAGTO", "DINHEIRO"}, {"EMPRESA", 1},
                   {"DATA", QDate(2025, 1, 5)}, {"HORA", "08:15"}});
    amb.linha("IPREVENDA", "IDIPREVENDA",
              {{"NPREVENDA", "000006"}, {"NPROD", "000010"}, {"DESCRICAO", "CANETA AZUL"}, {"QTDE", 1.0},
               {"VALORPROD", 20.0}, {"VALORTOTAL", 20.0}, {"EMPRESA", 1}});
    auto f = abrir();
    // The leading f asks for a card instead of a code, and a lower-case letter is accepted.
    QTest::keyClicks(f->sEdit2, "f57");
    QTest::mouseClick(f->sSpeedButton4, Qt::LeftButton);
    ASSERT_TRUE(f->editando());
    EXPECT_DOUBLE_EQ(DM->VendasQuery->asFloat("TOTALVENDA"), 20) << "the latest pre-sale of the card";
    EXPECT_EQ(DM->VendasQuery->asString("HORAVENDA"), "08:15");
    ASSERT_EQ(DM->IVendasQuery->recordCount(), 1);
    // The pre-sale's line was stored without a cost, so the 9 comes from the product record.
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->valueAt(0, "PRECOCUSTO").toDouble(), 9);
    // The order is cancelled before each new import, so that the form is free to load the next
    // one.
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    // Without the f this is a code. It finds 000017, so the 7 is matched against the end of a code
    // and not padded to 000007.
    f->sEdit2->setText("7");
    QTest::mouseClick(f->sSpeedButton4, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(DM->VendasQuery->asFloat("TOTALVENDA"), 30);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);

    // The amounts fit together: 100 + 50 = 150 as subtotal, plus 3 and less 15 gives 138. Amounts
    // and percentages all differ, so a swapped field would show.
    amb.linha("ORCAMENTO", "IDORCAMENTO",
              {{"NORCAMENTO", "000012"}, {"STATUS", "Aguard. Aprovação"}, {"EMPRESA", 1}, {"VALORPROD", 100.0},
               {"VALORSERV", 50.0}, {"DESCONTO", 15.0}, {"PDESC", 10.0}, {"ACRESCIMO", 3.0}, {"PACRE", 2.0},
               {"VALORTOTAL3", 138.0}, {"IDCLIENTE", "000001"}, {"NOMECLI", "CLIENTE"}});
    amb.linha("IORCAMENTO2", "IDIORCAMENTO2",
              {{"NORCAMENTO", "000012"}, {"NSERV", "01"}, {"DESCRICAO", "MONTAGEM"}, {"QTDE", 1.0}, {"VALORSERV", 50.0},
               {"VALORTOTAL", 50.0}, {"EMPRESA", 1}});
    // Index 1 makes the same search box and button look for quotations instead of pre-sales.
    f->sComboBox2->setCurrentIndex(1);
    f->sEdit2->setText("12");
    // Answering No refuses only the change of status; the quotation is still loaded into the
    // order.
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(f->sSpeedButton4, Qt::LeftButton);
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(amb.mensagens.last().text, "Deseja alterar o status do orçamento para APROVADO ?");
    EXPECT_EQ(amb.scalar("select STATUS from ORCAMENTO").toString(), "Aguard. Aprovação");
    const auto v = [](const char *c) { return DM->VendasQuery->asFloat(c); };
    EXPECT_EQ(std::vector<double>({v("TOTALACR"), v("TOTALACRP"), v("TOTALDESC"), v("TOTALDESCP"), v("TOTALSUB")}),
              std::vector<double>({3, 2, 15, 10, 150}));
    EXPECT_EQ(DM->IVendas2Query->recordCount(), 1);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    amb.mensagens.answer(QMessageBox::Yes);
    // The box still holds 12 and the source is still the quotations, so the click loads the same
    // quotation again, this time with Yes as the answer.
    QTest::mouseClick(f->sSpeedButton4, Qt::LeftButton);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(amb.scalar("select STATUS from ORCAMENTO").toString(), "Aprovado")
        << "the approval stays although the order was cancelled";
}

TEST_F(ImportaVenda, DraftNeedsASavedOrderAndAnEmitter)
{
    // The fixture's emitter is removed before the form opens, so the form has none to choose from.
    amb.exec("delete from NFEMITENTE");
    amb.linha("VENDAS", "IDVENDA",
              {{"NVENDA", "000003"}, {"EMPRESA", 1}, {"NF_FORMAPAGTO", "1 - Pagamento à vista"}, {"TOTALVENDA", 30.0}});
    // The order has a stored instalment although it is marked as paid at once; the last check
    // needs both.
    amb.linha("FATVENDAS", "IDFATVENDAS",
              {{"NVENDA", "000003"}, {"EMPRESA", 1}, {"VENCTO", QDate(2025, 2, 10)}, {"VALOR", 30.0}});
    auto f = abrir();
    // No order is loaded yet, so this call must write nothing.
    f->geranfe();
    EXPECT_EQ(amb.scalar("select count(*) from NOTAFISCAL").toInt(), 0);
    // The short number 3 finds order 000003.
    f->sEdit1->setText("3");
    QTest::mouseClick(f->sSpeedButton3, Qt::LeftButton);
    f->geranfe();
    EXPECT_EQ(amb.mensagens.last().text, "Selecione o emitente da nota.");
    EXPECT_EQ(amb.scalar("select count(*) from NOTAFISCAL").toInt(), 0);

    // paid in cash: a draft without instalments, whatever the plan holds
    amb.linha("NFEMITENTE", "IDNFEMITENTE", {{"RAZAO", "OUTRO EMITENTE"}, {"UF", "SP"}, {"EMPRESA", 1}});
    // A second form is opened because the first one was built while there was no emitter. From
    // here VendasForm points at the new form, though the first is still alive.
    auto g = abrir();
    g->sEdit1->setText("3");
    QTest::mouseClick(g->sSpeedButton3, Qt::LeftButton);
    g->geranfe();
    EXPECT_EQ(amb.mensagens.last().text, "NFe gerada com sucesso");
    EXPECT_EQ(amb.scalar("select count(*) from NOTAFISCAL").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from NFFAT").toInt(), 0);
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication has to exist before any test creates a form. It takes the arguments it knows
    // out of argv and leaves the rest for the test library.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
