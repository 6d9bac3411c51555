// The service-order text prints on a real database: model 05 against a reference text as the
// printer gets it, the widths of model 04, items cut to their columns, writing lines for an
// order without items, defect lines capped in model 05, the coupon's columns, and a width
// setting that is no number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "FrmOS.h"
#include "ImpressaoOS.h"
#include "IniFile.h"
#include "TelasOS.h"
#include "TextPrint.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class ImpressaoOS : public testing::Test {
protected:
    AmbienteOS amb;
    qint64 id = 0;

    void SetUp() override
    {
        registrarOSTelas();
        amb.config({{"CAB1", "OFICINA VEXA LTDA"}, {"CAB2", "RUA DAS FLORES, 100"}, {"OS_MOD4_TITULO", "ORDEM DE SERVIÇO"},
                    {"OS_MOD5_TITULO", "ORDEM DE SERVIÇO"}});
        amb.cliente("000007", "OFICINA MECANICA LTDA",
                    {{"CNPJCPF", "12.345.678/0001-90"}, {"FONE1", "(11) 5555-0000"}, {"ENDERECO", "RUA A"},
                     {"NUMERO", "10"}, {"BAIRRO", "CENTRO"}, {"CIDADE", "SAO PAULO"}, {"UF", "SP"}, {"CEP", "01000-000"},
                     {"COMPLEMENTO", "SALA 2"}, {"CONTATO", "JOÃO"}});
        id = amb.ordem("000012", 1, "Aberta");
        amb.exec("update ORDEMSERVICO set DATACADASTRO = '2026-12-16', IDCLIENTE = '000007', NOMECLIENTE = 'OFICINA "
                 "MECANICA LTDA', DESCRICAO = 'IMPRESSORA HP', NSERIE = 'BR123', TECNICO = 'MARIA', DEFEITO = 'NÃO LIGA', "
                 "VLPECAS = 50, VLSERVICOS = 1250, VLDESLOCAMENTO = 0, VLDESCONTO = 10, VLTOTAL = 1290, "
                 "FORMADEPAGTO = 'DINHEIRO' where IDORDEM = :id",
                 {{"id", id}});
        IniFile(configIniPath()).writeString("ordemservico", "colunas", QString());
    }
    void TearDown() override
    {
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    void item(const char *tabela, const char *codigo, const QString &desc, double qtde, double valor)
    {
        amb.exec(QString("insert into %1 (ID%1, IDORDEM, EMPRESA, %2, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                         "(gen_id(GEN_%1_ID, 1), :id, 1, :c, :d, :q, :v, :t)")
                     .arg(tabela, codigo == QString("NPROD") ? "NPROD" : "NSERVICO"),
                 {{"id", id}, {"c", codigo == QString("NPROD") ? "000010" : "000001"}, {"d", desc}, {"q", qtde},
                  {"v", valor}, {"t", qtde * valor}});
    }
    void posicionar()
    {
        db::Dataset *os = DM_OS->OSQuery;
        os->close();
        os->setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
        os->setParam("id", id);
        os->open();
    }
    QStringList imprimir(int modelo, int w = 80, bool duasvias = true)
    {
        posicionar();
        const impressaoos::Dados x = impressaoos::ler();
        textprint::Document d;
        if (modelo == 4)
            impressaoos::modelo04(d, x, w);
        else if (modelo == 5)
            impressaoos::modelo05(d, x, w, duasvias);
        else
            impressaoos::modelo06(d, x);
        return d.lines();
    }
    static QString col(const QString &a, int coluna, const QString &b) { return a.leftJustified(coluna) + b; }
    static QString total(const QString &assinatura, const QString &rotulo, const QString &valor)
    {
        return col(col(QString(5, ' ') + assinatura, 50, rotulo), 67, valor.rightJustified(13));
    }
};

} // namespace

TEST_F(ImpressaoOS, Model05WithOneCopyIsTheReferenceTextTheDotMatrixPrinterGets)
{
    QTemporaryDir pasta;
    const QString porta = pasta.filePath("lp0");
    IniFile ini(configIniPath());
    ini.writeString("ordemservico", "impmod5", "1v");
    ini.writeString("matricial", "nomeimp", porta);
    ini.writeString("matricial", "escolhetimpoimp", "Não");
    amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), 'Aberta', 1)");
    IniFile(appDir() + "/situacoes.ini").writeString("listaos", "Aberta", "Sim");
    TFrameOS frame;
    frame.resize(1300, 700);
    frame.show();
    QApplication::processEvents();
    frame.prepararimpressao();
    ASSERT_TRUE(frame.pesquisar());
    frame.ac_modelo[4]->trigger();
    ASSERT_EQ(amb.mensagens.last().kind, ui::Message::TextPreview);
    EXPECT_EQ(amb.mensagens.last().title, "Ordem de Serviço");

    const QString regua(80, '-'), ass(25, '-');
    const QStringList referencia{
        "OFICINA VEXA LTDA",
        "RUA DAS FLORES, 100",
        "",
        "",
        QString(21, ' ') + "ORDEM DE SERVICO - 000012  -  16/12/26" + QString(21, ' '),
        regua,
        col("Cliente....: OFICINA MECANICA LTDA", 50, "CPF/CNPJ: 12.345.678/0001-90"),
        "Telefones..: (11) 5555-0000  ",
        col("Endereco...: RUA A 10", 50, "Bairro..: CENTRO"),
        col("Cidade.....: SAO PAULO/SP", 50, "CEP.....: 01000-000"),
        "Contato....: JOAO",
        "Complemento: SALA 2",
        regua,
        col("Equipamento: IMPRESSORA HP", 50, "N. Serie: BR123"), // CONFIG.OS_NOMDESC
        "Tecnico: MARIA",
        "",
        "Defeito: NAO LIGA",
        "",
        "",
        "Reparos: ",
        "",
        "",
        regua,
        "",
        total(ass, "TOTAL PRODUTOS.:", "50,00"),
        total("  Assinatura do Tecnico  ", "TOTAL SERVICOS.:", "1.250,00"),
        total("", "DESLOCAMENTO...:", "0,00"),
        total(ass, "DESCONTO.......:", "10,00"),
        total("  Assinatura do Cliente  ", "TOTAL..........:", "1.290,00"),
        "",
        ""};
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).split("\r\n"), referencia + QStringList{""});

    // any other value prints the copy twice, one under the other
    EXPECT_EQ(imprimir(5, 80, true), imprimir(5, 80, false) + imprimir(5, 80, false));
}

TEST_F(ImpressaoOS, Model04TakesItsWidthAndCutsItsItemsAndOffersWritingLinesWithoutItems)
{
    QStringList l = imprimir(4);
    EXPECT_EQ(l[4], CentralizarTexto("ORDEM DE SERVIÇO - 000012  -  16/12/26", 80));
    EXPECT_EQ(l[5], QString(80, '-'));
    EXPECT_EQ(l.count(QString(80, '-')), 2 + 1 + 8) << "head, item header and eight writing lines";
    const qsizetype itens = l.indexOf(CentralizarTexto(" ITENS / SERVIÇOS ", 80, '-'));
    ASSERT_GT(itens, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(l.mid(itens + 3 + 2 * i, 2), QStringList({"", QString(80, '-')}));
    EXPECT_EQ(l.last(), "");
    EXPECT_EQ(l.at(l.size() - 2), col("     " + QString("  Assinatura do Cliente  "), 50, "CONDIÇÕES PAGTO:"));

    IniFile(configIniPath()).writeString("ordemservico", "colunas", "136");
    int w = 0;
    QString erro;
    ASSERT_TRUE(impressaoos::largura(w, erro));
    EXPECT_EQ(w, 136);
    l = imprimir(4, w);
    EXPECT_EQ(l[4], CentralizarTexto("ORDEM DE SERVIÇO - 000012  -  16/12/26", 136));
    EXPECT_EQ(l[5], QString(136, '-'));

    const QString cinquenta = QString("PLACA MAE ASUS COM PROCESSADOR E MEMORIA DDR4 XYZW");
    ASSERT_EQ(cinquenta.size(), 50);
    item("OSSERV", "NSERVICO", "REVISAO", 1, 1250);
    item("OSPROD", "NPROD", cinquenta, 1.5, 10.25);
    item("OSPROD", "NPROD", cinquenta, 1.5, 10.25); // the same row once
    l = imprimir(4);
    const qsizetype i = l.indexOf(CentralizarTexto(" ITENS / SERVIÇOS ", 80, '-'));
    EXPECT_EQ(l[i + 1], col(col(col(col("Codigo", 10, "Descrição"), 55, "Qtde"), 60, "  Unitário"), 70, "     Total"));
    EXPECT_EQ(l[i + 3], col(col(col(col("000010", 10, cinquenta.left(44)), 55, "1,5"), 60, "     10,25"), 70, "     15,38"));
    EXPECT_EQ(l[i + 4], col(col(col(col("000001", 10, "REVISAO"), 55, "1"), 60, "   1250,00"), 70, "   1250,00"));
    EXPECT_EQ(l[i + 5], QString(80, '-'));
    EXPECT_EQ(l[i + 6], "");

    // a text that is no number stops the print before anything is printed
    IniFile(configIniPath()).writeString("ordemservico", "colunas", "8O");
    EXPECT_FALSE(impressaoos::largura(w, erro));
    EXPECT_EQ(erro, "'8O' não é um valor inteiro válido.");
    amb.mensagens.shown.clear();
    posicionar();
    impressaoos::imprimir(4, nullptr);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"'8O' não é um valor inteiro válido."}));
}

TEST_F(ImpressaoOS, ALongDefectTakesThreeLinesInModel05AndAllItsLinesInModel04)
{
    QStringList linhas;
    for (char c : {'A', 'B', 'C', 'D', 'E'})
        linhas << QString(80, QChar(c));
    amb.exec("update ORDEMSERVICO set DEFEITO = :d, REPARO = 'TROCA DA FONTE' where IDORDEM = :id",
             {{"d", linhas.join("\r\n")}, {"id", id}});
    QStringList l = imprimir(5, 80, false);
    qsizetype d = l.indexOf("Defeito: " + QString(71, 'A'));
    ASSERT_GT(d, 0);
    EXPECT_EQ(l.mid(d, 4), QStringList({"Defeito: " + QString(71, 'A'), QString(9, 'A'), QString(80, 'B'),
                                       "Reparos: TROCA DA FONTE"}));
    EXPECT_EQ(l.mid(d + 4, 3), QStringList({"", "", QString(80, '-')}));
    l = imprimir(4);
    d = l.indexOf("Defeito: " + QString(71, 'A'));
    EXPECT_EQ(l.mid(d, 8), QStringList({"Defeito: " + QString(71, 'A'), QString(9, 'A'), QString(80, 'B'),
                                       QString(80, 'C'), QString(80, 'D'), QString(80, 'E'), "",
                                       "Reparos: TROCA DA FONTE"}));
}

TEST_F(ImpressaoOS, TheCouponEndsItsMoneyAtColumn39AndKeepsEveryDigitOfWiderAmounts)
{
    item("OSPROD", "NPROD", "PLACA MAE ASUS COM PROCESSADOR E MEMORIA DDR4 XYZW", 2, 123456.78);
    item("OSSERV", "NSERVICO", "REVISAO", 1, 1250);
    QStringList l = imprimir(6);
    EXPECT_EQ(l.mid(0, 8), QStringList({"", "OFICINA VEXA LTDA", "RUA DAS FLORES, 100", "", "", QString(40, '-'),
                                        CentralizarTexto("ORDEM DE SERVIÇO", 40), ""}));
    const qsizetype p = l.indexOf(CentralizarTexto("Produtos / Peças da OS", 40));
    ASSERT_GT(p, 0);
    // wider than its column, an amount takes room to its left
    EXPECT_EQ(l.mid(p + 1, 5),
              QStringList({col("Código", 10, "Descrição"), col(col("Qtde", 10, "     Valor"), 25, "   Vl. Total"), "",
                           col("000010", 10, "PLACA MAE ASUS COM PROCESSADOR"),
                           col(col("2", 7, "R$ 123.456,78"), 24, "R$ 246.913,56")}));
    const qsizetype s = l.indexOf(CentralizarTexto("Serviços Executados", 40));
    EXPECT_EQ(l[s + 5], col(col("1", 9, "R$ 1.250,00"), 26, "R$ 1.250,00"));
    const QStringList fim = l.mid(l.size() - 6);
    EXPECT_EQ(fim, QStringList({"Forma de Pagto: DINHEIRO", "Desconto ...:" + QString("R$ 10,00").rightJustified(27),
                                "TOTAL ......:" + QString("R$ 1.290,00").rightJustified(27), "", "", ""}));
    EXPECT_EQ(fim[2].size(), 40);

    amb.exec("update ORDEMSERVICO set VLDESCONTO = 0 where IDORDEM = :id", {{"id", id}});
    l = imprimir(6);
    EXPECT_FALSE(l.join('\n').contains("Desconto"));
}

// 1.234.500,00 and more, in every column that prints an amount: whole, on the page.
TEST_F(ImpressaoOS, LargeAmountsPrintWholeInModels04And06)
{
    item("OSPROD", "NPROD", "PLACA MAE ASUS COM PROCESSADOR E MEMORIA DDR4 XYZW", 1, 1234500);
    amb.exec("update ORDEMSERVICO set VLPECAS = 1234500, VLSERVICOS = 98765432.1, VLTOTAL = 1234567890.12, "
             "CONDPAGTO = 'A VISTA' where IDORDEM = :id",
             {{"id", id}});
    QStringList l = imprimir(4);
    for (const QString &linha : l)
        EXPECT_LE(linha.size(), 80) << linha.toStdString();
    // two amounts that fill their columns keep a blank between them
    EXPECT_TRUE(l.contains(col(col(col(col("000010", 10, "PLACA MAE ASUS COM PROCESSADOR E MEMORIA DDR"), 55, "1"), 59,
                                   "1234500,00"),
                               70, "1234500,00")))
        << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(total(QString(25, '-'), "TOTAL PRODUTOS.:", "1.234.500,00")));
    EXPECT_TRUE(l.contains(total("  Assinatura do Tecnico  ", "TOTAL SERVIÇOS.:", "98.765.432,10")));
    // 16 characters in a column of 13: the label moves left to make room
    EXPECT_TRUE(l.contains(col(QString(5, ' ') + QString(25, '-'), 47, "TOTAL..........: 1.234.567.890,12")))
        << l.join('\n').toStdString();

    l = imprimir(6);
    for (const QString &linha : l)
        EXPECT_LE(linha.size(), 40) << linha.toStdString();
    EXPECT_TRUE(l.contains(col(col("1", 5, "R$ 1.234.500,00"), 22, "R$ 1.234.500,00"))) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("TOTAL ......:" + QString("R$ 1.234.567.890,12").rightJustified(27)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // as the program sets it
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
