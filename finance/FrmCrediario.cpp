/*
 * Lists the instalment plans and lets the user edit or delete one, receive one of its instalments
 * or print its booklet and payment history. The list, the receiving dialog and the history report
 * meet in DM->CrediarioQuery: the list places it on the chosen plan, and the dialog and the
 * report's heading read whatever row is current there. For that reason the receive and print
 * actions first go through localizarselecionado, which searches again and moves back to the plan.
 * The dialog turns the chosen instalment into a received one and posts the matching account
 * movement as one unit, after which the list is searched again.
 */
#include "FrmCrediario.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QStyledItemDelegate>

#include "CadCrediario.h"
#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "RelCarne.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/Report.h"

TPagCrediarioForm *PagCrediarioForm = nullptr;

namespace frmcrediario {

// Builds a row of radio buttons and hands the new button group back through g. Each button's id is
// its position in itens, and condicoes relies on this when it tests for id 1, so the order of the
// texts carries meaning.
QGroupBox *grupo(QWidget *pai, const QString &titulo, const QStringList &itens, QButtonGroup *&g)
{
    auto *box = new QGroupBox(titulo, pai);
    g = new QButtonGroup(box);
    auto *l = new QHBoxLayout(box);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), box);
        // The object name takes just the first word of the text in lower case: "Somente Vencidas"
        // gives "rb_somente". Two items of one group should therefore not begin with the same
        // word.
        b->setObjectName(QStringLiteral("rb_") + itens.at(i).section(QLatin1Char(' '), 0, 0).toLower());
        g->addButton(b, i);
        l->addWidget(b);
    }
    // Makes sure one option is checked from the start. itens must hold at least one text, since
    // button(0) would otherwise be null.
    g->button(0)->setChecked(true);
    return box;
}

// The next open instalment (the one created first) of a plan, as the list shows it.
const QString kProxVencto = QStringLiteral(
    "(select first 1 R.DATAVENCTO from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO "
    "and R.SITUACAO = 'a Receber' order by R.IDCONTAREC)");
// Must keep the same condition and order as kProxVencto, so that the date and the amount in a row
// belong to the same instalment. When no instalment is open both give null.
const QString kProxValor = QStringLiteral(
    "(select first 1 R.VALOR from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO "
    "and R.SITUACAO = 'a Receber' order by R.IDCONTAREC)");

// The instalment count, centred in its column.
class Centralizado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs for each painted cell; the base call goes first because it fills the option from the
    // model and would overwrite the alignment.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// The logo path from the settings, or an empty string when none is set or the file no longer
// exists.
QString logo()
{
    const QString l = opcoesconfig::texto(QStringLiteral("LOGOREL"));
    return !l.isEmpty() && QFileInfo::exists(l) ? l : QString();
}

// A typed amount, signed: "-5", "10,50", "1.234,56".
double valor(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QStringLiteral("R$")).remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    // Dots count as thousands separators just when a comma is present. "10.50" has no comma, so it
    // keeps its dot and is read as 10.5.
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty or unreadable text counts as zero, so a lone "-" while the user is still typing does
    // no harm to the running total.
    return ok ? v : 0.0;
}

// Writes an amount with two decimals in the application's default locale. The text goes back
// through valor when the total is worked out, so both must agree on the separators: in a Brazilian
// locale 1234.5 becomes "1.234,50" and is read back as 1234.5.
QString numero(double v)
{
    return QLocale().toString(v, 'f', 2);
}

} // namespace frmcrediario

// ---------------------------------------------------------------- TFrameCrediario

TFrameCrediario::TFrameCrediario(QWidget *parent)
    : ui::FrameLista(parent)
{
    using namespace frmcrediario;
    setObjectName(QStringLiteral("FrameCrediario"));
    Config c;
    c.tabela = QStringLiteral("CREDIARIO");
    c.selecao = TDM::selecaoCrediario();
    // These names stand for subqueries on CONTASREC. COUNT takes in all instalments of the plan,
    // received ones too, while the date and the amount look at open ones alone: a plan of 10 with
    // 4 received still shows 10.
    c.expressoes = {{QStringLiteral("COUNT"), QStringLiteral("(select count(*) from CONTASREC R where R.IDCREDIARIO = "
                                                             "CREDIARIO.IDCREDIARIO)")},
                    {QStringLiteral("DATAVENCTO"), kProxVencto},
                    {QStringLiteral("VALOR"), kProxValor}};
    c.lista = DM->CrediarioQuery;
    c.campoChave = QStringLiteral("IDCREDIARIO");
    c.chaveGrade = QStringLiteral("CREDIARIO");
    c.titulo = QStringLiteral("Crediário");
    // The fourth value, where given, is the SQL expression for ordering by that column; the two
    // next-instalment columns reuse the same subqueries that produce their contents.
    c.colunas = {{QStringLiteral("IDCREDIARIO"), QStringLiteral("Código"), 60, QStringLiteral("CREDIARIO.IDCREDIARIO")},
                 {QStringLiteral("DATALANCAMENTO"), QStringLiteral("Cadastro"), 80},
                 {QStringLiteral("NMOVIMENTO"), QStringLiteral("Histórico"), 180},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cod. Cli."), 70, QStringLiteral("CREDIARIO.IDCLIENTE")},
                 {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente"), 220},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 70, QStringLiteral("CREDIARIO.SITUACAO")},
                 // no order: a constant the direction cannot turn
                 {QStringLiteral("COUNT"), QStringLiteral("Qtde. Parcelas"), 115, QStringLiteral("0 * CREDIARIO.IDCREDIARIO")},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencto Prox. Parcela"), 160, kProxVencto},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor Prox. Parcela"), 150, kProxValor},
                 {QStringLiteral("OBS"), QStringLiteral("Observações"), 200, QStringLiteral("CREDIARIO.OBS")}};
    c.colunaOrdem = 7;
    c.tipos = {{QStringLiteral("Histórico"), ui::TipoPesquisa::Contem, {QStringLiteral("NMOVIMENTO")}},
               {QStringLiteral("Cod. Cli."), ui::TipoPesquisa::ContemDigitado, {QStringLiteral("CREDIARIO.IDCLIENTE")}},
               {QStringLiteral("Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECLIENTE")}}};
    c.limite = false;
    c.direitoCadastrar = QStringLiteral("FIN_CRED_CAD");
    c.direitoAlterar = QStringLiteral("FIN_CRED_ALT");
    c.direitoExcluir = QStringLiteral("FIN_CRED_DEL");
    configurar(c);
    DM->CrediarioQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    // Column 6, counted from zero in c.colunas above, is the instalment count. Adding or moving a
    // column before it means changing this index as well.
    grid->setItemDelegateForColumn(6, new Centralizado(grid));
    bt_exportar->hide();
    bt_outros->hide();

    bt_baixa = new QPushButton(QStringLiteral("Baixa"), this);
    bt_baixa->setObjectName(QStringLiteral("bt_baixa"));
    bt_imprimir = new QToolButton(this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_imprimir->setText(QStringLiteral("Imprimir"));
    bt_imprimir->setPopupMode(QToolButton::InstantPopup);
    bt_imprimir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(bt_imprimir);
    // A disabled first entry that serves as the menu's caption.
    menu->addAction(QStringLiteral("Imprimir"))->setEnabled(false);
    menu->addSeparator();
    ac_carne = menu->addAction(QStringLiteral("Carnê"));
    ac_carne->setObjectName(QStringLiteral("ac_carne"));
    ac_carnecli = menu->addAction(QStringLiteral("Carnê c/ info. cliente"));
    ac_carnecli->setObjectName(QStringLiteral("ac_carnecli"));
    ac_historico = menu->addAction(QStringLiteral("Histórico de Pagto"));
    ac_historico->setObjectName(QStringLiteral("ac_historico"));
    bt_imprimir->setMenu(menu);
    // Relies on the first item of the base layout being the row of buttons. Each position is
    // looked up from a neighbouring widget, so the new buttons keep their place if others are
    // added; if the first item is not a box layout, both buttons stay outside any layout.
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        topo->insertWidget(topo->indexOf(bt_excluir) + 1, bt_baixa);
        topo->insertWidget(topo->indexOf(lb_titulo) + 1, bt_imprimir);
    }
    ui::aoclicar(bt_baixa, this, &TFrameCrediario::bt_baixaClick);
    connect(ac_carne, &QAction::triggered, this, [this] { carneClick(false); });
    connect(ac_carnecli, &QAction::triggered, this, [this] { carneClick(true); });
    connect(ac_historico, &QAction::triggered, this, &TFrameCrediario::historicoClick);
    // a double click receives, as "Baixa" does
    disconnect(grid, &ui::DBGrid::rowDoubleClicked, this, nullptr);
    // Must come after the disconnect, which would remove this connection too. The double click
    // does not pass through the button, so the enabled state is tested here to respect the user's
    // right to receive.
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (bt_baixa->isEnabled())
            bt_baixaClick();
    });

    rg_status = grupo(this, QStringLiteral("por Status"), {QStringLiteral("Aberto"), QStringLiteral("Fechado")}, status);
    rg_status->setObjectName(QStringLiteral("rg_status"));
    rg_filtro = grupo(this, QStringLiteral("Filtro"), {QStringLiteral("Todos"), QStringLiteral("Somente Vencidas")}, filtro);
    rg_filtro->setObjectName(QStringLiteral("rg_filtro"));
    filtros->addWidget(rg_status);
    filtros->addWidget(rg_filtro);
    // idClicked reports clicks by the user and not changes made by code, so checking a button from
    // the program does not start a search.
    connect(status, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    connect(filtro, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
}

void TFrameCrediario::aplicarDireitos()
{
    // The base class handles the rights named in the configuration; the two buttons added by this
    // frame have their own and are set afterwards.
    ui::FrameLista::aplicarDireitos();
    bt_baixa->setEnabled(permitido(QStringLiteral("FIN_CRED_BAIXA")));
    bt_imprimir->setEnabled(permitido(QStringLiteral("FIN_CRED_IMP")));
}

void TFrameCrediario::condicoes(ui::Condicoes &c) const
{
    // Id 1 is "Fechado"; whatever else checkedId returns falls to "Aberto", so the list shows one
    // status at a time and never both.
    c.adicionar(QStringLiteral("CREDIARIO.SITUACAO = %1"),
                status->checkedId() == 1 ? QStringLiteral("Fechado") : QStringLiteral("Aberto"));
    // A plan without a single instalment stays out of the list, whichever filter is chosen.
    c.adicionar(QStringLiteral("exists (select 1 from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO)"));
    // The comparison is strict: a plan whose earliest due date is today does not match yet.
    if (filtro->checkedId() == 1)
        c.adicionar(QStringLiteral("exists (select 1 from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO "
                                   "and R.DATAVENCTO < %1)"),
                    agora().date());
}

QColor TFrameCrediario::corLinha(int row) const
{
    Q_UNUSED(row)
    return {};
}

// Searches again and puts the list's dataset back on the plan that was selected, so that callers
// work on fresh data. False means there is no usable current row and the caller must stop; a plan
// that is gone from the result, or an exception, is also reported to the user here.
bool TFrameCrediario::localizarselecionado()
{
    // Kept aside because the search can change codigo; it is written back once the plan has been
    // found again.
    const QString alvo = codigo;
    try {
        if (!pesquisar())
            return false;
        db::Dataset *q = lista();
        if (!q->active() || q->isEmpty())
            return false;
        if (!q->locate(QStringLiteral("IDCREDIARIO"), alvo.toLongLong())) {
            ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), this);
            return false;
        }
    } catch (const std::exception &e) {
        erro(e);
        return false;
    }
    codigo = alvo;
    return true;
}

void TFrameCrediario::abrirEdicao()
{
    db::Dataset *q = lista();
    // The dataset already stands in insert or edit state when this runs, and that state alone
    // tells a new plan from an existing one.
    const bool novo = q->state() == db::DatasetState::Insert;
    // Stays 0 unless the dialog is accepted, which is how the code below knows that there is
    // nothing to search for again.
    qint64 id = 0;
    {
        TCadCrediarioForm f(this);
        CadCrediarioForm = &f;
        try {
            // The defaults go into the record before the dialog is shown. A new plan has no
            // instalments to load yet, hence the 0 passed to abrirparcelas.
            if (novo) {
                q->setValue(QStringLiteral("DATALANCAMENTO"), agora().date());
                q->setValue(QStringLiteral("SITUACAO"), QStringLiteral("Aberto"));
                q->setValue(QStringLiteral("EMPRESA"), empresa());
            }
            f.abrirparcelas(novo ? 0 : q->asInteger(QStringLiteral("IDCREDIARIO")));
        } catch (const std::exception &e) {
            erro(e);
            return;
        }
        // Read while the dataset is still on the saved record; the search further down replaces
        // the rows.
        if (f.exec() == QDialog::Accepted)
            id = q->asInteger(QStringLiteral("IDCREDIARIO"));
    }
    if (id == 0)
        return;
    codigo = QString::number(id);
    try {
        pesquisar();
        // The result is ignored on purpose of the filters: a new "Aberto" plan entered while
        // "Fechado" is shown is not in the list, and then no row is selected for it.
        lista()->locate(QStringLiteral("IDCREDIARIO"), id);
    } catch (const std::exception &e) {
        erro(e);
    }
}

QString TFrameCrediario::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o crediário selecionado?\n"
                          "Com isso será removido também todas as parcelas pertencentes a ele.");
}

void TFrameCrediario::remover()
{
    db::Dataset *q = lista();
    // Covers both deletions. The instalments go first, then the plan, and release is reached only
    // when both worked, so an exception in the second does not keep the first.
    db::SavepointGuard g(q->transaction());
    // the account movements of received instalments stay
    db::Query::exec(q->transaction(),
                    QStringLiteral("delete from CONTASREC where IDCREDIARIO = :pid and EMPRESA = :pempresa"),
                    {{QStringLiteral("pid"), q->asInteger(QStringLiteral("IDCREDIARIO"))},
                     {QStringLiteral("pempresa"), empresa()}});
    q->remove();
    g.release();
}

// The dialog takes its plan from the current row of DM->CrediarioQuery, hence the check before it
// opens. The search is repeated after it closes, received or cancelled, so that the next due date
// and amount are up to date.
void TFrameCrediario::bt_baixaClick()
{
    if (!localizarselecionado())
        return;
    {
        TPagCrediarioForm f(this);
        PagCrediarioForm = &f;
        f.carregar();
        f.exec();
    }
    localizarselecionado();
}

void TFrameCrediario::carneClick(bool comCliente)
{
    if (!localizarselecionado())
        return;
    try {
        TRelCarneForm::imprimir(comCliente, this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameCrediario::historicoClick()
{
    if (!localizarselecionado())
        return;
    try {
        // abrir has to come before visualizar, because it loads the instalments and works out the
        // totals that are printed. It is given the same plan that the heading reads from the
        // current row.
        TRelCarneHistForm h;
        h.abrir(lista()->asInteger(QStringLiteral("IDCREDIARIO")));
        h.QRImage1 = frmcrediario::logo();
        h.visualizar(this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

// ---------------------------------------------------------------- TPagCrediarioForm

TPagCrediarioForm::TPagCrediarioForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PagCrediarioForm"));
    setWindowTitle(QStringLiteral("Pagamento de Parcelas"));
    auto *parcelas = new db::Dataset(DM->Database, DM->Transaction, this);
    parcelas->setObjectName(QStringLiteral("ParcelasQuery"));
    parcelas->setUpdateTable(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"), QStringLiteral("GEN_CONTASREC_ID"));
    ParcelasQuery = parcelas;
    ContasQuery = new db::Dataset(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));

    cb_visualisar = new QComboBox(this);
    cb_visualisar->setObjectName(QStringLiteral("cb_visualisar"));
    // Apart from the first, these texts are also the values compared with SITUACAO in carregar, so
    // they must match the stored status letter for letter.
    cb_visualisar->addItems({QStringLiteral("Todos"), QStringLiteral("a Receber"), QStringLiteral("Recebida")});
    // Set before the signal is connected further down, so it does not load anything yet; the
    // caller runs carregar once the dialog is built.
    cb_visualisar->setCurrentIndex(1);
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(parcelas);
    grid->setColumns({{QStringLiteral("PARCELA"), QStringLiteral("Nº Parcela"), 80},
                      {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 90},
                      {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                      {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 90},
                      {QStringLiteral("DATAPAG"), QStringLiteral("Pagamento"), 90}});
    parcelas->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    bt_quitar = new QPushButton(QStringLiteral("Quitar Parcela"), this);
    bt_quitar->setObjectName(QStringLiteral("bt_quitar"));

    pn_quitacao = new QFrame(this);
    pn_quitacao->setObjectName(QStringLiteral("pn_quitacao"));
    pn_quitacao->setFrameShape(QFrame::StyledPanel);
    // Creates one right-aligned amount field of the panel; leitura makes it read-only, as for the
    // two amounts that are computed and not typed.
    auto linha = [this](const char *nome, bool leitura) {
        auto *e = new QLineEdit(pn_quitacao);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        e->setReadOnly(leitura);
        return e;
    };
    ed_valorparcela = linha("ed_valorparcela", true);
    dt_pagamento = new ui::DateEdit(pn_quitacao);
    dt_pagamento->setObjectName(QStringLiteral("dt_pagamento"));
    ed_jurosp = linha("ed_jurosp", false);
    ed_juros = linha("ed_juros", false);
    ed_jurosp->setText(QStringLiteral("0,00"));
    ed_juros->setText(QStringLiteral("0,00"));
    ed_valorpagar = linha("ed_valorpagar", true);
    cb_conta = new QComboBox(pn_quitacao);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar Recebimento"), pn_quitacao);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_cancelarq = new QPushButton(QStringLiteral("Cancelar"), pn_quitacao);
    bt_cancelarq->setObjectName(QStringLiteral("bt_cancelarq"));
    auto *titulo = new QLabel(QStringLiteral(":: Quitação de Parcela"), pn_quitacao);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    auto *g = new QGridLayout(pn_quitacao);
    g->addWidget(titulo, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Valor Parcela:"), pn_quitacao), 1, 0);
    g->addWidget(ed_valorparcela, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data de Pagamento:"), pn_quitacao), 1, 2);
    g->addWidget(dt_pagamento, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Juros / Desc:"), pn_quitacao), 2, 0);
    auto *juros = new QHBoxLayout;
    juros->addWidget(ed_jurosp);
    juros->addWidget(new QLabel(QStringLiteral("%"), pn_quitacao));
    juros->addWidget(new QLabel(QStringLiteral("R$"), pn_quitacao));
    juros->addWidget(ed_juros);
    g->addLayout(juros, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor a Pagar:"), pn_quitacao), 2, 2);
    g->addWidget(ed_valorpagar, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Conta:"), pn_quitacao), 3, 0);
    g->addWidget(cb_conta, 3, 1, 1, 3);
    auto *bq = new QHBoxLayout;
    bq->addStretch();
    bq->addWidget(bt_confirmar);
    bq->addWidget(bt_cancelarq);
    g->addLayout(bq, 4, 0, 1, 4);
    pn_quitacao->hide();

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Visualisar"), this));
    topo->addWidget(cb_visualisar);
    topo->addStretch();
    topo->addWidget(bt_quitar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addWidget(pn_quitacao);
    resize(620, 480);

    connect(cb_visualisar, &QComboBox::currentIndexChanged, this, &TPagCrediarioForm::carregar);
    connect(bt_quitar, &QPushButton::clicked, this, &TPagCrediarioForm::bt_quitarClick);
    // textEdited fires for typing but not for setText. The two handlers write into each other's
    // field, and with textChanged they would call one another and overwrite what the user is
    // typing.
    connect(ed_jurosp, &QLineEdit::textEdited, this, &TPagCrediarioForm::jurospChange);
    connect(ed_juros, &QLineEdit::textEdited, this, &TPagCrediarioForm::jurosChange);
    ui::aoclicar(bt_confirmar, this, &TPagCrediarioForm::bt_confirmarClick);
    connect(bt_cancelarq, &QPushButton::clicked, this, &TPagCrediarioForm::bt_cancelarqClick);
}

TPagCrediarioForm::~TPagCrediarioForm()
{
    // Clears the global pointer only if it still refers to this dialog, so that a newer one is
    // left alone.
    if (PagCrediarioForm == this)
        PagCrediarioForm = nullptr;
}

// Loads the instalments of the current plan, filtered by the status chosen, and on the first run
// the accounts too. It runs again at each change of the filter.
void TPagCrediarioForm::carregar()
{
    try {
        db::Dataset *p = ParcelasQuery;
        p->close();
        QString sql = QStringLiteral("select * from CONTASREC where IDCREDIARIO = :pid and EMPRESA = :pempresa");
        if (cb_visualisar->currentIndex() > 0)
            sql += QStringLiteral(" and SITUACAO = :psituacao");
        p->setSQL(sql + QStringLiteral(" order by DATAVENCTO, IDCONTAREC"));
        p->setParam(QStringLiteral("pid"), DM->CrediarioQuery->asInteger(QStringLiteral("IDCREDIARIO")));
        p->setParam(QStringLiteral("pempresa"), empresaatual());
        if (cb_visualisar->currentIndex() > 0)
            p->setParam(QStringLiteral("psituacao"), cb_visualisar->currentText());
        p->open();
        // The accounts are loaded once per dialog. Loading them at every change of the filter
        // would put the selector back on the default and lose the user's choice.
        if (!ContasQuery->active()) {
            // the accounts of the current company
            ContasQuery->setSQL(QStringLiteral("select * from CONTAS where EMPRESA = :pempresa order by NOME"));
            ContasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
            ContasQuery->open();
            cb_conta->clear();
            for (ContasQuery->first(); !ContasQuery->eof(); ContasQuery->next())
                cb_conta->addItem(ContasQuery->asString(QStringLiteral("NOME")),
                                  ContasQuery->asInteger(QStringLiteral("IDCONTA")));
            const QVariant padrao = opcoesconfig::valor(QStringLiteral("CONTAPADRAOFAT"));
            // Without a default account, or when it is not among this company's accounts, the
            // index is -1; bt_confirmarClick then insists on a choice.
            cb_conta->setCurrentIndex(padrao.isValid() && !padrao.isNull() ? cb_conta->findData(padrao.toLongLong()) : -1);
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// While the panel is open the grid, the button and the filter are locked. Confirming reads the
// current row of ParcelasQuery, so that row must remain the one whose amounts are in the panel.
void TPagCrediarioForm::painel(bool aberto)
{
    pn_quitacao->setVisible(aberto);
    for (QWidget *w : std::initializer_list<QWidget *>{grid, bt_quitar, cb_visualisar})
        w->setEnabled(!aberto);
}

void TPagCrediarioForm::bt_quitarClick()
{
    db::Dataset *p = ParcelasQuery;
    // Nothing to receive when the query is closed or no row is current.
    if (!p->active() || p->recNo() < 0)
        return;
    if (p->asString(QStringLiteral("SITUACAO")) != QLatin1String("a Receber")) {
        ui::warning(ui::ATENCAO, QStringLiteral("Somente parcelas a receber podem ser quitadas."), this);
        return;
    }
    // The base for all the panel's sums, kept as a number so that they do not depend on the
    // formatted text.
    m_valor = p->asFloat(QStringLiteral("VALOR"));
    ed_valorparcela->setText(frmcrediario::numero(m_valor));
    if (!pn_quitacao->isVisible())
        dt_pagamento->setDate(agora().date());
    painel(true);
    ed_valorpagar->setText(frmcrediario::numero(valorapagar()));
    ed_jurosp->setFocus();
    ed_jurosp->selectAll();
}

// The R$ field is the single source for the adjustment; the percentage merely fills it. A negative
// amount is a discount: 100,00 with "-5" gives 95,00.
double TPagCrediarioForm::valorapagar() const
{
    return arredondarvalor(m_valor + frmcrediario::valor(ed_juros->text()));
}

// Turns a percentage into an amount, then refreshes the total: 2 on an instalment of 150,00 writes
// 3,00 and shows 153,00 to pay.
void TPagCrediarioForm::jurospChange()
{
    const double pct = frmcrediario::valor(ed_jurosp->text());
    ed_juros->setText(frmcrediario::numero(pct == 0 ? 0 : arredondarvalor(pct / 100.0 * m_valor)));
    ed_valorpagar->setText(frmcrediario::numero(valorapagar()));
}

void TPagCrediarioForm::jurosChange()
{
    const double v = frmcrediario::valor(ed_juros->text());
    // The percentage is for display and is rounded there: 10,00 on 300,00 shows 3,33 while the sum
    // still uses the exact 10,00. A zero instalment is tested first to avoid dividing by it.
    ed_jurosp->setText(frmcrediario::numero(v == 0 || m_valor == 0 ? 0 : v / m_valor * 100.0));
    ed_valorpagar->setText(frmcrediario::numero(valorapagar()));
}

void TPagCrediarioForm::bt_cancelarqClick()
{
    painel(false);
}

void TPagCrediarioForm::bt_confirmarClick()
{
    // Checked first because the movement needs an account id, and without a selection there is
    // none to take from the selector.
    if (cb_conta->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione uma conta para o lançamento."), this);
        return;
    }
    // Date and amounts are taken once, before the question, so what the user confirms is what gets
    // written.
    const QDate data = dt_pagamento->date();
    const double pago = valorapagar();
    const double juros = arredondarvalor(frmcrediario::valor(ed_juros->text()));
    // "Não" is the default button, and any answer but yes leaves the panel open with nothing
    // written.
    if (ui::messageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Confirma recebimento da conta?\n\nConta p/ Faturamento: ") + cb_conta->currentText()
                           + QStringLiteral("\nData: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                           + QStringLiteral("\nValor Recebido: ") + formatfloat(QStringLiteral("R$ #,##0.00"), pago),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    db::Dataset *p = ParcelasQuery;
    db::Transaction *t = DM->Transaction;
    const qint64 id = p->asInteger(QStringLiteral("IDCONTAREC"));
    try {
        // Holds the change of the instalment and the account movement together: if posting fails,
        // release is not reached and the instalment must not stay marked as received.
        db::SavepointGuard g(t);
        // only an instalment still open is received: another workstation may have been first
        const qint64 n = db::Query::exec(
            t,
            QStringLiteral("update CONTASREC set DATAPAG = :pdata, VALORPAG = :pvalor, VALORDESCJUR = :pjuros, "
                           "SITUACAO = 'Recebida' where IDCONTAREC = :pid and SITUACAO = 'a Receber'"),
            {{QStringLiteral("pdata"), data}, {QStringLiteral("pvalor"), pago}, {QStringLiteral("pjuros"), juros},
             {QStringLiteral("pid"), id}});
        // No row changed means the status was no longer open. The list is reloaded to show this
        // and the panel closes, but the dialog stays for another instalment.
        if (n != 1) {
            g.rollback();
            ui::warning(ui::ATENCAO, QStringLiteral("Esta parcela já foi recebida."), this);
            carregar();
            painel(false);
            return;
        }
        MovConta m;
        m.idconta = cb_conta->currentData().toLongLong();
        m.data = data;
        m.descricao = QStringLiteral("Pagamento parcela crediário");
        m.grupo = p->asString(QStringLiteral("GRUPO"));
        // The movement carries what was actually paid, interest or discount included, not the face
        // value of the instalment.
        m.valor = pago;
        m.idcontarec = id;
        const QString cliente = p->asString(QStringLiteral("CLIENTE"));
        // Code and name in one text, as in "15 - Name"; without a name the code stands alone.
        m.cliforne = p->asString(QStringLiteral("IDCLIENTE"))
                     + (cliente.isEmpty() ? QString() : QStringLiteral(" - ") + cliente);
        m.formapagto = p->asString(QStringLiteral("ESPECIE"));
        // Copies the links to the sale and to IDOS when the instalment has them; a null leaves the
        // field of m as it was.
        for (auto [campo, destino] : {std::pair{"IDVENDA", &m.idvenda}, std::pair{"IDOS", &m.idos}}) {
            const QVariant v = p->value(QString::fromLatin1(campo));
            if (v.isValid() && !v.isNull())
                *destino = v;
        }
        m.associada = true;
        lancarmovimento(t, m);
        g.release();
        // Makes the receipt permanent while keeping the transaction going, so the datasets that
        // share it can still be used by the list.
        t->commitRetaining();
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
        // The dialog and the panel stay open after an error, so the user can try again without
        // typing the values anew.
        return;
    }
    // A successful receipt closes the dialog, so one instalment is received each time it is
    // opened.
    accept();
}

// ---------------------------------------------------------------- TRelCarneHistForm

TRelCarneHistForm::TRelCarneHistForm()
    : m_parcelas(std::make_unique<db::Dataset>(DM->Database, DM->Transaction))
{
    // A plain pointer to the dataset that m_parcelas owns; it must not be deleted or used after
    // this object is gone.
    ParcelasQuery = m_parcelas.get();
}

TRelCarneHistForm::~TRelCarneHistForm() = default;

// Loads all instalments of the plan for the current company and adds up the two totals. It must
// run before visualizar, which prints the results as they stand.
void TRelCarneHistForm::abrir(qint64 idcrediario)
{
    db::Dataset *p = ParcelasQuery;
    p->close();
    p->setSQL(QStringLiteral("select * from CONTASREC where IDCREDIARIO = :pid and EMPRESA = :pempresa "
                             "order by DATAVENCTO, IDCONTAREC"));
    p->setParam(QStringLiteral("pid"), idcrediario);
    p->setParam(QStringLiteral("pempresa"), empresaatual());
    p->open();
    double pago = 0, apagar = 0;
    for (int i = 0; i < p->recordCount(); ++i) {
        const QString s = p->valueAt(i, QStringLiteral("SITUACAO")).toString();
        // Received instalments count with the amount paid, open ones with their face value, and
        // any other status with neither. One of 150,00 received at 153,00 and one of 150,00 still
        // open give 153,00 paid and 150,00 to pay.
        if (s == QLatin1String("Recebida"))
            pago += p->valueAt(i, QStringLiteral("VALORPAG")).toDouble();
        else if (s == QLatin1String("a Receber"))
            apagar += p->valueAt(i, QStringLiteral("VALOR")).toDouble();
    }
    totalpago = formatfloat(QStringLiteral("R$ #,##0.00"), pago);
    totalapagar = formatfloat(QStringLiteral("R$ #,##0.00"), apagar);
}

// Lays out heading, instalment rows and totals, then shows the preview. The heading comes from the
// current row of DM->CrediarioQuery and the rows from ParcelasQuery, so the caller must see to it
// that both concern the same plan.
void TRelCarneHistForm::visualizar(QWidget *parent) const
{
    report::Report r(QStringLiteral("Historico de Pagto Crediário"));
    const double w = r.width();
    db::Query *plano = DM->CrediarioQuery;
    db::Dataset *p = ParcelasQuery;
    // Returns a function that reads the field when the report asks for it, not now. It keeps the
    // bare pointer to the name, so it should be given string literals, which live as long as the
    // program.
    const auto doPlano = [plano](const char *f) {
        return [plano, f] { return plano->active() ? plano->asString(QString::fromLatin1(f)) : QString(); };
    };
    const auto data = [](const QVariant &v) {
        return v.isValid() && !v.isNull() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };

    report::Band &cab = r.titleBand(190);
    report::Letterhead timbre = report::Letterhead::current();
    timbre.logo = QRImage1;
    report::addLetterhead(cab, timbre);
    cab.text(0, 72, w, 20, QStringLiteral("HISTÓRICO DO CREDIÁRIO")).bold().size(12).center();
    cab.text(0, 100, 90, 15, QStringLiteral("Crediário Nº:")).bold();
    cab.field(92, 100, 120, 15, doPlano("IDCREDIARIO"));
    cab.text(230, 100, 70, 15, QStringLiteral("Cadastro:")).bold();
    cab.field(302, 100, 100, 15, [plano] {
        return plano->active() ? plano->asDate(QStringLiteral("DATALANCAMENTO")).toString(QStringLiteral("dd/MM/yyyy"))
                               : QString();
    });
    cab.text(0, 118, 90, 15, QStringLiteral("Cliente:")).bold();
    cab.field(92, 118, w - 92, 15, doPlano("NOMECLIENTE"));
    cab.text(0, 136, 90, 15, QStringLiteral("Histórico:")).bold();
    cab.field(92, 136, w - 92, 15, doPlano("NMOVIMENTO"));
    // Left edges shared by the titles and the detail fields, so moving a column here moves both.
    const double cols[] = {0, 90, 200, 310, 430, 550};
    const char *titulos[] = {"Parcela", "Status", "Vencimento", "Valor", "Data de Pagto", "Valor Pago"};
    for (int i = 0; i < 6; ++i) {
        report::Text &t = cab.text(cols[i], 166, 110, 16, QString::fromUtf8(titulos[i])).bold();
        // The two money columns are right-aligned and have the same width of 110 as their values
        // below, so title and figures end at the same edge: 420 for the amount, 660 for the amount
        // paid.
        if (i == 3 || i == 5)
            t.right();
    }
    cab.hline(0, 184, w);

    report::Section &s = r.section();
    // The detail functions below take no row argument; they read the current row of p, which has
    // to advance as the rows are printed.
    s.rows = report::rowsOf(*p);
    report::Band &d = s.detail(17);
    d.zebra(Qt::white, QColor(192, 192, 192));
    d.field(cols[0], 1, 85, 15, [p] { return p->asString(QStringLiteral("PARCELA")); });
    d.field(cols[1], 1, 105, 15, [p] { return p->asString(QStringLiteral("SITUACAO")); });
    d.field(cols[2], 1, 105, 15, [p, data] { return data(p->value(QStringLiteral("DATAVENCTO"))); });
    d.field(cols[3], 1, 110, 15, [p] { return formatfloat(QStringLiteral("R$ #,##0.00"), p->asFloat(QStringLiteral("VALOR"))); })
        .right();
    d.field(cols[4], 1, 105, 15, [p, data] { return data(p->value(QStringLiteral("DATAPAG"))); });
    d.field(cols[5], 1, 110, 15, [p] {
         // An instalment not yet received has no amount paid and prints a blank, not a zero.
         const QVariant v = p->value(QStringLiteral("VALORPAG"));
         return v.isValid() && !v.isNull() ? formatfloat(QStringLiteral("R$ #,##0.00"), v.toDouble()) : QString();
     }).right();

    report::Band &rod = r.summary(70);
    rod.hline(0, 2, w);
    // The note wraps within w - 260, which leaves a gap of 10 before the totals that start at w -
    // 250.
    rod.field(0, 6, w - 260, 60, doPlano("ANOTA")).wrap();
    rod.text(w - 250, 8, 110, 16, QStringLiteral("Total Pago:")).bold();
    rod.text(w - 140, 8, 140, 16, totalpago).right();
    rod.text(w - 250, 28, 110, 16, QStringLiteral("Total à Pagar:")).bold();
    rod.text(w - 140, 28, 140, 16, totalapagar).right();
    r.preview(parent);
}
