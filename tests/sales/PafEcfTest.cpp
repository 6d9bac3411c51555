// The fiscal front end's exchange: fixed-width export files and the sale-file import.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "Ansi.h"
#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "IniFile.h"
#include "PafEcf.h"
#include "VexaUtils.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
}

TEST(PafEcfCampos, FieldsNumbersAndDates)
{
    using pafecf::formatarcampo;
    EXPECT_EQ(formatarcampo("12", 6, true), "000012");
    EXPECT_EQ(formatarcampo("1234567", 6, true), "123456");
    EXPECT_EQ(formatarcampo("AB", 4, false), "AB  ");
    EXPECT_EQ(formatarcampo("ÁÉ", 2, false), "ÁÉ") << "counted by characters";
    const struct {
        double v;
        int i, d;
        const char *esperado;
    } numeros[] = {{12.5, 9, 3, "000000012500"}, {1500.5, 8, 2, "0000150050"}, {18, 2, 2, "1800"},
                   {0.0005, 9, 3, "000000000001"}, {-1, 9, 3, ""},              {1e9, 9, 3, ""},
                   {999999999.999, 9, 3, "999999999999"}};
    for (const auto &n : numeros)
        EXPECT_EQ(pafecf::digitos(n.v, n.i, n.d), n.esperado) << n.v;
    EXPECT_EQ(pafecf::data(QDate()), "30121899");
    EXPECT_EQ(pafecf::data(QDate(2026, 3, 7)), "07032026");
    EXPECT_EQ(pafecf::dividir(pafecf::ajustarseparadores("DOC||||X|'a|b'|\"c\"")),
              QStringList({"DOC", " ", " ", " ", "X", "a|b", "c"}));
}

class PafEcf : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir dir;

    QString pasta() const { return dir.path(); }
    QString arquivo(const QString &nome) const { return QDir(dir.path()).filePath(nome); }
};

TEST_F(PafEcf, ExportWritesFixedWidthRecordsAndRefusesValuesThatDoNotFit)
{
    amb.cliente("000001", "JOSÉ DA SILVA",
                {{"TIPO", "F"}, {"CNPJCPF", "123.456.789-09"}, {"NUMERO", "12"}, {"RG", "12.345.678-9"},
                 {"LIMITECRED", 1500.5}, {"DATACAD", QDate(2020, 1, 2)}, {"ANOTACOES", "LINHA 1\r\nLINHA 2"}});
    amb.cliente("000002", "SEM DOCUMENTO");
    amb.produto("000010", "CANETA", 12.5, 3, "789100", {{"ICMS", 18.0}, {"SITUACAO", "Inativo"}});
    amb.linha("FUNCIONARIOS", "IDFUNCIONARIO",
              {{"NOME", "MARIA VENDEDORA"}, {"STATUS", "Ativo"}, {"VENDEDOR", "Sim"}, {"EMPRESA", 1}});
    amb.linha("FUNCIONARIOS", "IDFUNCIONARIO",
              {{"NOME", "JOAO INATIVO"}, {"STATUS", "Inativo"}, {"VENDEDOR", "Sim"}, {"EMPRESA", 1}});

    EXPECT_EQ(pafecf::exportar(DM->Transaction, pafecf::Clientes, pasta(), 1, QDate()), 1);
    EXPECT_EQ(pafecf::exportar(DM->Transaction, pafecf::Produtos, pasta(), 1, QDate()), 1);
    EXPECT_EQ(pafecf::exportar(DM->Transaction, pafecf::Vendedores, pasta(), 1, QDate()), 1);
    const QList<QByteArray> cli = ler(arquivo("cliente.txt")).split('\n');
    ASSERT_EQ(cli.size(), 3);
    EXPECT_EQ(cli[0], "LIMPAR\r");
    const QString c = deansi(cli[1].chopped(1));
    ASSERT_EQ(c.size(), 752);
    EXPECT_TRUE(cli[1].contains(paraansi(u"JOSÉ")));
    EXPECT_EQ(c.mid(269, 6), "000012");
    EXPECT_EQ(c.mid(101, 8), "02012020");
    EXPECT_EQ(c.mid(109, 8), "30121899") << "an empty birth date";
    EXPECT_EQ(c.mid(456, 20).trimmed(), "123456789");
    EXPECT_EQ(c.mid(561, 80).trimmed(), "LINHA 1 LINHA 2");
    EXPECT_EQ(c.mid(641, 11), "90000150050");
    const QString p = deansi(ler(arquivo("produto.txt")).split('\n')[1].chopped(1));
    ASSERT_EQ(p.size(), 500);
    EXPECT_EQ(p.mid(104, 12), "000000012500");
    EXPECT_EQ(p.mid(122, 5), "F1800");
    EXPECT_EQ(p.mid(347, 6), "000001") << "inactive products go too, marked";
    EXPECT_EQ(p.mid(488, 12), "000000003000");
    const QList<QByteArray> vend = ler(arquivo("vendedor.txt")).split('\n');
    ASSERT_EQ(vend.size(), 3);
    EXPECT_EQ(vend[1].size(), 37);
    EXPECT_TRUE(vend[1].contains("MARIA VENDEDORA"));

    // a tax letter longer than one cannot be written truthfully: refused, the earlier file kept
    const QByteArray antes = ler(arquivo("produto.txt"));
    amb.exec("update PRODUTOS set IDST = 'FF'");
    try {
        pafecf::exportar(DM->Transaction, pafecf::Produtos, pasta(), 1, QDate());
        ADD_FAILURE() << "a tax letter of two was written";
    } catch (const pafecf::CampoInvalido &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Produto 000010: a situação tributária")) << e.what();
    }
    EXPECT_EQ(ler(arquivo("produto.txt")), antes);
    amb.exec("update PRODUTOS set IDST = null");

    // only the changed rows, and none: the earlier file stays
    amb.exec("update PRODUTOS set QTDEDISP = 1, DATAALT = '2024-12-01'");
    EXPECT_EQ(pafecf::exportar(DM->Transaction, pafecf::Produtos, pasta(), 1, QDate(2025, 1, 1)), 0);
    EXPECT_EQ(ler(arquivo("produto.txt")), antes);
}

// "Exportar Agora" writes every file: a negative stock goes as 0 and is listed in the log; a
// value that cannot be written refuses its own file only.
TEST_F(PafEcf, ExportNowWritesEveryFileNegativeStockAsZeroListedInTheLog)
{
    amb.cliente("000001", "JOSE", {{"TIPO", "F"}, {"CNPJCPF", "123.456.789-09"}});
    amb.produto("000010", "CANETA", 12.5, -2);
    amb.produto("000011", "LAPIS", 1, 5);
    amb.produto("000012", "BORRACHA", 1, -0.5);
    amb.linha("FUNCIONARIOS", "IDFUNCIONARIO",
              {{"NOME", "MARIA VENDEDORA"}, {"STATUS", "Ativo"}, {"VENDEDOR", "Sim"}, {"EMPRESA", 1}});
    const struct {
        const char *caso;
        QString sql;
        QStringList mensagens, log;
        bool produtos; // produto.txt written
    } casos[] = {
        {"negative stock", "",
         {"Exportar dados para o Frente de Caixa?",
          "Informações exportadas com sucesso!\n2 produto(s) com estoque negativo exportado(s) com estoque 0: veja o log."},
         {"[EXPORTAÇÃO] 10/01/2025 - 09:30:00", "Produto 000012 - BORRACHA: estoque -0,500 exportado como 0.",
          "Produto 000010 - CANETA: estoque -2,000 exportado como 0."},
         true},
        {"a tax letter of two", "update PRODUTOS set IDST = 'TT' where NPROD = '000011'",
         {"Exportar dados para o Frente de Caixa?",
          "produto.txt não foi gravado: Produto 000011: a situação tributária \"TT\" não cabe no arquivo do frente de "
          "caixa (uma letra: I, N, F, T ou S). Corrija o cadastro e exporte novamente.\nOs demais arquivos foram "
          "gravados."},
         {"[EXPORTAÇÃO] 10/01/2025 - 09:30:00",
          "produto.txt não foi gravado: Produto 000011: a situação tributária \"TT\" não cabe no arquivo do frente de "
          "caixa (uma letra: I, N, F, T ou S). Corrija o cadastro e exporte novamente."},
         false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        for (const char *n : {"cliente.txt", "produto.txt", "vendedor.txt"})
            QFile::remove(arquivo(n));
        if (!c.sql.isEmpty())
            amb.exec(c.sql);
        TPafEcfForm f;
        f.ed_direxporta->setText(pasta());
        f.ck_clientes->setChecked(true);
        f.ck_vendedores->setChecked(true);
        amb.mensagens.shown.clear();
        amb.mensagens.answer(QMessageBox::Yes);
        f.bt_exportar->click();
        EXPECT_EQ(amb.mensagens.texts(), c.mensagens);
        QStringList log;
        for (int i = 0; i < f.lb_log->count(); ++i)
            log << f.lb_log->item(i)->text();
        EXPECT_EQ(log, c.log);
        EXPECT_TRUE(QFile::exists(arquivo("cliente.txt")));
        EXPECT_TRUE(QFile::exists(arquivo("vendedor.txt")));
        ASSERT_EQ(QFile::exists(arquivo("produto.txt")), c.produtos);
        if (c.produtos) {
            const QList<QByteArray> p = ler(arquivo("produto.txt")).split('\n');
            ASSERT_EQ(p.size(), 5);
            EXPECT_EQ(p[1].mid(0, 6), "000012");
            EXPECT_EQ(p[1].mid(488, 12), "000000000000");
            EXPECT_EQ(p[2].mid(488, 12), "000000000000");
            EXPECT_EQ(p[3].mid(488, 12), "000000005000");
        }
    }
}

TEST_F(PafEcf, SaleFilesBecomeBilledOrdersOnceAndMoveToOld)
{
    amb.produto("000010", "CANETA", 2.0, 10, QString(), {{"PRECOCUSTO", 1.25}});
    IniFile(configIniPath()).writeString("PAF", "dirimporta", pasta());
    escrever(arquivo("caixa1.djm"),
             "DOC|001||x|1234|||20250108|1435|||Venda||||||100.00|-5.00|||||N\r\n"
             "DIT||001||1234|1||000010|2|3.50|||||N\r\n"
             "DIT||001||1234|2||000099|1|93.00|||||N\r\n"
             "DOC|001||x|1235|||20250108|1500|||Venda||||||50.00|0|||||S\r\n"
             "DIT||001||1235|1||000010|1|50.00|||||N\r\n");
    TPafEcfForm f;
    ASSERT_EQ(f.lb_arquivos->count(), 1);
    amb.mensagens.answer(QMessageBox::Yes);
    f.importaragora();
    db::Query v(DM->Database, DM->Transaction);
    v.setSQL("select * from VENDAS where NVENDA = 'X001234X'");
    v.open();
    ASSERT_EQ(v.recordCount(), 1) << amb.mensagens.texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(v.asFloat("TOTALVENDA"), 95);
    EXPECT_DOUBLE_EQ(v.asFloat("TOTALDESC"), 5);
    EXPECT_DOUBLE_EQ(v.asFloat("TOTALDESCP"), 5);
    EXPECT_EQ(v.asString("STATUS"), "Faturado");
    EXPECT_EQ(v.asString("OPERADOR"), "ECF");
    EXPECT_EQ(v.asString("IDCLIENTE"), "0001");
    EXPECT_EQ(v.asString("NOMECLI"), "Consumidor");
    EXPECT_EQ(v.asString("HORAVENDA"), "14:35");
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS where NVENDA = 'X001234X'").toInt(), 2);
    EXPECT_DOUBLE_EQ(amb.scalar("select VALORTOTAL from IVENDAS where NPROD = '000010'").toDouble(), 7);
    EXPECT_DOUBLE_EQ(amb.scalar("select PRECOCUSTO from IVENDAS where NPROD = '000010'").toDouble(), 1.25);
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS where NVENDA = 'X001235X'").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS where NVENDA = 'X001235X'").toInt(), 0)
        << "the lines of a cancelled coupon are skipped with it";
    QStringList log;
    for (int i = 0; i < f.lb_log->count(); ++i)
        log << f.lb_log->item(i)->text();
    EXPECT_TRUE(log.contains("Numero do Cupom: 001234"));
    EXPECT_TRUE(log.contains("Nome Cliente: Consumidor"));
    EXPECT_TRUE(log.contains("Total: " + formatfloat("R$ 0.00", 7)));
    EXPECT_TRUE(QFile::exists(arquivo("old/caixa1.djm")));
    EXPECT_FALSE(QFile::exists(arquivo("caixa1.djm")));
    EXPECT_EQ(f.lb_arquivos->count(), 0);
    EXPECT_TRUE(f.mm_datas->toPlainText().contains("Ultima Importação: "));

    // the same coupon again is refused and logged
    escrever(arquivo("caixa2.djm"), "DOC|001||x|1234|||20250108|1435|||Venda||||||100.00|0|||||N\r\n"
                                    "DIT||001||1234|1||000010|2|3.50|||||N\r\n");
    f.carregararquivos();
    amb.mensagens.answer(QMessageBox::Yes);
    f.importaragora();
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS where NVENDA = 'X001234X'").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS where NVENDA = 'X001234X'").toInt(), 2);
    EXPECT_EQ(f.lb_log->findItems("Cupom já importado", Qt::MatchStartsWith).size(), 1);

    // a malformed file: nothing of it stays and it is not moved
    escrever(arquivo("caixa3.djm"), "DOC|001||x|7777|||20250108|1435|||Venda||||||100.00|0|||||N\r\n"
                                    "DIT||001||7777|1||000010|dois|3.50|||||N\r\n");
    f.carregararquivos();
    amb.mensagens.answer(QMessageBox::Yes);
    f.importaragora();
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS where NVENDA = 'X007777X'").toInt(), 0);
    EXPECT_TRUE(QFile::exists(arquivo("caixa3.djm")));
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
