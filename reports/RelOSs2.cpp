/*
 * Builds three portrait A4 layouts of service orders: 1 prints each order on two or three lines
 * with money totals, 2 lists technicians with a quantity, and 3 prints one line per order.
 * construir() first picks the query and the caption names, then branches by layout for the
 * headings, the rows and the footer; these branches must agree on columns and heights. The
 * defeitoreparo flag adds the third line to layout 1 in both headings and rows.
 */
#include "RelOSs2.h"

#include "DM.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QPalette>

namespace relos2 {
// The company's own name for the description field, or the default heading.
QString descricao(const QString &padrao)
{
    // Read each time a layout is built, so a changed name shows in the next report; an empty one
    // counts as not configured.
    const QString nome = DM->ConfigQuery->asString(QStringLiteral("OS_NOMDESC"));
    return nome.isEmpty() ? padrao : nome;
}
} // namespace relos2

TRelOSs2Form::TRelOSs2Form(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Ordens de Serviço"))
{
    setObjectName(QStringLiteral("TRelOSs2Form"));
    OSQuery = consulta(QStringLiteral("OSQuery"));
    OSTECQuery = consulta(QStringLiteral("OSTECQuery"));
    const QString titulo = QStringLiteral("RELATÓRIO DE ORDENS DE SERVIÇO");
    rotulo(QStringLiteral("QRTitRep1"), titulo);
    rotulo(QStringLiteral("QRTitRep2"), titulo);
    rotulo(QStringLiteral("QRTitRep5"), QStringLiteral("RELATÓRIO DE ORDENS DE SERVIÇO (TÉCNICO X OSs)"));
    // The endings 1, 2 and 5 are part of the caption names and do not follow the layout numbers;
    // construir() maps one to the other.
    for (const char *n : {"QRSubTitRep1", "QRSubTitRep2", "QRSubTitRep5"})
        rotulo(QString::fromLatin1(n), QString());
    for (const char *n : {"qrl_empresa", "qrl_empresa2", "qrl_empresa5"})
        rotulo(QString::fromLatin1(n), QStringLiteral("EMPRESA:"));
    // These amounts are what prints if the caller sets no totals, since nothing here adds up the
    // rows.
    for (const char *n : {"qrTOTPROD", "qrTOTSERV", "qrTOT"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("QRTotRep5"), QStringLiteral("TOTAL"));
}

void TRelOSs2Form::construir(report::Report &r, int layout)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    // Layout 1 uses ending 1, layout 2 uses 5 and layout 3 uses 2, so layout 2 prints QRTitRep5.
    // The company caption of layout 1 has no ending, hence its own case on the next line.
    const QString n = QString::number(layout == 1 ? 1 : layout == 2 ? 5 : 2);
    const QString empresa = layout == 1 ? QStringLiteral("qrl_empresa") : QStringLiteral("qrl_empresa") + n;

    report::Section &s = r.section();
    db::Query *q = layout == 2 ? OSTECQuery : OSQuery;
    s.rows = report::rowsOf(*q);

    // Both lists stay empty for layout 2, whose two columns are written out directly, and linha2
    // is filled for layout 1 only.
    QList<Campo> linha1, linha2;
    double alturacab = 0;
    if (layout == 1) {
        linha1 = {{0, 26, "EMP", "EMPRESA"},
                  {28, 50, "Nº DA OS", "NORDEM"},
                  {80, 44, "COD CLI", "IDCLIENTE"},
                  {126, 122, "CLIENTE", "NOMECLIENTE"},
                  {250, 100, "TÉCNICO", "TECNICO"},
                  {350, 60, "CADASTRO", "DATACADASTRO", Campo::Data},
                  {412, 58, "CONC.", "DATACONCLUSAO", Campo::Data},
                  {472, w - 472, "ENTREGA", "DATAENTREGA", Campo::Data}};
        linha2 = {{0, 200, relos2::descricao(QStringLiteral("DESCRIÇÃO / EQUIPAMENTO")), "DESCRICAO"},
                  {202, 90, "Nº DE SERIE", "NSERIE"},
                  {294, 100, "VENDEDOR", "VENDEDOR"},
                  {396, 80, "SITUAÇÃO", "SITUACAO"},
                  {w - 80, 80, "VALOR TOTAL", "VLTOTAL", Campo::Moeda}};
        // Each heading line takes 14, plus 6 for the rule and spacing: two lines give 34, three
        // give 48, and the single line of the other layouts gives 20.
        alturacab = defeitoreparo ? 48 : 34;
    } else if (layout == 3) {
        linha1 = {{0, 26, "EMP", "EMPRESA"},
                  {28, 50, "Nº DA OS", "NORDEM"},
                  {80, 44, "COD CLI", "IDCLIENTE"},
                  {126, 118, "CLIENTE", "NOMECLIENTE"},
                  {246, 110, relos2::descricao(QStringLiteral("DESCRIÇÃO")), "DESCRICAO"},
                  {356, 62, "CADASTRO", "DATACADASTRO", Campo::Data},
                  {420, 58, "CONC.", "DATACONCLUSAO", Campo::Data},
                  {480, w - 480, "SITUAÇÃO", "SITUACAO"}};
        alturacab = 20;
    } else {
        alturacab = 20;
    }

    // printed once before the rows, and once after them even when there are none
    report::Band &cab = r.titleBand(110 + alturacab);
    const double y0 = cabecalho(cab);
    // cabecalho() answers 64, so the title starts there and the headings at 102. For two heading
    // lines the rule falls at 102 + 34 - 2 = 134, inside a band of 144.
    const double yt = std::max(y0, 62.0);
    rotulo(cab, QStringLiteral("QRTitRep") + n, 0, yt, w, 18).bold().size(12).center();
    rotulo(cab, QStringLiteral("QRSubTitRep") + n, 0, yt + 20, w, 14).center();
    double y = yt + 38;
    cab.hline(0, y + alturacab - 2, w);
    if (layout == 2) {
        titulos(cab, y, {{0, 60, QStringLiteral("QTDE")}, {70, w - 70, QStringLiteral("TÉCNICO")}});
    } else {
        titulos(cab, y, colunas(linha1));
        if (layout == 1) {
            QList<Coluna> c2 = colunas(linha2);
            c2.last().direita = true;
            titulos(cab, y + 14, c2);
            // Uses the same halves as the DEFEITO and REPARO fields of the detail band; move both
            // together.
            if (defeitoreparo)
                titulos(cab, y + 28, {{0, w / 2 - 2, QStringLiteral("DEFEITO")}, {w / 2, w / 2, QStringLiteral("REPAROS")}});
        }
    }

    const QColor base = palette().color(QPalette::Base);
    const QColor prata(192, 192, 192);
    if (layout == 2) {
        report::Band &d = s.detail(14);
        d.zebra(base, prata);
        // The QTDE column reads the field IDORDEM, so the query has to return the quantity under
        // that name.
        d.field(0, 1, 60, 13, [q] { return q->asString(QStringLiteral("IDORDEM")); }).center();
        d.field(70, 1, w - 70, 13, [q] { return q->asString(QStringLiteral("TECNICO")); });
    } else if (layout == 3) {
        report::Band &d = s.detail(14);
        d.zebra(base, prata);
        campos(d, q, linha1);
    } else {
        // This last branch serves layout 1, while the last branch of the column setup serves
        // layout 2, so a new layout number needs its own case in each. Lines start at 1, 15 and 29
        // and are 13 high, so two fit in 30 and three in 44.
        report::Band &d = s.detail(defeitoreparo ? 44 : 30);
        d.zebra(base, prata);
        campos(d, q, linha1);
        // campos() places its fields at the row's top, so the second line is placed here at 15.
        // Only Moeda is treated apart; a Data column added to linha2 would print through
        // asString() and not as dd/MM/yyyy.
        for (const Campo &c : linha2) {
            const QString nome = c.campo;
            if (c.tipo == Campo::Moeda)
                d.field(c.x, 15, c.w, 13, [q, nome] {
                     return q->isNull(nome) ? QString() : formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(nome));
                 }).right();
            else
                d.field(c.x, 15, c.w, 13, [q, nome] { return q->asString(nome); });
        }
        if (defeitoreparo) {
            d.field(0, 29, w / 2 - 2, 13, [q] { return q->asString(QStringLiteral("DEFEITO")); }).grow();
            d.field(w / 2, 29, w / 2, 13, [q] { return q->asString(QStringLiteral("REPARO")); }).grow();
        }
    }

    // The three totals start at 8, 24 and 40 and the last ends at 54, which is why layout 1 needs
    // 60 where a single line needs 24.
    report::Band &rodape = r.summary(layout == 1 ? 60 : 24);
    rodape.hline(0, 2, w);
    if (layout == 1) {
        rotulo(rodape, empresa, 0, 8, 300, 14).bold();
        const struct {
            const char *titulo;
            const char *rotulo;
        } totais[] = {{"TOTAL PRODUTOS:", "qrTOTPROD"}, {"TOTAL SERVIÇOS:", "qrTOTSERV"}, {"TOTAL:", "qrTOT"}};
        double yy = 8;
        for (const auto &t : totais) {
            // fromUtf8 is needed for the Ç in "TOTAL SERVIÇOS:"; the label names are plain ASCII,
            // so fromLatin1 reads them correctly.
            rodape.text(w - 230, yy, 120, 14, QString::fromUtf8(t.titulo)).bold().right();
            rotulo(rodape, QString::fromLatin1(t.rotulo), w - 105, yy, 105, 14).right();
            yy += 16;
        }
    } else if (layout == 2) {
        // Sits under the QTDE column with the same 60 width and centring, and the company line
        // starts at 70 like the technician column.
        rotulo(rodape, QStringLiteral("QRTotRep5"), 0, 6, 60, 14).bold().center();
        rotulo(rodape, empresa, 70, 6, w - 70, 14).right();
    } else {
        rotulo(rodape, empresa, 0, 6, w, 14).bold();
    }
}
