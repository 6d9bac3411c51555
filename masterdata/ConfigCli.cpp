/*
 * Edits the current company's single CONFIGCLI row in DM->ConfigCliQuery through data-bound
 * controls. The first showEvent calls FormShow, which puts the row, or a new one, in an editing
 * state. bt_gravarClick posts and commits it, and reject cancels the pending edit. The dataset
 * belongs to DM, so no editing state should outlive the dialog.
 */
#include "ConfigCli.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DM.h"
#include "Contexto.h"
#include "ui/Messages.h"

TConfigCliForm *ConfigCliForm = nullptr;

TConfigCliForm::TConfigCliForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigCliForm"));
    setWindowTitle(QStringLiteral("Configurações Clientes"));
    db::Dataset *cfg = DM->ConfigCliQuery;
    auto *campos = new QFormLayout;
    // The columns are numbered from 1 and the captions padded to two digits: i = 0 binds CAMPO1
    // under "Campo 01", i = 9 binds CAMPO10 under "Campo 10".
    for (int i = 0; i < 10; ++i) {
        ed_campo[i] = new ui::DBEdit(cfg, QStringLiteral("CAMPO%1").arg(i + 1), this);
        ed_campo[i]->setObjectName(QStringLiteral("ed_campo%1").arg(i + 1));
        campos->addRow(QStringLiteral("Campo %1").arg(i + 1, 2, 10, QLatin1Char('0')), ed_campo[i]);
    }
    ck_campos = new ui::DBCheckBox(cfg, QStringLiteral("VISIVELCAMPOS"), 1, 2,
                                   QStringLiteral("Mostrar aba de campos extras no cadastro."), this);
    ck_campos->setObjectName(QStringLiteral("ck_campos"));
    ck_contrato = new ui::DBCheckBox(cfg, QStringLiteral("VISIVELCONTRATO"), 1, 2,
                                     QStringLiteral("Mostrar aba de contrato no cadastro."), this);
    ck_contrato->setObjectName(QStringLiteral("ck_contrato"));
    ck_equip = new ui::DBCheckBox(cfg, QStringLiteral("VISIVELEQUIP"), 1, 2,
                                  QStringLiteral("Mostrar aba de equipamentos no cadastro."), this);
    ck_equip->setObjectName(QStringLiteral("ck_equip"));
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(ck_campos);
    l->addWidget(ck_contrato);
    l->addWidget(ck_equip);
    l->addLayout(botoes);
    connect(bt_gravar, &QPushButton::clicked, this, &TConfigCliForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TConfigCliForm::reject);
}

void TConfigCliForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the dialog again after hiding it raises this event again; the flag keeps a second
    // load from replacing the row being edited.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TConfigCliForm::FormShow()
{
    db::Dataset *cfg = DM->ConfigCliQuery;
    try {
        cfg->close();
        cfg->setSQL(QStringLiteral("select * from configcli where empresa = :pempresa"));
        cfg->setParam(QStringLiteral("pempresa"), empresaatual());
        cfg->open();
        // A company with no row yet, or one whose key reads as 0, gets a new record, so the
        // controls have something to edit either way.
        if (!cfg->isEmpty() && cfg->asInteger(QStringLiteral("IDCONFIGCLI")) != 0)
            cfg->edit();
        else
            cfg->append();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TConfigCliForm::bt_gravarClick()
{
    db::Dataset *cfg = DM->ConfigCliQuery;
    try {
        // Text still being typed is not yet in the dataset; it has to be written there before the
        // post.
        for (ui::DBEdit *e : ed_campo)
            e->commitText();
        // After a post that worked and a commit that failed the dataset is no longer editing, so a
        // second "Gravar" has to reopen the edit.
        if (!cfg->editing())
            cfg->edit();
        // A new row needs its company, or the select in FormShow would not find it next time.
        cfg->setValue(QStringLiteral("EMPRESA"), empresaatual());
        cfg->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    accept();
}

void TConfigCliForm::reject()
{
    if (DM->ConfigCliQuery->editing())
        DM->ConfigCliQuery->cancel();
    QDialog::reject();
}
