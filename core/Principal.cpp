/*
 * Builds the main window, a ribbon of tool groups above closable tabs, and controls which of its
 * pages can be used. The constructor creates every widget and leaves the ribbon locked; FormCreate
 * runs the login dialog, and the first show unlocks the ribbon if the database is connected. The
 * access row loaded by carregaracesso answers permitido, which the shortcut keys consult. Screens
 * are opened by name through abrirtela, which either adds a tab, runs an action or shows a modal
 * form. Key presses arrive through an application-wide event filter, and closing the window
 * disconnects the database.
 */
#include "Principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "BuscaEmpresa.h"
#include "DM.h"
#include "IniFile.h"
#include "Login.h"
#include "PainelInicial.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

// Points to the first window constructed; a later instance does not replace it, and only the
// destructor of the instance it points to clears it.
TPrincipalForm *PrincipalForm = nullptr;

// ---------------------------------------------------------------- TRibbonToolbar

TRibbonToolbar::TRibbonToolbar(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    // Created without a parent: addLayout below hands it to the outer layout, so the bar ends up
    // owning it. addButton and addSeparator append to it later.
    m_botoes = new QHBoxLayout;
    m_botoes->setSpacing(2);
    m_caption = new QLabel(caption, this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(0);
    l->addLayout(m_botoes, 1);
    l->addWidget(m_caption);
    // The bar never gets narrower than its caption, even with no buttons: 8 of the 16 pixels cover
    // the left and right margins, the other 8 are spare room.
    setMinimumWidth(m_caption->sizeHint().width() + 16);
}

// Items appear in the order they are added, so a separator must be requested between the two
// addButton calls it should divide. The bar owns the frame.
QFrame *TRibbonToolbar::addSeparator(const QString &objectName)
{
    auto *s = new QFrame(this);
    s->setObjectName(objectName);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    m_botoes->addWidget(s);
    return s;
}

// Returns the button unconnected; the caller attaches its click or menu. The bar keeps ownership.
QToolButton *TRibbonToolbar::addButton(const QString &objectName, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(72, 56);
    m_botoes->addWidget(b);
    return b;
}

// ---------------------------------------------------------------- TPrincipalForm

namespace {

// Lays the bars side by side on a new page and becomes their owner through it. The page has no
// parent until addTab takes it, and the list must hold no null pointer, since each bar is used
// directly.
QWidget *paginaRibbon(const QString &objectName, const QList<TRibbonToolbar *> &barras)
{
    auto *p = new QWidget;
    p->setObjectName(objectName);
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    for (TRibbonToolbar *b : barras) {
        b->setParent(p);
        l->addWidget(b);
    }
    // The stretch takes the spare width, so the bars stay packed at the left.
    l->addStretch();
    return p;
}

// The bar has no parent yet; paginaRibbon must receive it, or nothing would delete it.
TRibbonToolbar *barra(const QString &objectName, const QString &caption)
{
    auto *b = new TRibbonToolbar(caption);
    b->setObjectName(objectName);
    return b;
}

} // namespace

TPrincipalForm::TPrincipalForm(QWidget *parent)
    : QMainWindow(parent)
{
    // The data module must exist before this window, because the query below takes its connection
    // and transaction. The check only acts in builds with assertions on.
    Q_ASSERT(DM);
    if (!PrincipalForm)
        PrincipalForm = this;
    setObjectName(QStringLiteral("PrincipalForm"));
    setWindowTitle(QStringLiteral("Vexa Vadedizi"));
    // the whole work area also where no window manager maximises
    if (QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    // Stays closed until carregaracesso runs; until then permitido answers true to every flag.
    AcessoQuery = new db::Query(DM->Database, DM->Transaction, this);
    AcessoQuery->setObjectName(QStringLiteral("AcessoQuery"));

    // Ribbon
    tb_meumenu_cad = barra(QStringLiteral("tb_meumenu_cad"), QStringLiteral("Cadastros"));
    tb_meumenu_fin = barra(QStringLiteral("tb_meumenu_fin"), QStringLiteral("Financeiro"));
    tb_meumenu_com = barra(QStringLiteral("tb_meumenu_com"), QStringLiteral("Comercial"));
    tb_meumenu_os = barra(QStringLiteral("tb_meumenu_os"), QStringLiteral("Ordem de Serviço"));
    tb_cad_geral = barra(QStringLiteral("tb_cad_geral"), QStringLiteral("Geral"));
    tb_cad_prodserv = barra(QStringLiteral("tb_cad_prodserv"), QStringLiteral("Produtos / Serviços"));
    tb_cad_outros = barra(QStringLiteral("tb_cad_outros"), QStringLiteral("Outros"));
    tb_fin_contas = barra(QStringLiteral("tb_fin_contas"), QStringLiteral("Contas a  Receber / a Pagar"));
    tb_fin_mov = barra(QStringLiteral("tb_fin_mov"), QStringLiteral("Movimentação Financeira"));
    tb_fin_outros = barra(QStringLiteral("tb_fin_outros"), QStringLiteral("Outros"));
    tb_com_vendas = barra(QStringLiteral("tb_com_vendas"), QStringLiteral("Vendas"));
    tb_com_compras = barra(QStringLiteral("tb_com_compras"), QStringLiteral("Compras"));
    tb_com_outros = barra(QStringLiteral("tb_com_outros"), QStringLiteral("Outros"));
    tb_os_agenda = barra(QStringLiteral("tb_os_agenda"), QStringLiteral("Agenda"));
    tb_os_os = barra(QStringLiteral("tb_os_os"), QStringLiteral("Ordem de Serviço"));
    tb_os_web = barra(QStringLiteral("tb_os_web"), QStringLiteral("OS Web"));
    tb_os_producao = barra(QStringLiteral("tb_os_producao"), QStringLiteral("Produção"));
    tb_os_outros = barra(QStringLiteral("tb_os_outros"), QStringLiteral("Outros"));
    tb_rel_cad = barra(QStringLiteral("tb_rel_cad"), QStringLiteral("Cadastros"));
    tb_rel_fin = barra(QStringLiteral("tb_rel_fin"), QStringLiteral("Financeiro"));
    tb_rel_com = barra(QStringLiteral("tb_rel_com"), QStringLiteral("Comercial"));
    tb_rel_os = barra(QStringLiteral("tb_rel_os"), QStringLiteral("Ordem de Serviço / Produção"));
    tb_fer_ferramentas = barra(QStringLiteral("tb_fer_ferramentas"), QStringLiteral("Ferramentas"));
    tb_fer_importacoes = barra(QStringLiteral("tb_fer_importacoes"), QStringLiteral("Importações"));
    tb_fer_integracao = barra(QStringLiteral("tb_fer_integracao"), QStringLiteral("Integração"));

    Ribbon = new QTabWidget;
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    // The order of the addTab calls fixes the page indexes. MeuMenu, Comercial and Relatorios are
    // used elsewhere as tab positions, so moving, inserting or removing a page here must be
    // matched there.
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_meumenu"),
                                {tb_meumenu_cad, tb_meumenu_fin, tb_meumenu_com, tb_meumenu_os}),
                   QStringLiteral("Meu Menu"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_cadastros"), {tb_cad_geral, tb_cad_prodserv, tb_cad_outros}),
                   QStringLiteral("Cadastros"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_financeiro"), {tb_fin_contas, tb_fin_mov, tb_fin_outros}),
                   QStringLiteral("Financeiro"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_comercial"), {tb_com_vendas, tb_com_compras, tb_com_outros}),
                   QStringLiteral("Comercial"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_os"),
                                {tb_os_agenda, tb_os_os, tb_os_web, tb_os_producao, tb_os_outros}),
                   QStringLiteral("Ordem de Serviço / Produção"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_relatorios"), {tb_rel_cad, tb_rel_fin, tb_rel_com, tb_rel_os}),
                   QStringLiteral("Relatórios"));
    Ribbon->addTab(paginaRibbon(QStringLiteral("pg_ferramentas"),
                                {tb_fer_ferramentas, tb_fer_importacoes, tb_fer_integracao}),
                   QStringLiteral("Ferramentas"));

    // Connected only after the pages are in, so the change of current page caused by the first
    // addTab does not reach paginamudou.
    connect(Ribbon, &QTabWidget::currentChanged, this, &TPrincipalForm::paginamudou);

    // Application menu, at the left end of the ribbon.
    MenuAplicacao = new QMenu(this);
    MenuAplicacao->setObjectName(QStringLiteral("MenuAplicacao"));
    bt_menu = new QToolButton;
    bt_menu->setObjectName(QStringLiteral("bt_menu"));
    bt_menu->setText(QStringLiteral("☰"));
    bt_menu->setAutoRaise(true);
    bt_menu->setMenu(MenuAplicacao);
    bt_menu->setPopupMode(QToolButton::InstantPopup);
    Ribbon->setCornerWidget(bt_menu, Qt::TopLeftCorner);

    // Home tab and docked frames.
    PainelInicial = new TPainelInicial;
    ts_principal = PainelInicial;
    // These members are shortcuts to the panel's own widgets, not copies: definirempresa changes
    // the home page by writing to them, and the panel keeps ownership.
    sEdit1 = PainelInicial->sEdit1;
    bt_empresa = PainelInicial->bt_empresa;
    sLabel1 = PainelInicial->sLabel1;
    lb_nome_empresa = PainelInicial->lb_nome_empresa;
    connect(bt_empresa, &QToolButton::clicked, this, &TPrincipalForm::bt_empresaClick);

    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabsClosable(true);
    PageControl->setUsesScrollButtons(true);
    // The home page must be the first tab: the loop below strips the close button from index 0,
    // and fechartab refuses that index.
    PageControl->addTab(ts_principal, QStringLiteral("Principal"));
    // The style decides on which side the close button sits, so both are tried. Replacing it with
    // null only detaches and hides the button, hence the separate deleteLater.
    for (auto lado : {QTabBar::LeftSide, QTabBar::RightSide})
        if (QWidget *b = PageControl->tabBar()->tabButton(0, lado)) {
            PageControl->tabBar()->setTabButton(0, lado, nullptr);
            b->deleteLater();
        }
    connect(PageControl, &QTabWidget::tabCloseRequested, this, &TPrincipalForm::fechartab);

    auto *centro = new QWidget;
    auto *l = new QVBoxLayout(centro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(Ribbon);
    // The tabs take all the height left over, while the ribbon keeps the height it asks for.
    l->addWidget(PageControl, 1);
    Ribbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCentralWidget(centro);

    StatusVersao = new QLabel(QStringLiteral("Versão: 5.0.5.1"), this);
    StatusVersao->setObjectName(QStringLiteral("StatusVersao"));
    StatusUsuario = new QLabel(QStringLiteral("Usuário:"), this);
    StatusUsuario->setObjectName(QStringLiteral("StatusUsuario"));
    StatusEmpresa = new QLabel(QStringLiteral("Empresa:"), this);
    StatusEmpresa->setObjectName(QStringLiteral("StatusEmpresa"));
    StatusVersao->setFixedWidth(100);
    StatusUsuario->setFixedWidth(200);
    StatusEmpresa->setMinimumWidth(300);
    statusBar()->addWidget(StatusVersao);
    statusBar()->addWidget(StatusUsuario);
    statusBar()->addWidget(StatusEmpresa);

    montarribbon();
    // Needs Ribbon and bt_menu to exist already. The window stays in this state until FormShow
    // finds an open connection.
    travarribbon();

    // Installed on the application, so events of every widget pass through eventFilter. It comes
    // last because a key arriving earlier could reach FormKeyDown before the widgets it uses
    // exist.
    qApp->installEventFilter(this);
}

TPrincipalForm::~TPrincipalForm()
{
    if (PrincipalForm == this)
        PrincipalForm = nullptr;
}

// Returns true only when the login dialog is accepted; a cancelled login gives false, and it is up
// to the caller not to go on.
bool TPrincipalForm::FormCreate()
{
    PainelInicial->pc_inicio->setCurrentIndex(TPainelInicial::Inicio);
    Ribbon->setCurrentIndex(MeuMenu);
    return ui::executar(LoginForm, this) == QDialog::Accepted;
}

void TPrincipalForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is hidden and shown again, but FormShow must run
    // once. The flag is set first so that a show event arriving while FormShow has a message open
    // does not start it again.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Leaves only the reports page enabled and turns off the application menu. Disabling the current
// tab makes Qt pick another by itself, so the page is set explicitly after the loop.
void TPrincipalForm::travarribbon()
{
    for (int i = 0; i < Ribbon->count(); ++i)
        Ribbon->setTabEnabled(i, i == Relatorios);
    Ribbon->setCurrentIndex(Relatorios);
    bt_menu->setEnabled(false);
}

// Keeps the ribbon off hidden pages. A visible page is remembered in m_pagina; a hidden one is
// left at once. With m_pagina at 2 and a change to hidden page 5, the ribbon goes back to 2; if 2
// is hidden too, it goes to the first page both visible and enabled. An index of -1, meaning no
// page, is just recorded.
void TPrincipalForm::paginamudou(int index)
{
    if (index < 0 || Ribbon->isTabVisible(index)) {
        m_pagina = index;
        return;
    }
    int volta = m_pagina >= 0 && m_pagina < Ribbon->count() && Ribbon->isTabVisible(m_pagina) ? m_pagina : -1;
    for (int i = 0; i < Ribbon->count() && volta < 0; ++i)
        if (Ribbon->isTabVisible(i) && Ribbon->isTabEnabled(i))
            volta = i;
    // This calls the slot again with a visible index, which is what updates m_pagina. When no page
    // qualifies, nothing changes, so the call cannot loop.
    if (volta >= 0)
        Ribbon->setCurrentIndex(volta);
}

void TPrincipalForm::FormShow()
{
    // FormCreate selected MeuMenu, so the locked state is set again before the connection is
    // checked.
    travarribbon();

    const IniFile ini(configIniPath());
    const QString logo = ini.readString(QStringLiteral("geral"), QStringLiteral("logoprincipal"));
    const QString corfundo = ini.readString(QStringLiteral("geral"), QStringLiteral("corfundo"));

    // Without a connection the window stays locked on the reports page, and neither the logo nor
    // the menu is loaded.
    if (!DM->Database->connected())
        return;
    // A failure to open the settings is reported to the user, and the rest of the start-up still
    // runs.
    try {
        DM->ConfigQuery->open();
        DM->ConfigCliQuery->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    for (int i = 0; i < Ribbon->count(); ++i)
        Ribbon->setTabEnabled(i, true);
    Ribbon->setCurrentIndex(MeuMenu);
    bt_menu->setEnabled(true);
    PainelInicial->carregarlogo(logo);
    PainelInicial->definircor(corfundo);
    try {
        montarmenu();
        aplicaracesso();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Only the value 2 denies. For example 0, 1 and null all give true, because null converts to 0; a
// flag that is not a column of the query also gives true.
bool TPrincipalForm::permitido(const QString &flag) const
{
    // before any login there is no level: as empty flags
    if (!AcessoQuery->active() || !AcessoQuery->hasField(flag))
        return true;
    return AcessoQuery->value(flag).toInt() != 2;
}

// Replaces the access row with that of the given user; permitido reads the new values from then
// on. Database errors are not caught here and reach the caller.
void TPrincipalForm::carregaracesso(const QVariant &idusuario)
{
    AcessoQuery->close();
    // The left joins keep the user's row when there is no matching employee or access level. The
    // level's columns are then null, which permitido takes as allowed.
    AcessoQuery->setSQL(QStringLiteral(
        "select u.*, f.TECNICO, f.VENDEDOR, n.* from USUARIOS u "
        "left join FUNCIONARIOS f on f.IDFUNCIONARIO = u.IDFUNC "
        "left join NIVELACESSO n on n.DESCRICAO = u.PERFILACESSO "
        "where u.IDUSUARIO = :idusuario"));
    AcessoQuery->setParam(QStringLiteral("idusuario"), idusuario);
    AcessoQuery->open();
}

// Points both settings queries at the chosen company, then shows it on the home page and in the
// status bar. The texts change only after both queries have opened, since an error from open
// leaves the method first.
void TPrincipalForm::definirempresa(int idempresa, const QString &razao)
{
    for (db::Dataset *q : {DM->ConfigQuery, DM->ConfigCliQuery}) {
        q->close();
        // The table name cannot be a query parameter, so it is put into the text from two fixed
        // names; the company number goes in as a parameter.
        q->setSQL(QStringLiteral("select * from %1 where empresa = :pempresa")
                      .arg(q == DM->ConfigQuery ? QStringLiteral("config") : QStringLiteral("configcli")));
        q->setParam(QStringLiteral("pempresa"), idempresa);
        q->open();
    }
    sLabel1->setText(QString::number(idempresa));
    lb_nome_empresa->setText(razao);
    // Company 3 named ABC gives "3 - ABC". The name is filled in last, so a percent sign and digit
    // inside it are not taken as another placeholder.
    const QString texto = QStringLiteral("%1 - %2").arg(idempresa).arg(razao);
    sEdit1->setText(texto);
    sEdit1->setCursorPosition(0); // the code stays in sight whatever the name's length
    StatusEmpresa->setText(texto);
}

void TPrincipalForm::bt_empresaClick()
{
    ui::executar(BuscaEmpresaForm, this);
}

// Keeps one tab per title: a second request for the same title brings the existing tab forward and
// does not call criar. Returns the frame in the tab, or null when criar gave none.
QWidget *TPrincipalForm::abrirframe(const QString &nome, const std::function<QWidget *()> &criar)
{
    const QString titulo = titulotab(nome);
    int achado = -1;
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->tabText(i) == titulo)
            achado = i;
    if (achado >= 0) {
        PageControl->setCurrentIndex(achado);
        // The tab page holds the frame as its direct child widget; the search stops at that level
        // so that a control inside the frame is not returned instead.
        return PageControl->widget(achado)->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    }
    auto *tab = new QWidget;
    auto *l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    // The tab is added and made current before criar runs, so the frame is built with its tab
    // already in front. If criar returns null, the empty tab stays.
    PageControl->setCurrentIndex(PageControl->addTab(tab, titulo));
    QWidget *frame = criar();
    if (frame)
        l->addWidget(frame);
    return frame;
}

// Returns false only when no screen is registered under the name. A screen the user may not open
// still gives true, because the name was recognised, so true does not mean that something opened.
bool TPrincipalForm::abrirtela(const QString &nome, const std::function<void(QDialog &)> &preset)
{
    const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(nome);
    if (!s)
        return false;
    if (!ui::screenAllowed(nome, this))
        return true;
    if (s->kind == ui::ScreenRegistry::Kind::Frame) {
        // The factory is copied before it is called, so it stays valid even if the registry entry
        // changes during the call. The same is done for the action below. Only modal forms receive
        // preset.
        const ui::ScreenRegistry::FrameFactory criar = s->frame;
        abrirframe(s->title, criar);
    } else if (s->kind == ui::ScreenRegistry::Kind::Action) {
        const ui::ScreenRegistry::Action acao = s->action;
        acao(this);
    } else {
        ui::runModal(nome, preset, this);
    }
    return true;
}

// Index 0 is the home page and cannot be closed; indexes out of range are ignored.
void TPrincipalForm::fechartab(int index)
{
    if (index <= 0 || index >= PageControl->count())
        return;
    QWidget *tab = PageControl->widget(index);
    // removeTab takes the page out of the tabs but does not destroy it; the delete after it frees
    // the page together with the frame inside.
    PageControl->removeTab(index);
    delete tab;
}

bool TPrincipalForm::eventFilter(QObject *watched, QEvent *event)
{
    // Key preview: the window sees each key pressed in it before the control that has the
    // focus, and passes it on. A key a control leaves unhandled travels on to the control's
    // parents as the same event; it is seen once, at the first of them.
    if (event->type() == QEvent::KeyRelease) {
        // Once a key is released, the remembered press is forgotten, so the next press counts as
        // new.
        m_tecla = {};
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        auto *k = static_cast<QKeyEvent *>(event);
        // True when this press was already handled lower down. An F4 ignored by an edit goes to
        // its parent as the same event with the same timestamp, and the parent is an ancestor of
        // the edit, so it is skipped. The address alone would not do, since a later event can
        // reuse it.
        const bool vista = m_tecla.evento == event && m_tecla.instante == k->timestamp() && m_tecla.receptor
                           && (w == m_tecla.receptor || w->isAncestorOf(m_tecla.receptor));
        // Keys pressed in dialogs belong to another window and do not trigger the shortcuts.
        if (!vista && w->window() == this) {
            // A shortcut may open a screen or close things, and the control may be gone when
            // FormKeyDown returns; the guarded pointer then becomes null.
            QPointer<QWidget> receptor(w);
            FormKeyDown(k);
            // Stored after FormKeyDown, because key releases in a modal screen opened by it also
            // pass this filter and would clear the record.
            m_tecla = {event, k->timestamp(), receptor};
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs the shortcuts F1, F4, F5 and F6, pressed without Shift, Ctrl or Alt, so combinations such
// as Alt+F4 keep their usual meaning.
void TPrincipalForm::FormKeyDown(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    // The sales keys need the commercial page enabled, visible and permitted. While the ribbon is
    // locked the page is disabled, so F4, F5 and F6 do nothing.
    const bool comercial = Ribbon->isTabEnabled(Comercial) && Ribbon->isTabVisible(Comercial)
                           && permitido(QStringLiteral("ABA_COMERCIAL"));
    switch (event->key()) {
    case Qt::Key_F1:
        if (bt_empresa->isEnabled())
            bt_empresa->click();
        break;
    case Qt::Key_F4:
        // Going through the button's click runs whatever is connected to it, and a disabled button
        // ignores the call.
        if (comercial && permitido(QStringLiteral("COM_VENDAS_CAD")))
            bt_com_venda->click();
        break;
    case Qt::Key_F5:
        if (comercial && permitido(QStringLiteral("COM_PREVENDA_CAD")))
            bt_com_prevenda->click();
        break;
    case Qt::Key_F6:
        if (comercial)
            executarcomando(QStringLiteral("bt_com_pdv"));
        break;
    default:
        break;
    }
}

// Disconnects before the base class handles the event.
void TPrincipalForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

// Does nothing if the data module is gone or already disconnected, so it can be called more than
// once. A failed disconnect is shown but does not stop the window from closing.
void TPrincipalForm::FormClose()
{
    if (DM && DM->Database->connected()) {
        try {
            DM->Database->disconnect();
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message());
        }
    }
}
