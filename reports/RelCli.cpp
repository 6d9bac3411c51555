#include "RelCli.h"

#include "DM.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"

TRelCliForm *RelCliForm = nullptr;

TRelCliForm::TRelCliForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Clientes"))
{
    setObjectName(QStringLiteral("TRelCliForm"));
    CliQuery = consulta(QStringLiteral("CliQuery"));
    CliVendQuery = consulta(QStringLiteral("CliVendQuery"));
    rotulo(QStringLiteral("QRLabel3"), QStringLiteral("Título"));
    rotulo(QStringLiteral("QRTitRep2"), QStringLiteral("Relatório de Clientes"));
    rotulo(QStringLiteral("QRTitRep3"), QStringLiteral("Relatório de Clientes"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
    rotulo(QStringLiteral("qrl_empresa2"), QStringLiteral("EMPRESA:"));
    rotulo(QStringLiteral("QRLabel14"), QStringLiteral("CADASTRO"));
    rotulo(QStringLiteral("QRDBText21"), QStringLiteral("DATACAD"));
}

namespace relcli {

QString data(const db::Query *q, const QString &campo)
{
    return q->asDate(campo).toString(QStringLiteral("dd/MM/yyyy"));
}

// The date as the spreadsheet takes it; empty when there is none.
QVariant valordata(const db::Query *q, const QString &campo)
{
    return q->isNull(campo) ? QVariant() : QVariant(q->asDate(campo));
}

} // namespace relcli

void TRelCliForm::construir(report::Report &r, int layout)
{
    r.setPage(report::a4(), layout == 3 ? QPageLayout::Portrait : QPageLayout::Landscape);
    const double w = r.width();
    db::Query *q = layout == 1 ? static_cast<db::Query *>(DM->CliQuery) : layout == 2 ? CliQuery : CliVendQuery;
    auto texto = [q](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        return [q, n] { return q->asString(n); };
    };

    report::Band &topo = r.titleBand(layout == 1 ? 66 : 70);
    report::Band &cab = r.columnHeader(layout == 1 ? 42 : 44);
    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(layout == 1 ? 16 : 14);
    report::Band *rodape = layout == 1 ? nullptr : &r.summary(24);

    if (layout == 1) {
        report::addLetterhead(topo, report::Letterhead::current(), 0, 0, w, false);
        rotulo(cab, QStringLiteral("QRLabel3"), 0, 0, w, 20).bold().size(12);
        const QList<Coluna> colunas = {
            {0, 60, QStringLiteral("Código")},      {62, 300, QStringLiteral("Nome")},
            {364, 85, QStringLiteral("Fone 01")},   {451, 85, QStringLiteral("Fone 02")},
            {538, 85, QStringLiteral("Fone 03")},   {625, 115, QStringLiteral("CPF / CNPJ")},
            {742, 160, QStringLiteral("Cidade / UF")}, {904, w - 904, QStringLiteral("Contato")},
        };
        titulos(cab, 24, colunas, 16);
        cab.hline(0, 41, w);
        linha.field(0, 1, 60, 15, texto("COD")).size(9);
        linha.field(62, 1, 300, 15, [q] {
                 const QString fantasia = q->asString(QStringLiteral("FANTASIA"));
                 const QString razao = q->asString(QStringLiteral("RAZAO"));
                 return fantasia.isEmpty() ? razao : razao + QStringLiteral(" (") + fantasia + QLatin1Char(')');
             })
            .size(9);
        linha.field(364, 1, 85, 15, texto("FONE1")).size(9);
        linha.field(451, 1, 85, 15, texto("FONE2")).size(9);
        linha.field(538, 1, 85, 15, texto("FONE3")).size(9);
        linha.field(625, 1, 115, 15, texto("CNPJCPF")).size(9);
        linha.field(742, 1, 160, 15, [q] {
                 return q->asString(QStringLiteral("CIDADE")) + QLatin1Char('/') + q->asString(QStringLiteral("UF"));
             })
            .size(9);
        linha.field(904, 1, w - 904, 15, texto("CONTATO")).size(9);
        planilha(q, {{colunas[0].titulo, [q] { return q->value(QStringLiteral("COD")); }, QString()},
                     {colunas[1].titulo, [q] {
                          const QString fantasia = q->asString(QStringLiteral("FANTASIA"));
                          const QString razao = q->asString(QStringLiteral("RAZAO"));
                          return QVariant(fantasia.isEmpty() ? razao : razao + QStringLiteral(" (") + fantasia + QLatin1Char(')'));
                      }, QString()},
                     {colunas[2].titulo, [q] { return q->value(QStringLiteral("FONE1")); }, QString()},
                     {colunas[3].titulo, [q] { return q->value(QStringLiteral("FONE2")); }, QString()},
                     {colunas[4].titulo, [q] { return q->value(QStringLiteral("FONE3")); }, QString()},
                     {colunas[5].titulo, [q] { return q->value(QStringLiteral("CNPJCPF")); }, QString()},
                     {colunas[6].titulo, [q] {
                          return QVariant(q->asString(QStringLiteral("CIDADE")) + QLatin1Char('/') + q->asString(QStringLiteral("UF")));
                      }, QString()},
                     {colunas[7].titulo, [q] { return q->value(QStringLiteral("CONTATO")); }, QString()}});
        return;
    }

    cabecalho(topo, layout == 2 ? QStringLiteral("qrl_geradopor") : QStringLiteral("qrl_geradopor2"));
    rotulo(cab, layout == 2 ? QStringLiteral("QRTitRep2") : QStringLiteral("QRTitRep3"), 0, 0, w, 20).bold().size(12);
    cab.hline(0, 22, w);
    if (layout == 2) {
        const QList<Coluna> colunas = {
            {0, 24, QStringLiteral("EMP")},          {26, 50, QStringLiteral("COD")},
            {78, 200, QStringLiteral("RAZÃO SOCIAL")}, {280, 140, QStringLiteral("FANTASIA")},
            {422, 100, QStringLiteral("CPF / CNPJ")},  {524, 110, QStringLiteral("CIDADE")},
            {636, 20, QStringLiteral("UF")},         {658, 110, QStringLiteral("VENDEDOR")},
            {770, 56, QStringLiteral("STATUS")},     {828, 76, QStringLiteral("LIMITE CRED."), true},
            {910, 64, QString()},                    {978, w - 978, QStringLiteral("ATUALIZAD")},
        };
        titulos(cab, 26, colunas);
        rotulo(cab, QStringLiteral("QRLabel14"), colunas[10].x, 26, colunas[10].w, 14).bold();
        const QStringList campos = {"EMPRESA", "COD", "RAZAO", "FANTASIA", "CNPJCPF", "CIDADE", "UF", "NOMEVENDEDOR",
                                    "BLOQUEADO"};
        for (int i = 0; i < campos.size(); ++i)
            linha.field(colunas[i].x, 1, colunas[i].w, 13, [q, n = campos[i]] { return q->asString(n); });
        linha.field(colunas[9].x, 1, colunas[9].w, 13,
                    [q] { return formatfloat(QStringLiteral("R$ 0.00"), q->asFloat(QStringLiteral("LIMITECRED"))); })
            .right();
        linha.field(colunas[10].x, 1, colunas[10].w, 13,
                    [this, q] { return relcli::data(q, caption(QStringLiteral("QRDBText21"))); });
        linha.field(colunas[11].x, 1, colunas[11].w, 13, [q] { return relcli::data(q, QStringLiteral("DATAALT")); });
        rotulo(*rodape, QStringLiteral("qrl_empresa"), 0, 6, w, 14).bold();
        QList<ColunaPlanilha> p;
        for (int i = 0; i < campos.size(); ++i)
            p.append({colunas[i].titulo, [q, n = campos[i]] { return q->value(n); }, QString()});
        p.append({colunas[9].titulo, [q] { return QVariant(q->asFloat(QStringLiteral("LIMITECRED"))); }, ui::XLSX_MOEDA});
        p.append({caption(QStringLiteral("QRLabel14")), [this, q] { return relcli::valordata(q, caption(QStringLiteral("QRDBText21"))); },
                  QString()});
        p.append({colunas[11].titulo, [q] { return relcli::valordata(q, QStringLiteral("DATAALT")); }, QString()});
        planilha(q, p);
    } else {
        const QList<Coluna> colunas = {
            {0, 28, QStringLiteral("EMP")},          {30, 50, QStringLiteral("COD")},
            {82, 170, QStringLiteral("RAZÃO SOCIAL")}, {254, 120, QStringLiteral("FANTASIA")},
            {376, 100, QStringLiteral("CPF / CNPJ")},  {478, 110, QStringLiteral("CIDADE")},
            {590, 22, QStringLiteral("UF")},         {614, w - 614, QStringLiteral("ULT. COMPRA")},
        };
        titulos(cab, 26, colunas);
        const QStringList campos = {"EMPRESA", "COD", "RAZAO", "FANTASIA", "CNPJCPF", "CIDADE", "UF"};
        for (int i = 0; i < campos.size(); ++i)
            linha.field(colunas[i].x, 1, colunas[i].w, 13, [q, n = campos[i]] { return q->asString(n); });
        linha.field(614, 1, w - 614, 13, [q] { return relcli::data(q, QStringLiteral("ULTIMAVENDA")); });
        rotulo(*rodape, QStringLiteral("qrl_empresa2"), 0, 6, w, 14).bold();
        QList<ColunaPlanilha> p;
        for (int i = 0; i < campos.size(); ++i)
            p.append({colunas[i].titulo, [q, n = campos[i]] { return q->value(n); }, QString()});
        p.append({colunas[7].titulo, [q] { return relcli::valordata(q, QStringLiteral("ULTIMAVENDA")); }, QString()});
        planilha(q, p);
    }
    rodape->hline(0, 2, w);
}
