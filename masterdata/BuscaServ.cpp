#include "BuscaServ.h"

#include <QHeaderView>
#include <cmath>

#include "DM.h"
#include "TabelasPreco.h"
#include "ui/DBControls.h"

TBuscaServForm *BuscaServForm = nullptr;

namespace {

// Grid columns of the three prices.
constexpr int BUSCASERV_PRECO = 4;

// Into the current line: edit state, or insert state when the lines are empty.
void buscaserv_editar(db::Dataset &linhas)
{
    if (linhas.editing())
        return;
    if (linhas.active() && linhas.isEmpty())
        linhas.insert();
    else
        linhas.edit();
}

// The text as long as the target column holds it (the order lines keep shorter descriptions).
QString buscaserv_caber(db::Dataset &linhas, const QString &campo, const QString &texto)
{
    const db::FieldDef *f = linhas.fieldDef(campo);
    return f && f->size > 0 ? texto.left(f->size) : texto;
}

} // namespace

TBuscaServForm::TBuscaServForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Serviço");
    c.nome = QStringLiteral("BuscaServForm");
    c.tabela = QStringLiteral("SERVICOS");
    c.selecao = QStringLiteral("NSERVICO, DESCRICAO, VALOR, VALOR2, VALOR3, UNIDADE, GRUPO");
    c.colunas = {
        {QStringLiteral("NSERVICO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo")},
        {QStringLiteral("VALOR"), QStringLiteral("Preço 01")},
        {QStringLiteral("VALOR2"), QStringLiteral("Preço 02")},
        {QStringLiteral("VALOR3"), QStringLiteral("Preço 03")},
    };
    c.larguras = {70, 300, 40, 120, 80, 80, 80};
    c.colunaOrdem = 1;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("Descrição"), T::Contem, {QStringLiteral("DESCRICAO")}},
        {QStringLiteral("Código"), T::TerminaCom, {QStringLiteral("NSERVICO")}},
    };
    c.chaveVazia = QStringLiteral("NSERVICO");
    c.ficaSemLinha = true;
    configurar(c);
    for (const char *campo : {"VALOR", "VALOR2", "VALOR3"})
        BuscaQuery->setDisplayFormat(QString::fromLatin1(campo), QStringLiteral("2"));
    grid->verticalHeader()->show();
    grid->verticalHeader()->setFixedWidth(16);
    resize(860, 420);
}

void TBuscaServForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    const TabelasPreco t = tabelaspreco(QStringLiteral("SERV"));
    for (int i = 0; i < 3; ++i) {
        grid->datasetModel()->setCaption(BUSCASERV_PRECO + i, t.nomes[i]);
        grid->horizontalHeader()->setSectionHidden(BUSCASERV_PRECO + i, i >= t.quantas);
    }
}

void TBuscaServForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
}

bool TBuscaServForm::gravar(const db::Query &linha)
{
    const QString nservico = QStringLiteral("NSERVICO");
    const QString descricao = QStringLiteral("DESCRICAO");
    if (variavel == QLatin1String("os")) {
        db::Dataset &os = *DM_OS->OSServQuery;
        // the price of the order's service table; a name that is no table's (or none) takes the first
        const TabelasPreco t = tabelaspreco(QStringLiteral("SERV"));
        db::Dataset *ordem = DM_OS->OSQuery;
        const QString tabela = ordem->active() && ordem->recNo() >= 0 ? ordem->asString(QStringLiteral("TABELAPRECOS")) : QString();
        QString preco = QStringLiteral("VALOR");
        if (!tabela.isEmpty() && tabela == t.nomes[1])
            preco = QStringLiteral("VALOR2");
        else if (!tabela.isEmpty() && tabela == t.nomes[2])
            preco = QStringLiteral("VALOR3");
        const double valor = linha.asFloat(preco);
        buscaserv_editar(os);
        os.setValue(nservico, linha.value(nservico));
        os.setValue(descricao, buscaserv_caber(os, descricao, linha.asString(descricao)));
        os.setValue(QStringLiteral("VALOR"), valor);
        if (os.isNull(QStringLiteral("QTDE")))
            os.setValue(QStringLiteral("QTDE"), 1.0);
        os.setValue(QStringLiteral("VALORTOTAL"), std::round(valor * os.asFloat(QStringLiteral("QTDE")) * 100.0) / 100.0);
        return true;
    }
    if (variavel == QLatin1String("osterc")) {
        db::Dataset &terc = *DM_OS->OSServTercQuery;
        buscaserv_editar(terc);
        terc.setValue(nservico, linha.value(nservico));
        terc.setValue(descricao, buscaserv_caber(terc, descricao, linha.asString(descricao)));
        return true;
    }
    return false;
}
