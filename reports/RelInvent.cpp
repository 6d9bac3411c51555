/*
 * Builds an inventory register on tall portrait paper and an asset list on landscape A4. The
 * register keeps its letterhead, headings and total in the section's own header and footer, while
 * the asset list spreads them over the report's title, column header and summary bands. In both,
 * one campos list drives headings, row fields and spreadsheet columns, and the closing total is a
 * caption supplied from outside rather than added up from the rows.
 */
#include "RelInvent.h"

#include "VexaUtils.h"
#include "db/Query.h"

#include <QPalette>

TRelInvetarioForm::TRelInvetarioForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Registro de Inventário"))
{
    setObjectName(QStringLiteral("TRelInvetarioForm"));
    IBQuery1 = consulta(QStringLiteral("IBQuery1"));
    rotulo(QStringLiteral("QRLabel7"), QString());
    rotulo(QStringLiteral("QRLabel2"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelInvetarioForm::construir(report::Report &r, int)
{
    r.setPage(report::paperMm(210, 330), QPageLayout::Portrait);
    const double w = r.width();
    db::Query *q = IBQuery1;
    const QList<Campo> campos = {
        {0, 70, QStringLiteral("CÓDIGO"), QStringLiteral("NPROD")},
        {72, 280, QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO")},
        {354, 70, QStringLiteral("CLAS. FISCAL"), QStringLiteral("NCMSH")},
        {426, 26, QStringLiteral("UN"), QStringLiteral("UNCOMPRA")},
        {454, 54, QStringLiteral("QTDE"), QStringLiteral("QTDEDISP"), Campo::Numero},
        {510, 96, QStringLiteral("VLR UNITÁRIO"), QStringLiteral("PRECOCOMPRA"), Campo::Moeda},
    };
    QList<Coluna> cols = colunas(campos);
    // VLR TOTAL is calculated from two fields, so it cannot be a Campo and is added to the
    // headings alone. Its 608 start must match the field placed after the detail columns.
    cols.append({608, w - 608, QStringLiteral("VLR TOTAL"), true});

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &cab = s.header(130);
    cabecalho(cab);
    // The title is fixed text here; setCaption() can change the line below it, QRLabel7, but not
    // this one.
    cab.text(0, 70, w, 20, QStringLiteral("REGISTRO DE INVENTÁRIO")).bold().size(12).center();
    rotulo(cab, QStringLiteral("QRLabel7"), 0, 94, w, 14);
    titulos(cab, 112, cols);
    cab.hline(0, 128, w);
    report::Band &linha = s.detail(14);
    // Plain rows take the widget palette's base colour, so they follow the application's colour
    // scheme, while the shaded rows are a fixed grey.
    linha.zebra(palette().color(QPalette::Base), QColor(192, 192, 192));
    // Qualified because the local list campos hides the method.
    TRelForm::campos(linha, q, campos);
    planilha(q, colunasplanilha(q, campos));
    // Computed for each row as it prints: a price of 12.50 and a quantity of 4 give 50. Unlike the
    // columns from campos(), it has no null test, so this column always prints an amount.
    linha.field(608, 1, w - 608, 13, [q] {
             return formatfloat(QStringLiteral("R$ #,##0.00"),
                                q->asFloat(QStringLiteral("PRECOCOMPRA")) * q->asFloat(QStringLiteral("QTDEDISP")));
         })
        .right();

    report::Band &rodape = s.footer(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 500, 14).bold();
    rotulo(rodape, QStringLiteral("QRLabel2"), 560, 6, w - 560, 14).bold().right();
}

TRelFerraForm::TRelFerraForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Patrimônio"))
{
    setObjectName(QStringLiteral("TRelFerraForm"));
    // Changes the dialog's title only. m_caption keeps the text given to the base constructor, and
    // that is what names the report and the spreadsheet. It must follow the base constructor,
    // which sets the window title too.
    setWindowTitle(QStringLiteral("Relatório de Ferramentas"));
    FerramentasQuery = consulta(QStringLiteral("FerramentasQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE PATRIMÔNIO"));
    // Captions are held per form, so this QRLabel7, an amount, has nothing to do with the text
    // line of the same name in the inventory form.
    rotulo(QStringLiteral("QRLabel7"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelFerraForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    const QList<Campo> campos = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 60, QStringLiteral("CÓDIGO"), QStringLiteral("CODIGO")},
        {90, 220, QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO")},
        {312, 90, QStringLiteral("Nº DE SERIE"), QStringLiteral("NSERIE")},
        {404, 130, QStringLiteral("FUNCIONÁRIO RESP."), QStringLiteral("FUNCIONARIO")},
        {536, 110, QStringLiteral("DEPARTAMENTO"), QStringLiteral("DEPARTAMENTO")},
        {648, 100, QStringLiteral("LOCALIZ. INT."), QStringLiteral("LOCALIZAINT")},
        {750, 100, QStringLiteral("LOCALIZ. EXT."), QStringLiteral("LOCALIZAEXT")},
        {852, 50, QStringLiteral("QTDE"), QStringLiteral("QTDE"), Campo::Numero},
        {904, w - 904, QStringLiteral("VALOR"), QStringLiteral("VALOR"), Campo::Moeda},
    };
    // cabecalho() uses 64 of these 66 units, so a taller letterhead needs a taller band.
    report::Band &topo = r.titleBand(66);
    cabecalho(topo);
    // The report title shares this band with the headings: title from 0 to 20, rule at 22,
    // headings from 26 to 40, all within 44.
    report::Band &cab = r.columnHeader(44);
    rotulo(cab, QStringLiteral("QRTitRep1"), 0, 0, w, 20).bold().size(12).center();
    cab.hline(0, 22, w);
    titulos(cab, 26, colunas(campos));
    report::Section &s = r.section();
    s.rows = report::rowsOf(*FerramentasQuery);
    report::Band &linha = s.detail(14);
    linha.zebra(palette().color(QPalette::Base), QColor(192, 192, 192));
    TRelForm::campos(linha, FerramentasQuery, campos);
    planilha(FerramentasQuery, colunasplanilha(FerramentasQuery, campos));
    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 600, 14).bold();
    // Starts near the VALOR column and is right-aligned to the same edge, so the total ends under
    // the amounts.
    rotulo(rodape, QStringLiteral("QRLabel7"), 850, 6, w - 850, 14).bold().right();
}
