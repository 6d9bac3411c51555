/*
 * Lays out an instalment booklet over two queries the form owns and the plan current in
 * DM->CrediarioQuery. The boxes are bound to functions instead of values; these run while the
 * report prints and read the row their query stands on then. The instalments must therefore be
 * opened before printing, and the form and its queries must outlive the report. imprimir performs
 * the whole sequence on a local form.
 */
#include "RelCarne.h"

#include "Contexto.h"
#include "DM.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Report.h"

#include <QFileInfo>

namespace relcarne {

// The coupon, in report units: two blocks of labelled boxes, the stub on the left.
constexpr double kCupom = 250;
// Distance between rows. Six rows from kTopo end at 6 + 6 * 34 = 210, which leaves room for the
// cutting line at 242 within the 250 of a coupon; a seventh row would not fit.
constexpr double kLinha = 34;
constexpr double kTopo = 6;
constexpr double kEsquerda = 250;
// The vertical cutting line runs in the middle of this gap, at 250 + 9 = 259.
constexpr double kVao = 18;

// An invalid date gives an empty text, so its box prints blank.
QString dataBr(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A box with its caption in small type and the value below it.
void caixa(report::Band &b, double x, double y, double w, const QString &rotulo, std::function<QString()> valor,
           bool destaque = false)
{
    // Two units less than the row distance, so that boxes in neighbouring rows do not touch.
    b.box(x, y, w, kLinha - 2, 0.8);
    b.text(x + 3, y + 1, w - 6, 11, rotulo).size(5.5);
    // An empty function draws only frame and caption, as for interest, discount and total, which
    // stay blank on paper.
    if (valor)
        b.field(x + 3, y + 12, w - 6, kLinha - 15, std::move(valor)).size(8.5).bold(destaque);
}

} // namespace relcarne

TRelCarneForm::TRelCarneForm()
    : m_parcelas(std::make_unique<db::Query>(DM->Database, DM->Transaction)),
      m_clientes(std::make_unique<db::Query>(DM->Database, DM->Transaction))
{
    // The public pointers only give access; the unique_ptr members own the queries, so callers
    // must not delete them.
    ParcelasQuery = m_parcelas.get();
    ClientesQuery = m_clientes.get();
}

// Defined here because the header only declares db::Query, and unique_ptr needs the complete type
// to destroy it.
TRelCarneForm::~TRelCarneForm() = default;

void TRelCarneForm::abrirparcelas(qint64 idcrediario)
{
    ParcelasQuery->close();
    // The key breaks ties, so instalments due on the same day keep a fixed order.
    ParcelasQuery->setSQL(QStringLiteral("select * from CONTASREC where IDCREDIARIO = :pidcrediario "
                                         "and EMPRESA = :pempresa order by DATAVENCTO, IDCONTAREC"));
    ParcelasQuery->setParam(QStringLiteral("pidcrediario"), idcrediario);
    ParcelasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    ParcelasQuery->open();
}

void TRelCarneForm::abrircliente(const QString &cod)
{
    ClientesQuery->close();
    // The code is matched together with the company, so a customer with the same code in another
    // company is not picked up.
    ClientesQuery->setSQL(QStringLiteral("select * from CLIENTES where COD = :pcod and EMPRESA = :pempresa"));
    ClientesQuery->setParam(QStringLiteral("pcod"), cod);
    ClientesQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    ClientesQuery->open();
}

// Each separator is added with its own part, so a missing one leaves no stray mark: without NUMERO
// the district follows the street directly after " - ".
QString TRelCarneForm::QRLabel25Print() const
{
    if (!ClientesQuery->active() || ClientesQuery->isEmpty())
        return QString();
    const auto c = [this](const char *f) { return ClientesQuery->asString(QString::fromLatin1(f)).trimmed(); };
    QString t = c("ENDERECO");
    if (!c("NUMERO").isEmpty())
        t += QStringLiteral(", ") + c("NUMERO");
    if (!c("BAIRRO").isEmpty())
        t += QStringLiteral(" - ") + c("BAIRRO");
    if (!c("CEP").isEmpty())
        t += QStringLiteral(" - CEP: ") + c("CEP");
    return t;
}

// The slash is always written once there is a customer row, even when city or state is empty.
QString TRelCarneForm::QRLabel27Print() const
{
    if (!ClientesQuery->active() || ClientesQuery->isEmpty())
        return QString();
    return ClientesQuery->asString(QStringLiteral("CIDADE")) + QStringLiteral(" / ")
        + ClientesQuery->asString(QStringLiteral("UF"));
}

QString TRelCarneForm::QRLabel28Print() const
{
    if (!ClientesQuery->active() || ClientesQuery->isEmpty())
        return QString();
    QString t;
    // Two spaces follow each filled number, so FONE1 and FONE3 without FONE2 still stand two
    // spaces apart.
    for (const char *f : {"FONE1", "FONE2"}) {
        const QString fone = ClientesQuery->asString(QString::fromLatin1(f));
        if (!fone.isEmpty())
            t += fone + QStringLiteral("  ");
    }
    t += ClientesQuery->asString(QStringLiteral("FONE3"));
    return t;
}

std::unique_ptr<report::Report> TRelCarneForm::QuickRep1() const
{
    using namespace relcarne;
    auto r = std::make_unique<report::Report>(QStringLiteral("Impressão de Carnê"));
    const double largura = r->width();
    db::Query *plano = DM->CrediarioQuery;
    // Makes a function that reads one column of the plan at print time, or gives an empty text if
    // the plan is closed. It keeps only the pointer f, so the column name must be a string literal
    // or something else that outlives the report.
    const auto doPlano = [plano](const char *f) {
        return [plano, f] { return plano->active() ? plano->asString(QString::fromLatin1(f)) : QString(); };
    };
    const auto dataDoPlano = [plano](const char *f) {
        return [plano, f] { return plano->active() ? dataBr(plano->asDate(QString::fromLatin1(f))) : QString(); };
    };

    // Customer header, first page only.
    report::Band &cab = r->titleBand(190);
    cab.enabled = QRBand1;
    cab.box(0, 0, largura, 180, 1);
    report::Letterhead timbre = report::Letterhead::current();
    // Replaces the logo of the current letterhead even when QRImage1 is empty; the header then
    // prints without one.
    timbre.logo = QRImage1;
    report::addLetterhead(cab, timbre, 8, 6, largura - 16);
    cab.text(8, 74, 200, 16, QStringLiteral("Dados do Cliente")).bold().underline().size(10);
    const auto linha = [&](double y, const QString &rotulo, std::function<QString()> valor) {
        cab.text(8, y, 80, 15, rotulo).bold();
        cab.field(90, y, largura - 100, 15, std::move(valor));
    };
    linha(94, QStringLiteral("Nome:"), [this] { return ClientesQuery->active() ? ClientesQuery->asString(QStringLiteral("RAZAO")) : QString(); });
    linha(110, QStringLiteral("CPF/CNPJ:"),
          [this] { return ClientesQuery->active() ? ClientesQuery->asString(QStringLiteral("CNPJCPF")) : QString(); });
    linha(126, QStringLiteral("Endereço:"), [this] { return QRLabel25Print(); });
    linha(142, QStringLiteral("Cidade / UF:"), [this] { return QRLabel27Print(); });
    linha(158, QStringLiteral("Telefone:"), [this] { return QRLabel28Print(); });

    // One coupon per instalment.
    report::Section &s = r->section();
    // The rows come from the same query the functions below read through p, so each coupon shows
    // its own instalment.
    s.rows = report::rowsOf(*ParcelasQuery);
    report::Band &d = s.detail(kCupom);
    db::Query *p = ParcelasQuery;
    const auto parcela = [p] { return p->asString(QStringLiteral("PARCELA")); };
    const auto vencto = [p] { return dataBr(p->asDate(QStringLiteral("DATAVENCTO"))); };
    const auto valor = [p] { return formatfloat(QStringLiteral("R$ #,##0.00"), p->asFloat(QStringLiteral("VALOR"))); };
    const std::function<QString()> vazio;

    const double xe = 0, we = kEsquerda, me = we / 2;
    // The right block takes what the stub and the gap leave: a width of 718 gives xd 268, wd 450
    // and md 225. Second boxes use the width minus the first half, so each pair fills its block
    // exactly.
    const double xd = kEsquerda + kVao, wd = largura - xd, md = wd / 2;
    const auto y = [](int i) { return kTopo + i * kLinha; };
    // left block: the stub the business keeps
    caixa(d, xe, y(0), we, QStringLiteral("CLIENTE"), doPlano("NOMECLIENTE"));
    caixa(d, xe, y(1), we, QStringLiteral("HISTÓRICO"), doPlano("NMOVIMENTO"));
    caixa(d, xe, y(2), me, QStringLiteral("PARCELA"), parcela, true);
    caixa(d, xe + me, y(2), we - me, QStringLiteral("VENCIMENTO"), vencto, true);
    caixa(d, xe, y(3), me, QStringLiteral("DATA DA COMPRA"), dataDoPlano("DATALANCAMENTO"));
    caixa(d, xe + me, y(3), we - me, QStringLiteral("VALOR DA PARCELA"), valor, true);
    caixa(d, xe, y(4), me, QStringLiteral("JUROS"), vazio);
    caixa(d, xe + me, y(4), we - me, QStringLiteral("DESCONTO"), vazio);
    caixa(d, xe, y(5), me, QStringLiteral("TOTAL"), vazio);
    d.box(xe + me, y(5), we - me, kLinha - 2, 0.8);
    d.text(xe + me + 3, y(5) + 18, we - me - 6, 12, QStringLiteral("[CARIMBO / ASSINATURA]"))
        .bold()
        .italic()
        .size(6.5)
        .center();
    // right block: the customer's part
    caixa(d, xd, y(0), wd, QStringLiteral("CLIENTE"), doPlano("NOMECLIENTE"));
    caixa(d, xd, y(1), wd, QStringLiteral("HISTÓRICO"), doPlano("NMOVIMENTO"));
    caixa(d, xd, y(2), md, QStringLiteral("VALOR DA PARCELA"), valor, true);
    caixa(d, xd + md, y(2), wd - md, QStringLiteral("JUROS"), vazio);
    caixa(d, xd, y(3), md, QStringLiteral("PARCELA"), parcela, true);
    caixa(d, xd + md, y(3), wd - md, QStringLiteral("DESCONTO"), vazio);
    caixa(d, xd, y(4), md, QStringLiteral("VENCIMENTO"), vencto, true);
    caixa(d, xd + md, y(4), wd - md, QStringLiteral("TOTAL"), vazio);
    caixa(d, xd, y(5), md, QStringLiteral("DATA DA COMPRA"), dataDoPlano("DATALANCAMENTO"));
    // cutting rules
    d.vline(kEsquerda + kVao / 2, kTopo, 6 * kLinha).dotted();
    d.hline(0, kCupom - 8, largura).dotted();

    // ":: QUITADO ::" across each block of a received instalment, over its empty boxes
    report::Text &q1 = d.text(xe, y(4) + 2, we, 30, QStringLiteral(":: QUITADO ::"));
    report::Text &q2 = d.text(xd + md, y(3) + 2, wd - md, 30, QStringLiteral(":: QUITADO ::"));
    for (report::Text *q : {&q1, &q2}) {
        q->bold().size(20).center();
        q->color = QColor(0, 0, 0, 200);
    }
    d.beforePrint = [p, &q1, &q2] {
        // QRSubDetail1BeforePrint
        const bool quitado = p->asString(QStringLiteral("SITUACAO")) == QLatin1String("Recebida");
        q1.enabled = q2.enabled = quitado;
        return true;
    };
    return r;
}

void TRelCarneForm::QuickRep1Preview(QWidget *parent) const
{
    QuickRep1()->preview(parent);
}

void TRelCarneForm::imprimir(bool comCliente, QWidget *parent)
{
    db::Query *plano = DM->CrediarioQuery;
    TRelCarneForm f;
    f.abrirparcelas(plano->asInteger(QStringLiteral("IDCREDIARIO")));
    f.abrircliente(plano->asString(QStringLiteral("IDCLIENTE")));
    const QString logo = opcoesconfig::texto(QStringLiteral("LOGOREL"));
    // Without an existing file QRImage1 stays empty and no logo prints.
    if (!logo.isEmpty() && QFileInfo::exists(logo))
        f.QRImage1 = logo;
    f.QRBand1 = comCliente;
    // The report reads from the local f, so the preview has to be over when this call returns.
    f.QuickRep1Preview(parent);
}
