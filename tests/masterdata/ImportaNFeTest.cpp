// A supplier's NF-e imported into a purchase order, on real database files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Cadastros.h"
#include "DM.h"
#include "DialogoModal.h"
#include "FrmCompras.h"
#include "ImportaNFe.h"
#include "Produtos.h"

namespace {

// The parts of the invoice that the tests vary. The defaults give a wrapped invoice with two
// instalments and no carrier, so a test sets just what it is about.
struct Opcoes {
    bool wrapper = true;          // inside nfeProc
    // Fourteen bare digits, as the invoice carries them. One test stores the same number as
    // 12.345.678/0001-95, so the import has to match on the digits and not on the text.
    QString cnpj = "12345678000195";
    QString transportadora;       // carrier CNPJ; empty: no transporta block
    bool cobranca = true;
};

// Builds the invoice by joining strings, and its totals agree: products 80 + 20 = 100, plus
// freight 5, IPI 8 + 4 = 12 and ICMS ST 3.50, less the discount of 2.50, gives the vNF of 118.
// Change an item and the totals here and the rows expected below must change with it.
QByteArray nota(const Opcoes &o)
{
    // The freight mode is fixed at 9, which the import is expected to store as "Sem Frete", with
    // or without a carrier block.
    QString transp = "<transp><modFrete>9</modFrete>";
    if (!o.transportadora.isEmpty())
        transp += "<transporta><CNPJ>" + o.transportadora + "</CNPJ><xNome>TRANSPORTES</xNome></transporta>";
    transp += "</transp>";
    const QString cobr = o.cobranca ? "<cobr><fat><nFat>123</nFat></fat><dup><nDup>001</nDup><dVenc>2026-01-10</dVenc><vDup>60.00</vDup></dup><dup><nDup>002</nDup><dVenc>2026-02-10</dVenc><vDup>52.00</vDup></dup></cobr>"
                                    : "";
    // The two items differ on purpose. The first has IPI by rate (10% of 80.00 = 8.00) and an ICMS
    // block with ST; the second has IPI by quantity (20 x 0.2 = 4.00) and no ICMS block. The
    // series 001 and the number 4321 are written differently from the way the order stores them,
    // so both conversions are exercised.
    const QString nfe =
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\" versao=\"4.00\"><ide><cUF>35</cUF><mod>55</mod><serie>001</serie><nNF>4321</nNF><dhEmi>2025-12-01T10:00:00-03:00</dhEmi></ide><emit><CNPJ>" + o.cnpj + "</CNPJ><xNome>DISTRIBUIDORA ALFA LTDA</xNome><xFant>ALFA</xFant><enderEmit><xLgr>RUA UM</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit><det nItem=\"1\"><prod><cProd>A-77</cProd><xProd>PARAFUSO SEXTAVADO</xProd><NCM>73181500</NCM><uCom>CAIXA</uCom><qCom>2.0000</qCom><vUnCom>40.0000000000</vUnCom><vProd>80.00</vProd></prod><imposto><ICMS><ICMS10><vICMSST>3.50</vICMSST></ICMS10></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>80.00</vBC><pIPI>10.00</pIPI><vIPI>8.00</vIPI></IPITrib></IPI></imposto></det><det nItem=\"2\"><prod><cProd>B-12</cProd><xProd>PORCA</xProd><NCM>73181600</NCM><uCom>UN</uCom><qCom>20</qCom><vUnCom>1.00</vUnCom><vProd>20.00</vProd></prod><imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>20</qUnid><vUnid>0.2</vUnid><vIPI>4.00</vIPI></IPITrib></IPI></imposto></det><total><ICMSTot><vBC>0</vBC><vST>3.50</vST><vProd>100.00</vProd><vFrete>5.00</vFrete><vSeg>0</vSeg><vDesc>2.50</vDesc><vII>0</vII><vIPI>12.00</vIPI><vOutro>0</vOutro><vNF>118.00</vNF></ICMSTot></total>"
        + transp + cobr + "</infNFe></NFe>";
    // The NFe element carries its own xmlns, so it can stand as the root without nfeProc around
    // it.
    if (!o.wrapper)
        return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe).toUtf8();
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
            + nfe + "<protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>")
        .toUtf8();
}

// Members are built in declaration order: amb has to stay first, so that the environment is set up
// before tr reads DM->Transaction. GoogleTest makes a new fixture for each test, so the file
// counter and the folder start afresh too.
class ImportaNFe : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;
    QTemporaryDir pasta;

    // Writes the content under a new name each time (nfe1.xml, nfe2.xml) and answers its path. The
    // QFile closes, and so flushes, when it goes out of scope at the return; the importer
    // therefore finds the whole content on disk. The folder is removed with the fixture.
    QString arquivo(const QByteArray &conteudo)
    {
        const QString a = pasta.filePath(QString("nfe%1.xml").arg(++m_n));
        QFile f(a);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return a;
    }
    // First column of the first row. No row at all and a NULL both come back as an empty string,
    // so a query that must tell them apart needs count or coalesce.
    QString um(const QString &sql) { return coluna(tr, sql).value(0); }
    int m_n = 0;
};

TEST_F(ImportaNFe, UnknownSupplierIsRegisteredAndLinesComeWithoutProduct)
{
    gravarlinha(tr, "TRANSPORTADOR", "IDTRANSPORTADOR", {{"IDTRANSPORTADOR", 5}, {"RAZAOSOCIAL", "SEM CNPJ"}, {"EMPRESA", 1}});
    // Stored with punctuation while the invoice below has bare digits; the order is still expected
    // to find carrier 6.
    gravarlinha(tr, "TRANSPORTADOR", "IDTRANSPORTADOR",
                {{"IDTRANSPORTADOR", 6}, {"RAZAOSOCIAL", "RAPIDO"}, {"CNPJ", "98.765.432/0001-10"}, {"EMPRESA", 1}});
    tr->commitRetaining();
    TFrameCompras frame;
    frame.resize(1200, 600);
    frame.show();
    Opcoes o;
    o.transportadora = "98765432000110";
    ASSERT_TRUE(frame.importa_xml(arquivo(nota(o))));

    // The supplier's code is a new one, 0001, while the city code comes from cMun and the name
    // from xNome, not from xFant.
    EXPECT_EQ(linhas(tr, "select COD, TIPO, STATUS, RAZAO, CNPJCPF, CIDADE, IDCIDADE, CEP, PAISCOD from FORNECEDORES"),
              QStringList{"0001|J|Ativo|DISTRIBUIDORA ALFA LTDA|12345678000195|SAO PAULO|3550308|01310100|1058"});
    // The number is padded to six digits (4321 becomes 004321), the series loses its zeros (001
    // becomes 1) and the date drops its time. The money columns are the invoice's own totals.
    EXPECT_EQ(linhas(tr, "select NCOMPRA, SITUACAO, NFENTRADA, NFSERIE, NFMODELO, NFDATA, CODFORNECEDOR, FORNECEDOR, FRETEPORCONTA, IDTRANSPORTADORA, VLPROD, DESCONTO, VLFRETE, IPI, ICMSST, VLTOTAL from COMPRAS"),
              QStringList{"000001|Pendente|004321|1|55|2025-12-01|0001|DISTRIBUIDORA ALFA LTDA|Sem Frete|6|100|2.5|5|12|3.5|118"});
    // Without a known product the code is 0, the unit is cut to three characters (CAIXA becomes
    // CAI) and the entry unit and quantity repeat the invoice's. The first line stores the IPI
    // amount, 8, not the rate of 10. The second line's IPI and ICMS ST stay blank, although the
    // order's total of 12 includes its IPI.
    EXPECT_EQ(linhas(tr, "select NPROD, DESCRICAO, CODFORNE, QTDE, UN, UNENT, QTDEENT, IPI, ICMSST, NCOMPRA from ICOMPRA order by IDICOMPRA"),
              (QStringList{"0|PARAFUSO SEXTAVADO|A-77|2|CAI|CAI|2|8|3.5|000001", "0|PORCA|B-12|20|UN|UN|20|||000001"}));
    // One row for each dup, with the leading zeros of nDup dropped.
    EXPECT_EQ(linhas(tr, "select NUMERO, VENCTO, VALOR, NCOMPRA from FATCOMPRAS order by IDFATCOMPRAS"),
              (QStringList{"1|2026-01-10|60|000001", "2|2026-02-10|52|000001"}));
    EXPECT_EQ(DM->ComprasQuery->asString("NCOMPRA"), "000001") << "the new order is the list's current row";

    // the delivery is refused while lines have code 0
    amb.mensagens.shown.clear();
    // The click acts on the list's current row, which is the order just imported.
    frame.bt_entregaClick();
    // Has to be an ASSERT: last() on an empty list is undefined, so the test must stop here when
    // no message came.
    ASSERT_FALSE(amb.mensagens.shown.isEmpty());
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("Existem produtos que não estão cadastrados no estoque."));
    EXPECT_EQ(um("select SITUACAO from COMPRAS"), "Pendente");

    // no carrier on the invoice matches none, not the one without CNPJ; a bare NFe is read too
    o.wrapper = false;
    o.transportadora.clear();
    ASSERT_TRUE(frame.importa_xml(arquivo(nota(o))));
    // Without the coalesce a NULL would read as an empty string, the same as a missing order; "0"
    // proves that order 000002 exists and has no carrier.
    EXPECT_EQ(um("select coalesce(IDTRANSPORTADORA, 0) from COMPRAS where NCOMPRA = '000002'"), "0");
    EXPECT_EQ(um("select count(*) from FORNECEDORES"), "1") << "the supplier registered by the first import";
}

TEST_F(ImportaNFe, KnownSupplierAndItemCodesAreMatched)
{
    // Both the punctuation of the CNPJ and the name differ from the invoice's, so a match can come
    // only from the digits. The order is then expected to take the registered name.
    gravarforne(tr, "0003", "ALFA DISTRIBUIDORA", "Ativo", 1, {{"CNPJCPF", "12.345.678/0001-95"}});
    // The purchase unit holds 100 stock units: the invoice's 2 CAIXA must enter as 2 x 100 = 200
    // UN.
    const qint64 id = gravarproduto(tr, {"000050", "PARAFUSO SEXT. 1/4", 1, {{"UNVENDA", "UN"}, {"FATCONVERSAO", 100.0}}});
    // Ties the supplier's own item code A-77 to product 000050. B-12 gets no such row, so one
    // invoice covers both a matched line and an unmatched one.
    gravarlinha(tr, "PRODUTOSFORNE", "IDPRODUTOSFORNE",
                {{"IDPRODUTO", id}, {"CODIGO", "000050"}, {"CODIGOFORNE", "A-77"}, {"IDFORNECEDOR", "0003"}, {"IDEMPRESA", 1}});
    tr->commitRetaining();
    TFrameCompras frame;
    Opcoes o;
    o.cobranca = false;
    ASSERT_TRUE(frame.importa_xml(arquivo(nota(o))));
    EXPECT_EQ(um("select count(*) from FORNECEDORES"), "1");
    EXPECT_EQ(um("select CODFORNECEDOR || '|' || FORNECEDOR from COMPRAS"), "0003|ALFA DISTRIBUIDORA");
    EXPECT_EQ(linhas(tr, "select NPROD, DESCRICAO, UNENT, QTDEENT from ICOMPRA order by IDICOMPRA"),
              (QStringList{"000050|PARAFUSO SEXT. 1/4|UN|200", "0|PORCA|UN|20"}));
    EXPECT_EQ(um("select count(*) from FATCOMPRAS"), "0");
}

TEST_F(ImportaNFe, ABadFileSaysSoAndWritesNothing)
{
    TFrameCompras frame;
    const QByteArray boa = nota(Opcoes{});
    // nested far deeper than an invoice can be (2 MB): refused like any file without an invoice
    const QByteArray funda = QByteArray("<NFe>").repeated(300000) + QByteArray("</NFe>").repeated(300000);
    // The half invoice breaks off after the supplier's data, so an import that wrote while it read
    // would leave a supplier behind. The others are an unclosed NFe, plain text, well-formed XML
    // without an invoice, and the deep nesting, where a reader recursing once per level could
    // exhaust the stack.
    for (const QByteArray &ruim : {boa.left(boa.size() / 2), QByteArray("<NFe><infNFe><ide>"), QByteArray("isto não é xml"),
                                   QByteArray("<?xml version=\"1.0\"?><outro><a>1</a></outro>"), funda}) {
        // Names the input in a failure, since the same checks run for each file; 40 bytes keep the
        // huge one out of the output.
        SCOPED_TRACE(ruim.left(40).toStdString());
        amb.mensagens.shown.clear();
        EXPECT_FALSE(frame.importa_xml(arquivo(ruim)));
        // Exactly one message: a failure must be neither silent nor reported twice.
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_TRUE(amb.mensagens.last().text.startsWith("Erro a importar o pedido de compra via XML"));
        EXPECT_EQ(amb.mensagens.last().title, "ERRO");
        if (ruim == funda)
            EXPECT_TRUE(amb.mensagens.last().text.endsWith("O arquivo não contém uma Nota Fiscal Eletrônica."));
    }
    // Counted once after the loop, as no bad file is expected to add a row. The tables are not
    // emptied in between, so a row left by one of them still shows here.
    for (const char *t : {"COMPRAS", "ICOMPRA", "FATCOMPRAS", "FORNECEDORES"})
        EXPECT_EQ(um(QString("select count(*) from %1").arg(t)), "0") << t;
}

// A plain TEST, since the function needs no database. The codes 3 and empty must give an empty
// text instead of falling back to one of the four known modes.
TEST(NFeFrete, Modos)
{
    const struct {
        const char *mod, *texto;
    } casos[] = {{"0", "Emitente"}, {"1", "Destinatário"}, {"2", "Terceiros"}, {"9", "Sem Frete"}, {"3", ""}, {"", ""}};
    for (const auto &c : casos)
        EXPECT_EQ(nfe::freteporconta(c.mod), QString::fromUtf8(c.texto)) << c.mod;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is made, and the tests build their frames
    // inside RUN_ALL_TESTS.
    QApplication app(argc, argv);
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
