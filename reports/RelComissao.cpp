#include "RelComissao.h"

#include "db/Query.h"

#include <QPalette>

void TRelComissaoBaseForm::montarcomissao(report::Report &r, db::Query *q, const QString &titulo,
                                          const QString &filtro, const QList<Campo> &lista, const Totais &totais)
{
    const double w = r.width();
    report::Band &topo = r.titleBand(66);
    cabecalho(topo);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &cab = s.header(62);
    rotulo(cab, titulo, 0, 2, w, 18).bold().underline().size(12).center();
    rotulo(cab, filtro, 0, 22, w, 14).center();
    cab.hline(0, 40, w);
    // a column without heading prints under the heading before it ("DATA - HORA DA VENDA")
    QList<Coluna> cols = colunas(lista);
    for (int i = int(cols.size()) - 1; i > 0; --i)
        if (cols[i].titulo.isEmpty()) {
            cols[i - 1].w = cols[i].x + cols[i].w - cols[i - 1].x;
            cols.removeAt(i);
        }
    titulos(cab, 43, cols);
    cab.hline(0, 60, w);

    report::Band &linha = s.detail(14);
    linha.zebra(palette().color(QPalette::Base), QColor(192, 192, 192));
    campos(linha, q, lista);
    planilha(q, colunasplanilha(q, lista));

    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, totais.empresa, 0, 6, 400, 14).bold();
    for (const auto &[nome, coluna] : totais.rotulos) {
        const Campo &c = lista[coluna];
        rotulo(rodape, nome, c.x - 30, 6, c.w + 30, 14).bold().right();
    }
}

TRelComissaoForm::TRelComissaoForm(QWidget *parent)
    : TRelComissaoBaseForm(parent, QStringLiteral("Relatório de Comissão"))
{
    setObjectName(QStringLiteral("TRelComissaoForm"));
    ComissaoQuery = consulta(QStringLiteral("ComissaoQuery"));
    ComissaoRecQuery = consulta(QStringLiteral("ComissaoRecQuery"));
    for (const char *n : {"QRTitRep1", "QRTitRep2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("RELATÓRIO DE COMISSÃO"));
    for (const char *n : {"QRLabel10", "QRLabel18"})
        rotulo(QString::fromLatin1(n), QString());
    for (const char *n : {"qrl_empresa", "qrl_empresa2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("EMPRESA:"));
    for (const char *n : {"qrl_total_venda", "qrl_total_comissao", "qrl_total_venda2", "qrl_total_comissao2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
}

void TRelComissaoForm::construir(report::Report &r, int layout)
{
    if (layout == 1) {
        r.setPage(report::a4(), QPageLayout::Portrait);
        const double w = r.width();
        const QList<Campo> lista = {
            {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
            {28, 60, QStringLiteral("Nº PEDIDO"), QStringLiteral("NVENDA")},
            {90, 64, QStringLiteral("DATA - HORA DA VENDA"), QStringLiteral("DATAVENDA"), Campo::Data},
            {156, 62, QString(), QStringLiteral("HORAVENDA")},
            {222, 50, QStringLiteral("COD CLI"), QStringLiteral("IDCLIENTE")},
            {274, 192, QStringLiteral("CLIENTE"), QStringLiteral("NOMECLI")},
            {468, 70, QStringLiteral("STATUS"), QStringLiteral("STATUS")},
            {540, 90, QStringLiteral("VALOR VENDA"), QStringLiteral("TOTALVENDA"), Campo::Moeda},
            {632, w - 632, QStringLiteral("COMISSÃO"), QStringLiteral("VLCOMI"), Campo::Moeda},
        };
        montarcomissao(r, ComissaoQuery, QStringLiteral("QRTitRep1"), QStringLiteral("QRLabel10"), lista,
                       {QStringLiteral("qrl_empresa"),
                        {{QStringLiteral("qrl_total_venda"), 7}, {QStringLiteral("qrl_total_comissao"), 8}}});
        return;
    }
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    const QList<Campo> lista = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 60, QStringLiteral("Nº PEDIDO"), QStringLiteral("NVENDA")},
        {90, 64, QStringLiteral("DATA - HORA DA VENDA"), QStringLiteral("DATAVENDA"), Campo::Data},
        {156, 62, QString(), QStringLiteral("HORAVENDA")},
        {222, 50, QStringLiteral("COD CLI"), QStringLiteral("IDCLIENTE")},
        {274, 212, QStringLiteral("CLIENTE"), QStringLiteral("NOMECLI")},
        {488, 66, QStringLiteral("STATUS"), QStringLiteral("STATUS")},
        {556, 96, QStringLiteral("VALOR VENDA"), QStringLiteral("TOTALVENDA"), Campo::Moeda},
        {660, 70, QStringLiteral("DATA PAGTO"), QStringLiteral("DATAPAG"), Campo::Data},
        {732, 82, QStringLiteral("DATA VENCTO"), QStringLiteral("DATAVENCTO"), Campo::Data},
        {816, 102, QStringLiteral("VLR PARCELA"), QStringLiteral("VALORPAG"), Campo::Moeda},
        {920, w - 920, QStringLiteral("VLR COMISSÃO"), QStringLiteral("VLCOMI"), Campo::Moeda},
    };
    montarcomissao(r, ComissaoRecQuery, QStringLiteral("QRTitRep2"), QStringLiteral("QRLabel18"), lista,
                   {QStringLiteral("qrl_empresa2"),
                    {{QStringLiteral("qrl_total_venda2"), 7}, {QStringLiteral("qrl_total_comissao2"), 11}}});
}
