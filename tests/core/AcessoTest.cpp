// What the main window hides for a user's access level, the company's settings and the
// workstation's config.ini, and the user's own "Meu Menu" page with its configuration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "MeuMenu.h"
#include "Principal.h"
#include "TelasCore.h"
#include "Widgets.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

// Every flag of the level "TESTE", given to the user LIVRE (id 7).
const int USUARIO = LIVRE;

// Fixture for tests of the main window's rights. A test first writes its rows or config.ini values
// (negar, meumenu, amb.ini()) and then calls abrir, which builds a new window and loads the rights
// from what is stored by then. The test reads the result with oculto, ocultos and botoesMeuMenu,
// and looks in mensagens for what the user would have been told.
class Acesso : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the window goes first, while the recorder and the
    // environment it was opened in still exist. Keep principal last.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    std::unique_ptr<TPrincipalForm> principal;

    // Runs once for the suite, before its first test, so the screens are registered before any
    // window asks for one.
    static void SetUpTestSuite() { registrarCoreTelas(); }

    // Puts user 7 on the level whose row negar edits (IDNIVEL 1). Without this, the flags a test
    // denies would not be the ones applied to the user it opens the window for.
    void SetUp() override
    {
        db::Query::exec(DM->Transaction, "update USUARIOS set PERFILACESSO = 'ADMINISTRADOR' where IDUSUARIO = 7");
    }

    // A level with every flag 1 but the ones given, 2.
    void negar(const QStringList &flags)
    {
        // {"CAD_CLI", "CAD_FORNE"} becomes "set CAD_CLI = 2, CAD_FORNE = 2 where IDNIVEL = 1":
        // join puts " = 2" after each flag but the last, and the tail supplies that one. An empty
        // list would leave a set clause without a column, hence the check. Other flags are not
        // touched, so two calls in one test add up unless the test sets the first ones back to 1.
        if (!flags.isEmpty()) {
            db::Query::exec(DM->Transaction, "update NIVELACESSO set " + flags.join(" = 2, ") +
                                                 " = 2 where IDNIVEL = 1");
        }
    }

    void abrir(int usuario = USUARIO, int empresa = 1)
    {
        // The old window is destroyed before the new one is constructed. With the assignment
        // alone, both would be alive while the constructor runs.
        principal.reset();
        principal = std::make_unique<TPrincipalForm>();
        // The order is the user's rights, then the company, then show, so both sets of rules have
        // been applied by the time the window appears.
        principal->carregaracesso(usuario);
        principal->definirempresa(empresa, empresa == 1 ? "MINHA EMPRESA" : "FILIAL NORTE");
        principal->show();
    }

    // Hidden by the window itself (not merely on a page that is not the current one).
    bool oculto(const QString &nome)
    {
        // Ribbon pages are looked up first and judged by their tab. QTabWidget hides each page
        // that is not the current one, so isHidden() on a page would report a permitted page as
        // hidden.
        for (int i = 0; i < principal->Ribbon->count(); ++i)
            if (principal->Ribbon->widget(i)->objectName() == nome)
                return !principal->Ribbon->isTabVisible(i);
        // isHidden() is true only for a widget hidden explicitly. isVisible() would also be false
        // for a button that merely sits on another page.
        if (auto *w = principal->findChild<QWidget *>(nome))
            return w->isHidden();
        // Menu entries are actions, not widgets, so the search above does not find them.
        if (auto *a = principal->findChild<QAction *>(nome))
            return !a->isVisible();
        // A misspelt name fails the test but does not stop it. The false that follows is only a
        // value to go on with.
        ADD_FAILURE() << "no control " << nome.toStdString();
        return false;
    }

    // The result keeps the order of nomes. Compare it with a list in that same order, or sort both
    // sides.
    QStringList ocultos(const QStringList &nomes)
    {
        QStringList r;
        for (const QString &n : nomes)
            if (oculto(n))
                r << n;
        return r;
    }

    // Every control a rule may hide.
    static QStringList todos()
    {
        // A control left out of this list can be hidden by mistake without
        // EachRuleHidesItsControlsAndNothingElse noticing. A new rule needs its controls here as
        // well as in the table of cases.
        return {"bt_cad_cli", "bt_cad_forne", "bt_cad_func", "tb_cad_geral", "bt_cad_transp", "bt_cad_usuarios",
                "bt_cad_unidades", "bt_cad_patrimonio", "bt_cad_nivelacesso", "tb_cad_outros", "mi_prod_listagem",
                "mi_prod_mov", "mi_prod_consulta", "bt_cad_serv", "tb_cad_prodserv", "bt_fin_rec", "bt_fin_pag",
                "sep_fin_pag", "lb_visualizar", "cb_visualizar", "bt_fin_crediario", "bt_fin_boleto", "bt_fin_cheque",
                "tb_fin_contas", "bt_fin_transf", "sep_fin_transf", "bt_fin_demons", "bt_fin_mov", "bt_fin_mov_ent",
                "bt_fin_mov_sai", "tb_fin_mov", "bt_com_venda", "bt_com_prevenda", "bt_com_troca", "mi_hist_vendas",
                "mi_hist_prevenda", "mi_hist_trocas", "tb_com_outros", "bt_com_orc", "sep_com_orc", "bt_com_compras",
                "bt_com_cotacao", "tb_com_compras", "bt_os_agenda", "tb_os_agenda", "bt_os_os", "tb_os_os",
                "bt_os_cad", "bt_os_imp", "bt_os_expweb", "bt_os_impweb", "tb_os_web", "bt_os_recargas",
                "tb_os_outros", "pg_meumenu", "pg_cadastros", "pg_financeiro", "pg_comercial", "pg_os",
                "pg_relatorios", "pg_ferramentas", "tb_rel_os"};
    }

    // Gives user 7 a fresh MEUMENU row with only these shortcuts ticked. The old row is deleted
    // first, so ticks from an earlier call do not remain. An empty list still leaves a row, which
    // is a different case from a user with no row at all.
    void meumenu(const QStringList &flags)
    {
        db::Query::exec(DM->Transaction, "delete from MEUMENU where IDUSUARIO = 7");
        db::Query::exec(DM->Transaction, "insert into MEUMENU (IDMEUMENU, IDUSUARIO) values (gen_id(GEN_MEUMENU_ID, 1), 7)");
        if (!flags.isEmpty())
            db::Query::exec(DM->Transaction,
                            "update MEUMENU set " + flags.join(" = 1, ") + " = 1 where IDUSUARIO = 7");
    }

    // The "Meu Menu" buttons that show.
    QStringList botoesMeuMenu()
    {
        // A button counts only if neither it nor its direct parent is hidden: hiding a group does
        // not set the hidden state of the buttons inside it. The names come back sorted, so
        // expected lists must be in alphabetical order.
        QStringList r;
        for (auto *b : principal->findChild<QWidget *>("pg_meumenu")->findChildren<QToolButton *>())
            if (!b->isHidden() && !b->parentWidget()->isHidden())
                r << b->objectName();
        r.sort();
        return r;
    }
};

TEST_F(Acesso, EachRuleHidesItsControlsAndNothingElse)
{
    // Each case lists the complete set of controls that must disappear. The second and third cases
    // work as a pair: denying CAD_CLI, CAD_FORNE and CAD_FUNC also hides the group tb_cad_geral,
    // while denying just the first two leaves the group, because bt_cad_func still shows in it.
    const struct {
        QStringList flags;
        QStringList ocultos;
    } casos[] = {
        {{}, {}},
        {{"CAD_CLI", "CAD_FORNE", "CAD_FUNC"}, {"bt_cad_cli", "bt_cad_forne", "bt_cad_func", "tb_cad_geral"}},
        {{"CAD_CLI", "CAD_FORNE"}, {"bt_cad_cli", "bt_cad_forne"}},
        {{"FIN_CRED"}, {"bt_fin_crediario"}},
        {{"FIN_PAG"}, {"bt_fin_pag", "sep_fin_pag"}},
        {{"FIN_REC", "FIN_PAG"}, {"bt_fin_rec", "bt_fin_pag", "sep_fin_pag", "lb_visualizar", "cb_visualizar"}},
        {{"CAD_PROD"}, {"mi_prod_listagem"}},
        {{"CAD_PROD", "CAD_PROD_MOV", "CAD_PROD_CONSULTAPRECO", "CAD_SERV"},
         {"mi_prod_listagem", "mi_prod_mov", "mi_prod_consulta", "bt_cad_serv", "tb_cad_prodserv"}},
        {{"COM_VENDAS", "COM_PREVENDA", "COM_TROCA"},
         {"mi_hist_vendas", "mi_hist_prevenda", "mi_hist_trocas", "tb_com_outros"}},
        {{"COM_ORC", "OS_AGENDA", "OS_OS_WEB"},
         {"bt_com_orc", "sep_com_orc", "bt_os_agenda", "tb_os_agenda", "bt_os_expweb", "bt_os_impweb", "tb_os_web"}},
        {{"FIN_TRANSF", "FIN_MOV", "FIN_MOV_ENT", "FIN_MOV_SAI"},
         {"bt_fin_transf", "sep_fin_transf", "bt_fin_mov", "bt_fin_mov_ent", "bt_fin_mov_sai", "tb_fin_mov"}},
        {{"ABA_COMERCIAL", "ABA_RELATORIOS"}, {"pg_comercial", "pg_relatorios"}},
        {{"CAD_TRANSP", "CAD_USUARIOS", "CAD_UNIDADES_CLI", "CAD_PATRIMONIO"},
         {"bt_cad_transp", "bt_cad_usuarios", "bt_cad_unidades", "bt_cad_patrimonio"}},
    };
    for (const auto &c : casos) {
        // Names the denied flags in a failure, since every case shares the same assertions.
        SCOPED_TRACE(c.flags.join(",").toStdString());
        negar(c.flags);
        abrir();
        QStringList esperado = c.ocultos;
        esperado.sort();
        QStringList visto = ocultos(todos());
        visto.sort();
        EXPECT_EQ(visto, esperado);
        // No case denies OUT_CONFIG, the flag that disables this button, so it must stay enabled
        // throughout.
        EXPECT_TRUE(principal->bt_menu->isEnabled());
        // back to every flag 1
        for (const QString &f : c.flags)
            db::Query::exec(DM->Transaction, "update NIVELACESSO set " + f + " = 1 where IDNIVEL = 1");
    }
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();

    // disabled rather than hidden
    negar({"OUT_CONFIG", "MEUMENU_CONF"});
    abrir();
    EXPECT_FALSE(principal->bt_menu->isEnabled());
    EXPECT_FALSE(filho<QToolButton>(principal.get(), "bt_meumenu_conf")->isEnabled());
    // Disabled and hidden are checked separately: this button must stay in sight although it
    // cannot be clicked.
    EXPECT_FALSE(oculto("bt_meumenu_conf"));

    // a level whose flags were never set (VENDAS) hides nothing
    db::Query::exec(DM->Transaction, "update USUARIOS set PERFILACESSO = 'VENDAS' where IDUSUARIO = 7");
    // Level 1 still has OUT_CONFIG at 2 here. The button is enabled again only because the user
    // now belongs to another level.
    abrir();
    EXPECT_EQ(ocultos(todos()), QStringList());
    EXPECT_TRUE(principal->bt_menu->isEnabled());
}

TEST_F(Acesso, CompanySettingsHideTheFinanceButtonsButNotTheirMeuMenuTwins)
{
    // The two tables name their columns differently: the shortcut is FIN_CREDIARIO in MEUMENU,
    // while the right to it is FIN_CRED in NIVELACESSO.
    meumenu({"FIN_CREDIARIO", "FIN_BOLETO"});
    // 2 switches a feature off and 1 leaves it on, so only the store credit button may disappear.
    db::Query::exec(DM->Transaction, "update CONFIG set USACREDIARIO = 2, USABOLETO = 1 where EMPRESA = 1");
    abrir();
    EXPECT_EQ(ocultos({"bt_fin_crediario", "bt_fin_boleto"}), QStringList({"bt_fin_crediario"}));
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_conf", "bt_meumenu_fin_boleto", "bt_meumenu_fin_crediario"}));
    // a switch to a company that uses store credit does not bring the button back
    principal->definirempresa(2, "FILIAL NORTE");
    // This is the same window, without a new abrir: changing the company does not undo what the
    // first company hid.
    EXPECT_TRUE(oculto("bt_fin_crediario"));

    // the level hides both
    negar({"FIN_CRED", "FIN_BOLETO"});
    // Store credit is switched on again, so that only the level can be the reason why the button
    // is hidden. Unlike the company's setting, the level hides the "Meu Menu" twins too.
    db::Query::exec(DM->Transaction, "update CONFIG set USACREDIARIO = 1 where EMPRESA = 1");
    abrir();
    EXPECT_EQ(ocultos({"bt_fin_crediario", "bt_fin_boleto"}), QStringList({"bt_fin_crediario", "bt_fin_boleto"}));
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_conf"}));
}

TEST_F(Acesso, ModuloOsExternoHidesTheServiceOrderPageButMeuMenuStillStartsTheProgram)
{
    meumenu({"OS_OS"});
    // The value is compared with its case: "Externo" and an empty value both leave the page and
    // its report group in place.
    for (const auto &[valor, escondido] : {std::pair{"externo", true}, std::pair{"Externo", false},
                                           std::pair{"", false}}) {
        SCOPED_TRACE(valor);
        amb.ini().writeString("geral", "moduloos", valor);
        abrir();
        EXPECT_EQ(oculto("pg_os"), escondido);
        EXPECT_EQ(oculto("tb_rel_os"), escondido);
    }
    // The loop ended with an empty value, so "externo" has to be written again before the window
    // is opened.
    amb.ini().writeString("geral", "moduloos", "externo");
    // An empty file stands at the configured path, so the program named in moduloosdir exists on
    // disk. The start is read from the recorder as a StartProgram message whose value is that
    // path.
    const QString programa = QDir(appDir()).filePath("os-externo");
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    amb.ini().writeString("geral", "moduloosdir", programa);
    abrir();
    auto *botao = filho<QToolButton>(principal.get(), "bt_meumenu_os_os");
    EXPECT_FALSE(oculto("bt_meumenu_os_os"));
    botao->click();
    // ASSERT rather than EXPECT, because the next lines read the last message and need one to be
    // there.
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().kind, ui::Message::StartProgram);
    EXPECT_EQ(mensagens.last().value, programa);
}

TEST_F(Acesso, WithTheComercialPageHiddenTheKeysDoNothing)
{
    // A plain dialog is registered under the sales screen's name, so a key that got through would
    // have something to open and the test would see it.
    ui::ScreenRegistry::registerModal("TVendasForm", [](QWidget *p) { return new QDialog(p); });
    negar({"ABA_COMERCIAL"});
    abrir();
    for (Qt::Key k : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6}) {
        // Set up before the key is pressed, so that abriu() can tell whether that key opened a
        // dialog.
        DialogoModal nada([](QDialog &) {});
        QTest::keyClick(principal.get(), k);
        EXPECT_FALSE(nada.abriu());
    }
    EXPECT_TRUE(mensagens.shown.isEmpty()) << "not even the not-available message";
    ui::ScreenRegistry::remove("TVendasForm");
}

TEST_F(Acesso, CadProdDeniedLeavesBothProdutosButtonsThatOpenNothing)
{
    meumenu({"CAD_PRODUTOS"});
    negar({"CAD_PROD"});
    abrir();
    for (const char *b : {"bt_cad_prod", "bt_meumenu_cad_prod"}) {
        EXPECT_FALSE(oculto(b)) << b;
        filho<QToolButton>(principal.get(), b)->click();
    }
    // One page is the window's starting state. A second would mean that a click had docked the
    // product list.
    EXPECT_EQ(principal->PageControl->count(), 1);
    EXPECT_TRUE(mensagens.shown.isEmpty());
    EXPECT_TRUE(oculto("mi_prod_listagem"));
}

// The level of a clerk who must not reach the tools, the reports or the settings.
const QStringList RESTRITO = {"ABA_FERRAMENTAS", "ABA_RELATORIOS", "OUT_CONFIG", "CAD_USUARIOS", "CAD_NIVELACESSO"};

TEST_F(Acesso, NeitherKeysNorTheWheelMoveOntoAPageTheLevelHides)
{
    negar(RESTRITO);
    abrir();
    QTabWidget *ribbon = principal->Ribbon;
    QList<int> vistas;
    // Records each page the ribbon passes through. The final index alone would miss a hidden page
    // that was shown for a moment and then left.
    QObject::connect(ribbon, &QTabWidget::currentChanged, [&](int i) { vistas << i; });
    auto passou = [&] {
        return vistas.contains(TPrincipalForm::Ferramentas) || vistas.contains(TPrincipalForm::Relatorios)
               || ribbon->currentIndex() == TPrincipalForm::Ferramentas;
    };

    // Ctrl+Tab, forwards and back, with the focus on the ribbon's page (as after "Configurar Menu")
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        // Twice the number of pages is enough to go all the way round, even from a page in the
        // middle. currentWidget() is read again for each press because the previous one may have
        // changed the page.
        for (int i = 0; i < 2 * ribbon->count(); ++i)
            QTest::keyClick(ribbon->currentWidget(), Qt::Key_Tab, m);
    }
    // Without this check the test would also pass if the keys did nothing at all.
    EXPECT_TRUE(vistas.contains(TPrincipalForm::Comercial)) << "the keys do move across the pages";
    EXPECT_FALSE(passou());

    // the wheel over the tab bar, both ways
    vistas.clear();
    QTabBar *abas = ribbon->tabBar();
    for (int sentido : {-120, 120})
        for (int i = 0; i < 2 * ribbon->count(); ++i) {
            // An angle of 120 is one notch of an ordinary wheel, and its sign gives the direction.
            // Both directions are tried so that the pages on either side of the current one are
            // reached.
            const QPointF ponto(abas->tabRect(0).center());
            QWheelEvent roda(ponto, abas->mapToGlobal(ponto), QPoint(), QPoint(0, sentido), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(abas, &roda);
        }
    EXPECT_TRUE(vistas.contains(TPrincipalForm::OrdemServico)) << "the wheel does move across the pages";
    EXPECT_FALSE(passou());

    // nor does a call that names the page
    ribbon->setCurrentIndex(TPrincipalForm::Ferramentas);
    EXPECT_NE(ribbon->currentIndex(), TPrincipalForm::Ferramentas);
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(Acesso, ACommandChecksItsPageAndItsOwnRightWhenItRuns)
{
    negar(RESTRITO);
    abrir();
    // the SQL console, a report, the settings and the access levels, each by its table entry and
    // by a click on its hidden control
    for (const char *controle : {"AdvGlowButton37", "mi_rel_1_1", "mi_config", "bt_cad_nivelacesso", "bt_cad_usuarios"}) {
        SCOPED_TRACE(controle);
        mensagens.shown.clear();
        DialogoModal nada([](QDialog &) {});
        // The result is true even though the command is refused, so it must not be taken to mean
        // that the command ran.
        EXPECT_TRUE(principal->executarcomando(controle));
        // Entries that are not tool buttons give null here and are tested through executarcomando
        // only. click() works on a hidden button as long as it is enabled, so hiding alone would
        // not stop the command.
        if (auto *b = principal->findChild<QToolButton *>(controle))
            b->click();
        EXPECT_FALSE(nada.abriu()) << nada.nome().toStdString();
        ASSERT_FALSE(mensagens.shown.isEmpty());
        EXPECT_EQ(mensagens.last().title, "ERRO");
        EXPECT_EQ(mensagens.last().text, "Sem permissão de acesso.");
    }
    // the same screens opened from elsewhere (a list's menu, another screen)
    mensagens.shown.clear();
    {
        DialogoModal console([](QDialog &) {});
        // The right is checked on this path as well: the caller gets Rejected, as from a cancelled
        // dialog, and the user gets one message.
        EXPECT_EQ(ui::runModal("TSQLForm", {}, principal.get()), QDialog::Rejected);
        EXPECT_FALSE(console.abriu());
        EXPECT_EQ(mensagens.texts(), QStringList({"Sem permissão de acesso."}));
    }

    // the keys' commands without the "Comercial" page, and a command whose rights hold
    db::Query::exec(DM->Transaction, "update NIVELACESSO set " + RESTRITO.join(" = 1, ") + " = 1 where IDNIVEL = 1");
    // The earlier flags were set back to 1 just above, so ABA_COMERCIAL is the only denial left,
    // and bt_cad_usuarios is allowed again for the last check.
    negar({"ABA_COMERCIAL"});
    abrir();
    mensagens.shown.clear();
    for (const char *controle : {"bt_com_venda", "bt_com_pdv"}) {
        DialogoModal nada([](QDialog &) {});
        principal->executarcomando(controle);
        EXPECT_FALSE(nada.abriu()) << controle;
    }
    // One refusal for each of the two commands. Unlike the F4 to F6 keys, which stay silent when
    // the page is hidden, a command run by name reports the refusal.
    EXPECT_EQ(mensagens.texts(), QStringList({"Sem permissão de acesso.", "Sem permissão de acesso."}));
    DialogoModal usuarios([](QDialog &) {});
    principal->executarcomando("bt_cad_usuarios");
    EXPECT_TRUE(usuarios.abriu()) << "a command whose rights hold runs";
}

TEST_F(Acesso, AMeuMenuButtonOfAForbiddenPageNeitherShowsNorRuns)
{
    meumenu({"FIN_REC", "CAD_CLIENTES"});
    // Only the page is denied, not FIN_REC itself, so the shortcut has to follow the right of the
    // page its command belongs to.
    negar({"ABA_FINANCEIRO"});
    abrir();
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_cad_cli", "bt_meumenu_conf"}));
    filho<QToolButton>(principal.get(), "bt_meumenu_fin_rec")->click();
    EXPECT_EQ(principal->PageControl->count(), 1) << "no list docked";
    EXPECT_EQ(mensagens.texts(), QStringList({"Sem permissão de acesso."}));

    // and after the menu is built again by "Configurar Menu"
    principal->montarmenu();
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_cad_cli", "bt_meumenu_conf"}));
}

// "Meu Menu"
TEST_F(Acesso, AUserWithoutAMenuRowSeesOnlyConfigurarMenuAndTwoTickedShortcutsShowExactlyThoseTwo)
{
    db::Query::exec(DM->Transaction, "update NIVELACESSO set CAD_FORNE = 2 where IDNIVEL = 1");
    abrir();
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_conf"}));
    for (const char *tb : {"tb_meumenu_fin", "tb_meumenu_com", "tb_meumenu_os"})
        EXPECT_TRUE(oculto(tb)) << tb;
    EXPECT_FALSE(oculto("tb_meumenu_cad"));

    // ticks "Clientes", "Ordem de Serviço" and the denied "Fornecedores" in the dialog
    QStringList linhas;
    // The lambda runs while the click on bt_meumenu_conf further down is still waiting for the
    // modal dialog. It must therefore be set up before that click, and linhas is filled once the
    // click returns.
    DialogoModal config([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Configuração de Menu do Usuário");
        auto *grade = filho<QTableWidget>(&d, "grid_menu");
        EXPECT_EQ(grade->horizontalHeaderItem(1)->text(), "Posição");
        EXPECT_EQ(grade->horizontalHeaderItem(2)->text(), "Botão");
        for (int r = 0; r < grade->rowCount(); ++r) {
            // Separator rows are recognised by having no check box. They enter linhas as empty
            // text, while the others read like "[ ] Clientes".
            const bool caixa = grade->item(r, 1)->flags() & Qt::ItemIsUserCheckable;
            linhas << (caixa ? "[ ] " : "") + grade->item(r, 2)->text();
            if (caixa && grade->item(r, 1)->checkState() == Qt::Checked)
                ADD_FAILURE() << "ticked without a row: " << r;
        }
        // Rows are found by their text rather than by number, so this step does not depend on the
        // order of the grid.
        for (const char *t : {"Clientes", "Fornecedores", "Ordem de Serviço"})
            grade->item(grade->findItems(t, Qt::MatchExactly).first()->row(), 1)->setCheckState(Qt::Checked);
        EXPECT_EQ(grade->findItems("Clientes", Qt::MatchExactly).first()->foreground().color(), QColor(0, 128, 0));
        QTest::mouseClick(filho<QPushButton>(&d, "bt_gravar"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    filho<QToolButton>(principal.get(), "bt_meumenu_conf")->click();
    ASSERT_TRUE(config.abriu());
    // Indexes count from 0 while the message below counts rows from 1: linhas[5] is row 6 and
    // linhas[14] is row 15.
    EXPECT_EQ(linhas.size(), 26);
    EXPECT_EQ(linhas[0], "[ ] Clientes");
    EXPECT_EQ(linhas[5], "") << "rows 6, 15 and 24 are separators";
    EXPECT_EQ(linhas[14], "");
    EXPECT_EQ(linhas[19], "[ ] PDV");
    EXPECT_EQ(linhas[25], "[ ] Ordem de Serviço");

    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_cad_cli", "bt_meumenu_conf", "bt_meumenu_os_os"}))
        << "the denied Fornecedores stays hidden";
    // The button's caption differs from the text of its row in the dialog, "Ordem de Serviço".
    EXPECT_EQ(filho<QToolButton>(principal.get(), "bt_meumenu_os_os")->text(), "Gestão de OSs");
    db::Query linha(DM->Database, DM->Transaction);
    linha.setSQL("select * from MEUMENU where IDUSUARIO = 7");
    linha.open();
    ASSERT_EQ(linha.recordCount(), 1);
    EXPECT_EQ(linha.value("CAD_CLIENTES").toInt(), 1);
    // The tick is stored although the level denies the shortcut. The level is applied when the
    // menu is shown, not when it is saved.
    EXPECT_EQ(linha.value("CAD_FORNECEDORES").toInt(), 1);
    EXPECT_EQ(linha.value("OS_OS").toInt(), 1);
    EXPECT_EQ(linha.value("FIN_REC").toInt(), 0) << "flags are 1 and 0";
    // toInt() gives 0 for a null as well, so only this check proves that an unticked shortcut is
    // written as 0.
    EXPECT_FALSE(linha.isNull("COM_PDV"));

    // the next save updates the same row; unticking everything but PDV leaves Comercial shown and empty
    DialogoModal pdv([&](QDialog &d) {
        auto *grade = filho<QTableWidget>(&d, "grid_menu");
        EXPECT_EQ(grade->item(0, 1)->checkState(), Qt::Checked) << "the saved row is shown";
        // Row 19 is PDV, as linhas[19] showed above. Separators are skipped because they have no
        // check box to set.
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, 1)->flags() & Qt::ItemIsUserCheckable)
                grade->item(r, 1)->setCheckState(r == 19 ? Qt::Checked : Qt::Unchecked);
        filho<QPushButton>(&d, "bt_gravar")->click();
    });
    filho<QToolButton>(principal.get(), "bt_meumenu_conf")->click();
    ASSERT_TRUE(pdv.abriu());
    EXPECT_EQ(botoesMeuMenu(), QStringList({"bt_meumenu_conf"}));
    // The ticked PDV keeps its group visible although the list of buttons above shows none for it.
    EXPECT_FALSE(oculto("tb_meumenu_com"));
    EXPECT_TRUE(oculto("tb_meumenu_fin"));
    // Still one row after two saves: the second changed the existing row instead of adding
    // another.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from MEUMENU where IDUSUARIO = 7").toInt(), 1);

    // "Cancelar" writes nothing
    DialogoModal cancelar([&](QDialog &d) {
        // Row 0 is "Clientes", which the previous save stored as 0, so reading 0 afterwards shows
        // that the tick was dropped.
        filho<QTableWidget>(&d, "grid_menu")->item(0, 1)->setCheckState(Qt::Checked);
        filho<QPushButton>(&d, "bt_cancelar")->click();
    });
    filho<QToolButton>(principal.get(), "bt_meumenu_conf")->click();
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select CAD_CLIENTES from MEUMENU where IDUSUARIO = 7").toInt(), 0);
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
}

} // namespace

// Widgets cannot be created without a QApplication, so it is constructed before any test runs and
// outlives them all. The fixed style keeps the look from depending on the desktop.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    // Called before RUN_ALL_TESTS so that it is in effect from the first test on.
    vigiarModais();
    return RUN_ALL_TESTS();
}
