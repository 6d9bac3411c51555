/*
 * Two pickers over the one table GRUPOS, which holds groups and subgroups told apart by its
 * SUBGRUPO column. Each constructor builds a Config that sends the code and name of the chosen row
 * to the product, and each form searches as soon as it is shown. The subgroup picker also depends
 * on sLabel2, which must carry the parent group's code before the form appears.
 */
#include "BuscaGrupo.h"

#include "DM.h"

TBuscaGrupoForm *BuscaGrupoForm = nullptr;
TBuscaSubgrupoForm *BuscaSubgrupoForm = nullptr;

TBuscaGrupoForm::TBuscaGrupoForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Grupo");
    c.nome = QStringLiteral("BuscaGrupoForm");
    c.tabela = QStringLiteral("GRUPOS");
    c.selecao = QStringLiteral("COD, GRUPO");
    c.colunas = {{QStringLiteral("COD"), QStringLiteral("Código")}, {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}};
    c.larguras = {70, 250};
    c.ordemFixa = QStringLiteral("GRUPO");
    c.texto = {QString(), ui::TipoPesquisa::Contem, {QStringLiteral("GRUPO")}};
    c.chaveVazia = QStringLiteral("COD");
    c.destinos = {{[] { return DM->ProdQuery; },
                   {{QStringLiteral("GRUPOCOD"), QStringLiteral("COD")}, {QStringLiteral("GRUPO"), QStringLiteral("GRUPO")}}}};
    configurar(c);
    resize(420, 360);
}

void TBuscaGrupoForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("SUBGRUPO = 'nao'"));
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
}

// The base handles the event first and the search follows. It runs again at each showing, so a
// form that is reused lists current rows.
void TBuscaGrupoForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    pesquisar();
}

TBuscaSubgrupoForm::TBuscaSubgrupoForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    // The text cod is a placeholder; the caller replaces it with a real group code.
    sLabel2 = new QLabel(QStringLiteral("cod"), this);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->hide();
    Config c;
    c.titulo = QStringLiteral("Localizar Subgrupo");
    c.nome = QStringLiteral("BuscaSubgrupoForm");
    c.tabela = QStringLiteral("GRUPOS");
    c.selecao = QStringLiteral("COD, GRUPO");
    c.colunas = {{QStringLiteral("COD"), QStringLiteral("Código")}, {QStringLiteral("GRUPO"), QStringLiteral("Subgrupo")}};
    c.larguras = {70, 250};
    c.ordemFixa = QStringLiteral("GRUPO");
    c.chaveVazia = QStringLiteral("COD");
    // A subgroup's name is also stored in the column GRUPO, hence the pair from GRUPO to the
    // product's SUBGRUPO.
    c.destinos = {{[] { return DM->ProdQuery; },
                   {{QStringLiteral("SUBGRUPOCOD"), QStringLiteral("COD")}, {QStringLiteral("SUBGRUPO"), QStringLiteral("GRUPO")}}}};
    configurar(c);
    resize(420, 360);
}

void TBuscaSubgrupoForm::condicoes(ui::Condicoes &c) const
{
    // every subgroup of the group, whatever is typed
    c.adicionar(QStringLiteral("SUBGRUPO = 'sim'"));
    // The label is read while the conditions are built, so changing it later has no effect until
    // the next search.
    c.adicionar(QStringLiteral("PRINCIPALCOD = %1"), sLabel2->text());
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
}

void TBuscaSubgrupoForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    pesquisar();
}
