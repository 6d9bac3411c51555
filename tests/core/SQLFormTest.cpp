// The SQL console on a real database: statement kinds, history, errors, the shared
// transaction and the spreadsheet export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <zip.h>

#include "DM.h"
#include "DbError.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SQLForm.h"
#include "TestDb.h"
#include "ui/ExportXlsx.h"
#include "ui/SQLHighlighter.h"

using db::Query;

namespace {

// Compared as the whole message text, both to confirm a run and, in the transaction control test,
// to prove that a refused statement was not reported as done.
const QString SUCESSO = QStringLiteral("Comando SQL Executado com Sucesso !!!");

// One member of a zip archive, empty when missing.
QByteArray lerDoZip(const QString &arquivo, const char *membro)
{
    int err = 0;
    // libzip takes the path as bytes, so the name goes through QFile::encodeName; without it an
    // accented name such as "Relatório" might not be found. Read-only mode means that closing the
    // archive never rewrites the file under test.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    // The size is that of the uncompressed member and holds only when zip_stat returns 0, so the
    // buffer is sized inside this branch. A member that cannot be opened leaves the result empty.
    if (zip_stat(z, membro, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, membro, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// The schema with two companies, built once; each test works on its own copy.
class Console : public testing::Test {
protected:
    // Runs once before the first test of the suite. The release() hands the database over to the
    // static pointer, which TearDownTestSuite deletes. The name 'Filial DELETE' puts a command
    // word in the data itself, for the select and export tests.
    static void SetUpTestSuite()
    {
        s_modelo = TestDb::withSchema([](db::Transaction *tr) {
            Query::exec(tr, QString::fromUtf8("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (1, 'Matriz Ação', '11')"));
            Query::exec(tr, QString::fromUtf8("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (2, 'Filial DELETE', '22')"));
            // Both rows were inserted with fixed keys, so the generator has to be moved past them:
            // gen_id(GEN_EMPRESA_ID, 1) then gives 3, the key the insert case of the command test
            // looks up.
            Query::exec(tr, QStringLiteral("set generator GEN_EMPRESA_ID to 2"));
        }).release();
    }

    static void TearDownTestSuite()
    {
        delete s_modelo;
        s_modelo = nullptr;
    }

    // The order matters: the file is copied before the connection opens it, and DM is connected
    // before the form is built. The controls are looked up by object name, so renaming one in the
    // form stops every test of this fixture here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("console.fdb"));
        ASSERT_TRUE(QFile::copy(s_modelo->path(), m_path));
        DM = new TDM;
        DM->Database->setDatabaseName(m_path);
        DM->Database->connect();
        form = std::make_unique<TSQLForm>();
        editor = form->findChild<QPlainTextEdit *>(QStringLiteral("AdvMemo1"));
        historico = form->findChild<QPlainTextEdit *>(QStringLiteral("edHistorico"));
        grade = form->findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        ASSERT_TRUE(editor && historico && grade);
    }

    // The form goes first, while DM and its connection still exist, then the connection is closed
    // and DM deleted. The temporary folder is a member and is removed after this, once the
    // database file is no longer open.
    void TearDown() override
    {
        form.reset();
        DM->Database->disconnect();
        delete DM;
    }

    // A second connection to the same file with a transaction of its own, so it sees only what the
    // program has committed. The caller owns it; held in a local variable, it is gone before
    // TearDown runs.
    std::unique_ptr<db::Database> outraEstacao() const
    {
        auto d = std::make_unique<db::Database>();
        d->setDatabaseName(m_path);
        d->connect();
        return d;
    }

    QPushButton *botao(const char *nome) const { return form->findChild<QPushButton *>(QString::fromLatin1(nome)); }

    // Goes through the real button, so the click handler is tested too. The click is delivered
    // before mouseClick returns, so the grid, the messages and the history can be checked on the
    // next line.
    void executar(const QString &sql)
    {
        editor->setPlainText(sql);
        QTest::mouseClick(botao("sBitBtn1"), Qt::LeftButton);
    }

    // Counts the header that opens each entry, whatever the number of lines in the statement. The
    // count holds as long as no statement run by a test contains that same text.
    int entradasNoHistorico() const
    {
        return int(historico->toPlainText().count(QStringLiteral("/*Comando SQL - ")));
    }

    // Reads the display role, the formatted text the user sees and not the raw value: 2.5 comes
    // back as "2,5".
    QString celula(int linha, int coluna) const
    {
        return grade->model()->index(linha, coluna).data().toString();
    }

    // Follows the model's column order; columns moved by hand in the header do not change this
    // list.
    QStringList titulos() const
    {
        QStringList t;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            t << grade->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }

    // Replies given with answer and answerText have to be set before the click that needs them,
    // since the dialog comes up during that click. The shown list keeps growing, so tests clear it
    // before the step whose messages they count.
    MessageRecorder mensagens;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TSQLForm> form;
    QPlainTextEdit *editor = nullptr;
    QPlainTextEdit *historico = nullptr;
    QTableView *grade = nullptr;
    // Shared by all tests of the suite and used only as the source of the copy, so a test that
    // changes data or drops rows cannot affect another.
    static inline TestDb *s_modelo = nullptr;
};

// Selects fill the grid even where the words of a command appear in literals, comments or
// longer names; no message is shown.
TEST_F(Console, SelectPreencheAGradeMesmoComPalavrasDeComandoNoTexto)
{
    // All four give two columns and the same two rows in the same order, so one set of checks
    // serves them. The command words sit in a literal, in both kinds of comment and inside the
    // aliases INSERTED and UPDATED_BY.
    const QStringList selects = {
        QStringLiteral("select IDEMPRESA, RAZAO from EMPRESA order by IDEMPRESA"),
        QStringLiteral("select IDEMPRESA, RAZAO from EMPRESA where RAZAO <> 'DELETE' or RAZAO like '%DELETE%' "
                       "order by IDEMPRESA"),
        QStringLiteral("/* UPDATE EMPRESA */ select IDEMPRESA, RAZAO from EMPRESA\n-- insert, alter\norder by 1"),
        QStringLiteral("select IDEMPRESA as INSERTED, RAZAO as UPDATED_BY from EMPRESA order by 1"),
    };
    for (const QString &sql : selects) {
        SCOPED_TRACE(sql.toStdString());
        mensagens.shown.clear();
        executar(sql);
        EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join(" | ").toStdString();
        ASSERT_EQ(grade->model()->rowCount(), 2);
        ASSERT_EQ(grade->model()->columnCount(), 2);
        EXPECT_EQ(celula(0, 0), "1");
        EXPECT_EQ(celula(0, 1), QString::fromUtf8("Matriz Ação"));
        EXPECT_EQ(celula(1, 1), QStringLiteral("Filial DELETE"));
        // A widget holds the keyboard focus only inside a visible window, so the focus counts only
        // if the form is on screen.
        EXPECT_TRUE(grade->hasFocus() || !form->isVisible());
    }
    // The titles are those of the last select in the list, which shows that the grid uses the
    // aliases and not the column names.
    EXPECT_EQ(titulos(), (QStringList{"INSERTED", "UPDATED_BY"}));
    EXPECT_EQ(entradasNoHistorico(), 4);

    // a new result brings its own columns; the old ones go
    executar(QStringLiteral("select CNPJ from EMPRESA where IDEMPRESA = 2"));
    EXPECT_EQ(titulos(), QStringList{"CNPJ"});
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(celula(0, 0), "22");
}

// Everything that is not a select runs as a command: the success box, no rows, the change
// made inside the program's transaction.
TEST_F(Console, ComandosMostramSucessoEValemNaHora)
{
    // One statement for the console, a query that yields a single value, and the value it must
    // give afterwards.
    struct Caso {
        QString sql;
        QString verificacao;
        QVariant esperado;
    };
    // The cases run in this order on one database and build on each other. Two companies become
    // three with the insert and two again with the delete, leaving keys 1 and 3; that is why both
    // blocks, which update every row, expect a count of 2. A new case that adds or removes a
    // company changes those numbers.
    const QList<Caso> casos = {
        {QStringLiteral("update empresa set cnpj = '999' where idempresa = 1"),
         QStringLiteral("select CNPJ from EMPRESA where IDEMPRESA = 1"), QStringLiteral("999")},
        {QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO) values (gen_id(GEN_EMPRESA_ID, 1), 'Nova')"),
         QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = 3"), QStringLiteral("Nova")},
        {QStringLiteral("Delete From EMPRESA where IDEMPRESA = 2"),
         QStringLiteral("select count(*) from EMPRESA where IDEMPRESA = 2"), qint64(0)},
        {QStringLiteral("create table RASCUNHO (ID integer)"),
         QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'RASCUNHO'"), qint64(1)},
        {QStringLiteral("execute block as begin update EMPRESA set NOMEFANTASIA = 'bloco'; end"),
         QStringLiteral("select count(*) from EMPRESA where NOMEFANTASIA = 'bloco'"), qint64(2)},
        // a local variable of a block reaches the engine as typed
        {QStringLiteral("execute block as declare variable n varchar(20) = 'variavel'; "
                        "begin update EMPRESA set NOMEFANTASIA = :n; end"),
         QStringLiteral("select count(*) from EMPRESA where NOMEFANTASIA = 'variavel'"), qint64(2)},
    };
    // Fills the grid first, so that the zero rows and columns checked after the first command
    // prove that the old result was removed and not that the grid was empty from the start.
    executar(QStringLiteral("select * from EMPRESA"));
    ASSERT_GT(grade->model()->rowCount(), 0);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        mensagens.shown.clear();
        executar(c.sql);
        ASSERT_EQ(mensagens.shown.size(), 1) << mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(mensagens.last().text, SUCESSO);
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Information);
        EXPECT_EQ(mensagens.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(grade->model()->rowCount(), 0);
        EXPECT_EQ(grade->model()->columnCount(), 0);
        // Read through the program's own transaction with no commit by the test in between, so the
        // change has to be visible there as soon as the click returns.
        EXPECT_EQ(Query::scalar(DM->Transaction, c.verificacao), c.esperado);
    }
    // One entry for the select above and one for each of the six commands, 7 in all.
    EXPECT_EQ(entradasNoHistorico(), 1 + int(casos.size()));
}

// A statement the database rejects shows the engine's own text and adds nothing to the
// history; the previous result is gone.
TEST_F(Console, ComandoRejeitadoMostraOErroDoBancoSemHistorico)
{
    executar(QStringLiteral("select * from EMPRESA"));
    ASSERT_EQ(entradasNoHistorico(), 1);
    const QString antes = historico->toPlainText();

    // Different ways to fail: an unknown table, two statements in one text, an insert without its
    // key, a misspelt keyword and a text of blanks only.
    const QStringList rejeitados = {
        QStringLiteral("select * from NAOEXISTE"),
        QStringLiteral("update EMPRESA set RAZAO = 'x' where IDEMPRESA = 1; update EMPRESA set RAZAO = 'y'"),
        QStringLiteral("insert into EMPRESA (RAZAO) values ('sem chave')"),
        QStringLiteral("selec * from EMPRESA"),
        QStringLiteral("   \n  "),
    };
    for (const QString &sql : rejeitados) {
        SCOPED_TRACE(sql.toStdString());
        // what the engine itself says about the statement
        QString esperado;
        try {
            // Runs the same text directly and keeps the message of the exception, so the test does
            // not fix the engine's wording. Asking for the statement type is inside the try as
            // well, because a text that cannot be prepared may already fail there.
            Query q(DM->Database, DM->Transaction);
            q.setSQL(sql);
            // The cast to void gives both arms of the conditional the same type, which the
            // language requires when one of them is void.
            q.statementType() == db::StatementType::Select ? q.open() : void(q.execSQL());
        } catch (const db::DbError &e) {
            esperado = e.message();
        }
        // If the engine accepted the text, there would be no message to compare with and the case
        // would prove nothing, so the test stops here.
        ASSERT_FALSE(esperado.isEmpty());
        mensagens.shown.clear();
        executar(sql);
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().text, esperado);
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
        EXPECT_EQ(grade->model()->rowCount(), 0);
    }
    // Compares the whole text, so neither a new entry nor a change to the existing one goes
    // unnoticed.
    EXPECT_EQ(historico->toPlainText(), antes);
    // nothing of the rejected statements stayed in the transaction
    EXPECT_EQ(Query::scalar(DM->Transaction, QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = 1")).toString(),
              QString::fromUtf8("Matriz Ação"));
}

// Each run adds an empty line, the time line and the text as it ran.
TEST_F(Console, CadaExecucaoAcrescentaUmaEntradaNoHistorico)
{
    // The line break is deliberate: the entry must keep it, which makes each entry four lines
    // long: one empty, one with the time and two of SQL.
    const QString sql = QStringLiteral("select IDEMPRESA\nfrom EMPRESA");
    executar(sql);
    executar(sql);
    const QStringList linhas = historico->toPlainText().split(QLatin1Char('\n'));
    // Two entries of four lines give 8, the first starting at index 0 and the second at 4. The
    // indexing below relies on this size, hence the ASSERT.
    ASSERT_EQ(linhas.size(), 8) << historico->toPlainText().toStdString();
    const QRegularExpression hora(QStringLiteral("^/\\*Comando SQL - \\d\\d:\\d\\d:\\d\\d\\*/$"));
    for (int base : {0, 4}) {
        EXPECT_EQ(linhas[base], QString());
        EXPECT_TRUE(hora.match(linhas[base + 1]).hasMatch()) << linhas[base + 1].toStdString();
        EXPECT_EQ(linhas[base + 2], "select IDEMPRESA");
        EXPECT_EQ(linhas[base + 3], "from EMPRESA");
    }
    // the editor keeps its text; the first tab stays the editor's
    EXPECT_EQ(editor->toPlainText(), sql);
}

// F9 in the editor runs the text whatever modifier keys are held.
TEST_F(Console, F9NoEditorExecuta)
{
    form->show();
    editor->setPlainText(QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = 1"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F9);
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(celula(0, 0), QString::fromUtf8("Matriz Ação"));
    editor->setPlainText(QStringLiteral("update EMPRESA set CNPJ = 'F9' where IDEMPRESA = 2"));
    QTest::keyClick(editor, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    // The list was not cleared after the first F9, so a single text shows both that the select
    // gave no message and that the update gave exactly one.
    EXPECT_EQ(mensagens.texts(), QStringList{SUCESSO});
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("update EMPRESA set CNPJ = 'F9' where IDEMPRESA = 2"));
    EXPECT_EQ(entradasNoHistorico(), 2);
}

// A command the console reports as executed is committed at once, on its own: another
// workstation sees it, a later rollback of the program keeps it, and a screen's unsaved
// rows stay unsaved.
TEST_F(Console, ComandoExecutadoEhGravadoNaHoraSemAsLinhasPendentesDasTelas)
{
    DM->EmpresaQuery->open();
    DM->EmpresaQuery->append();
    DM->EmpresaQuery->setValue(QStringLiteral("RAZAO"), QStringLiteral("Tela sem gravar"));
    DM->EmpresaQuery->post(); // pending in the program's transaction
    // The test never sets the key of this row, so it reads it back after the post, to look for the
    // same row from the other workstation.
    const QVariant pendente = DM->EmpresaQuery->value(QStringLiteral("IDEMPRESA"));
    executar(QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO) values (7, 'Pelo console')"));
    ASSERT_EQ(mensagens.texts(), QStringList{SUCESSO});
    executar(QStringLiteral("update EMPRESA set CNPJ = '777' where IDEMPRESA = 1"));

    // the program's screens see it at once
    DM->EmpresaQuery->close();
    // Closing and opening runs the query again; the rows already read would not include the one
    // inserted by the console.
    DM->EmpresaQuery->open();
    EXPECT_TRUE(DM->EmpresaQuery->locate(QStringLiteral("IDEMPRESA"), 7));
    EXPECT_EQ(DM->EmpresaQuery->asString(QStringLiteral("RAZAO")), "Pelo console");

    auto outra = outraEstacao();
    // Ends the other station's work before each read but keeps its transaction usable, so that
    // each query looks at the database afresh over the same connection.
    const auto ler = [&](const QString &sql) {
        outra->defaultTransaction()->commitRetaining();
        return Query::scalar(outra->defaultTransaction(), sql);
    };
    EXPECT_EQ(ler(QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = 7")).toString(), "Pelo console");
    EXPECT_EQ(ler(QStringLiteral("select CNPJ from EMPRESA where IDEMPRESA = 1")).toString(), "777");
    EXPECT_EQ(ler(QStringLiteral("select count(*) from EMPRESA where IDEMPRESA = :id").replace(":id", pendente.toString()))
                  .toLongLong(),
              0);
    // Undoes only what the program's transaction still holds: 'Tela sem gravar' disappears, with a
    // count of 0 below, while company 7 is still there for the other workstation.
    DM->Transaction->rollbackRetaining();
    EXPECT_EQ(ler(QStringLiteral("select count(*) from EMPRESA where IDEMPRESA = 7")).toLongLong(), 1);
    EXPECT_EQ(Query::scalar(DM->Transaction, QStringLiteral("select count(*) from EMPRESA where RAZAO = 'Tela sem gravar'"))
                  .toLongLong(),
              0);
}

// Transaction control would end the transaction every screen works on: refused, and the
// program's transaction goes on with its pending work.
TEST_F(Console, ControleDeTransacaoRecusado)
{
    // Inserted directly and not through the console, which would have committed it. This pending
    // row is the probe for the statements that follow.
    Query::exec(DM->Transaction, QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO) values (8, 'Pendente')"));
    for (const QString &sql : {QStringLiteral("commit"), QStringLiteral("ROLLBACK"), QStringLiteral("commit retain"),
                               QStringLiteral("set transaction read only")}) {
        SCOPED_TRACE(sql.toStdString());
        mensagens.shown.clear();
        executar(sql);
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
        EXPECT_NE(mensagens.last().text, SUCESSO);
    }
    EXPECT_EQ(entradasNoHistorico(), 0);
    auto outra = outraEstacao();
    const QString conta = QStringLiteral("select count(*) from EMPRESA where IDEMPRESA = 8");
    // The counts tell the two kinds of damage apart: 0 here means that none of the commits took
    // effect, and 1 in the program's transaction means that the rollback did not either. After the
    // real commit the other workstation counts 1 too.
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), conta).toLongLong(), 0);
    outra->defaultTransaction()->commitRetaining();
    EXPECT_EQ(Query::scalar(DM->Transaction, conta).toLongLong(), 1);
    DM->Transaction->commitRetaining();
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), conta).toLongLong(), 1);
}

// The grid is written as an .xlsx workbook, the extension added once, and opened.
TEST_F(Console, ExportaAGradeParaXlsx)
{
    // The name holds the characters that XML reserves, and CEP is a number that must not turn into
    // text in the workbook.
    Query::exec(DM->Transaction, QStringLiteral("update EMPRESA set CEP = 12345678, NOMEFANTASIA = 'A & <B>' "
                                                "where IDEMPRESA = 1"));
    DM->Transaction->commit(); // the console reads what is committed
    executar(QStringLiteral("select IDEMPRESA, RAZAO, CEP, NOMEFANTASIA, cast('2026-03-05' as date) as DIA, "
                            "2.5e0 as VALOR from EMPRESA order by IDEMPRESA"));
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // The grid shows text formatted for the user, with day first and a decimal comma, whereas the
    // file checked below has to hold the plain values 46086 and 2.5.
    EXPECT_EQ(celula(0, 4), "05/03/2026");
    EXPECT_EQ(celula(0, 5), "2,5");

    const QString escolhido = QDir(m_dir.path()).filePath(QString::fromUtf8("Relatório"));
    mensagens.answerText(escolhido);
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    const QString arquivo = escolhido + QStringLiteral(".xlsx");
    // Exactly two in this order: the save dialog, then the opening of the finished file. A
    // question about replacing would make three.
    ASSERT_EQ(mensagens.shown.size(), 2) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(mensagens.shown[0].kind, ui::Message::SaveFile);
    EXPECT_EQ(mensagens.shown[0].text, QString::fromUtf8("Relatório"));
    EXPECT_EQ(mensagens.shown[1].kind, ui::Message::OpenDocument);
    EXPECT_EQ(mensagens.shown[1].value, arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));

    const QString folha = QString::fromUtf8(lerDoZip(arquivo, "xl/worksheets/sheet1.xml"));
    // texts are written inline, row by row
    const QString textos = folha + QString::fromUtf8(lerDoZip(arquivo, "xl/sharedStrings.xml"));
    // Searched in the sheet and the shared strings together, so the check holds wherever the
    // writer puts its texts; a missing shared strings member just adds nothing. The last text is
    // the escaped form of 'A & <B>'.
    for (const char *t : {"IDEMPRESA", "RAZAO", "CEP", "NOMEFANTASIA", "DIA", "VALOR", "Filial DELETE",
                          "A &amp; &lt;B&gt;"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(textos.contains(QString::fromUtf8("Matriz Ação")));
    // numbers stay numbers: 12345678 and 2.5 as values, the date as its serial (46086)
    EXPECT_TRUE(folha.contains(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>12345678</v></c>"))))
        << folha.toStdString();
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>2.5</v>")));
    EXPECT_TRUE(folha.contains(QStringLiteral("<v>46086</v>")));
    // Row 1 has the titles and rows 2 and 3 the two companies, in six columns A to F. F3 is
    // therefore the last cell, and a cell A4 would mean an extra row.
    EXPECT_TRUE(folha.contains(QStringLiteral("r=\"F3\"")));
    EXPECT_FALSE(folha.contains(QStringLiteral("r=\"A4\"")));
    const QString estilos = QString::fromUtf8(lerDoZip(arquivo, "xl/styles.xml"));
    EXPECT_TRUE(estilos.contains(QStringLiteral("<left style=\"thin\">"))) << estilos.toStdString();

    // a name that already ends in .xlsx keeps it once; an existing file is asked about
    const QByteArray original = [&] { QFile f(arquivo); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    mensagens.shown.clear();
    mensagens.answerText(arquivo);
    mensagens.answer(QMessageBox::No);
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    // The dialog and the question, with nothing opened after the No; the file must still match
    // byte for byte the copy read before.
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.shown[1].text, QStringLiteral("Arquivo %1 já existe. Deseja substituir ?").arg(arquivo));
    EXPECT_EQ(mensagens.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    f.close();

    // A narrower result than the first, so that leftovers of the old workbook would show:
    // NOMEFANTASIA was a title there and must be gone after the replacement.
    executar(QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = 2"));
    mensagens.shown.clear();
    mensagens.answerText(arquivo);
    mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    ASSERT_EQ(mensagens.shown.size(), 3);
    EXPECT_EQ(mensagens.shown[2].kind, ui::Message::OpenDocument);
    EXPECT_FALSE(QFile::exists(arquivo + QStringLiteral(".xlsx")));
    const QString substituido = QString::fromUtf8(lerDoZip(arquivo, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(substituido.contains(QStringLiteral("Filial DELETE")));
    EXPECT_FALSE(substituido.contains(QStringLiteral("NOMEFANTASIA")));
    // Hidden files are listed too, so that a temporary file whose name starts with a dot is also
    // found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}

// Without an open result the export stops at an error box and does not even ask for a file name.
// With a result but a cancelled dialog, the dialog is the only message and the folder still holds
// nothing but the database.
TEST_F(Console, ExportacaoSemResultadoOuCanceladaNaoGravaNada)
{
    // no result open (nothing ran yet, then a command)
    for (const QString &antes : {QString(), QStringLiteral("update EMPRESA set CNPJ = CNPJ")}) {
        // The first round runs nothing, the second a command, which closes any result; both must
        // leave the export with nothing to write.
        if (!antes.isEmpty())
            executar(antes);
        mensagens.shown.clear();
        QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().kind, ui::Message::Box);
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
    }
    // the dialog cancelled
    executar(QStringLiteral("select * from EMPRESA"));
    mensagens.shown.clear();
    mensagens.answerText(QString(), false);
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"console.fdb"});
}

// Writing into a folder that does not exist fails with a message; nothing is opened.
TEST_F(Console, FalhaAoGravarEhInformada)
{
    executar(QStringLiteral("select * from EMPRESA"));
    mensagens.shown.clear();
    mensagens.answerText(m_dir.filePath(QStringLiteral("naoexiste/lista")));
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    // The save dialog and then the error. The message names lista.xlsx although the answer was
    // lista, so the extension is added before the file is created.
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("naoexiste/lista.xlsx")));
}

// The layout the screens and the user rely on.
TEST_F(Console, TelaComSeusControles)
{
    EXPECT_EQ(form->windowTitle(), "Comandos SQL");
    EXPECT_EQ(form->objectName(), "SQLForm");
    auto *abas = form->findChild<QTabWidget *>(QStringLiteral("sPageControl1"));
    ASSERT_TRUE(abas);
    EXPECT_EQ(abas->tabText(0), "SQL");
    EXPECT_EQ(abas->tabText(1), QString::fromUtf8("Histórico"));
    EXPECT_EQ(abas->currentIndex(), 0);
    EXPECT_EQ(botao("sBitBtn1")->text(), "Executar SQL");
    EXPECT_EQ(botao("sBitBtn2")->text(), "Exportar p/ Excel");
    EXPECT_EQ(botao("sBitBtn3")->text(), "Fechar Janela");
    EXPECT_EQ(grade->selectionBehavior(), QAbstractItemView::SelectRows);
    form->show();
    // Waits until the window is really on screen; otherwise the invisible form expected after the
    // click could be one that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

// Colours of the SQL editor.
TEST(SQLHighlighter, PalavrasTextoNumerosEComentarios)
{
    QPlainTextEdit editor;
    // Attached before the text is set, so the colouring happens through the document's change
    // signal, as it does when the user types.
    new ui::SQLHighlighter(editor.document());
    editor.setPlainText(QStringLiteral("select \"Nome\", 42, 'where' from T -- fim\n/* um\ndois */ where"));
    // The highlighter keeps its colours in the block's layout and not in the character formats of
    // the text, so they are read from there. A range covers start up to but not including start +
    // length; a position outside all ranges gives an empty format.
    auto formatoEm = [&](int bloco, int pos) {
        const QTextBlock b = editor.document()->findBlockByNumber(bloco);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const QColor verde(0x00, 0x80, 0x00), azul(0x00, 0x00, 0xFF), fucsia(0xFF, 0x00, 0xFF), marinho(0x00, 0x00, 0x80);
    EXPECT_EQ(formatoEm(0, 0).foreground().color(), verde);             // select
    EXPECT_EQ(formatoEm(0, 8).foreground().color(), azul);              // "Nome"
    EXPECT_EQ(formatoEm(0, 15).foreground().color(), fucsia);           // 42
    EXPECT_EQ(formatoEm(0, 15).fontWeight(), QFont::Bold);
    // Position 20 is the w just after the opening quote at 19; the same word outside quotes on the
    // last line must be green.
    EXPECT_FALSE(formatoEm(0, 20).foreground().color() == verde);       // 'where' is text
    EXPECT_EQ(formatoEm(0, 27).foreground().color(), verde);            // from
    EXPECT_EQ(formatoEm(0, 36).foreground().color(), marinho);          // -- fim
    EXPECT_TRUE(formatoEm(0, 36).fontItalic());
    EXPECT_EQ(formatoEm(1, 3).foreground().color(), marinho);           // /* um
    // The comment opens in block 1 and closes here, so its state has to pass from one block to the
    // next. Position 9, after the closing mark, shows that it also ends.
    EXPECT_EQ(formatoEm(2, 1).foreground().color(), marinho);           // dois */
    EXPECT_EQ(formatoEm(2, 9).foreground().color(), verde);             // where
}

} // namespace

namespace {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 memoriaKiB(const char *campo)
{
    // Gives -1 when the file cannot be read or has no such field. From a line such as "VmRSS:
    // 1234 kB" it cuts the name and the colon, trims the blanks and takes the first word, 1234.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(QByteArray(campo) + ':'))
            return linha.mid(int(qstrlen(campo)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// From here on VmHWM measures the peak of what follows.
bool zerarPico()
{
    // On Linux, writing 5 to this file resets the peak resident size of the process. QFile may
    // buffer the byte, but f closes on return, so it is written before the caller goes on.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

// A select of 300,000 rows: the grid shows the first ones at once and reads more as it
// scrolls, across the program's commits; the export streams every row to the file while
// memory stays far under what the rows take once read.
TEST(ConsoleGrande, MostraAosPoucosEExportaSemGuardarAsLinhas)
{
    constexpr int LINHAS = 300000;
    auto banco = TestDb::withSchema([](db::Transaction *tr) {
        Query::exec(tr, QStringLiteral("create table GRANDE (ID integer not null primary key, NOME varchar(60), "
                                       "VALOR double precision, DIA date)"));
        // Firebird needs the new table committed before rows can go into it, so the creation ends
        // its transaction before the fill begins.
        tr->commit();
        Query preencher(tr->database(), tr);
        // The names with a colon in the block are its own variables; with the parameter check on
        // they would be taken for parameters of the query.
        preencher.setParamCheck(false);
        // The loop runs inside the server, which avoids 300,000 separate inserts. IDs go from 0 to
        // 299,999, so row n of the ordered result has ID n, which the checks below rely on.
        preencher.setSQL(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into GRANDE (ID, NOME, VALOR, DIA) values (:i, 'Cliente número ' || :i || ' da lista grande', "
            ":i * 1.5e0, dateadd(mod(:i, 3000) day to date '2020-01-01')); i = i + 1; end end").arg(LINHAS));
        preencher.execSQL();
    });
    MessageRecorder mensagens;
    DM = new TDM;
    DM->Database->setDatabaseName(banco->path());
    DM->Database->connect();
    {
        // Lives in an inner scope so that it is destroyed before the connection is closed and DM
        // deleted, the same order as in the fixture's TearDown.
        TSQLForm form;
        auto *editor = form.findChild<QPlainTextEdit *>(QStringLiteral("AdvMemo1"));
        auto *grade = form.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
        form.show();
        editor->setPlainText(QStringLiteral("select ID, NOME, VALOR, DIA from GRANDE order by ID"));
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
        ASSERT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join(" | ").toStdString();
        const int primeiros = grade->model()->rowCount();
        EXPECT_GT(primeiros, 0);
        EXPECT_LT(primeiros, 5000);
        EXPECT_EQ(grade->model()->index(0, 1).data().toString(), QString::fromUtf8("Cliente número 0 da lista grande"));

        // the program commits meanwhile (real commits of its one transaction); the grid reads on
        Query::exec(DM->Transaction, QStringLiteral("update EMPRESA set CNPJ = CNPJ"));
        DM->Transaction->commit();
        // Reaching the bottom makes the view ask the model for more rows, and the events have to
        // be processed for that to happen.
        for (int i = 0; i < 3; ++i) {
            grade->scrollToBottom();
            QApplication::processEvents();
        }
        const int depois = grade->model()->rowCount();
        EXPECT_GT(depois, primeiros);
        // The last row read must have its own index as ID, so no row was lost or repeated across
        // the commit.
        EXPECT_EQ(grade->model()->index(depois - 1, 0).data().toLongLong(), depois - 1);

        // the grid's column order is the export's
        grade->horizontalHeader()->moveSection(1, 3);
        const QString arquivo = QDir(banco->dir()).filePath(QStringLiteral("grande.xlsx"));
        mensagens.answerText(arquivo);
        // Taken right before the peak is reset and the export starts, so the difference covers the
        // export alone and not the rows the grid already holds.
        const qint64 antes = memoriaKiB("VmRSS");
        ASSERT_TRUE(zerarPico());
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("sBitBtn2")), Qt::LeftButton);
        const qint64 pico = memoriaKiB("VmHWM");
        ASSERT_EQ(mensagens.shown.size(), 2) << mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(mensagens.shown[1].kind, ui::Message::OpenDocument);
        // 300,000 rows of four values take well over 60 MiB once read into memory
        EXPECT_LT(pico - antes, 24 * 1024) << "pico " << pico << " KiB, antes " << antes << " KiB";
        EXPECT_EQ(grade->model()->rowCount(), depois) << "the grid keeps its place";

        const QByteArray folha = lerDoZip(arquivo, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(folha.contains("<c r=\"A1\""));
        EXPECT_TRUE(folha.contains("<t>DIA</t>")) << folha.left(600).toStdString();
        // One title row and 300,000 rows of data end at row 300,001 in four columns, so D300001
        // has to exist and A300002 must not.
        EXPECT_TRUE(folha.contains(QStringLiteral("<c r=\"D%1\"").arg(LINHAS + 1).toLatin1()));
        EXPECT_FALSE(folha.contains(QStringLiteral("<c r=\"A%1\"").arg(LINHAS + 2).toLatin1()));
        // Cuts the sheet down to its last row, so the last ID, 299,999, and its name are looked
        // for only there. If the row is missing the index is -1, and the ASSERT stops the test
        // before the cut.
        const int ultima = int(folha.lastIndexOf(QStringLiteral("<row r=\"%1\"").arg(LINHAS + 1).toLatin1()));
        ASSERT_GT(ultima, 0);
        const QByteArray fim = folha.mid(ultima);
        EXPECT_TRUE(fim.contains(QStringLiteral("<v>%1</v>").arg(LINHAS - 1).toLatin1())) << fim.toStdString();
        EXPECT_TRUE(fim.contains(QString::fromUtf8("Cliente número %1 da lista grande").arg(LINHAS - 1).toUtf8()))
            << fim.toStdString();
    }
    DM->Database->disconnect();
    delete DM;
    DM = nullptr;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before any test runs, because the expected texts such as "2,5" depend on the Brazilian
    // format.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
