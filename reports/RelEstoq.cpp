/*
 * Builds the stock report in two forms: a landscape stock list with up to three price columns, and
 * a portrait price table with one. construir first fills a column table from the layout and the
 * form's options, then derives the headings, the row fields and the spreadsheet from it, so the
 * three stay in step. Headings that can change and all totals come from labels, which the
 * constructor fills with starting captions. The options and IBQuery1 must be ready before
 * construir runs.
 */
#include "RelEstoq.h"

#include "VexaUtils.h"
#include "db/Query.h"

namespace relestoq {

// A quantity with up to three decimals and no trailing zeros. Null gives an empty cell, while a
// stock of zero still prints as 0.
QString quantidade(const db::Query *q, const QString &campo)
{
    return q->isNull(campo) ? QString() : formatfloat(QStringLiteral("0.###"), q->asFloat(campo));
}

QString preco(const db::Query *q, const QString &campo)
{
    return q->isNull(campo) ? QString() : formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(campo));
}

} // namespace relestoq

TRelEstoqForm::TRelEstoqForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Estoque"))
{
    setObjectName(QStringLiteral("TRelEstoqForm"));
    IBQuery1 = consulta(QStringLiteral("IBQuery1"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE ESTOQUE ATUAL"));
    rotulo(QStringLiteral("QRTitRep2"), QStringLiteral("RELATÓRIO DE ESTOQUE - TABELA DE PREÇO"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
    rotulo(QStringLiteral("qrl_empresa2"), QStringLiteral("EMPRESA:"));
    // The numbers 1 to 3 match the price tables: qrlblTab holds a table's name and qrlblT its
    // total.
    for (int i = 1; i <= 3; ++i) {
        rotulo(QStringLiteral("qrlblTab%1").arg(i), QStringLiteral("TABELA %1").arg(i));
        rotulo(QStringLiteral("qrlblT%1").arg(i), QStringLiteral("R$ 0,00"));
    }
    rotulo(QStringLiteral("qrlblTC"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrlblPreco"), QStringLiteral("PREÇO"));
}

void TRelEstoqForm::construir(report::Report &r, int layout)
{
    // Layout 2 is the price table; any other value gives the stock list.
    const bool tabela = layout == 2;
    if (tabela)
        r.title = QStringLiteral("Relatório de Estoque - Tabela de Preço");
    r.setPage(report::a4(), tabela ? QPageLayout::Portrait : QPageLayout::Landscape);
    const double w = r.width();
    db::Query *q = IBQuery1;

    // caption (or the label that holds it), field, geometry, kind
    enum Tipo { Texto, Qtde, Preco };
    // A column has either a fixed titulo or the name of a label in rotulo; an empty rotulo means
    // titulo is used. tipo sets both format and alignment.
    struct Col {
        QString titulo;
        QString rotulo;
        QString campo;
        double x, w;
        Tipo tipo;
    };
    QList<Col> cols;
    if (!tabela) {
        cols = {
            {QStringLiteral("EMP"), {}, QStringLiteral("EMPRESA"), 0, 26, Texto},
            {QStringLiteral("CÓDIGO"), {}, QStringLiteral("NPROD"), 28, 64, Texto},
            {QStringLiteral("REFERÊNCIA"), {}, QStringLiteral("REFORIGI"), 94, 80, Texto},
            {QStringLiteral("PRODUTO"), {}, QStringLiteral("DESCRICAO"), 176, 230, Texto},
            {QStringLiteral("MARCA"), {}, QStringLiteral("MARCA"), 408, 86, Texto},
            {QStringLiteral("GRUPO"), {}, QStringLiteral("GRUPO"), 496, 86, Texto},
            {QStringLiteral("LOCALIZ."), {}, QStringLiteral("LOCALIZA"), 584, 66, Texto},
            {QStringLiteral("QT DISP"), {}, QStringLiteral("QTDEDISP"), 652, 50, Qtde},
            {QStringLiteral("QT MIN"), {}, QStringLiteral("QTDEMIN"), 704, 50, Qtde},
            {QStringLiteral("VLR COMPRA"), {}, QStringLiteral("PRECOCOMPRA"), 756, 76, Preco},
        };
        static const char *const precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
        // tabelas is held between 1 and 3, so 0 still prints one price and 5 prints three, and
        // precos is never read past its end. The columns start at 834, 904 and 974, each 68 wide.
        for (int i = 1; i <= qBound(1, tabelas, 3); ++i)
            cols.append({QString(), QStringLiteral("qrlblTab%1").arg(i), QString::fromLatin1(precos[i - 1]),
                         834 + (i - 1) * 70.0, 68, Preco});
    } else {
        // Without brand and group the product column takes over their space: 166 + 414 = 580, just
        // before UN at 582. With them it ends at 416 and MARCA starts at 418.
        const double produto = semmarcagrupo ? 414 : 250;
        cols = {
            {QStringLiteral("EMP"), {}, QStringLiteral("EMPRESA"), 0, 24, Texto},
            {QStringLiteral("CÓDIGO"), {}, QStringLiteral("NPROD"), 26, 60, Texto},
            {QStringLiteral("REFERÊNCIA"), {}, QStringLiteral("REFORIGI"), 88, 76, Texto},
            {QStringLiteral("PRODUTO"), {}, QStringLiteral("DESCRICAO"), 166, produto, Texto},
        };
        if (!semmarcagrupo) {
            cols.append({QStringLiteral("MARCA"), {}, QStringLiteral("MARCA"), 418, 80, Texto});
            cols.append({QStringLiteral("GRUPO"), {}, QStringLiteral("GRUPO"), 500, 80, Texto});
        }
        cols.append({QStringLiteral("UN"), {}, QStringLiteral("UNVENDA"), 582, 26, Texto});
        // Leaving the quantity out does not move the price, which stays at 652.
        if (!semqtde)
            cols.append({QStringLiteral("QTDE"), {}, QStringLiteral("QTDEDISP"), 610, 40, Qtde});
        // The price field is chosen through campopreco, and its heading comes from a label so that
        // it can name the price being shown.
        cols.append({QString(), QStringLiteral("qrlblPreco"), campopreco, 652, w - 652, Preco});
    }

    // Used for both the first page and the later ones. It reads cols by reference and must run
    // after the table is complete. The starts of the columns actually present go to largtitulo, so
    // an omitted column does not limit a heading's width.
    auto titulosem = [this, &cols](report::Band &b, double y) {
        QList<double> inicios;
        for (const Col &c : cols)
            inicios << c.x;
        for (const Col &c : cols) {
            const double l = largtitulo(c.x, c.w, inicios);
            report::Text &t = c.rotulo.isEmpty() ? b.text(c.x, y, l, 14, c.titulo) : rotulo(b, c.rotulo, c.x, y, l, 14);
            t.bold().fit();
            if (c.tipo == Preco)
                t.right();
            else if (c.tipo == Qtde)
                t.center();
        }
    };

    report::Band &topo = r.titleBand(128);
    cabecalho(topo, tabela ? QStringLiteral("qrl_geradopor2") : QStringLiteral("qrl_geradopor"));
    rotulo(topo, tabela ? QStringLiteral("QRTitRep2") : QStringLiteral("QRTitRep1"), 0, 70, w, 20).bold().size(12).center();
    r.pageNumber(topo, w - 150, 94, 150, 14).right();
    titulosem(topo, 110);
    topo.hline(0, 126, w);

    report::Band &cab = r.pageHeader(34);
    // Page 1 has its number and headings in the title band; the page header repeats them from the
    // second page on.
    r.pageHeaderOnFirstPage = false;
    r.pageNumber(cab, w - 150, 0, 150, 14).right();
    titulosem(cab, 16);
    cab.hline(0, 32, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    linha.zebra(Qt::white, QColor(192, 192, 192));
    for (const Col &c : cols) {
        // The field functions outlive cols, so each keeps its own copy of the field name.
        const QString campo = c.campo;
        if (c.tipo == Qtde)
            linha.field(c.x, 1, c.w, 13, [q, campo] { return relestoq::quantidade(q, campo); }).center();
        else if (c.tipo == Preco)
            linha.field(c.x, 1, c.w, 13, [q, campo] { return relestoq::preco(q, campo); }).right();
        else
            linha.field(c.x, 1, c.w, 13, [q, campo] { return q->asString(campo); });
    }
    QList<ColunaPlanilha> folha;
    for (const Col &c : cols) {
        const QString campo = c.campo;
        // The spreadsheet gets raw values instead of formatted text, so numbers remain numbers,
        // and a null stays an empty value rather than 0. Headings held by labels are read at this
        // moment, so their captions must be set beforehand. The explicit std::function is needed
        // because two different lambdas have no common type for the conditional.
        folha.append({c.rotulo.isEmpty() ? c.titulo : caption(c.rotulo),
                      c.tipo == Texto ? std::function<QVariant()>([q, campo] { return q->value(campo); })
                                      : [q, campo] { return q->isNull(campo) ? QVariant() : QVariant(q->asFloat(campo)); },
                      c.tipo == Preco ? ui::XLSX_MOEDA : QString()});
    }
    planilha(q, folha);

    // The price table closes with the company line alone; valorizacao has no effect on it.
    if (tabela) {
        report::Band &rodape = r.summary(22);
        rodape.hline(0, 2, w);
        rotulo(rodape, QStringLiteral("qrl_empresa2"), 0, 6, w, 14).bold();
        return;
    }
    // One line for the company and purchase total plus one for each price table. With three tables
    // that is 4 lines and a height of 72; without valorizacao it is 24.
    const int linhas = valorizacao ? 1 + qBound(1, tabelas, 3) : 1;
    report::Band &rodape = r.summary(8 + 16.0 * linhas);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 500, 14).bold();
    if (!valorizacao)
        return;
    rodape.text(w - 330, 6, 180, 14, QStringLiteral("TOTAL COMPRA:")).bold().right();
    rotulo(rodape, QStringLiteral("qrlblTC"), w - 145, 6, 145, 14).bold().right();
    // Uses the same limits as the price columns, so each printed table gets one total, at y = 22,
    // 38 and 54. Its caption is the label that also heads the column, so renaming a table changes
    // both.
    for (int i = 1; i <= qBound(1, tabelas, 3); ++i) {
        rotulo(rodape, QStringLiteral("qrlblTab%1").arg(i), w - 330, 6 + 16.0 * i, 180, 14).bold().right();
        rotulo(rodape, QStringLiteral("qrlblT%1").arg(i), w - 145, 6 + 16.0 * i, 145, 14).bold().right();
    }
}
