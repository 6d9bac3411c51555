/*
 * Builds the supplier list on top of ui::FrameLista: the constructor fills a Config around
 * DM->ForneQuery, passes it to configurar, then adapts the base buttons and adds one filter box.
 * The overrides supply what is particular to suppliers, namely the STATUS condition, the row
 * colour, the edit form and the deletion prompt. Exporting goes through exportar, which makes sure
 * there is an open list first.
 */
#include "FrmForne.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "BuscaForne.h"
#include "CadForne.h"
#include "DM.h"
#include "ui/ModalForm.h"

TFrameForne::TFrameForne(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameForne"));
    Config c;
    c.tabela = QStringLiteral("FORNECEDORES");
    c.lista = DM->ForneQuery;
    c.campoChave = QStringLiteral("IDFORNECEDOR");
    c.chaveGrade = QStringLiteral("FORNECEDORES");
    c.titulo = QStringLiteral("Fornecedores");
    c.colunas = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40},
        {QStringLiteral("COD"), QStringLiteral("Código"), 60},
        {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 260},
        {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia"), 180},
        {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF"), 130},
        {QStringLiteral("FONE1"), QStringLiteral("Fone 01"), 100},
        {QStringLiteral("FONE2"), QStringLiteral("Fone 02"), 100},
        {QStringLiteral("FONE3"), QStringLiteral("Fone 03"), 100},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 70},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 140},
    };
    // Counted from zero, entry 2 of c.colunas is RAZAO, the field campoLetra also names. Inserting
    // or moving a column before it means changing this number.
    c.colunaOrdem = 2;
    c.tipos = tipospesquisaforne();
    c.limite = false;
    c.campoLetra = QStringLiteral("RAZAO");
    c.nomeExportacao = QStringLiteral("Lista de Fornecedores");
    c.direitoCadastrar = QStringLiteral("CAD_FORNE_CAD");
    c.direitoAlterar = QStringLiteral("CAD_FORNE_ALT");
    c.direitoExcluir = QStringLiteral("CAD_FORNE_DEL");
    c.direitoExportar = QStringLiteral("CAD_FORNE_EXP");
    configurar(c);

    // one "Exportar" button (the spreadsheet) and no "Outros"
    bt_exportar->setMenu(nullptr);
    // Without a menu and with DelayedPopup a plain click emits clicked, which the connection below
    // needs.
    bt_exportar->setPopupMode(QToolButton::DelayedPopup);
    connect(bt_exportar, &QToolButton::clicked, this, &TFrameForne::exportar);
    bt_outros->hide();

    ck_inativos = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    ck_inativos->setObjectName(QStringLiteral("ck_inativos"));
    filtros->addWidget(ck_inativos);
}

void TFrameForne::condicoes(ui::Condicoes &c) const
{
    if (!ck_inativos->isChecked())
        c.adicionar(QStringLiteral("FORNECEDORES.STATUS is null or FORNECEDORES.STATUS <> 'Inativo'"));
}

QColor TFrameForne::corLinha(int row) const
{
    // A null STATUS reads as an empty text, matches neither case and gets the invalid default
    // QColor, meaning no colour of its own.
    const QString status = lista()->valueAt(row, QStringLiteral("STATUS")).toString();
    if (status == QLatin1String("Ativo"))
        return Qt::black;
    if (status == QLatin1String("Inativo"))
        return QColor(128, 128, 128);
    return {};
}

void TFrameForne::abrirEdicao()
{
    ui::executar(CadForneForm, this);
}

QString TFrameForne::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("RAZAO"));
}

void TFrameForne::exportar()
{
    // pesquisar runs only when the list is closed; if it returns false, no spreadsheet is made.
    if (!lista()->active() && !pesquisar())
        return;
    exportarexcel();
}
