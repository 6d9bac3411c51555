/*
 * Lists the companies and hands the chosen one to the main window. The first showing reruns
 * DM->EmpresaQuery over the whole table; OK or a double click then passes the current row's id and
 * name to PrincipalForm->definirempresa, and the dialog is accepted only if that throws no
 * database error. The dataset belongs to DM, so the SQL set here stays in it after the dialog
 * closes.
 */
#include "BuscaEmpresa.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "DM.h"
#include "Principal.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TBuscaEmpresaForm *BuscaEmpresaForm = nullptr;

TBuscaEmpresaForm::TBuscaEmpresaForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BuscaEmpresaForm"));
    setWindowTitle(QStringLiteral("Selecionar Empresa"));

    grid_empresas = new ui::DBGrid(this);
    grid_empresas->setObjectName(QStringLiteral("grid_empresas"));
    grid_empresas->setDataset(DM->EmpresaQuery);
    grid_empresas->setColumns({
        {QStringLiteral("IDEMPRESA"), QStringLiteral("Código"), 60},
        {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 330},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 140},
    });
    grid_empresas->horizontalHeader()->setStretchLastSection(true);
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_ok);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grid_empresas);
    l->addLayout(botoes);
    setFixedSize(580, 340);

    connect(bt_ok, &QPushButton::clicked, this, &TBuscaEmpresaForm::bt_okClick);
    connect(grid_empresas, &ui::DBGrid::rowDoubleClicked, this, &TBuscaEmpresaForm::bt_okClick);
}

void TBuscaEmpresaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again for the same dialog; the flag keeps a later one from rereading
    // the list and losing the current row.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TBuscaEmpresaForm::FormShow()
{
    try {
        DM->EmpresaQuery->close();
        DM->EmpresaQuery->setSQL(QStringLiteral("select * from empresa order by idempresa"));
        DM->EmpresaQuery->open();
        grid_empresas->setFocus();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TBuscaEmpresaForm::bt_okClick()
{
    db::Dataset *q = DM->EmpresaQuery;
    // The id is read only once the dataset is known to be open and on a row. Without a row, or
    // with id 0, the click does nothing and the dialog stays open.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDEMPRESA")) == 0)
        return;
    try {
        PrincipalForm->definirempresa(int(q->asInteger(QStringLiteral("IDEMPRESA"))),
                                      q->asString(QStringLiteral("RAZAO")));
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    accept();
}
