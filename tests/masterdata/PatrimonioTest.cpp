// The asset list and edit form on real database files, driven through their widgets.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Hoje.h"
#include "CadPatrimonio.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "FrmPatrimonio.h"
#include "Widgets.h"
#include "ui/DBControls.h"
#include "ui/FormBusca.h"

using namespace ambiente;

namespace {

// The frame is held by pointer because it has to be built after SetUp has committed its rows.
// Declared after amb, it is also destroyed before the environment it works in.
class Patrimonio : public testing::Test {
protected:
    AmbienteClientes amb;
    std::unique_ptr<TFramePatrimonio> frame;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        // The serial number is the code plus "-S", so one set of rows serves both the code search
        // and the serial search.
        auto ativo = [tr](const char *codigo, const char *descricao, const char *depto, const char *status, int empresa = 1) {
            gravarlinha(tr, "FERRAMENTAS", "IDFERRAMENTA",
                        {{"CODIGO", codigo}, {"DESCRICAO", descricao}, {"DEPARTAMENTO", depto}, {"STATUS", status},
                         {"EMPRESA", empresa}, {"NSERIE", QString(codigo) + "-S"}});
        };
        // The codes are chosen around "12": 0012 and A-112 end in it, while 1200 merely contains
        // it. The lower-case a112 is inactive and 0112 belongs to company 2, so each tests a
        // filter of its own.
        ativo("0012", "FURADEIRA", "OFICINA", "Ativo");
        ativo("A-112", "ESMERILHADEIRA", "OFICINA", "Ativo");
        ativo("1200", "NOTEBOOK", "ESCRITORIO", "Ativo");
        ativo("a112", "PARAFUSADEIRA", "", "Inativo");
        ativo("0112", "DA FILIAL", "OFICINA", "Ativo", 2);
        db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (1, 'CC', 'OFICINA', 1)");
        db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (2, 'CC', 'ESCRITORIO', 1)");
        // Another TIPO than the two above: it must appear among the internal locations and not
        // among the departments.
        db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (3, 'LOCPR', 'DEPOSITO', 1)");
        gravarfunc(tr, 101, "JOAO INATIVO", "Não", "Não", "Inativo");
        gravarforne(tr, "0007", "FERRAGENS BOM PRECO");
        tr->commitRetaining();
        frame = std::make_unique<TFramePatrimonio>();
        frame->resize(1200, 600);
        frame->show();
        // Delivers the pending show and resize events now. A resize rebuilds the department list,
        // so a late one could clear a choice in the middle of a test.
        QApplication::processEvents();
    }
    // Searches as a user does and answers the codes in the dataset's order, so the comparisons
    // check the sorting too. A tipo missing from the box gives index -1, which leaves nothing
    // selected.
    QStringList pesquisar(const QString &tipo, const QString &texto)
    {
        frame->cb_pesquisa->setCurrentIndex(frame->cb_pesquisa->findText(tipo));
        frame->ed_pesquisa->setText(texto);
        QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
        return valores(DM->FerramentasQuery, "CODIGO");
    }
};

TEST_F(Patrimonio, TheCodeAndSerialSearchesMatchTheEndOfTheValue)
{
    EXPECT_EQ(pesquisar("por Código", "12"), QStringList({"A-112", "0012"})) << "sorted by description";
    // The spaces around the text are dropped, and 0012 falls out because it does not end in 112.
    EXPECT_EQ(pesquisar("por Código", " 112 "), QStringList({"A-112"}));
    EXPECT_EQ(pesquisar("por Nº de Serie", "2-S"), QStringList({"A-112", "0012"}));
    // Lower-case text finds upper-case descriptions here, unlike the code search below.
    // PARAFUSADEIRA is missing because it is inactive.
    EXPECT_EQ(pesquisar("por Descrição", "deira"), QStringList({"A-112", "0012"}));
    frame->ck_inativos->setChecked(true);
    EXPECT_EQ(pesquisar("por Código", "112"), QStringList({"A-112", "a112"}));
    EXPECT_EQ(pesquisar("por Código", "A112"), QStringList()) << "the case of the text counts";
    EXPECT_EQ(pesquisar("por Código", "a112"), QStringList({"a112"}));

    // a department narrows until a resize rebuilds the list with nothing chosen
    frame->cb_departamento->setCurrentText("ESCRITORIO");
    EXPECT_EQ(pesquisar("por Código", ""), QStringList({"1200"}));
    // The size has to differ from the one set in SetUp, or Qt sends no resize event and nothing is
    // rebuilt.
    frame->resize(1100, 600);
    QApplication::processEvents();
    EXPECT_EQ(frame->cb_departamento->currentText(), "");
    // The blank entry plus the two departments; DEPOSITO is not counted.
    EXPECT_EQ(frame->cb_departamento->count(), 3);
    // The inactive box is still checked, so this is company 1's three active assets plus the
    // inactive one; company 2's stays out.
    EXPECT_EQ(pesquisar("por Código", "").size(), 4);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(Patrimonio, ExportarOnAListNeverSearchedDoesNothing)
{
    // Closing the dataset puts it in the state of a list that was never searched.
    DM->FerramentasQuery->close();
    QTest::mouseClick(frame->bt_exportar, Qt::LeftButton);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << "no file is asked for";
    EXPECT_FALSE(DM->FerramentasQuery->active());
}

TEST_F(Patrimonio, TheFormSavesWithADescriptionAndLooksUpTheEmployeeAndSupplier)
{
    const Hoje hoje;
    DM->FerramentasQuery->close();
    // Set up before the click that opens the form, because a modal dialog holds that click until
    // it closes; these steps run while it is open.
    DialogoModal form([&](QDialog &d) {
        auto &f = static_cast<TCadPatrimonioForm &>(d);
        EXPECT_EQ(f.windowTitle(), "Cadastro de Patrimônio");
        EXPECT_TRUE(hoje.contem(QDate::fromString(f.ed_datacad->text(), "dd/MM/yyyy")));
        EXPECT_EQ(f.rg_status->itemIndex(), 0);
        EXPECT_GE(f.cb_localizaint->findText("DEPOSITO"), 0);
        EXPECT_GE(f.cb_departamento->findText("OFICINA"), 0);
        // findText answers -1 when the text is missing, so this shows that departments stay out of
        // the location box.
        EXPECT_LT(f.cb_localizaint->findText("OFICINA"), 0);

        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "no description: nothing happens";
        EXPECT_TRUE(amb.mensagens.shown.isEmpty());

        // an inactive employee is found by its code
        QTest::keyClicks(f.ed_idfuncionario, "101");
        QTest::keyClick(f.ed_idfuncionario, Qt::Key_Return);
        EXPECT_EQ(DM->FerramentasQuery->asString("FUNCIONARIO"), "JOAO INATIVO");
        // the supplier comes from its picker
        DialogoModal picker([&](QDialog &p) {
            auto *busca = qobject_cast<ui::FormBusca *>(&p);
            // An ASSERT inside a lambda leaves just the lambda, so the test itself goes on; the
            // check of abriu() is what stops it if the picker never opened.
            ASSERT_TRUE(busca);
            busca->pesquisar();
            QTest::mouseClick(busca->bt_ok, Qt::LeftButton);
        });
        f.ed_idfornecedor->setFocus();
        // X is not a registered supplier code, so Return has to open the picker instead of filling
        // in a name.
        QTest::keyClick(f.ed_idfornecedor, Qt::Key_X);
        QTest::keyClick(f.ed_idfornecedor, Qt::Key_Return);
        ASSERT_TRUE(picker.abriu());
        EXPECT_EQ(f.ed_fornecedor->text(), "FERRAGENS BOM PRECO");
        EXPECT_EQ(f.ed_idfornecedor->text(), "0007");

        QTest::keyClicks(f.ed_descricao, "SERRA CIRCULAR");
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(frame->bt_cadastrar, Qt::LeftButton);
    // Without this the test could pass with the form never opened, since none of the checks in the
    // lambda would have run.
    ASSERT_TRUE(form.abriu());
    // The parts joined are 1, Ativo, 101 and 0007. A NULL in one of them would make the whole text
    // NULL, so a single comparison proves that the four were saved.
    EXPECT_EQ(db::Query::scalar(DM->Transaction,
                                "select EMPRESA || STATUS || IDFUNCIONARIO || IDFORNECEDOR from FERRAMENTAS "
                                "where DESCRICAO = 'SERRA CIRCULAR'")
                  .toString(),
              "1Ativo1010007");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the widgets from following the platform's own.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
