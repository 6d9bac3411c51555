/*
 * Runs the dialog that keeps the chart of accounts, working on the rows of DM's PlanodecontaQuery.
 * The constructor opens the query and montararvore turns its rows into a tree; choosing a node
 * moves the query to that row, and the bound fields work on it. Cadastrar and Alterar put the
 * query in insert or edit mode and estado locks the tree, so the row stays current until Gravar
 * posts and commits it or Cancelar drops it; after either, the tree is rebuilt. The parent's key
 * travels from the click to the save in the hidden ed_idcontamae.
 */
#include "PlanoConta.h"
#include "ui/ColunasGrade.h"
#include "ui/Exclusao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include "DM.h"
#include "ui/Messages.h"

TPlanoContaForm *PlanoContaForm = nullptr;

TPlanoContaForm::TPlanoContaForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PlanoContaForm"));
    setWindowTitle(QStringLiteral("Plano de Conta"));
    db::Dataset *q = DM->PlanodecontaQuery;

    tv_plano = new QTreeWidget(this);
    ui::titulosinteiros(tv_plano->header());
    tv_plano->setObjectName(QStringLiteral("tv_plano"));
    tv_plano->setHeaderHidden(true);
    tv_plano->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_plano->setMinimumWidth(320);

    ed_contamae = new QLineEdit(this);
    ed_contamae->setObjectName(QStringLiteral("ed_contamae"));
    ed_contamae->setReadOnly(true);
    ed_idcontamae = new QLineEdit(this);
    ed_idcontamae->setObjectName(QStringLiteral("ed_idcontamae"));
    ed_idcontamae->hide();
    ed_codigo = new ui::DBEdit(q, QStringLiteral("CODHIERARQUIA"), this);
    ed_codigo->setObjectName(QStringLiteral("ed_codigo"));
    ed_nomenclatura = new ui::DBEdit(q, QStringLiteral("DESCRICAO2"), this);
    ed_nomenclatura->setObjectName(QStringLiteral("ed_nomenclatura"));
    // The SQL in PrevCaixa.cpp compares TIPO with these same two words, so they must stay in step.
    rg_grupo = new ui::DBRadioGroup(q, QStringLiteral("TIPO"), {QStringLiteral("Receitas"), QStringLiteral("Despesas")},
                                    QStringLiteral("Grupo"), 2, {}, this);
    rg_grupo->setObjectName(QStringLiteral("rg_grupo"));
    rg_tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    rg_tipo->setObjectName(QStringLiteral("rg_tipo"));
    rb_principal = new QRadioButton(QStringLiteral("Principal"), rg_tipo);
    rb_principal->setObjectName(QStringLiteral("rb_principal"));
    rb_subgrupos = new QRadioButton(QStringLiteral("Sub-grupos"), rg_tipo);
    rb_subgrupos->setObjectName(QStringLiteral("rb_subgrupos"));
    auto *lt = new QHBoxLayout(rg_tipo);
    lt->addWidget(rb_principal);
    lt->addWidget(rb_subgrupos);
    // PrevCaixa.cpp shows only accounts whose FLUXO is exactly 'sim'.
    ck_fluxo = new ui::DBCheckBox(q, QStringLiteral("FLUXO"), QStringLiteral("sim"), QStringLiteral("nao"),
                                  QStringLiteral("Mostrar no demonstrativo financeiro."), this);
    ck_fluxo->setObjectName(QStringLiteral("ck_fluxo"));

    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_alterar = new QPushButton(QStringLiteral("Alterar"), this);
    bt_alterar->setObjectName(QStringLiteral("bt_alterar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // In a QDialog, Enter presses an auto-default button; without this, Enter in a field could
    // start one of these actions.
    for (QPushButton *b : {bt_cadastrar, bt_alterar, bt_excluir, bt_gravar, bt_cancelar})
        b->setAutoDefault(false);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TPlanoContaForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TPlanoContaForm::bt_alterarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TPlanoContaForm::bt_excluirClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TPlanoContaForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TPlanoContaForm::bt_cancelarClick);
    // Filling the tree fires this signal too; selecionar ignores it then, through m_montando.
    connect(tv_plano, &QTreeWidget::currentItemChanged, this, &TPlanoContaForm::selecionar);

    // bound controls enable themselves with their row: the panel keeps them off in browse mode
    pn_campos = new QWidget(this);
    auto *campos = new QGridLayout(pn_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    int linha = 0;
    campos->addWidget(new QLabel(QStringLiteral("Conta Mãe"), this), linha, 0);
    campos->addWidget(ed_contamae, linha++, 1);
    campos->addWidget(new QLabel(QStringLiteral("Código"), this), linha, 0);
    campos->addWidget(ed_codigo, linha++, 1);
    campos->addWidget(new QLabel(QStringLiteral("Nomenclatura"), this), linha, 0);
    campos->addWidget(ed_nomenclatura, linha++, 1);
    campos->addWidget(rg_grupo, linha++, 0, 1, 2);
    campos->addWidget(rg_tipo, linha++, 0, 1, 2);
    campos->addWidget(ck_fluxo, linha++, 0, 1, 2);
    auto *direita = new QVBoxLayout;
    direita->addWidget(pn_campos);
    auto *gc = new QHBoxLayout;
    gc->addStretch();
    gc->addWidget(bt_gravar);
    gc->addWidget(bt_cancelar);
    direita->addLayout(gc);
    direita->addStretch();
    auto *nota = new QLabel(QStringLiteral("* Plano de conta conjunto multi empresas. "), this);
    QFont f = nota->font();
    f.setItalic(true);
    nota->setFont(f);
    direita->addWidget(nota);

    auto *centro = new QHBoxLayout;
    centro->addWidget(tv_plano, 1);
    centro->addLayout(direita, 1);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);
    resize(760, 460);

    // A failure here is only reported: with the query closed, montararvore leaves the tree empty
    // and the click handlers return at once.
    try {
        q->close();
        q->setSQL(QStringLiteral("select * from planodeconta order by descricao"));
        q->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    montararvore();
    estado(false);
}

TPlanoContaForm::~TPlanoContaForm()
{
    // Clears the global only if it points at this form, so destroying another instance does not
    // lose the live one.
    if (PlanoContaForm == this)
        PlanoContaForm = nullptr;
}

// The key of the query's current row, or 0 when the query is closed or on no row; Alterar and
// Excluir do nothing on 0. It follows the query, not the node marked in the tree.
qint64 TPlanoContaForm::atual() const
{
    db::Dataset *q = DM->PlanodecontaQuery;
    if (!q->active() || q->recNo() < 0)
        return 0;
    return q->asInteger(QStringLiteral("IDPLANOCONTA"));
}

// Works in two passes: one item per row with the parent keys set aside, then the linking, because
// a child's row may come before its parent's. Call it with the query already on the row that
// should be selected afterwards.
void TPlanoContaForm::montararvore()
{
    db::Dataset *q = DM->PlanodecontaQuery;
    // Clearing the tree and setting its current item can both reach selecionar; the flag keeps it
    // from moving the query during the rebuild.
    m_montando = true;
    const qint64 manter = atual();
    tv_plano->clear();
    if (q->active()) {
        QHash<qint64, QTreeWidgetItem *> itens;
        QHash<qint64, qint64> maes;
        for (int r = 0; r < q->recordCount(); ++r) {
            const qint64 id = q->valueAt(r, QStringLiteral("IDPLANOCONTA")).toLongLong();
            auto *item = new QTreeWidgetItem({q->valueAt(r, QStringLiteral("DESCRICAO")).toString()});
            item->setData(0, Qt::UserRole, id);
            itens.insert(id, item);
            // A null parent gets no entry in maes, and that alone marks an account as a top one.
            const QVariant mae = q->valueAt(r, QStringLiteral("IDCONTAMAE"));
            if (mae.isValid() && !mae.isNull())
                maes.insert(id, mae.toLongLong());
        }
        // an account under a missing parent, or in a loop of parents, stays at the top
        auto emCiclo = [&maes, &itens](qint64 id) {
            // True only for an account that is itself part of the loop. With 1 under 2, 2 under 1
            // and 3 under 1, accounts 1 and 2 find themselves again and go to the top, while 3
            // walks 1, 2, 1, stops at the repeat in vistos and stays a child of 1. Without vistos
            // the walk from 3 would not end.
            QSet<qint64> vistos;
            for (qint64 m = id; maes.contains(m);) {
                m = maes.value(m);
                if (m == id)
                    return true;
                if (!itens.contains(m) || vistos.contains(m))
                    return false;
                vistos.insert(m);
            }
            return false;
        };
        // Items inside a loop must not be linked to each other: no top-level item would lead to
        // them and they would not appear in the tree.
        for (auto it = itens.begin(); it != itens.end(); ++it) {
            QTreeWidgetItem *pai = maes.contains(it.key()) ? itens.value(maes.value(it.key())) : nullptr;
            if (pai && !emCiclo(it.key()))
                pai->addChild(it.value());
            else
                tv_plano->addTopLevelItem(it.value());
        }
        // The hash is walked in no fixed order, so this sort decides what is seen. It compares
        // text: "1.10" comes before "1.2".
        tv_plano->sortItems(0, Qt::AscendingOrder);
        tv_plano->expandAll();
        // The key may be gone, for instance after a deletion; then no node is selected here.
        if (manter) {
            const auto achados = itens.value(manter);
            if (achados)
                tv_plano->setCurrentItem(achados);
        }
    }
    m_montando = false;
}

// Moves the query to the chosen node's row by the key stored in the item. During an edit it must
// not run, as it would leave the row being changed.
void TPlanoContaForm::selecionar()
{
    if (m_montando || m_editando)
        return;
    QTreeWidgetItem *item = tv_plano->currentItem();
    if (!item)
        return;
    DM->PlanodecontaQuery->locate(QStringLiteral("IDPLANOCONTA"), item->data(0, Qt::UserRole));
}

// Switches the form between browsing and editing; it does not touch the query, so callers change
// the query's mode first.
void TPlanoContaForm::estado(bool editando)
{
    m_editando = editando;
    for (QWidget *w : {static_cast<QWidget *>(tv_plano), static_cast<QWidget *>(bt_cadastrar),
                       static_cast<QWidget *>(bt_alterar), static_cast<QWidget *>(bt_excluir)})
        w->setEnabled(!editando);
    // rg_tipo sits inside pn_campos but is listed by itself, because bt_alterarClick disables it
    // explicitly and enabling the panel alone would not undo that.
    for (QWidget *w : {pn_campos, static_cast<QWidget *>(rg_tipo), static_cast<QWidget *>(bt_gravar),
                       static_cast<QWidget *>(bt_cancelar)})
        w->setEnabled(editando);
    // Each edit starts on Sub-grupos, which makes Gravar write ed_idcontamae as the parent.
    // Leaving the edit empties both parent fields, so they must be read before that.
    if (editando) {
        rb_subgrupos->setChecked(true);
        ed_codigo->setFocus();
    } else {
        ed_contamae->clear();
        ed_idcontamae->clear();
    }
}

void TPlanoContaForm::bt_cadastrarClick()
{
    db::Dataset *q = DM->PlanodecontaQuery;
    if (m_editando || !q->active())
        return;
    // The current account becomes the parent. Its code and key are read now, because after insert
    // or append the current row is the new one.
    const bool temAtual = q->recNo() >= 0;
    const QString codigoMae = temAtual ? q->asString(QStringLiteral("CODHIERARQUIA")) : QString();
    const QString idMae = temAtual ? q->asString(QStringLiteral("IDPLANOCONTA")) : QString();
    try {
        if (q->isEmpty())
            q->insert();
        else
            q->append();
        // Gives the user a prefix to complete: under "1.2" the new code starts as "1.2.", and with
        // no current account as "." alone.
        q->setValue(QStringLiteral("CODHIERARQUIA"), codigoMae + QLatin1Char('.'));
        q->setValue(QStringLiteral("FLUXO"), QStringLiteral("nao"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    estado(true);
    ed_contamae->setText(codigoMae);
    ed_idcontamae->setText(idMae);
}

void TPlanoContaForm::bt_alterarClick()
{
    db::Dataset *q = DM->PlanodecontaQuery;
    if (m_editando || atual() == 0)
        return;
    try {
        q->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    estado(true);
    // Needed though the parent stays the same: estado has checked Sub-grupos, so Gravar writes
    // this field back, and left empty it would set IDCONTAMAE to null and move the account to the
    // top.
    ed_idcontamae->setText(q->asString(QStringLiteral("IDCONTAMAE")));
    // the parent does not change
    rg_tipo->setEnabled(false);
}

// Returns early, still in edit mode, when Grupo is missing or the database refuses the row, so the
// user can correct the fields or cancel.
void TPlanoContaForm::bt_gravarClick()
{
    db::Dataset *q = DM->PlanodecontaQuery;
    // Both texts go to the query first, since the code and name are read back from it below.
    ed_codigo->commitText();
    ed_nomenclatura->commitText();
    if (!q->editing())
        return;
    if (q->asString(QStringLiteral("TIPO")).isEmpty()) {
        ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Campo \"Grupo\" de preenchimento obrigatório."),
                       ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    try {
        // With Principal checked IDCONTAMAE is not written, so a new account gets no parent from
        // here.
        if (rb_subgrupos->isChecked()) {
            const QString mae = ed_idcontamae->text().trimmed();
            q->setValue(QStringLiteral("IDCONTAMAE"), mae.isEmpty() ? QVariant() : QVariant(mae.toLongLong()));
        }
        const QString codigo = q->asString(QStringLiteral("CODHIERARQUIA"));
        const QString nome = q->asString(QStringLiteral("DESCRICAO2"));
        // DESCRICAO is the text the tree shows and sorts by, so it is composed again at each save:
        // "1.2" and "Aluguel" give "1.2 - Aluguel", a blank code gives just "Aluguel".
        q->setValue(QStringLiteral("DESCRICAO"),
                    codigo.trimmed().isEmpty() ? nome : codigo + QStringLiteral(" - ") + nome);
        q->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    estado(false);
    montararvore();
}

// The query is cancelled first, so that the rebuild reads the rows without the dropped changes.
void TPlanoContaForm::bt_cancelarClick()
{
    DM->PlanodecontaQuery->cancel();
    estado(false);
    montararvore();
}

void TPlanoContaForm::bt_excluirClick()
{
    db::Dataset *q = DM->PlanodecontaQuery;
    if (m_editando || atual() == 0)
        return;
    // The tree is rebuilt only when the helper answers true; otherwise it stays as it is.
    if (ui::excluirregistro(q, QStringLiteral("Deseja excluir o registro selecionado?\n") + q->asString(QStringLiteral("DESCRICAO")),
                            this))
        montararvore();
}

// QDialog's accept and reject both end here, and Esc and the window's close button lead to reject,
// so one override covers these ways out.
void TPlanoContaForm::done(int r)
{
    // closing while editing saves nothing
    if (DM->PlanodecontaQuery->editing())
        DM->PlanodecontaQuery->cancel();
    QDialog::done(r);
}
