/*
 * Sets up the city picker by describing table, columns and targets in a Config handed to
 * ui::FormBusca. The chosen city's name and ID go to the customer, supplier and employee datasets,
 * and condicoes() limits the list to one state.
 */
#include "BuscaCid.h"

#include "DM.h"

TBuscaCidForm *BuscaCidForm = nullptr;

TBuscaCidForm::TBuscaCidForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Cidade");
    c.nome = QStringLiteral("BuscaCidForm");
    c.tabela = QStringLiteral("CIDADES");
    c.selecao = QStringLiteral("ID, IDUF, NOME, UF");
    c.colunas = {{QStringLiteral("NOME"), QStringLiteral("Cidade")}, {QStringLiteral("UF"), QStringLiteral("UF")}};
    c.larguras = {300, 40};
    c.ordemFixa = QStringLiteral("NOME");
    c.texto = {QString(), ui::TipoPesquisa::Contem, {QStringLiteral("NOME")}};
    c.chaveVazia = QStringLiteral("ID");
    c.campoLetra = QStringLiteral("NOME");
    // every register being edited receives the city
    c.todos = true;
    const QList<Campo> campos = {{QStringLiteral("CIDADE"), QStringLiteral("NOME")}, {QStringLiteral("IDCIDADE"), QStringLiteral("ID")}};
    // The lambdas read DM when they are called, not when the form is built.
    c.destinos = {{[] { return DM->CliQuery; }, campos},
                  {[] { return DM->ForneQuery; }, campos},
                  {[] { return DM->FuncionariosQuery; }, campos}};
    configurar(c);
    resize(420, 420);
}

// uff has to be set before the search runs, since it is passed on as it stands.
void TBuscaCidForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("UF = %1"), uff);
}
