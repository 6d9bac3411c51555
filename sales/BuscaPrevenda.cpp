#include "BuscaPrevenda.h"

#include "Vendas.h"
#include "db/Query.h"

TBuscaPrevendaForm *BuscaPrevendaForm = nullptr;

TBuscaPrevendaForm::TBuscaPrevendaForm(QWidget *parent)
    : BuscaDocumento(parent)
{
    Config c = documento(QStringLiteral("CODIGO"), QStringLiteral("NOMECLIENTE"));
    c.titulo = QStringLiteral("Localizar Pré Venda");
    c.nome = QStringLiteral("BuscaPrevendaForm");
    c.tabela = QStringLiteral("PREVENDA");
    c.selecao = QStringLiteral("CODIGO, DATA, HORA, IDCLIENTE, NOMECLIENTE, NOMEVENDEDOR, TOTAL, FICHA");
    c.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("DATA"), QStringLiteral("Data")},
                 {QStringLiteral("HORA"), QStringLiteral("Hora")},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli.")},
                 {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente")},
                 {QStringLiteral("NOMEVENDEDOR"), QStringLiteral("Vendedor")},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total")},
                 {QStringLiteral("FICHA"), QStringLiteral("Ficha")}};
    c.larguras = {75, 85, 55, 75, 230, 160, 95, 80};
    configurar(c);
    BuscaQuery->setDisplayFormat(QStringLiteral("TOTAL"), QStringLiteral("2"));
    resize(900, 440);
}

bool TBuscaPrevendaForm::gravar(const db::Query &linha)
{
    if (VendasForm)
        VendasForm->sEdit2->setText(linha.asString(QStringLiteral("CODIGO")));
    return false;
}
