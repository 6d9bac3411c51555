/*
 * Lists the rows of EMPRESA in a grid and lets the user add, change and delete them. The first
 * showing of the window connects the database and opens the query that feeds the grid. Adding and
 * changing put the dataset into insert or edit state and hand it to TCadForm, which posts and
 * commits; deleting is confirmed and committed here. The grid, the dialog and the button handlers
 * share one dataset, so its current row is the selection they all work on. The SQL console
 * receives the same connection and transaction.
 */
#include "Principal.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Cad.h"
#include "DM.h"
#include "IniFile.h"
#include "SQLForm.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

namespace celmora {

TPrincipalForm::TPrincipalForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PrincipalForm"));
    setWindowTitle(QStringLiteral("Gerenciamento de Empresas"));
    resize(640, 420);

    // Created first because the transaction comes from it and the dataset needs both. Nothing
    // connects yet; that waits for FormShow().
    Database = new db::Database(this);
    Database->setObjectName(QStringLiteral("Database"));
    Transaction = Database->defaultTransaction();
    Transaction->setObjectName(QStringLiteral("Transaction"));
    EmpresaQuery = new db::Dataset(Database, Transaction, this);
    EmpresaQuery->setObjectName(QStringLiteral("EmpresaQuery"));
    EmpresaQuery->setSQL(QStringLiteral("select * from EMPRESA"));
    // Names the table, its key column and the generator that supplies new codes.
    EmpresaQuery->setUpdateTable(QStringLiteral("EMPRESA"), QStringLiteral("IDEMPRESA"), QStringLiteral("GEN_EMPRESA_ID"));
    // Celmora writes only its own columns, so that the others stay as they are in the table
    // even when Brevant changed them after the list was read.
    EmpresaQuery->setInsertSQL(QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ, NOMEFANTASIA) "
                                              "values (:IDEMPRESA, :RAZAO, :CNPJ, :NOMEFANTASIA)"));
    // IDEMPRESA appears only in the where clause, so changing a company never changes its code.
    EmpresaQuery->setModifySQL(QStringLiteral("update EMPRESA set RAZAO = :RAZAO, CNPJ = :CNPJ, "
                                              "NOMEFANTASIA = :NOMEFANTASIA where IDEMPRESA = :OLD_IDEMPRESA"));

    auto *central = new QWidget(this);
    setCentralWidget(central);

    sImage1 = new QLabel(central);
    sImage1->setObjectName(QStringLiteral("sImage1"));
    sImage1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    sLabel1 = new QLabel(QStringLiteral("Lista de Empresas"), central);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    // A changed copy has to be set back on the label. With a 9 point default font the title
    // becomes 13 point bold.
    QFont titulo = sLabel1->font();
    titulo.setPointSize(titulo.pointSize() + 4);
    titulo.setBold(true);
    sLabel1->setFont(titulo);
    auto *topo = new QHBoxLayout;
    topo->addWidget(sImage1);
    topo->addWidget(sLabel1);
    topo->addStretch();

    sDBGrid1 = new ui::DBGrid(central);
    sDBGrid1->setObjectName(QStringLiteral("sDBGrid1"));
    sDBGrid1->setDataset(EmpresaQuery);
    // Each entry gives field, heading and width. NOMEFANTASIA is not listed, but the query selects
    // every column, so the dialog can still edit it.
    sDBGrid1->setColumns({{QStringLiteral("IDEMPRESA"), QString::fromUtf8("Código"), 60},
                          {QStringLiteral("RAZAO"), QString::fromUtf8("Razão Social"), 360},
                          {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 150}});

    sBitBtn2 = new QPushButton(QStringLiteral("Cadastrar"), central);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3 = new QPushButton(QStringLiteral("Alterar"), central);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn4 = new QPushButton(QStringLiteral("Excluir"), central);
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn1 = new QPushButton(QStringLiteral("Fechar"), central);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Outros1 = PopupMenu1->addAction(QStringLiteral(":: Outros"));
    Outros1->setObjectName(QStringLiteral("Outros1"));
    Outros1->setEnabled(false);
    ComandosSQL1 = PopupMenu1->addAction(QStringLiteral("Comandos SQL"));
    ComandosSQL1->setObjectName(QStringLiteral("ComandosSQL1"));
    sSpeedButton1 = new QToolButton(central);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setText(QStringLiteral("Outros"));
    sSpeedButton1->setMenu(PopupMenu1);
    // The button has no action of its own, so a press opens the menu at once.
    sSpeedButton1->setPopupMode(QToolButton::InstantPopup);
    sSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(sBitBtn2);
    botoes->addWidget(sBitBtn3);
    botoes->addWidget(sBitBtn4);
    botoes->addWidget(sSpeedButton1);
    botoes->addStretch();
    botoes->addWidget(sBitBtn1);

    auto *layout = new QVBoxLayout(central);
    layout->addLayout(topo);
    // Stretch 1 gives the grid the extra height when the window grows; the title and the buttons
    // keep theirs.
    layout->addWidget(sDBGrid1, 1);
    layout->addLayout(botoes);

    connect(sBitBtn1, &QPushButton::clicked, this, &TPrincipalForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TPrincipalForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TPrincipalForm::sBitBtn3Click);
    connect(sBitBtn4, &QPushButton::clicked, this, &TPrincipalForm::sBitBtn4Click);
    connect(ComandosSQL1, &QAction::triggered, this, &TPrincipalForm::ComandosSQL1Click);
}

TPrincipalForm::~TPrincipalForm() = default;

// Show events can come more than once, for instance when the window is restored after being
// minimised; m_shown limits the start-up work to the first.
void TPrincipalForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        // Set before FormShow(), which may open a modal box: its event loop could deliver another
        // show event and start a second connection.
        m_shown = true;
        FormShow();
    }
}

// Runs with the window already shown, so message boxes have a visible parent. A failure leaves the
// window open without a list.
void TPrincipalForm::FormShow()
{
    TDM::avisarconfigaberto(this);
    const IniFile ini(configIniPath());
    // Name and password must be set before connect() uses them.
    Database->setDatabaseName(ini.readString(QStringLiteral("geral"), QStringLiteral("base")));
    Database->setPassword(TDM::databasePassword());
    try {
        // When connect() throws, open() is skipped and the query stays closed; codigoatual() then
        // gives 0, so "Alterar" and "Excluir" do nothing.
        Database->connect();
        EmpresaQuery->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Closing the window ends the program; closing commits nothing (each save commits its own rows).
void TPrincipalForm::closeEvent(QCloseEvent *event)
{
    // After a failed start-up there is no connection to end.
    if (Database->connected()) {
        try {
            Database->disconnect();
        } catch (const db::DbError &e) {
            // The error is only reported; the event still goes on to QMainWindow, so a failed
            // disconnect does not keep the window open.
            ui::error(QStringLiteral("ERRO"), e.message(), this);
        }
    }
    QMainWindow::closeEvent(event);
}

// The handlers for changing and deleting take 0 as "nothing to act on", so a company's code must
// not be 0.
qint64 TPrincipalForm::codigoatual() const
{
    // active() is tested first, so a closed query is not asked for its record number. A negative
    // number means no current row, as in an empty list.
    if (!EmpresaQuery->active() || EmpresaQuery->recNo() < 0)
        return 0;
    return EmpresaQuery->asInteger(QStringLiteral("IDEMPRESA"));
}

void TPrincipalForm::sBitBtn1Click()
{
    // Goes through closeEvent(), so the button disconnects just as the window's own close button
    // does.
    close();
}

// "Cadastrar": a new row after the last one (or the first of an empty list), typed in the dialog.
void TPrincipalForm::sBitBtn2Click()
{
    try {
        // Built before the row is started, so the edits are already bound to the dataset when it
        // enters insert state. If starting the row throws, the dialog is destroyed without being
        // shown.
        TCadForm CadForm(EmpresaQuery, this);
        // With three companies listed, recNo() is 0 or more and append() is used; on an empty list
        // it is negative and insert() starts the first row.
        if (EmpresaQuery->recNo() >= 0)
            EmpresaQuery->append();
        else
            EmpresaQuery->insert();
        // The result is not needed: the dialog has either saved and committed the row or cancelled
        // it by the time exec() returns.
        CadForm.exec();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TPrincipalForm::sBitBtn3Click()
{
    // Without a current row there is nothing to put into edit state.
    if (codigoatual() == 0)
        return;
    try {
        TCadForm CadForm(EmpresaQuery, this);
        // Must precede exec(), because the dialog posts the row but does not start the edit
        // itself.
        EmpresaQuery->edit();
        CadForm.exec();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TPrincipalForm::sBitBtn4Click()
{
    if (codigoatual() == 0)
        return;
    // The company's name goes on the second line, so the user sees which row is about to be
    // deleted.
    const QString texto = QStringLiteral("Deseja excluir a empresa selecionada?\n")
                          + EmpresaQuery->asString(QStringLiteral("RAZAO"));
    // Any answer other than Yes leaves the row alone.
    if (ui::messageBox(QStringLiteral("Excluir"), texto, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        EmpresaQuery->remove();
        // Committed at once, since closing the window commits nothing. If remove() throws, this is
        // skipped and the error is shown.
        Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TPrincipalForm::ComandosSQL1Click()
{
    // Because the transaction is shared with the list, the commit of a later save or deletion also
    // covers work from the console still pending in it.
    TSQLForm SQLForm(Database, Transaction, this);
    SQLForm.exec();
}

} // namespace celmora
