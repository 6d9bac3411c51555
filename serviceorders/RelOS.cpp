/*
 * Builds the printed service order documents: three order layouts, a delivery receipt, the dialog
 * for the two-copy layout, and the PDF used for e-mail. Each form's constructor places the
 * elements and binds them to its own closed queries; abrir later opens the order first, then the
 * customer named in it, then any lines, and loads the logo. Fields read their query while
 * printing, so the form must stay alive until the report is done. A form printed without abrir
 * comes out as a blank form, which the registered actions use.
 */
#include "RelOS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TSelecionaOSForm *SelecionaOSForm = nullptr;

namespace relos {

QString config(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// The second name is added just when it is filled and differs exactly: "A" and "B" give "A / B",
// "A" and "A" give "A".
QString nomecliente(const QString &razao, const QString &fantasia)
{
    return !fantasia.isEmpty() && fantasia != razao ? razao + QStringLiteral(" / ") + fantasia : razao;
}

// A number without a type gets the caption "Telefone: "; a type without a number prints alone, and
// two empty values give an empty text.
QString fone(const QString &tipo, const QString &numero)
{
    if (numero.isEmpty())
        return tipo;
    return tipo.isEmpty() ? QStringLiteral("Telefone: ") + numero : tipo + QStringLiteral(": ") + numero;
}

// The variant for Modelo 03, which has no default caption: type and number are joined by a colon,
// and the type stands alone when there is no number.
QString fone3(const QString &tipo, const QString &numero)
{
    return numero.isEmpty() ? tipo : tipo + QStringLiteral(": ") + numero;
}

// The caption is configurable and falls back to "Descrição". It is kept even when texto is empty,
// so blank forms still show it.
QString descricao(const QString &texto)
{
    const QString nome = config("OS_NOMDESC");
    return (nome.isEmpty() ? QStringLiteral("Descrição") : nome) + QStringLiteral(": ") + texto;
}

// An empty option falls back to padrao: order 15 with no title configured gives "ORDEM DE SERVIÇO
// - Nº 15".
QString titulo(const char *campo, const QString &padrao, const QString &nordem)
{
    const QString t = config(campo);
    return (t.isEmpty() ? padrao : t) + QStringLiteral(" - Nº ") + nordem;
}

// Does nothing for a null image, an unset option or a file that does not exist; the image then
// keeps what it had.
void logo(report::Image *imagem)
{
    const QString arquivo = config("LOGOREL");
    if (imagem && !arquivo.isEmpty() && QFile::exists(arquivo))
        imagem->load(arquivo);
}

} // namespace relos

namespace {

// A column of a query's current row; empty while it is closed or has no row.
std::function<QString()> relosCampo(db::Query *q, const char *campo)
{
    // The name is copied once and the lambda carries its own copy. The query is held by raw
    // pointer, so it must live as long as the report using the field.
    const QString nome = QString::fromLatin1(campo);
    return [q, nome] { return q->active() && !q->isEmpty() ? q->asString(nome) : QString(); };
}

// active is tested first, so isEmpty is asked just of an open query.
bool relosAberto(const db::Query *q)
{
    return q->active() && !q->isEmpty();
}

// Without a row the text is empty rather than a zero amount, which leaves room for handwriting on
// blank forms; a stored zero is still printed as money.
std::function<QString()> relosMoeda(db::Query *q, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    return [q, nome] { return relosAberto(q) ? formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(nome)) : QString(); };
}

// Closes before changing the SQL, so a form can be opened again for another order. A key that is
// not found leaves the query open but empty, and its fields then print blank.
void relosAbrirOS(db::Query *os, qint64 idordem)
{
    os->close();
    os->setSQL(QStringLiteral("select * from ORDEMSERVICO where IDORDEM = :idordem"));
    os->setParam(QStringLiteral("idordem"), idordem);
    os->open();
}

// Call it after os is opened: the customer's code is read from that row. The code is looked up
// together with the current company.
void relosAbrirCliente(db::Query *cli, const db::Query *os)
{
    cli->close();
    cli->setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and COD = :cod"));
    cli->setParam(QStringLiteral("pempresa"), empresaatual());
    cli->setParam(QStringLiteral("cod"), relosAberto(os) ? os->asString(QStringLiteral("IDCLIENTE")) : QString());
    cli->open();
}

// tabela names both the table and its key, so "OSSERV" sorts by IDOSSERV. It is put into the SQL
// text because an identifier cannot be a bound parameter; pass fixed names.
void relosAbrirLinhas(db::Query *q, const char *tabela, qint64 idordem)
{
    q->close();
    q->setSQL(QStringLiteral("select * from %1 where IDORDEM = :idordem order by ID%1").arg(QString::fromLatin1(tabela)));
    q->setParam(QStringLiteral("idordem"), idordem);
    q->open();
}

// A cursor for one row of a band: callers place pairs with par and move y themselves to start the
// next row. The band is borrowed, not owned.
struct RelOSLinha {
    report::Band *b;
    double y;
    // A bold caption and its value right after it.
    report::Text &par(double x, double wr, const QString &rotulo, double wv, std::function<QString()> valor)
    {
        // The value starts where the caption's width ends, so wr has to hold the caption. The
        // value element is returned so that a caller can style it, as the bold total does.
        b->text(x, y, wr, 16, rotulo).bold();
        return b->field(x + wr, y, wv, 16, std::move(valor));
    }
};

// The customer block of Modelo 01 and the delivery receipt, from y; answers the bottom.
double relosBlocoCliente(report::Band &b, db::Query *cli, double y)
{
    // Lays six rows 17 apart, so the answer is y + 102: starting at 2 gives 104. Callers place
    // what follows from that result, so a row added here moves it down.
    const double w = b.width();
    auto c = [cli](const char *f) { return relosCampo(cli, f); };
    RelOSLinha l{&b, y};
    l.par(0, 52, QStringLiteral("Cliente:"), 480, [cli] {
        return relosAberto(cli) ? relos::nomecliente(cli->asString(QStringLiteral("RAZAO")), cli->asString(QStringLiteral("FANTASIA")))
                                : QString();
    });
    // The last column takes what is left up to the right margin: 545 + 50 is 595, hence w - 595.
    l.par(545, 50, QStringLiteral("Código:"), w - 595, c("COD"));
    l.y += 17;
    l.par(0, 62, QStringLiteral("Endereço:"), 360, c("ENDERECO"));
    l.par(430, 30, QStringLiteral("Nº.:"), 80, c("NUMERO"));
    l.par(545, 85, QStringLiteral("Complemento:"), w - 630, c("COMPLEMENTO"));
    l.y += 17;
    l.par(0, 45, QStringLiteral("Bairro:"), 200, c("BAIRRO"));
    l.par(250, 48, QStringLiteral("Cidade:"), 180, c("CIDADE"));
    l.par(485, 48, QStringLiteral("Estado:"), 30, c("UF"));
    l.par(570, 30, QStringLiteral("CEP:"), w - 600, c("CEP"));
    l.y += 17;
    l.par(0, 72, QStringLiteral("CPF / CNPJ:"), 170, c("CNPJCPF"));
    l.par(250, 25, QStringLiteral("RG:"), 200, c("RG"));
    l.y += 17;
    for (int i = 1; i <= 3; ++i) {
        const QString tipo = QStringLiteral("FONE%1TIPO").arg(i), numero = QStringLiteral("FONE%1").arg(i);
        // tipo and numero are captured by value because the loop's variables are gone when the
        // field is printed.
        b.field((i - 1) * 240, l.y, 235, 16, [cli, tipo, numero] {
            return relosAberto(cli) ? relos::fone(cli->asString(tipo), cli->asString(numero)) : QString();
        });
    }
    l.y += 17;
    l.par(0, 115, QStringLiteral("Pessoa p/ Contato:"), 240, c("CONTATO"));
    l.par(360, 45, QStringLiteral("E-mail:"), w - 405, c("EMAIL1"));
    return l.y + 17;
}

// The hours: "HORAINI / HORAFIN", both empty while HORAINI is; "00:00 / 00:00" on a blank form.
void relosHoras(report::Band &b, db::Query *os, double x, double y)
{
    report::Text &rot = b.text(x, y, 125, 16, QStringLiteral("Hora Inicial / Final:"));
    rot.bold();
    report::Text &val = b.field(x + 125, y, 120, 16, [os] {
        // No row means a blank form, which shows the empty pattern instead of nothing.
        if (!relosAberto(os))
            return QStringLiteral("00:00 / 00:00");
        return os->asString(QStringLiteral("HORAINI")) + QStringLiteral(" / ") + os->asString(QStringLiteral("HORAFIN"));
    });
    // The band may already have a beforePrint; it is kept and called after this one, and its
    // answer decides. Without one the band prints.
    auto anterior = b.beforePrint;
    b.beforePrint = [anterior, os, &rot, &val] {
        // HORAINI alone decides: with a row loaded and no start time, caption and value both
        // vanish even if HORAFIN is filled.
        rot.enabled = val.enabled = !relosAberto(os) || !os->asString(QStringLiteral("HORAINI")).isEmpty();
        return anterior ? anterior() : true;
    };
}

// A titled text under the band, growing with its text.
void relosBloco(report::Band &pai, const QString &titulo, std::function<QString()> valor)
{
    // The block is a child of pai and prints after it. To stack another one, hang it from
    // pai.childBand(), as the constructors do. The title stays at the top while the text below it
    // grows.
    report::Band &b = pai.child(40);
    b.text(0, 2, b.width(), 16, titulo).bold().size(9);
    b.field(0, 20, b.width(), 16, std::move(valor)).grow();
}

// The lines of an OS (products or services) as a group with its header, rows with their
// notes, and footer; switched off when there is no line.
void relosGrupo(report::Report &rel, db::Query *q, db::Query *os, const QString &titulo, const QString &coluna,
                const char *codigo, const QString &rodape, const char *total)
{
    const double w = rel.width();
    report::Section &s = rel.section();
    // The section steps through q itself, so the detail fields need just read its current row.
    s.rows = report::rowsOf(*q);
    s.repeatHeader = true;
    report::Band &cab = s.header(42);
    cab.text(0, 4, w, 16, titulo).bold().size(9);
    cab.text(0, 22, 80, 16, QStringLiteral("Código")).bold();
    cab.text(85, 22, 360, 16, coluna).bold();
    cab.text(450, 22, 60, 16, QStringLiteral("Qtde.")).bold().right();
    cab.text(515, 22, 95, 16, QStringLiteral("Valor")).bold().right();
    cab.text(615, 22, w - 615, 16, QStringLiteral("Valor Total")).bold().right();
    cab.hline(0, 40, w);
    report::Band &d = s.detail(16);
    d.field(0, 0, 80, 16, relosCampo(q, codigo));
    d.field(85, 0, 360, 16, relosCampo(q, "DESCRICAO")).grow();
    // Read without relosAberto because this band prints for existing rows.
    d.field(450, 0, 60, 16, [q] { return formatfloat(QStringLiteral("#,##0.##"), q->asFloat(QStringLiteral("QTDE"))); }).right();
    d.field(515, 0, 95, 16, relosMoeda(q, "VALOR")).right();
    d.field(615, 0, w - 615, 16, relosMoeda(q, "VALORTOTAL")).right();
    report::Band &obs = d.child(16);
    obs.text(85, 0, 80, 16, QStringLiteral("Observações:")).bold();
    obs.field(165, 0, w - 165, 16, relosCampo(q, "OBS")).grow();
    // The answer decides whether the notes band prints, so a line without notes takes no extra
    // space.
    obs.beforePrint = [q] { return !q->asString(QStringLiteral("OBS")).isEmpty(); };
    report::Band &rod = s.footer(22);
    rod.hline(0, 2, w);
    rod.text(350, 4, 260, 16, rodape).bold().right();
    // The total comes from the order's own column, not from a sum of the rows, so the two agree
    // just as far as the stored data does.
    rod.field(615, 4, w - 615, 16, relosMoeda(os, total)).bold().right();
    // Modelo 01 calls this twice on the same report. Each call keeps the earlier hook and runs it
    // too; otherwise the second group would replace the first one's check.
    auto anterior = rel.beforeRun;
    rel.beforeRun = [anterior, &s, q] {
        // Tested when the report runs, because the queries are still closed while the layout is
        // built.
        s.enabled = relosAberto(q);
        if (anterior)
            anterior();
    };
}

} // namespace

// ---------------------------------------------------------------- Modelo 01

TRelOS1Form::TRelOS1Form()
    : OSQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , ProdQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , ServQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Ordem de Serviço"))
{
    const double w = m_rel.width();
    db::Query *os = OSQuery.get(), *cli = CliQuery.get();
    auto o = [os](const char *f) { return relosCampo(os, f); };

    report::Band &topo = m_rel.pageHeader(98);
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    QRImage1 = report::addLetterhead(topo, lh, 0, 0, w).logo;
    // With no order loaded the title is the fixed text without a number, and the configured title
    // is not used.
    topo.field(0, 72, w, 20, [os] {
        return relosAberto(os) ? relos::titulo("OS_MOD1_TITULO", QStringLiteral("ORDEM DE SERVIÇO"), os->asString(QStringLiteral("NORDEM")))
                               : QStringLiteral("ORDEM DE SERVIÇO");
    }).bold().size(12).center();
    topo.hline(0, 96, w);

    report::Band &d = m_rel.section().detail(250);
    // The block ends at 104, so the OS title goes to 110 and the data rows start at 130.
    double y = relosBlocoCliente(d, cli, 2);
    d.hline(0, y + 2, w);
    d.text(0, y + 6, w, 18, QStringLiteral("INFORMAÇÕES DA OS")).bold().size(10).center();
    RelOSLinha l{&d, y + 26};
    d.field(0, l.y, 470, 16, [os] { return relos::descricao(relosAberto(os) ? os->asString(QStringLiteral("DESCRICAO")) : QString()); });
    l.par(480, 75, QStringLiteral("Nº de Série:"), w - 555, o("NSERIE"));
    l.y += 17;
    l.par(0, 72, QStringLiteral("Solicitante:"), 280, o("SOLICITANTE"));
    l.par(360, 100, QStringLiteral("Tel. Solicitante:"), w - 460, o("FONESOLICITANTE"));
    l.y += 17;
    l.par(0, 105, QStringLiteral("Data de Cadastro:"), 80, o("DATACADASTRO"));
    l.par(190, 52, QStringLiteral("Entrega:"), 80, o("DATAENTREGA"));
    relosHoras(d, os, 360, l.y);
    l.y += 17;
    l.par(0, 125, QStringLiteral("Técnico Responsável:"), 230, o("TECNICO"));
    l.par(360, 70, QStringLiteral("Nota Fiscal:"), 100, o("NFISCAL"));
    l.par(535, 100, QStringLiteral("Data de Emissão:"), w - 635, o("NFISCALDATA"));
    l.y += 17;
    l.par(0, 125, QStringLiteral("Tipo de Atendimento:"), 230, o("TIPOATENDIMENTO"));
    l.par(360, 130, QStringLiteral("Local de Atendimento:"), w - 490, o("LOCALATENDIMENTO"));
    // Replaces the provisional 250 with the real end of the rows: the last one is at 198, so the
    // band is 218 high.
    d.height = l.y + 20;
    relosBloco(d, QStringLiteral("Defeito Reclamado"), o("DEFEITO"));
    // childBand is the complaint block made just above, so the repairs follow it. This line must
    // stay after that one.
    relosBloco(*d.childBand(), QStringLiteral("Reparos / Manutenção"), o("REPARO"));

    // Products print before services because the sections are added in this order; either group
    // disappears when it has no rows.
    relosGrupo(m_rel, ProdQuery.get(), os, QStringLiteral("Produtos / Peças Utilizadas"), QStringLiteral("Descrição do Produto"),
               "NPROD", QStringLiteral("Valor Total dos Produtos:"), "VLPECAS");
    relosGrupo(m_rel, ServQuery.get(), os, QStringLiteral("Serviços Executados"), QStringLiteral("Descrição do Serviço"),
               "NSERVICO", QStringLiteral("Valor Total dos Serviços:"), "VLSERVICOS");

    report::Band &termos = m_rel.summary(26);
    // Printed once after the sections, growing with the configured text, which is read at print
    // time.
    termos.field(0, 8, w, 16, [] { return relos::config("OS_TERMOS"); }).grow().size(7);

    report::Band &rod = m_rel.pageFooter(112);
    rod.hline(0, 1, w);
    rod.text(0, 4, 200, 16, QStringLiteral("Orçamento")).bold().size(9);
    RelOSLinha f{&rod, 22};
    f.par(0, 100, QStringLiteral("Valor das Peças:"), 100, relosMoeda(os, "VLPECAS"));
    f.par(215, 115, QStringLiteral("Valor dos Serviços:"), 100, relosMoeda(os, "VLSERVICOS"));
    f.par(440, 125, QStringLiteral("Valor Deslocamento:"), w - 565, relosMoeda(os, "VLDESLOCAMENTO"));
    f.y = 40;
    f.par(0, 100, QStringLiteral("Desconto:"), 100, relosMoeda(os, "VLDESCONTO"));
    // par returns the value element, so bold here applies to the amount; the caption is bold
    // already.
    f.par(215, 115, QStringLiteral("VALOR TOTAL:"), 100, relosMoeda(os, "VLTOTAL")).bold();
    rod.field(440, 40, w - 440, 16, o("FORMADEPAGTO"));
    rod.hline(20, 88, 300);
    rod.text(20, 90, 300, 16, QStringLiteral("Assinatura do Cliente")).center();
    rod.hline(w - 320, 88, 300);
    rod.text(w - 320, 90, 300, 16, QStringLiteral("Assinatura do Técnico")).center();
}

TRelOS1Form::~TRelOS1Form() = default;

void TRelOS1Form::abrir(qint64 idordem)
{
    relosAbrirOS(OSQuery.get(), idordem);
    // Must follow relosAbrirOS, whose row supplies the customer's code.
    relosAbrirCliente(CliQuery.get(), OSQuery.get());
    relosAbrirLinhas(ProdQuery.get(), "OSPROD", idordem);
    relosAbrirLinhas(ServQuery.get(), "OSSERV", idordem);
    relos::logo(QRImage1);
}

// ---------------------------------------------------------------- Modelo 02

TRelOS3Form::TRelOS3Form()
    : OSQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Ordem de Serviço de Manutenção"))
{
    const double w = m_rel.width();
    db::Query *os = OSQuery.get(), *cli = CliQuery.get();
    auto o = [os](const char *f) { return relosCampo(os, f); };
    auto c = [cli](const char *f) { return relosCampo(cli, f); };
    // The checklist comes from the shared dataset of DM_OS, not from a query of this form, and
    // abrir does not open or move it. The caller has to have it on the right order while the
    // report prints.
    db::Dataset *itens = DM_OS->ItensOSQuery;
    auto item = [itens](const QString &f) {
        return [itens, f] { return itens->active() && !itens->isEmpty() ? itens->asString(f) : QString(); };
    };

    report::Band &topo = m_rel.titleBand(118);
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    QRImage1 = report::addLetterhead(topo, lh, 0, 0, w).logo;
    // Fixed text with gaps, to be dated by hand; no field fills it.
    topo.text(w - 170, 72, 170, 16, QStringLiteral("Data:     /       /")).bold().right();
    topo.field(0, 92, w, 20, [os] {
        return relosAberto(os) ? relos::titulo("OS_MOD2_TITULO", QStringLiteral("ORDEM DE SERVIÇO DE MANUTENÇÃO"),
                                               os->asString(QStringLiteral("NORDEM")))
                               : QStringLiteral("ORDEM DE SERVIÇO DE MANUTENÇÃO");
    }).bold().size(12).center();
    topo.hline(0, 116, w);

    report::Band &d = m_rel.section().detail(720);
    RelOSLinha l{&d, 4};
    l.par(0, 52, QStringLiteral("Cliente:"), 440, [cli] {
        return relosAberto(cli) ? relos::nomecliente(cli->asString(QStringLiteral("RAZAO")), cli->asString(QStringLiteral("FANTASIA")))
                                : QString();
    });
    l.par(500, 65, QStringLiteral("CPF/CNPJ:"), w - 565, c("CNPJCPF"));
    l.y += 17;
    l.par(0, 62, QStringLiteral("Endereço:"), 430, [cli] {
        if (!relosAberto(cli))
            return QString();
        const QString n = cli->asString(QStringLiteral("NUMERO"));
        // The number joins the street after a comma just when there is one, so no loose comma is
        // printed.
        return cli->asString(QStringLiteral("ENDERECO")) + (n.isEmpty() ? QString() : QStringLiteral(", ") + n);
    });
    l.par(500, 45, QStringLiteral("Compl."), w - 545, c("COMPLEMENTO"));
    l.y += 17;
    l.par(0, 45, QStringLiteral("Bairro:"), 220, c("BAIRRO"));
    l.par(270, 30, QStringLiteral("CEP:"), 90, c("CEP"));
    l.par(400, 48, QStringLiteral("Cidade:"), w - 448, [cli] {
        if (!relosAberto(cli))
            return QString();
        const QString uf = cli->asString(QStringLiteral("UF"));
        return cli->asString(QStringLiteral("CIDADE")) + (uf.isEmpty() ? QString() : QStringLiteral(" / ") + uf);
    });
    l.y += 17;
    l.par(0, 65, QStringLiteral("Telefones:"), w - 65, [cli] {
        QString t;
        for (const char *f : {"FONE1", "FONE2"})
            if (relosAberto(cli) && !cli->asString(QString::fromLatin1(f)).isEmpty())
                t += cli->asString(QString::fromLatin1(f)) + QStringLiteral("  ");
        return t;
    });
    l.y += 17;
    l.par(0, 72, QStringLiteral("Solicitante:"), w - 72, [os] {
        if (!relosAberto(os))
            return QString();
        const QString f = os->asString(QStringLiteral("FONESOLICITANTE"));
        return os->asString(QStringLiteral("SOLICITANTE")) + (f.isEmpty() ? QString() : QStringLiteral(" - ") + f);
    });
    l.y += 17;
    // Caption and text are one field, so long text wraps back under the caption within the
    // two-line space reserved here.
    d.field(0, l.y, w, 34, [os] {
        const QString defeito = relosAberto(os) ? os->asString(QStringLiteral("DEFEITO")) : QString();
        return QStringLiteral("Motivo da Solicitação:") + (defeito.isEmpty() ? QString() : QStringLiteral("   ") + defeito);
    }).wrap();
    l.y += 40;
    d.hline(0, l.y, w);
    l.y += 6;
    // 25 items in two columns, 13 on the left and 12 on the right. Item 14 (i = 13) starts the
    // right column at row 0; item 25 (i = 24) lands in row 11.
    for (int i = 0; i < 25; ++i) {
        const double x = i < 13 ? 0 : w / 2;
        const double yy = l.y + (i % 13) * 18;
        // The order of caixas matters: positions 0 to 24 stand for ITENS1 to ITENS25, and the box
        // added after the loop is position 25, for PLANTAO. beforePrint depends on it.
        caixas << &d.box(x, yy + 1, 15, 14);
        d.field(x + 20, yy, w / 2 - 24, 16, item(QStringLiteral("ITENS%1").arg(i + 1)));
    }
    // Moves past the longer left column: 13 rows of 18 plus 4.
    l.y += 13 * 18 + 4;
    caixas << &d.box(0, l.y + 1, 15, 14);
    d.field(20, l.y, w - 20, 30, item(QStringLiteral("PLANTAO"))).wrap();
    l.y += 34;
    d.field(0, l.y, w, 46, item(QStringLiteral("GARANTIAS"))).wrap().size(7);
    l.y += 50;
    d.text(0, l.y, w, 18, QStringLiteral("SERVIÇOS PRESTADOS")).bold().size(10).center();
    l.y += 20;
    // Each column starts where the one before ends (250 + 45 is 295, 295 + 250 is 545) and the
    // last runs to the margin. Change a width and the following starts must change too.
    const struct {
        double x, w;
        const char *t;
    } cols[] = {{0, 250, "DESCRIÇÃO DOS SERVIÇOS PRESTADOS"}, {250, 45, "QTDE."}, {295, 250, "DESCRIÇÃO DOS EQUIPAMENTOS UTILIZADOS"},
                {545, 90, "MODELO"}, {635, w - 635, "VALOR"}};
    const double topoTabela = l.y;
    for (const auto &col : cols)
        d.text(col.x + 2, l.y + 2, col.w - 4, 16, QString::fromUtf8(col.t)).bold().size(7).center();
    // Ten lines at 0, 20, 40 and on to 180: a heading row and eight empty rows, each 20 high.
    // Nothing is bound to these cells.
    for (int r = 0; r <= 9; ++r)
        d.hline(0, topoTabela + (r == 0 ? 0 : 20 + (r - 1) * 20), w);
    // Equals the last horizontal line, topoTabela + 180, so the verticals stop exactly on it.
    const double fimTabela = topoTabela + 20 + 8 * 20;
    for (const auto &col : cols)
        d.vline(col.x, topoTabela, fimTabela - topoTabela);
    // The loop draws left edges, so the right border needs its own line.
    d.vline(w, topoTabela, fimTabela - topoTabela);
    l.y = fimTabela + 8;
    l.par(0, 105, QStringLiteral("Nome do Técnico:"), w - 105, o("TECNICO"));
    l.y += 20;
    l.par(0, 190, QStringLiteral("Horário de Antendimento - Data:"), 90, o("DATACADASTRO"));
    l.par(300, 42, QStringLiteral("Inicio:"), 80, o("HORAINI"));
    l.par(440, 55, QStringLiteral("Término:"), 80, o("HORAFIN"));
    d.height = l.y + 24;
    // A box is shown just beside an item whose text is not blank; spaces alone count as blank.
    // With the checklist closed or empty, every box is hidden.
    d.beforePrint = [this, itens] {
        for (int i = 0; i < caixas.size(); ++i) {
            const QString f = i < 25 ? QStringLiteral("ITENS%1").arg(i + 1) : QStringLiteral("PLANTAO");
            caixas[i]->enabled = itens->active() && !itens->isEmpty() && !itens->asString(f).trimmed().isEmpty();
        }
        return true;
    };

    report::Band &rod = m_rel.pageFooter(60);
    // Three equal columns with two gaps of 20, which is where the 40 comes from; the third ends
    // exactly at w.
    const double cw = (w - 40) / 3;
    const char *rotulos[] = {"Nome Legível:", "Assinatura", "Responsável no Local"};
    for (int i = 0; i < 3; ++i) {
        rod.hline(i * (cw + 20), 30, cw);
        rod.text(i * (cw + 20), 32, cw, 16, QString::fromUtf8(rotulos[i])).center();
    }
}

TRelOS3Form::~TRelOS3Form() = default;

void TRelOS3Form::abrir(qint64 idordem)
{
    // Product and service lines are not loaded, because the table of this layout is left empty.
    relosAbrirOS(OSQuery.get(), idordem);
    relosAbrirCliente(CliQuery.get(), OSQuery.get());
    relos::logo(QRImage1);
}

// ---------------------------------------------------------------- Modelo 03

TRelOS2Form::TRelOS2Form()
    : OSQuery1(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery1(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , OSQuery2(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery2(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Ordem de Serviço"))
{
    // Two halves of 520 on one sheet: the title band at the top and the page footer at the bottom.
    // Each has its own pair of queries, so they can show different orders.
    superior = &m_rel.titleBand(520);
    inferior = &m_rel.pageFooter(520);
    // copia also hands back the logo and the copy mark through its reference parameters, so the
    // marks can be given text just after these calls. Note that the upper half uses QRImage2 and
    // the lower one QRImage1.
    copia(*superior, OSQuery1.get(), CliQuery1.get(), QRImage2, via1, 0);
    copia(*inferior, OSQuery2.get(), CliQuery2.get(), QRImage1, via2, 1);
    via1->setText(QStringLiteral("1ª via"));
    via2->setText(QStringLiteral("2ª via"));
    // The marks stay off until abrir finds the same number in both halves, so blank forms carry
    // none.
    via1->enabled = via2->enabled = false;
}

TRelOS2Form::~TRelOS2Form() = default;

// Draws one half into b with fixed positions. logo and via are outputs, pointing at elements of
// the band; n selects the entry of m_numero and tells the upper half (0) from the lower (1).
void TRelOS2Form::copia(report::Band &b, db::Query *os, db::Query *cli, report::Image *&logo, report::Text *&via, int n)
{
    const double w = b.width();
    auto o = [os](const char *f) { return relosCampo(os, f); };
    auto c = [cli](const char *f) { return relosCampo(cli, f); };
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    logo = report::addLetterhead(b, lh, 0, 0, w).logo;
    via = &b.text(0, 68, 60, 18);
    via->bold();
    // m_numero is read at print time, so abrir can set the number after the layout is built. It is
    // printed as given, not read back from the order.
    b.field(0, 68, w, 18, [this, os, n] {
        return relosAberto(os) ? relos::titulo("OS_MOD3_TITULO", QStringLiteral("ORDEM DE SERVIÇO"), m_numero[n])
                               : QStringLiteral("ORDEM DE SERVIÇO");
    }).bold().size(11).center();
    b.hline(0, 88, w);
    // Rows are closer here than in Modelo 01 because the half cannot grow. The signature lines end
    // up at 482 with their captions from 484 to 500, above the dotted line at 516, so extra rows
    // have little room.
    RelOSLinha l{&b, 90};
    l.par(0, 50, QStringLiteral("Cliente:"), 480, [cli] {
        return relosAberto(cli) ? relos::nomecliente(cli->asString(QStringLiteral("RAZAO")), cli->asString(QStringLiteral("FANTASIA")))
                                : QString();
    });
    l.par(545, 48, QStringLiteral("Código:"), w - 593, c("COD"));
    l.y += 15;
    l.par(0, 60, QStringLiteral("Endereço:"), 360, c("ENDERECO"));
    l.par(430, 30, QStringLiteral("Nº.:"), 80, c("NUMERO"));
    l.par(545, 85, QStringLiteral("Complemento:"), w - 630, c("COMPLEMENTO"));
    l.y += 15;
    l.par(0, 45, QStringLiteral("Bairro:"), 200, c("BAIRRO"));
    l.par(250, 48, QStringLiteral("Cidade:"), 180, c("CIDADE"));
    l.par(485, 48, QStringLiteral("Estado:"), 30, c("UF"));
    l.par(570, 30, QStringLiteral("CEP:"), w - 600, c("CEP"));
    l.y += 15;
    for (int i = 1; i <= 3; ++i) {
        const QString tipo = QStringLiteral("FONE%1TIPO").arg(i), numero = QStringLiteral("FONE%1").arg(i);
        b.field((i - 1) * 240, l.y, 235, 16, [cli, tipo, numero] {
            return relosAberto(cli) ? relos::fone3(cli->asString(tipo), cli->asString(numero)) : QString();
        });
    }
    l.y += 15;
    l.par(0, 115, QStringLiteral("Pessoa p/ Contato:"), 240, c("CONTATO"));
    l.par(360, 45, QStringLiteral("E-mail:"), w - 405, c("EMAIL1"));
    l.y += 17;
    b.hline(0, l.y, w);
    b.text(0, l.y + 2, w, 16, QStringLiteral("INFORMAÇÕES DA OS")).bold().size(9).center();
    l.y += 19;
    b.field(0, l.y, 470, 16, [os] { return relos::descricao(relosAberto(os) ? os->asString(QStringLiteral("DESCRICAO")) : QString()); });
    l.par(480, 75, QStringLiteral("Nº de Serie:"), w - 555, o("NSERIE"));
    l.y += 15;
    l.par(0, 72, QStringLiteral("Solicitante:"), 280, o("SOLICITANTE"));
    l.par(360, 100, QStringLiteral("Tel. Solicitante:"), w - 460, o("FONESOLICITANTE"));
    l.y += 15;
    l.par(0, 105, QStringLiteral("Data de Cadastro:"), 80, o("DATACADASTRO"));
    l.par(190, 52, QStringLiteral("Entrega:"), 80, o("DATAENTREGA"));
    relosHoras(b, os, 360, l.y);
    l.y += 15;
    l.par(0, 125, QStringLiteral("Técnico Responsável:"), 230, o("TECNICO"));
    l.par(360, 70, QStringLiteral("Nota Fiscal:"), 100, o("NFISCAL"));
    l.par(535, 100, QStringLiteral("Data de Emissão:"), w - 635, o("NFISCALDATA"));
    l.y += 18;
    b.text(0, l.y, w, 16, QStringLiteral("Defeito Reclamado")).bold();
    // Wraps inside a fixed 40 instead of growing: the block takes 58 in all, and a longer text
    // must not push the rows below it.
    b.field(0, l.y + 15, w, 40, o("DEFEITO")).wrap();
    l.y += 58;
    b.text(0, l.y, w, 16, QStringLiteral("Reparos / Manutenção")).bold();
    b.field(0, l.y + 15, w, 40, o("REPARO")).wrap();
    l.y += 58;
    b.field(0, l.y, w, 44, [] { return relos::config("OS_TERMOS"); }).wrap().size(6.5);
    l.y += 46;
    b.hline(0, l.y, w);
    b.text(0, l.y + 2, 200, 16, QStringLiteral("Orçamento")).bold();
    l.y += 18;
    l.par(0, 100, QStringLiteral("Valor das Peças:"), 100, relosMoeda(os, "VLPECAS"));
    l.par(215, 115, QStringLiteral("Valor dos Serviços:"), 100, relosMoeda(os, "VLSERVICOS"));
    l.par(440, 125, QStringLiteral("Valor Deslocamento:"), w - 565, relosMoeda(os, "VLDESLOCAMENTO"));
    l.y += 15;
    l.par(0, 100, QStringLiteral("Desconto:"), 100, relosMoeda(os, "VLDESCONTO"));
    l.par(215, 115, QStringLiteral("VALOR TOTAL:"), 100, relosMoeda(os, "VLTOTAL")).bold();
    l.y += 38;
    b.hline(20, l.y, 300);
    b.text(20, l.y + 2, 300, 16, QStringLiteral("Assinatura do Técnico")).center();
    b.hline(w - 320, l.y, 300);
    b.text(w - 320, l.y + 2, 300, 16, QStringLiteral("Assinatura do Cliente")).center();
    // The upper half alone draws the dotted line that divides the two copies.
    if (n == 0)
        b.hline(0, 516, w).dotted();
}

// Finds the order by its number within the current company and, if found, loads its customer and
// logo. The answer is used directly as the band's enabled state.
bool TRelOS2Form::abrircopia(const QString &numero, db::Query *os, db::Query *cli, report::Image *logo)
{
    os->close();
    os->setSQL(QStringLiteral("select * from ORDEMSERVICO where EMPRESA = :pempresa and NORDEM = :nordem"));
    os->setParam(QStringLiteral("pempresa"), empresaatual());
    os->setParam(QStringLiteral("nordem"), numero);
    os->open();
    // An order without a customer name is treated as not found. The query is closed so that its
    // fields read as blank.
    if (os->isEmpty() || os->asString(QStringLiteral("NOMECLIENTE")).isEmpty()) {
        os->close();
        return false;
    }
    relosAbrirCliente(cli, os);
    relos::logo(logo);
    return true;
}

bool TRelOS2Form::abrir(const QString &sup, const QString &inf)
{
    // Starts from everything off, so a second call does not keep a half or a mark from the
    // previous numbers.
    superior->enabled = inferior->enabled = false;
    via1->enabled = via2->enabled = false;
    m_numero[0] = sup;
    m_numero[1] = inf;
    if (!sup.isEmpty())
        superior->enabled = abrircopia(sup, OSQuery1.get(), CliQuery1.get(), QRImage2);
    if (!inf.isEmpty())
        inferior->enabled = abrircopia(inf, OSQuery2.get(), CliQuery2.get(), QRImage1);
    // False just when both numbers are empty. A number that was given but not found still answers
    // true, with its half left off.
    if (sup.isEmpty() && inf.isEmpty())
        return false;
    // Both are filled at this point if they are equal, so this is one order printed twice. The
    // texts are compared, so "15" and "015" do not count as the same.
    if (sup == inf)
        via1->enabled = via2->enabled = true;
    return true;
}

// ---------------------------------------------------------------- delivery receipt

TRelOSCompForm::TRelOSCompForm()
    : OSQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , CliQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Comprovante de Ordem de Serviço"))
{
    const double w = m_rel.width();
    db::Query *os = OSQuery.get(), *cli = CliQuery.get();
    auto o = [os](const char *f) { return relosCampo(os, f); };

    report::Band &t = m_rel.titleBand(300);
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    QRImage1 = report::addLetterhead(t, lh, 0, 0, w).logo;
    t.text(0, 72, w, 20, QStringLiteral("COMPROVANTE DE ENTREGA DE EQUIPAMENTO")).bold().size(12).center();
    t.hline(0, 96, w);
    RelOSLinha l{&t, 100};
    l.par(0, 62, QStringLiteral("Nº da OS:"), 150, o("NORDEM"));
    l.par(230, 100, QStringLiteral("Data de Entrada:"), 100, o("DATACADASTRO"));
    l.par(460, 45, QStringLiteral("Prazo:"), 100, o("DATAPENTREGA"));
    // The number row is at 100 and the customer block starts at 120, so it ends at 222 and the
    // description goes to 228.
    double y = relosBlocoCliente(t, cli, l.y + 20);
    t.hline(0, y + 2, w);
    t.field(0, y + 6, 470, 16, [os] { return relos::descricao(relosAberto(os) ? os->asString(QStringLiteral("DESCRICAO")) : QString()); });
    l.y = y + 6;
    l.par(480, 75, QStringLiteral("Nº de Série:"), w - 555, o("NSERIE"));
    // Trims the provisional 300 to the last row: 228 + 22 gives 250.
    t.height = l.y + 22;
    relosBloco(t, QStringLiteral("Defeito Reclamado"), o("DEFEITO"));
    relosBloco(*t.childBand(), QStringLiteral("Equipamentos deixados pelo cliente"), o("GARANTIAANOTA"));
    // Third link of the chain: the title band, the complaint, the equipment left, then the terms.
    // Both blocks above must exist before this line.
    report::Band &termos = t.childBand()->childBand()->child(28);
    termos.field(0, 10, w, 16, [] { return relos::config("OS_TERMOS"); }).grow().size(7);
}

TRelOSCompForm::~TRelOSCompForm() = default;

void TRelOSCompForm::abrir(qint64 idordem)
{
    relosAbrirOS(OSQuery.get(), idordem);
    relosAbrirCliente(CliQuery.get(), OSQuery.get());
    relos::logo(QRImage1);
}

// ---------------------------------------------------------------- Modelo 03 dialog

TSelecionaOSForm::TSelecionaOSForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelecionaOSForm"));
    setWindowTitle(QStringLiteral("Selecionar Ordem de Serviço"));
    // Created with the dialog as parent, so Qt makes it the dialog's layout and deletes it with
    // the widgets. The grid has no parent until addLayout hands it over.
    auto *l = new QVBoxLayout(this);
    for (const char *t : {"Neste modelo de Ordem de Serviço você poderá tanto", "imprimir uma OS em 2 vias como imprimir 2 OSs em",
                          "uma mesma folha."})
        l->addWidget(new QLabel(QString::fromUtf8(t), this));
    auto *g = new QGridLayout;
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    g->addWidget(new QLabel(QStringLiteral("Nº da OS - via Superior"), this), 0, 0);
    g->addWidget(sEdit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nº da OS - via Inferior"), this), 1, 0);
    g->addWidget(sEdit2, 1, 1);
    l->addLayout(g);
    sBitBtn1 = new QPushButton(QStringLiteral("Imprimir OS"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    l->addWidget(sBitBtn1);
    connect(sBitBtn1, &QPushButton::clicked, this, &TSelecionaOSForm::sBitBtn1Click);
}

// Prints what the two fields hold and leaves the dialog open for another pair. With both empty,
// abrir answers false and no preview appears.
void TSelecionaOSForm::sBitBtn1Click()
{
    try {
        TRelOS2Form rel;
        // Trimming keeps stray spaces from making equal numbers look different or an empty field
        // look filled.
        if (rel.abrir(sEdit1->text().trimmed(), sEdit2->text().trimmed()))
            rel.relatorio().preview(this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// ---------------------------------------------------------------- e-mail and blank forms

QString renderizaros()
{
    db::Dataset *q = DM_OS->OSQuery;
    // The row is checked before its key is read; a key of 0 counts as no order selected.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORDEM")) == 0)
        throw std::runtime_error("Nenhuma ordem de serviço selecionada.");
    const QString arquivo = arquivodocumentoemail(QStringLiteral("os"), q->asString(QStringLiteral("NORDEM")));
    TRelOS1Form rel;
    // Turned off before the export, which here runs without a preview.
    rel.relatorio().showProgress = false;
    // The form loads the order again by key through its own queries; the shared dataset just
    // supplies key and number.
    rel.abrir(q->asInteger(QStringLiteral("IDORDEM")));
    // The target folder may not exist yet, so its path is created before the PDF is written.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // A false result becomes an exception, so the caller gets a path just when the export reported
    // success.
    if (!rel.relatorio().exportPdf(arquivo))
        throw std::runtime_error("cancelado");
    return arquivo;
}

// Registers the preview actions for the blank layouts and the e-mail renderer. The actions skip
// abrir, so the queries stay closed and the fields fall back to their empty texts; the logo is
// loaded here because abrir would have done it.
void registrarosbranco()
{
    ui::ScreenRegistry::registerAction(QStringLiteral("TRelOS1Form"), [](QWidget *parent) {
        TRelOS1Form rel;
        relos::logo(rel.QRImage1);
        rel.relatorio().preview(parent);
    });
    ui::ScreenRegistry::registerAction(QStringLiteral("TRelOS3Form"), [](QWidget *parent) {
        // The checklist items still come from DM_OS->ItensOSQuery, so they appear on this form if
        // that dataset is open with a row.
        TRelOS3Form rel;
        relos::logo(rel.QRImage1);
        rel.relatorio().preview(parent);
    });
    // Both halves stay enabled since abrir is not called, giving two blank copies; each has its
    // own logo to load.
    ui::ScreenRegistry::registerAction(QStringLiteral("TRelOS2Form"), [](QWidget *parent) {
        TRelOS2Form rel;
        relos::logo(rel.QRImage1);
        relos::logo(rel.QRImage2);
        rel.relatorio().preview(parent);
    });
    // Uses the same kind, "os", that renderizaros passes when it asks for the file name.
    registrardocumentoemail(QStringLiteral("os"), renderizaros);
}
