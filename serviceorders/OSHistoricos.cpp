/*
 * Shows the situation history and the registration stamps of the current service order. Everything
 * is built in the constructor: the grid is bound to DM_OS->OSHistQuery and the fields to columns
 * of DM_OS->OSQuery, so the dialog copies no data itself. It neither opens nor moves these
 * datasets, so both must already stand on the wanted order.
 */
#include "OSHistoricos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DM.h"

TOSHistoricosForm *OSHistoricosForm = nullptr;

TOSHistoricosForm::TOSHistoricosForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OSHistoricosForm"));
    setWindowTitle(QStringLiteral("Históricos da OS"));
    db::Dataset *os = DM_OS->OSQuery;

    auto *gh = new QGroupBox(QStringLiteral("Históricos das Situações"), this);
    DBGrid1 = new ui::DBGrid(gh);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                         {QStringLiteral("HORA"), QStringLiteral("Hora"), 60},
                         {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 140},
                         {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 200}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Only binds the grid; the rows shown are those the query already holds.
    DBGrid1->setDataset(DM_OS->OSHistQuery);
    (new QVBoxLayout(gh))->addWidget(DBGrid1);

    // Builds one field bound to a column of the order. Read-only matters because the control is
    // attached to the same dataset the order is edited through.
    auto campo = [this, os](const char *nome, const char *coluna) {
        auto *e = new ui::DBEdit(os, QString::fromLatin1(coluna), this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    ed_datacad = campo("ed_datacad", "DATACAD");
    ed_usuariocad = campo("ed_usuariocad", "USUARIOCAD");
    ed_dataalt = campo("ed_dataalt", "DATAALT");
    ed_usuarioalt = campo("ed_usuarioalt", "USUARIOALT");
    ed_webdatapost = campo("ed_webdatapost", "WEBDATAPOST");
    ed_webdataatualiza = campo("ed_webdataatualiza", "WEBDATAATUALIZA");

    auto *gc = new QGroupBox(QStringLiteral("Informações de Cadastro"), this);
    auto *lc = new QGridLayout(gc);
    // The labels are created without a parent; the layout installed on the group box gives them
    // one, which then owns and deletes them. The fields are likewise moved from the dialog to
    // their group box.
    lc->addWidget(new QLabel(QStringLiteral("Data de Cadastro:")), 0, 0);
    lc->addWidget(ed_datacad, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Usuário:")), 0, 2);
    lc->addWidget(ed_usuariocad, 0, 3);
    lc->addWidget(new QLabel(QStringLiteral("Última Alteração:")), 1, 0);
    lc->addWidget(ed_dataalt, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Usuário:")), 1, 2);
    lc->addWidget(ed_usuarioalt, 1, 3);
    auto *gw = new QGroupBox(QStringLiteral("OS Web (Data Postagem / Data Última Atualização)"), this);
    auto *lw = new QHBoxLayout(gw);
    lw->addWidget(ed_webdatapost);
    lw->addWidget(ed_webdataatualiza);

    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("bt_fechar"));
    // Nothing here can be changed, so closing has nothing to save or undo.
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(gh, 1);
    l->addWidget(gc);
    l->addWidget(gw);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(fechar);
    l->addLayout(b);
    resize(560, 480);
}
