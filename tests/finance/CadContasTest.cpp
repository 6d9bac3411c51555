// The accounts register on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "CadContas.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "Widgets.h"

using namespace ambiente;

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in the
// namespace of QString, which these macros open when Qt is built with one. With it, a failed
// comparison prints readable quoted text.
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

class CadContasTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the main form goes first and
    // the environment last.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (1, 'ITAU', 'BC', 1)");
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (2, 'BRADESCO', 'BC', 1)");
        // This group and the account below belong to company 2. They must stay out of the bank
        // list and the accounts grid once company 1 is selected.
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (3, 'CAIXA', 'BC', 2)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (5, 'DA FILIAL', 2)");
        // Account 5 was inserted with an explicit id, so the generator is moved up to match. The
        // next account registered gets 6, the id the first test looks up.
        exec("set generator GEN_CONTAS_ID to 5");
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
    }
    // Reads through a second station's connection, so it sees what has been committed and not what
    // the form merely holds or has pending. The result comes back as text, so a count is compared
    // with "1" and not 1.
    QString gravado(const QString &sql) const
    {
        auto outra = amb.outraEstacao();
        return db::Query::scalar(outra->defaultTransaction(), sql).toString();
    }
    static QStringList itens(const QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
};

} // namespace

TEST_F(CadContasTest, ASlipAccountKeepsItsSlipFieldsWhichFollowTheType)
{
    TCadContasForm f;
    f.show();
    // ITAU was inserted first but BRADESCO is listed first, so this checks the sorting as well as
    // the company filter.
    EXPECT_EQ(itens(f.cb_banco), QStringList({"BRADESCO", "ITAU"}));
    EXPECT_EQ(DM->ContasQuery->recordCount(), 0);
    f.bt_alterar->click(); // empty list: nothing
    EXPECT_FALSE(f.editando());
    for (QWidget *w : f.camposboleto())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    f.bt_cadastrar->click();
    EXPECT_TRUE(f.editando());
    EXPECT_FALSE(f.DBGrid1->isEnabled());
    f.cb_tipo->setCurrentText("C. Corrente com Boleto");
    for (QWidget *w : f.camposboleto())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f.cb_banco->setCurrentText("ITAU");
    digitar(filho<QLineEdit>(&f, "NUMEROBANCO"), "341");
    digitar(filho<QLineEdit>(&f, "CARTEIRA"), "109");
    digitar(filho<QLineEdit>(&f, "NOSSONUM"), "41");
    digitar(filho<QLineEdit>(&f, "TARIFABANCARIA"), "2,5");
    // The reply has to be set before the click, because the directory is asked for while the click
    // is being handled.
    mensagens.answerText("/tmp/remessas");
    f.bt_diretorio->click();
    EXPECT_EQ(mensagens.last().kind, ui::Message::Directory);

    // an empty name blocks the save without a word
    f.bt_gravar->click();
    EXPECT_TRUE(f.editando());
    // The one row counted is the company 2 account from SetUp.
    EXPECT_EQ(gravado("select count(*) from CONTAS"), "1");
    digitar(f.ed_nome, "BANCO ITAU");
    f.bt_gravar->click();
    EXPECT_FALSE(f.editando());
    // In SQL, joining with || yields null if any part is null, so this single comparison also
    // proves that each column was filled. The cast fixes the scale: 2,5 typed with a comma reads
    // back as 2.50.
    EXPECT_EQ(gravado("select NOME || '|' || EMPRESA || '|' || TIPO || '|' || BANCO || '|' || NUMEROBANCO || '|' || "
                      "CARTEIRA || '|' || NOSSONUM || '|' || cast(TARIFABANCARIA as numeric(10, 2)) || '|' || DIRREMESSA from CONTAS where IDCONTA = 6"),
              "BANCO ITAU|1|C. Corrente com Boleto|ITAU|341|109|41|2.50|/tmp/remessas");
    for (QWidget *w : f.camposboleto())
        EXPECT_FALSE(w->isEnabled());

    // another type disables the slip fields and keeps their values
    f.bt_alterar->click();
    EXPECT_TRUE(filho<QLineEdit>(&f, "CARTEIRA")->isEnabled());
    f.cb_tipo->setCurrentText("C. Corrente Simples");
    EXPECT_FALSE(filho<QLineEdit>(&f, "CARTEIRA")->isEnabled());
    f.bt_gravar->click();
    EXPECT_EQ(gravado("select TIPO || '|' || CARTEIRA || '|' || NOSSONUM from CONTAS where IDCONTA = 6"),
              "C. Corrente Simples|109|41");
    f.bt_alterar->click();
    // This change is made only on screen and then cancelled, so the stored type must still be the
    // one from the previous save.
    f.cb_tipo->setCurrentText("C. Corrente com Boleto");
    EXPECT_EQ(filho<QLineEdit>(&f, "CARTEIRA")->text(), "109");
    f.bt_cancelar->click();
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(gravado("select TIPO from CONTAS where IDCONTA = 6"), "C. Corrente Simples");
}

TEST_F(CadContasTest, DeletingAsksAndTakesOnlyTheAccountRow)
{
    // Both rows are committed before the form opens, so the second connection can count them too.
    db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
    db::Query::exec(DM->Transaction, "insert into ICONTAS (IDICONTA, IDCONTA, VALOR) values (1, 1, 10)");
    DM->Transaction->commitRetaining();
    TCadContasForm f;
    f.show();
    ASSERT_EQ(DM->ContasQuery->recordCount(), 1);
    mensagens.answer(QMessageBox::No);
    f.bt_excluir->click();
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?");
    EXPECT_EQ(gravado("select count(*) from CONTAS where IDCONTA = 1"), "1");
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    EXPECT_EQ(gravado("select count(*) from CONTAS where IDCONTA = 1"), "0");
    // The row in ICONTAS outlives its account, so deleting must not cascade to it.
    EXPECT_EQ(gravado("select count(*) from ICONTAS where IDCONTA = 1"), "1");
}

TEST_F(CadContasTest, ClosingWhileEditingSavesNothing)
{
    {
        // The inner scope destroys the form before the checks, which then look at the dataset in
        // DM that outlives it.
        TCadContasForm f;
        f.show();
        f.bt_cadastrar->click();
        digitar(f.ed_nome, "NOVA");
        f.reject();
    }
    EXPECT_EQ(DM->ContasQuery->state(), db::DatasetState::Browse);
    // Without this commit the check below would prove little: a row posted but left pending would
    // be invisible to the other connection and still count as 0.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(gravado("select count(*) from CONTAS where NOME = 'NOVA'"), "0");
}

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget exists, and the fixture creates its main
    // form inside RUN_ALL_TESTS.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
