/*
 * Lays out and fills the receipt of one order, and turns amounts, months and document numbers into
 * the text printed on it. The constructor copies the total and the payment condition from the
 * current row of DM_OS->OSQuery, then montar builds the bands, whose changing fields are lambdas
 * run when the report prints. abrir loads the order, its customer and its lines into the object's
 * own queries and list, so it has to run before the report does. The lambdas hold this and raw
 * query pointers, so the object must outlive the printing.
 */
#include "ReciboOS.h"

#include <cmath>
#include <stdexcept>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "RelOS.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace {

QString reciboosMoeda(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

// Guards the column reads: a closed query or one without a row has no current value, and the
// callers then give an empty text.
bool reciboosAberto(const db::Query *q)
{
    return q->active() && !q->isEmpty();
}

} // namespace

// Splits n at its highest group (billion, million, thousand) and recurses on the group count and
// on the remainder, both smaller than n, so it ends. 1234 gives "Um", " Mil " and "Duzentos e
// Trinta e Quatro".
QString TReciboOSForm::numeroporextenso(quint32 n)
{
    static const char *const unidades[] = {"Um",     "Dois",   "Três",     "Quatro",    "Cinco",     "Seis",     "Sete",
                                           "Oito",   "Nove",   "Dez",      "Onze",      "Doze",      "Treze",    "Quatorze",
                                           "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
    static const char *const dezenas[] = {"Vinte", "Trinta", "Quarenta", "Cinqüenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
    static const char *const centenas[] = {"Cem",        "Duzentos",  "Trezentos",  "Quatrocentos", "Quinhentos",
                                           "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
    auto t = [](const char *s) { return QString::fromUtf8(s); };
    // Zero adds no word, which is what lets 2000 stop after "Dois Mil "; valorporextenso relies on
    // it for amounts below one real.
    if (n == 0)
        return QString();
    if (n < 20)
        return t(unidades[n - 1]);
    // The tens table starts at twenty, hence the minus 2: 47 takes dezenas[2], "Quarenta", then "
    // e " and "Sete".
    if (n < 100)
        return n % 10 == 0 ? t(dezenas[n / 10 - 2]) + QLatin1Char(' ')
                           : t(dezenas[n / 10 - 2]) + QStringLiteral(" e ") + numeroporextenso(n % 10);
    if (n < 1000) {
        // Exact hundreds go first because 100 alone is "Cem" while 101 to 199 start with " Cento e
        // ".
        if (n % 100 == 0)
            return t(centenas[n / 100 - 1]) + QLatin1Char(' ');
        if (n < 200)
            return QStringLiteral(" Cento e ") + numeroporextenso(n % 100);
        return t(centenas[n / 100 - 1]) + QStringLiteral(" e ") + numeroporextenso(n % 100);
    }
    if (n < 1000000)
        return numeroporextenso(n / 1000) + QStringLiteral(" Mil ") + numeroporextenso(n % 1000);
    // Singular or plural follows the whole group: 1999999 still reads "Um Milhão", 2000000 is
    // "Dois Milhões".
    if (n < 1000000000)
        return numeroporextenso(n / 1000000) + (n < 2000000 ? QStringLiteral(" Milhão ") : QStringLiteral(" Milhões "))
               + numeroporextenso(n % 1000000);
    return numeroporextenso(n / 1000000000) + (n < 2000000000u ? QStringLiteral(" Bilhão ") : QStringLiteral(" Bilhões "))
           + numeroporextenso(n % 1000000000);
}

QString TReciboOSForm::valorporextenso(double x)
{
    const double minimo = 0.01, maximo = 4294967295.99;
    // The negated test also rejects NaN, which fails both comparisons. The upper limit keeps the
    // whole reais within quint32.
    if (!(x >= minimo && x <= maximo))
        throw std::range_error(QString::asprintf("%g Valor fora da faixa %g..%g", x, minimo, maximo).toStdString());
    double inteiro = std::floor(x);
    // the centavos, halves to even; a fraction that rounds to 100 carries into the reais
    double centavos = std::nearbyint((x - inteiro) * 100.0);
    // 1.999 has 99.9 centavos, rounded to 100, and becomes 2 reais and 0 centavos. The bound on
    // inteiro keeps the added real from passing the largest quint32.
    if (centavos >= 100 && inteiro < 4294967295.0) {
        inteiro += 1;
        centavos = 0;
    }
    const auto r = quint32(inteiro);
    QString texto = numeroporextenso(r);
    if (r == 1)
        texto += QStringLiteral(" Real");
    else if (r > 1)
        texto += QStringLiteral(" Reais");
    // With r at 0 neither the currency word nor " e " is written, so 0.01 reads just "Um Centavo".
    if (centavos > 0) {
        const auto c = quint32(centavos);
        if (r != 0)
            texto += QStringLiteral(" e ");
        texto += numeroporextenso(c) + (c == 1 ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
    }
    return texto;
}

QString TReciboOSForm::mascaracpf(const QString &texto)
{
    return formatarcpf(texto);
}

QString TReciboOSForm::mascaracnpj(const QString &texto)
{
    return formatarcnpj(texto);
}

// Any number outside 1 to 12, such as the month 0 of an invalid QDate, gives an empty text instead
// of reading past the table.
QString TReciboOSForm::nomemes(int mes)
{
    static const char *const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(meses[mes - 1]) : QString();
}

TReciboOSForm::TReciboOSForm()
    : OSQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Recibo de Ordem de Serviço"))
{
    db::Dataset *atual = DM_OS->OSQuery;
    // Without a current row the receipt is still built, with an empty amount and condition.
    const bool temos = atual->active() && atual->recNo() >= 0;
    m_data = agora().date();
    const double total = temos ? atual->asFloat(QStringLiteral("VLTOTAL")) : 0.0;
    // Zero is skipped because valorporextenso would throw for it. The text is fixed here: abrir
    // does not refresh it, so abrir must get the key of the same order.
    if (total != 0)
        m_valor = QStringLiteral("[ ") + reciboosMoeda(total) + QStringLiteral(" ] ") + valorporextenso(total);
    const QString cond = temos ? atual->asString(QStringLiteral("CONDPAGTO")) : QString();
    if (!cond.isEmpty())
        m_condicao = QStringLiteral("Condições de Pagto: ") + cond;
    montar();
}

// Defined here, where db::Query is complete; the header just declares it, and unique_ptr needs the
// full type to delete it.
TReciboOSForm::~TReciboOSForm() = default;

QString TReciboOSForm::pagador() const
{
    if (!reciboosAberto(OSQuery.get()))
        return QString();
    QString texto = OSQuery->asString(QStringLiteral("NOMECLIENTE"));
    const QString doc = reciboosAberto(CliQuery.get()) ? CliQuery->asString(QStringLiteral("CNPJCPF")) : QString();
    if (!doc.isEmpty()) {
        // The length without punctuation picks the mask: up to 11 characters a CPF, 13 or more a
        // CNPJ, and exactly 12 is printed bare. "123.456.789-09" shrinks to 11 and gets the CPF
        // mask.
        const QString limpo = removerstrings(doc, {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(" ")});
        texto += QStringLiteral(" / CPF/CNPJ: ");
        if (limpo.size() <= 11)
            texto += mascaracpf(limpo);
        else if (limpo.size() >= 13)
            texto += mascaracnpj(limpo);
        else
            texto += limpo;
    }
    return texto;
}

QString TReciboOSForm::camposextras() const
{
    if (!reciboosAberto(OSQuery.get()))
        return QString();
    QString t;
    for (int i = 1; i <= 3; ++i) {
        const QString valor = OSQuery->asString(QStringLiteral("CAMPO%1").arg(i));
        // An empty field drops its caption too, so the others close up on the line.
        if (valor.isEmpty())
            continue;
        // Kept in a local because constData points into it during the call to config.
        const QByteArray campo = QStringLiteral("OS_CAMPO%1").arg(i).toLatin1();
        t += relos::config(campo.constData()) + QStringLiteral(": ") + valor;
        if (i < 3)
            t += QStringLiteral("    ");
    }
    return t;
}

QString TReciboOSForm::linhadata() const
{
    return relos::config("CAB1") + QStringLiteral(", ") + m_data.toString(QStringLiteral("dd")) + QStringLiteral(" de ")
           + nomemes(m_data.month()) + QStringLiteral(" de ") + m_data.toString(QStringLiteral("yyyy"));
}

void TReciboOSForm::montar()
{
    const double w = m_rel.width();
    db::Query *os = OSQuery.get();
    // Makes a reader for one column. It holds its own copy of the name and runs at print time,
    // when abrir has opened the query.
    auto o = [os](const char *f) {
        const QString nome = QString::fromLatin1(f);
        return [os, nome] { return reciboosAberto(os) ? os->asString(nome) : QString(); };
    };

    report::Band &t = m_rel.titleBand(262);
    report::Letterhead lh = report::Letterhead::current();
    // The letterhead is drawn without its own logo; its image element is kept in QRImage1, which
    // abrir loads through relos::logo.
    lh.logo.clear();
    QRImage1 = report::addLetterhead(t, lh, 0, 0, w).logo;
    t.text(0, 70, w, 26, QStringLiteral("RECIBO")).bold().size(16).center();
    t.text(0, 104, 95, 18, QStringLiteral("Recebemos de")).bold().size(9);
    t.field(95, 104, w - 95, 18, [this] { return pagador(); }).size(9);
    t.text(0, 124, 95, 18, QStringLiteral("a quantia de")).bold().size(9);
    report::Text &valor = t.field(95, 124, w - 95, 18, [this] { return m_valor; });
    valor.size(9).fit(); // the amount and its words whole, in a smaller font when long
    valor.background = QColor(225, 225, 225);
    t.field(0, 144, w, 18, [this] { return m_condicao; }).size(9);
    t.text(0, 164, w, 18, QStringLiteral("Correspondente a serviços e/ou produtos listados abaixo.")).size(9);
    t.field(0, 184, w, 18, [os] {
        return relos::descricao(reciboosAberto(os) ? os->asString(QStringLiteral("DESCRICAO")) : QString());
    }).size(9);
    report::Text &extras = t.field(0, 204, w, 16, [this] { return camposextras(); });
    // the OS data block, moved up over the extra-fields line when those fields are off
    QList<report::Element *> bloco;
    // Adds a bold caption with its value to the right and records both in bloco, so the whole
    // group can be shifted later. The returned pair lets the serial number be switched off.
    auto par = [&t, &bloco](double x, double y, double wr, const QString &rotulo, double wv, std::function<QString()> v) {
        report::Text &r = t.text(x, y, wr, 16, rotulo);
        r.bold();
        report::Text &f = t.field(x + wr, y, wv, 16, std::move(v));
        bloco << &r << &f;
        return std::make_pair(&r, &f);
    };
    par(0, 221, 60, QStringLiteral("Nº da OS:"), 100, o("NORDEM"));
    const auto serie = par(170, 221, 75, QStringLiteral("Nº de Série:"), 150, o("NSERIE"));
    par(400, 221, 100, QStringLiteral("Data de Entrada:"), 100, o("DATACADASTRO"));
    par(0, 238, 100, QStringLiteral("Data de Entrega:"), 80, o("DATAENTREGA"));
    par(190, 238, 72, QStringLiteral("Solicitante:"), 200, o("SOLICITANTE"));
    par(465, 238, 125, QStringLiteral("Técnico Responsável:"), w - 590, o("TECNICO"));
    const bool semcampos = !opcoesconfig::sim(QStringLiteral("OS_CAMPOS"), relos::config("OS_CAMPOS"));
    // The OS data rows move from 221 and 238 to 204 and 221, into the place of the hidden line,
    // and the band shrinks from 262 to 245 so that no gap stays below.
    if (semcampos) {
        extras.enabled = false;
        for (report::Element *e : bloco)
            e->rect.translate(0, -17);
        t.height -= 17;
    }
    // Decided at print time because the order is not loaded yet during layout; an empty serial
    // number hides its caption as well.
    t.beforePrint = [os, serie] {
        const bool com = reciboosAberto(os) && !os->asString(QStringLiteral("NSERIE")).isEmpty();
        serie.first->enabled = serie.second->enabled = com;
        return true;
    };
    report::Band &reparo = t.child(40);
    reparo.text(0, 4, w, 16, QStringLiteral("Reparos / Manutenção:")).bold().size(9);
    reparo.field(0, 20, w, 16, o("REPARO")).grow();

    report::Section &s = m_rel.section();
    // The section walks linhas by index: count gives the number of rows, go stores the current one
    // in m_indice, and the detail fields read that entry.
    s.rows.count = [this] { return int(linhas.size()); };
    s.rows.go = [this](int i) { m_indice = i; };
    report::Band &cab = s.header(29);
    cab.box(0, 4, w, 25);
    cab.text(8, 9, 420, 16, QStringLiteral("Descrição dos Produtos / Serviços")).bold();
    cab.text(436, 9, 60, 16, QStringLiteral("Qtde.")).bold();
    cab.text(500, 9, 110, 16, QStringLiteral("Valor Unitário")).bold().right();
    cab.text(612, 9, w - 616, 16, QStringLiteral("Valor Total")).bold().right();
    // The header and the detail rows share these column edges, so the vertical rules meet across
    // the rows.
    const double colunas[] = {0, 432, 496, 612, w};
    for (double x : colunas)
        cab.vline(x, 4, 25);
    report::Band &d = s.detail(16);
    auto l = [this]() -> const Linha & { return linhas[m_indice]; };
    // The description is cut at 85 characters; this band does not grow as the repairs text does.
    d.field(8, 0, 420, 16, [l] { return l().descricao.left(85); }).size(8);
    d.field(440, 0, 50, 16, [l] { return formatfloat(QStringLiteral("00"), l().qtde); }).size(8);
    d.field(500, 0, 108, 16, [l] { return reciboosMoeda(l().valor); }).size(8).right();
    d.field(612, 0, w - 616, 16, [l] { return reciboosMoeda(l().total); }).size(8).right();
    for (double x : colunas)
        d.vline(x, 0, 16);
    report::Band &tot = s.footer(44);
    tot.hline(0, 0, w);
    tot.text(440, 6, 150, 16, QStringLiteral("Desconto:")).bold().right();
    tot.field(595, 6, w - 599, 16, [os] {
        // The minus sign is part of the format, so a stored discount of 10 prints as a deduction.
        return reciboosAberto(os) ? formatfloat(QStringLiteral("- R$ #,##0.00"), os->asFloat(QStringLiteral("VLDESCONTO"))) : QString();
    }).right();
    tot.text(440, 24, 150, 16, QStringLiteral("Valor Total:")).bold().right();
    tot.field(595, 24, w - 599, 16, [os] {
        return reciboosAberto(os) ? reciboosMoeda(os->asFloat(QStringLiteral("VLTOTAL"))) : QString();
    }).bold().right();
    // Checked at each run, since abrir fills linhas after the layout. Switching the section off
    // also drops its header and the footer with discount and total.
    m_rel.beforeRun = [this, &s] { s.enabled = !linhas.isEmpty(); };

    report::Band &rod = m_rel.pageFooter(60);
    rod.text(0, 4, w, 18, QStringLiteral("E para clareza firmamos o presente.")).size(9);
    rod.field(0, 32, w, 18, [this] { return linhadata(); }).size(9).right();
}

void TReciboOSForm::abrir(qint64 idordem)
{
    OSQuery->close();
    OSQuery->setSQL(QStringLiteral("select * from ORDEMSERVICO where IDORDEM = :idordem"));
    OSQuery->setParam(QStringLiteral("idordem"), idordem);
    OSQuery->open();
    CliQuery->close();
    CliQuery->setSQL(QStringLiteral("select RAZAO, CNPJCPF from CLIENTES where EMPRESA = :pempresa and COD = :cod"));
    CliQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    // Needs the order opened first, as the customer's code comes from its row.
    CliQuery->setParam(QStringLiteral("cod"), reciboosAberto(OSQuery.get()) ? OSQuery->asString(QStringLiteral("IDCLIENTE")) : QString());
    CliQuery->open();
    // Emptied so that a second call does not add to the lines of the earlier order.
    linhas.clear();
    for (const char *tabela : {"OSPROD", "OSSERV"}) {
        db::Query q(DM->Database, DM->Transaction);
        // Both %1 take the table name, so OSPROD is sorted by IDOSPROD. The name comes from the
        // fixed list above; the order key is bound as a parameter.
        q.setSQL(QStringLiteral("select DESCRICAO, QTDE, VALOR, VALORTOTAL from %1 where IDORDEM = :idordem order by ID%1")
                     .arg(QString::fromLatin1(tabela)));
        q.setParam(QStringLiteral("idordem"), idordem);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r)
            linhas.append({q.valueAt(r, QStringLiteral("DESCRICAO")).toString(), q.valueAt(r, QStringLiteral("QTDE")).toDouble(),
                           q.valueAt(r, QStringLiteral("VALOR")).toDouble(), q.valueAt(r, QStringLiteral("VALORTOTAL")).toDouble()});
    }
    relos::logo(QRImage1);
}
