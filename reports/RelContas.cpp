/*
 * Builds the finance reports: title listings, totals by chart-of-accounts node, account movements
 * and the balance sheet. Constructors create the queries and give the labels starting captions;
 * construir later sets the page, adds the bands and attaches a function to each row field that
 * reads the query when that field is evaluated. Queries and labels are the shared state between
 * the two stages. Footer totals are label captions and are not added up from the rows, so they
 * must be set separately to agree with the query.
 */
#include "RelContas.h"

#include "NovosRegistros.h"
#include "VexaUtils.h"
#include "db/Query.h"

namespace relcontas {

const QColor PRATA(192, 192, 192);

QString data(const db::Query *q, const char *campo)
{
    // An invalid QDate turns into an empty string, so a title without a payment date leaves its
    // cell blank.
    return q->asDate(QString::fromLatin1(campo)).toString(QStringLiteral("dd/MM/yyyy"));
}

// Money of a column, empty when the column is.
QString moeda(const db::Query *q, const char *campo)
{
    // The null test keeps a missing amount apart from a real zero: null leaves the cell blank,
    // while 0 goes through the mask and prints as money. valorno treats the two alike.
    const QString n = QString::fromLatin1(campo);
    return q->isNull(n) ? QString() : formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(n));
}

// A chart node's name indented by its code's length.
QString recuado(const db::Query *q)
{
    // The indent is one space less than QTCHAR: a length of 1 gives none, 5 gives four. qMax stops
    // a length of 0 from asking for a negative count.
    const int n = int(q->asInteger(QStringLiteral("QTCHAR")));
    return QString(qMax(0, n - 1), QLatin1Char(' ')) + q->asString(QStringLiteral("DESCRICAO2"));
}

// A node's amount, "- " when zero or empty.
QString valorno(const db::Query *q, const QString &campo, const QString &formato)
{
    // Only an exact zero becomes "- "; a tiny remainder such as 0.004 still goes through the mask.
    const double v = q->asFloat(campo);
    return q->isNull(campo) || v == 0 ? QStringLiteral("- ") : formatfloat(formato, v);
}

// The current time as text. listagem calls it while building the footer, so the stamp is the
// moment the report was built, not the moment a page is drawn.
QString impressoem()
{
    return agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace relcontas

// ------------------------------------------------------------------ receivables / payables

TRelContasRecPagForm::TRelContasRecPagForm(QWidget *parent, bool pagar)
    : TRelForm(parent, pagar ? QStringLiteral("Relatório de Contas à Pagar") : QStringLiteral("Relatório de Contas à Receber")),
      m_pagar(pagar)
{
    // The query names differ between the two sides, but both are kept in the same two members,
    // which lets listagem and planoconta work without knowing which side they print.
    ContasQuery = consulta(pagar ? QStringLiteral("PagQuery") : QStringLiteral("RecQuery"));
    PlanoContaQuery = consulta(pagar ? QStringLiteral("PagPlanoContaQuery") : QStringLiteral("RecPlanoContaQuery"));
    const QString titulo = pagar ? QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS")
                                 : QStringLiteral("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS");
    rotulo(QStringLiteral("QRTitRep1"), titulo);
    rotulo(QStringLiteral("QRTitRep2"), titulo);
    rotulo(QStringLiteral("QRTitRep3"), pagar ? QStringLiteral("RELATÓRIO DE CONTAS PAGAS POR PLANO DE CONTA")
                                              : QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS POR PLANO DE CONTA"));
    // The digit in a label's name ties it to a layout: listagem appends the layout number to
    // "QRTitRep", "QRTot1Rep" and "QRTot2Rep", so these names and the ones built there must stay
    // in step.
    for (const char *n : {"QRTitRep1Sub", "QRTitRep2Sub", "QRTitRep3Sub"})
        rotulo(QString::fromLatin1(n), QString());
    for (const char *n : {"QRTot1Rep1", "QRTot1Rep2", "QRTot2Rep1", "QRTot2Rep2", "QRTot3Rep3"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

TRelContasReceberForm::TRelContasReceberForm(QWidget *parent)
    : TRelContasRecPagForm(parent, false)
{
    setObjectName(QStringLiteral("TRelContasReceberForm"));
    // Second names for the queries the base created, not further queries; filling RecQuery fills
    // what listagem prints. Pointing one of them elsewhere later would not change the report,
    // which reads the base members.
    RecQuery = ContasQuery;
    RecPlanoContaQuery = PlanoContaQuery;
}

TRelContasPagarForm::TRelContasPagarForm(QWidget *parent)
    : TRelContasRecPagForm(parent, true)
{
    setObjectName(QStringLiteral("TRelContasPagarForm"));
    // As on the receivable side, these are aliases of the base's queries, so both names reach the
    // same rows.
    PagQuery = ContasQuery;
    PagPlanoContaQuery = PlanoContaQuery;
}

void TRelContasRecPagForm::construir(report::Report &r, int layout)
{
    // Layout 3 alone replaces the report's title and reads PlanoContaQuery. Every other value goes
    // to listagem, which reads ContasQuery.
    if (layout == 3) {
        r.title = m_pagar ? QStringLiteral("Relatório de Contas Pagas") : QStringLiteral("Relatório de Contas Recebidas");
        planoconta(r);
    } else {
        listagem(r, layout);
    }
}

void TRelContasRecPagForm::listagem(report::Report &r, int layout)
{
    // Layout 1 is portrait with two lines a title; anything else is landscape with one. The number
    // also selects the labels through n, and the constructor prepares those for 1 and 2.
    const bool retrato = layout == 1;
    r.setPage(report::a4(), retrato ? QPageLayout::Portrait : QPageLayout::Landscape);
    const double w = r.width();
    const QString n = QString::number(layout);
    const QString pessoa = m_pagar ? QStringLiteral("Fornecedor / Funcionário") : QStringLiteral("Nome do Cliente");
    // Payables and receivables differ in the person's field and the key field; the remaining
    // fields have the same names in both queries.
    const char *campoPessoa = m_pagar ? "FORNECEDOR" : "CLIENTE";
    const char *chave = m_pagar ? "IDCONTAPAG" : "IDCONTAREC";
    db::Query *q = ContasQuery;

    // columns: caption, field, line (layout 1), geometry
    struct Col {
        QString titulo;
        const char *campo;
        int linha;
        double x, w;
        bool direita;
    };
    // One table drives both the headings and the row fields, so a column changed here moves in
    // both places. The last column of a line takes the rest of the width, which is why w is read
    // after setPage.
    QList<Col> cols;
    if (retrato) {
        cols = {
            {QStringLiteral("Emp"), "EMPRESA", 0, 0, 30, false},
            {QStringLiteral("Código"), chave, 0, 32, 50, false},
            {QStringLiteral("Descrição da Conta"), "NOMECONTA", 0, 84, 200, false},
            {pessoa, campoPessoa, 0, 286, 230, false},
            {QStringLiteral("Plano de Conta"), "GRUPO", 0, 518, w - 518, false},
            {QStringLiteral("Situação"), "SITUACAO", 1, 0, 70, false},
            {QStringLiteral("Data de Cadastro"), "DATACAD", 1, 72, 110, false},
            {QStringLiteral("Data de Vencimento"), "DATAVENCTO", 1, 184, 110, false},
            {m_pagar ? QStringLiteral("Data de Pagamento") : QStringLiteral("Data de Recebimento"), "DATAPAG", 1, 296,
             120, false},
            {QStringLiteral("Valor da Conta"), "VALOR", 1, 420, 140, true},
            {m_pagar ? QStringLiteral("Valor Pago") : QStringLiteral("Valor Recebido"), "VALORPAG", 1, 570, w - 570, true},
        };
    } else {
        cols = {
            {QStringLiteral("Emp"), "EMPRESA", 0, 0, 26, false},
            {QStringLiteral("Código"), chave, 0, 28, 46, false},
            {QStringLiteral("Descrição da Conta"), "NOMECONTA", 0, 76, 180, false},
            {pessoa, campoPessoa, 0, 258, 200, false},
            {QStringLiteral("Plano de Conta"), "GRUPO", 0, 460, 150, false},
            {QStringLiteral("Cadastro"), "DATACAD", 0, 612, 62, false},
            {QStringLiteral("Vencimento"), "DATAVENCTO", 0, 676, 64, false},
            {m_pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento"), "DATAPAG", 0, 742, 70, false},
            {QStringLiteral("Situação"), "SITUACAO", 0, 814, 64, false},
            {QStringLiteral("Valor da Conta"), "VALOR", 0, 880, 80, true},
            {m_pagar ? QStringLiteral("Valor Pago") : QStringLiteral("Valor Recebido"), "VALORPAG", 0, 962, w - 962, true},
        };
    }
    const int linhas = retrato ? 2 : 1;
    auto captions = [&cols](report::Band &b, double y) {
        for (int linha = 0; linha < 2; ++linha) {
            QList<Coluna> l;
            for (const Col &c : cols)
                if (c.linha == linha)
                    l.append({c.x, c.w, c.titulo, c.direita});
            titulos(b, y + linha * 13, l, 13);
        }
    };

    // Two lines give 13 * 2 + 3 = 29 and one gives 16. The title band is then 141 or 128 high,
    // with the headings at 112 and the rule 2 units above the bottom edge, at 139 or 126.
    const double alturaTitulos = 13.0 * linhas + 3;
    report::Band &topo = r.titleBand(112 + alturaTitulos);
    cabecalho(topo, QString(), false);
    rotulo(topo, QStringLiteral("QRTitRep") + n, 0, 66, w, 20).bold().size(12).center();
    rotulo(topo, QStringLiteral("QRTitRep") + n + QStringLiteral("Sub"), 0, 88, w, 14).center();
    r.pageNumber(topo, w - 150, 96, 150, 14).right();
    captions(topo, 112);
    topo.hline(0, 112 + alturaTitulos - 2, w);

    report::Band &cab = r.pageHeader(18 + alturaTitulos);
    // The title band already carries the page number and the headings, so the page header is kept
    // off the first page to avoid printing them twice there.
    r.pageHeaderOnFirstPage = false;
    r.pageNumber(cab, w - 150, 0, 150, 14).right();
    captions(cab, 16);
    cab.hline(0, 16 + alturaTitulos - 1, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    // A title takes 27 units in portrait and 14 in landscape. Both of its lines lie in one band,
    // so they share the same zebra colour.
    report::Band &linha = s.detail(13.0 * linhas + 1);
    linha.zebra(relcontas::PRATA, Qt::white);
    for (const Col &c : cols) {
        const char *campo = c.campo;
        // The field name's prefix decides the format: DATACAD, DATAVENCTO and DATAPAG become
        // dates, VALOR and VALORPAG money, the rest plain text. A new column whose name begins
        // with DATA or VALOR gets that treatment automatically.
        const QByteArray nome(campo);
        // The functions run after this method has returned and cols is gone, so they capture by
        // value. Copying the bare campo pointer is enough because it points at a string literal,
        // which lives as long as the program.
        std::function<QString()> valor;
        if (nome.startsWith("DATA"))
            valor = [q, campo] { return relcontas::data(q, campo); };
        else if (nome.startsWith("VALOR"))
            valor = [q, campo] { return relcontas::moeda(q, campo); };
        else
            valor = [q, f = QString::fromLatin1(campo)] { return q->asString(f); };
        report::Text &t = linha.field(c.x, 1 + c.linha * 13, c.w, 12, valor);
        if (c.direita)
            t.right();
    }

    // The captions of the two totals end at w - 150 and the amounts start at w - 145,
    // right-aligned to the edge. The amounts come from the labels of this layout.
    report::Band &rodape = r.summary(40);
    rodape.hline(0, 2, w);
    rodape.text(0, 6, 200, 14, relcontas::impressoem());
    rodape.text(w - 330, 6, 180, 14, QStringLiteral("Valor Total:")).bold().right();
    rotulo(rodape, QStringLiteral("QRTot1Rep") + n, w - 145, 6, 145, 14).bold().right();
    rodape.text(w - 330, 22, 180, 14, m_pagar ? QStringLiteral("Total Pago:") : QStringLiteral("Total Recebido:"))
        .bold()
        .right();
    rotulo(rodape, QStringLiteral("QRTot2Rep") + n, w - 145, 22, 145, 14).bold().right();
}

// Prints one row for each chart node: code, indented name and total. Unlike listagem it sets up no
// page header; the headings are in the title band.
void TRelContasRecPagForm::planoconta(report::Report &r)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    db::Query *q = PlanoContaQuery;

    report::Band &topo = r.titleBand(130);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep3"), 0, 68, w, 20).bold().size(12).center();
    rotulo(topo, QStringLiteral("QRTitRep3Sub"), 0, 90, w, 14).center();
    topo.hline(0, 108, w);
    titulos(topo, 112, {{0, 110, QStringLiteral("CÓDIGO")},
                        {112, 420, QStringLiteral("NOME DA CONTA / SUBCONTA")},
                        {w - 150, 150, QStringLiteral("TOTAL"), true}});

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    if (zebra)
        linha.zebra(relcontas::PRATA, Qt::white);
    linha.field(0, 1, 110, 13, [q] { return q->asString(QStringLiteral("CODHIERARQUIA")); });
    // The name starts at 112 and ends at w - 158, 8 units short of the amount column, so a deeply
    // indented name has less room for its text.
    linha.field(112, 1, w - 270, 13, [q] { return relcontas::recuado(q); });
    linha.field(w - 150, 1, 150, 13,
                [q] { return relcontas::valorno(q, QStringLiteral("VALORTOTAL"), QStringLiteral("R$ #,##0.00")); })
        .right();

    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    // The company line stops at w - 340, 10 units before the total's caption.
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, w - 340, 14).bold();
    rodape.text(w - 330, 6, 170, 14, QStringLiteral("VALOR TOTAL:")).bold().right();
    rotulo(rodape, QStringLiteral("QRTot3Rep3"), w - 150, 6, 150, 14).bold().right();
}

// ------------------------------------------------------------------ account movements

TRelContas2Form::TRelContas2Form(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Mov. Financeira"))
{
    setObjectName(QStringLiteral("TRelContas2Form"));
    MovContasQuery = consulta(QStringLiteral("MovContasQuery"));
    rotulo(QStringLiteral("QRTitRep3"), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"));
    rotulo(QStringLiteral("QRLabel1"), QString());
    // The caption is a label of its own because its text varies with the period's end; construir
    // puts it beside QRTot3Rep2.
    rotulo(QStringLiteral("QRLabel3"), QStringLiteral("SALDO ATÉ:"));
    for (const char *n : {"QRTot1Rep2", "QRTot2Rep2", "QRTot3Rep2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

// This form has a single arrangement, so the layout number is ignored.
void TRelContas2Form::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    db::Query *q = MovContasQuery;

    report::Band &topo = r.titleBand(66);
    cabecalho(topo, QStringLiteral("qrl_geradopor2"));

    // The headings are used twice, for the printed band and, by index, for the spreadsheet further
    // down. A change of order here must be repeated there and in the row fields.
    const QList<Coluna> colunas = {
        {0, 80, QStringLiteral("DATA EMISSÃO")},        {82, 330, QStringLiteral("HISTÓRICO")},
        {414, 190, QStringLiteral("PLANO DE CONTA")},    {606, 200, QStringLiteral("CLIENTE / FORNECEDOR")},
        {808, 100, QStringLiteral("VALOR"), true},       {914, w - 914, QStringLiteral("FORMA DE PAGTO.")},
    };
    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    // The title, the account line and the headings belong to the section, while the letterhead
    // alone is in the title band.
    report::Band &cab = s.header(66);
    rotulo(cab, QStringLiteral("QRTitRep3"), 0, 2, w, 20).bold().underline().size(12).center();
    rotulo(cab, QStringLiteral("QRLabel1"), 0, 26, w, 14).center();
    cab.hline(0, 44, w);
    titulos(cab, 48, colunas);

    report::Band &linha = s.detail(14);
    linha.zebra(relcontas::PRATA, Qt::white);
    linha.field(0, 1, 80, 13, [q] { return relcontas::data(q, "DATA"); });
    linha.field(82, 1, 330, 13, [q] { return q->asString(QStringLiteral("DESCRICAO")); });
    linha.field(414, 1, 190, 13, [q] { return q->asString(QStringLiteral("GRUPO")); });
    linha.field(606, 1, 200, 13, [q] { return q->asString(QStringLiteral("CLIFORNE")); });
    linha.field(808, 1, 100, 13, [q] { return relcontas::moeda(q, "VALOR"); }).right();
    linha.field(914, 1, w - 914, 13, [q] { return q->asString(QStringLiteral("FORMAPAGTO")); });
    // Offers the same six columns to the spreadsheet, with dates and money marked by kind instead
    // of formatted as text. Position and width are given as 0 since the printed geometry is set by
    // the fields above.
    planilha(q, colunasplanilha(q, {{0, 0, colunas[0].titulo, QStringLiteral("DATA"), Campo::Data},
                                    {0, 0, colunas[1].titulo, QStringLiteral("DESCRICAO")},
                                    {0, 0, colunas[2].titulo, QStringLiteral("GRUPO")},
                                    {0, 0, colunas[3].titulo, QStringLiteral("CLIFORNE")},
                                    {0, 0, colunas[4].titulo, QStringLiteral("VALOR"), Campo::Moeda},
                                    {0, 0, colunas[5].titulo, QStringLiteral("FORMAPAGTO")}}));

    report::Band &rodape = r.summary(42);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 360, 14).bold();
    rotulo(rodape, QStringLiteral("QRLabel3"), 370, 6, 180, 14).bold().right();
    rotulo(rodape, QStringLiteral("QRTot3Rep2"), 555, 6, 120, 14).bold().right();
    rodape.text(370, 22, 180, 14, QStringLiteral("SALDO ATUAL DA CONTA:")).bold().right();
    rotulo(rodape, QStringLiteral("QRTot2Rep2"), 555, 22, 120, 14).bold().right();
    // The period total has the x and width of the VALOR column, 808 and 100, so it lines up under
    // the amounts; the two balances are stacked to its left.
    rodape.text(680, 6, 125, 14, QStringLiteral("TOTAL DO PERÍODO:")).bold().right();
    rotulo(rodape, QStringLiteral("QRTot1Rep2"), 808, 6, 100, 14).bold().right();
}

// ------------------------------------------------------------------ balance sheet

TRelBalanceteForm::TRelBalanceteForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Balancete Financeiro"))
{
    setObjectName(QStringLiteral("TRelBalanceteForm"));
    PlanoContaQuery = consulta(QStringLiteral("PlanoContaQuery"));
    rotulo(QStringLiteral("QRTitRep3"), QStringLiteral("BALANCETE FINANCEIRO"));
    // The three month columns are numbered from 1 in the labels and in the VALORTOTAL fields, so
    // one loop index can serve captions, rows and totals.
    for (int i = 1; i <= 3; ++i) {
        rotulo(QStringLiteral("qrlbl_mes%1").arg(i), QStringLiteral("Total"));
        rotulo(QStringLiteral("QRTotMes%1").arg(i), QStringLiteral("0,00"));
    }
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelBalanceteForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    db::Query *q = PlanoContaQuery;
    const double largura = 95;
    // Left edge of month column i, counted back from the right margin with 2 units between
    // columns. With w = 720, columns 1, 2 and 3 start at 431, 528 and 625, and the third ends
    // exactly at 720.
    auto xcol = [w, largura](int i) { return w - (4 - i) * (largura + 2) + 2; };
    // With pormes the loops start at 3, so the first two columns are skipped in headings, rows and
    // totals alike. The third keeps its place and the others' space stays blank.
    const int primeira = pormes ? 3 : 1;

    report::Band &topo = r.titleBand(108);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep3"), 0, 68, w, 20).bold().size(12).center();
    topo.hline(0, 90, w);
    titulos(topo, 93, {{0, 90, QStringLiteral("CÓDIGO")}, {92, 300, QStringLiteral("NOME DA CONTA / SUBCONTA")}});
    for (int i = primeira; i <= 3; ++i)
        rotulo(topo, QStringLiteral("qrlbl_mes%1").arg(i), xcol(i), 93, largura, 14).bold().right();

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    if (zebra)
        linha.zebra(relcontas::PRATA, Qt::white);
    linha.field(0, 1, 90, 13, [q] { return q->asString(QStringLiteral("CODHIERARQUIA")); });
    // The name runs from 92 to 4 units before the first month column, whether or not that column
    // is printed.
    linha.field(92, 1, xcol(1) - 96, 13, [q] { return relcontas::recuado(q); });
    // i is captured by value: each function keeps its own column number after the loop has moved
    // on.
    for (int i = primeira; i <= 3; ++i)
        linha.field(xcol(i), 1, largura, 13, [q, i] {
                 return relcontas::valorno(q, QStringLiteral("VALORTOTAL%1").arg(i), QStringLiteral("#,##0.00"));
             })
            .right();

    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    // The company line ends at xcol(1) - 80 and "TOTAL:" fills the stretch up to 4 units before
    // the first month column.
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, xcol(1) - 80, 14).bold();
    rodape.text(xcol(1) - 70, 6, 66, 14, QStringLiteral("TOTAL:")).bold().right();
    for (int i = primeira; i <= 3; ++i)
        rotulo(rodape, QStringLiteral("QRTotMes%1").arg(i), xcol(i), 6, largura, 14).bold().right();
}
