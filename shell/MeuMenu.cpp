/*
 * Shows on the main window's "Meu Menu" page the buttons a user has picked, and lets the user pick
 * them in a grid of check boxes. Both sides are driven by linhasmeumenu(), which ties a grid row
 * to a MEUMENU column and a tool button. The user's row sits in the shared DM->MeuMenuQuery:
 * carregarmeumenu loads it, marcado reads single flags from it and bt_gravarClick writes it.
 * Saving ends by calling montarmenu, which reloads the row and rebuilds the page.
 */
#include "MeuMenu.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DM.h"
#include "Principal.h"
#include "ui/ColunasGrade.h"
#include "ui/Messages.h"

TConfMeuMenuForm *ConfMeuMenuForm = nullptr;

namespace {

// The "Posição" cells take digits (and backspace) only.
class EditorPosicao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The pattern also matches an empty text, so a cell can be cleared. The validator is a
        // child of the editor and is destroyed with it.
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("ed_posicao"));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        e->setFrame(false);
        return e;
    }
};

} // namespace

// One entry has to agree with three places: linha with the grid, counted from 1; flag with a
// column of MEUMENU; botao with the object name of a tool button under the main window. A new flag
// in the financial, commercial or service group must also join the matching list in montarmenu, or
// its toolbar could be hidden while the flag is set.
const QList<LinhaMeuMenu> &linhasmeumenu()
{
    static const QList<LinhaMeuMenu> linhas = {
        {1, "Clientes", "CAD_CLIENTES", "bt_meumenu_cad_cli"},
        {2, "Fornecedores", "CAD_FORNECEDORES", "bt_meumenu_cad_forne"},
        {3, "Funcionários", "CAD_FUNCIONARIOS", "bt_meumenu_cad_func"},
        {4, "Produtos", "CAD_PRODUTOS", "bt_meumenu_cad_prod"},
        {5, "Serviços", "CAD_SERVICOS", "bt_meumenu_cad_serv"},
        {7, "Contas a Receber", "FIN_REC", "bt_meumenu_fin_rec"},
        {8, "Cheques", "FIN_CHEQUE", "bt_meumenu_fin_cheque"},
        {9, "Boletos", "FIN_BOLETO", "bt_meumenu_fin_boleto"},
        {10, "Crediários", "FIN_CREDIARIO", "bt_meumenu_fin_crediario"},
        {11, "Contas a Pagar", "FIN_PAG", "bt_meumenu_fin_pag"},
        {12, "Movimentação de Conta", "FIN_MOV", "bt_meumenu_fin_mov"},
        {13, "Entradas", "FIN_MOENT", "bt_meumenu_fin_ent"},
        {14, "Saídas", "FIN_MOVSAI", "bt_meumenu_fin_sai"},
        {16, "Pedido de Venda", "COM_VENDA", "bt_meumenu_com_venda"},
        {17, "Pré-Venda", "COM_PREVENDA", "bt_meumenu_com_prevenda"},
        {18, "Troca / Devolução", "COM_TROCA", "bt_meumenu_com_troca"},
        {19, "Orçamento", "COM_ORC", "bt_meumenu_com_orc"},
        {20, "PDV", "COM_PDV", "bt_meumenu_com_pdv"},
        {21, "NFe", "COM_NFE", "bt_meumenu_com_nfe"},
        {22, "Pedido de Compra", "COM_COMPRA", "bt_meumenu_com_compra"},
        {23, "Cotação", "COM_COTACAO", "bt_meumenu_com_cotacao"},
        {25, "Agenda", "OS_AGENDA", "bt_meumenu_os_agenda"},
        {26, "Ordem de Serviço", "OS_OS", "bt_meumenu_os_os"},
    };
    return linhas;
}

namespace {

// Gives an invalid QVariant when there is no main window or its AcessoQuery has no current row.
QVariant idusuario()
{
    db::Query *a = PrincipalForm ? PrincipalForm->AcessoQuery : nullptr;
    if (!a || !a->active() || a->recNo() < 0)
        return QVariant();
    return a->value(QStringLiteral("IDUSUARIO"));
}

// DM->MeuMenuQuery on the logged-in user's row (none for a user who never saved one).
void carregarmeumenu()
{
    db::Dataset *q = DM->MeuMenuQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from MEUMENU where IDUSUARIO = :idusuario"));
    // Without a known user, 0 is bound in place of the id, so the query still runs with a defined
    // parameter.
    q->setParam(QStringLiteral("idusuario"), idusuario().isValid() ? idusuario() : QVariant(qint64(0)));
    q->open();
}

// A closed query, a user without a row, a missing column and NULL all count as not marked; a value
// other than 0 counts as marked.
bool marcado(const char *flag)
{
    db::Dataset *q = DM->MeuMenuQuery;
    const QString f = QString::fromLatin1(flag);
    return q->active() && q->recNo() >= 0 && q->hasField(f) && q->value(f).toLongLong() != 0;
}

} // namespace

// Can be called again at will: it reloads the row and sets each listed button and the three
// toolbars afresh. The toolbars are shown first and hidden afterwards, so one hidden by an earlier
// call comes back when its flags are set.
void TPrincipalForm::montarmenu()
{
    carregarmeumenu();
    for (TRibbonToolbar *b : {tb_meumenu_fin, tb_meumenu_com, tb_meumenu_os})
        b->setVisible(true);
    for (const LinhaMeuMenu &l : linhasmeumenu()) {
        // The button is used without a further test, so each botao in the list must name an
        // existing tool button.
        QToolButton *b = findChild<QToolButton *>(QString::fromLatin1(l.botao));
        // the quick sale is reached by F6 only
        b->setVisible(marcado(l.flag) && qstrcmp(l.flag, "COM_PDV") != 0);
    }
    // True when none of the given flags is marked; it stops at the first marked one.
    auto nenhum = [](std::initializer_list<const char *> flags) {
        for (const char *f : flags)
            if (marcado(f))
                return false;
        return true;
    };
    if (nenhum({"FIN_REC", "FIN_CHEQUE", "FIN_BOLETO", "FIN_CREDIARIO", "FIN_PAG", "FIN_MOV", "FIN_MOENT",
                "FIN_MOVSAI"}))
        tb_meumenu_fin->setVisible(false);
    if (nenhum({"COM_VENDA", "COM_PREVENDA", "COM_TROCA", "COM_ORC", "COM_PDV", "COM_NFE", "COM_COMPRA",
                "COM_COTACAO"}))
        tb_meumenu_com->setVisible(false);
    if (nenhum({"OS_AGENDA", "OS_OS"}))
        tb_meumenu_os->setVisible(false);
    // a button of a screen the user's level denies stays hidden
    aplicaracesso(true);
}

// ---------------------------------------------------------------- TConfMeuMenuForm

TConfMeuMenuForm::TConfMeuMenuForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfMeuMenuForm"));
    setWindowTitle(QStringLiteral("Configuração de Menu do Usuário"));

    // 26 rows hold the 23 entries and the three separators. The entry with linha 26 sits in grid
    // row 25.
    grid_menu = new QTableWidget(26, 3, this);
    grid_menu->setObjectName(QStringLiteral("grid_menu"));
    grid_menu->setHorizontalHeaderLabels({QString(), QStringLiteral("Posição"), QStringLiteral("Botão")});
    grid_menu->verticalHeader()->hide();
    grid_menu->verticalHeader()->setDefaultSectionSize(20);
    grid_menu->horizontalHeader()->setFixedHeight(20);
    ui::titulosinteiros(grid_menu); // "Posição" wider than the designed 40 pixels
    grid_menu->setColumnWidth(0, 20);
    grid_menu->setColumnWidth(1, 40);
    grid_menu->setColumnWidth(2, 273);
    grid_menu->horizontalHeader()->setStretchLastSection(true);
    grid_menu->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_menu->setSelectionMode(QAbstractItemView::SingleSelection);
    // only "Posição" is typed into, and only digits
    grid_menu->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    grid_menu->setItemDelegateForColumn(1, new EditorPosicao(grid_menu));
    grid_menu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each cell gets an item up front, because the code below and FormShow use item() without
    // creating any.
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (c == 1 ? Qt::ItemIsEditable : Qt::NoItemFlags));
            grid_menu->setItem(r, c, item);
        }
    // an unchecked box in column 1 of every row but the separators
    for (const LinhaMeuMenu &l : linhasmeumenu()) {
        QTableWidgetItem *item = grid_menu->item(l.linha - 1, 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected only after the cells are built, so filling them doesn't trigger painting. The
    // column test matters too: pintarlinha changes the item in column 2, which emits itemChanged
    // again and would otherwise call it without end.
    connect(grid_menu, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 1)
            pintarlinha(item->row());
    });

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    connect(bt_gravar, &QPushButton::clicked, this, &TConfMeuMenuForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid_menu);
    l->addLayout(botoes);
    // Header, 26 rows of 20 pixels and the frame: 540 pixels plus twice the frame width. With both
    // scroll bars off, a row beyond this height would be out of reach. The width reads column 1
    // back because it may be wider than 40.
    const int altura = 20 + 26 * 20 + 2 * grid_menu->frameWidth();
    grid_menu->setFixedSize(20 + grid_menu->columnWidth(1) + 273 + 2 * grid_menu->frameWidth(), altura);
    setFixedSize(sizeHint());
}

void TConfMeuMenuForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fills the grid on the first show only; hiding and showing the same form again keeps the
    // ticks as they are.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Runs no query of its own: it shows whatever row DM->MeuMenuQuery holds, so that must already be
// loaded for the current user, as montarmenu does.
void TConfMeuMenuForm::FormShow()
{
    for (const LinhaMeuMenu &l : linhasmeumenu()) {
        grid_menu->item(l.linha - 1, 2)->setText(QString::fromUtf8(l.caption));
        grid_menu->item(l.linha - 1, 1)->setCheckState(marcado(l.flag) ? Qt::Checked : Qt::Unchecked);
        // Called directly because setCheckState emits no change when the box already has that
        // state, as with an unmarked flag on a fresh grid.
        pintarlinha(l.linha - 1);
    }
}

// Shows the caption in green when ticked; the empty brush returns it to the default text colour.
void TConfMeuMenuForm::pintarlinha(int row)
{
    const bool sim = grid_menu->item(row, 1)->checkState() == Qt::Checked;
    QTableWidgetItem *texto = grid_menu->item(row, 2);
    if (!texto)
        return;
    texto->setForeground(sim ? QBrush(QColor(0, 128, 0)) : QBrush());
}

void TConfMeuMenuForm::bt_gravarClick()
{
    db::Dataset *q = DM->MeuMenuQuery;
    try {
        // Reloading first bases the choice between edit and append on what the database holds now.
        // A user who never saved has no row and gets a new one.
        carregarmeumenu();
        if (q->recNo() >= 0 && q->asInteger(QStringLiteral("IDMEUMENU")) != 0)
            q->edit();
        else
            q->append();
        // All flags are written, the unticked ones as 0, so an earlier 1 doesn't survive being
        // unticked.
        for (const LinhaMeuMenu &l : linhasmeumenu())
            q->setValue(QString::fromLatin1(l.flag),
                        grid_menu->item(l.linha - 1, 1)->checkState() == Qt::Checked ? 1 : 0);
        q->setValue(QStringLiteral("IDUSUARIO"), idusuario());
        q->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // Leaves edit mode after a refusal, so the shared dataset isn't left with a half-written
        // row. The dialog stays open with its ticks, and the user can try again.
        if (q->editing())
            q->cancel();
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // After the commit, so that the main window reloads the saved row.
    if (PrincipalForm)
        PrincipalForm->montarmenu();
    accept();
}
