/*
 * Configures a search over GRUPOSSERV and copies CODIGO and DESCRICAO of the chosen group into the
 * service. The row's own key, IDGRUPO, is read but neither shown nor copied.
 */
#include "BuscaGrupoServ.h"

#include "DM.h"

TBuscaGrupoServForm *BuscaGrupoServForm = nullptr;

TBuscaGrupoServForm::TBuscaGrupoServForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Grupo de Serviço");
    c.nome = QStringLiteral("BuscaGrupoServForm");
    c.tabela = QStringLiteral("GRUPOSSERV");
    c.selecao = QStringLiteral("IDGRUPO, CODIGO, DESCRICAO");
    c.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Grupo")}};
    c.larguras = {90, 300};
    c.ordemFixa = QStringLiteral("DESCRICAO");
    c.texto = {QString(), ui::TipoPesquisa::Contem, {QStringLiteral("DESCRICAO")}};
    c.chaveVazia = QStringLiteral("IDGRUPO");
    c.ficaSemLinha = true;
    c.destinos = {{[] { return DM->ServQuery; },
                   {{QStringLiteral("GRUPOCOD"), QStringLiteral("CODIGO")}, {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO")}}}};
    configurar(c);
    resize(480, 380);
}

void TBuscaGrupoServForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
}

void TBuscaGrupoServForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    // The automatic search belongs to the first showing alone. Show events can come again, and
    // without this flag each would repeat the query. The flag is set before the search, so a
    // further show event during it does not start another.
    if (m_pesquisou)
        return;
    m_pesquisou = true;
    pesquisar();
}
