/*
 * Maintains the payment kinds of the current company, the GRUPOFIN rows with TIPO 'ES' that
 * billing looks up by name. Grid and fields are bound to the shared dataset DM->GrupoFinQuery, so
 * the handlers move that dataset between browsing and editing instead of copying values. FormShow
 * loads it on first show, and estado then switches the controls to match each step. Saving and
 * deleting commit at once, while cancelling or closing drops the pending edit.
 */
#include "GrupoEspecie.h"
#include "ui/AcaoBotao.h"
#include "ui/BotoesCadastro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TGrupoEspecieForm *GrupoEspecieForm = nullptr;

// The texts equal the TIPO2 constants in Faturamento.h, accents and spaces included.
// faturarparcela compares them for equality and writes no rows for a kind with any other text, so
// both lists must change together.
QStringList TGrupoEspecieForm::tiposfaturamento()
{
    return {QStringLiteral("Dinheiro (a Vista)"), QStringLiteral("Cheque (a Vista)"), QStringLiteral("Cheque (a Prazo)"),
            QStringLiteral("Cartão (a Vista)"),   QStringLiteral("Cartão (a Prazo)"), QStringLiteral("Boleto (a Prazo)"),
            QStringLiteral("Crediário (a Prazo)"), QStringLiteral("Outros (a Vista)"), QStringLiteral("Outros (a Prazo)")};
}

// DM with its database, transaction and GrupoFinQuery must exist beforehand. The controls are
// bound to the query here, but its rows are loaded only by FormShow.
TGrupoEspecieForm::TGrupoEspecieForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GrupoEspecieForm"));
    setWindowTitle(QStringLiteral("Espécie / Formas de Pagamento"));

    db::Dataset *q = DM->GrupoFinQuery;
    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q);
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QString(), 0}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(200);
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, &TGrupoEspecieForm::bt_alterarClick);

    ed_descricao = new ui::DBEdit(q, QStringLiteral("DESCRICAO"), this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    // The row keeps the account's IDCONTA while the user sees its NOME. Billing reads this id for
    // slips and for the movements of cash kinds.
    cb_conta = new ui::DBLookupComboBox(q, QStringLiteral("CONTA"), ContasQuery, QStringLiteral("IDCONTA"),
                                        QStringLiteral("NOME"), this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    rg_tipo = new ui::DBRadioGroup(q, QStringLiteral("TIPO2"), tiposfaturamento(),
                                   QStringLiteral("Espécie / Tipo Faturamento"), 2, {}, this);
    rg_tipo->setObjectName(QStringLiteral("rg_tipo"));

    const ui::BotoesCadastro botoes(this);
    bt_gravar = botoes.gravar;
    bt_cancelar = botoes.cancelar;
    bt_cadastrar = botoes.cadastrar;
    bt_alterar = botoes.alterar;
    bt_excluir = botoes.excluir;
    connect(bt_cadastrar, &QPushButton::clicked, this, &TGrupoEspecieForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TGrupoEspecieForm::bt_alterarClick);
    ui::aoclicar(bt_excluir, [this] { bt_excluirClick(); });
    ui::aoclicar(bt_gravar, [this] { bt_gravarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &TGrupoEspecieForm::bt_cancelarClick);

    // bound controls enable themselves with their row: the panel keeps them off while browsing
    pn_campos = new QWidget(this);
    pn_campos->setObjectName(QStringLiteral("pn_campos"));
    // Adding the bound fields to this layout makes them children of pn_campos, which is why
    // disabling the panel alone is enough to block them.
    auto *lp = new QVBoxLayout(pn_campos);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(new QLabel(QStringLiteral("Descrição"), pn_campos));
    lp->addWidget(ed_descricao);
    lp->addWidget(new QLabel(QStringLiteral("Conta p/ Faturamento"), pn_campos));
    lp->addWidget(cb_conta);
    lp->addWidget(rg_tipo);
    auto *campos = new QVBoxLayout;
    campos->addWidget(pn_campos);
    campos->addWidget(new QLabel(QStringLiteral("* Lançamentos a vista serão faturados na conta / caixa."), this));
    campos->addWidget(new QLabel(QStringLiteral("* Lançamentos a prazo serão faturados no contas a receber."), this));
    auto *gc = new QHBoxLayout;
    gc->addStretch();
    gc->addWidget(bt_gravar);
    gc->addWidget(bt_cancelar);
    campos->addLayout(gc);
    campos->addStretch();

    auto *centro = new QHBoxLayout;
    centro->addWidget(DBGrid1, 1);
    centro->addLayout(campos, 2);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);

    // Limited to the company's own accounts, as validar refuses a slip kind whose account belongs
    // to another one. If loading fails, the error is shown and the dialog still opens.
    try {
        ContasQuery->setSQL(QStringLiteral("select * from contas where empresa = :pempresa order by nome"));
        ContasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ContasQuery->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    estado(false);
    // Takes the larger value in each direction: a hint of 500 x 420 gives a fixed size of 640 x
    // 420.
    setFixedSize(sizeHint().expandedTo(QSize(640, 380)));
}

// The global pointer is cleared only if it still refers to this form, so destroying an older one
// does not lose a newer one.
TGrupoEspecieForm::~TGrupoEspecieForm()
{
    if (GrupoEspecieForm == this)
        GrupoEspecieForm = nullptr;
}

// Qt can send this event again, for instance when a window is restored. The flag keeps a later one
// from reopening the query, which would disturb an edit in progress.
void TGrupoEspecieForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TGrupoEspecieForm::FormShow()
{
    db::Dataset *q = DM->GrupoFinQuery;
    try {
        q->close();
        // The dataset is shared, so its statement is set anew here instead of relying on what it
        // last held. If opening fails, the active() tests in the handlers stop the buttons from
        // acting.
        q->setSQL(QStringLiteral("select * from grupofin where tipo = 'ES' and empresa = :pempresa order by descricao"));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    estado(false);
}

// The two groups are always opposite. Disabling the grid while editing keeps the user from moving
// to another row with changes pending.
void TGrupoEspecieForm::estado(bool editando)
{
    m_editando = editando;
    for (QWidget *w : {static_cast<QWidget *>(bt_cadastrar), static_cast<QWidget *>(bt_alterar),
                       static_cast<QWidget *>(bt_excluir), static_cast<QWidget *>(DBGrid1)})
        w->setEnabled(!editando);
    for (QWidget *w : {pn_campos, static_cast<QWidget *>(bt_gravar), static_cast<QWidget *>(bt_cancelar)})
        w->setEnabled(editando);
}

void TGrupoEspecieForm::bt_cadastrarClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    if (!q->active())
        return;
    try {
        q->append();
        // Starts a new row on a valid billing kind, so that TIPO2 is not left empty if the user
        // never touches the radio group.
        q->setValue(QStringLiteral("TIPO2"), QStringLiteral("Dinheiro (a Vista)"));
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    estado(true);
    ed_descricao->setFocus();
}

void TGrupoEspecieForm::bt_alterarClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    // Double-clicking the grid also arrives here, so the handler tests the state itself. A
    // negative recNo means there is no row to edit.
    if (m_editando || !q->active() || q->recNo() < 0)
        return;
    try {
        q->edit();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    estado(true);
    ed_descricao->setFocus();
}

void TGrupoEspecieForm::bt_gravarClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    // Moves the typed text into the dataset first, because the test below reads DESCRICAO from
    // there. With an empty description nothing is saved and the form stays in editing.
    ed_descricao->commitText();
    if (!q->editing() || q->asString(QStringLiteral("DESCRICAO")).isEmpty())
        return;
    try {
        // Neither field is on the form. Without them the row would be missed by the filter in
        // FormShow and by the lookup billing makes.
        q->setValue(QStringLiteral("TIPO"), QStringLiteral("ES"));
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        q->post();
        // Commits whatever is pending in the shared transaction, not just this row, and keeps its
        // context so that open queries go on working. On an error estado is not called, so the
        // fields stay open for correcting or cancelling.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    estado(false);
}

void TGrupoEspecieForm::bt_cancelarClick()
{
    DM->GrupoFinQuery->cancel();
    estado(false);
}

// The question defaults to No because the deletion is committed at once. Afterwards validar
// refuses instalments that carry this name, unless another row of the company has it too.
void TGrupoEspecieForm::bt_excluirClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    if (m_editando || !q->active() || q->recNo() < 0)
        return;
    if (ui::messageBox(QStringLiteral("Excluir"),
                       QStringLiteral("Deseja excluir o registro selecionado?\n") + q->asString(QStringLiteral("DESCRICAO")),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        q->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Accepting, rejecting and closing the window all pass through here in QDialog. The dataset
// outlives the form, so an edit left open would still be pending for its next user.
void TGrupoEspecieForm::done(int r)
{
    // closing while editing discards the edit, as "Cancelar" does
    if (DM->GrupoFinQuery->active())
        DM->GrupoFinQuery->cancel();
    QDialog::done(r);
}
