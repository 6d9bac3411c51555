/*
 * Builds the asset list on ui::FrameLista over DM->FerramentasQuery, with a department box and an
 * inactive box as extra filters. preparar fills the department box, condicoes turns both boxes
 * into SQL conditions, and abrirEdicao gives new records their starting values before
 * CadPatrimonioForm is shown. No row colour is defined here, so the base class decides it.
 */
#include "FrmPatrimonio.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "CadPatrimonio.h"
#include "DM.h"
#include "Registros.h"
#include "ui/ModalForm.h"

TFramePatrimonio::TFramePatrimonio(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FramePatrimonio"));
    Config c;
    c.tabela = QStringLiteral("FERRAMENTAS");
    c.lista = DM->FerramentasQuery;
    c.campoChave = QStringLiteral("IDFERRAMENTA");
    // The grid key differs from the table name FERRAMENTAS, so the two must not be taken for one
    // another.
    c.chaveGrade = QStringLiteral("PATRIMONIO");
    c.titulo = QStringLiteral("Patrimônio");
    c.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código / Nº de Controle"), 175},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260},
        {QStringLiteral("NSERIE"), QStringLiteral("Nº de Serie"), 110},
        {QStringLiteral("LOCALIZAINT"), QStringLiteral("Localização Interna"), 140},
        {QStringLiteral("LOCALIZAEXT"), QStringLiteral("Localização Externa"), 140},
        {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 50},
        {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário Resp."), 180},
        {QStringLiteral("DEPARTAMENTO"), QStringLiteral("Departamento"), 130},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 70},
    };
    // Counted from zero, entry 1 of c.colunas is DESCRICAO, also used by campoLetra.
    c.colunaOrdem = 1;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("por Código"), T::TerminaCom, {QStringLiteral("CODIGO")}},
        {QStringLiteral("por Descrição"), T::Contem, {QStringLiteral("DESCRICAO")}},
        {QStringLiteral("por Nº de Serie"), T::TerminaCom, {QStringLiteral("NSERIE")}},
        {QStringLiteral("por Funcionário"), T::Contem, {QStringLiteral("FUNCIONARIO")}},
    };
    c.limite = false;
    c.campoLetra = QStringLiteral("DESCRICAO");
    c.nomeExportacao = QStringLiteral("Patrimonio");
    configurar(c);

    // one "Exportar" button (the spreadsheet) and no "Outros"
    bt_exportar->setMenu(nullptr);
    // A click now emits clicked instead of opening a menu, and that signal starts exportar.
    bt_exportar->setPopupMode(QToolButton::DelayedPopup);
    connect(bt_exportar, &QToolButton::clicked, this, &TFramePatrimonio::exportar);
    bt_outros->hide();

    cb_departamento = new QComboBox(this);
    cb_departamento->setObjectName(QStringLiteral("cb_departamento"));
    cb_departamento->setMinimumContentsLength(16);
    ck_inativos = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    ck_inativos->setObjectName(QStringLiteral("ck_inativos"));
    filtros->addWidget(new QLabel(QStringLiteral("por Departamento:"), this));
    filtros->addWidget(cb_departamento);
    filtros->addSpacing(8);
    filtros->addWidget(ck_inativos);
}

void TFramePatrimonio::preparar()
{
    // Read before the box is cleared, so if the lookup throws, the old entries are still there.
    const QStringList centros = registros::grupofin(QStringLiteral("CC"));
    // Clearing and refilling would otherwise emit index changes for choices the user never made.
    const QSignalBlocker b(cb_departamento);
    cb_departamento->clear();
    cb_departamento->addItem(QString());
    cb_departamento->addItems(centros);
    // the rebuilt list has nothing chosen
    cb_departamento->setCurrentIndex(-1);
}

void TFramePatrimonio::condicoes(ui::Condicoes &c) const
{
    // Index -1 and the blank first entry both give an empty text, so either one lists all
    // departments.
    if (!cb_departamento->currentText().isEmpty())
        c.adicionar(QStringLiteral("FERRAMENTAS.DEPARTAMENTO = %1"), cb_departamento->currentText());
    // The null test keeps assets without a status visible, since <> alone is not true for null.
    if (!ck_inativos->isChecked())
        c.adicionar(QStringLiteral("FERRAMENTAS.STATUS is null or FERRAMENTAS.STATUS <> 'Inativo'"));
}

void TFramePatrimonio::abrirEdicao()
{
    db::Dataset *q = lista();
    try {
        // Only a row being inserted gets the date and the active status; an existing asset keeps
        // its own values. If setting them fails, the error is shown and the form stays closed.
        if (q->state() == db::DatasetState::Insert) {
            q->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            q->setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
        }
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    ui::executar(CadPatrimonioForm, this);
}

QString TFramePatrimonio::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("DESCRICAO"));
}

void TFramePatrimonio::exportar()
{
    // the list is exported as it stands; a list never searched has nothing to export
    if (!lista()->active())
        return;
    exportarexcel();
}
