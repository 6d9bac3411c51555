#include "FrameLista.h"

#include <QAction>
#include <utility>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

#include <limits>

#include "Ansi.h"
#include "Schema.h"
#include "db/Database.h"
#include "ColunasGrade.h"
#include "DBControls.h"
#include "DM.h"
#include "ExportXlsx.h"
#include "Messages.h"
#include "Contexto.h"
#include "VexaUtils.h"
#include "AcaoBotao.h"

namespace ui {

namespace {

QToolButton *navegador(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

QString comExtensao(QString arquivo, const QString &extensao)
{
    if (!arquivo.endsWith(extensao, Qt::CaseInsensitive))
        arquivo += extensao;
    return arquivo;
}

} // namespace

FrameLista::FrameLista(QWidget *parent)
    : QWidget(parent)
{
    bt_primeiro = navegador(this, "bt_primeiro", QStringLiteral("|◀"), QStringLiteral("Primeiro"));
    bt_anterior = navegador(this, "bt_anterior", QStringLiteral("◀"), QStringLiteral("Anterior"));
    bt_proximo = navegador(this, "bt_proximo", QStringLiteral("▶"), QStringLiteral("Próximo"));
    bt_ultimo = navegador(this, "bt_ultimo", QStringLiteral("▶|"), QStringLiteral("Último"));
    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_alterar = new QPushButton(QStringLiteral("Alterar"), this);
    bt_alterar->setObjectName(QStringLiteral("bt_alterar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));

    menu_exportar = new QMenu(this);
    menu_exportar->setObjectName(QStringLiteral("menu_exportar"));
    menu_exportar->addAction(QStringLiteral("Exportar"))->setEnabled(false);
    menu_exportar->addSeparator();
    ac_pdf = menu_exportar->addAction(QStringLiteral("Listagem em PDF"));
    ac_pdf->setObjectName(QStringLiteral("ac_pdf"));
    ac_excel = menu_exportar->addAction(QStringLiteral("Listagem em Excel"));
    ac_excel->setObjectName(QStringLiteral("ac_excel"));
    bt_exportar = new QToolButton(this);
    bt_exportar->setObjectName(QStringLiteral("bt_exportar"));
    bt_exportar->setText(QStringLiteral("Exportar"));
    bt_exportar->setMenu(menu_exportar);
    bt_exportar->setPopupMode(QToolButton::InstantPopup);
    bt_exportar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    menu_outros = new QMenu(this);
    menu_outros->setObjectName(QStringLiteral("menu_outros"));
    menu_outros->addAction(QStringLiteral("Outros"))->setEnabled(false);
    menu_outros->addSeparator();
    bt_outros = new QToolButton(this);
    bt_outros->setObjectName(QStringLiteral("bt_outros"));
    bt_outros->setText(QStringLiteral("Outros"));
    bt_outros->setMenu(menu_outros);
    bt_outros->setPopupMode(QToolButton::InstantPopup);
    bt_outros->setToolButtonStyle(Qt::ToolButtonTextOnly);

    lb_titulo = new QLabel(this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    QFont f = lb_titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lb_titulo->setFont(f);

    auto *topo = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{bt_primeiro, bt_anterior, bt_proximo, bt_ultimo})
        topo->addWidget(w);
    topo->addSpacing(12);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_exportar, bt_outros})
        topo->addWidget(w);
    topo->addStretch();
    topo->addWidget(lb_titulo);

    grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->verticalHeader()->show();
    grid->verticalHeader()->setFixedWidth(16);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);

    pn_colunas = new QFrame(this);
    pn_colunas->setObjectName(QStringLiteral("pn_colunas"));
    pn_colunas->setFrameShape(QFrame::StyledPanel);
    pn_colunas->setAutoFillBackground(true);
    lb_colunas = new QListWidget(pn_colunas);
    lb_colunas->setObjectName(QStringLiteral("lb_colunas"));
    bt_gravarcolunas = new QPushButton(QStringLiteral("Gravar"), pn_colunas);
    bt_gravarcolunas->setObjectName(QStringLiteral("bt_gravarcolunas"));
    bt_cancelarcolunas = new QPushButton(QStringLiteral("Cancelar"), pn_colunas);
    bt_cancelarcolunas->setObjectName(QStringLiteral("bt_cancelarcolunas"));
    auto *lc = new QVBoxLayout(pn_colunas);
    lc->addWidget(lb_colunas, 1);
    auto *bc = new QHBoxLayout;
    bc->addWidget(bt_gravarcolunas);
    bc->addWidget(bt_cancelarcolunas);
    lc->addLayout(bc);
    pn_colunas->hide();

    cb_pesquisa = new QComboBox(this);
    cb_pesquisa->setObjectName(QStringLiteral("cb_pesquisa"));
    ed_pesquisa = new QLineEdit(this);
    ed_pesquisa->setObjectName(QStringLiteral("ed_pesquisa"));
    ed_pesquisa->installEventFilter(this);
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    bt_colunas = new QToolButton(this);
    bt_colunas->setObjectName(QStringLiteral("bt_colunas"));
    bt_colunas->setText(QStringLiteral("Colunas"));
    bt_colunas->setToolTip(QStringLiteral("Escolher as colunas da lista"));
    filtros = new QHBoxLayout;

    auto *base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    base->addWidget(cb_pesquisa);
    base->addWidget(ed_pesquisa, 1);
    base->addWidget(bt_pesquisar);
    base->addSpacing(12);
    base->addLayout(filtros);
    base->addStretch();
    base->addWidget(bt_colunas);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addLayout(base);

    connect(bt_primeiro, &QToolButton::clicked, this, [this] { if (lista() && lista()->active()) lista()->first(); });
    connect(bt_anterior, &QToolButton::clicked, this, [this] { if (lista() && lista()->active()) lista()->prior(); });
    connect(bt_proximo, &QToolButton::clicked, this, [this] { if (lista() && lista()->active()) lista()->next(); });
    connect(bt_ultimo, &QToolButton::clicked, this, [this] { if (lista() && lista()->active()) lista()->last(); });
    connect(bt_cadastrar, &QPushButton::clicked, this, &FrameLista::cadastrar);
    connect(bt_alterar, &QPushButton::clicked, this, &FrameLista::alterar);
    ui::aoclicar(bt_excluir, this, &FrameLista::excluir);
    connect(bt_pesquisar, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(ac_excel, &QAction::triggered, this, &FrameLista::exportarexcel);
    connect(ac_pdf, &QAction::triggered, this, &FrameLista::exportarpdf);
    connect(bt_colunas, &QToolButton::clicked, this, &FrameLista::abrircolunas);
    connect(bt_gravarcolunas, &QPushButton::clicked, this, &FrameLista::gravarcolunasescolhidas);
    connect(bt_cancelarcolunas, &QPushButton::clicked, pn_colunas, &QWidget::hide);
    connect(grid, &DBGrid::rowDoubleClicked, this, [this] {
        if (bt_alterar->isEnabled())
            bt_alterar->click();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrameLista::ordenar);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_restaurando && !m_cfg.chaveGrade.isEmpty())
            gravarcolunas(grid, m_cfg.chaveGrade);
    });
}

FrameLista::~FrameLista()
{
    // an aggregate still being read: its answer is dropped with this frame
    ++m_agregado;
    for (QThread *t : std::as_const(m_agregadores)) {
        t->wait();
        delete t;
    }
    // the grid goes with the widget's children, after this object's members: its header
    // reports the columns shrinking as it goes, and nothing here may answer it any more
    grid->horizontalHeader()->disconnect(this);
}

void FrameLista::configurar(const Config &config)
{
    m_cfg = config;
    m_colunaOrdem = config.colunaOrdem;
    m_decrescente = false;
    lb_titulo->setText(config.titulo);
    cb_pesquisa->clear();
    for (const TipoPesquisa &t : config.tipos)
        cb_pesquisa->addItem(t.titulo);
    cb_pesquisa->setVisible(!config.tipos.isEmpty());
    QList<DatasetModel::Column> colunas;
    for (const ColunaLista &c : config.colunas)
        colunas << DatasetModel::Column{c.campo, c.titulo, c.largura};
    m_restaurando = true;
    grid->setColumns(colunas);
    grid->setDataset(config.lista);
    m_restaurando = false;
    grid->setCampoLetra(config.campoLetra);
    grid->datasetModel()->corFonte = [this](const db::Query &, int row) { return corLinha(row); };
    grid->horizontalHeader()->setSortIndicator(m_colunaOrdem, Qt::AscendingOrder);
    if (config.lista) {
        // nothing to change or delete in an empty list
        for (auto sinal : {&db::Query::opened, &db::Query::closed, &db::Query::rowsChanged})
            connect(config.lista, sinal, this, &FrameLista::atualizarbotoes);
        connect(config.lista, &db::Query::currentChanged, this, &FrameLista::atualizarcodigo);
        connect(config.lista, &db::Query::rowsChanged, this, &FrameLista::atualizarcodigo);
        connect(config.lista, &db::Query::opened, this, &FrameLista::atualizarcodigo);
    }
    atualizarcodigo();
}

int FrameLista::empresa()
{
    return empresaatual();
}

bool FrameLista::permitido(const QString &flag)
{
    return flag.isEmpty() || permitidoatual(flag);
}

void FrameLista::erro(const std::exception &e) const
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        ui::error(QStringLiteral("ERRO"), d->message());
    else
        ui::error(QStringLiteral("ERRO"), QString::fromLocal8Bit(e.what()));
}

void FrameLista::atualizarcodigo()
{
    db::Dataset *q = lista();
    if (q && q->active() && q->recNo() >= 0 && q->hasField(m_cfg.campoChave))
        codigo = q->value(m_cfg.campoChave).toString();
}

void FrameLista::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    posicionarcolunas();
    carrega_colunas();
    aplicarDireitos();
    try {
        preparar();
    } catch (const std::exception &e) {
        erro(e);
    }
    semlinha();
}

void FrameLista::atualizarbotoes()
{
    aplicarDireitos();
    semlinha();
}

void FrameLista::semlinha()
{
    const bool temlinha = lista() && lista()->active() && lista()->recordCount() > 0 && lista()->recNo() >= 0;
    if (temlinha) {
        for (QWidget *b : std::exchange(m_religar, {}))
            b->setEnabled(true);
        return;
    }
    for (QWidget *b : {static_cast<QWidget *>(bt_alterar), static_cast<QWidget *>(bt_excluir)})
        if (b->isEnabled()) {
            b->setEnabled(false);
            m_religar << b;
        }
}

void FrameLista::posicionarcolunas()
{
    const QRect g = grid->geometry();
    const int largura = qMin(260, g.width());
    pn_colunas->setGeometry(g.right() - largura, g.top(), largura, qMin(g.height(), 420));
    pn_colunas->raise();
}

void FrameLista::carrega_colunas()
{
    if (m_cfg.chaveGrade.isEmpty())
        return;
    m_restaurando = true;
    carregarcolunas(grid, m_cfg.chaveGrade);
    m_restaurando = false;
}

void FrameLista::aplicarDireitos()
{
    m_religar.clear();
    bt_cadastrar->setEnabled(permitido(m_cfg.direitoCadastrar));
    bt_alterar->setEnabled(permitido(m_cfg.direitoAlterar));
    bt_excluir->setEnabled(permitido(m_cfg.direitoExcluir));
    bt_exportar->setEnabled(permitido(m_cfg.direitoExportar));
    bt_outros->setEnabled(permitido(m_cfg.direitoOutros));
    bt_colunas->setVisible(permitido(m_cfg.direitoColunas));
}

bool FrameLista::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_pesquisa && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pesquisar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Condicoes FrameLista::montarcondicoes(bool contagem) const
{
    Condicoes c;
    if (contagem)
        condicoesContagem(c);
    else
        condicoes(c);
    const int tipo = cb_pesquisa->currentIndex();
    if (tipo >= 0 && tipo < m_cfg.tipos.size())
        m_cfg.tipos.at(tipo).aplicar(c, ed_pesquisa->text());
    return c;
}

QString FrameLista::sqlcontagem(const Condicoes &c) const
{
    const QString empresa = empresaLista().isValid() ? QStringLiteral("%1.EMPRESA = :pempresa and ").arg(m_cfg.tabela) : QString();
    const QString origem = m_cfg.origem.isEmpty() ? m_cfg.tabela : m_cfg.origem;
    return QStringLiteral("select count(*) as totreg from %1 where %2%3").arg(origem, empresa, c.sql());
}

QString FrameLista::selecaoCompleta() const
{
    return m_cfg.selecao.isEmpty() ? m_cfg.tabela + QStringLiteral(".*") : m_cfg.selecao;
}

// The engine sorts whole rows: long texts the grid does not show are left to the row that a
// command or the edit form reads again.
QString FrameLista::selecaoLista() const
{
    if (!m_cfg.selecao.isEmpty() && m_cfg.expressoes.isEmpty())
        return m_cfg.selecao; // a select list of the frame's own
    const schema::Table *t = schema::description().table(m_cfg.tabela.toUpper());
    if (!t)
        return selecaoCompleta();
    QStringList campos{m_cfg.campoChave};
    if (t->column(QStringLiteral("EMPRESA")))
        campos << QStringLiteral("EMPRESA");
    for (const ColunaLista &c : m_cfg.colunas)
        campos << c.campo;
    campos << m_cfg.campos;
    QStringList lista, vistos;
    for (const QString &campo : std::as_const(campos)) {
        const QString f = campo.toUpper();
        if (f.isEmpty() || vistos.contains(f))
            continue;
        vistos << f;
        if (m_cfg.expressoes.contains(f))
            lista << m_cfg.expressoes.value(f) + QStringLiteral(" as \"%1\"").arg(f);
        else if (t->column(f))
            lista << m_cfg.tabela + QLatin1Char('.') + f;
        // anything else is a field the dataset calculates
    }
    return lista.join(QStringLiteral(", "));
}

QString FrameLista::sqllista(const Condicoes &c, int coluna, bool decrescente, bool completa) const
{
    const ColunaLista col = m_cfg.colunas.value(coluna);
    const QString ordem = col.ordem.isEmpty() ? col.campo : col.ordem;
    const QString selecao = completa ? selecaoCompleta() : selecaoLista();
    const QString empresa = empresaLista().isValid() ? QStringLiteral("%1.EMPRESA = :pempresa and ").arg(m_cfg.tabela) : QString();
    const QString origem = m_cfg.origem.isEmpty() ? m_cfg.tabela : m_cfg.origem;
    return QStringLiteral("select %1 from %2 where %3%4 order by %5%6")
        .arg(selecao, origem, empresa, c.sql(), ordem, decrescente ? QStringLiteral(" desc") : QString());
}

std::optional<QVariantList> FrameLista::somaslocais(const QStringList &expressoes) const
{
    // a list that holds every row sums its own rows
    const db::Dataset *l = lista();
    if (!l || !l->active() || l->canFetchMore())
        return std::nullopt;
    static const QRegularExpression soma(QStringLiteral("^sum\\((\\w+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    QVariantList valores;
    for (const QString &e : expressoes) {
        const QRegularExpressionMatch m = soma.match(e);
        if (e.compare(QLatin1String("count(*)"), Qt::CaseInsensitive) == 0) {
            valores << QVariant(qint64(l->recordCount()));
        } else if (m.hasMatch() && l->fieldIndex(m.captured(1)) >= 0) {
            const int c = l->fieldIndex(m.captured(1));
            double total = 0;
            for (int r = 0; r < l->recordCount(); ++r)
                total += l->valueAt(r, c).toDouble();
            valores << total;
        } else {
            return std::nullopt;
        }
    }
    return valores;
}

QString FrameLista::sqlagregado(const QStringList &expressoes, QVariantMap &parametros) const
{
    const Condicoes c = montarcondicoes();
    parametros = c.parametros();
    const QVariant empresa = empresaLista();
    const QString filtro = empresa.isValid() ? QStringLiteral("%1.EMPRESA = :pempresa and ").arg(m_cfg.tabela) : QString();
    if (empresa.isValid())
        parametros.insert(QStringLiteral("pempresa"), empresa);
    const QString origem = m_cfg.origem.isEmpty() ? m_cfg.tabela : m_cfg.origem;
    return QStringLiteral("select %1 from %2 where %3%4").arg(expressoes.join(QStringLiteral(", ")), origem, filtro, c.sql());
}

QVariantList FrameLista::agregar(const QStringList &expressoes) const
{
    if (const std::optional<QVariantList> locais = somaslocais(expressoes))
        return *locais;
    QVariantMap parametros;
    db::Query q(DM->Database, lista() ? lista()->transaction() : DM->Transaction);
    q.setSQL(sqlagregado(expressoes, parametros));
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QVariantList valores;
    for (int i = 0; i < expressoes.size(); ++i)
        valores << (q.isEmpty() ? QVariant() : q.valueAt(0, i));
    return valores;
}

void FrameLista::agregardepois(const QStringList &expressoes, std::function<void(const QVariantList &)> pronto)
{
    const int pedido = ++m_agregado;
    if (const std::optional<QVariantList> locais = somaslocais(expressoes)) {
        pronto(*locais);
        return;
    }
    QVariantMap parametros;
    const QString sql = sqlagregado(expressoes, parametros);
    const QString banco = DM->Database->databaseName(), usuario = DM->Database->userName(),
                  senha = DM->Database->password();
    const int quantos = int(expressoes.size());
    // the engine's calls are the only work of the thread: what it read comes back as an event
    QThread *t = QThread::create([=, this] {
        QVariantList valores;
        QString falha;
        try {
            db::Database d;
            d.setDatabaseName(banco);
            d.setUserName(usuario);
            d.setPassword(senha);
            d.connect();
            {
                db::Query q(&d, d.readTransaction());
                q.setSQL(sql);
                for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
                    q.setParam(it.key(), it.value());
                q.open();
                for (int i = 0; i < quantos; ++i)
                    valores << (q.isEmpty() ? QVariant() : q.valueAt(0, i));
            }
            d.disconnect();
        } catch (const std::exception &e) {
            falha = QString::fromLocal8Bit(e.what());
            if (const auto *de = dynamic_cast<const db::DbError *>(&e))
                falha = de->message();
            valores.clear();
        }
        QMetaObject::invokeMethod(
            this,
            [this, pedido, valores, falha, pronto] {
                if (pedido != m_agregado)
                    return;
                if (!falha.isEmpty())
                    ui::error(ui::ERRO, falha, this);
                pronto(valores);
            },
            Qt::QueuedConnection);
    });
    m_agregadores << t;
    connect(t, &QThread::finished, this, [this, t] {
        m_agregadores.removeOne(t);
        t->deleteLater();
    });
    t->start();
}

void FrameLista::abrirlista(db::Query *q)
{
    q->openPaged(BLOCO, q->database()->readTransaction());
}

bool FrameLista::abrirsoblimite(db::Query *q, db::Transaction *leitura)
{
    const qint64 limite = limitereg();
    q->openPaged(int(qMin<qint64>(limite + 1, std::numeric_limits<int>::max())), leitura);
    if (q->recordCount() > limite) {
        q->close();
        return dentrodolimitereg(limite + 1);
    }
    return true;
}

void FrameLista::linhacompleta()
{
    db::Dataset *q = lista();
    if (q && q->active() && q->recNo() >= 0 && !q->editing())
        q->refreshWhole();
}

bool FrameLista::abrir(int coluna, bool decrescente, bool busca)
{
    const Condicoes c = montarcondicoes();
    QVariantMap parametros = c.parametros();
    const QVariant empresa = empresaLista();
    if (empresa.isValid())
        parametros.insert(QStringLiteral("pempresa"), empresa);
    // a search under the cap reads one row past it instead of counting first, when the count
    // would have the list's own conditions (a refused search leaves the grid empty either way)
    bool limiteNaLeitura = false;
    if (m_cfg.limite) {
        const Condicoes cc = montarcondicoes(true);
        limiteNaLeitura = busca && cc.sql() == c.sql() && cc.parametros() == c.parametros();
        QVariantMap pc = cc.parametros();
        if (empresa.isValid())
            pc.insert(QStringLiteral("pempresa"), empresa);
        if (!limiteNaLeitura && !verificarlimitereg(sqlcontagem(cc), pc))
            return false;
    }
    db::Dataset *q = lista();
    q->close();
    q->setSQL(sqllista(c, coluna, decrescente));
    // a row saved by the edit form, or found for a command, is read whole
    const QString origem = m_cfg.origem.isEmpty() ? m_cfg.tabela : m_cfg.origem;
    q->setRefreshSQL(QStringLiteral("select %1 from %2 where %3.%4 = :%4")
                         .arg(selecaoCompleta(), origem, m_cfg.tabela, m_cfg.campoChave));
    q->clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q->setParam(it.key(), it.value());
    if (limiteNaLeitura)
        return abrirsoblimite(q, q->database()->readTransaction());
    abrirlista(q);
    return true;
}

bool FrameLista::pesquisar()
{
    if (!lista())
        return false;
    try {
        lista()->close();
        return abrir(m_colunaOrdem, m_decrescente, true);
    } catch (const std::exception &e) {
        erro(e);
        return false;
    }
}

void FrameLista::ordenar(int coluna)
{
    if (!lista() || coluna < 0 || coluna >= m_cfg.colunas.size())
        return;
    m_decrescente = !m_decrescente;
    try {
        if (!abrir(coluna, m_decrescente))
            return;
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    m_colunaOrdem = coluna;
    grid->horizontalHeader()->setSortIndicator(coluna, m_decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FrameLista::cadastrar()
{
    db::Dataset *q = lista();
    if (!q)
        return;
    try {
        if (!q->active())
            pesquisar();
        if (!q->active()) {
            // the search was refused: a list without rows still takes the new row
            q->setSQL(QStringLiteral("select %1 from %2 where 1 = 0").arg(selecaoCompleta(), m_cfg.tabela));
            q->clearParams();
            q->open();
        }
        // the edit form binds every field of the table
        q->addRefreshFields();
        if (q->recNo() >= 0 && q->value(m_cfg.campoChave).toLongLong() != 0)
            q->append();
        else
            q->insert();
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    abrirEdicao();
    if (q->editing())
        q->cancel();
}

void FrameLista::localizar(const QString &alvo, const std::function<void()> &achou)
{
    db::Dataset *q = lista();
    if (!q)
        return;
    try {
        pesquisar();
        if (!q->active() || q->isEmpty())
            return;
        if (!q->locate(m_cfg.campoChave, alvo)) {
            ui::error(QStringLiteral("ERRO"), QStringLiteral("Registro não localizado!"));
            return;
        }
        codigo = alvo;
        linhacompleta();
        achou();
    } catch (const std::exception &e) {
        erro(e);
    }
}

void FrameLista::alterar()
{
    const QString alvo = codigo;
    localizar(alvo, [this] {
        lista()->edit();
        abrirEdicao();
        if (lista()->editing())
            lista()->cancel();
    });
}

QString FrameLista::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?");
}

void FrameLista::remover()
{
    lista()->remove();
}

void FrameLista::excluir()
{
    const QString alvo = codigo;
    localizar(alvo, [this] {
        if (!antesExcluir())
            return;
        if (ui::messageBox(QStringLiteral("Excluir"), textoExclusao(), Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        remover();
        lista()->transaction()->commitRetaining();
        pesquisar();
    });
}

void FrameLista::abrircolunas()
{
    if (pn_colunas->isVisible())
        return;
    lb_colunas->clear();
    auto *indicador = new QListWidgetItem(QString(), lb_colunas);
    indicador->setData(Qt::UserRole, -1);
    indicador->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    indicador->setCheckState(grid->verticalHeader()->isHidden() ? Qt::Unchecked : Qt::Checked);
    const QHeaderView *h = grid->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logico = h->logicalIndex(visual);
        auto *item = new QListWidgetItem(grid->model()->headerData(logico, Qt::Horizontal).toString(), lb_colunas);
        item->setData(Qt::UserRole, logico);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(h->isSectionHidden(logico) ? Qt::Unchecked : Qt::Checked);
    }
    posicionarcolunas();
    pn_colunas->show();
    pn_colunas->raise();
}

void FrameLista::gravarcolunasescolhidas()
{
    for (int i = 0; i < lb_colunas->count(); ++i) {
        const QListWidgetItem *item = lb_colunas->item(i);
        const int logico = item->data(Qt::UserRole).toInt();
        const bool visivel = item->checkState() == Qt::Checked;
        if (logico < 0)
            grid->verticalHeader()->setVisible(visivel);
        else
            grid->horizontalHeader()->setSectionHidden(logico, !visivel);
    }
    if (!m_cfg.chaveGrade.isEmpty())
        gravarcolunas(grid, m_cfg.chaveGrade);
    pn_colunas->hide();
}

void FrameLista::exportarexcel()
{
    if (lista() && lista()->active())
        lista()->last();
    exportXlsx(tableFromView(grid), m_cfg.nomeExportacao, this);
}

void FrameLista::exportarpdf()
{
    QString titulo = m_cfg.tituloRelatorio;
    if (!ui::inputBox(m_cfg.tituloRelatorio + QLatin1Char(' '), QStringLiteral("Título"), titulo))
        return;
    QString arquivo = ui::saveFileName(QStringLiteral("Salvar"), QStringLiteral("PDF (*.pdf)"), m_cfg.nomeExportacao, this);
    if (arquivo.isEmpty())
        return;
    try {
        gerarpdf(titulo, comExtensao(arquivo, QStringLiteral(".pdf")));
    } catch (const std::exception &e) {
        erro(e);
    }
}

void FrameLista::exportarcsv(const QString &filtro, const QString &cabecalho, const QStringList &campos)
{
    const QString escolhido = ui::saveFileName(QStringLiteral("Salvar"), filtro, QString(), this);
    if (escolhido.isEmpty())
        return;
    const QString arquivo = comExtensao(escolhido, QStringLiteral(".csv"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui::error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
        return;
    }
    try {
        const Condicoes c = montarcondicoes();
        db::Dataset *q = DM->AuxQuery1;
        q->close();
        const ColunaLista col = m_cfg.colunas.value(m_colunaOrdem);
        const QString origem = m_cfg.origem.isEmpty() ? m_cfg.tabela : m_cfg.origem;
        const QString empresa = empresaLista().isValid() ? QStringLiteral("%1.EMPRESA = :pempresa and ").arg(m_cfg.tabela) : QString();
        QStringList selecao;
        for (const QString &campo : campos)
            selecao << m_cfg.tabela + QLatin1Char('.') + campo;
        q->setSQL(QStringLiteral("select %1 from %2 where %3%4 order by %5%6")
                      .arg(selecao.join(QStringLiteral(", ")), origem, empresa, c.sql(),
                           col.ordem.isEmpty() ? col.campo : col.ordem, m_decrescente ? QStringLiteral(" desc") : QString()));
        q->clearParams();
        c.passar(*q);
        if (empresaLista().isValid())
            q->setParam(QStringLiteral("pempresa"), empresaLista());
        q->open();
        QString texto = cabecalho + QStringLiteral("\r\n");
        for (q->first(); !q->eof(); q->next())
            for (const QString &campo : campos) {
                const QString v = q->asString(campo);
                if (!v.isEmpty())
                    texto += v + QStringLiteral(";\r\n");
            }
        q->close();
        if (f.write(paraansi(texto)) < 0 || !f.flush())
            ui::error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
    } catch (const std::exception &e) {
        erro(e);
    }
}

} // namespace ui
