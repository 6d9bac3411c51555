#include "RelCadastros.h"

#include "db/Query.h"

TRelContrForm::TRelContrForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Contratos"))
{
    setObjectName(QStringLiteral("TRelContrForm"));
    CliContrQuery = consulta(QStringLiteral("CliContrQuery"));
    rotulo(QStringLiteral("QRTit"), QStringLiteral("RELATÓRIO DE CONTRATOS"));
    rotulo(QStringLiteral("QRLabel12"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelContrForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    QList<Campo> campos = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 44, QStringLiteral("COD"), QStringLiteral("COD")},
        {74, 190, QStringLiteral("CLIENTE"), QStringLiteral("RAZAO")},
        {266, 90, QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMERO")},
        {358, 64, QStringLiteral("DT INICIO"), QStringLiteral("DATAINICIO"), Campo::Data},
        {424, 64, QStringLiteral("VENCTO"), QStringLiteral("DATAVENCTO"), Campo::Data},
        {490, 250, QStringLiteral("DESCRITIVO"), QStringLiteral("DESCRITIVO")},
        {742, 28, QStringLiteral("DIA"), QStringLiteral("DIAVENCTO")},
    };
    if (!semvalor)
        campos.append({772, 84, QStringLiteral("VALOR"), QStringLiteral("VALOR"), Campo::Moeda});
    campos.append({862, 90, QStringLiteral("STATUS"), QStringLiteral("STATUS")});
    campos.append({954, w - 954, QStringLiteral("DT ENCERRA"), QStringLiteral("DATAFINAL"), Campo::Data});

    report::Section &s = r.section();
    s.rows = report::rowsOf(*CliContrQuery);
    report::Band &cab = s.header(108);
    cabecalho(cab);
    rotulo(cab, QStringLiteral("QRTit"), 0, 68, w, 18).bold().size(11).center();
    cab.hline(0, 88, w);
    titulos(cab, 91, colunas(campos));
    report::Band &linha = s.detail(14);
    linha.zebra(Qt::white, QColor(192, 192, 192));
    TRelForm::campos(linha, CliContrQuery, campos);
    planilha(CliContrQuery, colunasplanilha(CliContrQuery, campos));

    report::Band &rodape = s.footer(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 600, 14).bold();
    if (!semvalor)
        rotulo(rodape, QStringLiteral("QRLabel12"), 742, 6, 114, 14).bold().size(9).right();
}

TRelForneForm::TRelForneForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Fornecedores"))
{
    setObjectName(QStringLiteral("TRelForneForm"));
    ForneQuery = consulta(QStringLiteral("ForneQuery"));
    rotulo(QStringLiteral("QRTitRep3"), QStringLiteral("RELATÓRIO DE FORNECEDORES"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelForneForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    const QList<Campo> campos = {
        {0, 24, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {26, 38, QStringLiteral("COD"), QStringLiteral("COD")},
        {66, 160, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("RAZAO")},
        {228, 120, QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA")},
        {350, 100, QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF")},
        {452, 110, QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
        {564, 20, QStringLiteral("UF"), QStringLiteral("UF")},
        {586, w - 586, QStringLiteral("TELEFONE"), QStringLiteral("FONE1")},
    };
    report::Band &topo = r.titleBand(66);
    cabecalho(topo);
    report::Band &cab = r.columnHeader(44);
    rotulo(cab, QStringLiteral("QRTitRep3"), 0, 0, w, 20).bold().size(12);
    cab.hline(0, 22, w);
    titulos(cab, 26, colunas(campos));
    report::Section &s = r.section();
    s.rows = report::rowsOf(*ForneQuery);
    report::Band &linha = s.detail(14);
    TRelForm::campos(linha, ForneQuery, campos);
    planilha(ForneQuery, colunasplanilha(ForneQuery, campos));
    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, w, 14).bold();
}
