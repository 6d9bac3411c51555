/*
 * Prints one sales order as an A4 report in one or two copies, as 80-column text or as a narrow
 * coupon. The constructor lays out both reports before any data exists: their fields hold
 * functions that read the four queries when the report is printed. abrir() then runs the queries,
 * loads the images and writes the item rows of the two-copy sheet, so it must come before a
 * preview, an export or a text print. The text and coupon methods turn the same queries into lists
 * of lines, and the functions at the end create a form for one order, open it and choose the
 * output.
 */
#include "RelVenda.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "Contexto.h"
#include "Cupom.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "IniFile.h"
#include "OpcoesConfig.h"
#include "TextPrint.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace {

QString relvendaMoeda(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

QString relvendaData(const QDate &d)
{
    // A missing date prints as nothing.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// The queries are created in the initialiser list, before montar3() takes raw pointers to them for
// its fields. The fields also capture this, so the form must stay alive, at the same address, as
// long as its reports are in use.
TRelVendaForm::TRelVendaForm()
    : VendaQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , IBQuery4(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , IBQuery3(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , ParcQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rep3(QStringLiteral("Pedido de Venda"))
    , m_rep1(QStringLiteral("Pedido de Venda"))
{
    m_mascara = mascaracasasdec(config("CASASDEC_PROD").toInt());
    montar3();
    montar1();
}

// Defined here, where db::Query is a complete type, because unique_ptr needs the full type to
// delete it.
TRelVendaForm::~TRelVendaForm() = default;

// A closed query or an order that was not found gives an empty text, so labels can be evaluated
// without a check of their own.
QString TRelVendaForm::venda(const char *campo) const
{
    return VendaQuery->active() && !VendaQuery->isEmpty() ? VendaQuery->asString(QString::fromLatin1(campo)) : QString();
}

// The same rule matters more here: abrir() leaves IBQuery4 closed for an order without a customer
// code, and the customer labels then print empty.
QString TRelVendaForm::cli(const char *campo) const
{
    return IBQuery4->active() && !IBQuery4->isEmpty() ? IBQuery4->asString(QString::fromLatin1(campo)) : QString();
}

QString TRelVendaForm::config(const char *campo) const
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// Call it once for each form. The two-copy loop at the end adds texts to the bands and nothing
// takes them out again, so a second order would be printed over the first. VENDAS is read first
// because the other three queries take their keys from it.
void TRelVendaForm::abrir(qint64 idvenda)
{
    VendaQuery->close();
    VendaQuery->setSQL(QStringLiteral("select * from VENDAS where IDVENDA = :idvenda"));
    VendaQuery->setParam(QStringLiteral("idvenda"), idvenda);
    VendaQuery->open();
    const int empresa = empresaatual();
    IBQuery4->close();
    const QString codcli = venda("IDCLIENTE");
    // Without a customer code the query stays closed, and cli() answers empty texts.
    if (!codcli.isEmpty()) {
        IBQuery4->setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and COD = :cod"));
        IBQuery4->setParam(QStringLiteral("pempresa"), empresa);
        IBQuery4->setParam(QStringLiteral("cod"), codcli);
        IBQuery4->open();
    }
    // every line of the order, also one whose product has left the register
    IBQuery3->close();
    // Products and services come back as one list of eleven columns named by the first select, so
    // NSERV and VALORSERV are read as NPROD and VALORPROD. The casts give both halves matching
    // types. The order is by position: column 9 is TIPO, 1 for products and 2 for services, and
    // column 11 is the line's own key, so the products come first and each group follows its keys.
    IBQuery3->setSQL(QStringLiteral(
        "select i.NVENDA, i.NPROD, i.DESCRICAO, i.QTDE, i.VALORPROD, i.VALORTOTAL, cast(i.OBS as varchar(2000)) as OBS, "
        "(select first 1 p.LOCALIZA from PRODUTOS p where p.EMPRESA = i.EMPRESA and p.NPROD = i.NPROD) as LOCALIZA, "
        "1 as TIPO, coalesce((select first 1 p.PESOB from PRODUTOS p where p.EMPRESA = i.EMPRESA and p.NPROD = i.NPROD), 0) "
        "as PESOB, i.IDIVENDA as ORDEM "
        "from IVENDAS i where i.EMPRESA = :pempresa and i.NVENDA = :nvenda "
        "union all "
        "select s.NVENDA, s.NSERV, s.DESCRICAO, s.QTDE, s.VALORSERV, s.VALORTOTAL, s.OBS, cast(null as varchar(50)), 2, "
        "cast(0 as double precision), s.IDIVENDAS2 "
        "from IVENDAS2 s where s.EMPRESA = :pempresa and s.NVENDA = :nvenda "
        "order by 9, 11"));
    IBQuery3->setParam(QStringLiteral("pempresa"), empresa);
    IBQuery3->setParam(QStringLiteral("nvenda"), venda("NVENDA"));
    IBQuery3->open();
    ParcQuery->close();
    ParcQuery->setSQL(QStringLiteral("select * from FATVENDAS where EMPRESA = :pempresa and NVENDA = :nvenda order by IDFATVENDAS"));
    ParcQuery->setParam(QStringLiteral("pempresa"), empresa);
    ParcQuery->setParam(QStringLiteral("nvenda"), venda("NVENDA"));
    ParcQuery->open();

    const QString logo = config("LOGOREL");
    if (!logo.isEmpty() && QFile::exists(logo)) {
        // One file serves the single sheet and both copies. The layouts were built with an empty
        // logo path, so the images stay blank if the file is not found. A layout that returned no
        // image is skipped.
        for (report::Image *i : {m_cab3.logo, m_logo1, m_logo4})
            if (i)
                i->load(logo);
    }
    // The stationery image spans the full width at the top of the single-copy sheet and takes the
    // place of its letterhead. The letterhead is switched off even if the image file does not
    // exist. The two-copy sheet keeps its own.
    if (config("TIMB_VENDA") == QLatin1String("S")) {
        const QString timbrado = config("TIMBRADO");
        if (!timbrado.isEmpty() && QFile::exists(timbrado))
            m_timbrado->load(timbrado);
        m_cab3.setEnabled(false);
    }

    // the two-copy sheet: five labels per line in each copy, 16 units apart from 272
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPointSizeF(8);
    // These rows are placed by hand because each copy is a single band and not a section that
    // repeats. Row r starts at 272 + 16 * r: the eighth starts at 384 and ends at 400, just above
    // the rule that montarcopia() draws at 402.
    for (report::Band *b : m_copias) {
        double topo = 272;
        for (int r = 0; r < IBQuery3->recordCount(); ++r) {
            auto v = [this, r](const char *c) { return IBQuery3->valueAt(r, QString::fromLatin1(c)); };
            QString descricao = v("DESCRICAO").toString();
            if (!v("OBS").toString().isEmpty())
                descricao += QStringLiteral(" - ") + v("OBS").toString();
            // The description and its note are joined first and then cut to 45 characters, since a
            // row has a fixed height of 16 here. The single-copy sheet prints the whole text.
            const QString textos[] = {v("NPROD").toString(), descricao.left(45), formatfloat(m_mascara, v("VALORPROD").toDouble()),
                                      cupom::numero(v("QTDE").toDouble()), relvendaMoeda(v("VALORTOTAL").toDouble())};
            // The left edges 3, 129, 460, 548 and 610 repeat those of the column titles in
            // montarcopia(). Move both together, or the values will no longer stand under their
            // titles.
            const struct {
                double x, w;
                Qt::Alignment a;
            } cols[] = {{3, 125, Qt::AlignLeft}, {129, 418, Qt::AlignLeft}, {460, 82, Qt::AlignRight},
                        {548, 66, Qt::AlignHCenter}, {610, 100, Qt::AlignRight}};
            for (int c = 0; c < 5; ++c) {
                report::Text &t = b->text(cols[c].x, topo, cols[c].w, 16, textos[c]);
                t.font = fonte;
                t.alignment = cols[c].a;
            }
            topo += 16;
        }
    }
}

// ---------------------------------------------------------------- labels shared by both layouts

namespace {

// Builds the composed texts of the order at the moment they are asked for. The fields keep copies
// of this object, so it may be a local variable of the method that lays out the report, but the
// form behind f has to outlive them all.
struct RelVendaRotulos {
    const TRelVendaForm *f;
    std::function<QString(const char *)> venda, cli;

    QString data() const
    {
        // The date is read as a date and not through venda(), which returns text and would leave
        // relvendaData() nothing to format.
        return relvendaData(f->VendaQuery->active() && !f->VendaQuery->isEmpty() ? f->VendaQuery->asDate(QStringLiteral("DATAVENDA"))
                                                                               : QDate())
               + QStringLiteral(" - ") + venda("HORAVENDA");
    }
    QString comprador() const
    {
        const QString c = venda("COMPRADOR");
        return c.isEmpty() ? QString() : QStringLiteral("Comprador: ") + c;
    }
    QString cliente() const
    {
        return f->IBQuery4->active() && !f->IBQuery4->isEmpty() ? cli("COD") + QStringLiteral(" - ") + cli("RAZAO") : QString();
    }
    // Documents the customer lacks are left out together with their labels. With a CNPJCPF and an
    // IE but no RG the result is "CPF/CNPJ: x IE:y".
    QString documentos() const
    {
        QString t;
        if (!cli("CNPJCPF").isEmpty())
            t += QStringLiteral("CPF/CNPJ: ") + cli("CNPJCPF");
        if (!cli("RG").isEmpty())
            t += QStringLiteral(" RG:") + cli("RG");
        if (!cli("IE").isEmpty())
            t += QStringLiteral(" IE:") + cli("IE");
        return t;
    }
    QString fones() const { return QStringLiteral("Fone: ") + cli("FONE1") + QStringLiteral(" ") + cli("FONE2"); }
    QString endereco() const
    {
        // The comma belongs to the number: without one the street stands alone.
        const QString n = cli("NUMERO");
        return cli("ENDERECO") + (n.isEmpty() ? QString() : QStringLiteral(", ") + n);
    }
    // Without an order the amount is 0, which also hides the freight row and the percentage.
    double valor(const char *c) const
    {
        return f->VendaQuery->active() && !f->VendaQuery->isEmpty() ? f->VendaQuery->asFloat(QString::fromLatin1(c)) : 0.0;
    }
    // The discount or surcharge: "[", the percentage, "] " before the money when it is not 0.
    QString percentual(const char *campo, const char *campop) const
    {
        // The amount decides, not the percentage: a discount of 0 prints plain money whatever
        // campop holds.
        const double v = valor(campo);
        const QString m = relvendaMoeda(v);
        return v != 0 ? QStringLiteral("[") + formatfloat(QStringLiteral("0.00 %"), valor(campop)) + QStringLiteral("] ") + m : m;
    }
};

// The order and customer block of both layouts, from y; answers the bottom.
double relvendaBloco(report::Band &b, const RelVendaRotulos &r, double y)
{
    // Six rows of 18 units, so a block begun at 102 ends at 210. Cells that reach the right edge
    // take their width from w, the others have fixed places.
    const double w = b.width();
    // Labels are fixed texts, while values are functions called at print time, because this runs
    // before abrir() has read the order.
    auto rotulo = [&b](double x, double yy, double lw, const QString &t) { b.text(x, yy, lw, 16, t).bold(); };
    auto valor = [&b](double x, double yy, double vw, std::function<QString()> f) -> report::Text & {
        return b.field(x, yy, vw, 16, std::move(f));
    };
    rotulo(0, y, 105, QStringLiteral("Código da Venda:"));
    // The lambdas here copy r. It refers to a local variable of the caller, which is gone by the
    // time the report is printed.
    valor(105, y, 150, [r] { return r.venda("NVENDA"); });
    valor(300, y, w - 300, [r] { return r.comprador(); }).right();
    y += 18;
    rotulo(0, y, 35, QStringLiteral("Data:"));
    valor(35, y, 150, [r] { return r.data(); });
    rotulo(190, y, 60, QStringLiteral("Vendedor:"));
    valor(250, y, 210, [r] { return r.venda("VENDEDOR"); });
    rotulo(465, y, 80, QStringLiteral("Forma Pagto:"));
    valor(545, y, w - 545, [r] { return r.venda("FORMAPAGTO"); });
    y += 18;
    rotulo(0, y, 85, QStringLiteral("Razão Social:"));
    valor(85, y, 330, [r] { return r.cliente(); });
    valor(420, y, w - 420, [r] { return r.documentos(); }).right();
    y += 18;
    rotulo(0, y, 90, QStringLiteral("Nome Fantasia:"));
    valor(90, y, 325, [r] { return r.cli("FANTASIA"); });
    valor(420, y, w - 420, [r] { return r.fones(); }).right();
    y += 18;
    rotulo(0, y, 62, QStringLiteral("Endereço:"));
    valor(62, y, 330, [r] { return r.endereco(); });
    rotulo(398, y, 45, QStringLiteral("Bairro:"));
    valor(443, y, 150, [r] { return r.cli("BAIRRO"); });
    rotulo(598, y, 30, QStringLiteral("CEP:"));
    valor(628, y, w - 628, [r] { return r.cli("CEP"); });
    y += 18;
    rotulo(0, y, 48, QStringLiteral("Cidade:"));
    valor(48, y, 250, [r] { return r.cli("CIDADE"); });
    rotulo(305, y, 48, QStringLiteral("Estado:"));
    valor(353, y, 45, [r] { return r.cli("UF"); });
    rotulo(405, y, 85, QStringLiteral("Complemento:"));
    valor(490, y, w - 490, [r] { return r.cli("COMPLEMENTO"); });
    return y + 18;
}

} // namespace

// ---------------------------------------------------------------- single copy

void TRelVendaForm::montar3()
{
    report::Report &rel = m_rep3;
    const double w = rel.width();
    const RelVendaRotulos r{this, [this](const char *c) { return venda(c); }, [this](const char *c) { return cli(c); }};

    // The height of 226 has to hold everything placed below: the customer block ends at 210 and
    // the closing rule lies at 212.
    report::Band &topo = rel.titleBand(226);
    // The image stays empty until abrir() loads the stationery into it, so its place is reserved
    // without changing the rest of the layout.
    m_timbrado = &topo.image(0, 0, w, 110);
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear(); // loaded by abrir() when the file exists
    m_cab3 = report::addLetterhead(topo, lh, 0, 0, w);
    topo.text(0, 72, w, 20, QStringLiteral("PEDIDO DE VENDA")).bold().size(12).center();
    topo.hline(0, 96, w);
    const double fim = relvendaBloco(topo, r, 102);
    topo.hline(0, fim + 2, w);

    db::Query *itens = IBQuery3.get();
    report::Section &linhas = rel.section();
    // The section takes its rows from the query, and the detail fields read the query's current
    // record. They are therefore right only while the section is stepping through it.
    linhas.rows = report::rowsOf(*itens);
    linhas.repeatHeader = true;
    report::Band &cab = linhas.header(42);
    cab.text(0, 2, 200, 16, QStringLiteral("ITENS DO PEDIDO")).bold().underline();
    cab.text(0, 22, 80, 16, QStringLiteral("Código")).bold();
    cab.text(85, 22, 330, 16, QStringLiteral("Descrição")).bold();
    cab.text(420, 22, 100, 16, QStringLiteral("Valor Unitário")).bold().right();
    cab.text(530, 22, 70, 16, QStringLiteral("Quantidade")).bold().center();
    cab.text(610, 22, w - 610, 16, QStringLiteral("Valor Total")).bold().right();
    cab.hline(0, 40, w);
    report::Band &linha = linhas.detail(16);
    auto campo = [itens](const char *n) { return itens->asString(QString::fromLatin1(n)); };
    linha.field(0, 0, 80, 16, [campo] { return campo("NPROD"); });
    linha.field(85, 0, 330, 16, [campo] {
        const QString obs = campo("OBS");
        return campo("DESCRICAO") + (obs.isEmpty() ? QString() : QStringLiteral("  - ") + obs);
    }).grow();
    linha.field(420, 0, 100, 16, [this, itens] { return formatfloat(m_mascara, itens->asFloat(QStringLiteral("VALORPROD"))); })
        .right();
    linha.field(530, 0, 70, 16, [itens] { return cupom::numero(itens->asFloat(QStringLiteral("QTDE"))); }).center();
    linha.field(610, 0, w - 610, 16, [itens] { return relvendaMoeda(itens->asFloat(QStringLiteral("VALORTOTAL"))); }).right();

    report::Band &totais = linhas.footer(60);
    totais.hline(0, 2, w);
    totais.text(0, 6, 95, 16, QStringLiteral("Sub-Total:")).bold();
    totais.field(95, 6, 220, 16, [r] { return relvendaMoeda(r.valor("TOTALSUB")); });
    totais.text(0, 22, 95, 16, QStringLiteral("[-] Desconto:")).bold();
    totais.field(95, 22, 220, 16, [r] { return r.percentual("TOTALDESC", "TOTALDESCP"); });
    totais.text(0, 38, 95, 16, QStringLiteral("[+] Acréscimo:")).bold();
    totais.field(95, 38, 220, 16, [r] { return r.percentual("TOTALACR", "TOTALACRP"); });
    // The four texts of the right-hand column are kept as references because the callback below
    // shows, hides and moves them.
    report::Text &freteRot = totais.text(w - 260, 6, 120, 16, QStringLiteral("Valor Frete:"));
    freteRot.bold().right();
    report::Text &frete = totais.field(w - 135, 6, 135, 16, [r] { return relvendaMoeda(r.valor("TOTALFRETE")); });
    frete.right();
    report::Text &totalRot = totais.text(w - 260, 22, 120, 16, QStringLiteral("Valor Total:"));
    totalRot.bold().right();
    report::Text &total = totais.field(w - 135, 22, 135, 16, [r] { return relvendaMoeda(r.valor("TOTALVENDA")); });
    total.bold().right();
    // Without freight its row is hidden and the total moves up from 22 to 6 to close the gap. Both
    // cases set both properties, so the result does not depend on an earlier print. The references
    // are bound to the texts in the band, not to local variables, and stay valid after this method
    // returns.
    totais.beforePrint = [r, &freteRot, &frete, &totalRot, &total] {
        const bool semfrete = r.valor("TOTALFRETE") == 0;
        freteRot.enabled = frete.enabled = !semfrete;
        totalRot.rect.moveTop(semfrete ? 6 : 22);
        total.rect.moveTop(semfrete ? 6 : 22);
        return true;
    };

    db::Query *plano = ParcQuery.get();
    report::Section &parcelas = rel.section();
    parcelas.rows = report::rowsOf(*plano);
    report::Band &pcab = parcelas.header(44);
    pcab.text(0, 6, 300, 16, QStringLiteral("PARCELAMENTO / FORMAS DE PAGAMENTO")).bold().underline();
    pcab.text(0, 24, 90, 16, QStringLiteral("Parcela")).bold();
    pcab.text(100, 24, 240, 16, QStringLiteral("Forma de Pagto")).bold();
    pcab.text(350, 24, 100, 16, QStringLiteral("Vencimento")).bold();
    pcab.text(470, 24, 130, 16, QStringLiteral("Valor")).bold().right();
    pcab.hline(0, 42, w);
    report::Band &parcela = parcelas.detail(16);
    parcela.field(0, 0, 90, 16, [plano] { return plano->asString(QStringLiteral("PARCELA")); });
    parcela.field(100, 0, 240, 16, [plano] { return plano->asString(QStringLiteral("FORMAPAGTO")); });
    parcela.field(350, 0, 100, 16, [plano] { return relvendaData(plano->asDate(QStringLiteral("VENCTO"))); });
    parcela.field(470, 0, 130, 16, [plano] { return relvendaMoeda(plano->asFloat(QStringLiteral("VALOR"))); }).right();
    // The order's note is the footer of the instalment section, so it follows the last instalment.
    report::Band &notas = parcelas.footer(24);
    notas.field(0, 6, w, 16, [r] { return r.venda("ANOTA"); }).grow();

    // Both signature lines are 300 wide and 20 from their edge: one starts at 20, the other at w -
    // 320.
    report::Band &assin = rel.summary(90);
    assin.hline(20, 48, 300);
    assin.field(20, 50, 300, 16, [r] { return r.venda("VENDEDOR"); }).center();
    assin.text(20, 66, 300, 16, QStringLiteral("Assinatura do Emitente")).center();
    assin.hline(w - 320, 48, 300);
    assin.field(w - 320, 50, 300, 16, [r] { return r.venda("NOMECLI"); }).center();
    assin.text(w - 320, 66, 300, 16, QStringLiteral("Assinatura do Cliente")).center();
}

// ---------------------------------------------------------------- two copies

void TRelVendaForm::montarcopia(report::Band &b, int via, report::Image *&logo)
{
    const double w = b.width();
    const RelVendaRotulos r{this, [this](const char *c) { return venda(c); }, [this](const char *c) { return cli(c); }};
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    logo = report::addLetterhead(b, lh, 0, 0, w).logo;
    b.text(0, 72, 60, 20, via == 1 ? QStringLiteral("1ª via") : QStringLiteral("2ª via")).bold();
    b.text(0, 72, w, 20, QStringLiteral("PEDIDO DE VENDA")).bold().size(12).center();
    b.hline(0, 96, w);
    // The bottom returned, 210, is not used: the rule at 232, the titles at 243 and the rows from
    // 272 on have fixed places, which abrir() relies on.
    relvendaBloco(b, r, 102);
    b.hline(0, 232, w);
    b.text(3, 243, 120, 16, QStringLiteral("Código")).bold();
    b.text(129, 243, 320, 16, QStringLiteral("Descrição")).bold();
    b.text(460, 243, 82, 16, QStringLiteral("Valor Unitário")).bold().right();
    b.text(548, 243, 66, 16, QStringLiteral("Quantidade")).bold().center();
    b.text(610, 243, 100, 16, QStringLiteral("Valor Total")).bold().right();
    b.hline(0, 263, w);
    // Closes the item area. From 272 up to here there is room for eight rows of 16.
    b.hline(0, 402, w, 2);
    const double x = w - 260;
    b.text(x, 408, 120, 16, QStringLiteral("[-] Desconto:")).bold().right();
    b.field(x + 125, 408, 135, 16, [r] { return r.percentual("TOTALDESC", "TOTALDESCP"); }).right();
    b.text(x, 424, 120, 16, QStringLiteral("[+] Acréscimo:")).bold().right();
    b.field(x + 125, 424, 135, 16, [r] { return r.percentual("TOTALACR", "TOTALACRP"); }).right();
    report::Text &freteRot = b.text(x, 440, 120, 16, QStringLiteral("Valor Frete:"));
    freteRot.bold().right();
    report::Text &frete = b.field(x + 125, 440, 135, 16, [r] { return relvendaMoeda(r.valor("TOTALFRETE")); });
    frete.right();
    report::Text &totalRot = b.text(x, 456, 120, 16, QStringLiteral("Valor Total:"));
    totalRot.bold().right();
    report::Text &total = b.field(x + 125, 456, 135, 16, [r] { return relvendaMoeda(r.valor("TOTALVENDA")); });
    total.bold().right();
    b.hline(0, 450, 210);
    b.field(0, 452, 210, 16, [r] { return r.venda("VENDEDOR"); }).center();
    b.text(0, 468, 210, 16, QStringLiteral("Assinatura do Emitente")).center();
    b.hline(225, 450, 210);
    b.field(225, 452, 210, 16, [r] { return r.venda("NOMECLI"); }).center();
    b.text(225, 468, 210, 16, QStringLiteral("Assinatura do Cliente")).center();
    // The dotted line separates the copies, so it is drawn under the first one alone.
    if (via == 1)
        b.hline(0, 512, w).dotted();
    // The same rule as on the single sheet with other heights: without freight the total moves
    // from 456 to 440.
    b.beforePrint = [r, &freteRot, &frete, &totalRot, &total] {
        const bool semfrete = r.valor("TOTALFRETE") == 0;
        freteRot.enabled = frete.enabled = !semfrete;
        totalRot.rect.moveTop(semfrete ? 440 : 456);
        total.rect.moveTop(semfrete ? 440 : 456);
        return true;
    };
}

// The title band and the page footer, both 520 high, put the two copies on one page, one at the
// top and one at the foot. The bands are kept in m_copias because abrir() adds the item rows to
// them.
void TRelVendaForm::montar1()
{
    m_copias[0] = &m_rep1.titleBand(520);
    m_copias[1] = &m_rep1.pageFooter(520);
    montarcopia(*m_copias[0], 1, m_logo1);
    montarcopia(*m_copias[1], 2, m_logo4);
}

// ---------------------------------------------------------------- text order

QStringList TRelVendaForm::linhaspedido(bool duasvias) const
{
    const QString unitario = mascaracasasdec(config("CASASDEC_PROD").toInt(), false);
    // The whole order is written once for each copy into the same document, so both copies hold
    // the same lines.
    textprint::Document d;
    const int copias = duasvias ? 2 : 1;
    for (int c = 0; c < copias; ++c) {
        if (c > 0)
            d.newLine(); // one empty line between the copies
        for (const char *cab : {"CAB1", "CAB2", "CAB3", "CAB4"})
            d.println(0, config(cab));
        d.repeat(0, QLatin1Char('-'), 80, true);
        d.println(0, CentralizarTexto(QStringLiteral("PEDIDO DE VENDA"), 80));
        d.repeat(0, QLatin1Char('-'), 80, true);
        // print() leaves the line open and println() ends it, so the last piece of a line has to
        // use println(). The first argument is the column where the piece starts.
        d.print(0, QStringLiteral("Código: ") + venda("NVENDA"));
        d.println(50, QStringLiteral("Comprador: ") + venda("COMPRADOR"));
        d.print(0, relvendaData(VendaQuery->active() && !VendaQuery->isEmpty() ? VendaQuery->asDate(QStringLiteral("DATAVENDA"))
                                                                               : QDate())
                       + QStringLiteral(" - ") + venda("HORAVENDA"));
        d.print(20, QStringLiteral("Vendedor: ") + venda("VENDEDOR"));
        d.println(50, QStringLiteral("Forma Pagto: ") + venda("FORMAPAGTO"));
        d.newLine();
        // The left piece is padded to a width that ends at or before the column of the next one:
        // 50 for 50, 42 for 44 and 64 for 65.
        d.print(0, CompletarDireita(QStringLiteral("Razão Social: ") + venda("NOMECLI"), 50));
        d.println(50, QStringLiteral("CPF/CNPJ: ") + cli("CNPJCPF"));
        d.print(0, CompletarDireita(QStringLiteral("Nome Fantasia: ") + cli("FANTASIA"), 42));
        d.println(44, QStringLiteral("Fones: ") + cli("FONE1") + QStringLiteral(" ") + cli("FONE2"));
        d.print(0, CompletarDireita(QStringLiteral("Endereço: ") + cli("ENDERECO") + QStringLiteral(" - ") + cli("BAIRRO"), 64));
        d.println(65, QStringLiteral("CEP: ") + cli("CEP"));
        d.print(0, QStringLiteral("Cidade/UF: ") + cli("CIDADE") + QStringLiteral("/") + cli("UF"));
        d.println(50, QStringLiteral("Complemento: ") + cli("COMPLEMENTO"));
        d.repeat(0, QLatin1Char('-'), 80, true);
        d.print(0, QStringLiteral("Código"));
        d.print(10, QStringLiteral("Descrição"));
        d.print(55, QStringLiteral("Qtde"));
        d.print(60, CompletarEsquerda(QStringLiteral("Unitário"), 10));
        d.println(70, CompletarEsquerda(QStringLiteral("Total"), 10));
        d.repeat(0, QLatin1Char('-'), 80, true);
        const int n = IBQuery3->recordCount();
        for (int r = 0; r < n; ++r) {
            auto v = [this, r](const char *f) { return IBQuery3->valueAt(r, QString::fromLatin1(f)); };
            QString descricao = v("DESCRICAO").toString();
            if (!v("OBS").toString().isEmpty())
                descricao += QStringLiteral(" - ") + v("OBS").toString();
            // The description has 40 characters from column 10 and ends before the quantity at 55.
            // The two amounts take ten characters each from 60 and 70, which fills the 80 columns
            // and matches the titles above.
            d.colunas({{0, 0, v("NPROD").toString()},
                       {10, 40, descricao, false, true},
                       {55, 0, cupom::numero(v("QTDE").toDouble())},
                       {60, 10, formatfloat(unitario, v("VALORPROD").toDouble()), true},
                       {70, 10, formatfloat(QStringLiteral("#,##0.00"), v("VALORTOTAL").toDouble()), true}});
        }
        // Orders with fewer than eight items are filled up with empty lines, so that the totals do
        // not move up: three items are followed by five. From eight items on nothing is added.
        // Items are counted here, not the printed lines.
        for (int r = n; r < 8; ++r)
            d.newLine();
        d.repeat(0, QLatin1Char('-'), 80, true);
        const double desconto = VendaQuery->isEmpty() ? 0 : VendaQuery->asFloat(QStringLiteral("TOTALDESC"));
        // The empty line in the other branch takes the place of the discount, so the total stands
        // at the same height in both cases.
        if (desconto != 0)
            d.println(0, CompletarEsquerda(QStringLiteral("Desconto ...: ") + relvendaMoeda(desconto), 80));
        else
            d.newLine();
        d.println(0, CompletarEsquerda(QStringLiteral("TOTAL ......: ")
                                           + relvendaMoeda(VendaQuery->isEmpty() ? 0 : VendaQuery->asFloat(QStringLiteral("TOTALVENDA"))),
                                       80));
        d.newLine();
        d.print(5, QStringLiteral("--------------------"));
        d.println(30, QStringLiteral("--------------------"));
        // The company's first heading line is centred on 20 characters, the length of the
        // signature line above it.
        d.print(5, CentralizarTexto(config("CAB1"), 20));
        d.println(30, QStringLiteral("      Cliente       "));
    }
    return d.lines();
}

bool TRelVendaForm::matricial(bool duasvias, QWidget *parent)
{
    textprint::Printer vdo(QStringLiteral("Recibo"));
    vdo.readSettings(IniFile(configIniPath()));
    vdo.beginDoc();
    // linhaspedido() has already placed the text in its columns, so each line is sent from column
    // 0.
    for (const QString &l : linhaspedido(duasvias))
        vdo.println(0, l);
    return vdo.endDoc(parent);
}

bool TRelVendaForm::sBitBtn2Click(QWidget *parent)
{
    return matricial(false, parent);
}

// The numbers in the names do not follow the copies: this one prints two, sBitBtn2Click() prints
// one.
bool TRelVendaForm::sBitBtn1Click(QWidget *parent)
{
    return matricial(true, parent);
}

// ---------------------------------------------------------------- coupon

QStringList TRelVendaForm::linhascupom(int largura) const
{
    cupom::Cupom c(largura);
    auto moeda0 = [](double v) { return formatfloat(QStringLiteral("R$ 0.00"), v); };
    auto valor = [this](const char *f) {
        return VendaQuery->isEmpty() ? 0.0 : VendaQuery->asFloat(QString::fromLatin1(f));
    };
    QStringList cab;
    for (const char *f : {"CAB1", "CAB2", "CAB3", "CAB4"})
        cab << config(f);
    c.cabecalho(cab);
    c.regua();
    c.centro(QStringLiteral("CUPOM NAO FISCAL"));
    c.println(0, QStringLiteral("NUMERO: ") + venda("NVENDA"));
    c.println(0, QStringLiteral("DATA: ")
                     + relvendaData(VendaQuery->isEmpty() ? QDate() : VendaQuery->asDate(QStringLiteral("DATAVENDA")))
                     + QStringLiteral(" - ") + venda("HORAVENDA"));
    c.println(0, QStringLiteral("CLIENTE: ") + RemoverAcentos(venda("NOMECLI")));
    // The salesman's line is left out if there is none, while the customer's line is printed even
    // when empty.
    if (!venda("VENDEDOR").isEmpty())
        c.println(0, QStringLiteral("VENDEDOR: ") + RemoverAcentos(venda("VENDEDOR")));
    c.regua();
    c.println(0, QStringLiteral("CODIGO") + QStringLiteral("    DESCRICAO"));
    c.println(0, QStringLiteral("QTDE") + CompletarEsquerda(QStringLiteral("VL UNITARIO"), c.h3())
                     + CompletarEsquerda(QStringLiteral("VL TOTAL"), c.h3()));
    c.regua();
    for (int r = 0; r < IBQuery3->recordCount(); ++r) {
        auto v = [this, r](const char *f) { return IBQuery3->valueAt(r, QString::fromLatin1(f)); };
        // An item takes two lines: code and description, then quantity, unit price and total. The
        // titles above are split in the same way.
        c.println(0, v("NPROD").toString() + QStringLiteral("    ") + RemoverAcentos(v("DESCRICAO").toString()));
        c.valores(cupom::numero(v("QTDE").toDouble()), moeda0(v("VALORPROD").toDouble()), moeda0(v("VALORTOTAL").toDouble()));
    }
    c.regua();
    if (valor("TOTALDESC") != 0)
        c.println(0, QStringLiteral("DESCONTO ...: ") + moeda0(valor("TOTALDESC")));
    c.println(0, QStringLiteral("TOTAL ......: ") + moeda0(valor("TOTALVENDA")));
    c.regua();
    // The instalments are listed unless the payment form is exactly "Dinheiro". A cash order
    // therefore shows none, even if FATVENDAS holds a row for it.
    if (venda("FORMAPAGTO") != QLatin1String("Dinheiro") && ParcQuery->active() && !ParcQuery->isEmpty()) {
        c.centro(QStringLiteral("FATURAS"));
        for (int r = 0; r < ParcQuery->recordCount(); ++r)
            c.println(0, ParcQuery->valueAt(r, QStringLiteral("PARCELA")).toString() + QStringLiteral("   ")
                             + relvendaData(ParcQuery->valueAt(r, QStringLiteral("VENCTO")).toDate()) + QStringLiteral("   ")
                             + relvendaMoeda(ParcQuery->valueAt(r, QStringLiteral("VALOR")).toDouble()));
        c.regua();
    }
    c.rodape();
    return c.lines();
}

bool TRelVendaForm::sBitBtn3Click()
{
    return textprint::writeToPort(textprint::portName(), linhascupom(cupom::largura()), QStringLiteral("Cupom"));
}

// ---------------------------------------------------------------- openers

QString renderizarvenda()
{
    db::Dataset *q = DM->VendasQuery;
    // The open query and the current row are tested before the key is read, since there is no
    // value to read without them.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDVENDA")) == 0)
        throw std::runtime_error("Nenhum pedido de venda selecionado.");
    const QString arquivo = arquivodocumentoemail(QStringLiteral("venda"), q->asString(QStringLiteral("NVENDA")));
    TRelVendaForm rel;
    rel.QuickRep3().showProgress = false;
    rel.abrir(q->asInteger(QStringLiteral("IDVENDA")));
    // The folder, with any missing parents, has to exist before the export writes into it.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // A false result becomes an exception, so a returned path means that the export reported
    // success.
    if (!rel.QuickRep3().exportPdf(arquivo))
        throw std::runtime_error("cancelado");
    return arquivo;
}

// entrada has to match one of the five texts below exactly; with any other the order is read and
// nothing is printed.
void imprimirvenda(qint64 idvenda, const QString &entrada, QWidget *parent)
{
    if (idvenda == 0) {
        ui::warning(ui::ATENCAO, QStringLiteral("Selecione um pedido para poder imprimir!"), parent);
        return;
    }
    try {
        // The form lives until the end of the try block and the report's fields point into it, so
        // a preview has to be over when preview() returns.
        TRelVendaForm rel;
        rel.abrir(idvenda);
        if (entrada == QLatin1String("A4 1 via"))
            rel.QuickRep3().preview(parent);
        else if (entrada == QLatin1String("A4 2 vias"))
            rel.QuickRep1().preview(parent);
        else if (entrada == QLatin1String("Matricial 1 via"))
            rel.sBitBtn2Click(parent);
        else if (entrada == QLatin1String("Matricial 2 vias"))
            rel.sBitBtn1Click(parent);
        else if (entrada == QLatin1String("Cupom"))
            rel.sBitBtn3Click();
    } catch (const db::DbError &e) {
        // Handlers are tried in order, so this specific one has to stay ahead of the general one
        // to show the database's own message.
        ui::error(ui::ERRO, e.message(), parent);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromUtf8(e.what()), parent);
    }
}
