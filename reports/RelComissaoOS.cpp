#include "RelComissaoOS.h"

#include "db/Query.h"

TRelComissaoOSForm::TRelComissaoOSForm(QWidget *parent)
    : TRelComissaoBaseForm(parent, QStringLiteral("Relatório de Comissão"))
{
    setObjectName(QStringLiteral("TRelComissaoOSForm"));
    ComissaoQuery = consulta(QStringLiteral("ComissaoQuery"));
    ComissaoRecQuery = consulta(QStringLiteral("ComissaoRecQuery"));
    for (const char *n : {"QRTitRep1", "QRTitRep2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("RELATÓRIO DE COMISSÃO (OS)"));
    for (const char *n : {"QRLabel10", "QRLabel18"})
        rotulo(QString::fromLatin1(n), QString());
    for (const char *n : {"qrl_empresa", "qrl_empresa2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("EMPRESA:"));
    for (const char *n : {"qrl_total_serv", "qrl_total_prod", "qrl_total_os2", "qrl_total_comissao2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
}

void TRelComissaoOSForm::construir(report::Report &r, int layout)
{
    const QString percentual = QStringLiteral("#,##0.00 %");
    if (layout == 1) {
        r.setPage(report::a4(), QPageLayout::Portrait);
        const double w = r.width();
        // each "COM." heading spans the percentage and the value
        const QList<Campo> lista = {
            {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
            {28, 60, QStringLiteral("Nº DA OS"), QStringLiteral("NORDEM")},
            {90, 64, QStringLiteral("CADASTRO"), QStringLiteral("DATACADASTRO"), Campo::Data},
            {156, 64, QStringLiteral("CONCLUSÃO"), QStringLiteral("DATACONCLUSAO"), Campo::Data},
            {222, 80, QStringLiteral("R$ SERV."), QStringLiteral("VLSERVICOS"), Campo::Moeda},
            {304, 60, QStringLiteral("COM. SERVIÇOS"), QStringLiteral("COMSERVICO"), Campo::Mascara, percentual},
            {366, 70, QString(), QStringLiteral("VLCOMS"), Campo::Moeda},
            {438, 80, QStringLiteral("R$ PROD."), QStringLiteral("VLPECAS"), Campo::Moeda},
            {520, 60, QStringLiteral("COM. PRODUTOS"), QStringLiteral("COMVENDA"), Campo::Mascara, percentual},
            {582, w - 582, QString(), QStringLiteral("VLCOMP"), Campo::Moeda},
        };
        montarcomissao(r, ComissaoQuery, QStringLiteral("QRTitRep1"), QStringLiteral("QRLabel10"), lista,
                       {QStringLiteral("qrl_empresa"),
                        {{QStringLiteral("qrl_total_serv"), 6}, {QStringLiteral("qrl_total_prod"), 9}}});
        return;
    }
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    const QList<Campo> lista = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 60, QStringLiteral("Nº DA OS"), QStringLiteral("NORDEM")},
        {90, 64, QStringLiteral("CADASTRO"), QStringLiteral("DATACADASTRO"), Campo::Data},
        {156, 64, QStringLiteral("CONCLUSÃO"), QStringLiteral("DATACONCLUSAO"), Campo::Data},
        {222, 56, QStringLiteral("COD CLI"), QStringLiteral("IDCLIENTE")},
        {280, 220, QStringLiteral("CLIENTE"), QStringLiteral("NOMECLIENTE")},
        {502, 100, QStringLiteral("TOTAL DA OS"), QStringLiteral("VLTOTAL"), Campo::Moeda},
        {610, 70, QStringLiteral("DATA PAGTO"), QStringLiteral("DATAPAG"), Campo::Data},
        {682, 74, QStringLiteral("DATA VENCTO"), QStringLiteral("DATAVENCTO"), Campo::Data},
        {758, 120, QStringLiteral("VLR PARCELA"), QStringLiteral("VALORPAG"), Campo::Moeda},
        {880, w - 880, QStringLiteral("VLR COMISSÃO"), QStringLiteral("VLCOMI"), Campo::Moeda},
    };
    montarcomissao(r, ComissaoRecQuery, QStringLiteral("QRTitRep2"), QStringLiteral("QRLabel18"), lista,
                   {QStringLiteral("qrl_empresa2"),
                    {{QStringLiteral("qrl_total_os2"), 6}, {QStringLiteral("qrl_total_comissao2"), 10}}});
}
