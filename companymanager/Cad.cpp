/*
 * Edits the current row of a dataset that belongs to the opener, through edits bound to its
 * fields. "Gravar" posts the row, commits and accepts; a database error is shown and keeps the
 * dialog open. Accepting and rejecting both pass through done(), which cancels a row still being
 * edited. The opener therefore needs no cleanup after exec().
 */
#include "Cad.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

namespace celmora {

// The dataset is borrowed, not owned, and must outlive the dialog.
TCadForm::TCadForm(db::Dataset *empresaQuery, QWidget *parent)
    : QDialog(parent), m_empresa(empresaQuery)
{
    setObjectName(QStringLiteral("CadForm"));
    setWindowTitle(QStringLiteral("Cadastro"));

    sDBEdit1 = new ui::DBEdit(empresaQuery, QStringLiteral("RAZAO"), this);
    sDBEdit1->setObjectName(QStringLiteral("sDBEdit1"));
    sDBEdit2 = new ui::DBEdit(empresaQuery, QStringLiteral("CNPJ"), this);
    sDBEdit2->setObjectName(QStringLiteral("sDBEdit2"));
    sDBEdit3 = new ui::DBEdit(empresaQuery, QStringLiteral("NOMEFANTASIA"), this);
    sDBEdit3->setObjectName(QStringLiteral("sDBEdit3"));
    sDBEdit1->setMinimumWidth(380);

    auto *campos = new QFormLayout;
    campos->addRow(QString::fromUtf8("Razão Social:"), sDBEdit1);
    campos->addRow(QStringLiteral("CNPJ:"), sDBEdit2);
    campos->addRow(QStringLiteral("Fantasia:"), sDBEdit3);

    sBitBtn1 = new QPushButton(QStringLiteral("Gravar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    // Qt makes push buttons in a dialog auto-default; with that off on both, Enter in an edit
    // presses neither of them.
    sBitBtn1->setAutoDefault(false);
    sBitBtn2->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sBitBtn1);
    botoes->addWidget(sBitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    connect(sBitBtn1, &QPushButton::clicked, this, &TCadForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TCadForm::sBitBtn2Click);
}

// "Gravar": a new row takes its code from GEN_EMPRESA_ID; saved at once. A refused post
// leaves the dialog open with the row as typed.
void TCadForm::sBitBtn1Click()
{
    try {
        // The order matters: accept() ends in FormClose(), which would cancel a row not yet
        // posted. An exception from either call skips accept().
        m_empresa->post();
        m_empresa->transaction()->commitRetaining();
        accept();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TCadForm::sBitBtn2Click()
{
    // The typed values are dropped by done(), which reject() calls.
    reject();
}

void TCadForm::FormClose()
{
    // The test lets a row already posted by "Gravar" pass through untouched.
    if (m_empresa->editing())
        m_empresa->cancel();
}

// QDialog sends accept() and reject() through here, and Escape or the window's close button ends
// in reject(). The dataset is settled before QDialog::done() lets exec() return.
void TCadForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

} // namespace celmora
