/*
 * Builds and runs the settings dialog, a list of pages over a stack of bound controls. They edit
 * the current company's rows in ConfigQuery and ItensOSQuery, plus the e-mail accounts in
 * EmailQuery. The constructor builds the pages first and then calls FormShow, which loads the
 * rows, fills the drop-downs and takes a savepoint. "Gravar" posts the rows, writes the connection
 * settings and then commits; "Cancelar" cancels the edits and rolls back to the savepoint. Bound
 * controls are named after their columns, and the handlers find them again by that name.
 * Passwords, certificates and connection fields are unbound, so methods here move them between
 * screen and storage.
 */
#include "ConfigFin.h"

#include "EnvioEmail.h"
#include "EscolhaPlanoConta.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "MySqlRemoto.h"
#include "OpcoesConfig.h"
#include "PainelInicial.h"
#include "Principal.h"
#include "Segredo.h"
#include "Senha.h"
#include "ui/Cores.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

// The destructor resets this pointer when it still names the dialog being destroyed, so a pointer
// to another instance survives.
TConfigFinForm *ConfigFinForm = nullptr;

namespace {

// These three texts serve both as the items of the radio groups and as the setting values that
// qtdetabelas compares. Changing a text here would make rows saved with the old one count as three
// tables.
const QString UMA_TABELA = QStringLiteral("Trabalhar com 01 tabela de preço");
const QString DUAS_TABELAS = QStringLiteral("Trabalhar com 02 tabelas de preço");
const QString TRES_TABELAS = QStringLiteral("Trabalhar com 03 tabelas de preço");
using ui::ATENCAO;
const QString FILTRO_FIGURAS = QStringLiteral(
    "Todos (*.png;*.jpg;*.jpeg;*.bmp);;PNG (*.png);;JPG (*.jpg);;JPEG (*.jpeg);;BMP (*.bmp)");

// How many price tables a setting text names: the 01- and 02-texts, anything else three.
int qtdetabelas(const QString &texto)
{
    // The comparison is exact. An empty text falls through to three, the same as TRES_TABELAS.
    if (texto == UMA_TABELA)
        return 1;
    if (texto == DUAS_TABELAS)
        return 2;
    return 3;
}

// The page is resized to the viewport's width and scrolls vertically. With the horizontal bar off,
// a page whose minimum width exceeds the viewport would be cut at the right. setWidget makes the
// scroll area the owner of the page.
QScrollArea *rolavel(QWidget *conteudo)
{
    auto *s = new QScrollArea;
    s->setWidget(conteudo);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}

QLabel *rotulo(const QString &texto, QWidget *parent = nullptr)
{
    return new QLabel(texto, parent);
}

} // namespace

// ---------------------------------------------------------------- TConfigFinForm

TConfigFinForm::TConfigFinForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigFinForm"));
    setWindowTitle(QStringLiteral("Configurações"));
    // not resizable; a little larger than the 572 x 567 of the Windows design, for this
    // platform's wider fonts
    setFixedSize(760, 600);

    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));
    // LISTA is computed per row for the account drop-down: IDCONTA 3 with NOME "Caixa" reads "3 -
    // Caixa". The query's SQL is set and opened in FormShow, because it depends on the company.
    ContasQuery->addCalcField(QStringLiteral("LISTA"), db::FieldType::String, [](const db::Query &q) {
        return QVariant(q.asString(QStringLiteral("IDCONTA")) + QStringLiteral(" - ")
                        + q.asString(QStringLiteral("NOME")));
    });
    // A second query on the e-mail accounts, with its own cursor, feeds the account drop-down of
    // "Integração Web". The "E-mails" page edits DM->EmailQuery, so the list does not depend on
    // the row being edited there.
    EmailsQuery = new db::Query(DM->Database, DM->Transaction, this);
    EmailsQuery->setObjectName(QStringLiteral("EmailsQuery"));
    EmailsQuery->setSQL(QStringLiteral("select IDEMAIL, IDENTIFICA from EMAIL order by IDENTIFICA"));

    // Shown with two decimals; the same format wherever the row is shown.
    for (const char *c : {"MULTAVENCTO", "OS_VLKM", "EST_TAB01MG", "EST_TAB02MG", "EST_TAB03MG"})
        DM->ConfigQuery->setDisplayFormat(QString::fromLatin1(c), QStringLiteral("2"));

    lista_paginas = new QListWidget;
    lista_paginas->setObjectName(QStringLiteral("lista_paginas"));
    paginas = new QStackedWidget;
    paginas->setObjectName(QStringLiteral("paginas"));
    // The position in this list is the page number: the row chosen in lista_paginas goes straight
    // to the stack's index and is compared with Estoque, Servicos and IntegracaoWeb below.
    // Inserting or moving a page means changing those constants too. All pages are built here, not
    // on first view, because the loading code later looks up controls on several of them.
    const QList<QPair<QString, QWidget *>> todas = {
        {QStringLiteral("Geral"), criarGeral()},
        {QStringLiteral("Impressos"), criarImpressos()},
        {QStringLiteral("Financeiro"), criarFinanceiro()},
        {QStringLiteral("Estoque"), criarEstoque()},
        {QStringLiteral("Serviços"), criarServicos()},
        {QStringLiteral("E-mails"), criarEmails()},
        {QStringLiteral("Pedido Venda"), criarPedidoVenda()},
        {QStringLiteral("Orçamento"), criarOrcamento()},
        {QStringLiteral("Ordem de Serviço"), criarOrdemServico()},
        {QStringLiteral("OS (Impressão)"), criarOSImpressao()},
        {QStringLiteral("Integração Web"), criarIntegracaoWeb()},
        {QStringLiteral("Módulo de Recargas"), criarRecargas()},
    };
    for (const auto &[nome, pagina] : todas) {
        lista_paginas->addItem(nome);
        paginas->addWidget(rolavel(pagina));
    }
    // Measured after the names are added, so the widest one decides the width; 12 pixels are left
    // over for the frame and margins.
    lista_paginas->setFixedWidth(lista_paginas->sizeHintForColumn(0) + 12);
    // long captions go above their fields, so that every page fits the dialog's width
    for (QFormLayout *f : findChildren<QFormLayout *>())
        f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    connect(lista_paginas, &QListWidget::currentRowChanged, paginas, &QStackedWidget::setCurrentIndex);
    // Connected after the page switch, so it runs once the new page is current. The two
    // price-table pages get their enabled state worked out again, and the web page rereads the
    // accounts, so one posted on the "E-mails" page a moment ago is already in its drop-down.
    connect(lista_paginas, &QListWidget::currentRowChanged, this, [this](int pagina) {
        if (pagina == Estoque)
            rg_esttabelasClick();
        else if (pagina == Servicos)
            rg_servtabelasClick();
        else if (pagina == IntegracaoWeb && DM->Database->connected()) {
            // The error is shown here because Qt does not support an exception passing out of a
            // slot through its signal code.
            try {
                EmailsQuery->close();
                EmailsQuery->open();
            } catch (const db::DbError &e) {
                ui::error(QStringLiteral("ERRO"), e.message(), this);
            }
        }
    });

    bt_gravar = new QPushButton(QStringLiteral("Gravar"));
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // As auto-default buttons of a dialog, these two could be pressed by Enter in a field. Enter
    // has its own use here: it looks up the client in ed_codcli and opens the account picker in
    // lk_tarifaboleto.
    bt_gravar->setAutoDefault(false);
    bt_cancelar->setAutoDefault(false);
    connect(bt_gravar, &QPushButton::clicked, this, &TConfigFinForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TConfigFinForm::reject);

    auto *centro = new QHBoxLayout;
    centro->addWidget(lista_paginas);
    centro->addWidget(paginas, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(centro, 1);
    l->addLayout(botoes);

    lista_paginas->setCurrentRow(Geral);

    // The query belongs to DM and may already have a beforePost handler. It is kept, called first
    // by the new one and put back by the destructor, which is needed because the new handler
    // captures this dialog.
    m_beforePostEmail = DM->EmailQuery->beforePost;
    DM->EmailQuery->beforePost = [this](db::Dataset &ds) {
        if (m_beforePostEmail)
            m_beforePostEmail(ds);
        // Without a typed password the SENHA column is left alone, so changing the host or port of
        // an account keeps the password already stored.
        if (!m_senhaemailalterada)
            return;
        // A ciphering failure is turned into a DbError, the type that callers of post() handle for
        // database failures. Throwing from here also stops the post, so the row is not saved
        // without its new password.
        try {
            ds.setValue(QStringLiteral("SENHA"), segredo::cifrar(ed_senhaemail->text()));
        } catch (const segredo::Erro &e) {
            throw db::DbError(e.mensagem());
        }
    };
    // The password and certificate fields are not bound to the dataset, so these connections
    // refresh them when the current row or the set of rows changes.
    connect(DM->EmailQuery, &db::Query::currentChanged, this, &TConfigFinForm::atualizarsenhaemail);
    connect(DM->EmailQuery, &db::Query::rowsChanged, this, &TConfigFinForm::atualizarsenhaemail);
    connect(DM->EmailQuery, &db::Query::currentChanged, this, &TConfigFinForm::atualizarcertificadoemail);
    connect(DM->EmailQuery, &db::Query::rowsChanged, this, &TConfigFinForm::atualizarcertificadoemail);

    // Must come last: it finds controls by name among the dialog's children, so the layout above
    // must already hold the pages, and opening EmailQuery relies on the connections just made.
    FormShow();
}

TConfigFinForm::~TConfigFinForm()
{
    // DM's query can outlive this dialog. The hook must go because it reads members of this
    // object, and the disconnect keeps a late signal from reaching a dialog that is partly
    // destroyed.
    if (DM) {
        DM->EmailQuery->beforePost = m_beforePostEmail;
        disconnect(DM->EmailQuery, nullptr, this, nullptr);
    }
    if (ConfigFinForm == this)
        ConfigFinForm = nullptr;
}

QWidget *TConfigFinForm::campo(const QString &coluna) const
{
    // Works because the builders give a control its column as object name. The result is null when
    // no control has the name, and several callers use it without a check, so renaming a column in
    // a page builder means renaming it in the handlers too. Names must stay unique within the
    // dialog.
    return findChild<QWidget *>(coluna.toUpper());
}

// ---------------------------------------------------------------- pages

namespace {

// Builders of the bound controls, each named after its column.
struct Campos {
    // The dataset decides which row the controls edit: ConfigQuery for the company settings,
    // EmailQuery on the "E-mails" page and ItensOSQuery for the "Modelo 2" block.
    db::Dataset *ds;

    // A maximo of 0 sets no length limit here.
    ui::DBEdit *edit(const QString &coluna, int maximo = 0) const
    {
        auto *e = new ui::DBEdit(ds, coluna);
        e->setObjectName(coluna);
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    }
    // Differs from edit only in alignment and width. The digits are not checked here; a range rule
    // needs its own handler, as ed_casasdecExit does for CASASDEC_PROD.
    ui::DBEdit *numero(const QString &coluna) const
    {
        ui::DBEdit *e = edit(coluna);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        return e;
    }
    // The values sim and nao are what the column stores, and they differ by setting: "S" and "N"
    // by default, the integers 1 and 2 for USACREDIARIO and USABOLETO, the texts "1" and "2" for
    // OSWENVIAEMAIL. They must match what readers of the column compare with.
    ui::DBCheckBox *check(const QString &coluna, const QString &caption, const QVariant &sim = QStringLiteral("S"),
                          const QVariant &nao = QStringLiteral("N")) const
    {
        auto *c = new ui::DBCheckBox(ds, coluna, sim, nao, caption);
        c->setObjectName(coluna);
        // an empty setting shows as the screens read it
        if (const opcoesconfig::Opcao *o = opcoesconfig::opcao(coluna))
            c->setEmptyValue(o->vazio());
        return c;
    }
    // Combos created without items start empty; carregarlistas fills them from the database once
    // the rows are open.
    ui::DBComboBox *combo(const QString &coluna, const QStringList &itens = {}) const
    {
        auto *c = new ui::DBComboBox(ds, coluna, itens);
        c->setObjectName(coluna);
        return c;
    }
    ui::DBMemo *memo(const QString &coluna, int altura = 70) const
    {
        auto *m = new ui::DBMemo(ds, coluna);
        m->setObjectName(coluna);
        m->setMinimumHeight(altura);
        return m;
    }
};

QFormLayout *formulario(QWidget *w)
{
    auto *f = new QFormLayout(w);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignLeft);
    return f;
}

// A form row takes a single field widget, so the edit and its button are wrapped in one. The edit
// gets the stretch and the button keeps its size; both become children of the wrapper.
QWidget *comBotao(QWidget *campo, QPushButton *botao)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo, 1);
    l->addWidget(botao);
    return w;
}

// "Desligado", "Preferido", "Verificar certificado", carrying remoto::Tls.
QComboBox *combotls(const QString &nome)
{
    auto *cb = new QComboBox;
    cb->setObjectName(nome);
    cb->addItem(QStringLiteral("Desligado"), int(remoto::Tls::Desligado));
    cb->addItem(QStringLiteral("Preferido (sem verificar o certificado)"), int(remoto::Tls::Preferido));
    cb->addItem(QStringLiteral("Verificar certificado do servidor"), int(remoto::Tls::Verificado));
    return cb;
}

void escolhertls(QComboBox *cb, remoto::Tls tls)
{
    // findData gives -1 for a mode that is not in the list, and qMax turns that into 0, the
    // "Desligado" entry, so the combo is not left without a selection.
    cb->setCurrentIndex(qMax(0, cb->findData(int(tls))));
}

remoto::Tls tlsescolhido(const QComboBox *cb)
{
    // Reads the item's data, not its caption, so captions can be reworded freely. It depends on
    // combotls storing the mode as an int.
    return remoto::Tls(cb->currentData().toInt());
}

// These fields have no dataset behind them. carregarconexoes fills the server fields and
// gravarconexoes writes them back; the e-mail certificate goes through atualizarcertificadoemail.
QLineEdit *textoconexao(const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    return e;
}

// Password fields are unbound on purpose: the column holds a cipher or a hash, which would be
// useless on screen and would be saved over itself. The field starts empty, mostrarsenha says
// through the placeholder whether something is stored, and an empty field on saving means "keep
// the stored one".
QLineEdit *senha(const QString &nome, int maximo)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(maximo);
    return e;
}

} // namespace

QWidget *TConfigFinForm::criarGeral()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    l->addLayout(f);
    f->addRow(rotulo(QStringLiteral("Limite de registros a visualizar nas tabelas:")), c.numero(QStringLiteral("LIMITEREG")));
    // Named like its column but not bound to it: bt_gravarClick stores a hash of what is typed
    // here.
    ed_senhamaster = senha(QStringLiteral("SENHAMASTER"), 30);
    ed_senhamaster->setMaximumWidth(160);
    f->addRow(rotulo(QStringLiteral("Senha Gerência")), ed_senhamaster);
    auto *pasta = new QPushButton(QStringLiteral("..."));
    pasta->setObjectName(QStringLiteral("bt_diretorioanexos"));
    pasta->setMaximumWidth(30);
    ui::DBEdit *dir = c.edit(QStringLiteral("DIRETORIOANEXOS"));
    // Writing through the link puts the folder in the dataset as well as on the screen, which
    // setText alone would not do. An empty answer from the folder dialog leaves the setting as it
    // was.
    connect(pasta, &QPushButton::clicked, this, [this, dir] {
        const QString escolhida = ui::directory(QStringLiteral("Diretório Anexos"), dir->text(), this);
        if (!escolhida.isEmpty())
            dir->link()->write(escolhida);
    });
    f->addRow(rotulo(QStringLiteral("Diretório Anexos")), comBotao(dir, pasta));

    auto *grupo = new QGroupBox(QStringLiteral("Cor de Fundo - Tela Inicial"));
    auto *g = new QHBoxLayout(grupo);
    lb_cores = new QListWidget;
    lb_cores->setObjectName(QStringLiteral("lb_cores"));
    for (const QString &nome : ui::coresnomeadas()) {
        QPixmap amostra(16, 16);
        // A name that does not convert to a colour gets a white sample.
        amostra.fill(ui::textoparacor(nome).value_or(Qt::white));
        // With the default one-pixel pen, a rectangle of 15 by 15 from 0,0 covers pixels 0 to 15
        // on both axes, which is the outer edge of the 16 by 16 sample. The frame keeps light
        // colours visible on the list's background.
        QPainter(&amostra).drawRect(0, 0, 15, 15);
        auto *item = new QListWidgetItem(QIcon(amostra), ui::nomedacor(nome), lb_cores);
        // The item shows a display name, so the original name travels in UserRole. FormShow
        // compares it with the saved colour and bt_alterarcorClick passes it to mudarcor.
        item->setData(Qt::UserRole, nome);
    }
    lb_cores->setMaximumHeight(170);
    bt_alterarcor = new QPushButton(QStringLiteral("Alterar Cor"));
    bt_alterarcor->setObjectName(QStringLiteral("bt_alterarcor"));
    bt_transparente = new QPushButton(QStringLiteral("Transparente"));
    bt_transparente->setObjectName(QStringLiteral("bt_transparente"));
    connect(bt_alterarcor, &QPushButton::clicked, this, &TConfigFinForm::bt_alterarcorClick);
    connect(bt_transparente, &QPushButton::clicked, this, &TConfigFinForm::bt_transparenteClick);
    auto *bl = new QVBoxLayout;
    bl->addWidget(bt_alterarcor);
    bl->addWidget(bt_transparente);
    bl->addStretch();
    g->addWidget(lb_cores, 1);
    g->addLayout(bl);
    l->addWidget(grupo);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarImpressos()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    QFormLayout *f = formulario(w);
    const QString linhas[] = {QStringLiteral("1ª linha cabeçalho"), QStringLiteral("2ª linha cabeçalho"),
                              QStringLiteral("3ª linha cabeçalho"), QStringLiteral("4ª linha cabeçalho")};
    // The index starts at 0 for the captions and the columns start at 1: i = 0 pairs "1ª linha
    // cabeçalho" with CAB1, and i = 3 pairs the fourth caption with CAB4.
    for (int i = 0; i < 4; ++i)
        f->addRow(rotulo(linhas[i]), c.edit(QStringLiteral("CAB%1").arg(i + 1)));
    const struct {
        const char *coluna, *caption, *botao;
    } figuras[] = {{"LOGOREL", "Logotipo", "bt_logorel"}, {"TIMBRADO", "Papel Timbrado", "bt_timbrado"}};
    for (const auto &fig : figuras) {
        ui::DBEdit *e = c.edit(QString::fromLatin1(fig.coluna));
        auto *b = new QPushButton(QStringLiteral("..."));
        b->setObjectName(QString::fromLatin1(fig.botao));
        b->setMaximumWidth(30);
        // The caption is copied into the lambda as a QString because the loop variable is gone by
        // the time the button is clicked; the edit is captured as a pointer and lives as long as
        // the page.
        connect(b, &QPushButton::clicked, this, [this, e, titulo = QString::fromUtf8(fig.caption)] {
            const QString arquivo = ui::openFileName(titulo, FILTRO_FIGURAS, QString(), this);
            if (!arquivo.isEmpty())
                e->link()->write(arquivo);
        });
        f->addRow(rotulo(QString::fromUtf8(fig.caption)), comBotao(e, b));
    }
    f->addRow(c.check(QStringLiteral("TIMB_COMPRA"), QStringLiteral("Impressão de Pedido de Compra")));
    f->addRow(c.check(QStringLiteral("TIMB_ORCAMENTO"), QStringLiteral("Impressão de Orçamento")));
    f->addRow(c.check(QStringLiteral("TIMB_COTACAO"), QStringLiteral("Impressão de Cotação")));
    f->addRow(c.check(QStringLiteral("TIMB_VENDA"), QStringLiteral("Impressão de Pedido de Venda - Modelo A4 - 1 Via")));
    return w;
}

QWidget *TConfigFinForm::criarFinanceiro()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(rotulo(QStringLiteral("Conta Padrão para Faturamento")));
    // The row stores IDCONTA while the list shows LISTA, the calculated "number - name" text added
    // in the constructor.
    auto *conta = new ui::DBLookupComboBox(DM->ConfigQuery, QStringLiteral("CONTAPADRAOFAT"), ContasQuery,
                                           QStringLiteral("IDCONTA"), QStringLiteral("LISTA"));
    conta->setObjectName(QStringLiteral("CONTAPADRAOFAT"));
    l->addWidget(conta);
    auto *f = new QFormLayout;
    f->addRow(rotulo(QStringLiteral("Multa após o vencimento (Recebimento):")), c.numero(QStringLiteral("MULTAVENCTO")));
    l->addLayout(f);
    // These two columns hold the numbers 1 for yes and 2 for no, unlike the "S" and "N" of the
    // other boxes on the settings row.
    l->addWidget(c.check(QStringLiteral("USACREDIARIO"), QStringLiteral("Habilitar Crediário"), 1, 2));
    l->addWidget(c.check(QStringLiteral("USABOLETO"), QStringLiteral("Habilitar Boleto Bancário"), 1, 2));
    l->addWidget(rotulo(QStringLiteral("Plano de Conta Padrão para faturamento das tarifas bancárias")));
    // Kept in a member because lk_tarifaboletoEnter writes the picked account back to it.
    lk_tarifaboleto = new TLookupPlanoConta(DM->ConfigQuery, QStringLiteral("PLANODECONTA_TARIFABOLETO"),
                                            DM->PlanodecontaQuery);
    lk_tarifaboleto->setToolTip(QStringLiteral("[ENTER] "));
    connect(lk_tarifaboleto, &TLookupPlanoConta::enterPressed, this, &TConfigFinForm::lk_tarifaboletoEnter);
    l->addWidget(lk_tarifaboleto);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarEstoque()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    rg_esttabelas = new ui::DBRadioGroup(DM->ConfigQuery, QStringLiteral("EST_QTDETABPRECOS"),
                                         {UMA_TABELA, DUAS_TABELAS, TRES_TABELAS}, QStringLiteral("Tabelas de Preços"));
    rg_esttabelas->setObjectName(QStringLiteral("EST_QTDETABPRECOS"));
    connect(rg_esttabelas, &ui::DBRadioGroup::itemClicked, this, &TConfigFinForm::rg_esttabelasClick);
    l->addWidget(rg_esttabelas);
    auto *g = new QGridLayout;
    g->addWidget(rotulo(QStringLiteral("Nome")), 0, 1);
    g->addWidget(rotulo(QStringLiteral("Margem de Lucro")), 0, 2);
    // Column names carry two digits and the label's object name carries one: i = 1 builds
    // lb_esttab1, EST_TAB01 and EST_TAB01MG. rg_esttabelasClick composes the same names to enable
    // or disable the line, so both places must change together.
    for (int i = 1; i <= 3; ++i) {
        auto *r = rotulo(QStringLiteral("Tabela %1:").arg(i, 2, 10, QLatin1Char('0')));
        r->setObjectName(QStringLiteral("lb_esttab%1").arg(i));
        g->addWidget(r, i, 0);
        g->addWidget(c.edit(QStringLiteral("EST_TAB%1").arg(i, 2, 10, QLatin1Char('0')), 20), i, 1);
        g->addWidget(c.numero(QStringLiteral("EST_TAB%1MG").arg(i, 2, 10, QLatin1Char('0'))), i, 2);
    }
    l->addLayout(g);
    auto *f = new QFormLayout;
    f->addRow(rotulo(QStringLiteral("Qtde de dígitos no código do produto:")), c.numero(QStringLiteral("EST_QTDEDIGCODPROD")));
    ui::DBEdit *casas = c.numero(QStringLiteral("CASASDEC_PROD"));
    // The allowed range is enforced on leaving the field, not while typing.
    connect(casas, &QLineEdit::editingFinished, this, &TConfigFinForm::ed_casasdecExit);
    f->addRow(rotulo(QStringLiteral("Casas decimais para os preços dos produtos:")), casas);
    ui::DBEdit *dir = c.edit(QStringLiteral("DIRETORIOANEXOS_PROD"));
    auto *pasta = new QPushButton(QStringLiteral("..."));
    pasta->setObjectName(QStringLiteral("bt_diretorioanexos_prod"));
    pasta->setMaximumWidth(30);
    connect(pasta, &QPushButton::clicked, this, [this, dir] {
        const QString escolhida = ui::directory(QStringLiteral("Diretório Anexos"), dir->text(), this);
        if (!escolhida.isEmpty())
            dir->link()->write(escolhida);
    });
    f->addRow(rotulo(QStringLiteral("Diretório Anexos")), comBotao(dir, pasta));
    l->addLayout(f);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarServicos()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    rg_servtabelas = new ui::DBRadioGroup(DM->ConfigQuery, QStringLiteral("SERV_QTDETABPRECOS"),
                                          {UMA_TABELA, DUAS_TABELAS, TRES_TABELAS}, QStringLiteral("Tabelas de Preços"));
    rg_servtabelas->setObjectName(QStringLiteral("SERV_QTDETABPRECOS"));
    connect(rg_servtabelas, &ui::DBRadioGroup::itemClicked, this, &TConfigFinForm::rg_servtabelasClick);
    l->addWidget(rg_servtabelas);
    auto *g = new QGridLayout;
    g->addWidget(rotulo(QStringLiteral("Nome")), 0, 1);
    // Same naming as on the stock page, without a margin column: i = 2 gives lb_servtab2 and
    // SERV_TAB02, the names that rg_servtabelasClick looks for.
    for (int i = 1; i <= 3; ++i) {
        auto *r = rotulo(QStringLiteral("Tabela %1:").arg(i, 2, 10, QLatin1Char('0')));
        r->setObjectName(QStringLiteral("lb_servtab%1").arg(i));
        g->addWidget(r, i, 0);
        g->addWidget(c.edit(QStringLiteral("SERV_TAB%1").arg(i, 2, 10, QLatin1Char('0')), 20), i, 1);
    }
    l->addLayout(g);
    auto *f = new QFormLayout;
    f->addRow(rotulo(QStringLiteral("Qtde de dígitos no código do serviço:")), c.numero(QStringLiteral("SERV_QTDEDIGCODPROD")));
    l->addLayout(f);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarEmails()
{
    const Campos c{DM->EmailQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    // The navigator posts and deletes accounts while the dialog is still open. That work falls
    // under the savepoint taken in FormShow, so "Cancelar" can still undo it.
    nav_email = new ui::DBNavigator(DM->EmailQuery);
    nav_email->setObjectName(QStringLiteral("nav_email"));
    nav_email->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                  ui::DBNavigator::Last, ui::DBNavigator::Insert, ui::DBNavigator::Delete,
                                  ui::DBNavigator::Edit, ui::DBNavigator::Post, ui::DBNavigator::Cancel});
    l->addWidget(nav_email);
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->addRow(rotulo(QStringLiteral("Identificação:")), c.edit(QStringLiteral("IDENTIFICA")));
    ui::DBEdit *remetente = c.edit(QStringLiteral("NOMEREMETENTE"));
    f->addRow(rotulo(QStringLiteral("Nome Remetente:")), remetente);
    f->addRow(rotulo(QStringLiteral("E-mail:")), c.edit(QStringLiteral("EMAIL")));
    f->addRow(rotulo(QStringLiteral("Host:")), c.edit(QStringLiteral("HOST")));
    f->addRow(rotulo(QStringLiteral("Usuário:")), c.edit(QStringLiteral("USUARIO")));
    ed_senhaemail = senha(QStringLiteral("SENHA"), 50);
    // textEdited fires for the user's typing and not for clear() or setText(), so refreshing the
    // field in mostrarsenha is not mistaken for a new password. Without an open query and a
    // current row there is nothing to attach the password to.
    connect(ed_senhaemail, &QLineEdit::textEdited, this, [this] {
        db::Dataset *ds = DM->EmailQuery;
        if (!ds->active() || ds->recNo() < 0)
            return;
        try {
            // A bound field would start the edit by itself; this one has to do it. bt_gravarClick
            // posts EmailQuery only while it is editing, so a password typed alone would otherwise
            // be left out.
            if (!ds->editing())
                ds->edit();
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), this);
            return;
        }
        // Set after edit() has succeeded, so a row that could not be edited is not marked as
        // having a new password. The row number lets atualizarsenhaemail tell whether the typed
        // text still belongs to the current row.
        m_senhaemailalterada = true;
        m_linhasenhaemail = ds->recNo();
    });
    f->addRow(rotulo(QStringLiteral("Senha:")), ed_senhaemail);
    f->addRow(rotulo(QStringLiteral("Porta:")), c.numero(QStringLiteral("PORTA")));
    // Not a column of the e-mail row: the path is kept per account outside the table and handled
    // by atualizarcertificadoemail and gravarconexoes.
    ed_emailcertificado = textoconexao(QStringLiteral("email_certificado"));
    ed_emailcertificado->setPlaceholderText(QStringLiteral("(autoridades certificadoras do sistema)"));
    ed_emailcertificado->setToolTip(QStringLiteral("Arquivo PEM da autoridade certificadora que assina o certificado "
                                                   "do servidor SMTP, guardado nesta estação."));
    f->addRow(rotulo(QStringLiteral("Certificado da AC:")), ed_emailcertificado);
    l->addLayout(f);
    l->addWidget(c.check(QStringLiteral("AUTENTICA"), QStringLiteral("Meu servidor SMTP requer autenticação")));
    auto *seg = new QHBoxLayout;
    seg->addWidget(c.check(QStringLiteral("USASSL"), QStringLiteral("SSL")));
    seg->addWidget(c.check(QStringLiteral("USATSL"), QStringLiteral("TLS")));
    seg->addStretch();
    l->addLayout(seg);
    auto *f2 = new QFormLayout;
    f2->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f2->addRow(rotulo(QStringLiteral("Assunto Padrão:")), c.edit(QStringLiteral("ASSUNTOPADRAO")));
    l->addLayout(f2);
    l->addWidget(rotulo(QStringLiteral("Mensagem Padrão:")));
    l->addWidget(c.memo(QStringLiteral("MENSAGEMPADRAO")), 1);

    // Returning false stops the navigator's action. Deletion is the one button that asks first,
    // with "No" as the default answer, so a stray Enter does not delete an account.
    nav_email->beforeAction = [this](ui::DBNavigator::Button b) {
        if (b != ui::DBNavigator::Delete)
            return true;
        return ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                              ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
               == QMessageBox::Yes;
    };
    // Puts the cursor in the sender's name once the new row exists.
    nav_email->afterAction = [remetente](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            remetente->setFocus();
    };
    return w;
}

QWidget *TConfigFinForm::criarPedidoVenda()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    ed_codcli = c.edit(QStringLiteral("V_CODCLI"));
    ed_codcli->setMaximumWidth(90);
    ed_codcli->setToolTip(QStringLiteral("[ENTER] "));
    connect(ed_codcli, &QLineEdit::returnPressed, this, &TConfigFinForm::ed_codcliEnter);
    // Disabled because it is derived: ed_codcliEnter fills the name from the client found for the
    // code.
    ui::DBEdit *nomecli = c.edit(QStringLiteral("V_NOMECLI"));
    nomecli->setEnabled(false);
    auto *cli = new QWidget;
    auto *cl = new QHBoxLayout(cli);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(ed_codcli);
    cl->addWidget(nomecli, 1);
    f->addRow(rotulo(QStringLiteral("Cliente")), cli);
    // Lists the names given to the product price tables on the "Estoque" page; carregarlistas
    // reads them from the same row.
    f->addRow(rotulo(QStringLiteral("Tabela de Preço (Produtos)")), c.combo(QStringLiteral("V_TABELAVENDA")));
    cb_especie = c.combo(QStringLiteral("V_ESPECIE"));
    // activated fires when the user picks an entry, not when code changes the selection. Filling
    // the list or moving to the stored value therefore does not run cb_especieChange, which would
    // clear the saved payment condition.
    connect(cb_especie, &QComboBox::activated, this, &TConfigFinForm::cb_especieChange);
    f->addRow(rotulo(QStringLiteral("Espécie")), cb_especie);
    // Shows the condition's code and cannot be typed in; cb_condpagtoChange sets it from the
    // description chosen beside it.
    ui::DBEdit *codigo = c.edit(QStringLiteral("V_CONDPAGTO"));
    codigo->setEnabled(false);
    codigo->setMaximumWidth(40);
    cb_condpagto = c.combo(QStringLiteral("V_CONDPAGTODESC"));
    connect(cb_condpagto, &QComboBox::activated, this, &TConfigFinForm::cb_condpagtoChange);
    auto *cond = new QWidget;
    auto *cdl = new QHBoxLayout(cond);
    cdl->setContentsMargins(0, 0, 0, 0);
    cdl->addWidget(codigo);
    cdl->addWidget(cb_condpagto, 1);
    f->addRow(rotulo(QStringLiteral("Plano de Pagamento")), cond);
    f->addRow(rotulo(QStringLiteral("Status Inicial")),
              c.combo(QStringLiteral("V_STATUS"), {QStringLiteral("Faturado"), QStringLiteral("a Faturar")}));
    // Needs no member: carregarlistas reaches it with the other account lookups through
    // findChildren.
    auto *plano = new TLookupPlanoConta(DM->ConfigQuery, QStringLiteral("V_PLANOCONTA"), DM->PlanodecontaQuery);
    f->addRow(rotulo(QStringLiteral("Plano de Conta Padrão para faturamento")), plano);
    l->addLayout(f);
    l->addWidget(c.check(QStringLiteral("V_PERM_DATA"), QStringLiteral("Permitir alterar data")));

    auto *modelos = new QGroupBox(QStringLiteral("Habilitar Modelos de Impressão"));
    auto *ml = new QGridLayout(modelos);
    ml->addWidget(c.check(QStringLiteral("V_MOD_A1"), QStringLiteral("A4 - 1 via")), 0, 0);
    ml->addWidget(c.check(QStringLiteral("V_MOD_A2"), QStringLiteral("A4 - 2 vias")), 1, 0);
    ml->addWidget(c.check(QStringLiteral("V_MOD_MAT1"), QStringLiteral("Matricial - 1 via")), 0, 1);
    ml->addWidget(c.check(QStringLiteral("V_MOD_MAT2"), QStringLiteral("Matricial - 2 vias")), 1, 1);
    ml->addWidget(c.check(QStringLiteral("V_MOD_CUPOM"), QStringLiteral("Cupom")), 0, 2);
    auto *colunas = new QHBoxLayout;
    colunas->addWidget(rotulo(QStringLiteral("Qtde colunas cupom:")));
    colunas->addWidget(c.numero(QStringLiteral("V_MOD_CUPOMCOL")));
    ml->addLayout(colunas, 1, 2);
    l->addWidget(modelos);

    // Pairs a column with its caption, and the loop turns each pair into an "S"/"N" box in this
    // order. Captions hold accented letters, hence fromUtf8, while column names are plain ASCII.
    const struct {
        const char *coluna, *caption;
    } permissoes[] = {
        {"V_PERM_PLANOPERS", "Permitir utilizar plano personalizado"},
        {"V_PERM_ALTPRECO", "Permitir alterar o preço unitário do produto"},
        {"V_PERM_DESCTOT", "Permitir desconto no valor total"},
        {"V_PERMVENDEDOR", "Permitir alterar o vendedor"},
        {"EST_PERMNEGATIVO", "Permitir vender sem estoque"},
        {"V_ABANOTAS", "Visualizar aba \"Informações p/ Nota Fiscal\""},
        {"V_ABAENTREGA", "Visualizar aba \"Dados da Entrega\""},
        {"V_ABASERV", "Visualizar aba \"Serviços\""},
    };
    for (const auto &p : permissoes)
        l->addWidget(c.check(QString::fromLatin1(p.coluna), QString::fromUtf8(p.caption)));
    auto *f2 = new QFormLayout;
    f2->addRow(rotulo(QStringLiteral("Impressão Boleto")),
               c.combo(QStringLiteral("V_PAD_BOLETO"), {QStringLiteral("Folha Inteira"), QStringLiteral("Meia Folha")}));
    l->addLayout(f2);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarOrcamento()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->addRow(rotulo(QStringLiteral("Tabela de Preço Itens")), c.combo(QStringLiteral("O_TABELAVENDA")));
    f->addRow(rotulo(QStringLiteral("Tabela de Preço Serviços")), c.combo(QStringLiteral("O_TABELASERVICO")));
    l->addLayout(f);
    const struct {
        const char *coluna, *caption;
    } opcoes[] = {
        {"O_PERM_DATA", "Permitir alterar data"},
        {"O_PERM_ALTPRECO", "Permitir alterar o preço unitário do produto"},
        {"O_PERM_DESCTOT", "Permitir desconto no valor total"},
        {"O_PERMVENDEDOR", "Permitir alterar o vendedor"},
        {"O_INFOPROD", "Puxar informações adicionais do produto"},
        {"O_CALCIPI", "Calcular IPI"},
        {"O_CALCICMSST", "Calcular ICMS ST"},
        {"O_MAXIMIZA", "Trabalhar em tela cheia"},
    };
    for (const auto &o : opcoes)
        l->addWidget(c.check(QString::fromLatin1(o.coluna), QString::fromUtf8(o.caption)));
    auto *grupo = new QGroupBox;
    auto *g = new QFormLayout(grupo);
    ui::DBCheckBox *campos = c.check(QStringLiteral("O_VABA_CLIENTE"), QStringLiteral("Campos Adicionais"));
    // The box switches the three fields below it; ck_camposorcamentoClick does the work and also
    // runs once after loading.
    connect(campos, &QCheckBox::clicked, this, &TConfigFinForm::ck_camposorcamentoClick);
    g->addRow(campos);
    // The caption pads the number and the column does not: i = 1 shows "Campo 01" and binds
    // O_CAMPO1.
    for (int i = 1; i <= 3; ++i)
        g->addRow(rotulo(QStringLiteral("Campo %1").arg(i, 2, 10, QLatin1Char('0'))), c.edit(QStringLiteral("O_CAMPO%1").arg(i)));
    l->addWidget(grupo);
    l->addWidget(rotulo(QStringLiteral("Texto padrão p/ Introdução")));
    l->addWidget(c.memo(QStringLiteral("O_INTRO"), 90));
    l->addWidget(rotulo(QStringLiteral("Texto padrão p/ Observações Finais")));
    l->addWidget(c.memo(QStringLiteral("O_ANOTA"), 90));
    return w;
}

QWidget *TConfigFinForm::criarOrdemServico()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Both situation combos are filled from the ostipo table in carregarlistas.
    f->addRow(rotulo(QStringLiteral("Situação Inicial")), c.combo(QStringLiteral("OS_SITUACAO_CAD")));
    f->addRow(rotulo(QStringLiteral("Situação de OS Concluída")), c.combo(QStringLiteral("OS_SITUACAO_CONC")));
    f->addRow(rotulo(QStringLiteral("Plano de Conta Padrão para faturamento")),
              new TLookupPlanoConta(DM->ConfigQuery, QStringLiteral("OS_PLANOCONTA"), DM->PlanodecontaQuery));
    l->addLayout(f);
    l->addWidget(c.check(QStringLiteral("OS_PERM_ALTDATACAD"), QStringLiteral("Permitir alterar data de cadastro")));
    l->addWidget(c.check(QStringLiteral("OS_PERM_ALTOSCONC"), QStringLiteral("Permitir alterações após OS Concluída")));
    l->addWidget(c.check(QStringLiteral("OS_PERM_ALT_PRAZO"), QStringLiteral("Permitir alterar prazo de conclusão")));
    auto *f2 = new QFormLayout;
    f2->addRow(rotulo(QStringLiteral("Prazo de conclusão padrão (dias)")), c.numero(QStringLiteral("OS_PRAZOPADRAO")));
    l->addLayout(f2);
    const struct {
        const char *coluna, *caption;
    } opcoes[] = {
        {"OS_PERM_CONCFAT", "Permitir concluir sem faturar"},
        {"OS_PERM_IMPRESSAOREC", "Permitir imprimir recibo sem estar concluída"},
        {"OS_DATACONC", "Ao concluir preencher data de conclusão"},
        {"OS_ABA_TERCERIZADOS", "Utilizar aba de serviços tercerizados"},
        {"OS_CONTROLEHORAS", "Utilizar controle de horas"},
    };
    for (const auto &o : opcoes)
        l->addWidget(c.check(QString::fromLatin1(o.coluna), QString::fromUtf8(o.caption)));
    auto *f3 = new QFormLayout;
    f3->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f3->addRow(rotulo(QStringLiteral("Qtde de dígitos no numero da OS:")), c.numero(QStringLiteral("OS_QTDEDIGNORDEM")));
    f3->addRow(rotulo(QStringLiteral("Tabela de Preço Itens")), c.combo(QStringLiteral("OS_TABELAVENDA")));
    f3->addRow(rotulo(QStringLiteral("Tabela de Preço Serviços")), c.combo(QStringLiteral("OS_TABELASERVICO")));
    l->addLayout(f3);
    l->addWidget(c.check(QStringLiteral("OS_PERMALTPRECO"), QStringLiteral("Permitir alterar o preço unitário do produto")));
    l->addWidget(c.check(QStringLiteral("OS_PERMALTPRECOS"), QStringLiteral("Permitir alterar o preço unitário do serviço")));
    auto *f4 = new QFormLayout;
    f4->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f4->addRow(rotulo(QStringLiteral("Valor por KM")), c.numero(QStringLiteral("OS_VLKM")));
    l->addLayout(f4);
    l->addWidget(c.check(QStringLiteral("OS_CPF_OBRIGATORIO"), QStringLiteral("Obrigatório cliente ter CPF/CNPJ em seu cadastro")));
    l->addWidget(c.check(QStringLiteral("OS_BAIXAPROD_MANUAL"), QStringLiteral("Baixa de estoque manual")));
    auto *f5 = new QFormLayout;
    f5->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f5->addRow(rotulo(QStringLiteral("Nomenclatura Descrição da OS")), c.edit(QStringLiteral("OS_NOMDESC")));
    l->addLayout(f5);
    auto *grupo = new QGroupBox;
    auto *g = new QFormLayout(grupo);
    ui::DBCheckBox *campos = c.check(QStringLiteral("OS_CAMPOS"), QStringLiteral("Campos Adicionais"));
    // Same arrangement as on the "Orçamento" page, for OS_CAMPO1 to OS_CAMPO3.
    connect(campos, &QCheckBox::clicked, this, &TConfigFinForm::ck_campososClick);
    g->addRow(campos);
    for (int i = 1; i <= 3; ++i)
        g->addRow(rotulo(QStringLiteral("Campo %1").arg(i, 2, 10, QLatin1Char('0'))), c.edit(QStringLiteral("OS_CAMPO%1").arg(i)));
    l->addWidget(grupo);
    auto *protocolo = new QGroupBox(QStringLiteral("Nº de Protocolo"));
    auto *p = new QFormLayout(protocolo);
    p->addRow(c.check(QStringLiteral("OS_PERM_ALTPROTOCOLO"), QStringLiteral("Permitir alterar")));
    p->addRow(rotulo(QStringLiteral("Padrão")),
              c.combo(QStringLiteral("OS_PADRAOPROTOCOLO"), {QStringLiteral("Em branco"), QStringLiteral("Número da OS"),
                                                               QStringLiteral("DD.MM.AAAA.HH.MM"),
                                                               QStringLiteral("AAAA.MM.DD.HH.MM")}));
    l->addWidget(protocolo);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarOSImpressao()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *g = new QGridLayout;
    for (int i = 1; i <= 6; ++i) {
        // Two grid rows are set aside per model: model 1 uses rows 0 and 1, model 5 uses rows 8
        // and 9. Model 6 sits on row 10 and has no title field.
        const int linha = (i - 1) * 2;
        g->addWidget(c.check(QStringLiteral("OS_MOD%1_ATIVA").arg(i), QStringLiteral("Modelo %1").arg(i, 2, 10, QLatin1Char('0'))),
                     linha, 0);
        g->addWidget(c.edit(QStringLiteral("OS_MOD%1_DESC").arg(i)), linha, 1, 1, 2);
        if (i <= 5) {
            g->addWidget(rotulo(QStringLiteral("Título:")), linha + 1, 0, Qt::AlignRight);
            g->addWidget(c.edit(QStringLiteral("OS_MOD%1_TITULO").arg(i)), linha + 1, 1, 1, 2);
        }
    }
    l->addLayout(g);
    l->addWidget(rotulo(QStringLiteral("Termos de Garantia")));
    l->addWidget(c.memo(QStringLiteral("OS_TERMOS")));

    // This block edits another table's row, so it needs its own builder. FormShow opens that row
    // beside the settings row, and bt_gravarClick posts both.
    const Campos itens{DM_OS->ItensOSQuery};
    auto *modelo2 = new QGroupBox(QStringLiteral("Modelo 2"));
    auto *m = new QGridLayout(modelo2);
    // three columns: 1 to 9, 10 to 17, 18 to 25
    const int inicio[] = {1, 10, 18, 26};
    // The fourth entry of inicio is the end of the last column. The row is counted from the
    // column's first item: ITENS10 lands on row 0 of column 1 and ITENS25 on row 7 of column 2.
    // The first column is the longest, with rows 0 to 8, so the fields across the full width start
    // at row 9.
    for (int col = 0; col < 3; ++col)
        for (int i = inicio[col]; i < inicio[col + 1]; ++i)
            m->addWidget(itens.edit(QStringLiteral("ITENS%1").arg(i)), i - inicio[col], col);
    m->addWidget(rotulo(QStringLiteral("Plantão")), 9, 0, 1, 3);
    m->addWidget(itens.memo(QStringLiteral("PLANTAO"), 50), 10, 0, 1, 3);
    m->addWidget(rotulo(QStringLiteral("Obervações")), 11, 0, 1, 3);
    m->addWidget(itens.memo(QStringLiteral("GARANTIAS"), 60), 12, 0, 1, 3);
    l->addWidget(modelo2);
    return w;
}

QWidget *TConfigFinForm::criarIntegracaoWeb()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *os = new QGroupBox(QStringLiteral("Ordem de Serviço"));
    auto *f = new QFormLayout(os);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->addRow(rotulo(QStringLiteral("Host")), c.edit(QStringLiteral("OSWHOST")));
    f->addRow(rotulo(QStringLiteral("Porta do Mysql")), c.numero(QStringLiteral("OSPORTA")));
    f->addRow(rotulo(QStringLiteral("Usuário")), c.edit(QStringLiteral("OSWUSUARIO")));
    ed_oswsenha = senha(QStringLiteral("OSWSENHA"), 30);
    f->addRow(rotulo(QStringLiteral("Senha")), ed_oswsenha);
    f->addRow(rotulo(QStringLiteral("Nome do banco de dados")), c.edit(QStringLiteral("OSWBANCODADOS")));
    // The TLS mode and the certificate of this server are kept in the ini file, while its host,
    // port, user, password and database name are columns of the settings row.
    cb_oswtls = combotls(QStringLiteral("osweb_tls"));
    f->addRow(rotulo(QStringLiteral("Conexão segura (TLS)")), cb_oswtls);
    ed_oswcertificado = textoconexao(QStringLiteral("osweb_certificado"));
    ed_oswcertificado->setPlaceholderText(QStringLiteral("(autoridades certificadoras do sistema)"));
    f->addRow(rotulo(QStringLiteral("Certificado da AC")), ed_oswcertificado);
    // This column stores the texts "1" and "2", not the letters used by the other boxes.
    f->addRow(c.check(QStringLiteral("OSWENVIAEMAIL"),
                      QStringLiteral("Enviar uma notificação para o e-mail do cliente ao exportar"),
                      QStringLiteral("1"), QStringLiteral("2")));
    auto *conta = new ui::DBLookupComboBox(DM->ConfigQuery, QStringLiteral("OSWCONTAEMAIL"), EmailsQuery,
                                           QStringLiteral("IDEMAIL"), QStringLiteral("IDENTIFICA"));
    conta->setObjectName(QStringLiteral("OSWCONTAEMAIL"));
    f->addRow(rotulo(QStringLiteral("Utilizar Conta de E-mail")), conta);
    l->addWidget(os);
    auto *vendas = new QGroupBox(QStringLiteral("Pedidos de Venda"));
    auto *v = new QFormLayout(vendas);
    v->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    v->addRow(rotulo(QStringLiteral("Código de Acesso")), c.edit(QStringLiteral("V_MOBILE_ACESSO")));
    // From here down the group's fields are unbound: carregarconexoes fills them from
    // remoto::parametrosmobile and gravarconexoes hands them back. The access code above is still
    // a column.
    ed_mobhost = textoconexao(QStringLiteral("mobile_host"));
    v->addRow(rotulo(QStringLiteral("Servidor")), ed_mobhost);
    ed_mobporta = textoconexao(QStringLiteral("mobile_porta"));
    // The validator limits typing to a valid TCP port, but the text can still be left empty;
    // gravarconexoes puts 3306 in that case.
    ed_mobporta->setValidator(new QIntValidator(1, 65535, ed_mobporta));
    ed_mobporta->setMaximumWidth(90);
    v->addRow(rotulo(QStringLiteral("Porta do Mysql")), ed_mobporta);
    ed_mobbanco = textoconexao(QStringLiteral("mobile_banco"));
    v->addRow(rotulo(QStringLiteral("Nome do banco de dados")), ed_mobbanco);
    ed_mobusuario = textoconexao(QStringLiteral("mobile_usuario"));
    v->addRow(rotulo(QStringLiteral("Usuário")), ed_mobusuario);
    ed_mobsenha = senha(QStringLiteral("mobile_senha"), 100);
    v->addRow(rotulo(QStringLiteral("Senha")), ed_mobsenha);
    cb_mobtls = combotls(QStringLiteral("mobile_tls"));
    v->addRow(rotulo(QStringLiteral("Conexão segura (TLS)")), cb_mobtls);
    ed_mobcertificado = textoconexao(QStringLiteral("mobile_certificado"));
    ed_mobcertificado->setPlaceholderText(QStringLiteral("(autoridades certificadoras do sistema)"));
    v->addRow(rotulo(QStringLiteral("Certificado da AC")), ed_mobcertificado);
    l->addWidget(vendas);
    l->addStretch();
    return w;
}

QWidget *TConfigFinForm::criarRecargas()
{
    const Campos c{DM->ConfigQuery};
    auto *w = new QWidget;
    QFormLayout *f = formulario(w);
    // Both combos get the RCSIT descriptions from grupofin in carregarlistas.
    f->addRow(rotulo(QStringLiteral("Situação Inicial")), c.combo(QStringLiteral("RECA_STATUSINI")));
    f->addRow(rotulo(QStringLiteral("Situação de Concluída")), c.combo(QStringLiteral("RECA_STATUSFIN")));
    return w;
}

// ---------------------------------------------------------------- opening

void TConfigFinForm::FormShow()
{
    const int empresa = empresaatual();
    // Remembered because mudarcor writes a new colour to the file at once; reject puts this value
    // back.
    m_corfundo = IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("corfundo"));
    // Selects the saved colour, ignoring case. When nothing in the list matches, the selection is
    // left alone.
    for (int i = 0; i < lb_cores->count(); ++i)
        if (lb_cores->item(i)->data(Qt::UserRole).toString().compare(m_corfundo, Qt::CaseInsensitive) == 0)
            lb_cores->setCurrentRow(i);
    try {
        db::Dataset *config = DM->ConfigQuery;
        config->close();
        config->setSQL(QStringLiteral("select * from config where empresa = :pempresa"));
        config->setParam(QStringLiteral("pempresa"), empresa);
        config->open();
        // An IDCONFIG of 0 means the company has no settings row yet, so one is appended;
        // otherwise the existing row goes into edit. Either way the row is left open for the bound
        // controls to write to.
        if (config->asInteger(QStringLiteral("IDCONFIG")) != 0)
            config->edit();
        else
            config->append();

        db::Dataset *itens = DM_OS->ItensOSQuery;
        itens->close();
        itens->setSQL(QStringLiteral("select * from itensos where empresa = :pempresa"));
        itens->setParam(QStringLiteral("pempresa"), empresa);
        itens->open();
        // The same choice for the company's itensos row, recognised by IDITENSOS.
        if (itens->asInteger(QStringLiteral("IDITENSOS")) != 0)
            itens->edit();
        else
            itens->append();

        ContasQuery->close();
        ContasQuery->setSQL(QStringLiteral("select * from contas where empresa = :pempresa order by nome"));
        ContasQuery->setParam(QStringLiteral("pempresa"), empresa);
        ContasQuery->open();

        DM->EmailQuery->close();
        DM->EmailQuery->setSQL(QStringLiteral("select * from email order by idemail"));
        DM->EmailQuery->open();
        EmailsQuery->close();
        EmailsQuery->open();

        // Comes after the queries are open, because the lists depend on values of the settings
        // row, and before the savepoint, so that a failure in here leaves m_savepoint null.
        // bt_gravarClick and reject both check for that.
        carregarlistas();
        // everything the dialog writes from here on stays undoable until "Gravar"
        m_savepoint = std::make_unique<db::SavepointGuard>(DM->Transaction);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // Runs even after a database error above, since these values come from the station's files or
    // have their own defaults.
    carregarconexoes();
    // The stored value is not passed in: it is a hash, which cannot be deciphered, so mostrarsenha
    // would ask for the password again. The field is just cleared, and the placeholder below is
    // set when a hash exists.
    mostrarsenha(ed_senhamaster, QVariant());
    mostrarsenha(ed_oswsenha, opcoesconfig::valor(QStringLiteral("OSWSENHA")));
    if (!opcoesconfig::texto(QStringLiteral("SENHAMASTER")).isEmpty())
        ed_senhamaster->setPlaceholderText(QStringLiteral("(senha gravada)"));
    atualizarsenhaemail();
    // Opening EmailQuery above may already have run the certificate handler. Emptying the map and
    // setting the id to 0 drops whatever it left: the call below then has no previous row to store
    // and shows the path kept for the current account.
    m_certificadosemail.clear();
    m_idcertificadoemail = 0;
    atualizarcertificadoemail();
}

void TConfigFinForm::carregarlistas()
{
    const int empresa = empresaatual();
    db::Dataset *plano = DM->PlanodecontaQuery;
    plano->close();
    plano->setSQL(QStringLiteral("select * from planodeconta order by descricao"));
    plano->open();
    // The account lookups on several pages share PlanodecontaQuery, so they are all told to reload
    // after it is reopened.
    for (TLookupPlanoConta *lk : findChildren<TLookupPlanoConta *>())
        lk->reloadList();

    auto *especie = qobject_cast<QComboBox *>(campo(QStringLiteral("V_ESPECIE")));
    auto *ini = qobject_cast<QComboBox *>(campo(QStringLiteral("RECA_STATUSINI")));
    auto *fin = qobject_cast<QComboBox *>(campo(QStringLiteral("RECA_STATUSFIN")));
    // Signals are blocked during the refill so that the passing states, an empty list and then a
    // first item, are not taken for choices. The combo must exist; there is no null check.
    const auto preencher = [](QComboBox *cb, const QStringList &itens) {
        const QSignalBlocker b(cb);
        cb->clear();
        cb->addItems(itens);
    };
    db::Dataset *aux4 = DM->AuxQuery4;
    aux4->close();
    // One query serves two lists: the loop below sends "ES" rows to the payment kinds and the
    // remaining type, "RCSIT", to the recharge situations.
    aux4->setSQL(QStringLiteral("select * from grupofin where empresa = :pempresa and tipo in ('ES', 'RCSIT') "
                                "order by descricao"));
    aux4->setParam(QStringLiteral("pempresa"), empresa);
    aux4->open();
    // Both lists begin with a blank entry, so the user can set the value back to empty.
    QStringList especies{QString()}, situacoes{QString()};
    for (aux4->first(); !aux4->eof(); aux4->next())
        (aux4->asString(QStringLiteral("TIPO")) == QLatin1String("ES") ? especies : situacoes)
            << aux4->asString(QStringLiteral("DESCRICAO"));
    preencher(especie, especies);
    preencher(ini, situacoes);
    preencher(fin, situacoes);

    db::Dataset *config = DM->ConfigQuery;
    // Collects the names of the tables in use. With the 02-tables text and the prefix "EST_TAB" it
    // returns the contents of EST_TAB01 and EST_TAB02 and leaves EST_TAB03 out of the drop-downs.
    const auto nomes = [config](const QString &qtde, const QString &prefixo) {
        QStringList l;
        const int n = qtdetabelas(config->asString(qtde));
        for (int i = 1; i <= n; ++i)
            l << config->asString(QStringLiteral("%1%2").arg(prefixo).arg(i, 2, 10, QLatin1Char('0')));
        return l;
    };
    const QStringList produtos = nomes(QStringLiteral("EST_QTDETABPRECOS"), QStringLiteral("EST_TAB"));
    for (const char *c : {"V_TABELAVENDA", "O_TABELAVENDA", "OS_TABELAVENDA"})
        preencher(qobject_cast<QComboBox *>(campo(QString::fromLatin1(c))), produtos);
    const QStringList servicos = nomes(QStringLiteral("SERV_QTDETABPRECOS"), QStringLiteral("SERV_TAB"));
    for (const char *c : {"O_TABELASERVICO", "OS_TABELASERVICO"})
        preencher(qobject_cast<QComboBox *>(campo(QString::fromLatin1(c))), servicos);

    db::Dataset *aux1 = DM->AuxQuery1;
    aux1->close();
    aux1->setSQL(QStringLiteral("select * from ostipo where empresa = :pempresa order by situacao"));
    aux1->setParam(QStringLiteral("pempresa"), empresa);
    aux1->open();
    // Unlike the lists above, this one has no blank entry.
    QStringList osSituacoes;
    for (aux1->first(); !aux1->eof(); aux1->next())
        osSituacoes << aux1->asString(QStringLiteral("SITUACAO"));
    for (const char *c : {"OS_SITUACAO_CAD", "OS_SITUACAO_CONC"})
        preencher(qobject_cast<QComboBox *>(campo(QString::fromLatin1(c))), osSituacoes);

    // A null text asks for all the conditions of the kind stored in V_ESPECIE and refills the
    // combo.
    carregarcondicoes(QString());

    // the drop-downs show the row's values again now that their lists are filled
    emit config->currentChanged();
    // Loading values does not click any box, so the handlers are called by hand to bring the
    // enabled state of the dependent fields in line with the row.
    ck_camposorcamentoClick();
    ck_campososClick();
    rg_esttabelasClick();
    rg_servtabelasClick();
}

// The payment conditions of the chosen kind (and of the chosen description, when given).
void TConfigFinForm::carregarcondicoes(const QString &condicao)
{
    db::Dataset *q = DM->CondPagtoQuery;
    q->close();
    // A condition can be tied to up to three kinds, and matching any of them is enough. The kind
    // comes from the settings row, not from the combo. LIKE without wildcards compares the whole
    // text, but a "%" or "_" inside a value would act as a pattern.
    QString sql = QStringLiteral("select * from codpagto where empresa = :pempresa and "
                                 "(especie like :pespecie or especie2 like :pespecie or especie3 like :pespecie)");
    // The test is isNull, not isEmpty: a null text means no description filter, while an empty one
    // would filter for an empty description. The same test decides below whether the parameter is
    // set, so the SQL and its parameters agree.
    if (!condicao.isNull())
        sql += QStringLiteral(" and descricao like :pdescricao");
    q->setSQL(sql + QStringLiteral(" order by descricao"));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->setParam(QStringLiteral("pespecie"), DM->ConfigQuery->asString(QStringLiteral("V_ESPECIE")));
    if (!condicao.isNull())
        q->setParam(QStringLiteral("pdescricao"), condicao);
    q->open();
    // The combo is refilled just for the unfiltered search. A search for one description must
    // leave the list whole, or the user would find a single entry in it afterwards.
    if (condicao.isNull()) {
        const QSignalBlocker b(cb_condpagto);
        cb_condpagto->clear();
        for (q->first(); !q->eof(); q->next())
            cb_condpagto->addItem(q->asString(QStringLiteral("DESCRICAO")));
        // The refill lost the combo's selection; this signal makes the bound combo show the row's
        // stored description again.
        emit DM->ConfigQuery->fieldChanged(QStringLiteral("V_CONDPAGTODESC"));
    }
}

// ---------------------------------------------------------------- field handlers

void TConfigFinForm::cb_especieChange()
{
    try {
        db::Dataset *config = DM->ConfigQuery;
        // Code and description are cleared together because the old condition may not exist for
        // the new kind. carregarcondicoes then reads V_ESPECIE from the row, so the new kind must
        // have reached the row before this runs.
        config->setValue(QStringLiteral("V_CONDPAGTO"), QVariant());
        config->setValue(QStringLiteral("V_CONDPAGTODESC"), QVariant());
        carregarcondicoes(QString());
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TConfigFinForm::cb_condpagtoChange()
{
    try {
        // The combo offers descriptions while the row also needs the code. The search narrows
        // CondPagtoQuery to the chosen description within the current kind and takes CODIGO from
        // the first row; with no match the code is not touched.
        carregarcondicoes(cb_condpagto->currentText());
        if (!DM->CondPagtoQuery->isEmpty())
            DM->ConfigQuery->setValue(QStringLiteral("V_CONDPAGTO"), DM->CondPagtoQuery->value(QStringLiteral("CODIGO")));
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TConfigFinForm::ed_codcliEnter()
{
    db::Dataset *config = DM->ConfigQuery;
    if (!config->editing())
        return;
    // Enter arrives while the field still has the focus, so its text may not be in the row yet.
    // Without this commit the search below would use the previous code.
    ed_codcli->commitText();
    try {
        // Cleared before the search, so a code that finds nobody does not keep the previous
        // client's name beside it.
        config->setValue(QStringLiteral("V_NOMECLI"), QVariant());
        const QString codigo = config->asString(QStringLiteral("V_CODCLI")).trimmed();
        // Enter on an empty code opens the client search screen instead of querying.
        if (codigo.isEmpty()) {
            abrirtela(QStringLiteral("TBuscaCliForm"), QStringLiteral("Localizar Cliente"),
                      [](QDialog &d) { d.setProperty("svar", QString()); });
            return;
        }
        // A local query leaves the shared ones where they are. The leading "%" matches codes that
        // end in the typed text, so typing 12 can find 000012; the full COD then replaces what was
        // typed and RAZAO fills the name.
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select cod, razao from clientes where empresa = :pempresa and cod like :pcod"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.setParam(QStringLiteral("pcod"), QStringLiteral("%") + codigo);
        q.open();
        if (!q.isEmpty()) {
            config->setValue(QStringLiteral("V_CODCLI"), q.value(QStringLiteral("COD")));
            config->setValue(QStringLiteral("V_NOMECLI"), q.value(QStringLiteral("RAZAO")));
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TConfigFinForm::lk_tarifaboletoEnter()
{
    // the picker answers the account; only this field takes it
    const auto escolhido = escolherplanoconta(QStringLiteral("Despesas"), this);
    // An empty answer from the picker keeps the current account, and without an open query and a
    // current row there is nowhere to write.
    if (!escolhido || !DM->ConfigQuery->active() || DM->ConfigQuery->recNo() < 0)
        return;
    lk_tarifaboleto->link()->write(escolhido->idplanoconta);
}

void TConfigFinForm::abrirtela(const QString &classe, const QString &titulo,
                               const std::function<void(QDialog &)> &preset)
{
    // Asking the registry first gives the user a message naming the screen when its class is not
    // registered. Otherwise the preset is handed to runModal together with the class name.
    if (!ui::ScreenRegistry::contains(classe)) {
        ui::warning(ATENCAO, QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(titulo),
                    this);
        return;
    }
    ui::runModal(classe, preset, this);
}

void TConfigFinForm::rg_esttabelasClick()
{
    // Lines up to the number of tables stay enabled. With the 02-tables text, i = 1 and 2 are
    // enabled, while lb_esttab3, EST_TAB03 and EST_TAB03MG are greyed. Disabling does not clear
    // them, so their contents come back when three tables are chosen again.
    const int n = qtdetabelas(opcoesconfig::texto(QStringLiteral("EST_QTDETABPRECOS")));
    for (int i = 1; i <= 3; ++i) {
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &nome : {QStringLiteral("lb_esttab%1").arg(i), QStringLiteral("EST_TAB") + nn,
                                    QStringLiteral("EST_TAB%1MG").arg(nn)})
            if (QWidget *w = findChild<QWidget *>(nome))
                w->setEnabled(i <= n);
    }
}

void TConfigFinForm::rg_servtabelasClick()
{
    // Same rule for the service tables, which have a label and a name but no margin.
    const int n = qtdetabelas(opcoesconfig::texto(QStringLiteral("SERV_QTDETABPRECOS")));
    for (int i = 1; i <= 3; ++i)
        for (const QString &nome : {QStringLiteral("lb_servtab%1").arg(i),
                                    QStringLiteral("SERV_TAB%1").arg(i, 2, 10, QLatin1Char('0'))})
            if (QWidget *w = findChild<QWidget *>(nome))
                w->setEnabled(i <= n);
}

void TConfigFinForm::ck_camposorcamentoClick()
{
    // Reads the setting, not the box, so it gives the same result after a click and after loading.
    // The three fields are used without a null check and must exist under these names.
    const bool sim = opcoesconfig::texto(QStringLiteral("O_VABA_CLIENTE")) == QLatin1String("S");
    for (int i = 1; i <= 3; ++i)
        campo(QStringLiteral("O_CAMPO%1").arg(i))->setEnabled(sim);
}

void TConfigFinForm::ck_campososClick()
{
    // As for the quote fields, with OS_CAMPOS deciding for OS_CAMPO1 to OS_CAMPO3.
    const bool sim = opcoesconfig::texto(QStringLiteral("OS_CAMPOS")) == QLatin1String("S");
    for (int i = 1; i <= 3; ++i)
        campo(QStringLiteral("OS_CAMPO%1").arg(i))->setEnabled(sim);
}

void TConfigFinForm::ed_casasdecExit()
{
    db::Dataset *config = DM->ConfigQuery;
    // A null setting is left null instead of being forced into the range. The other checks matter
    // because bt_gravarClick calls this too, apart from the field's own signal.
    if (!config->active() || !config->editing() || config->isNull(QStringLiteral("CASASDEC_PROD")))
        return;
    const qint64 casas = config->asInteger(QStringLiteral("CASASDEC_PROD"));
    // Keeps the decimals between 1 and 6: 0 becomes 1, 9 becomes 6, and 4 is not rewritten.
    if (casas > 6 || casas < 1)
        config->setValue(QStringLiteral("CASASDEC_PROD"), qBound(qint64(1), casas, qint64(6)));
}

void TConfigFinForm::bt_alterarcorClick()
{
    // With no colour selected the button does nothing.
    QListWidgetItem *item = lb_cores->currentItem();
    if (!item)
        return;
    mudarcor(item->data(Qt::UserRole).toString());
}

void TConfigFinForm::bt_transparenteClick()
{
    // The text "0" is what is saved and sent to the panel when no background colour is wanted.
    mudarcor(QStringLiteral("0"));
}

void TConfigFinForm::mudarcor(const QString &texto)
{
    // The colour takes effect at once: it goes to the ini file and then to the main window's
    // panel, outside the database savepoint. If the file cannot be written, the panel and the flag
    // stay as they were.
    if (!IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("corfundo"), texto)) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar a cor em %1.").arg(configIniPath()), this);
        return;
    }
    // Tells reject that the file and the panel differ from m_corfundo and must be put back.
    m_coralterada = true;
    if (PrincipalForm)
        PrincipalForm->PainelInicial->definircor(texto);
}

// ---------------------------------------------------------------- secrets

void TConfigFinForm::mostrarsenha(QLineEdit *edit, const QVariant &guardada)
{
    // The stored password is not shown; the placeholder tells its state. Nothing stored gives no
    // hint, a value that deciphers gives "(senha gravada)", and one that does not asks for the
    // password again. Clearing the text matters because saving treats any text in the field as a
    // new password.
    edit->clear();
    const QString valor = guardada.toString();
    if (valor.isEmpty())
        edit->setPlaceholderText(QString());
    else if (segredo::decifrar(valor))
        edit->setPlaceholderText(QStringLiteral("(senha gravada)"));
    else
        edit->setPlaceholderText(QStringLiteral("(digite a senha novamente)"));
}

void TConfigFinForm::atualizarsenhaemail()
{
    db::Dataset *ds = DM->EmailQuery;
    // keep what the user is typing into the row being edited
    if (m_senhaemailalterada && ds->editing() && ds->recNo() == m_linhasenhaemail)
        return;
    m_senhaemailalterada = false;
    // No current row has the number -1, so a stale value cannot match later.
    m_linhasenhaemail = -1;
    const bool linha = ds->active() && ds->recNo() >= 0;
    mostrarsenha(ed_senhaemail, linha ? ds->value(QStringLiteral("SENHA")) : QVariant());
    ed_senhaemail->setEnabled(linha);
}

void TConfigFinForm::atualizarcertificadoemail()
{
    // Runs before the id changes: the text on screen still belongs to the account shown until now,
    // so it is put aside under that id. Moving between accounts therefore keeps the typed paths,
    // and nothing reaches the disk until gravarconexoes.
    if (m_idcertificadoemail != 0)
        m_certificadosemail.insert(m_idcertificadoemail, ed_emailcertificado->text().trimmed());
    db::Dataset *ds = DM->EmailQuery;
    // A row that has no IDEMAIL yet gives 0, the same as having no row. There is no key to keep a
    // path under, so the field is emptied and disabled.
    m_idcertificadoemail =
        ds->active() && ds->recNo() >= 0 ? ds->asInteger(QStringLiteral("IDEMAIL")) : 0;
    // A path typed earlier in this dialog wins over the saved one; certificadoemail supplies the
    // value for accounts not visited yet.
    ed_emailcertificado->setText(m_idcertificadoemail == 0
                                     ? QString()
                                     : m_certificadosemail.value(m_idcertificadoemail,
                                                                 certificadoemail(m_idcertificadoemail)));
    ed_emailcertificado->setEnabled(m_idcertificadoemail != 0);
}

// ---------------------------------------------------------------- outside connections

namespace configfin {

QString resumomobile(const remoto::Parametros &p)
{
    // One text per set of parameters, used just to tell whether something changed. The password is
    // left out because its field opens empty, which would look like a change; gravarconexoes tests
    // it separately.
    return QStringList{p.host, QString::number(p.porta), p.banco, p.usuario, remoto::textotls(p.tls), p.certificado}
        .join(QLatin1Char('\n'));
}

} // namespace configfin

void TConfigFinForm::carregarconexoes()
{
    const IniFile ini(configIniPath());
    // TLS_PADRAO is the fallback handed to lertls for the saved text.
    escolhertls(cb_oswtls, remoto::lertls(ini.readString(QStringLiteral("ordemservico"), QStringLiteral("osweb_tls")),
                                          remoto::TLS_PADRAO));
    ed_oswcertificado->setText(ini.readString(QStringLiteral("ordemservico"), QStringLiteral("osweb_certificado")));

    const remoto::Parametros p = remoto::parametrosmobile();
    ed_mobhost->setText(p.host);
    // The fields show the parameters in force, so the summary taken at the end describes exactly
    // what the user starts from.
    ed_mobporta->setText(QString::number(p.porta));
    ed_mobbanco->setText(p.banco);
    ed_mobusuario->setText(p.usuario);
    ed_mobsenha->clear();
    ed_mobsenha->setPlaceholderText(p.senha.isEmpty() ? QString() : QStringLiteral("(senha gravada)"));
    escolhertls(cb_mobtls, p.tls);
    ed_mobcertificado->setText(p.certificado);
    // Taken from the parameters as loaded; gravarconexoes compares against it to avoid rewriting
    // settings nobody changed.
    m_mobileoriginal = configfin::resumomobile(p);
}

bool TConfigFinForm::gravarconexoes()
{
    IniFile ini(configIniPath());
    // The second write is skipped when the first fails. The result is kept and not returned yet,
    // so the remaining settings are still tried.
    bool ok = ini.writeString(QStringLiteral("ordemservico"), QStringLiteral("osweb_tls"), remoto::textotls(tlsescolhido(cb_oswtls)))
              && ini.writeString(QStringLiteral("ordemservico"), QStringLiteral("osweb_certificado"),
                                 ed_oswcertificado->text().trimmed());
    remoto::Parametros p;
    p.host = ed_mobhost->text().trimmed();
    p.porta = ed_mobporta->text().toInt();
    // toInt gives 0 for an empty field, and 3306, the standard MySQL port, takes its place.
    if (p.porta <= 0)
        p.porta = 3306;
    p.banco = ed_mobbanco->text().trimmed();
    p.usuario = ed_mobusuario->text().trimmed();
    p.senha = ed_mobsenha->text();
    p.tls = tlsescolhido(cb_mobtls);
    p.certificado = ed_mobcertificado->text().trimmed();
    // Saved when a password was typed or another field differs from the summary taken on loading.
    // When just the other fields changed, p.senha goes out empty.
    if (!p.senha.isEmpty() || configfin::resumomobile(p) != m_mobileoriginal)
        ok = remoto::gravarparametrosmobile(p) && ok;
    // Called for its first step: it moves the path still on screen into the map, which otherwise
    // would lack the account being shown.
    atualizarcertificadoemail();
    // The map also holds accounts that were merely looked at; comparing with the saved path leaves
    // those unwritten.
    for (auto it = m_certificadosemail.cbegin(); it != m_certificadosemail.cend(); ++it)
        if (it.value() != certificadoemail(it.key()))
            ok = gravarcertificadoemail(it.key(), it.value()) && ok;
    if (!ok)
        ui::error(QStringLiteral("ERRO"),
                  QStringLiteral("Não foi possível gravar as configurações de conexão em %1.").arg(appDir()), this);
    return ok;
}

// ---------------------------------------------------------------- closing

void TConfigFinForm::bt_gravarClick()
{
    db::Dataset *config = DM->ConfigQuery;
    db::Dataset *itens = DM_OS->ItensOSQuery;
    // Both rows are needed for a complete save. They stay closed when FormShow could not open
    // them, and then the button does nothing.
    if (!config->active() || !itens->active())
        return;
    try {
        // a field left with the focus writes its text first
        if (QWidget *f = focusWidget())
            if (auto *e = qobject_cast<ui::DBEdit *>(f))
                e->commitText();
        // After a failed attempt the row may already be posted and out of edit, so a second click
        // has to reopen it.
        if (!config->editing())
            config->edit();
        // Follows the commit above, because that may just have put an out-of-range number of
        // decimals in the row.
        ed_casasdecExit();
        // the page saves what it shows: an empty yes/no setting takes its box's value
        for (ui::DBCheckBox *c : findChildren<ui::DBCheckBox *>())
            if (c->link()->dataset() == config)
                c->writeShown();
        // A row appended in FormShow does not have its company yet; without it the next opening
        // would not find the row.
        config->setValue(QStringLiteral("EMPRESA"), empresaatual());
        // An empty field keeps the stored password. The manager's password is hashed, since it is
        // enough to compare it, while the server password is ciphered, because the connection
        // needs it back in clear.
        if (!ed_senhamaster->text().isEmpty())
            config->setValue(QStringLiteral("SENHAMASTER"), hashsenha(ed_senhamaster->text()));
        if (!ed_oswsenha->text().isEmpty())
            config->setValue(QStringLiteral("OSWSENHA"), segredo::cifrar(ed_oswsenha->text()));
        config->post();
        if (!itens->editing())
            itens->edit();
        itens->setValue(QStringLiteral("EMPRESA"), empresaatual());
        itens->post();
        // An account left in edit on the "E-mails" page is saved too. Its post runs the beforePost
        // hook from the constructor, which ciphers a newly typed password.
        if (DM->EmailQuery->editing())
            DM->EmailQuery->post();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        // The dialog stays open with its savepoint, so the user can correct the value and try
        // again, or cancel and undo the rows already posted.
        return;
    } catch (const segredo::Erro &e) {
        ui::error(QStringLiteral("ERRO"), e.mensagem(), this);
        return;
    }
    // Placed before the commit: when a file cannot be written, the method returns with the
    // savepoint still held, and "Cancelar" can still undo the database rows.
    if (!gravarconexoes())
        return;
    try {
        // The savepoint is given up before the commit. It is null when FormShow failed before
        // creating it, hence the check.
        if (m_savepoint)
            m_savepoint->release();
        m_savepoint.reset();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // The colour is now the accepted one, and with m_fechando set a later reject would undo
    // nothing.
    m_coralterada = false;
    m_fechando = true;
    accept();
}

void TConfigFinForm::reject()
{
    // The button comes here, and QDialog also calls reject for Escape and for closing the window.
    // The flag makes the undo run once, and not at all after a successful save.
    if (!m_fechando) {
        m_fechando = true;
        try {
            // Pending edits are dropped first, then the savepoint undoes what was already posted,
            // such as accounts saved or deleted with the navigator. Cancelling alone would leave
            // those rows changed in the open transaction.
            for (db::Dataset *ds : {DM->ConfigQuery, DM_OS->ItensOSQuery, DM->EmailQuery})
                if (ds->active())
                    ds->cancel();
            if (m_savepoint)
                m_savepoint->rollback();
            m_savepoint.reset();
            // the e-mail rows as the database holds them again
            if (DM->EmailQuery->active()) {
                DM->EmailQuery->close();
                DM->EmailQuery->open();
            }
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), this);
        }
        // The colour lies outside the savepoint, so the file and the panel are restored by hand
        // from the value read in FormShow. This comes after the catch, so a database error does
        // not prevent it.
        if (m_coralterada) {
            IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("corfundo"), m_corfundo);
            if (PrincipalForm)
                PrincipalForm->PainelInicial->definircor(m_corfundo);
            m_coralterada = false;
        }
    }
    // Reached whether or not the undo succeeded: an error is shown, but the dialog still closes.
    QDialog::reject();
}
