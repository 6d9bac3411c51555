/*
 * Books money straight on an account in three ways: an expense or receipt saved already settled, a
 * transfer between two accounts, and a check entry that moves no money. LancamentoCaixa does the
 * first by overriding the steps of FormConta: it refuses a missing account, fills the settlement
 * fields before the post and writes the matching movement after it. The two dialogs build MovConta
 * records themselves and hand them to lancarmovimentos, which asks, writes and commits.
 * Throughout, the sign of a movement gives its direction: negative leaves the account, positive
 * enters it.
 */
#include "CadIConta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "CampoValor.h"
#include "Contexto.h"
#include "Pagamento.h"
#include "Recebimento.h"
#include "DM.h"
#include "MovConta.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TCadIContaForm *CadIContaForm = nullptr;
TCadIConta2Form *CadIConta2Form = nullptr;
TTransfForm *TransfForm = nullptr;
TConferenciaMovForm *ConferenciaMovForm = nullptr;

namespace {

// Asks; on "Sim" writes the movements whole (one savepoint) and commits. True when written.
bool lancarmovimentos(QWidget *tela, const QString &pergunta, const QList<MovConta> &movimentos)
{
    // Closing the box or answering "Não" returns false before the database is touched, so the
    // calling dialog stays open with its input.
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, tela)
        != QMessageBox::Yes)
        return false;
    try {
        // The guard spans the whole loop: an exception on a later movement skips release, so a
        // transfer cannot keep its outgoing half without the incoming one.
        db::SavepointGuard guarda(DM->Transaction);
        for (const MovConta &m : movimentos)
            lancarmovimento(DM->Transaction, m);
        guarda.release();
        // The commit sits inside the try as well, so a failed commit is shown and reported as
        // false just like a failed insert.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), tela);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- LancamentoCaixa

LancamentoCaixa::LancamentoCaixa(bool entrada, QWidget *parent)
    : FormConta(entrada, true, parent)
{
    setObjectName(entrada ? QStringLiteral("CadIConta2Form") : QStringLiteral("CadIContaForm"));
    setWindowTitle(entrada ? QStringLiteral("Lançamento de Entrada (Receita)")
                           : QStringLiteral("Lançamento de Saída (Despesa)"));
    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));
    ContasQuery->setSQL(QStringLiteral("select IDCONTA, NOME, OBS from CONTAS where EMPRESA = :pempresa order by NOME"));
    ContasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    // Connected before the open at the end of the constructor, so the first load fills the
    // selector too; any later reopening of the query refills it. The slot uses both
    // sDBLookupComboBox1 and sEdit1, so these must exist before the query is opened.
    connect(ContasQuery, &db::Query::opened, this, &LancamentoCaixa::carregarcontas);
    sDBLookupComboBox1 = new QComboBox(this);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    connect(sDBLookupComboBox1, &QComboBox::currentIndexChanged, this, &LancamentoCaixa::contaChange);
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setReadOnly(true);
    sEdit1->setFocusPolicy(Qt::NoFocus);
    sEdit1->setMaximumWidth(60);
    grade()->addWidget(rotulo(QStringLiteral("Conta")), 0, 0);
    auto *conta = new QHBoxLayout;
    conta->addWidget(sDBLookupComboBox1, 1);
    conta->addWidget(sEdit1);
    grade()->addLayout(conta, 0, 1, 1, 3);
    setTabOrder(sDBLookupComboBox1, ed_nomeconta);
    try {
        // When the open fails the form still appears, but with an empty selector and no key, and
        // conferir then refuses the entry.
        ContasQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    resize(720, sizeHint().height());
}

void LancamentoCaixa::carregarcontas()
{
    // Without the blocker, clear() would fire contaChange and blank sEdit1, losing the key that
    // the last line uses to restore the selection.
    const QSignalBlocker b(sDBLookupComboBox1);
    sDBLookupComboBox1->clear();
    for (int r = 0; r < ContasQuery->recordCount(); ++r)
        sDBLookupComboBox1->addItem(ContasQuery->valueAt(r, QStringLiteral("NOME")).toString(),
                                    ContasQuery->valueAt(r, QStringLiteral("IDCONTA")).toLongLong());
    // Adding the first item to an empty combo selects it by itself. This line replaces that choice
    // with the account held in sEdit1, or with no selection (-1) when the key is not in the list,
    // so the first account is never taken by accident.
    sDBLookupComboBox1->setCurrentIndex(sDBLookupComboBox1->findData(sEdit1->text().toLongLong()));
}

void LancamentoCaixa::FormShow()
{
    // Without the permission the selector is only disabled, not cleared: a key already in sEdit1
    // stays and is the one used for the movement.
    if (!permitidoatual(QStringLiteral("FIN_MOV_PERMCAIXAS")))
        sDBLookupComboBox1->setEnabled(false);
    FormConta::FormShow();
}

void LancamentoCaixa::contaChange()
{
    // With nothing selected currentData is an invalid variant, and the key becomes an empty text,
    // which conferir reads as 0.
    const QVariant id = sDBLookupComboBox1->currentData();
    sEdit1->setText(id.isValid() ? QString::number(id.toLongLong()) : QString());
}

bool LancamentoCaixa::conferir()
{
    // a movement without an account would show in no statement
    if (sEdit1->text().toLongLong() == 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione uma conta para o lançamento."), this);
        sDBLookupComboBox1->setFocus();
        return false;
    }
    return true;
}

void LancamentoCaixa::antesdepostar(db::Dataset *q)
{
    const QVariant data = q->value(QStringLiteral("DATACAD"));
    const double valor = arredondarvalor(q->asFloat(QStringLiteral("VALOR")));
    q->setValue(QStringLiteral("SITUACAO"), m_receber ? contasrec::RECEBIDA : contaspag::PAGA);
    q->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    q->setValue(QStringLiteral("VALORPAG"), valor);
    q->setValue(QStringLiteral("VALORDESCJUR"), 0.0);
    q->setValue(QStringLiteral("DATAPAG"), data);
    q->setValue(QStringLiteral("DATAVENCTO"), data);
}

// Writes the movement that belongs to the document just posted. It relies on VALORPAG as rounded
// by antesdepostar, and on the row already having its key, which links the two. A payment of
// 150.00 is booked as -150.00, a receipt as 150.00.
void LancamentoCaixa::depoisdepostar(db::Dataset *q)
{
    const double valor = q->asFloat(QStringLiteral("VALORPAG"));
    MovConta m;
    m.idconta = sEdit1->text().toLongLong();
    m.data = q->asDate(QStringLiteral("DATACAD"));
    m.descricao = q->asString(QStringLiteral("NOMECONTA"));
    m.grupo = q->asString(QStringLiteral("GRUPO"));
    m.idplanoconta = q->value(QStringLiteral("IDPLANOCONTA"));
    m.valor = m_receber ? valor : -valor;
    // Only one of the two links is filled, since the document is either a receivable or a payable.
    if (m_receber)
        m.idcontarec = q->value(QStringLiteral("IDCONTAREC"));
    else
        m.idcontapag = q->value(QStringLiteral("IDCONTAPAG"));
    m.cliforne = q->asString(m_receber ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR")).left(150);
    m.formapagto = q->asString(QStringLiteral("ESPECIE")).left(50);
    m.flag1 = true;
    m.associada = true;
    // Calls lancarmovimento directly, with no question, savepoint or commit of its own: a DbError
    // passes to the caller, which has to keep document and movement together.
    lancarmovimento(DM->Transaction, m);
}

// ---------------------------------------------------------------- TTransfForm

TTransfForm::TTransfForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TransfForm"));
    setWindowTitle(QStringLiteral("Transferêcia entre contas"));
    dt_data = new ui::DateEdit(QDate::currentDate(), this);
    dt_data->setObjectName(QStringLiteral("dt_data"));
    cb_origem = new QComboBox(this);
    cb_origem->setObjectName(QStringLiteral("cb_origem"));
    cb_destino = new QComboBox(this);
    cb_destino->setObjectName(QStringLiteral("cb_destino"));
    ed_saida = new CampoValor(this);
    ed_saida->setObjectName(QStringLiteral("ed_saida"));
    ed_entrada = new QLineEdit(this);
    ed_entrada->setObjectName(QStringLiteral("ed_entrada"));
    ed_entrada->setReadOnly(true);
    ed_entrada->setAlignment(Qt::AlignRight);
    mm_obs = new QPlainTextEdit(this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setTabChangesFocus(true);
    mm_obs->setMaximumHeight(60);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // The incoming amount mirrors the outgoing one, including when the field reformats itself on
    // losing focus, so both sides show the same value.
    connect(ed_saida, &QLineEdit::textChanged, this, [this] { ed_entrada->setText(ed_saida->text()); });
    ui::aoclicar(bt_confirmar, this, &TTransfForm::bt_confirmarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // CampoValor sets its first text in its own constructor, before the connection above exists,
    // so that text is copied once by hand.
    ed_entrada->setText(ed_saida->text());

    auto *origem = new QGroupBox(QStringLiteral("Conta de Origem"), this);
    auto *go = new QGridLayout(origem);
    go->addWidget(new QLabel(QStringLiteral("Conta"), origem), 0, 0);
    go->addWidget(cb_origem, 0, 1);
    go->addWidget(new QLabel(QStringLiteral("Valor de Saída"), origem), 1, 0);
    go->addWidget(ed_saida, 1, 1);
    auto *destino = new QGroupBox(QStringLiteral("Conta de Destino"), this);
    auto *gd = new QGridLayout(destino);
    gd->addWidget(new QLabel(QStringLiteral("Conta"), destino), 0, 0);
    gd->addWidget(cb_destino, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Valor de Entrada"), destino), 1, 0);
    gd->addWidget(ed_entrada, 1, 1);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Data de Lançamento"), this));
    topo->addWidget(dt_data);
    topo->addStretch();
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_confirmar);
    b->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(origem);
    l->addWidget(destino);
    l->addWidget(new QLabel(QStringLiteral("Observações"), this));
    l->addWidget(mm_obs);
    l->addLayout(b);
    try {
        baixa::listarcontas(cb_origem);
        baixa::listarcontas(cb_destino);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    resize(460, sizeHint().height());
}

TTransfForm::~TTransfForm()
{
    // The global is cleared only if it points to this instance; destroying another instance must
    // not drop a pointer still in use.
    if (TransfForm == this)
        TransfForm = nullptr;
}

void TTransfForm::bt_confirmarClick()
{
    const double valor = ed_saida->valor();
    // An empty or unreadable amount also reads as 0, so the click then does nothing and shows no
    // message.
    if (valor == 0)
        return;
    if (cb_origem->currentIndex() < 0 || cb_destino->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione uma conta para o lançamento."), this);
        return;
    }
    // Two movements of opposite sign on one account would cancel out and only clutter its
    // statement.
    if (cb_origem->currentData() == cb_destino->currentData()) {
        ui::error(ui::ERRO, QStringLiteral("Não é possivel fazer a transferência para a mesma conta de origem."), this);
        return;
    }
    const QString origem = cb_origem->currentText();
    const QString destino = cb_destino->currentText();
    const QString pergunta = QStringLiteral("Confirma transferência entre contas?\n\nConta Origem: ") + origem
                             + QStringLiteral("\nValor Saída: ") + formatarvalor(valor)
                             + QStringLiteral("\n\nConta Destino: ") + destino + QStringLiteral("\nValor Entrada: ")
                             + formatarvalor(valor);
    // A transfer is a pair of movements that sum to zero: 100.00 gives -100.00 on the origin and
    // 100.00 on the destination, each description naming the other account.
    MovConta saida;
    saida.idconta = cb_origem->currentData().toLongLong();
    saida.data = dt_data->date();
    saida.descricao = (QStringLiteral("Transferência - Conta Destino: ") + destino).left(150);
    saida.valor = -valor;
    saida.obsfaturamento = mm_obs->toPlainText().left(200);
    // Copied after date and notes are set, so both halves share them; account, description and
    // sign are then replaced.
    MovConta entrada = saida;
    entrada.idconta = cb_destino->currentData().toLongLong();
    entrada.descricao = (QStringLiteral("Transferência - Conta Origem: ") + origem).left(150);
    entrada.valor = valor;
    if (lancarmovimentos(this, pergunta, {saida, entrada}))
        accept();
}

// ---------------------------------------------------------------- TConferenciaMovForm

TConferenciaMovForm::TConferenciaMovForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConferenciaMovForm"));
    setWindowTitle(QStringLiteral("Conferência de Movimentação"));
    ed_idconta = new QLineEdit(this);
    ed_idconta->setObjectName(QStringLiteral("ed_idconta"));
    ed_nomeconta = new QLineEdit(this);
    ed_nomeconta->setObjectName(QStringLiteral("ed_nomeconta"));
    // The account is not chosen here: the caller sets it through the idconta and nomeconta
    // properties, and the user can only read it.
    for (QLineEdit *e : {ed_idconta, ed_nomeconta}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    ed_idconta->setMaximumWidth(60);
    dt_data = new ui::DateEdit(QDate::currentDate(), this);
    dt_data->setObjectName(QStringLiteral("dt_data"));
    ed_valor = new CampoValor(this);
    ed_valor->setObjectName(QStringLiteral("ed_valor"));
    mm_obs = new QPlainTextEdit(this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setTabChangesFocus(true);
    mm_obs->setMaximumHeight(60);
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    ui::aoclicar(bt_gravar, this, &TConferenciaMovForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Conta:"), this), 0, 0);
    auto *c = new QHBoxLayout;
    c->addWidget(ed_idconta);
    c->addWidget(ed_nomeconta, 1);
    g->addLayout(c, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data:"), this), 1, 0);
    g->addWidget(dt_data, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor:"), this), 2, 0);
    g->addWidget(ed_valor, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Observações:"), this), 3, 0);
    g->addWidget(mm_obs, 3, 1);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_gravar);
    b->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(b);
    resize(420, sizeHint().height());
}

TConferenciaMovForm::~TConferenciaMovForm()
{
    if (ConferenciaMovForm == this)
        ConferenciaMovForm = nullptr;
}

// Records that the account was checked without changing its balance. The amount typed goes only
// into the description, while the movement itself has value 0: checking 500.00 adds nothing to the
// account's sum. An amount of zero is accepted, unlike in a transfer.
void TConferenciaMovForm::bt_gravarClick()
{
    const double valor = ed_valor->valor();
    MovConta m;
    m.idconta = idconta();
    m.data = dt_data->date();
    m.descricao = QStringLiteral("Conferência de Movimentação - Valor: ") + formatarvalor(valor);
    m.valor = 0;
    m.obsfaturamento = mm_obs->toPlainText().left(200);
    if (lancarmovimentos(this, QStringLiteral("Confirma conferência da conta?\n\nValor: ") + formatarvalor(valor), {m}))
        accept();
}
