/*
 * Sets up the shared search form over PLANODECONTA: the constructor gives it the table, columns
 * and text filter, condicoes narrows the rows to one tipo, and gravar keeps the chosen key and
 * description.
 */
#include "BuscaPlanoConta.h"

#include "db/Query.h"

TBuscaPlanoContaForm *BuscaPlanoContaForm = nullptr;

TBuscaPlanoContaForm::TBuscaPlanoContaForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Plano de Conta");
    c.nome = QStringLiteral("BuscaPlanoContaForm");
    c.tabela = QStringLiteral("PLANODECONTA");
    c.selecao = QStringLiteral("IDPLANOCONTA, DESCRICAO");
    c.colunas = {{QStringLiteral("DESCRICAO"), QStringLiteral("Plano de Conta")}};
    c.larguras = {380};
    c.ordemFixa = QStringLiteral("DESCRICAO");
    c.texto = {QString(), ui::TipoPesquisa::Contem, {QStringLiteral("DESCRICAO")}};
    c.chaveVazia = QStringLiteral("IDPLANOCONTA");
    configurar(c);
    resize(460, 420);
}

void TBuscaPlanoContaForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("TIPO = %1"), tipo);
}

bool TBuscaPlanoContaForm::gravar(const db::Query &linha)
{
    idplanoconta = linha.value(QStringLiteral("IDPLANOCONTA"));
    descricao = linha.asString(QStringLiteral("DESCRICAO"));
    return true;
}

void TBuscaPlanoContaForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    // A form hidden and shown again gets another show event; the flag limits the automatic search
    // to the first, so tipo must be set before then.
    if (m_pesquisou)
        return;
    m_pesquisou = true;
    pesquisar();
}
