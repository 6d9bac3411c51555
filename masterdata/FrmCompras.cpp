/*
 * Builds the purchase order list, with its filters and buttons, and carries an order through its
 * steps by status: PENDENTE to ENTREGUE on delivery, back again on reversal, and ENTREGUE to
 * FATURADO on billing. Those three steps pass through acao, which locates the order before handing
 * over its id; they check the status, ask the user, call the compras functions on DM->Transaction,
 * commit, then search again and return to the same order. The list dataset, DM->ComprasQuery, is
 * shared state: its current row decides which order every row action works on, so code that needs
 * the order after a pesquisar must keep its id beforehand.
 */
#include "FrmCompras.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Compras.h"
#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "ImportaNFe.h"
#include "PedidoCompra.h"
#include "RelCompra.h"
#include "Serie.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

namespace {

// Stands for "no date" in the two period fields. It is also their minimum, so 01/01/1900 cannot be
// used as a real filter date.
const QDate frmcomprasSemData(1900, 1, 1);

// The button is owned by pai through Qt parenting, so it needs no delete. It is not yet in a
// layout; the constructor places it afterwards.
QPushButton *frmcomprasBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

// configurar runs before the inherited buttons and search fields are changed, and the new widgets
// are created before their signals are connected. ck_faturado starts unticked, so a freshly opened
// list leaves billed orders out.
TFrameCompras::TFrameCompras(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameCompras"));
    Config c;
    c.tabela = QStringLiteral("COMPRAS");
    c.lista = DM->ComprasQuery;
    c.campoChave = QStringLiteral("IDCOMPRA");
    c.chaveGrade = QStringLiteral("COMPRAS");
    c.titulo = QStringLiteral("Pedidos de Compra");
    c.colunas = {
        {QStringLiteral("NCOMPRA"), QStringLiteral("Número"), 70},
        {QStringLiteral("DATAPEDIDO"), QStringLiteral("Data do Pedido"), 110},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 240},
        {QStringLiteral("COMPRADOR"), QStringLiteral("Comprador"), 150},
        {QStringLiteral("NFENTRADA"), QStringLiteral("Nota Fiscal"), 80},
        {QStringLiteral("VLTOTAL"), QStringLiteral("Total"), 100},
        {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 120},
        {QStringLiteral("CENTROCUSTO"), QStringLiteral("Centro de Custo"), 140},
        {QStringLiteral("PLANODECONTA"), QStringLiteral("Plano de Conta"), 140},
    };
    c.colunaOrdem = 0;
    c.direitoColunas.clear();
    configurar(c);
    DM->ComprasQuery->setDisplayFormat(QStringLiteral("VLTOTAL"), QStringLiteral("currency"));

    bt_cadastrar->setText(QStringLiteral("Novo Pedido"));
    bt_exportar->hide();
    bt_colunas->hide();
    cb_pesquisa->hide();
    ed_pesquisa->hide();
    // The label has no member to reach it by, so it is found by its caption. If the base frame
    // changes that text, the label stays visible beside the hidden search field.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();

    bt_imprimir = frmcomprasBotao(this, "bt_imprimir", QStringLiteral("Imprimir"));
    bt_email = frmcomprasBotao(this, "bt_email", QStringLiteral("Enviar por E-mail"));
    bt_xml = frmcomprasBotao(this, "bt_xml", QStringLiteral("Novo - via XML NFe"));
    bt_entrega = frmcomprasBotao(this, "bt_entrega", QStringLiteral("Confirmar Entrega"));
    bt_estornar = frmcomprasBotao(this, "bt_estornar", QStringLiteral("Estornar Entrega"));
    bt_faturar = frmcomprasBotao(this, "bt_faturar", QStringLiteral("Faturar"));
    // The new buttons take the place of the hidden export button. With bt_exportar at index 3,
    // they go to 3 through 8 in the order listed and bt_exportar moves to 9. If the first layout
    // item is not a QHBoxLayout, the cast gives null and the buttons are left out of the row.
    if (auto *topo = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout())) {
        int i = topo->indexOf(bt_exportar);
        for (QWidget *w : std::initializer_list<QWidget *>{bt_imprimir, bt_email, bt_xml, bt_entrega, bt_estornar, bt_faturar})
            topo->insertWidget(i++, w);
    }
    ac_etiquetas = menu_outros->addAction(QStringLiteral("Gerar Etiquetas"));
    ac_etiquetas->setObjectName(QStringLiteral("ac_etiquetas"));

    auto *status = new QGroupBox(QStringLiteral("por Status"), this);
    auto *ls = new QHBoxLayout(status);
    // Captions come from the same compras constants that the filter and the status checks compare
    // with, so the text on screen matches the stored status.
    auto check = [status, ls](const char *nome, const QString &texto, bool marcado) {
        auto *ck = new QCheckBox(texto, status);
        ck->setObjectName(QString::fromLatin1(nome));
        ck->setChecked(marcado);
        ls->addWidget(ck);
        return ck;
    };
    ck_pendente = check("ck_pendente", compras::PENDENTE, true);
    ck_entregue = check("ck_entregue", compras::ENTREGUE, true);
    ck_faturado = check("ck_faturado", compras::FATURADO, false);
    auto *periodo = new QGroupBox(QStringLiteral("por Data do Pedido"), this);
    auto *lp = new QHBoxLayout(periodo);
    auto data = [periodo](const char *nome) {
        auto *d = new QDateEdit(periodo);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setMinimumDate(frmcomprasSemData);
        // Qt shows the special text when a date equals the minimum. The field therefore looks
        // blank at frmcomprasSemData; setting a different minimum without changing that constant
        // would make 01/01/1900 appear.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(frmcomprasSemData);
        return d;
    };
    ed_data1 = data("ed_data1");
    ed_data2 = data("ed_data2");
    lp->addWidget(new QLabel(QStringLiteral("Período Inicial:"), periodo));
    lp->addWidget(ed_data1);
    lp->addWidget(new QLabel(QStringLiteral("Período Final:"), periodo));
    lp->addWidget(ed_data2);
    auto texto = [this](const char *nome, int largura) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(largura);
        // Lets eventFilter see the keys of these fields, which is how Enter starts a search. A new
        // text filter created outside this lambda would need the same call and a place in the
        // eventFilter test.
        e->installEventFilter(this);
        return e;
    };
    ed_fornecedor = texto("ed_fornecedor", 180);
    ed_nf = texto("ed_nf", 80);
    ed_numero = texto("ed_numero", 80);
    filtros->addWidget(status);
    filtros->addWidget(periodo);
    filtros->addWidget(new QLabel(QStringLiteral("por Fornecedor:"), this));
    filtros->addWidget(ed_fornecedor);
    filtros->addWidget(new QLabel(QStringLiteral("por Nota Fiscal:"), this));
    filtros->addWidget(ed_nf);
    filtros->addWidget(new QLabel(QStringLiteral("por Número:"), this));
    filtros->addWidget(ed_numero);

    // The three handlers that change an order's status are attached through ui::aoclicar, the
    // others by a plain connect. These three have no try block, so an exception from a compras
    // call leaves their step through localizar.
    ui::aoclicar(bt_entrega, this, &TFrameCompras::bt_entregaClick);
    ui::aoclicar(bt_faturar, this, &TFrameCompras::bt_faturarClick);
    ui::aoclicar(bt_estornar, this, &TFrameCompras::bt_estornarClick);
    connect(bt_imprimir, &QPushButton::clicked, this, &TFrameCompras::bt_imprimirClick);
    connect(bt_email, &QPushButton::clicked, this, &TFrameCompras::bt_emailClick);
    connect(ac_etiquetas, &QAction::triggered, this, &TFrameCompras::ac_etiquetasClick);
    connect(bt_xml, &QPushButton::clicked, this, &TFrameCompras::bt_xmlClick);
}

// Enter on the main keys or on the keypad starts the search from any of the three text filters.
// Returning true consumes the key, so it is not handled a second time by the field or its parents.
// Everything else goes to the base class, which may filter events of its own widgets.
bool TFrameCompras::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ed_fornecedor || watched == ed_nf || watched == ed_numero) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pesquisar();
            return true;
        }
    }
    return ui::FrameLista::eventFilter(watched, event);
}

// Holds the conditions shared by the list and the count: period, invoice, supplier and number. A
// filter added here affects both, while one added in condicoes affects the list alone.
void TFrameCompras::filtrostexto(ui::Condicoes &c) const
{
    // The start date switches the period on: while it is blank no date condition is added, even if
    // an end date is filled in.
    if (ed_data1->date() != frmcomprasSemData) {
        const QString de = c.parametro(ed_data1->date());
        const QString ate = c.parametro(ed_data2->date() == frmcomprasSemData ? QVariant() : QVariant(ed_data2->date()));
        c.adicionar(QStringLiteral("DATAPEDIDO between %1 and %2").arg(de, ate));
    }
    using T = ui::TipoPesquisa;
    T{QString(), T::TerminaCom, {QStringLiteral("NFENTRADA")}, {}}.aplicar(c, ed_nf->text());
    T{QString(), T::Contem, {QStringLiteral("FORNECEDOR")}, {}}.aplicar(c, ed_fornecedor->text());
    T{QString(), T::TerminaCom, {QStringLiteral("NCOMPRA")}, {}}.aplicar(c, ed_numero->text());
}

// Each unticked box removes its own status instead of ticked boxes selecting theirs. In the
// initial state the single status condition is SITUACAO <> FATURADO. With all three unticked, an
// order with some other status would still be listed. Under SQL rules a null SITUACAO fails any <>
// test, so such a row disappears as soon as one box is unticked.
void TFrameCompras::condicoes(ui::Condicoes &c) const
{
    if (!ck_pendente->isChecked())
        c.adicionar(QStringLiteral("SITUACAO <> %1"), compras::PENDENTE);
    if (!ck_entregue->isChecked())
        c.adicionar(QStringLiteral("SITUACAO <> %1"), compras::ENTREGUE);
    if (!ck_faturado->isChecked())
        c.adicionar(QStringLiteral("SITUACAO <> %1"), compras::FATURADO);
    filtrostexto(c);
}

// The status boxes are left out on purpose of scope: the count follows the period and text
// filters, so it can exceed the number of rows listed.
void TFrameCompras::condicoesContagem(ui::Condicoes &c) const
{
    filtrostexto(c);
}

void TFrameCompras::aplicarDireitos()
{
    // the list restores its columns only; no rights of its own
}

// Delivered orders are green and billed ones grey; pending orders and any other status fall
// through to black. The status is read from the given row, not the current one, because painting
// must not depend on the selection.
QColor TFrameCompras::corLinha(int row) const
{
    const QString s = lista()->valueAt(row, QStringLiteral("SITUACAO")).toString();
    if (s == compras::ENTREGUE)
        return QColor(0, 128, 0);
    if (s == compras::FATURADO)
        return QColor(128, 128, 128);
    return Qt::black;
}

// Returns 0 when the list is closed or has no current row, and callers treat 0 as "no order
// selected". The active test comes first so that a closed dataset is not asked for its position.
qint64 TFrameCompras::idatual() const
{
    db::Dataset *q = lista();
    return q->active() && q->recNo() >= 0 ? q->asInteger(QStringLiteral("IDCOMPRA")) : 0;
}

// The dataset state tells a new order from an existing one, so the caller must have put the list
// into insert state before this runs for a new order. The item and billing datasets are opened
// here because ComprasForm works on them; if that fails, the error is shown and the form does not
// open.
void TFrameCompras::abrirEdicao()
{
    db::Dataset *q = lista();
    try {
        const bool novo = q->state() == db::DatasetState::Insert;
        // The defaults are written before the form runs, so a new order opens with today's date
        // and status PENDENTE.
        if (novo) {
            q->setValue(QStringLiteral("DATAPEDIDO"), QDate::currentDate());
            q->setValue(QStringLiteral("SITUACAO"), compras::PENDENTE);
        }
        const QVariant ncompra = novo ? QVariant(QStringLiteral("\x01")) : q->value(QStringLiteral("NCOMPRA"));
        DM->ICompraQuery->close();
        // Id 0 is used to match no row, which gives a new order an empty dataset that still has
        // all its columns. An existing order finds its lines by company and order number, not by
        // IDCOMPRA.
        DM->ICompraQuery->setSQL(novo ? QStringLiteral("select * from ICOMPRA where IDICOMPRA = 0")
                                      : QStringLiteral("select * from ICOMPRA where EMPRESA = :pempresa and NCOMPRA = :ncompra "
                                                       "order by IDICOMPRA"));
        DM->ICompraQuery->clearParams();
        DM->FatComprasQuery->close();
        DM->FatComprasQuery->setSQL(novo ? QStringLiteral("select * from FATCOMPRAS where IDFATCOMPRAS = 0")
                                         : QStringLiteral("select * from FATCOMPRAS where EMPRESA = :pempresa and "
                                                          "NCOMPRA = :ncompra order by IDFATCOMPRAS"));
        DM->FatComprasQuery->clearParams();
        // The parameters exist only in the SQL for an existing order, so they are not set for a
        // new one.
        if (!novo) {
            for (db::Dataset *d : {DM->ICompraQuery, DM->FatComprasQuery}) {
                d->setParam(QStringLiteral("pempresa"), empresaatual());
                d->setParam(QStringLiteral("ncompra"), ncompra);
            }
        }
        DM->ICompraQuery->open();
        DM->FatComprasQuery->open();
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    const bool gravado = ui::executar(ComprasForm, this) == QDialog::Accepted;
    // Drops an insert or edit still open when the form closes, so the search below does not meet a
    // half-entered record.
    if (q->editing())
        q->cancel();
    // the list shows what was saved, on the order saved
    const qint64 id = gravado && q->recNo() >= 0 ? q->asInteger(QStringLiteral("IDCOMPRA")) : 0;
    if (pesquisar() && id != 0)
        q->locate(QStringLiteral("IDCOMPRA"), id);
}

// Delivery and reversal both stop on this check, since both move stock and a line with product
// code 0 has no stock product behind it. The order is identified by its number and the company.
bool TFrameCompras::verifica_prod_zero()
{
    db::Dataset *q = lista();
    if (!compras::temprodutozero(DM->Transaction, q->asString(QStringLiteral("NCOMPRA")), empresaatual()))
        return true;
    ui::error(ui::ERRO, QStringLiteral("Existem produtos que não estão cadastrados no estoque.\nProdutos com código 0 (ZERO), "
                                       "são produtos que não constam no estoque. Para cadastra-los abra o pedido e clique "
                                       "com o botão direito sobre os mesmos."),
              this);
    return false;
}

// Common entry of delivery, billing and reversal. The action receives the id of the row that is
// current once localizar has positioned the list, so it does not act on a row chosen earlier.
void TFrameCompras::acao(const std::function<void(qint64)> &passo)
{
    // passo is captured by reference, so localizar has to run the lambda before it returns; kept
    // for later, the reference would outlive the caller's temporary.
    localizar(codigo, [this, &passo] {
        const qint64 id = idatual();
        passo(id);
    });
}

namespace {

// No is the default button and anything but Yes counts as a refusal, so pressing Enter by habit
// does not move stock or create payables.
bool frmcomprasPergunta(const QString &titulo, const QString &texto, ui::Icon icone, QWidget *pai)
{
    return ui::messageBox(titulo, texto, icone, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, pai) == QMessageBox::Yes;
}

} // namespace

// All checks and the question come before the first write, so refusing at any of them leaves the
// order unchanged. confirmarentrega returns the code of the stock movement, which the serial
// number step below needs.
void TFrameCompras::bt_entregaClick()
{
    acao([this](qint64 id) {
        db::Dataset *q = lista();
        if (q->asString(QStringLiteral("SITUACAO")) != compras::PENDENTE) {
            ui::error(ui::ERRO, QStringLiteral("O procedimento de confirmação de entrega só pode ser feito com o pedido de "
                                               "status PENDENTE."),
                      this);
            return;
        }
        if (!verifica_prod_zero())
            return;
        if (!frmcomprasPergunta(QStringLiteral("Atenção"),
                                QStringLiteral("Confirma a entrega do pedido?\nCom isso os itens serão creditados no estoque e "
                                               "o pedido não poderá mais ser alterado.\nOs preços atuais de compra dos produtos "
                                               "também serão atualizados no estoque."),
                                ui::Icon::Information, this))
            return;
        const QString movimento = compras::confirmarentrega(DM->Transaction, id);
        // The delivery is committed before the serial number form opens. Closing that form without
        // finishing does not undo the delivery, and its result is not tested.
        DM->Transaction->commitRetaining();
        // seriais_compra: the units of the serial-controlled lines, against the movement
        const int empresa = empresaatual();
        const QList<seriais::Linha> linhas = seriais::linhasmovimento(DM->Transaction, movimento, empresa);
        // Orders without serial-controlled lines skip the form. Otherwise ProdMovQuery is first
        // opened on the new movement, filtered by company as well as code, and the form receives
        // the lines through the callback before it is shown.
        if (!linhas.isEmpty()) {
            DM->ProdMovQuery->close();
            DM->ProdMovQuery->setSQL(QStringLiteral("select * from PRODMOV where CODIGO = :c and EMPRESA = :e"));
            DM->ProdMovQuery->clearParams();
            DM->ProdMovQuery->setParam(QStringLiteral("c"), movimento);
            DM->ProdMovQuery->setParam(QStringLiteral("e"), empresa);
            DM->ProdMovQuery->open();
            ui::executar(SerieEntradaForm, this, [&linhas](TSerieEntradaForm &f) { f.carregar(linhas); });
        }
        // The locate is tried only if the search succeeded. The order now has another status, so
        // it is found only if the filters still admit it.
        if (pesquisar())
            lista()->locate(QStringLiteral("IDCOMPRA"), id);
    });
}

// Billing needs status ENTREGUE, so a pending order has to be delivered first and a billed one
// cannot be billed twice from here.
void TFrameCompras::bt_faturarClick()
{
    acao([this](qint64 id) {
        db::Dataset *q = lista();
        if (q->asString(QStringLiteral("SITUACAO")) != compras::ENTREGUE) {
            ui::error(ui::ERRO, QStringLiteral("O procedimento de faturamento só pode ser feito com o pedido de status ENTREGUE."),
                      this);
            return;
        }
        // conferirparcelas returns the reason for refusing, and an empty text means the
        // instalments are accepted. It runs before the question, so the user is not asked to
        // confirm something that would be refused.
        if (const QString recusa = compras::conferirparcelas(DM->Transaction, id); !recusa.isEmpty()) {
            ui::error(ui::ERRO, recusa, this);
            return;
        }
        if (!frmcomprasPergunta(QStringLiteral("Atenção"),
                                QStringLiteral("Confirma faturamento do pedido de compra?\nNúmero: ")
                                    + q->asString(QStringLiteral("NCOMPRA")),
                                ui::Icon::Warning, this))
            return;
        compras::faturar(DM->Transaction, id);
        DM->Transaction->commitRetaining();
        // With ck_faturado unticked, as it is at the start, the order just billed no longer meets
        // the filter and drops out of the list, so there is no row to return to.
        if (pesquisar())
            lista()->locate(QStringLiteral("IDCOMPRA"), id);
    });
}

// Requires ENTREGUE, which means a billed order cannot be reversed with this button. It makes the
// same zero-product check as the delivery, because the same lines are now taken out of stock.
void TFrameCompras::bt_estornarClick()
{
    acao([this](qint64 id) {
        db::Dataset *q = lista();
        if (q->asString(QStringLiteral("SITUACAO")) != compras::ENTREGUE) {
            ui::error(ui::ERRO,
                      QStringLiteral("O procedimento de estorno de entrega só pode ser feito com o pedido de status ENTREGUE."),
                      this);
            return;
        }
        if (!verifica_prod_zero())
            return;
        if (!frmcomprasPergunta(QStringLiteral("Atenção"),
                                QStringLiteral("Confirma a estorno de entrega do pedido?\nCom isso os itens serão debitados no "
                                               "estoque."),
                                ui::Icon::Information, this))
            return;
        compras::estornarentrega(DM->Transaction, id);
        DM->Transaction->commitRetaining();
        if (pesquisar())
            lista()->locate(QStringLiteral("IDCOMPRA"), id);
    });
}

// The two rights are tested separately and only where there is something to delete. With 2
// payables and 0 account movements, FIN_PAG_DEL is enough; with both above 0, both rights are
// needed; with neither, no financial right is asked for.
bool TFrameCompras::antesExcluir()
{
    // payables and their account movements go with the order: only for a user who may delete them
    const compras::Financeiro f = compras::financeiro(DM->Transaction, idatual(), empresaatual());
    if ((f.contaspag > 0 && !permitido(QStringLiteral("FIN_PAG_DEL")))
        || (f.movimentos > 0 && !permitido(QStringLiteral("FIN_MOV_DEL")))) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), this);
        return false;
    }
    return true;
}

QString TFrameCompras::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nCom isso os produtos desse pedido serão debitados do estoque "
                          "e seu faturamento será excluido.\nNúmero do Pedido: ")
           + lista()->asString(QStringLiteral("NCOMPRA"));
}

// Unlike the delivery, billing and reversal steps, this issues no commitRetaining itself. It reads
// the current row, so the list must still be on the order the user confirmed.
void TFrameCompras::remover()
{
    compras::excluir(DM->Transaction, idatual());
}

// Without a current order it does nothing and shows no message. The report form is a local object
// and is destroyed when preview returns.
void TFrameCompras::bt_imprimirClick()
{
    const qint64 id = idatual();
    if (id == 0)
        return;
    try {
        TRelCompraForm rel;
        rel.abrir(id);
        rel.relatorio().preview(this);
    } catch (const std::exception &e) {
        erro(e);
    }
}

// The supplier's addresses are read before the form opens, so a database error is reported and no
// form appears. An order without a supplier id, or with blank addresses, still opens the form with
// those entries left unfilled.
void TFrameCompras::bt_emailClick()
{
    db::Dataset *q = lista();
    const qint64 id = idatual();
    if (id == 0)
        return;
    QString email1, email2;
    try {
        const qint64 idforne = q->asInteger(QStringLiteral("IDFORNECEDOR"));
        if (idforne != 0) {
            db::Query f(DM->Database, DM->Transaction);
            f.setSQL(QStringLiteral("select EMAIL1, EMAIL2 from FORNECEDORES where IDFORNECEDOR = :id"));
            f.setParam(QStringLiteral("id"), idforne);
            f.open();
            email1 = f.asString(QStringLiteral("EMAIL1")).trimmed();
            email2 = f.asString(QStringLiteral("EMAIL2")).trimmed();
        }
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    const QString fornecedor = q->asString(QStringLiteral("FORNECEDOR"));
    ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
        f.tipo = QStringLiteral("compra");
        // EMAIL1 fills the main field and EMAIL2 is offered in the list. Both were trimmed, so an
        // address made of spaces counts as missing.
        if (!email1.isEmpty())
            f.sEdit2->setText(email1);
        if (!email2.isEmpty())
            f.sListBox1->addItem(email2);
        f.sEdit4->setText(fornecedor);
        f.sEdit1->setText(QStringLiteral("Pedido de Compra"));
    });
}

// Replaces the label queue with labels for the lines of the current order, then opens the printing
// screen. The screen's existence and the user's right to it are checked before the queue is
// touched.
void TFrameCompras::ac_etiquetasClick()
{
    db::Dataset *q = lista();
    if (idatual() == 0)
        return;
    if (!ui::ScreenRegistry::contains(QStringLiteral("TEtiquetasImpForm"))) {
        ui::screenNotAvailable(QStringLiteral("Gerar Etiquetas"), this);
        return;
    }
    // the label queue is left as it is for a user who may not print it
    if (!ui::screenAllowed(QStringLiteral("TEtiquetasImpForm"), this))
        return;
    try {
        db::Transaction *tra = DM->Transaction;
        // The delete and all inserts belong to one savepoint. An exception jumps over both release
        // and commit, so a partly filled queue is not committed here.
        db::SavepointGuard sp(tra);
        // There is no condition on the delete: the table holds one queue at a time, and labels
        // left from an earlier order go away.
        db::Query::exec(tra, QStringLiteral("delete from ETIQUETAS"));
        db::Query l(DM->Database, tra);
        // The inner join needs a product with the same code in the same company, so order lines
        // without one, such as those with code 0 not in stock, produce no labels.
        l.setSQL(QStringLiteral("select i.NPROD, i.QTDE, p.REFORIGI, p.DESCRICAO, p.CODBARRAS, p.PRECOVENDA, p.PRECOVENDA2, "
                                "p.PRECOVENDA3 from ICOMPRA i join PRODUTOS p on p.NPROD = i.NPROD and p.EMPRESA = i.EMPRESA "
                                "where i.EMPRESA = :e and i.NCOMPRA = :n order by i.IDICOMPRA"));
        l.setParam(QStringLiteral("e"), empresaatual());
        l.setParam(QStringLiteral("n"), q->asString(QStringLiteral("NCOMPRA")));
        l.open();
        for (l.first(); !l.eof(); l.next()) {
            // One row is inserted per label, and the quantity is cut to whole units: 3 gives three
            // labels, 2.7 gives two, and 0.5 gives none.
            const int unidades = int(l.asFloat(QStringLiteral("QTDE")));
            for (int i = 0; i < unidades; ++i)
                db::Query::exec(tra,
                                QStringLiteral("insert into ETIQUETAS (IDETIQUETA, VAR1, VAR2, VAR3, VAR4, VAR5, VAR6, VAR7) "
                                               "values (gen_id(GEN_ETIQUETAS_ID, 1), :v1, :v2, :v3, :v4, :v5, :v6, :v7)"),
                                {{QStringLiteral("v1"), l.asString(QStringLiteral("NPROD"))},
                                 {QStringLiteral("v2"), l.asString(QStringLiteral("REFORIGI"))},
                                 {QStringLiteral("v3"), l.asString(QStringLiteral("DESCRICAO"))},
                                 {QStringLiteral("v4"), l.asString(QStringLiteral("CODBARRAS"))},
                                 {QStringLiteral("v5"), l.value(QStringLiteral("PRECOVENDA"))},
                                 {QStringLiteral("v6"), l.value(QStringLiteral("PRECOVENDA2"))},
                                 {QStringLiteral("v7"), l.value(QStringLiteral("PRECOVENDA3"))}});
        }
        sp.release();
        tra->commitRetaining();
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    ui::runModal(QStringLiteral("TEtiquetasImpForm"), {}, this);
}

// Cancelling the file dialog gives an empty name, and nothing is imported.
void TFrameCompras::bt_xmlClick()
{
    const QString arquivo = ui::openFileName(QStringLiteral("Localizar"), QStringLiteral("Nota Fiscal Eletrônica (*.xml)"),
                                             QString(), this);
    if (!arquivo.isEmpty())
        importa_xml(arquivo);
}

// Reading, parsing, importing and committing share one try block, so a failure in any of them ends
// in the same message and a false result. The result tells whether the import was committed; a
// later failure of the search does not change it.
bool TFrameCompras::importa_xml(const QString &arquivo)
{
    qint64 id = 0;
    try {
        QFile f(arquivo);
        // The message is stored as UTF-8 by toStdString and read back with fromUtf8 below, which
        // keeps the accented letters intact.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()).toStdString());
        const nfe::Nota nota = nfe::ler(f.readAll());
        // Opens the list if it was still closed, before anything is imported.
        if (!lista()->active())
            pesquisar();
        id = nfe::importar(DM->Transaction, nota, empresaatual());
        DM->Transaction->commitRetaining();
    } catch (const std::exception &e) {
        // A DbError supplies its text through message(); other exceptions fall back to what(),
        // read as UTF-8.
        const auto *d = dynamic_cast<const db::DbError *>(&e);
        ui::error(ui::ERRO,
                  QStringLiteral("Erro a importar o pedido de compra via XML, tente fechar a tela e refazer o processo. Se o "
                                 "erro persistir entre em contato com a Vexa Vadedizi.\n\n")
                      + (d ? d->message() : QString::fromUtf8(e.what())),
                  this);
        return false;
    }
    if (pesquisar())
        lista()->locate(QStringLiteral("IDCOMPRA"), id);
    return true;
}
