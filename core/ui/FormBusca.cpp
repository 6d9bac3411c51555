/*
 * Runs a search dialog whose table, columns, search types and destinations come from a Config, so
 * configurar must be called before a search. pesquisar and ordenar both go through abrir, which
 * joins the conditions into one select and opens BuscaQuery for the grid. OK or a double click
 * hands the current row to gravar, which copies it into datasets being edited or into line edits
 * of an open form. Database errors end in a message box and leave the dialog open.
 */
#include "FormBusca.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColunasGrade.h"
#include "DBControls.h"
#include "DM.h"
#include "FormsAbertos.h"
#include "Messages.h"
#include "Principal.h"
#include "VexaUtils.h"

namespace ui {

FormBusca::FormBusca(QWidget *parent)
    : QDialog(parent)
{
    BuscaQuery = new db::Query(DM->Database, DM->Transaction, this);
    BuscaQuery->setObjectName(QStringLiteral("BuscaQuery"));

    cb_pesquisa = new QComboBox(this);
    cb_pesquisa->setObjectName(QStringLiteral("cb_pesquisa"));
    ed_pesquisa = new QLineEdit(this);
    ed_pesquisa->setObjectName(QStringLiteral("ed_pesquisa"));
    ed_pesquisa->installEventFilter(this);
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    // With autoDefault off on both buttons the dialog has no default one, so Enter outside the
    // search text presses neither.
    bt_pesquisar->setAutoDefault(false);
    grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    grid->horizontalHeader()->setStretchLastSection(true);
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setAutoDefault(false);

    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    busca->addWidget(cb_pesquisa);
    busca->addWidget(ed_pesquisa, 1);
    busca->addWidget(bt_pesquisar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_ok);
    auto *l = new QVBoxLayout(this);
    l->addLayout(busca);
    l->addWidget(grid, 1);
    l->addLayout(botoes);
    resize(700, 420);

    connect(bt_pesquisar, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(bt_ok, &QPushButton::clicked, this, &FormBusca::bt_okClick);
    connect(grid, &DBGrid::rowDoubleClicked, this, &FormBusca::bt_okClick);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &FormBusca::ordenar);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Resizes made while configurar or showEvent set up the columns are not stored; they would
        // overwrite the saved widths with the starting ones.
        if (!m_restaurando && !m_cfg.chaveGrade.isEmpty())
            gravarcolunas(grid, m_cfg.chaveGrade);
    });
}

FormBusca::~FormBusca()
{
    // the grid goes with the widget's children, after this object's members: its header
    // reports the columns shrinking as it goes, and nothing here may answer it any more
    grid->horizontalHeader()->disconnect(this);
}

int FormBusca::empresa()
{
    return PrincipalForm ? PrincipalForm->empresa() : 0;
}

void FormBusca::configurar(const Config &config)
{
    m_cfg = config;
    m_colunaOrdem = config.colunaOrdem;
    setWindowTitle(config.titulo);
    if (!config.nome.isEmpty())
        setObjectName(config.nome);
    cb_pesquisa->clear();
    for (const TipoPesquisa &t : config.tipos)
        cb_pesquisa->addItem(t.titulo);
    cb_pesquisa->setVisible(!config.tipos.isEmpty());
    QList<DatasetModel::Column> colunas;
    for (int i = 0; i < config.colunas.size(); ++i)
        colunas << DatasetModel::Column{config.colunas[i].first, config.colunas[i].second, config.larguras.value(i)};
    m_restaurando = true;
    grid->setColumns(colunas);
    grid->setDataset(BuscaQuery);
    m_restaurando = false;
    grid->setCampoLetra(config.campoLetra);
    grid->datasetModel()->corFonte = [this](const db::Query &, int row) { return corLinha(row); };
    const bool ordenavel = config.ordemFixa.isEmpty();
    grid->horizontalHeader()->setSectionsClickable(ordenavel);
    grid->horizontalHeader()->setSortIndicatorShown(ordenavel);
    if (ordenavel)
        grid->horizontalHeader()->setSortIndicator(m_colunaOrdem, Qt::AscendingOrder);
}

void FormBusca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Stored widths are read at the first show alone, so hiding and showing the dialog again keeps
    // what the user has set since.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (!m_cfg.chaveGrade.isEmpty()) {
        m_restaurando = true;
        carregarcolunas(grid, m_cfg.chaveGrade);
        m_restaurando = false;
    }
    ed_pesquisa->setFocus();
}

bool FormBusca::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_pesquisa && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pesquisar();
            // Consumed, so that the Enter that searches does not reach the dialog as well.
            return true;
        }
        // Down leaves the search text for the rows
        if (k->key() == Qt::Key_Down && BuscaQuery->active() && !BuscaQuery->isEmpty()) {
            grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool FormBusca::abrir(int coluna, bool decrescente)
{
    Condicoes c;
    condicoes(c);
    const int tipo = cb_pesquisa->currentIndex();
    if (!m_cfg.tipos.isEmpty()) {
        if (tipo >= 0 && tipo < m_cfg.tipos.size())
            m_cfg.tipos.at(tipo).aplicar(c, ed_pesquisa->text());
    } else {
        m_cfg.texto.aplicar(c, ed_pesquisa->text());
    }
    // The count runs with the conditions gathered so far; what condicoesLista adds afterwards goes
    // into the list but not into the count. When the limit refuses, BuscaQuery has not been
    // touched here: pesquisar closed it beforehand, so its old rows are gone, while ordenar keeps
    // the rows shown.
    if (m_cfg.limite
        && !verificarlimitereg(QStringLiteral("select count(*) as totreg from %1 where %2").arg(m_cfg.tabela, c.sql()),
                               c.parametros()))
        return false;
    condicoesLista(c);
    QString ordem = m_cfg.ordemFixa;
    if (ordem.isEmpty())
        ordem = m_cfg.colunas.value(coluna).first + (decrescente ? QStringLiteral(" desc") : QString());
    BuscaQuery->close();
    BuscaQuery->clearParams();
    // One arg() call with four texts fills the places in a single pass, so a "%1" inside a
    // condition is not taken for a place. Sorting by the field "nome" downwards gives "order by
    // nome desc".
    BuscaQuery->setSQL(QStringLiteral("select %1 from %2 where %3 order by %4")
                           .arg(m_cfg.selecao.isEmpty() ? QStringLiteral("*") : m_cfg.selecao, m_cfg.tabela, c.sql(), ordem));
    c.passar(*BuscaQuery);
    BuscaQuery->open();
    return true;
}

bool FormBusca::pesquisar()
{
    try {
        BuscaQuery->close();
        return abrir(m_colunaOrdem, m_decrescente);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return false;
    }
}

void FormBusca::ordenar(int coluna)
{
    // An index outside colunas would give abrir an empty field name and so an "order by" without a
    // column.
    if (!m_cfg.ordemFixa.isEmpty() || coluna < 0 || coluna >= m_cfg.colunas.size())
        return;
    m_decrescente = !m_decrescente;
    try {
        if (!abrir(coluna, m_decrescente))
            return;
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    m_colunaOrdem = coluna;
    grid->horizontalHeader()->setSortIndicator(coluna, m_decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool FormBusca::gravar(const db::Query &linha)
{
    auto escrever = [&linha](const Destino &d, db::Dataset &alvo) {
        // A valor function wins over the plain copy from origem. depois runs once the fields are
        // set, so it can still change them.
        for (const Campo &c : d.campos)
            alvo.setValue(c.destino, c.valor ? c.valor(linha) : linha.value(c.origem));
        if (d.depois)
            d.depois(alvo, linha);
    };
    bool gravou = false;
    for (const Destino &d : m_cfg.destinos) {
        db::Dataset *alvo = d.dataset ? d.dataset() : nullptr;
        if (!alvo || !alvo->editing())
            continue;
        escrever(d, *alvo);
        gravou = true;
        if (!m_cfg.todos)
            break;
    }
    if (gravou && m_cfg.etiquetaSoSemDataset)
        return gravou;
    const QString tag = etiqueta();
    for (const Etiqueta &e : m_cfg.etiquetas) {
        if (tag.isEmpty() || e.valor != tag)
            continue;
        // When the form is not open, the search goes on to the next entry with the same tag. The
        // first open one is filled, and controls it lacks are skipped.
        QWidget *form = formaberto(e.form);
        if (!form)
            continue;
        for (const auto &c : e.controles)
            if (auto *edit = form->findChild<QLineEdit *>(c.first))
                edit->setText(linha.value(c.second).toString());
        break;
    }
    // Tells whether a dataset took the row; filling a form's line edits alone still answers false.
    return gravou;
}

void FormBusca::bt_okClick()
{
    const bool temLinha = BuscaQuery->active() && BuscaQuery->recNo() >= 0;
    if (temLinha) {
        // The key tells a real row from a blank one: null, spaces and a numeric 0 count as blank,
        // the text "0" does not. Without chaveVazia the 1 lets the row pass.
        const QVariant chave = m_cfg.chaveVazia.isEmpty() ? QVariant(1) : BuscaQuery->value(m_cfg.chaveVazia);
        const bool vazia = !chave.isValid() || chave.toString().trimmed().isEmpty()
                           || (chave.metaType().id() != QMetaType::QString && chave.toLongLong() == 0);
        if (!vazia) {
            try {
                gravar(*BuscaQuery);
            } catch (const db::DbError &e) {
                ui::error(QStringLiteral("ERRO"), e.message(), this);
                return;
            }
            accept();
            return;
        }
    }
    // Without a usable row the dialog still closes as accepted, unless ficaSemLinha holds it open.
    if (!m_cfg.ficaSemLinha)
        accept();
}

} // namespace ui
