#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestDb.h"
#include "Transaction.h"
#include "ui/DBControls.h"

using namespace db;

namespace {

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
        tr->commitRetaining();
        Query::exec(tr, "insert into ITENS values (1, 'um', 1234.5, '2026-12-16', 'S')");
        Query::exec(tr, "insert into ITENS values (2, 'dois', 0.1, null, 'N')");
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
    EXPECT_EQ(data.text(), "//");

    desc.setFocus();
    desc.selectAll();
    QTest::keyClicks(&desc, "novo");
    EXPECT_EQ(f.ds->state(), DatasetState::Edit);
    EXPECT_EQ(f.ds->asString("DESCRICAO"), "novo");
    valor.setText("2.500,75");
    emit valor.textEdited(valor.text());
    data.setText("01/02/2027");
    emit data.textEdited(data.text());
    ativo.setChecked(true);
    f.ds->post(); // pending typed text of the numeric and date edits is written first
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
        w->setEnabled(false); // locked by the form while already disabled
        f.ds->open();
        EXPECT_FALSE(w->isEnabled());
        w->setEnabled(true);
        f.ds->close();
        f.ds->open(); // back to a row: enabled again by the control
        EXPECT_TRUE(w->isEnabled());
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
