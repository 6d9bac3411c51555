/*
 * Binds edits, check boxes, combos, date editors and grids to a dataset over a small ITENS table
 * in a scratch database, and checks the binding both ways. Each test using the table builds its
 * own Fixture, whose dataset opens on the first row. Moving the dataset must change what the
 * controls show, and typing or clicking must reach the dataset. Refusals arrive either as messages
 * held by a MessageRecorder or as a DbError thrown by the dataset.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestDb.h"
#include "Transaction.h"
#include "TextoData.h"
#include "ui/DBControls.h"
#include "ui/DateEdit.h"

using namespace db;

namespace {

// Members are destroyed in reverse order of declaration: the dataset, then its connection, then
// the database. The tests declare their controls after the Fixture, so these go before the dataset
// they point to.
struct Fixture {
    std::unique_ptr<TestDb> t = TestDb::empty();
    std::unique_ptr<Database> d;
    std::unique_ptr<Dataset> ds;
    Fixture()
    {
        d = t->connect();
        Transaction *tr = d->defaultTransaction();
        Query::exec(tr, "create table ITENS (IDITEM integer not null, DESCRICAO varchar(20), VALOR double precision, "
                        "DATA date, ATIVO varchar(1))");
        Query::exec(tr, "create generator GEN_ITENS_ID");
        // Firebird makes a new table usable only once its DDL is committed, so this comes before
        // the inserts. The retaining form keeps tr running for them.
        tr->commitRetaining();
        Query::exec(tr, "insert into ITENS values (1, 'um', 1234.5, '2026-12-16', 'S')");
        Query::exec(tr, "insert into ITENS values (2, 'dois', 0.1, null, 'N')");
        // The rows above bring their own keys, so the generator is moved past them and the next
        // append draws 3.
        Query::exec(tr, "set generator GEN_ITENS_ID to 2");
        ds = std::make_unique<Dataset>(d.get(), tr);
        ds->setSQL("select * from ITENS order by IDITEM");
        ds->setUpdateTable("ITENS", "IDITEM", "GEN_ITENS_ID");
        ds->setDisplayFormat("VALOR", "currency");
        ds->open();
    }
};

} // namespace

TEST(DBControls, EditsShowTheCurrentRowAndWriteBackPuttingTheDatasetInEdit)
{
    Fixture f;
    ui::DBEdit desc(f.ds.get(), "DESCRICAO");
    ui::DBEdit valor(f.ds.get(), "VALOR");
    ui::DBDateEdit data(f.ds.get(), "DATA");
    ui::DBCheckBox ativo(f.ds.get(), "ATIVO", "S", "N", "Ativo");
    EXPECT_EQ(desc.text(), "um");
    EXPECT_EQ(valor.text(), "1234,50");
    EXPECT_EQ(data.text(), "16/12/2026");
    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(desc.maxLength(), 20);

    f.ds->next();
    EXPECT_EQ(desc.text(), "dois");
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_EQ(data.text(), "");

    desc.setFocus();
    // Without the selection the letters would be added to 'dois'. No edit() is called, so the
    // keystrokes alone must start the edit.
    desc.selectAll();
    QTest::keyClicks(&desc, "novo");
    EXPECT_EQ(f.ds->state(), DatasetState::Edit);
    EXPECT_EQ(f.ds->asString("DESCRICAO"), "novo");
    // In Qt setText does not emit textEdited, which is kept for changes by the user, so the signal
    // is emitted by hand to pass for typing.
    valor.setText("2.500,75");
    emit valor.textEdited(valor.text());
    data.setText("01/02/2027");
    emit data.textEdited(data.text());
    ativo.setChecked(true);
    f.ds->post(); // pending typed text of the numeric and date edits is written first
    // The dot only groups thousands and the comma starts the decimals, so 2.500,75 becomes
    // 2500.75.
    EXPECT_EQ(f.ds->asFloat("VALOR"), 2500.75);
    EXPECT_EQ(f.ds->asDate("DATA"), QDate(2027, 2, 1));
    EXPECT_EQ(f.ds->asString("ATIVO"), "S");
}

TEST(DBControls, AnInvalidDateIsRefusedWithAMessageAndTheRowKeepsItsValue)
{
    Fixture f;
    MessageRecorder rec;
    ui::DBDateEdit data(f.ds.get(), "DATA");
    data.setText("31/02/2026");
    emit data.textEdited(data.text());
    EXPECT_FALSE(data.commitText());
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.last().title, "ERRO");
    EXPECT_EQ(f.ds->asDate("DATA"), QDate(2026, 12, 16));
}

TEST(DBControls, GridFollowsTheDatasetAndMovesIt)
{
    Fixture f;
    ui::DBGrid grid;
    grid.setDataset(f.ds.get());
    grid.setColumns({{"DESCRICAO", "Descrição", 100}, {"VALOR", "Valor", 80}});
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Descrição");
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "R$ 1.234,50");
    EXPECT_EQ(grid.currentIndex().row(), 0);
    f.ds->last();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.selectRow(0);
    EXPECT_EQ(f.ds->recNo(), 0);
    // IDITEM is left to the generator. The new row lands at index 2, and the grid must both grow
    // and move its current row there.
    f.ds->append();
    f.ds->setValue("DESCRICAO", "três");
    f.ds->post();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->index(2, 0).data().toString(), "três");
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST(DBControls, ChoiceControlsFollowTheRowButStayLockedWhenTheirFormLocksThem)
{
    Fixture f;
    ui::DBCheckBox ativo(f.ds.get(), "ATIVO", "S", "N", "Ativo");
    ui::DBComboBox combo(f.ds.get(), "ATIVO", {"S", "N"});
    // Both controls share one dataset, so each pass has to end with it open again; the closing and
    // opening also put the second pass back on the first row.
    for (QWidget *w : std::initializer_list<QWidget *>{&ativo, &combo}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_TRUE(w->isEnabled());
        w->setEnabled(false); // locked by the form while a row is shown
        f.ds->next();
        EXPECT_FALSE(w->isEnabled());
        f.ds->close();
        f.ds->open();
        EXPECT_FALSE(w->isEnabled());
        w->setEnabled(true);
        EXPECT_TRUE(w->isEnabled());
        f.ds->close(); // no row: disabled by the control itself
        EXPECT_FALSE(w->isEnabled());
        // isEnabled is already false, so this changes nothing visible. The control has to remember
        // the form's lock apart from its own reason for being disabled, or the open below would
        // enable it.
        w->setEnabled(false); // locked by the form while already disabled
        f.ds->open();
        EXPECT_FALSE(w->isEnabled());
        w->setEnabled(true);
        f.ds->close();
        f.ds->open(); // back to a row: enabled again by the control
        EXPECT_TRUE(w->isEnabled());
    }
}

// The one date editor: a free field (a filter), a field bound to a date column (a form) and a
// grid cell. Each takes the date however a shop types it, after one click anywhere in it,
// and keeps it whether the user leaves with Tab, Enter or a click elsewhere.
TEST(DateEditor, TakesTheDateHoweverItIsTypedAndKeepsItWhateverWayTheUserLeaves)
{
    Fixture f;
    MessageRecorder rec;
    f.ds->setEditMask("DATA", "99/99/9999;1;_"); // a date column with a mask (the sales order's) types as any
    QWidget janela;
    auto *g = new QGridLayout(&janela);
    auto *livre = new ui::DateEdit(QDate(2026, 3, 5), &janela);
    auto *vinculado = new ui::DBDateEdit(f.ds.get(), "DATA", &janela);
    auto *grade = new ui::DBGrid(&janela);
    grade->setDataset(f.ds.get());
    grade->setColumns({{"DESCRICAO", "Descrição", 100}, {"DATA", "Vencimento", 120}});
    grade->setEditableFields({"DATA"});
    auto *outro = new QLineEdit(&janela);
    g->addWidget(new QLabel("Vencimento:", &janela), 0, 0);
    g->addWidget(vinculado, 0, 1);
    g->addWidget(livre, 1, 1);
    g->addWidget(outro, 2, 1);
    g->addWidget(grade, 3, 0, 1, 2);
    janela.resize(500, 400);
    janela.show();
    // Qt gives keyboard focus only within the active window; without this focusWidget() would not
    // return the field and the asserts below would fail.
    QApplication::setActiveWindow(&janela);

    enum Saida { Tab, Enter, Clique };
    enum Campo { Livre, Vinculado, Celula };
    const char *digitados[] = {"17012027", "17/01/2027", "170127", "17/01/27", "17-01-2027", " 17.01.27"};
    const QDate esperada(2027, 1, 17);
    // Nothing selects the old date between this click and the typing, so the click itself must
    // leave the field ready to be overwritten.
    auto clicar = [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() * 2 / 3, w->height() / 2)); };
    for (Campo campo : {Livre, Vinculado, Celula})
        for (Saida saida : {Tab, Enter, Clique})
            for (const char *digitado : digitados) {
                SCOPED_TRACE(testing::Message() << "campo " << campo << ", saída " << saida << ", '" << digitado << "'");
                // Drops a date the previous run left unposted before moving; the free field is put
                // back too, so a pass rests on this run's typing.
                f.ds->cancel();
                f.ds->first();
                livre->setDate(QDate(2026, 3, 5));
                QWidget *editor = nullptr;
                if (campo == Celula) {
                    const QModelIndex i = grade->model()->index(0, 1);
                    const QRect r = grade->visualRect(i);
                    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
                    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
                    editor = QApplication::focusWidget();
                    ASSERT_NE(qobject_cast<ui::DateEdit *>(editor), nullptr);
                } else {
                    editor = campo == Livre ? static_cast<QWidget *>(livre) : vinculado;
                    // Focus is sent away first so that the click really enters the field, even
                    // when the run before ended in it.
                    outro->setFocus();
                    clicar(editor);
                    ASSERT_EQ(QApplication::focusWidget(), editor);
                }
                QTest::keyClicks(editor, QString::fromLatin1(digitado).trimmed());
                if (saida == Tab)
                    QTest::keyClick(editor, Qt::Key_Tab);
                else if (saida == Enter)
                    QTest::keyClick(editor, Qt::Key_Return);
                else
                    clicar(outro);
                // Lets work posted to the event loop, such as an item editor's commit and close,
                // finish before the values are read.
                QApplication::processEvents();
                if (campo == Livre) {
                    EXPECT_EQ(livre->date(), esperada);
                    EXPECT_EQ(livre->text(), "17/01/2027");
                } else {
                    // Read by row index, since leaving a cell may have moved the current record.
                    EXPECT_EQ(f.ds->valueAt(0, "DATA").toDate(), esperada);
                    if (campo == Vinculado) {
                        EXPECT_EQ(vinculado->text(), "17/01/2027");
                    } else {
                        EXPECT_EQ(grade->model()->index(0, 1).data().toString(), "17/01/2027");
                    }
                }
                EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
            }

    // what is no date is refused in words, naming the field by its caption
    f.ds->cancel();
    f.ds->first();
    const QVariant antes = f.ds->value("DATA");
    outro->setFocus();
    clicar(vinculado);
    QTest::keyClicks(vinculado, "31022026");
    QTest::keyClick(vinculado, Qt::Key_Tab);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.last().text.contains("Vencimento")) << rec.last().text.toStdString();
    // contains is case sensitive by default, so the column name in capitals fails here but the
    // ordinary word in lower case does not.
    EXPECT_FALSE(rec.last().text.contains("DATA")) << rec.last().text.toStdString();
    EXPECT_EQ(f.ds->value("DATA"), antes);
    rec.shown.clear();
    livre->setFocus();
    livre->selectAll();
    // Four bare digits are no accepted form. The field falls back to 05/03/2026, to which the last
    // run of the loop reset it.
    QTest::keyClicks(livre, "3113");
    QTest::keyClick(livre, Qt::Key_Return);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(livre->date(), QDate(2026, 3, 5)) << "the field keeps its date";
    EXPECT_EQ(livre->text(), "05/03/2026");
}

// A message about a field names it as the screen does: by the grid's heading or by the caption
// beside its control, never by its column.
TEST(DBControls, MessagesNameAFieldByTheCaptionTheUserReads)
{
    Fixture f;
    QWidget tela;
    auto *g = new QGridLayout(&tela);
    g->addWidget(new QLabel("Descrição do Item:", &tela), 0, 0);
    g->addWidget(new ui::DBEdit(f.ds.get(), "DESCRICAO", &tela), 0, 1);
    auto *grade = new ui::DBGrid(&tela);
    grade->setDataset(f.ds.get());
    // Each column has a single source for its caption here: VALOR only the grid heading, DESCRICAO
    // only the label.
    grade->setColumns({{"VALOR", "Valor Unitário", 80}});
    g->addWidget(grade, 1, 0, 1, 2);
    tela.show();

    f.ds->edit();
    try {
        f.ds->setValue("VALOR", "doze");
        ADD_FAILURE() << "taken";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "'doze' não é um valor válido para o campo Valor Unitário.");
    }
    f.ds->setValue("DESCRICAO", QString::fromUtf8("café ☕"));
    try {
        f.ds->post();
        ADD_FAILURE() << "posted";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains("O campo Descrição do Item contém")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("DESCRICAO")) << e.message().toStdString();
    }
}

TEST(DateEditor, ReadsTwoDigitYearsNearTodayAndNothingThatIsNoDate)
{
    // With 2026 as the current year, 45 is nineteen years ahead and reads as 2045, while 46 is
    // twenty ahead and reads as 1946.
    const int ano = QDate::currentDate().year();
    const int seculo = ano - ano % 100;
    EXPECT_EQ(db::lerdata(QStringLiteral("01/01/%1").arg(ano % 100 + 19, 2, 10, QLatin1Char('0'))),
              QDate(seculo + ano % 100 + 19, 1, 1));
    EXPECT_EQ(db::lerdata(QStringLiteral("01/01/%1").arg((ano + 20) % 100, 2, 10, QLatin1Char('0'))),
              QDate(ano + 20 - 100, 1, 1));
    // Refused are bare digits of the wrong count (2, 4, 7 or 9), days and months off the calendar,
    // a letter among the digits, and a missing year.
    for (const char *t : {"", "17", "1701", "1701202", "170120270", "31/02/2026", "17/13/2027", "a7/01/2027", "17/01"})
        EXPECT_FALSE(db::lerdata(QString::fromLatin1(t)).isValid()) << t;
    EXPECT_EQ(db::lerdata("7/1/2027"), QDate(2027, 1, 7));
}

int main(int argc, char **argv)
{
    // Widgets need a living QApplication, so it is built before the tests run and outlasts them.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
