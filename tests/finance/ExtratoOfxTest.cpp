// Bank-statement readers and the OFX import, on statement files written by the test and a
// real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "FrmContas.h"
#include "MessageRecorder.h"
#include "MovConta.h"
#include "Principal.h"
#include "QXOFXReader.h"
#include "TestDb.h"
#include "Upgrade.h"
#include "Widgets.h"

using namespace ambiente;

// Without a PrintTo beside QString, gtest would have no readable form for it in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Kept apart from the body so that the case of a statement without transactions can put the same
// header before other content. The blank line ends the header.
const char *const SGML_CABECALHO = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n";

// SGML 1.x: values run to the end of the line; the second transaction has no CHKNUM and its
// fields in another order; the file ends right after the last transaction.
const char *const SGML =
    "<OFX>\r\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>12345-6\r\n"
    "<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20260105120000[-3:BRT]\r\n<TRNAMT>-200.00\r\n<FITID>A1\r\n"
    "<CHKNUM>000101\r\n<MEMO>PAGTO FORNECEDOR\r\n</STMTTRN>\r\n"
    "<STMTTRN>\r\n<FITID>A2\r\n<TRNTYPE>CREDIT\r\n<MEMO>DEPOSITO &amp; TED\r\n<TRNAMT>50,00\r\n"
    "<DTPOSTED>20260106\r\n</STMTTRN>\r\n</BANKTRANLIST>\r\n"
    "<LEDGERBAL><BALAMT>1000.00<DTASOF>20260107</LEDGERBAL>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";

// XML 2.x, lower-case tags, a thousands separator, all on few lines.
const char *const XML =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
    "<ofx><bankmsgsrsv1><stmttrnrs><stmtrs><bankacctfrom><bankid>341</bankid><acctid>999</acctid>"
    "<accttype>SAVINGS</accttype></bankacctfrom><banktranlist>\n"
    "<stmttrn><trntype>DEBIT</trntype><dtposted>20260105</dtposted><trnamt>-1.200,00</trnamt>"
    "<fitid>X1</fitid><memo>ALUGUEL ÇÃO</memo></stmttrn>\n"
    "<stmttrn><trntype>CREDIT</trntype><dtposted>20260106</dtposted><trnamt>2,500.50</trnamt>"
    "<fitid>X2</fitid><memo>VENDA</memo></stmttrn>"
    "</banktranlist><ledger>1000,00</ledger></stmtrs></stmttrnrs></bankmsgsrsv1></ofx>";

// Gives the tests a temporary folder that is removed with the fixture.
class ExtratoOfxTest : public testing::Test {
protected:
    QTemporaryDir pasta;

    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        // Opened without text mode, so the line ends written in the literals reach the reader
        // unchanged. The file is closed when f goes out of scope, before the caller can use the
        // path.
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
};

TEST_F(ExtratoOfxTest, LeArquivosPelasTags)
{
    // The initial balance is worked back from the final one: 1000 - (-200 + 50) = 1150 for the
    // SGML file and 1000 - (-1200 + 2500.50) = -300.50 for the XML one. BANKID "0341" and "341"
    // are the same number. A file without tags is refused, and so is one with an unreadable
    // amount.
    struct Caso {
        const char *nome;
        QByteArray conteudo;
        bool ok;
        int itens;
        double saldofinal, saldoinicial;
        QString desc2;
        int bankid;
    } casos[] = {
        {"sgml.ofx", QByteArray(SGML_CABECALHO) + SGML, true, 2, 1000, 1150, "DEPOSITO & TED", 341},
        {"xml.ofx", QByteArray(XML), true, 2, 1000, -300.5, "VENDA", 341},
        {"vazio.ofx", QByteArray(SGML_CABECALHO) + "<OFX><LEDGER>10,00</OFX>", true, 0, 10, 10, "", 0},
        {"planilha.ofx", QByteArray("Data;Valor\r\n05/01/2026;-200,00\r\n"), false, 0, 0, 0, "", 0},
        {"ruim.ofx", QByteArray("<OFX><STMTTRN><TRNAMT>dez reais</STMTTRN></OFX>"), false, 0, 0, 0, "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TQXOFXReader r;
        r.OFXFile = arquivo(c.nome, c.conteudo);
        EXPECT_EQ(r.Process(), c.ok) << r.erro.toStdString();
        // Also holds for refused files, which must leave no transaction behind. It is asserted
        // because Get(1) is called further down.
        ASSERT_EQ(r.Count(), c.itens);
        if (!c.ok) {
            EXPECT_FALSE(r.erro.isEmpty());
            // Balances are compared only for files that were read.
            continue;
        }
        EXPECT_DOUBLE_EQ(r.FinalBalance, c.saldofinal);
        EXPECT_DOUBLE_EQ(r.InitialBalance, c.saldoinicial);
        EXPECT_EQ(r.BankID, c.bankid);
        if (c.itens == 2) {
            EXPECT_EQ(r.Get(1).Desc, c.desc2);
        }
    }
    // Reads the file again that the loop above left in the folder.
    TQXOFXReader sgml;
    sgml.OFXFile = pasta.filePath("sgml.ofx");
    ASSERT_TRUE(sgml.Process());
    EXPECT_EQ(sgml.AccountID, "12345-6");
    // The time and zone after the first eight digits, "120000[-3:BRT]", are left out of the date.
    EXPECT_EQ(sgml.Get(0).MovDate, QDate(2026, 1, 5));
    EXPECT_EQ(sgml.Get(0).Document, "000101");
    // A transaction without CHKNUM has an empty document; it must not take over the number of the
    // one before it.
    EXPECT_EQ(sgml.Get(1).Document, "");
    EXPECT_EQ(sgml.Get(1).Value, 50);
    EXPECT_EQ(sgml.Get(1).MovType, "CREDIT");
    TQXOFXReader xml;
    xml.OFXFile = pasta.filePath("xml.ofx");
    ASSERT_TRUE(xml.Process());
    // The two amounts use opposite separators, "-1.200,00" and "2,500.50", within one file, so the
    // format is decided number by number.
    EXPECT_EQ(xml.Get(0).Value, -1200);
    EXPECT_EQ(xml.Get(1).Value, 2500.5);
    EXPECT_EQ(xml.Get(0).Desc, "ALUGUEL ÇÃO");
    EXPECT_EQ(xml.AccountType, "SAVINGS");

    TQXOFXReader falta;
    falta.OFXFile = pasta.filePath("nao-existe.ofx");
    // A file that cannot be opened gives false, like one with bad content.
    EXPECT_FALSE(falta.Process());

    // The older format has its own reader, whose movement type is a number instead of a word. The
    // balance works the same way: 100 - (-15.5) = 115.5.
    TQXOFCReader ofc;
    ofc.OFCFile = arquivo("extrato.ofc", "<OFC>\r\n<ACCTID>77\r\n<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20260110\r\n"
                                          "<TRNAMT>-15.5\r\n<FITID>C1\r\n</STMTTRN>\r\n<LEDGER>100\r\n</OFC>\r\n");
    ASSERT_TRUE(ofc.Process());
    ASSERT_EQ(ofc.Count(), 1);
    EXPECT_EQ(ofc.Get(0).MovType, 1);
    EXPECT_EQ(ofc.Get(0).Value, -15.5);
    EXPECT_DOUBLE_EQ(ofc.InitialBalance, 115.5);
}

TEST_F(ExtratoOfxTest, NumerosSemLocalidade)
{
    // Where both separators occur, the last one marks the decimals: "1.000,00" and "1,000.00" are
    // both 1000. One that is repeated, as in "1.234.567", can only separate thousands. Exponents
    // are refused.
    const struct {
        const char *texto;
        bool ok;
        double valor;
    } casos[] = {{"-200.00", true, -200},   {"50,00", true, 50},        {"1.000,00", true, 1000},
                 {"1,000.00", true, 1000},  {"1.234.567", true, 1234567}, {"+12.5", true, 12.5},
                 {"", false, 0},            {"abc", false, 0},          {"1e5", false, 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        double v = 0;
        EXPECT_EQ(ofx::lernumero(c.texto, v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.valor);
        }
    }
    // 2024 is a leap year and 2023 is not; a day that does not exist gives an invalid date and is
    // not moved to 1 March.
    EXPECT_EQ(ofx::lerdata("20240229"), QDate(2024, 2, 29));
    EXPECT_FALSE(ofx::lerdata("20230229").isValid());
}

TEST(ExtratoOfxBanco, UpgradeWidensTheColumnOfTheBanksIds)
{
    // Starts from an empty database, so the table has just the old column width and nothing else
    // can affect the result.
    auto t = TestDb::empty();
    auto d = t->connect();
    db::Transaction *tr = d->defaultTransaction();
    db::Query::exec(tr, "create table ICONTAS (IDICONTA integer not null, NDOC varchar(20))");
    // Firebird carries out table changes at commit, so the insert below needs this one first.
    tr->commitRetaining();
    // The id is exactly 20 characters long and fills the old column.
    db::Query::exec(tr, "insert into ICONTAS values (1, '6f1c2a7e-93b4-4d2a-8')");
    alargarextrato(tr);
    // The length is not kept with the column: RDB$FIELD_SOURCE names the entry in RDB$FIELDS that
    // holds it, hence the join.
    EXPECT_EQ(db::Query::scalar(tr, "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                                    "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = 'ICONTAS' "
                                    "and rf.RDB$FIELD_NAME = 'NDOC'").toInt(),
              ofx::TAMANHO_FITID);
    EXPECT_EQ(db::Query::scalar(tr, "select NDOC from ICONTAS").toString(), "6f1c2a7e-93b4-4d2a-8");
}

// Adds the logged-in program and two accounts of one company to the file helpers. CONTAPADRAOFAT
// makes account 1 the one the statement screen opens with.
class ImportacaoOfxTest : public ExtratoOfxTest {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'BANCO', 1)");
        db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'OUTRO', 1)");
        db::Query::exec(DM->Transaction, "update CONFIG set CONTAPADRAOFAT = 1 where EMPRESA = 1");
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
    }
    static int linhas(qint64 conta)
    {
        return db::Query::scalar(DM->Transaction, "select count(*) from ICONTAS where IDCONTA = :c", {{"c", conta}})
            .toInt();
    }
};

TEST_F(ImportacaoOfxTest, ImportaUmaVezPorContaEExplicaArquivoRuim)
{
    const QString sgml = arquivo("sgml.ofx", QByteArray(SGML_CABECALHO) + SGML);
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(f.conta(), 1);
    // The path is queued first, because ac_ofxClick asks for the file while it runs.
    mensagens.answerText(sgml);
    f.ac_ofxClick();
    EXPECT_EQ(linhas(1), 2);
    // A second connection sees committed rows only, so this proves that the import ended with a
    // commit.
    auto outra = amb.outraEstacao();
    // NDOC receives the bank's id, A1, and not the cheque number 000101. The memo goes to both
    // text columns and the row counts as reconciled from the start.
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(),
                                "select VALOR || '|' || DESCRICAO || '|' || HISTORICOIMP || '|' || NDOC || '|' || "
                                "CONCILIADA || '|' || DATA from ICONTAS where NDOC = 'A1'")
                  .toString(),
              "-200.0000000000000|PAGTO FORNECEDOR|PAGTO FORNECEDOR|A1|1|2026-01-05");
    // The same file again: both ids are already in the account, so the count stays at 2.
    mensagens.answerText(sgml);
    f.ac_ofxClick();
    EXPECT_EQ(linhas(1), 2);
    // the look-up is per account
    f.cb_conta->setCurrentIndex(f.cb_conta->findData(2));
    mensagens.answerText(sgml);
    f.ac_ofxClick();
    EXPECT_EQ(linhas(2), 2);

    // without identifiers every reading is imported again
    const QString semid = arquivo("semid.ofx", "<OFX><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260101<TRNAMT>-1"
                                               "<MEMO>TARIFA</STMTTRN></OFX>");
    // There is no FITID to recognise the transaction by, so two readings add two rows to the two
    // already there.
    mensagens.answerText(semid);
    f.ac_ofxClick();
    mensagens.answerText(semid);
    f.ac_ofxClick();
    EXPECT_EQ(linhas(2), 4);

    const int antes = linhas(2);
    mensagens.answerText(arquivo("planilha.ofx", "Data;Valor\r\n"));
    f.ac_ofxClick();
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_TRUE(mensagens.last().text.contains("não é um extrato OFX")) << mensagens.last().text.toStdString();
    // A readable statement with no transactions gets a plain notice, unlike the spreadsheet file
    // above, which is reported as an error.
    mensagens.answerText(arquivo("vazio.ofx", "<OFX><LEDGER>1</OFX>"));
    f.ac_ofxClick();
    EXPECT_EQ(mensagens.last().text, "O arquivo não contém lançamentos.");
    EXPECT_EQ(linhas(2), antes);

    // cancelled: nothing
    const int mostradas = mensagens.shown.size();
    // False stands for a cancelled file choice. The one message added is that question itself, so
    // nothing else may be shown after it.
    mensagens.answerText(QString(), false);
    f.ac_ofxClick();
    EXPECT_EQ(mensagens.shown.size(), mostradas + 1);
}

// Returns the first column of a query as text, whatever it is called, in the order the query
// gives.
QStringList coluna(db::Transaction *tr, const QString &sql)
{
    db::Query q(tr->database(), tr);
    q.setSQL(sql);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << q.value(q.fields().first().name).toString();
    return l;
}

// The sample files are found through an environment variable that has to hold the source
// directory; unset, it reads as empty text and the path leads nowhere.
QString dados(const char *nome)
{
    return qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR") + "/tests/finance/dados/" + nome;
}

// Statements as banks write them: each file imported through the statement's menu, then what
// the account holds checked; a file refused writes nothing.
TEST_F(ImportacaoOfxTest, StatementFilesAreImportedWholeOrRefusedWhole)
{
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(f.conta(), 1);
    const struct Caso {
        const char *arquivo;
        QString mensagem;   // the whole message, or what an error begins with
        QStringList linhas; // DATA|VALOR|NDOC|DESCRICAO of the account afterwards
    } casos[] = {
        // cut inside the last transaction, after its amount; cut before the list and the file close;
        // a transaction that never closes
        {"ofx-cortado-na-transacao.ofx",
         "O arquivo \"ofx-cortado-na-transacao.ofx\" está incompleto: falta </STMTTRN>. Nenhum lançamento foi importado.",
         {}},
        {"ofx-cortado-apos-transacao.ofx",
         "O arquivo \"ofx-cortado-apos-transacao.ofx\" está incompleto: falta </BANKTRANLIST>. Nenhum lançamento foi "
         "importado.",
         {}},
        {"ofx-sem-fim-de-transacao.ofx",
         "O arquivo \"ofx-sem-fim-de-transacao.ofx\" está incompleto: falta </STMTTRN>. Nenhum lançamento foi importado.",
         {}},
        // four ids alike in their first 32 characters are four transactions
        {"ofx-ids-longos.ofx",
         "4 lançamento(s) importado(s); 0 já existia(m) na conta.",
         {"2026-01-05|-35.00|6f1c2a7e-93b4-4d2a-8c11-5e0a7b3f0001|PADARIA CENTRAL",
          "2026-01-05|-35.00|6f1c2a7e-93b4-4d2a-8c11-5e0a7b3f0002|PADARIA CENTRAL",
          "2026-01-12|-142.30|6f1c2a7e-93b4-4d2a-8c11-5e0a7b3f0003|POSTO AVENIDA",
          "2026-01-20|200.00|6f1c2a7e-93b4-4d2a-8c11-5e0a7b3f0004|PAGAMENTO RECEBIDO"}},
        {"ofx-ids-longos.ofx", "0 lançamento(s) importado(s); 4 já existia(m) na conta.", {}},
        // an empty balance is no balance; NAME stands in for a missing MEMO
        {"ofx-saldo-vazio-name-checknum.ofx",
         "2 lançamento(s) importado(s); 0 já existia(m) na conta.",
         {"2026-02-03|-1250.00|20260203001|CHEQUE COMPENSADO", "2026-02-04|3000.00|20260204001|TED 341 CLIENTE ABC"}},
    };
    // The cases run on one account without clearing it, so the expected rows pile up. A refused or
    // repeated file adds nothing to the list.
    QStringList conta;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        mensagens.answerText(dados(c.arquivo));
        f.ac_ofxClick();
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        // Appending is enough to match the sorted query, because the later file's dates in
        // February follow those in January.
        conta << c.linhas;
        // The cast gives two decimals, as in "-35.00", in place of the long form of a
        // floating-point value.
        EXPECT_EQ(coluna(DM->Transaction, "select DATA || '|' || cast(VALOR as numeric(12, 2)) || '|' || NDOC || '|' || DESCRICAO from ICONTAS "
                                          "where IDCONTA = 1 order by DATA, NDOC"),
                  conta);
    }
    TQXOFXReader cheque;
    cheque.OFXFile = dados("ofx-saldo-vazio-name-checknum.ofx");
    ASSERT_TRUE(cheque.Process());
    // The reader keeps the cheque number apart from the bank's id; the row imported from it above
    // carries 20260203001 in NDOC.
    EXPECT_EQ(cheque.Get(0).Document, "000851");
    EXPECT_EQ(cheque.FinalBalance, 0);
}

// Rows imported by an earlier version kept the first 20 characters of the id: the same
// transaction is recognised by its date, value and text, gets its whole id, and stands for one
// transaction only.
TEST_F(ImportacaoOfxTest, RowsWithIdsCutByAnEarlierVersionAreNotImportedAgain)
{
    // Matches the first transaction of the file in date, value and text, with the id shortened to
    // 20 characters.
    MovConta antigo;
    antigo.idconta = 1;
    antigo.data = QDate(2026, 1, 5);
    antigo.valor = -35;
    antigo.descricao = antigo.historicoimp = "PADARIA CENTRAL";
    antigo.ndoc = "6f1c2a7e-93b4-4d2a-8";
    antigo.conciliada = true;
    const qint64 id = lancarmovimento(DM->Transaction, antigo);
    DM->Transaction->commitRetaining();
    TQXOFXReader r;
    r.OFXFile = dados("ofx-ids-longos.ofx");
    ASSERT_TRUE(r.Process());
    // Two transactions of the file share this date, value, text and shortened id. The old row
    // answers for one of them, so the other is imported along with the two later ones: 4 - 1 = 3.
    EXPECT_EQ(importarofx(DM->Transaction, 1, r), 3);
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select NDOC from ICONTAS where IDICONTA = :id", {{"id", id}}).toString(),
              "6f1c2a7e-93b4-4d2a-8c11-5e0a7b3f0001");
    // The old row was completed, not replaced: one kept and three new.
    EXPECT_EQ(linhas(1), 4);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    // Called after QApplication exists and before the tests start opening dialogs.
    vigiarModais();
    return RUN_ALL_TESTS();
}
