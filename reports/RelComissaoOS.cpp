/*
 * Describes the service-order commission report as column tables and hands each to montarcomissao,
 * inherited from the base form, which adds the bands. The constructor creates both queries and
 * gives the labels their starting captions; construir then picks one query, one set of labels and
 * one column list by layout. The totals are label captions rather than sums made here, so they
 * show their starting amount until they are set from outside.
 */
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
    // The filter lines start empty; construir passes on only their names, so the text has to be
    // set on the labels.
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
        // The page comes before r.width() because the last column takes whatever width is left: w
        // - 606 here, w - 880 in landscape.
        r.setPage(report::a4(), QPageLayout::Portrait);
        const double w = r.width();
        // each "COM." heading spans the percentage and the value
        const QList<Campo> lista = {
            {0, 24, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
            {26, 56, QStringLiteral("Nº DA OS"), QStringLiteral("NORDEM")},
            {84, 66, QStringLiteral("CADASTRO"), QStringLiteral("DATACADASTRO"), Campo::Data},
            {152, 74, QStringLiteral("CONCLUSÃO"), QStringLiteral("DATACONCLUSAO"), Campo::Data},
            {228, 80, QStringLiteral("R$ SERV."), QStringLiteral("VLSERVICOS"), Campo::Moeda},
            {312, 60, QStringLiteral("COM. SERVIÇOS"), QStringLiteral("COMSERVICO"), Campo::Mascara, percentual},
            {374, 72, QString(), QStringLiteral("VLCOMS"), Campo::Moeda},
            {450, 84, QStringLiteral("R$ PROD."), QStringLiteral("VLPECAS"), Campo::Moeda},
            {540, 64, QStringLiteral("COM. PRODUTOS"), QStringLiteral("COMVENDA"), Campo::Mascara, percentual},
            {606, w - 606, QString(), QStringLiteral("VLCOMP"), Campo::Moeda},
        };
        // The numbers are zero-based positions in lista: 6 is VLCOMS and 9 is VLCOMP, so the
        // totals stand under the commission values, not under VLSERVICOS (4) or VLPECAS (7).
        // Recount them when a column is added, removed or moved.
        montarcomissao(r, ComissaoQuery, QStringLiteral("QRTitRep1"), QStringLiteral("QRLabel10"), lista,
                       {QStringLiteral("qrl_empresa"),
                        {{QStringLiteral("qrl_total_serv"), 6}, {QStringLiteral("qrl_total_prod"), 9}}});
        return;
    }
    // Any layout other than 1 ends up here.
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    const QList<Campo> lista = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 60, QStringLiteral("Nº DA OS"), QStringLiteral("NORDEM")},
        {90, 66, QStringLiteral("CADASTRO"), QStringLiteral("DATACADASTRO"), Campo::Data},
        {158, 74, QStringLiteral("CONCLUSÃO"), QStringLiteral("DATACONCLUSAO"), Campo::Data},
        {234, 54, QStringLiteral("COD CLI"), QStringLiteral("IDCLIENTE")},
        {290, 210, QStringLiteral("CLIENTE"), QStringLiteral("NOMECLIENTE")},
        {502, 100, QStringLiteral("TOTAL DA OS"), QStringLiteral("VLTOTAL"), Campo::Moeda},
        {610, 70, QStringLiteral("DATA PAGTO"), QStringLiteral("DATAPAG"), Campo::Data},
        {682, 82, QStringLiteral("DATA VENCTO"), QStringLiteral("DATAVENCTO"), Campo::Data},
        {766, 112, QStringLiteral("VLR PARCELA"), QStringLiteral("VALORPAG"), Campo::Moeda},
        {880, w - 880, QStringLiteral("VLR COMISSÃO"), QStringLiteral("VLCOMI"), Campo::Moeda},
    };
    // In this list 6 is VLTOTAL and 10 is VLCOMI; VALORPAG (9) gets no total.
    montarcomissao(r, ComissaoRecQuery, QStringLiteral("QRTitRep2"), QStringLiteral("QRLabel18"), lista,
                   {QStringLiteral("qrl_empresa2"),
                    {{QStringLiteral("qrl_total_os2"), 6}, {QStringLiteral("qrl_total_comissao2"), 10}}});
}
