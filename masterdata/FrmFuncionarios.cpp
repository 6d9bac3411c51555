/*
 * Builds the employee list on ui::FrameLista in the same way as the other list frames: a Config
 * around DM->FuncionariosQuery goes to configurar, after which the unused buttons are hidden and
 * the filter box is added. The overrides then give the search condition, the row colour, the edit
 * form and the deletion prompt.
 */
#include "FrmFuncionarios.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "CadFunc.h"
#include "DM.h"
#include "ui/ModalForm.h"

TFrameFuncionarios::TFrameFuncionarios(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameFuncionarios"));
    Config c;
    c.tabela = QStringLiteral("FUNCIONARIOS");
    c.lista = DM->FuncionariosQuery;
    c.campoChave = QStringLiteral("IDFUNCIONARIO");
    c.chaveGrade = QStringLiteral("FUNCIONARIOS");
    c.titulo = QStringLiteral("Funcionários");
    c.colunas = {
        {QStringLiteral("IDFUNCIONARIO"), QStringLiteral("Código"), 60},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
        {QStringLiteral("CARGO"), QStringLiteral("Departamento"), 140},
        {QStringLiteral("FONE"), QStringLiteral("Telefone"), 100},
        {QStringLiteral("CELULAR"), QStringLiteral("Celular"), 100},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 140},
        {QStringLiteral("ESTADO"), QStringLiteral("UF"), 35},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 220},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 130},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 70},
    };
    // Counted from zero, entry 1 of c.colunas is NOME, also the field of campoLetra, so this
    // number depends on the column order above.
    c.colunaOrdem = 1;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("Nome"), T::Contem, {QStringLiteral("NOME")}},
        {QStringLiteral("Cargo"), T::Contem, {QStringLiteral("CARGO")}},
        {QStringLiteral("Endereço"), T::Contem, {QStringLiteral("ENDERECO")}},
    };
    c.campoLetra = QStringLiteral("NOME");
    c.direitoCadastrar = QStringLiteral("CAD_FUNC_CAD");
    c.direitoAlterar = QStringLiteral("CAD_FUNC_ALT");
    c.direitoExcluir = QStringLiteral("CAD_FUNC_DEL");
    configurar(c);

    // the employee list has no export and no "Outros"
    bt_exportar->hide();
    bt_outros->hide();

    // condicoes reads this box without a null check, so it has to exist before the first search.
    ck_inativos = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    ck_inativos->setObjectName(QStringLiteral("ck_inativos"));
    filtros->addWidget(ck_inativos);
}

void TFrameFuncionarios::condicoes(ui::Condicoes &c) const
{
    // Null is tested separately because in SQL a null STATUS compared with <> is not true, and
    // employees without a status would vanish from the list.
    if (!ck_inativos->isChecked())
        c.adicionar(QStringLiteral("FUNCIONARIOS.STATUS is null or FUNCIONARIOS.STATUS <> 'Inativo'"));
}

QColor TFrameFuncionarios::corLinha(int row) const
{
    // Active rows are black and inactive ones grey; another or empty status returns an invalid
    // QColor.
    const QString status = lista()->valueAt(row, QStringLiteral("STATUS")).toString();
    if (status == QLatin1String("Ativo"))
        return Qt::black;
    if (status == QLatin1String("Inativo"))
        return QColor(128, 128, 128);
    return {};
}

void TFrameFuncionarios::abrirEdicao()
{
    ui::executar(CadFuncForm, this);
}

QString TFrameFuncionarios::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("NOME"));
}
