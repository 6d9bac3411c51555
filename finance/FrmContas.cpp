/*
 * Shows the movements of one account over a period, with totals and balance, and lets the user
 * enter, reconcile, reverse, delete, export and import them. The statement lives in the shared
 * DM->IContasQuery: atualizar reopens it for the chosen account and dates, and the button handlers
 * act on its current row. Changes are committed on DM->Transaction, and most handlers then call
 * atualizar so that rows and totals agree again. A movement is deleted in two steps, since
 * bt_excluirClick accepts just those whose value bt_estornarClick has cleared. Loading starts in
 * resizeEvent, not in the constructor.
 */
#include "FrmContas.h"
#include "OpcoesConfig.h"
#include "QXOFXReader.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "Recebimento.h"
#include "ui/AcaoBotao.h"
#include "ui/AbrirTela.h"
#include "ui/ColunasGrade.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace {

// Draws a circle, filled or as an outline. The 10-pixel circle starts at 2, so the 1.5-wide pen
// reaches from 1.25 to 12.75 and is not cut off by the 14-pixel pixmap.
QIcon frmContasIcone(const QColor &cor, bool cheio)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(cor, 1.5));
    g.setBrush(cheio ? QBrush(cor) : QBrush(Qt::NoBrush));
    g.drawEllipse(QRectF(2, 2, 10, 10));
    return QIcon(p);
}

// The icon is a static inside the function, as in the three functions below, so it is painted at
// the first call. A QPixmap needs the running application object and could not be built as a
// global before it exists. Later calls return the same object, so a pointer to it stays valid.
const QIcon &frmContasNaoConciliada()
{
    static const QIcon i = frmContasIcone(QColor(200, 60, 60), false);
    return i;
}

const QIcon &frmContasConciliada()
{
    static const QIcon i = frmContasIcone(QColor(40, 150, 60), true);
    return i;
}

const QIcon &frmContasAssociada()
{
    static const QIcon i = frmContasIcone(QColor(40, 90, 200), true);
    return i;
}

const QIcon &frmContasNaoAssociada()
{
    static const QIcon i = frmContasIcone(QColor(160, 160, 160), false);
    return i;
}

// True for a database null or a missing value. A stored 0 is not empty, so code that treats zero
// like null has to test for it separately.
bool frmContasVazio(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Builds one of the read-only total boxes. It starts with a formatted zero, which stays until
// atualizar has filled it for an account.
QLineEdit *frmContasTotal(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    e->setText(formatarvalor(0));
    return e;
}

} // namespace

// Builds the widgets, binds the grid to the shared statement query and connects the signals last,
// so filling the widgets here triggers no handler. No account is loaded yet and the query is not
// opened.
TFrameContas::TFrameContas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameContas"));
    db::Dataset *q = DM->IContasQuery;
    q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    // top bar
    nav = new ui::DBNavigator(q, this);
    nav->setObjectName(QStringLiteral("nav"));
    nav->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                            ui::DBNavigator::Last});
    bt_cadastrar = new QToolButton(this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_cadastrar->setText(QStringLiteral("Cadastrar"));
    bt_cadastrar->setPopupMode(QToolButton::InstantPopup);
    menu_cadastrar = new QMenu(bt_cadastrar);
    menu_cadastrar->addAction(QStringLiteral("Cadastro de Movimentação"))->setEnabled(false);
    menu_cadastrar->addSeparator();
    ac_entrada = menu_cadastrar->addAction(QStringLiteral("Entrada"));
    ac_entrada->setObjectName(QStringLiteral("ac_entrada"));
    ac_saida = menu_cadastrar->addAction(QStringLiteral("Saída"));
    ac_saida->setObjectName(QStringLiteral("ac_saida"));
    bt_cadastrar->setMenu(menu_cadastrar);
    bt_estornar = new QPushButton(QStringLiteral("Estornar"), this);
    bt_estornar->setObjectName(QStringLiteral("bt_estornar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    bt_outros = new QToolButton(this);
    bt_outros->setObjectName(QStringLiteral("bt_outros"));
    bt_outros->setText(QStringLiteral("Outros"));
    bt_outros->setPopupMode(QToolButton::InstantPopup);
    menu_outros = new QMenu(bt_outros);
    menu_outros->addAction(QStringLiteral(":: Outros"))->setEnabled(false);
    ac_exportar = menu_outros->addAction(QStringLiteral("Exportar Listagem em Excel"));
    ac_exportar->setObjectName(QStringLiteral("ac_exportar"));
    ac_ofx = menu_outros->addAction(QStringLiteral("Importar Mov. Bancária (OFX)"));
    ac_ofx->setObjectName(QStringLiteral("ac_ofx"));
    ac_ofc = menu_outros->addAction(QStringLiteral("Importar Mov. Bancária (OFC)"));
    ac_ofc->setObjectName(QStringLiteral("ac_ofc"));
    ac_ofc->setEnabled(false);
    ac_ofc->setVisible(false);
    ac_conferencia = menu_outros->addAction(QStringLiteral("Conferência"));
    ac_conferencia->setObjectName(QStringLiteral("ac_conferencia"));
    ac_conferencia->setVisible(false);
    bt_outros->setMenu(menu_outros);
    bt_conciliar = new QPushButton(QStringLiteral("Conciliar"), this);
    bt_conciliar->setObjectName(QStringLiteral("bt_conciliar"));
    bt_associar = new QPushButton(QStringLiteral("Associar"), this);
    bt_associar->setObjectName(QStringLiteral("bt_associar"));
    bt_associar->setEnabled(false);
    auto *titulo = new QLabel(QStringLiteral("Movimentação de Contas"), this);
    titulo->setObjectName(QStringLiteral("lb_titulo"));
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    titulo->setFont(ft);

    // grid
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("CONCILIADA"), QString(), 24},
                      {QStringLiteral("ASSOCIADA"), QString(), 24},
                      {QStringLiteral("DATA"), QStringLiteral("Emissão"), 80},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Histórico"), 260},
                      {QStringLiteral("GRUPO"), QStringLiteral("Plano de Conta"), 160},
                      {QStringLiteral("CLIFORNE"), QStringLiteral("Cliente / Fornecedor / Funcionário"), 200},
                      {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                      {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma de Pagamento"), 130},
                      {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90},
                      {QStringLiteral("OBSFATURAMENTO"), QStringLiteral("Observações de Faturamento"), 200}});
    grid->setDataset(q);
    // The text colour follows the sign of the value: green for money in, red for money out, black
    // for zero. Rounding comes first so that a tiny floating-point remainder does not count as a
    // sign. A reversed movement has a null value and gets an invalid QColor, which names no
    // colour.
    grid->datasetModel()->corFonte = [](const db::Query &d, int row) -> QColor {
        const QVariant v = d.valueAt(row, QStringLiteral("VALOR"));
        if (frmContasVazio(v))
            return {};
        const double valor = arredondarvalor(v.toDouble());
        return valor > 0 ? QColor(0, 128, 0) : valor < 0 ? QColor(Qt::red) : QColor(Qt::black);
    };
    // Decides by null or not null, not by the number stored in the field. Columns other than these
    // two get an empty QVariant and so no icon.
    grid->datasetModel()->icone = [](const db::Query &d, int row, const QString &campo) -> QVariant {
        if (campo == QLatin1String("CONCILIADA"))
            return frmContasVazio(d.valueAt(row, campo)) ? frmContasNaoConciliada() : frmContasConciliada();
        if (campo == QLatin1String("ASSOCIADA"))
            return frmContasVazio(d.valueAt(row, campo)) ? frmContasNaoAssociada() : frmContasAssociada();
        return {};
    };

    // bottom bar
    dt_inicial = new ui::DateEdit(QDate::currentDate(), this);
    dt_inicial->setObjectName(QStringLiteral("dt_inicial"));
    dt_final = new ui::DateEdit(QDate::currentDate(), this);
    dt_final->setObjectName(QStringLiteral("dt_final"));
    cb_conta = new QComboBox(this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    cb_conta->setMinimumWidth(200);
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar /\nAtualizar"), this);
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    ed_entradas = frmContasTotal(this, "ed_entradas");
    ed_saidas = frmContasTotal(this, "ed_saidas");
    ed_total = frmContasTotal(this, "ed_total");
    ed_saldo = frmContasTotal(this, "ed_saldo");

    auto *topo = new QHBoxLayout;
    topo->addWidget(nav);
    topo->addWidget(bt_cadastrar);
    topo->addWidget(bt_estornar);
    topo->addWidget(bt_excluir);
    topo->addWidget(bt_outros);
    topo->addWidget(bt_conciliar);
    topo->addWidget(bt_associar);
    topo->addStretch();
    topo->addWidget(titulo);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto *base = new QHBoxLayout;
    auto *periodo = new QVBoxLayout;
    auto *p1 = new QHBoxLayout;
    p1->addWidget(rotulo(QStringLiteral("Período Inicial:")));
    p1->addWidget(dt_inicial);
    p1->addWidget(rotulo(QStringLiteral("Período Final:")));
    p1->addWidget(dt_final);
    periodo->addLayout(p1);
    auto *p2 = new QHBoxLayout;
    p2->addWidget(rotulo(QStringLiteral("Conta:")));
    p2->addWidget(cb_conta, 1);
    periodo->addLayout(p2);
    base->addLayout(periodo);
    base->addWidget(bt_pesquisar);
    auto *legenda = new QVBoxLayout;
    // The legend takes its pixmaps from the same icon functions as the grid, so a changed colour
    // shows in both places. The loop can hold pointers because the icons are statics.
    for (const auto &[icone, texto] : {std::pair<const QIcon *, QString>{&frmContasNaoConciliada(), QStringLiteral("Conta não conciliada")},
                                       {&frmContasConciliada(), QStringLiteral("Conta conciliada")},
                                       {&frmContasAssociada(), QStringLiteral("Conta associada")}}) {
        auto *linha = new QHBoxLayout;
        auto *img = new QLabel(this);
        img->setPixmap(icone->pixmap(14, 14));
        linha->addWidget(img);
        linha->addWidget(rotulo(texto));
        linha->addStretch();
        legenda->addLayout(linha);
    }
    base->addLayout(legenda);
    base->addStretch();
    auto *totais = new QGridLayout;
    totais->addWidget(rotulo(QStringLiteral("Entradas:")), 0, 0, Qt::AlignRight);
    totais->addWidget(ed_entradas, 0, 1);
    totais->addWidget(rotulo(QStringLiteral("Saídas:")), 1, 0, Qt::AlignRight);
    totais->addWidget(ed_saidas, 1, 1);
    totais->addWidget(rotulo(QStringLiteral("Total do Período:")), 0, 2, Qt::AlignRight);
    totais->addWidget(ed_total, 0, 3);
    totais->addWidget(rotulo(QStringLiteral("Saldo Atual:")), 1, 2, Qt::AlignRight);
    totais->addWidget(ed_saldo, 1, 3);
    base->addLayout(totais);

    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addLayout(base);

    connect(ac_entrada, &QAction::triggered, this, &TFrameContas::ac_entradaClick);
    connect(ac_saida, &QAction::triggered, this, &TFrameContas::ac_saidaClick);
    ui::aoclicar(bt_estornar, this, &TFrameContas::bt_estornarClick);
    ui::aoclicar(bt_excluir, this, &TFrameContas::bt_excluirClick);
    ui::aoclicar(bt_conciliar, this, &TFrameContas::bt_conciliarClick);
    connect(ac_exportar, &QAction::triggered, this, &TFrameContas::ac_exportarClick);
    connect(ac_ofx, &QAction::triggered, this, &TFrameContas::ac_ofxClick);
    connect(ac_conferencia, &QAction::triggered, this, &TFrameContas::ac_conferenciaClick);
    connect(bt_pesquisar, &QPushButton::clicked, this, &TFrameContas::atualizar);
    // choosing an account, by mouse or keyboard, shows its statement
    connect(cb_conta, &QComboBox::currentIndexChanged, this, [this] {
        // Clearing and refilling the combo box also changes its index: the first item added to an
        // empty one becomes current. Without this test, carregarcontas would run a statement for
        // that account before the default one is chosen.
        if (!m_carregando)
            atualizar();
    });
    // Widths are saved as the user drags a column. m_restaurando blocks this while the stored
    // widths are being applied, as each restored column would otherwise write back a half-restored
    // layout.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_restaurando)
            ui::gravarcolunas(grid, QStringLiteral("CONTAS"));
    });
}

TFrameContas::~TFrameContas()
{
    // the grid goes with the children, after this object's members: its header must not
    // reach them as it reports the columns going
    grid->horizontalHeader()->disconnect(this);
}

// Common error box of the handlers. A DbError carries its own QString message; for other
// exceptions what() is read in the local 8-bit encoding.
void TFrameContas::erro(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        ui::error(ui::ERRO, d->message(), this);
    else
        ui::error(ui::ERRO, QString::fromLocal8Bit(e.what()), this);
}

// The IDCONTA held as data of the chosen combo item, or 0 when nothing is chosen. Callers take 0
// as "no account", so no real account may use that id.
qint64 TFrameContas::conta() const
{
    return cb_conta->currentIndex() < 0 ? 0 : cb_conta->currentData().toLongLong();
}

// Runs at every resize, including the one Qt delivers before the widget is first shown, which does
// the initial load. The order matters: the accounts must be in the combo box before atualizar
// reads the chosen one. As the list is rebuilt, the choice returns to the default account.
void TFrameContas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_restaurando = true;
    ui::carregarcolunas(grid, QStringLiteral("CONTAS"));
    m_restaurando = false;
    // A failure here is reported, and the statement and the rights are still handled below.
    try {
        carregarcontas();
    } catch (const std::exception &e) {
        erro(e);
    }
    atualizar();
    aplicardireitos();
}

// Fills the combo box with the accounts of the current company, name as text and IDCONTA as data,
// and selects the configured default.
void TFrameContas::carregarcontas()
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select IDCONTA, NOME from CONTAS where EMPRESA = :pempresa order by NOME"));
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.open();
    // Set after the query has opened, so a failing query leaves the old list and the flag
    // untouched.
    m_carregando = true;
    cb_conta->clear();
    for (q.first(); !q.eof(); q.next())
        cb_conta->addItem(q.asString(QStringLiteral("NOME")), q.value(QStringLiteral("IDCONTA")));
    const QVariant padrao = opcoesconfig::valor(QStringLiteral("CONTAPADRAOFAT"));
    // No default gives -1, and so does a default that is not among the company's accounts. With
    // accounts 3, 7 and 9 listed in that order, a default of 7 selects index 1, while 5 selects
    // nothing.
    cb_conta->setCurrentIndex(frmContasVazio(padrao) ? -1 : cb_conta->findData(padrao.toLongLong()));
    m_carregando = false;
}

// Reopens the statement and recalculates the four boxes. The query is closed first, so without an
// account the grid is empty instead of showing the rows of the previous one.
void TFrameContas::atualizar()
{
    db::Dataset *q = DM->IContasQuery;
    try {
        q->close();
        const qint64 idconta = conta();
        if (idconta == 0)
            return;
        // between includes both end dates, so equal dates show that one day, and a start after the
        // end gives no rows. IDICONTA keeps movements of the same day in a fixed order.
        q->setSQL(QStringLiteral("select * from ICONTAS where IDCONTA = :idconta and DATA between :inicio and :fim "
                                 "order by DATA, IDICONTA"));
        q->setParam(QStringLiteral("idconta"), idconta);
        q->setParam(QStringLiteral("inicio"), dt_inicial->date());
        q->setParam(QStringLiteral("fim"), dt_final->date());
        q->open();
        // The totals are worked out in the same transaction and for the same account and dates as
        // the rows. The balance takes no dates, so changing the period does not affect it.
        const TotaisPeriodo t = totaisperiodo(DM->Transaction, idconta, dt_inicial->date(), dt_final->date());
        ed_entradas->setText(formatarvalor(t.entradas));
        ed_saidas->setText(formatarvalor(t.saidas));
        ed_total->setText(formatarvalor(t.total));
        ed_saldo->setText(formatarvalor(saldoconta(DM->Transaction, idconta)));
    } catch (const std::exception &e) {
        erro(e);
    }
}

// Enables the controls by the current user's rights. Someone barred from choosing accounts stays
// on the default account, which carregarcontas can still select while the combo box is disabled;
// the dates likewise stay as they are. FIN_MOV_EXP governs the whole "Outros" menu, so it covers
// the OFX import as well as the export.
void TFrameContas::aplicardireitos()
{
    auto permitido = [](const char *flag) {
        return permitidoatual(QString::fromLatin1(flag));
    };
    ac_entrada->setEnabled(permitido("FIN_MOV_ENT"));
    ac_saida->setEnabled(permitido("FIN_MOV_SAI"));
    bt_estornar->setEnabled(permitido("FIN_MOV_EST"));
    bt_excluir->setEnabled(permitido("FIN_MOV_DEL"));
    bt_outros->setEnabled(permitido("FIN_MOV_EXP"));
    cb_conta->setEnabled(permitido("FIN_MOV_PERMCAIXAS"));
    dt_inicial->setEnabled(permitido("FIN_MOV_PERMDATA"));
    dt_final->setEnabled(permitido("FIN_MOV_PERMDATA"));
}

// Marks the current movement as reconciled by storing 1 in CONCILIADA, after a confirmation. One
// already marked is refused, and this handler offers no way back.
void TFrameContas::bt_conciliarClick()
{
    db::Dataset *q = DM->IContasQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    if (q->asInteger(QStringLiteral("CONCILIADA")) > 0) {
        ui::error(ui::ATENCAO, QStringLiteral("Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado."),
                  this);
        return;
    }
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma a conciliação do lançamento?"), ui::Icon::Information,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        q->edit();
        q->setValue(QStringLiteral("CONCILIADA"), 1);
        q->post();
        // commitRetaining makes the change permanent but keeps the transaction context, so the
        // open statement can stay on its row without a refresh.
        DM->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        // The row is in edit mode when the failure came before or during post; cancelling drops
        // the unsaved value. If the commit failed, post had already ended the edit and there is
        // nothing to cancel.
        if (q->editing())
            q->cancel();
        erro(e);
    }
}

// Undoes a movement without deleting it: the linked document is reopened or removed, then the
// movement loses its value and its links and its description records the reversal. FLAG1 chooses
// the path: 1 deletes the linked document, anything else sets it back to open.
void TFrameContas::bt_estornarClick()
{
    db::Dataset *q = DM->IContasQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    // The value is kept in a local because the field is cleared further down while the description
    // still needs the amount.
    const QVariant valor = q->value(QStringLiteral("VALOR"));
    // A reversal leaves VALOR null, so a second attempt on the same movement stops here. A zero
    // value counts as reversed too.
    if (frmContasVazio(valor) || arredondarvalor(valor.toDouble()) == 0) {
        ui::error(ui::ATENCAO, QStringLiteral("Lançamento já se encontra estornado!"), this);
        return;
    }
    const bool flag1 = q->asInteger(QStringLiteral("FLAG1")) == 1;
    const QVariant idrec = q->value(QStringLiteral("IDCONTAREC"));
    const QVariant idpag = q->value(QStringLiteral("IDCONTAPAG"));
    QString pergunta = QStringLiteral("Deseja estornar o registro selecionado?");
    // The question names what will happen to the document. With FLAG1 at 1 the document is
    // deleted, so no return to an open status is promised.
    if (!flag1) {
        if (!frmContasVazio(idpag))
            pergunta += QStringLiteral("\nCom isso o lançamento, voltará para o status de \"A PAGAR\".");
        else if (!frmContasVazio(idrec))
            pergunta += QStringLiteral("\nCom isso o lançamento, voltará para o status de \"A RECEBER\".");
        if (!frmContasVazio(idrec)) {
            // the rest receivable the receipt opened goes too, unless money came in on it
            try {
                // Looked up before the question so that the user agrees to the amount. If a
                // receipt of 60 on a receivable of 100 opened a new one for 40, the question
                // mentions 40; with 0 the line is left out. An ErroRecebimento ends the reversal
                // before anything has changed.
                if (const double saldo = saldolancado(DM->Transaction, idrec.toLongLong()); saldo != 0)
                    pergunta += QStringLiteral("\nO saldo de %1 lançado em nova conta por este recebimento será "
                                               "excluído.")
                                    .arg(formatarvalor(saldo));
            } catch (const ErroRecebimento &e) {
                ui::warning(ui::ATENCAO, e.mensagem(), this);
                return;
            } catch (const std::exception &e) {
                erro(e);
                return;
            }
        }
    }
    if (ui::messageBox(ui::ATENCAO, pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        // the reopened or deleted documents and the movement go together or not at all
        db::SavepointGuard guarda(DM->Transaction);
        // Both links are handled here independently, so a movement tied to a receivable and a
        // payable reopens both. The deleting branches below take one document, the payable first.
        if (!flag1) {
            if (!frmContasVazio(idrec))
                removersaldos(DM->Transaction, idrec.toLongLong()); // the rest its receipt opened
            // Clearing the payment fields along with the status makes the document open again,
            // with no trace of the old payment in these columns.
            if (!frmContasVazio(idrec))
                db::Query::exec(DM->Transaction,
                                QStringLiteral("update CONTASREC set SITUACAO = 'a Receber', VALORPAG = null, "
                                               "DATAPAG = null, VALORDESCJUR = null, OBSFATURAMENTO = null "
                                               "where IDCONTAREC = :id"),
                                {{QStringLiteral("id"), idrec}});
            if (!frmContasVazio(idpag))
                db::Query::exec(DM->Transaction,
                                QStringLiteral("update CONTASPAG set SITUACAO = 'a Pagar', VALORPAG = null, "
                                               "DATAPAG = null, VALORDESCJUR = null, OBSFATURAMENTO = null "
                                               "where IDCONTAPAG = :id"),
                                {{QStringLiteral("id"), idpag}});
        } else if (!frmContasVazio(idpag)) {
            db::Query::exec(DM->Transaction, QStringLiteral("delete from CONTASPAG where IDCONTAPAG = :id"),
                            {{QStringLiteral("id"), idpag}});
        } else if (!frmContasVazio(idrec)) {
            db::Query::exec(DM->Transaction, QStringLiteral("delete from CONTASREC where IDCONTAREC = :id"),
                            {{QStringLiteral("id"), idrec}});
        }
        q->edit();
        // descricaoestorno gets the amount as read before the question, since the next step clears
        // it from the row.
        q->setValue(QStringLiteral("DESCRICAO"), descricaoestorno(q->asString(QStringLiteral("DESCRICAO")),
                                                                 valor.toDouble()));
        // The null value is what later allows bt_excluirClick to delete the movement. The ids are
        // cleared so that it no longer points to documents that were reopened or deleted.
        for (const char *campo : {"VALOR", "IDCONTAREC", "IDCONTAPAG", "IDVENDA", "IDOS"})
            q->setValue(QString::fromLatin1(campo), QVariant());
        q->post();
        // Reached when every step has succeeded. The guard is released before the commit, which
        // then makes the documents and the movement permanent together.
        guarda.release();
        DM->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        // The guard has already been destroyed when this handler runs, so what remains is to take
        // the dataset out of edit mode.
        if (q->editing())
            q->cancel();
        erro(e);
        return;
    }
    atualizar();
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Lançamento estornado com sucesso!"), this);
}

// Deletes the current movement if its value is null or rounds to zero. One of 150.00 is refused
// until it has been reversed, so its document is dealt with before the row disappears.
void TFrameContas::bt_excluirClick()
{
    db::Dataset *q = DM->IContasQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    const QVariant valor = q->value(QStringLiteral("VALOR"));
    if (!frmContasVazio(valor) && arredondarvalor(valor.toDouble()) != 0) {
        ui::error(ui::ATENCAO,
                  QStringLiteral("Não é possivel excluir o lançamento, pois o mesmo ainda não foi estornado."), this);
        return;
    }
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Deseja excluir o registro selecionado?"), ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        q->remove();
        DM->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    // Reached after a successful commit; a failed deletion returns above with the statement as it
    // was.
    atualizar();
}

void TFrameContas::ac_entradaClick()
{
    lancamento(true);
}

void TFrameContas::ac_saidaClick()
{
    lancamento(false);
}

// Opens the entry form for a new receivable or payable, chosen by entrada. The new record is
// appended to the shared document query first, with its defaults, and the form then works on that
// record.
void TFrameContas::lancamento(bool entrada)
{
    const QString tela = entrada ? QStringLiteral("TCadIConta2Form") : QStringLiteral("TCadIContaForm");
    // Checked before the append, so a form that is not registered leaves no half-entered record in
    // the document query.
    if (!ui::ScreenRegistry::contains(tela)) {
        ui::telaindisponivel(this);
        return;
    }
    const qint64 idconta = conta();
    db::Dataset *doc = entrada ? DM->ContasRecQuery : DM->ContasPagQuery;
    try {
        if (!doc->active())
            doc->open();
        doc->addRefreshFields(); // the lists read only what they show; the form binds every field
        doc->append();
        doc->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        doc->setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
        if (entrada) {
            doc->setValue(QStringLiteral("IDCREDIARIO"), 0);
        } else {
            doc->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
            doc->setValue(QStringLiteral("FORNEORFUNC"), QStringLiteral("Fornecedor"));
        }
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    // The lambda prepares the dialog through the object names of its children, so renaming one
    // there makes its step here drop out silently. idconta is captured by value and does not
    // follow the combo box.
    ui::runModal(
        tela,
        [idconta](QDialog &d) {
            // the statement's account, locked
            if (auto *contas = d.findChild<db::Query *>(QStringLiteral("ContasQuery"))) {
                // The form's account list is reopened for the current company before the combo box
                // below looks for the account in it.
                contas->close();
                contas->setSQL(QStringLiteral("select IDCONTA, NOME, OBS from CONTAS where EMPRESA = :pempresa "
                                              "order by NOME"));
                contas->setParam(QStringLiteral("pempresa"), empresaatual());
                contas->open();
            }
            if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                e->setText(QString::number(idconta));
            // The account is selected by its id and the box disabled, so the new movement goes to
            // the account whose statement is on screen.
            if (auto *c = d.findChild<QComboBox *>(QStringLiteral("sDBLookupComboBox1"))) {
                c->setCurrentIndex(c->findData(idconta));
                c->setEnabled(false);
            }
        },
        this);
    // The dialog's result is not examined: the statement is read again whether the entry was saved
    // or abandoned.
    atualizar();
}

// Exports what the grid shows. Going to the last row first makes the dataset read through to its
// end before the grid is turned into a table; the cursor stays on that last row afterwards.
void TFrameContas::ac_exportarClick()
{
    if (DM->IContasQuery->active())
        DM->IContasQuery->last();
    ui::exportXlsx(ui::tableFromView(grid), QStringLiteral("Movimentação de Conta"), this);
}

// Imports a bank file into the chosen account. The file is parsed completely before the database
// is touched, so a cancelled choice, an unreadable file or one without entries ends without a
// change.
void TFrameContas::ac_ofxClick()
{
    const qint64 idconta = conta();
    if (idconta == 0)
        return;
    const QString arquivo = ui::openFileName(QStringLiteral("Importar Mov. Bancária (OFX)"),
                                             QStringLiteral("Arquivos OFX (*.ofx)"), QString(), this);
    if (arquivo.isEmpty())
        return;
    TQXOFXReader leitor;
    leitor.OFXFile = arquivo;
    if (!leitor.Process()) {
        ui::error(ui::ERRO, leitor.erro, this);
        return;
    }
    if (leitor.Count() == 0) {
        ui::warning(ui::ATENCAO, QStringLiteral("O arquivo não contém lançamentos."), this);
        return;
    }
    try {
        // importarofx returns how many entries were new; the others are reported as already
        // present. A file of 12 entries with 9 new ones gives 9 imported and 3 existing. The
        // commit comes before the message, so success is announced once the rows are permanent.
        const int novos = importarofx(DM->Transaction, idconta, leitor);
        DM->Transaction->commitRetaining();
        ui::information(QStringLiteral("Importação"),
                        QStringLiteral("%1 lançamento(s) importado(s); %2 já existia(m) na conta.")
                            .arg(novos)
                            .arg(leitor.Count() - novos),
                        this);
    } catch (const std::exception &e) {
        erro(e);
    }
    // Also runs after a failed import, so the grid shows what the database really holds.
    atualizar();
}

// Hands the account's id and name to the dialog as properties, which spares this code from knowing
// the form's class. Both are copied into the lambda. Without a chosen account nothing opens.
void TFrameContas::ac_conferenciaClick()
{
    const qint64 idconta = conta();
    if (idconta == 0)
        return;
    const QString nome = cb_conta->currentText();
    ui::abrirtela(QStringLiteral("TConferenciaMovForm"),
                  [idconta, nome](QDialog &d) {
                      d.setProperty("idconta", idconta);
                      d.setProperty("nomeconta", nome);
                  },
                  this);
}
