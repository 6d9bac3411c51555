/*
 * Lets the user tick raw materials of a product and adds the product, with the ticked ones, to a
 * production order. The first showing fills the grid from DM->IProdupQuery, one grid row per
 * dataset row and in the same order. bt_incluirClick relies on that match: it reads the ticked
 * rows back from the dataset by row number, not from the grid's text. The product fields and
 * quantities must be set before the user confirms.
 */
#include "EscolhaItensProducao.h"
#include "ui/ColunasGrade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "DM.h"
#include "Documento.h"
#include "DocumentosAbertos.h"
#include "Producao.h"
#include "db/Dataset.h"
#include "ui/Messages.h"

TEscolhaItensProducaoForm *EscolhaItensProducaoForm = nullptr;

TEscolhaItensProducaoForm::TEscolhaItensProducaoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EscolhaItensProducaoForm"));
    setWindowTitle(QStringLiteral("Escolha de Matéria-Prima p/ Produção"));
    resize(820, 420);

    grid_materias = new QTableWidget(0, 6, this);
    ui::titulosinteiros(grid_materias);
    grid_materias->setObjectName(QStringLiteral("grid_materias"));
    grid_materias->setHorizontalHeaderLabels({QString(), QStringLiteral(" Código"), QStringLiteral("Descrição"),
                                              QStringLiteral("UN"), QStringLiteral("Qtde."),
                                              QStringLiteral("Observações")});
    grid_materias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_materias->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_materias->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_materias->verticalHeader()->hide();
    grid_materias->horizontalHeader()->setStretchLastSection(true);
    grid_materias->setColumnWidth(0, 28);
    grid_materias->setColumnWidth(1, 90);
    grid_materias->setColumnWidth(2, 300);
    grid_materias->setColumnWidth(3, 40);
    grid_materias->setColumnWidth(4, 90);

    bt_marcartodos = new QToolButton(this);
    bt_marcartodos->setObjectName(QStringLiteral("bt_marcartodos"));
    bt_marcartodos->setText(QStringLiteral("✔"));
    bt_marcartodos->setToolTip(QStringLiteral("Marcar Todos"));
    bt_marcartodos->setCheckable(true);
    bt_incluir = new QPushButton(QStringLiteral("Incluir"), this);
    bt_incluir->setObjectName(QStringLiteral("bt_incluir"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_cancelar->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_marcartodos);
    botoes->addStretch();
    botoes->addWidget(bt_incluir);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid_materias, 1);
    l->addLayout(botoes);

    connect(bt_incluir, &QPushButton::clicked, this, &TEscolhaItensProducaoForm::bt_incluirClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_marcartodos, &QToolButton::clicked, this, &TEscolhaItensProducaoForm::bt_marcartodosClick);
    // A tick made by hand or through marcar arrives here as a change in column 0, and this is what
    // turns the row bold. Changes in the other columns are ignored.
    connect(grid_materias, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0)
            destacar(item->row());
    });
}

void TEscolhaItensProducaoForm::showEvent(QShowEvent *event)
{
    // The grid is loaded on the first showing only, so hiding and showing the same dialog again
    // keeps the ticks.
    if (!m_carregado)
        carregar();
    QDialog::showEvent(event);
}

void TEscolhaItensProducaoForm::carregar()
{
    m_carregado = true;
    // Creating each cell would otherwise raise itemChanged and run the highlighting while the row
    // is still half built.
    const QSignalBlocker bloqueio(grid_materias);
    grid_materias->setRowCount(0);
    db::Dataset *b = DM->IProdupQuery;
    if (!b->active())
        return;
    // The rows are fetched before recordCount is used, because that count sizes the grid and
    // bounds the loop.
    b->fetchAll();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    grid_materias->setRowCount(b->recordCount());
    for (int r = 0; r < b->recordCount(); ++r) {
        auto *ck = new QTableWidgetItem;
        ck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        ck->setCheckState(Qt::Unchecked);
        grid_materias->setItem(r, 0, ck);
        const QStringList campos{QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("UN")};
        for (int c = 0; c < campos.size(); ++c)
            grid_materias->setItem(r, c + 1, new QTableWidgetItem(b->valueAt(r, campos[c]).toString()));
        // The shortest form drops trailing zeros and uses the Brazilian decimal comma: 2.5 is
        // shown as 2,5. This text is for display; the quantity that gets included comes from the
        // dataset.
        auto *q = new QTableWidgetItem(
            br.toString(b->valueAt(r, QStringLiteral("QTDE")).toDouble(), 'f', QLocale::FloatingPointShortest));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_materias->setItem(r, 4, q);
        grid_materias->setItem(r, 5, new QTableWidgetItem(b->valueAt(r, QStringLiteral("OBS")).toString()));
    }
}

bool TEscolhaItensProducaoForm::marcado(int row) const
{
    const QTableWidgetItem *i = grid_materias->item(row, 0);
    // A row without a check item counts as not ticked.
    return i && i->checkState() == Qt::Checked;
}

void TEscolhaItensProducaoForm::marcar(int row, bool sim)
{
    if (QTableWidgetItem *i = grid_materias->item(row, 0))
        i->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

void TEscolhaItensProducaoForm::destacar(int row)
{
    const bool negrito = marcado(row);
    // Each setFont raises itemChanged itself; with the signals blocked, marking one row does not
    // call the handler again for each of its cells.
    const QSignalBlocker bloqueio(grid_materias);
    for (int c = 1; c < grid_materias->columnCount(); ++c)
        if (QTableWidgetItem *i = grid_materias->item(row, c)) {
            QFont f = i->font();
            f.setBold(negrito);
            i->setFont(f);
        }
}

void TEscolhaItensProducaoForm::bt_marcartodosClick()
{
    // the toggle is already flipped by the click: down checks every box, up clears them
    const bool todos = bt_marcartodos->isChecked();
    for (int r = 0; r < grid_materias->rowCount(); ++r)
        marcar(r, todos);
}

void TEscolhaItensProducaoForm::bt_incluirClick()
{
    db::Dataset *b = DM->IProdupQuery;
    QList<producao::Materia> materias;
    // The second bound keeps valueAt within the dataset should it hold fewer rows than the grid
    // was filled with.
    for (int r = 0; r < grid_materias->rowCount() && r < b->recordCount(); ++r)
        if (marcado(r))
            materias.append({b->valueAt(r, QStringLiteral("NPROD")).toString(),
                             b->valueAt(r, QStringLiteral("DESCRICAO")).toString(),
                             b->valueAt(r, QStringLiteral("OBS")).toString(),
                             b->valueAt(r, QStringLiteral("UN")).toString(),
                             b->valueAt(r, QStringLiteral("QTDE")).toDouble()});
    try {
        // A refusal comes back as text and a failure as an exception. Both return before accept,
        // so the dialog stays open with its ticks and the user can correct and try again.
        const QString erro = producao::incluirproduto(prod_cod, prod_descri, prod_un, qtdeadd5, qtdemin5, materias);
        if (!erro.isEmpty()) {
            ui::warning(ui::ATENCAO, erro, this);
            return;
        }
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
        return;
    }
    // Reached only when the product went in, so the production form is not called after a refusal
    // or an error.
    docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("soma"));
    docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("carrega_iprod2_agrupado"));
    accept();
}
