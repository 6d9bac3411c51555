// The service edit form: numbering, the group code, the price fields and cancelling.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "BuscaGrupoServ.h"
#include "CadServ.h"
#include "DialogoModal.h"
#include "Servicos.h"
#include "ui/ModalForm.h"

using namespace ambiente;

namespace {

// The form under test edits the open row of DM->ServQuery, so novo() has to run before the form is
// built. The saved result is then checked in the dataset or with a query of its own.
class CadServico : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override { configurarservicos(amb, TRES_TABELAS, 4); }

    // A new row of DM.ServQuery in insert state, as the list's "Cadastrar" leaves it.
    static db::Dataset *novo()
    {
        db::Dataset *s = DM->ServQuery;
        s->close();
        s->setSQL("select * from SERVICOS where IDSERVICO = 0");
        s->open();
        s->insert();
        return s;
    }
    // Ordered by id, so last() is the service saved most recently, whatever its code looks like.
    static QStringList salvos(int empresa = 1)
    {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL("select NSERVICO from SERVICOS where EMPRESA = :e order by IDSERVICO");
        q.setParam("e", empresa);
        q.open();
        QStringList c;
        for (q.first(); !q.eof(); q.next())
            c << q.asString("NSERVICO");
        return c;
    }
};

// The next code is the highest numeric code of the company plus one, filled with zeros to the
// configured digits: 41 gives "0042" with four digits and "000042" with six, while 9999 grows to
// "10000".
TEST_F(CadServico, SaveNumbersANewServiceWithinTheCompanyAndNeverCutsALongerCode)
{
    const struct {
        QVariant digitos;
        QStringList existentes; // codes of company 1 before the save
        const char *esperado;
    } casos[] = {
        {4, {}, "0001"},
        {4, {"0041"}, "0042"},
        {4, {"0041", "ABC"}, "0042"},  // codes that are not numbers are skipped
        {4, {"9999"}, "10000"},
        {6, {"41"}, "000042"},
        {QVariant(), {"41"}, "42"},    // no setting: no zeros added
    };
    for (const auto &c : casos) {
        // Each case starts from an empty table, as codes left by the one before would shift the
        // numbering.
        db::Query::exec(DM->Transaction, "delete from SERVICOS");
        for (const QString &cod : c.existentes)
            gravarservico(DM->Transaction, {cod, "EXISTENTE " + cod});
        // Would make the next code 0501 if other companies counted.
        gravarservico(DM->Transaction, {"0500", "DE OUTRA EMPRESA", 0, 0, 0, "", 2});
        DM->Transaction->commitRetaining();
        configurarservicos(amb, TRES_TABELAS, c.digitos);

        db::Dataset *s = novo();
        TCadServForm f;
        f.show();
        QTest::keyClicks(f.ed_descricao, "FORMATACAO");
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(s->state(), db::DatasetState::Browse);
        EXPECT_EQ(salvos().last(), c.esperado) << c.existentes.join(",").toStdString();
        EXPECT_EQ(s->asInteger("EMPRESA"), 1);
        EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    }
}

TEST_F(CadServico, ACodeTypedIsSavedAsTypedAndTheBoxTakesDigitsOnly)
{
    gravarservico(DM->Transaction, {"0041", "EXISTENTE"});
    novo();
    TCadServForm f;
    f.show();
    // The letter and the dash are dropped while typing, which leaves "71"; it is saved without
    // zeros although four digits are configured.
    QTest::keyClicks(f.ed_nservico, "7a-1");
    EXPECT_EQ(f.ed_nservico->text(), "71");
    QTest::keyClicks(f.ed_descricao, "VISITA");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(salvos(), QStringList({"0041", "71"}));
}

TEST_F(CadServico, TheGroupCodeLooksTheGroupUpInAnyCompany)
{
    gravargrupo(DM->Transaction, "10", "CELULARES");
    gravargrupo(DM->Transaction, "20", "IMPRESSORAS DA FILIAL", 2);
    // A second group with code 10, to pin down which of the two the lookup takes.
    gravargrupo(DM->Transaction, "10", "REPETIDO");
    db::Dataset *s = novo();
    TCadServForm f;
    f.show();
    // Qt gives keyboard focus only within the active window, and the lookup on leaving the box
    // depends on the focus change.
    QApplication::setActiveWindow(&f);
    auto digitar = [&f](const QString &texto) {
        f.ed_grupocod->setFocus();
        f.ed_grupocod->selectAll();
        // Needed for the empty text: typing nothing sends no key, so only the Backspace clears the
        // selection.
        QTest::keyClick(f.ed_grupocod, Qt::Key_Backspace);
        QTest::keyClicks(f.ed_grupocod, texto);
    };

    digitar("10");
    QTest::keyClick(f.ed_grupocod, Qt::Key_Return);
    EXPECT_EQ(s->asString("GRUPO"), "CELULARES") << "the first one found";

    digitar("20");
    // Group 20 belongs to company 2 and is found all the same: typing a code isn't limited to the
    // company, unlike the picker further down.
    QTest::keyClick(f.ed_grupocod, Qt::Key_Tab); // leaving the box
    EXPECT_EQ(s->asString("GRUPOCOD"), "20");
    EXPECT_EQ(s->asString("GRUPO"), "IMPRESSORAS DA FILIAL");

    // an emptied box changes nothing
    digitar("");
    QTest::keyClick(f.ed_grupocod, Qt::Key_Return);
    EXPECT_EQ(s->asString("GRUPO"), "IMPRESSORAS DA FILIAL");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());

    // unknown: the name is emptied, the message, then the group picker (which picks here)
    digitar("99");
    // Set up before Return is pressed, because the picker runs modally inside that key press.
    DialogoModal picker([&](QDialog &d) {
        // The reference cast throws if another dialog opened, so the checks below can't run on the
        // wrong form.
        auto &b = dynamic_cast<TBuscaGrupoServForm &>(d);
        // CELULARES and REPETIDO; the group of company 2 is not offered.
        EXPECT_EQ(b.BuscaQuery->recordCount(), 2) << "the company's groups, searched at once";
        EXPECT_TRUE(s->isNull("GRUPO"));
        b.grid->selectRow(0);
        QTest::mouseClick(b.bt_ok, Qt::LeftButton);
    });
    QTest::keyClick(f.ed_grupocod, Qt::Key_Return);
    ASSERT_TRUE(picker.abriu());
    EXPECT_EQ(picker.titulo(), "Localizar Grupo de Serviço");
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "Excluir");
    EXPECT_EQ(amb.mensagens.last().text, "Grupo não localizado");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Warning);
    // The pick replaces the unknown 99 as well as the emptied name.
    EXPECT_EQ(s->asString("GRUPOCOD"), "10");
    EXPECT_EQ(s->asString("GRUPO"), "CELULARES");
}

TEST_F(CadServico, PriceFieldsFollowTheCompanysTables)
{
    const struct {
        const char *quantas;
        bool visivel[3];
    } casos[] = {{UMA_TABELA, {true, false, false}}, {DUAS_TABELAS, {true, true, false}}, {"outro", {true, true, true}}};
    // A text that is neither the setting for one table nor for two shows all three prices, as the
    // "outro" case checks. The form is rebuilt in each round after the settings change.
    for (const auto &c : casos) {
        configurarservicos(amb, c.quantas, 4, {"BALCAO", "ATACADO", "CONTRATO"});
        novo();
        TCadServForm f;
        f.show();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.ed_valor[i]->isVisible(), c.visivel[i]) << c.quantas << i;
            EXPECT_EQ(f.lb_valor[i]->isVisible(), c.visivel[i]) << c.quantas << i;
        }
        EXPECT_EQ(f.lb_valor[0]->text(), "BALCAO");
        EXPECT_EQ(f.lb_valor[1]->text(), "ATACADO");
    }
}

TEST_F(CadServico, CancelAndEscapeLeaveNoRow)
{
    // Both ways out must end alike: the dialog rejected, the dataset back in browse state and the
    // inserted row gone, with typed text and price discarded.
    for (bool escape : {false, true}) {
        db::Dataset *s = novo();
        TCadServForm f;
        f.show();
        QTest::keyClicks(f.ed_descricao, "DESCARTADO");
        f.ed_valor[0]->setText("12,50");
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(s->state(), db::DatasetState::Browse);
        EXPECT_EQ(s->recordCount(), 0);
    }
    EXPECT_TRUE(salvos().isEmpty());
}

TEST_F(CadServico, PricesAndTaxDataAreSavedInPlaceAndCommitted)
{
    db::Dataset *s = novo();
    TCadServForm f;
    f.show();
    QTest::keyClicks(f.ed_descricao, "INSTALACAO");
    // Brazilian notation: the dot groups thousands and the comma starts the decimals, so this is
    // 1234.5.
    QTest::keyClicks(f.ed_valor[1], "1.234,50");
    f.cb_tributacao->setCurrentIndex(f.cb_tributacao->findText("Retida"));
    // The trailing blank belongs to the entry's text; findText matches exactly and would answer -1
    // without it. Coming from "Retida", the choice is a real change of index, which a combo box
    // signals only when the index differs.
    f.cb_tributacao->setCurrentIndex(f.cb_tributacao->findText("Normal "));
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(s->asFloat("VALOR2"), 1234.5);
    // Throws away whatever was not committed, so the row read next proves that saving commits by
    // itself.
    DM->Transaction->rollbackRetaining();
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select TRIBUTACAO from SERVICOS where DESCRICAO = 'INSTALACAO'").toString(),
              "Normal ");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the widgets from depending on the desktop the tests run on.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
