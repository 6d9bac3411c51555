// The main window on real database files: docking list frames by title, the keys, the locked
// ribbon, the home panel and the company switch, driven through the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "AmbienteLogin.h"
#include "BuscaEmpresa.h"
#include "DialogoModal.h"
#include "Login.h"
#include "MessageRecorder.h"
#include "PainelInicial.h"
#include "Principal.h"
#include "Widgets.h"
#include "ui/Cores.h"
#include "ui/DBControls.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

// Stand-ins for the screens of later subsystems.
struct FrameTeste : QWidget {
    // Counts constructions under both registered names, since TFrameTeste and TFrameOutro share
    // this class. An unchanged count proves that an open frame was reused.
    static inline int criados = 0;
    QLineEdit *filtro;
    FrameTeste()
    {
        ++criados;
        filtro = new QLineEdit(this);
        filtro->setObjectName("filtro");
    }
};

// One class plays all the modal screens, so a test tells which screen opened by the global pointer
// that is set, not by the dialog's type.
struct FormTeste : QDialog {
    static inline int criados = 0;
    explicit FormTeste(QWidget *parent)
        : QDialog(parent)
    {
        ++criados;
        setObjectName("FormTeste");
    }
};
// Each pointer is handed to the registry with its screen. It holds the dialog while that runs and
// is null again afterwards, so tests must read it from inside the dialog's handler.
FormTeste *VendasForm = nullptr;
FormTeste *PreVendaForm = nullptr;
FormTeste *PDVForm = nullptr;

// Fixture for the main window with a login environment around it. The order of the members
// matters: the window is built after amb and mensagens and destroyed before them, so both are
// there for its whole life.
class Principal : public testing::Test {
protected:
    // Runs once for the suite, before its first test. The frames are registered with the title
    // that abrirtela uses to find or create their tab, the modal forms with their global pointer.
    static void SetUpTestSuite()
    {
        ui::ScreenRegistry::registerFrame<FrameTeste>("TFrameTeste", "Teste");
        ui::ScreenRegistry::registerFrame<FrameTeste>("TFrameOutro", "Outro");
        ui::ScreenRegistry::registerModal<FormTeste>("TVendasForm", VendasForm);
        ui::ScreenRegistry::registerModal<FormTeste>("TPreVendaForm", PreVendaForm);
        ui::ScreenRegistry::registerModal<FormTeste>("TPDVForm", PDVForm);
    }

    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        principal.show();
        principal.activateWindow();
        // Without an active window QApplication::focusWidget() can be null, and tecla would then
        // send its keys to the window instead of the focused control.
        QApplication::setActiveWindow(&principal);
    }

    // The login dialog with the real widgets.
    bool logar(const QString &usuario, const QString &empresa, const QString &senha)
    {
        // The dialog is shown, not run with exec, so the lines below can drive it in sequence. The
        // result is Accepted only if the click on bt_entrar let the user in.
        TLoginForm login(&principal);
        login.show();
        // findText gives -1 for a name not in the list, which clears the choice, so a misspelt
        // company or user makes the login fail instead of picking another entry.
        login.cb_empresa->setCurrentIndex(login.cb_empresa->findText(empresa));
        login.cb_usuario->setCurrentIndex(login.cb_usuario->findText(usuario));
        QTest::keyClicks(login.ed_senha, senha);
        QTest::mouseClick(login.bt_entrar, Qt::LeftButton);
        return login.result() == QDialog::Accepted;
    }

    // A key as the user presses it: to the focused control of the window.
    void tecla(Qt::Key key)
    {
        // A focused control counts only if it lies in the main window; with the focus elsewhere,
        // or nowhere, the key goes to the window itself.
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == &principal ? foco : static_cast<QWidget *>(&principal), key);
    }

    QTabWidget *abas() { return filho<QTabWidget>(&principal, "PageControl"); }
    QStringList titulos()
    {
        QStringList t;
        for (int i = 0; i < abas()->count(); ++i)
            t << abas()->tabText(i);
        return t;
    }
    QWidget *botaoFechar(int index)
    {
        // The style decides on which side of a tab the close button sits, so the side is asked
        // for. tabButton gives null when there is no button there, which is how the home tab is
        // checked.
        const auto lado = QTabBar::ButtonPosition(
            principal.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, abas()->tabBar()));
        return abas()->tabBar()->tabButton(index, lado);
    }
};

TEST_F(Principal, AFrameIsDockedOnceByItsTitleAndAClosedTabOpensAFreshOne)
{
    // The counter is static and keeps its value between tests, so it starts again from zero here.
    FrameTeste::criados = 0;
    EXPECT_EQ(titulos(), QStringList({"Principal"}));
    ASSERT_TRUE(principal.abrirtela("TFrameTeste"));
    // The tab text is the registered title followed by blanks, and comparisons must include them.
    EXPECT_EQ(titulos(), QStringList({"Principal", "Teste      "}));
    auto *primeiro = abas()->widget(1)->findChild<FrameTeste *>();
    ASSERT_NE(primeiro, nullptr);
    // The typed text marks this frame: finding it again later shows that the same widget came back
    // with its contents.
    QTest::keyClicks(filho<QLineEdit>(primeiro, "filtro"), "joao");

    principal.abrirtela("TFrameOutro");
    EXPECT_EQ(abas()->currentIndex(), 2);
    abas()->setCurrentIndex(0);
    principal.abrirtela("TFrameTeste");
    EXPECT_EQ(titulos(), QStringList({"Principal", "Teste      ", "Outro      "}));
    // The home tab was made current before the second call, so index 1 can only come from
    // abrirtela activating the open tab.
    EXPECT_EQ(abas()->currentIndex(), 1) << "the open tab is activated";
    EXPECT_EQ(FrameTeste::criados, 2);
    EXPECT_EQ(abas()->widget(1)->findChild<FrameTeste *>(), primeiro);
    EXPECT_EQ(filho<QLineEdit>(primeiro, "filtro")->text(), "joao") << "the frame keeps its state";

    // A QPointer turns null when its object is deleted. The plain pointer primeiro would dangle
    // after the click and must not be used from there on.
    QPointer<FrameTeste> fechado = primeiro;
    ASSERT_NE(botaoFechar(1), nullptr);
    QTest::mouseClick(botaoFechar(1), Qt::LeftButton);
    EXPECT_EQ(titulos(), QStringList({"Principal", "Outro      "}));
    EXPECT_TRUE(fechado.isNull()) << "closing the tab frees its frame";

    principal.abrirtela("TFrameTeste");
    EXPECT_EQ(titulos(), QStringList({"Principal", "Outro      ", "Teste      "}));
    // Two frames before the close plus this one make 3; the empty filter below confirms that
    // nothing of the closed frame was carried over.
    EXPECT_EQ(FrameTeste::criados, 3);
    auto *novo = abas()->widget(2)->findChild<FrameTeste *>();
    ASSERT_NE(novo, nullptr);
    EXPECT_TRUE(filho<QLineEdit>(novo, "filtro")->text().isEmpty());

    // a frame docked straight by its screen name shares the tab of the same title
    principal.abrirframe("Teste", [] { return new FrameTeste; });
    // The count stays at 3, so the factory passed to abrirframe was not called for a title that is
    // already docked.
    EXPECT_EQ(FrameTeste::criados, 3);
    EXPECT_EQ(abas()->currentIndex(), 2);
    EXPECT_FALSE(principal.abrirtela("TFrameQueNaoExiste"));
}

TEST_F(Principal, TheHomeTabPrincipalHasNoCloseButtonAndIsNeverRemoved)
{
    principal.abrirtela("TFrameTeste");
    EXPECT_EQ(botaoFechar(0), nullptr);
    EXPECT_NE(botaoFechar(1), nullptr);
    // The home tab has no button to click, so the signal is emitted directly: the handler itself
    // must refuse index 0, not just the missing button.
    emit abas()->tabCloseRequested(0);
    EXPECT_EQ(titulos(), QStringList({"Principal", "Teste      "}));
    EXPECT_EQ(abas()->widget(0)->objectName(), "ts_principal");
}

TEST_F(Principal, FunctionKeysOpenTheSalesScreensOnlyWhileComercialIsUsable)
{
    // Each row is a login and what F4, F5 and F6 should then do. The rows separate the two reasons
    // for a refusal: SEMCOMERCIAL has the page enabled but lacks the right, while the last ADMIN
    // row has the rights but the page is disabled. Flag value 2 denies; an empty flag allows.
    const struct {
        Usuario id;
        const char *login;
        const char *senha;
        bool abaHabilitada;
        bool f4, f5, f6;
    } casos[] = {
        {ADMIN, "ADMIN", SENHA_ADMIN, true, true, true, true},
        {CAIXA, "CAIXA", SENHA_CAIXA, true, true, true, true},          // empty flags allow
        {SEMPEDIDO, "SEMPEDIDO", SENHA_OUTROS, true, false, false, true}, // COM_VENDAS_CAD, COM_PREVENDA_CAD 2
        {SEMCOMERCIAL, "SEMCOMERCIAL", SENHA_OUTROS, true, false, false, false}, // ABA_COMERCIAL 2
        {ADMIN, "ADMIN", SENHA_ADMIN, false, false, false, false},      // page tab disabled
    };
    // All rows log in on the same window, so the rights of one user must be fully replaced by
    // those of the next. ADMIN coming after SEMCOMERCIAL would be no proof of that, as its page is
    // disabled; CAIXA and SEMPEDIDO show different results in turn.
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.login) + (c.abaHabilitada ? "" : " with Comercial disabled"));
        // CAIXA belongs to FILIAL NORTE only, so it can't log in to the company used for the
        // others.
        ASSERT_TRUE(logar(c.login, c.id == CAIXA ? "FILIAL NORTE" : "MINHA EMPRESA", c.senha));
        auto *ribbon = filho<QTabWidget>(&principal, "Ribbon");
        // Set in both directions and after the login, so the state of the page is the one named in
        // the row whatever the previous round left behind.
        ribbon->setTabEnabled(TPrincipalForm::Comercial, c.abaHabilitada);
        const struct {
            Qt::Key key;
            bool abre;
            FormTeste **global;
        } teclas[] = {{Qt::Key_F4, c.f4, &VendasForm}, {Qt::Key_F5, c.f5, &PreVendaForm}, {Qt::Key_F6, c.f6, &PDVForm}};
        for (const auto &t : teclas) {
            FormTeste *visto = nullptr;
            // The handler must be in place before the key is sent, because a modal dialog keeps
            // tecla from returning until it closes. The global is read inside it, while the dialog
            // still runs, and must point to that very dialog.
            DialogoModal form([&](QDialog &d) { visto = *t.global; EXPECT_EQ(visto, &d); });
            tecla(t.key);
            EXPECT_EQ(form.abriu(), t.abre) << QTest::toString(t.key);
            if (t.abre) {
                EXPECT_NE(visto, nullptr);
            }
            // Checked for refused keys too: the pointer must be null whether or not a screen was
            // opened.
            EXPECT_EQ(*t.global, nullptr) << "freed after it ran";
        }
    }
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();

    // a key pressed in a control: seen once, and the control still gets it
    auto *ribbon = filho<QTabWidget>(&principal, "Ribbon");
    // The last round left Comercial disabled with ADMIN logged in, so only the page has to be
    // enabled again for F4 to work.
    ribbon->setTabEnabled(TPrincipalForm::Comercial, true);
    auto *campo = filho<QLineEdit>(&principal, "sEdit1");
    campo->setFocus();
    FormTeste::criados = 0;
    int teclasNoCampo = 0;
    // Counts key presses that reach the field. Returning false passes the event on, so the counter
    // doesn't change what the field receives.
    struct Contador : QObject {
        int *n;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*n;
            return false;
        }
    } contador;
    contador.n = &teclasNoCampo;
    campo->installEventFilter(&contador);
    DialogoModal venda([](QDialog &) {});
    QTest::keyClick(campo, Qt::Key_F4);
    EXPECT_TRUE(venda.abriu());
    // A key handled both by the field's path and by the window would build two forms; exactly one
    // form and one key press rule that out.
    EXPECT_EQ(FormTeste::criados, 1);
    EXPECT_EQ(teclasNoCampo, 1);
    campo->removeEventFilter(&contador);

    // PDV is never shown; F6 is its only way in
    ribbon->setCurrentIndex(TPrincipalForm::Comercial);
    // isVisible() is false for any widget on a page that isn't current, so the page is selected
    // first. The two visible buttons below prove that it is showing, which gives the hidden PDV
    // button its meaning.
    EXPECT_FALSE(filho<QToolButton>(&principal, "bt_com_pdv")->isVisible());
    EXPECT_TRUE(filho<QToolButton>(&principal, "bt_com_venda")->isVisible());
    EXPECT_TRUE(filho<QToolButton>(&principal, "bt_com_prevenda")->isVisible());
}

TEST_F(Principal, F1AndItsButtonSwitchTheCompanyAndReloadTheSettings)
{
    ASSERT_TRUE(logar("ADMIN", "MINHA EMPRESA", SENHA_ADMIN));
    // The starting point: each company has its own CAB1, so a different text after the switch
    // shows that the settings were read again.
    ASSERT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 1");

    QStringList linhas;
    // Runs while F1 is still being handled. It copies the rows as code, name and registration
    // number, then picks row 2, which counts from 0 and so is company 3.
    DialogoModal trocar([&](QDialog &d) {
        auto *grade = filho<ui::DBGrid>(&d, "grid_empresas");
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            linhas << grade->model()->index(r, 0).data().toString() + "|" + grade->model()->index(r, 1).data().toString()
                          + "|" + grade->model()->index(r, 2).data().toString();
        grade->selectRow(2);
        QTest::mouseClick(filho<QPushButton>(&d, "bt_ok"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    tecla(Qt::Key_F1);
    ASSERT_TRUE(trocar.abriu());
    EXPECT_EQ(trocar.titulo(), "Selecionar Empresa");
    EXPECT_EQ(linhas, QStringList({"1|MINHA EMPRESA|11.111.111/0001-11", "2|FILIAL NORTE|22.222.222/0001-22",
                                   "3|OUTRA LTDA|33.333.333/0001-33"}));
    // The company appears in several places of the window, and all must change together; the
    // settings queries must follow as well.
    EXPECT_EQ(principal.sLabel1->text(), "3");
    EXPECT_EQ(principal.lb_nome_empresa->text(), "OUTRA LTDA");
    EXPECT_EQ(filho<QLineEdit>(&principal, "sEdit1")->text(), "3 - OUTRA LTDA");
    EXPECT_EQ(principal.StatusEmpresa->text(), "3 - OUTRA LTDA");
    EXPECT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 3");
    EXPECT_EQ(DM->ConfigCliQuery->asString("CAMPO1"), "Campo da 3");
    EXPECT_EQ(principal.StatusUsuario->text(), "Usuário: ADMIN") << "the user stays";
    EXPECT_EQ(amb.ini().readString("GERAL", "login_empresa"), "1") << "the last login stays remembered";

    // the button, double click on a row; closing the window changes nothing
    DialogoModal duplo([](QDialog &d) {
        auto *grade = filho<ui::DBGrid>(&d, "grid_empresas");
        grade->selectRow(1);
        // The grid's own signal stands for the double click. It has to choose the row and close
        // the dialog without bt_ok.
        emit grade->rowDoubleClicked();
    });
    QTest::mouseClick(filho<QToolButton>(&principal, "bt_empresa"), Qt::LeftButton);
    ASSERT_TRUE(duplo.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "2 - FILIAL NORTE");
    EXPECT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 2");

    DialogoModal desistir([](QDialog &d) {
        // Another row is selected before closing, so the company staying at 2 shows that a
        // selection alone is not taken over.
        filho<ui::DBGrid>(&d, "grid_empresas")->selectRow(0);
        d.close();
    });
    tecla(Qt::Key_F1);
    ASSERT_TRUE(desistir.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "2 - FILIAL NORTE");
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST_F(Principal, AUserLimitedToOneCompanyCannotSwitch)
{
    ASSERT_TRUE(logar("CAIXA", "FILIAL NORTE", SENHA_CAIXA));
    EXPECT_FALSE(filho<QToolButton>(&principal, "bt_empresa")->isEnabled());
    // Would notice a dialog opened by either way in. F1 needs its own check because it doesn't
    // pass through the button, whose disabled state already stops clicks.
    DialogoModal nada([](QDialog &) {});
    tecla(Qt::Key_F1);
    QTest::mouseClick(filho<QToolButton>(&principal, "bt_empresa"), Qt::LeftButton);
    EXPECT_FALSE(nada.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "2 - FILIAL NORTE");
}

TEST_F(Principal, TheEmpresaFieldShowsItsStartWhateverTheNamesLength)
{
    // Companies 2 and 3 get this name with their own code in front, so the login can still tell
    // them apart by text. For company 2 the field reads "2 - 2COMERCIO" and so on.
    const QString longo = QStringLiteral("COMERCIO E ASSISTENCIA TECNICA DE EQUIPAMENTOS ELETRONICOS E INFORMATICA "
                                         "VEXA VADEDIZI LTDA ME");
    for (int e : {2, 3})
        db::Query::exec(DM->Transaction, "update EMPRESA set RAZAO = :r where IDEMPRESA = :e",
                        {{"r", QString::number(e) + longo}, {"e", e}});
    auto *campo = filho<QLineEdit>(&principal, "sEdit1");
    auto inicio = [&](int e) {
        EXPECT_TRUE(campo->text().startsWith(QString("%1 - %1COMERCIO").arg(e))) << campo->text().toStdString();
        // Guards the test itself: if the name fitted the field, the cursor position would say
        // nothing about which part is shown.
        EXPECT_GT(campo->fontMetrics().horizontalAdvance(campo->text()), campo->width()) << "the name does not fit";
        // After setText a QLineEdit has its cursor at the end and scrolls there, showing the tail
        // of a long text. Position 0 keeps the code and the start of the name in view.
        EXPECT_EQ(campo->cursorPosition(), 0) << "the field shows the company code";
    };
    ASSERT_TRUE(logar("ADMIN", QString("2") + longo, SENHA_ADMIN));
    inicio(2);

    DialogoModal trocar([](QDialog &d) {
        filho<ui::DBGrid>(&d, "grid_empresas")->selectRow(2);
        QTest::mouseClick(filho<QPushButton>(&d, "bt_ok"), Qt::LeftButton);
    });
    // Company 2 was set by the login and company 3 by the switch, so both ways of filling the
    // field are covered.
    tecla(Qt::Key_F1);
    ASSERT_TRUE(trocar.abriu());
    inicio(3);
}

TEST_F(Principal, WithoutCompaniesOkDoesNothingAndTheDialogStaysOpen)
{
    ASSERT_TRUE(logar("ADMIN", "MINHA EMPRESA", SENHA_ADMIN));
    // Deleted only after the login, which needs a company to choose. The window goes on with
    // company 1 while the dialog finds an empty list.
    db::Query::exec(DM->Transaction, "delete from EMPRESA");
    TBuscaEmpresaForm busca(&principal);
    // Shown without exec, so the test can go on and check that the dialog is still open after OK.
    busca.show();
    EXPECT_EQ(busca.grid_empresas->model()->rowCount(), 0);
    QTest::mouseClick(filho<QPushButton>(&busca, "bt_ok"), Qt::LeftButton);
    EXPECT_TRUE(busca.isVisible());
    EXPECT_EQ(principal.sEdit1->text(), "1 - MINHA EMPRESA");
    EXPECT_TRUE(DM->ConfigQuery->active());
}

TEST_F(Principal, TheHomePanelListsTheOpenAccountsOfTheCurrentCompanyDueUpToToday)
{
    const QDate hoje = QDate::currentDate();
    // One account for each rule of the list. For company 1 only 1 and 2 qualify: 3 is due later, 4
    // is settled, 5 has no date. Number 6 is overdue but belongs to company 2 and appears only
    // after the switch.
    const struct {
        int id;
        const char *situacao;
        QVariant vencto;
        int empresa;
    } rec[] = {
        {1, "a Receber", hoje, 1},            // due today
        {2, "a Receber", hoje.addYears(-1), 1}, // overdue by a year
        {3, "a Receber", hoje.addDays(1), 1},   // due tomorrow
        {4, "Recebida", hoje.addDays(-3), 1},   // already received
        {5, "a Receber", QVariant(), 1},        // no due date
        {6, "a Receber", hoje.addDays(-2), 2},  // another company
    };
    for (const auto &r : rec) {
        db::Query::exec(DM->Transaction,
                        "insert into CONTASREC (IDCONTAREC, SITUACAO, DATACAD, DATAVENCTO, VALOR, CLIENTE, GRUPO, "
                        "ESPECIE, EMPRESA) values (:id, :s, :cad, :v, :valor, :cli, 'VENDAS', 'Boleto', :e)",
                        {{"id", r.id}, {"s", r.situacao}, {"cad", QDate(2026, 1, 2)}, {"v", r.vencto},
                         {"valor", 1234.5 * r.id}, {"cli", QString("CLIENTE %1").arg(r.id)}, {"e", r.empresa}});
        // The same six cases for the payable side, with the settled state renamed from "Recebida"
        // to "Paga" and the open one to "a Pagar".
        db::Query::exec(DM->Transaction,
                        "insert into CONTASPAG (IDCONTAPAG, SITUACAO, DATACAD, DATAVENCTO, VALOR, FORNECEDOR, GRUPO, "
                        "ESPECIE, EMPRESA) values (:id, :s, :cad, :v, 10, :f, 'COMPRAS', 'Dinheiro', :e)",
                        {{"id", r.id}, {"s", QString(r.situacao) == "Recebida" ? "Paga" : "a Pagar"},
                         {"cad", QDate(2026, 1, 2)}, {"v", r.vencto}, {"f", QString("FORNECEDOR %1").arg(r.id)},
                         {"e", r.empresa}});
    }
    DM->Transaction->commitRetaining();
    ASSERT_TRUE(logar("ADMIN", "MINHA EMPRESA", SENHA_ADMIN));

    auto *visualizar = filho<QComboBox>(&principal, "cb_visualizar");
    auto *paginas = filho<QTabWidget>(&principal, "pc_inicio");
    // The pages are changed only through the combo box, so their tab bar must stay hidden.
    EXPECT_FALSE(paginas->tabBar()->isVisible());
    EXPECT_EQ(visualizar->currentText(), "Inicio");
    EXPECT_EQ(paginas->currentWidget()->objectName(), "pn_inicio");

    // Collects one column as sorted text, so the checks don't depend on the order in which the
    // list shows its rows.
    auto linhas = [](ui::DBGrid *g, int coluna) {
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            l << g->model()->index(r, coluna).data().toString();
        l.sort();
        return l;
    };
    auto cabecalhos = [](ui::DBGrid *g) {
        QStringList l;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            l << g->model()->headerData(c, Qt::Horizontal).toString();
        return l;
    };

    visualizar->setCurrentIndex(visualizar->findText("Contas a receber de hoje"));
    EXPECT_EQ(paginas->currentWidget()->objectName(), "ts_contas_rec");
    // The title writes the month without a leading zero (dd/M/yyyy), unlike the date columns of
    // the grid (dd/MM/yyyy).
    EXPECT_EQ(filho<QLabel>(&principal, "lb_titulo_rec")->text(),
              ":: Contas a receber vencidas e vencendo hoje " + hoje.toString("dd/M/yyyy"));
    auto *grec = filho<ui::DBGrid>(&principal, "grid_rec");
    // Column 0 has an empty heading; the account code is in column 1.
    EXPECT_EQ(linhas(grec, 1), QStringList({"1", "2"}));
    EXPECT_EQ(cabecalhos(grec), QStringList({"", "Cod.", "Plano de Conta", "Cliente", "Cadastro", "Vencimento", "Valor",
                                             "Espécie"}));
    // The order of the two rows isn't assumed: if account 1 isn't in row 0, it must be in row 1.
    const int r1 = grec->model()->index(0, 1).data().toString() == "1" ? 0 : 1;
    EXPECT_EQ(grec->model()->index(r1, 3).data().toString(), "CLIENTE 1");
    EXPECT_EQ(grec->model()->index(r1, 4).data().toString(), "02/01/2026");
    EXPECT_EQ(grec->model()->index(r1, 5).data().toString(), hoje.toString("dd/MM/yyyy"));
    // Account 1 was stored as 1234.5 * 1, shown with a point for thousands, a comma and two
    // decimals.
    EXPECT_EQ(grec->model()->index(r1, 6).data().toString(), "R$ 1.234,50");
    // The role can carry a vertical alignment as well, so only the right-align bit is compared.
    EXPECT_EQ(grec->model()->index(r1, 6).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    QList<int> larguras;
    for (int c = 0; c < grec->model()->columnCount(); ++c)
        larguras << grec->columnWidth(c);
    EXPECT_EQ(larguras, QList<int>({20, 45, 160, 239, 90, 90, 94, 101}));

    visualizar->setCurrentIndex(visualizar->findText("Contas a pagar de hoje"));
    EXPECT_EQ(paginas->currentWidget()->objectName(), "ts_contas_pag");
    EXPECT_EQ(filho<QLabel>(&principal, "lb_titulo_pag")->text(),
              ":: Contas a pagar vencidas e vencendo hoje " + hoje.toString("dd/M/yyyy"));
    auto *gpag = filho<ui::DBGrid>(&principal, "grid_pag");
    EXPECT_EQ(linhas(gpag, 1), QStringList({"1", "2"}));
    EXPECT_EQ(cabecalhos(gpag)[3], "Fornecedor");
    EXPECT_EQ(linhas(gpag, 3), QStringList({"FORNECEDOR 1", "FORNECEDOR 2"}));

    // after a switch the list is read again only when its entry is chosen again
    principal.definirempresa(2, "FILIAL NORTE");
    // The grid still shows the accounts of company 1, because definirempresa alone doesn't read
    // the list again.
    EXPECT_EQ(linhas(gpag, 1), QStringList({"1", "2"}));
    visualizar->setCurrentIndex(0);
    EXPECT_EQ(paginas->currentWidget()->objectName(), "pn_inicio");
    visualizar->setCurrentIndex(1);
    // Choosing the receivables entry reads the list for company 2, whose only open account due by
    // today is number 6.
    EXPECT_EQ(linhas(grec, 1), QStringList({"6"}));
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST(PainelInicial, TheTitleEndsWithTheDayAndTheMonthWithoutALeadingZero)
{
    // 5 March gives 05/3/2026: the day keeps its zero, the month doesn't.
    EXPECT_EQ(TPainelInicial::titulo(":: Contas a receber vencidas e vencendo hoje", QDate(2026, 3, 5)),
              ":: Contas a receber vencidas e vencendo hoje 05/3/2026");
    EXPECT_EQ(TPainelInicial::titulo(":: Contas a pagar vencidas e vencendo hoje", QDate(2026, 12, 16)),
              ":: Contas a pagar vencidas e vencendo hoje 16/12/2026");
}

// Without a connection (a quiet start whose connection failed) only "Relatórios" can be used.
TEST(PrincipalSemBanco, OnlyRelatoriosIsEnabledAndF4DoesNothing)
{
    QTemporaryDir pasta;
    // The program's folder is an empty temporary one, so the window starts without the settings
    // and database that AmbienteLogin provides to the other tests.
    setAppDir(pasta.path());
    // Registered here as well, because the fixture's suite setup doesn't run when this test is run
    // alone. F4 then fails to open the form because of the window's state, not for want of a
    // screen.
    ui::ScreenRegistry::registerModal<FormTeste>("TVendasForm", VendasForm);
    MessageRecorder mensagens;
    DM = new TDM;
    {
        // The inner block destroys the window before DM is deleted below, so the window never
        // outlives the data module.
        TPrincipalForm principal;
        principal.show();
        auto *ribbon = filho<QTabWidget>(&principal, "Ribbon");
        QStringList habilitadas, paginas;
        for (int i = 0; i < ribbon->count(); ++i) {
            paginas << ribbon->tabText(i);
            if (ribbon->isTabEnabled(i))
                habilitadas << ribbon->tabText(i);
        }
        EXPECT_EQ(paginas, QStringList({"Meu Menu", "Cadastros", "Financeiro", "Comercial",
                                        "Ordem de Serviço / Produção", "Relatórios", "Ferramentas"}));
        EXPECT_EQ(habilitadas, QStringList({"Relatórios"}));
        // The current page must be an enabled one, and here that leaves only Relatorios.
        EXPECT_EQ(ribbon->currentIndex(), TPrincipalForm::Relatorios);
        EXPECT_FALSE(filho<QToolButton>(&principal, "bt_menu")->isEnabled());
        DialogoModal venda([](QDialog &) {});
        QTest::keyClick(&principal, Qt::Key_F4);
        EXPECT_FALSE(venda.abriu());
        EXPECT_TRUE(mensagens.shown.isEmpty());
    }
    delete DM;
    DM = nullptr;
    setAppDir(QString());
}

TEST_F(Principal, WithTheDatabaseConnectedTheRibbonOpensOnMeuMenu)
{
    auto *ribbon = filho<QTabWidget>(&principal, "Ribbon");
    // No login takes place in this test: the connection alone is enough for the pages to be
    // enabled.
    for (int i = 0; i < ribbon->count(); ++i)
        EXPECT_TRUE(ribbon->isTabEnabled(i)) << ribbon->tabText(i).toStdString();
    EXPECT_EQ(ribbon->currentIndex(), TPrincipalForm::MeuMenu);
    EXPECT_TRUE(filho<QToolButton>(&principal, "bt_menu")->isEnabled());
    EXPECT_EQ(principal.windowTitle(), "Vexa Vadedizi");
    // A fixed text, so it has to be changed here when the version shown changes.
    EXPECT_EQ(principal.StatusVersao->text(), "Versão: 5.0.5.1");
    EXPECT_EQ(principal.StatusVersao->width(), 100);
    EXPECT_EQ(principal.StatusUsuario->width(), 200);
}

TEST(PrincipalInicio, TheLogoAndTheBackgroundColourComeFromConfigIni)
{
    AmbienteLogin amb;
    MessageRecorder mensagens;
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::green);
    // The full path is needed because it is written into the settings as it stands and read back
    // by the window.
    const QString caminho = QFileInfo(amb.ini().path()).absolutePath() + "/logo.png";
    ASSERT_TRUE(logo.save(caminho));

    // The palette's button colour is the expected result for an empty setting, "0", clBtnFace and
    // text that is no colour.
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Numeric colours hold blue in the highest of their three bytes: $00FF0000 is blue, not red,
    // and 16711680 is the same value in decimal. "0" yields the button colour rather than black. A
    // logo path that doesn't exist leaves the picture empty without a message.
    const struct {
        const char *logo;
        const char *cor;
        bool comLogo;
        QColor esperada;
    } casos[] = {
        {"", "", false, face},
        {"logo", "0", true, face},
        {"logo", "clRed", true, QColor(255, 0, 0)},
        {"logo", "$00FF0000", true, QColor(0, 0, 255)},
        {"logo", "16711680", true, QColor(0, 0, 255)},
        {"logo", "clSkyBlue", true, QColor(0xA6, 0xCA, 0xF0)},
        {"logo", "clBtnFace", true, face},
        {"/nao/existe.png", "não é cor", false, face},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.logo) + " / " + c.cor);
        // "logo" in the table is only a marker for the picture saved above, whose path is known at
        // run time; other values are written as they are.
        amb.ini().writeString("geral", "logoprincipal", QString(c.logo) == "logo" ? caminho : QString(c.logo));
        amb.ini().writeString("geral", "corfundo", QString::fromUtf8(c.cor));
        // A new window for each case, created after the settings are written, so that it starts
        // with them.
        TPrincipalForm principal;
        principal.show();
        const QPixmap imagem = filho<QLabel>(&principal, "img_logo")->pixmap();
        EXPECT_EQ(!imagem.isNull(), c.comLogo);
        if (c.comLogo) {
            // The picture keeps its own 40 by 30 pixels; it isn't scaled to the label.
            EXPECT_EQ(imagem.size(), QSize(40, 30));
        }
        EXPECT_EQ(filho<QWidget>(&principal, "pn_inicio")->palette().color(QPalette::Window), c.esperada);
    }
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST(ScreenRegistry, AModalScreenIsFilledRunAndFreedWithItsGlobalSetMeanwhile)
{
    ui::ScreenRegistry::registerModal<FormTeste>("TReciboForm", VendasForm);
    QWidget dono;
    QPointer<QDialog> visto;
    // The handler sees the dialog after the fill function has run, hence the value 10.5, and while
    // the global points to it. accept() then ends the run and becomes the result of runModal.
    DialogoModal recibo([&](QDialog &d) {
        visto = &d;
        EXPECT_EQ(VendasForm, &d);
        EXPECT_EQ(d.property("valor").toDouble(), 10.5);
        EXPECT_EQ(d.parentWidget(), &dono);
        d.accept();
    });
    // Returns only after the handler has accepted the dialog. By then the form is freed and the
    // global is null, which the QPointer and VendasForm confirm below.
    const int r = ui::runModal("TReciboForm", [](QDialog &d) { d.setProperty("valor", 10.5); }, &dono);
    EXPECT_EQ(r, QDialog::Accepted);
    ASSERT_TRUE(recibo.abriu());
    EXPECT_TRUE(visto.isNull());
    EXPECT_EQ(VendasForm, nullptr);
    // An unknown name gives the same result as a cancelled dialog, so callers can't tell the two
    // apart by the result.
    EXPECT_EQ(ui::runModal("TNaoRegistradoForm"), QDialog::Rejected);
    // The registry outlives the test, so the name is taken out again.
    ui::ScreenRegistry::remove("TReciboForm");
    EXPECT_FALSE(ui::ScreenRegistry::contains("TReciboForm"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // One fixed style for all windows, set before the first is built, so that sizes and the side
    // of the close buttons don't vary with the desktop.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
