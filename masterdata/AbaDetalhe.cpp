/*
 * Drives the editing of detail rows through one flag, m_edicao, which modo() turns into enabled
 * and disabled widgets. cadastrar() and alterar() put the dataset into an insert or edit state and
 * then switch to edit mode; salvar() and cancelar() end that state and switch back. excluir()
 * works from browse mode and commits at once. The owner adapts the tab through optional callbacks,
 * which are tested before they are called. Database errors are shown in a message and leave the
 * mode as it was.
 */
#include "AbaDetalhe.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DM.h"
#include "ui/Messages.h"

TAbaDetalhe::TAbaDetalhe(db::Dataset *dataset, const QString &titulo, QWidget *parent)
    : QWidget(parent), m_ds(dataset)
{
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dataset);
    gb_dados = new QGroupBox(titulo, this);
    gb_dados->setObjectName(QStringLiteral("gb_dados"));
    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_alterar = new QPushButton(QStringLiteral("Alterar"), this);
    bt_alterar->setObjectName(QStringLiteral("bt_alterar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    bt_salvar = new QToolButton(this);
    bt_salvar->setObjectName(QStringLiteral("bt_salvar"));
    bt_salvar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bt_salvar->setToolTip(QStringLiteral("Gravar"));
    bt_cancelar = new QToolButton(this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    bt_cancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bt_cancelar->setToolTip(QStringLiteral("Cancelar"));
    // Push buttons in a dialog are auto-default in Qt, so Enter in a field could otherwise click
    // one of them.
    for (QPushButton *b : {bt_cadastrar, bt_alterar, bt_excluir})
        b->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_cadastrar);
    botoes->addWidget(bt_alterar);
    botoes->addWidget(bt_excluir);
    botoes->addStretch();
    botoes->addWidget(bt_salvar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addWidget(gb_dados);
    l->addLayout(botoes);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TAbaDetalhe::cadastrar);
    connect(bt_alterar, &QPushButton::clicked, this, &TAbaDetalhe::alterar);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (!m_edicao)
            alterar();
    });
    // Enter has an empty handler, so on this grid only the double click leads to alterar().
    connect(grid, &ui::DBGrid::enterPressed, this, [] {});
    connect(bt_excluir, &QPushButton::clicked, this, &TAbaDetalhe::excluir);
    connect(bt_salvar, &QToolButton::clicked, this, &TAbaDetalhe::salvar);
    connect(bt_cancelar, &QToolButton::clicked, this, &TAbaDetalhe::cancelar);
    // The list of extras is still empty here. Widgets added to it later take their state at the
    // next call of modo().
    modo(false);
}

void TAbaDetalhe::modo(bool edicao)
{
    m_edicao = edicao;
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, grid})
        w->setEnabled(!edicao);
    gb_dados->setEnabled(edicao);
    bt_salvar->setEnabled(edicao);
    bt_cancelar->setEnabled(edicao);
    for (QWidget *w : std::as_const(extras))
        w->setEnabled(edicao);
    // The focus moves only after the fields are enabled, because a disabled widget cannot take it.
    if (edicao && primeiro)
        primeiro->setFocus();
}

void TAbaDetalhe::cadastrar()
{
    if (podeincluir && !podeincluir())
        return;
    try {
        if (!m_ds->active())
            return;
        // A current row with key 57 leads to append(); key 0 or no current row leads to insert().
        if (m_ds->recNo() >= 0 && m_ds->value(m_ds->keyField()).toLongLong() != 0)
            m_ds->append();
        else
            m_ds->insert();
        if (novo)
            novo(*m_ds);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    modo(true);
}

void TAbaDetalhe::alterar()
{
    // A row whose key is 0 counts as no record, so there is nothing to edit.
    if (!m_ds->active() || m_ds->recNo() < 0 || m_ds->value(m_ds->keyField()).toLongLong() == 0)
        return;
    try {
        m_ds->edit();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    modo(true);
}

void TAbaDetalhe::excluir()
{
    if (!m_ds->active() || m_ds->recNo() < 0 || m_ds->value(m_ds->keyField()).toLongLong() == 0)
        return;
    // "No" is the default button, so a hasty Enter does not delete the row.
    if (ui::messageBox(QStringLiteral("Excluir"), pergunta ? pergunta(*m_ds) : QStringLiteral("Deseja excluir o registro selecionado?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        m_ds->remove();
        m_ds->transaction()->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TAbaDetalhe::salvar()
{
    // Clicking a tool button does not take the focus from the field, so text still being typed is
    // handed over here. Edits outside gb_dados are not reached.
    for (ui::DBEdit *e : gb_dados->findChildren<ui::DBEdit *>())
        e->commitText();
    // The savepoint is set before antesgravar runs, so on a failed post what the callback wrote in
    // this transaction is undone too, while the user stays in edit mode to correct the row.
    db::SavepointGuard guarda(m_ds->transaction());
    try {
        if (antesgravar)
            antesgravar(*m_ds);
        m_ds->post();
        guarda.release();
        m_ds->transaction()->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    modo(false);
}

void TAbaDetalhe::cancelar()
{
    if (m_ds->editing())
        m_ds->cancel();
    modo(false);
}
