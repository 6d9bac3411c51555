// The typed lookup lists on real database files: the generic editor, the payment kinds
// and the units, each keeping its entries per company.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "GrupoEspecie.h"
#include "GrupoFin.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "Unidades.h"
#include "Widgets.h"

using namespace ambiente;

// GoogleTest finds PrintTo by the namespace of the argument, so it must live where QString does,
// even in a Qt built inside a namespace. With it a failed comparison shows readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test gets a new fixture. Members are built in the order declared and destroyed in reverse,
// so amb is there before principal and outlives it.
class Listas : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        // Company 1 is current at the start of every test. Two of the accounts below are its own
        // and the third belongs to company 2, so a list filtered by company shows two.
        principal.definirempresa(1, "MINHA EMPRESA");
        db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
        db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'BANCO', 1)");
        db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (3, 'DA FILIAL', 2)");
        // Without this commit the accounts would stay invisible to other connections.
        DM->Transaction->commitRetaining();
    }

    // The entries of a code as another workstation sees them: "DESCRICAO/EMPRESA".
    QStringList gravadas(const QString &tipo) const
    {
        // A second connection sees only committed rows, which is how the tests tell a posted entry
        // from a permanent one. It is declared before q, so it outlives the query that uses it.
        auto outra = amb.outraEstacao();
        db::Query q(outra.get(), outra->defaultTransaction());
        q.setSQL("select DESCRICAO, EMPRESA from GRUPOFIN where TIPO = :t order by DESCRICAO");
        q.setParam("t", tipo);
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.asString("DESCRICAO") + "/" + q.asString("EMPRESA");
        return l;
    }

    // Types an entry into the editor's grid the way a user does: "Novo", the text, Enter.
    static void digitar(TGrupoFinForm &f, const QString &texto)
    {
        f.bt_novo->click();
        // The cell editor exists only while the cell is being edited, so it is looked up after
        // "Novo" has opened the new row.
        QWidget *editor = f.DBGrid1->indexWidget(f.DBGrid1->currentIndex());
        // ASSERT_NE returns from this function only; the calling test goes on after the failure.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the grid writes the cell once Enter is handled
    }
};

} // namespace

TEST_F(Listas, AnEntryOfTheBrandsEditorCarriesItsCodeAndCompanyAndStaysInItsCompany)
{
    {
        TGrupoFinForm f;
        // The label's text is the code stored in TIPO, and so it is set before the form is shown.
        f.sLabel1->setText("MARC");
        f.setWindowTitle(TGrupoFinForm::titulo("MARC"));
        f.show();
        EXPECT_EQ(f.windowTitle(), "Marcas");
        digitar(f, "ACME");
        digitar(f, "BOSCH"); // the first row is posted when the grid leaves it
        // ACME is already posted, while BOSCH still sits in an unposted insert. That makes the
        // close below responsible for saving it.
        EXPECT_EQ(DM->GrupoFinQuery->state(), db::DatasetState::Insert);
        f.close(); // the row still being typed is kept, and closing commits
    }
    EXPECT_EQ(gravadas("MARC"), QStringList({"ACME/1", "BOSCH/1"}));

    // The same code under another company starts empty, and the same description can be entered
    // again: ACME ends up stored once for each company.
    principal.definirempresa(2, "FILIAL NORTE");
    TGrupoFinForm f;
    f.sLabel1->setText("MARC");
    f.show();
    EXPECT_EQ(DM->GrupoFinQuery->recordCount(), 0);
    digitar(f, "ACME");
    f.close();
    EXPECT_EQ(gravadas("MARC"), QStringList({"ACME/1", "ACME/2", "BOSCH/1"}));
}

TEST_F(Listas, DeletingAsksFirstAndTheUnsavedRowAsksNothing)
{
    // Inserted directly and committed, so the test starts from a saved row without going through
    // the editor.
    db::Query::exec(DM->Transaction, "insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (1, 'ITAU', 'BC', 1)");
    DM->Transaction->commitRetaining();
    TGrupoFinForm f;
    f.sLabel1->setText("BC");
    f.show();
    ASSERT_EQ(DM->GrupoFinQuery->recordCount(), 1);

    // The answer is set before the click, because the question is asked and answered inside
    // click().
    mensagens.answer(QMessageBox::No);
    f.bt_excluir->click();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\nITAU");
    // Answering No must leave the row in the database, not just on the screen.
    EXPECT_EQ(gravadas("BC"), QStringList({"ITAU/1"}));

    f.bt_novo->click();
    f.bt_excluir->click();
    // The count stays at 1: a row never saved is dropped without a second question.
    EXPECT_EQ(mensagens.shown.size(), 1);

    // Makes sure no insert is pending and goes back to ITAU, so that the next click deletes the
    // saved row.
    DM->GrupoFinQuery->cancel();
    DM->GrupoFinQuery->first();
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    // Checked before the form closes: the second connection already misses the row, so the
    // deletion is committed at once and does not wait for close().
    EXPECT_EQ(gravadas("BC"), QStringList());
    f.close();
    EXPECT_EQ(gravadas("BC"), QStringList());
}

TEST(ListasTitulos, ThirteenCodesEachWithItsTitle)
{
    EXPECT_EQ(TGrupoFinForm::codigos().size(), 13);
    // The code is found whatever its case, and one outside the list, such as ES below, gives an
    // empty title.
    EXPECT_EQ(TGrupoFinForm::titulo("catc"), "Categoria");
    EXPECT_EQ(TGrupoFinForm::titulo("OSHRS"), "Categoria de Horários");
    EXPECT_EQ(TGrupoFinForm::titulo("ES"), "");
}

TEST_F(Listas, PaymentKindsKeepTheirBillingKindAndAccount)
{
    TGrupoEspecieForm f;
    f.show();
    // QApplication::focusWidget() answers for the active window, so the form must be made active
    // before the focus check further down.
    QApplication::setActiveWindow(&f);
    // Three accounts were inserted, but the one of company 2 is left out.
    EXPECT_EQ(f.ContasQuery->recordCount(), 2);
    EXPECT_FALSE(f.editando());
    EXPECT_FALSE(f.ed_descricao->isEnabled());

    // "Gravar" with an empty description keeps editing and writes nothing
    f.bt_cadastrar->click();
    EXPECT_TRUE(f.editando());
    EXPECT_EQ(QApplication::focusWidget(), f.ed_descricao);
    f.bt_gravar->click();
    EXPECT_TRUE(f.editando());
    EXPECT_EQ(gravadas("ES"), QStringList());

    // saved without touching the radio group: cash
    QTest::keyClicks(f.ed_descricao, "DINHEIRO");
    f.bt_gravar->click();
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(gravadas("ES"), QStringList({"DINHEIRO/1"}));
    // No description is needed in the filter, since DINHEIRO is the only ES row so far.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select TIPO2 from GRUPOFIN where TIPO = 'ES'").toString(),
              "Dinheiro (a Vista)");
    // The row exists, as the check above proved, so the invalid result means that no account was
    // stored.
    EXPECT_FALSE(db::Query::scalar(DM->Transaction, "select CONTA from GRUPOFIN where TIPO = 'ES'").isValid());

    f.bt_cadastrar->click();
    QTest::keyClicks(f.ed_descricao, "BOLETO ITAU");
    f.rg_tipo->button(5)->click();
    // The account is picked by name but stored by its number: BANCO was inserted as IDCONTA 2, the
    // value expected in CONTA below.
    f.cb_conta->setCurrentIndex(f.cb_conta->findText("BANCO"));
    f.bt_gravar->click();
    // Read through another connection, so these values are the committed ones and not those held
    // by the form.
    auto outra = amb.outraEstacao();
    db::Query q(outra.get(), outra->defaultTransaction());
    q.setSQL("select * from GRUPOFIN where DESCRICAO = 'BOLETO ITAU'");
    q.open();
    EXPECT_EQ(q.asString("TIPO"), "ES");
    EXPECT_EQ(q.asInteger("EMPRESA"), 1);
    EXPECT_EQ(q.asString("TIPO2"), "Boleto (a Prazo)");
    EXPECT_EQ(q.asInteger("CONTA"), 2);

    // "Alterar", then "Cancelar": nothing changes
    DM->GrupoFinQuery->locate("DESCRICAO", "DINHEIRO");
    // moving to another kind while browsing leaves its fields closed
    EXPECT_FALSE(f.rg_tipo->isEnabled());
    EXPECT_FALSE(f.cb_conta->isEnabled());
    // The X typed next must vanish with "Cancelar"; were it kept, the list below would show a
    // changed description.
    f.bt_alterar->click();
    QTest::keyClicks(f.ed_descricao, "X");
    f.bt_cancelar->click();
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(gravadas("ES"), QStringList({"BOLETO ITAU/1", "DINHEIRO/1"}));

    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    // The row located earlier is still the current one after the cancel, so the question names
    // DINHEIRO and the BOLETO ITAU entry survives.
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\nDINHEIRO");
    EXPECT_EQ(gravadas("ES"), QStringList({"BOLETO ITAU/1"}));
}

TEST_F(Listas, UnitsAreStoredInCapitalsUnderTheirCodeAndCompany)
{
    {
        TUnidadesForm f;
        f.show();
        f.DBNavigator1->click(ui::DBNavigator::Insert);
        QTest::keyClicks(f.ed_sigla, "pcx");
        // The capitals already show in the field while typing, before anything is posted.
        EXPECT_EQ(f.ed_sigla->text(), "PCX");
        f.ed_descricao->setText("Peça");
        // setText() does not emit textEdited, which Qt keeps for edits made by the user, so the
        // signal is sent by hand to stand for typing.
        emit f.ed_descricao->textEdited("Peça");
        f.DBNavigator1->click(ui::DBNavigator::Post);
        f.DBNavigator1->click(ui::DBNavigator::Insert);
        QTest::keyClicks(f.ed_sigla, "kgs");
        EXPECT_EQ(f.ed_sigla->text(), "KGS");
        f.close(); // the unit being typed is posted
    }
    // posted, not committed: the rows become permanent with the next commit
    EXPECT_EQ(gravadas("UNID"), QStringList());
    // The commit comes from the test, on the shared transaction. Only then does the other
    // connection see both units, including KGS, which close() posted.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(gravadas("UNID"), QStringList({"KGS/1", "PCX/1"}));
    // For a unit the abbreviation is in DESCRICAO and the longer text in TIPO2, which keeps its
    // own case: Peça is not turned into capitals.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select TIPO2 from GRUPOFIN where DESCRICAO = 'PCX'").toString(), "Peça");

    principal.definirempresa(2, "FILIAL NORTE");
    TUnidadesForm f;
    f.show();
    // Both units belong to company 1, so company 2 sees none.
    EXPECT_EQ(DM->GrupoFinQuery->recordCount(), 0);
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication, and it must exist before the first of them is built.
    QApplication app(argc, argv);
    // A style that ships with Qt, so the widgets do not depend on the desktop's own.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
