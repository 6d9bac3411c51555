// The keyboard of the dialogs: Enter on a focused button presses it, a chooser takes its
// current row with Enter and closes with Escape (the company switch first).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "AmbienteLogin.h"
#include "BuscaEmpresa.h"
#include "DialogoModal.h"
#include "Login.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "Widgets.h"
#include "ui/AcaoBotao.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

class Teclado : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        principal.carregaracesso(ADMIN);
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.show();
    }

    // A key as the user presses it: to the control that has the focus.
    static void tecla(Qt::Key key)
    {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, key);
    }
};

TEST_F(Teclado, TheCompanySwitchTakesTheRowWithDownAndEnterAndClosesWithEscape)
{
    DialogoModal trocar([](QDialog &d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(QApplication::focusWidget(), filho<ui::DBGrid>(&d, "grid_empresas"));
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    principal.bt_empresaClick();
    ASSERT_TRUE(trocar.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "2 - FILIAL NORTE");
    EXPECT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 2");

    DialogoModal desistir([](QDialog &d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    });
    principal.bt_empresaClick();
    ASSERT_TRUE(desistir.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "2 - FILIAL NORTE");

    // Enter on the focused OK button presses it
    DialogoModal botao([](QDialog &d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        filho<ui::DBGrid>(&d, "grid_empresas")->selectRow(2);
        filho<QPushButton>(&d, "bt_ok")->setFocus();
        tecla(Qt::Key_Enter);
        EXPECT_FALSE(d.isVisible());
    });
    principal.bt_empresaClick();
    ASSERT_TRUE(botao.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "3 - OUTRA LTDA");
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST_F(Teclado, EnterOnAFocusedLoginButtonPressesItAndEnterInThePasswordStillEnters)
{
    {
        TLoginForm login(&principal);
        login.show();
        login.activateWindow();
        QApplication::setActiveWindow(&login);
        login.bt_fechar->setFocus();
        tecla(Qt::Key_Return);
        EXPECT_FALSE(login.isVisible()) << "\"Fechar Sistema\" pressed";
        EXPECT_EQ(login.result(), QDialog::Rejected);
    }
    {
        TLoginForm login(&principal);
        login.show();
        login.activateWindow();
        QApplication::setActiveWindow(&login);
        login.cb_empresa->setCurrentIndex(login.cb_empresa->findText("OUTRA LTDA"));
        login.cb_usuario->setCurrentIndex(login.cb_usuario->findText("ADMIN"));
        QTest::keyClicks(login.ed_senha, SENHA_ADMIN);
        login.bt_entrar->setFocus();
        tecla(Qt::Key_Enter);
        EXPECT_EQ(login.result(), QDialog::Accepted) << "\"Entrar\" pressed";
        EXPECT_EQ(principal.sEdit1->text(), "3 - OUTRA LTDA");
    }
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
}

// A button that writes is disabled while its action runs: a second press, a click or Enter,
// while the action's question is open starts nothing; afterwards the button is as the action
// left it.
TEST_F(Teclado, AWritingButtonIsDisabledWhileItsActionRunsAndThenAsTheActionLeftIt)
{
    QDialog d;
    auto *gravar = new QPushButton("Gravar", &d);
    auto *outro = new QPushButton("Outro", &d);
    d.show();
    int vezes = 0;
    bool desabilitar = false;
    QStringList durante;
    ui::aoclicar(gravar, [&] {
        ++vezes;
        durante << (gravar->isEnabled() ? "habilitado" : "desabilitado");
        ui::question("ATENÇÃO", "Confirma?", &d); // a second press while the question is open
        if (desabilitar)
            gravar->setEnabled(false);
    });
    mensagens.onShow = [&](const ui::Message &) {
        gravar->click();
        gravar->setFocus();
        QTest::keyClick(gravar, Qt::Key_Return);
        EXPECT_FALSE(ui::executarbotao(gravar, [&] { ++vezes; })) << "a direct call is refused too";
        EXPECT_TRUE(outro->isEnabled()) << "only the button that runs";
    };
    gravar->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(durante, QStringList{"desabilitado"});
    EXPECT_TRUE(gravar->isEnabled()) << "enabled again";
    EXPECT_TRUE(ui::botaoativo(gravar));

    desabilitar = true; // the action locks its own button (a saved document's view state)
    gravar->click();
    EXPECT_EQ(vezes, 2);
    EXPECT_FALSE(gravar->isEnabled());
    EXPECT_FALSE(ui::botaoativo(gravar));
    gravar->setEnabled(true);
    EXPECT_TRUE(gravar->isEnabled());

    // a disabled panel keeps its button disabled after the action
    mensagens.onShow = nullptr;
    desabilitar = false;
    ui::executarbotao(gravar, [&] { d.setEnabled(false); });
    EXPECT_FALSE(gravar->isEnabled());
    d.setEnabled(true);
    EXPECT_TRUE(gravar->isEnabled());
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
