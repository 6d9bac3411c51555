// The chart of accounts: the tree editor and the picker, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "BuscaPlanoConta.h"
#include "DialogoModal.h"
#include "EscolhaPlanoConta.h"
#include "MessageRecorder.h"
#include "PlanoConta.h"
#include "Principal.h"
#include "TelasFinanceiro.h"
#include "Widgets.h"

using namespace ambiente;

// Google Test finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of QString, which the two Qt macros open when Qt is built inside one. With it a failed
// comparison shows the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Types into a field as a user does: the old text selected and replaced.
inline void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    // keyClicks with an empty string sends no key and would leave the selected old text in place,
    // so clearing a field takes an explicit Delete.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
}

// Each test gets a fresh object of this class, built in declaration order: the environment, the
// message recorder, then the main form. Tests drive the screens through their widgets and then
// read the table back with gravados(), so both the display and the stored rows are checked.
class PlanoContaTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override { principal.definirempresa(1, "MINHA EMPRESA"); }

    // Inserts one account by plain SQL, bypassing the editor. DESCRICAO is composed as code, dash
    // and name, e.g. "2.1 - TARIFAS BANCARIAS", the same form the tests expect the editor to
    // store. An empty QVariant for mae means a top-level account. Nothing is committed here;
    // fixture() does that once for the batch.
    static void plano(int id, const QVariant &mae, const QString &codigo, const QString &nome, const QString &tipo)
    {
        db::Query::exec(DM->Transaction,
                        "insert into PLANODECONTA (IDPLANOCONTA, IDCONTAMAE, CODHIERARQUIA, DESCRICAO2, DESCRICAO, "
                        "TIPO, FLUXO) values (:id, :mae, :cod, :nome, :descricao, :tipo, 'nao')",
                        {{"id", id}, {"mae", mae}, {"cod", codigo}, {"nome", nome},
                         {"descricao", codigo + " - " + nome}, {"tipo", tipo}});
    }
    void fixture()
    {
        plano(1, {}, "1", "RECEITAS", "Receitas");
        plano(2, 1, "1.1", "VENDAS", "Receitas");
        plano(3, {}, "2", "DESPESAS", "Despesas");
        plano(4, 3, "2.1", "TARIFAS BANCARIAS", "Despesas");
        plano(5, 3, "2.2", "ALUGUEL", "Despesas");
        // The five ids were given by hand, so the generator has to catch up: the next generated
        // key is 6 and cannot collide with them.
        db::Query::exec(DM->Transaction, "set generator GEN_PLANODECONTA_ID to 5");
        // gravados() reads over another connection, which sees committed rows only.
        DM->Transaction->commitRetaining();
    }
    // The rows as another workstation sees them: "CODE|DESCRICAO|parent id|TIPO".
    QStringList gravados() const
    {
        auto outra = amb.outraEstacao();
        db::Query q(outra.get(), outra->defaultTransaction());
        q.setSQL("select * from PLANODECONTA order by IDPLANOCONTA");
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.asString("CODHIERARQUIA") + "|" + q.asString("DESCRICAO") + "|" + q.asString("IDCONTAMAE") + "|"
                     + q.asString("TIPO");
        return l;
    }
    // Walks the tree depth first and adds two spaces for each level below raiz. The starting item
    // itself is not listed, so passing the invisible root yields the whole tree with top-level
    // accounts unindented.
    static QStringList arvore(QTreeWidgetItem *raiz, const QString &recuo = QString())
    {
        QStringList l;
        for (int i = 0; i < raiz->childCount(); ++i) {
            l << recuo + raiz->child(i)->text(0);
            l << arvore(raiz->child(i), recuo + "  ");
        }
        return l;
    }
};

} // namespace

TEST_F(PlanoContaTest, TheTreeFollowsTheParentsAndANewChildTakesTheSelectedAccountAsParent)
{
    fixture();
    TPlanoContaForm f;
    f.show();
    EXPECT_EQ(arvore(f.tv_plano->invisibleRootItem()),
              QStringList({"1 - RECEITAS", "  1.1 - VENDAS", "2 - DESPESAS", "  2.1 - TARIFAS BANCARIAS", "  2.2 - ALUGUEL"}));
    EXPECT_FALSE(f.bt_gravar->isEnabled());

    f.tv_plano->setCurrentItem(f.tv_plano->topLevelItem(1)); // 2 - DESPESAS
    f.bt_cadastrar->click();
    EXPECT_TRUE(f.editando());
    // The field shows the parent's code, "2", while the row saved further down holds the parent's
    // id, 3. The new code is prefilled with the parent's code and a dot.
    EXPECT_EQ(f.ed_contamae->text(), "2");
    EXPECT_EQ(f.ed_codigo->text(), "2.");
    EXPECT_TRUE(f.rb_subgrupos->isChecked());
    EXPECT_FALSE(f.tv_plano->isEnabled());
    digitar(f.ed_codigo, "2.3");
    digitar(f.ed_nomenclatura, "ENERGIA");
    f.bt_gravar->click();
    // no group chosen: refused, still editing
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "Atenção");
    EXPECT_EQ(mensagens.last().text, "Campo \"Grupo\" de preenchimento obrigatório.");
    EXPECT_TRUE(f.editando());
    // Button 1 of the group is stored as Despesas and button 0 as Receitas.
    f.rg_grupo->button(1)->click(); // Despesas
    f.bt_gravar->click();
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(gravados().last(), "2.3|2.3 - ENERGIA|3|Despesas");
    EXPECT_TRUE(arvore(f.tv_plano->invisibleRootItem()).contains("  2.3 - ENERGIA"));

    // "Principal" makes a top-level account; an empty code leaves the name alone
    f.tv_plano->setCurrentItem(f.tv_plano->topLevelItem(0));
    f.bt_cadastrar->click();
    // Account 1 is selected, so without this click the new one would be its child. The saved row
    // has an empty parent, and with no code DESCRICAO is just "OUTRAS", without the dash.
    f.rb_principal->click();
    digitar(f.ed_codigo, "");
    digitar(f.ed_nomenclatura, "OUTRAS");
    f.rg_grupo->button(0)->click();
    f.bt_gravar->click();
    EXPECT_EQ(gravados().last(), "|OUTRAS||Receitas");
}

TEST_F(PlanoContaTest, AnEmptyChartStartsWithADotAndNoParentAndDeletingAParentKeepsItsChildren)
{
    {
        // The inner block destroys this form before the table is refilled, so the second form
        // loads the new rows from the start.
        TPlanoContaForm f;
        f.show();
        // With no account to select, the change button must not enter edit state.
        f.bt_alterar->click();
        EXPECT_FALSE(f.editando());
        f.bt_cadastrar->click();
        EXPECT_EQ(f.ed_codigo->text(), ".");
        EXPECT_EQ(f.ed_contamae->text(), "");
        digitar(f.ed_codigo, "9");
        digitar(f.ed_nomenclatura, "DIVERSOS");
        f.rg_grupo->button(0)->click();
        f.bt_gravar->click();
        EXPECT_EQ(gravados(), QStringList({"9|9 - DIVERSOS||Receitas"}));
    }
    // Removes DIVERSOS so that the count of five further down holds; the commit inside fixture()
    // covers this delete too.
    db::Query::exec(DM->Transaction, "delete from PLANODECONTA");
    fixture();
    TPlanoContaForm f;
    f.show();
    f.tv_plano->setCurrentItem(f.tv_plano->topLevelItem(1)); // 2 - DESPESAS
    // "Alterar" keeps the parent and the children's codes
    f.bt_alterar->click();
    EXPECT_FALSE(f.rg_tipo->isEnabled());
    // Only the code changes from 2 to 3. The children point to the parent by id, which also
    // happens to be 3, so they stay attached although their codes still begin with "2.".
    digitar(f.ed_codigo, "3");
    f.bt_gravar->click();
    EXPECT_TRUE(gravados().contains("3|3 - DESPESAS||Despesas"));
    EXPECT_TRUE(gravados().contains("2.1|2.1 - TARIFAS BANCARIAS|3|Despesas"));

    // The reply has to be queued before the click, since the question is asked and answered while
    // the click is being handled.
    mensagens.answer(QMessageBox::No);
    f.bt_excluir->click();
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\n3 - DESPESAS");
    EXPECT_EQ(gravados().size(), 5);
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    // Both children still carry parent id 3, though no row with that id is left.
    EXPECT_EQ(gravados(),
              QStringList({"1|1 - RECEITAS||Receitas", "1.1|1.1 - VENDAS|1|Receitas",
                           "2.1|2.1 - TARIFAS BANCARIAS|3|Despesas", "2.2|2.2 - ALUGUEL|3|Despesas"}));
    // orphans show at the top
    EXPECT_EQ(f.tv_plano->topLevelItemCount(), 3);
}

TEST_F(PlanoContaTest, ThePickerListsOneGroupAndReturnsTheChoiceWithoutWritingIntoAnyDataset)
{
    fixture();
    registrarFinanceiroTelas();
    // a payable being entered while the settings row is in edit state
    DM->ContasPagQuery->setSQL("select * from CONTASPAG where 1 = 0");
    DM->ContasPagQuery->open();
    DM->ContasPagQuery->append();
    DM->ConfigQuery->close();
    DM->ConfigQuery->setSQL("select * from CONFIG where EMPRESA = 1");
    DM->ConfigQuery->open();
    DM->ConfigQuery->edit();
    // Account 4 is set here and account 5 is picked below, so a picker that wrote into this row
    // would be noticed.
    DM->ConfigQuery->setValue("PLANODECONTA_TARIFABOLETO", 4);

    QStringList listados;
    QStringList buscados;
    // Must exist before the picker is called, because that call does not return until the dialog
    // closes; the lambda works the open dialog meanwhile. The lists are captured by reference and
    // read afterwards.
    DialogoModal picker([&](QDialog &d) {
        auto &p = static_cast<TBuscaPlanoContaForm &>(d);
        for (int r = 0; r < p.BuscaQuery->recordCount(); ++r)
            listados << p.BuscaQuery->valueAt(r, "DESCRICAO").toString();
        // typed text never brings the other group
        p.ed_pesquisa->setText("  vendas ");
        // VENDAS exists, but under Receitas, so a picker opened for Despesas finds 0 rows. The
        // next search, "alug", shows that part of a name in lower case is enough.
        QTest::keyClick(p.ed_pesquisa, Qt::Key_Return);
        buscados << QString::number(p.BuscaQuery->recordCount());
        p.ed_pesquisa->setText("alug");
        p.bt_pesquisar->click();
        buscados << p.BuscaQuery->value("DESCRICAO").toString();
        p.bt_ok->click();
    });
    const auto escolhido = escolherplanoconta("Despesas");
    EXPECT_TRUE(picker.abriu());
    EXPECT_EQ(picker.titulo(), "Localizar Plano de Conta");
    EXPECT_EQ(listados, QStringList({"2 - DESPESAS", "2.1 - TARIFAS BANCARIAS", "2.2 - ALUGUEL"}));
    EXPECT_EQ(buscados, QStringList({"0", "2.2 - ALUGUEL"}));
    // Stops the test here if nothing was chosen, since the next lines dereference the optional.
    ASSERT_TRUE(escolhido.has_value());
    EXPECT_EQ(escolhido->idplanoconta, 5);
    EXPECT_EQ(escolhido->descricao, "2.2 - ALUGUEL");
    // nothing was written behind the caller's back
    EXPECT_TRUE(DM->ContasPagQuery->isNull("IDPLANOCONTA"));
    EXPECT_TRUE(DM->ContasPagQuery->isNull("GRUPO"));
    EXPECT_EQ(DM->ConfigQuery->asInteger("PLANODECONTA_TARIFABOLETO"), 4);
    // Drops the pending payable and the edited settings row, so neither is posted.
    DM->ContasPagQuery->cancel();
    DM->ConfigQuery->cancel();

    // OK on an empty result, or closing, answers nothing
    DialogoModal vazio([](QDialog &d) {
        auto &p = static_cast<TBuscaPlanoContaForm &>(d);
        p.ed_pesquisa->setText("nada disso");
        p.bt_pesquisar->click();
        p.bt_ok->click();
    });
    EXPECT_FALSE(escolherplanoconta("Receitas").has_value());
    EXPECT_TRUE(vazio.abriu());
    DialogoModal fechado([](QDialog &d) { d.reject(); });
    EXPECT_FALSE(escolherplanoconta("Receitas").has_value());
}

int main(int argc, char **argv)
{
    // QApplication keeps a reference to argc and must exist before any widget is created, hence
    // before the tests run.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
