#include "ImpOrcamento.h"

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
#include "db/Dataset.h"
#include "db/Query.h"

namespace {

const char *const IMPORC_ITENS[] = {"itens_cod", "itens_un", "itens_unitario", "itens_qtde", "itens_total"};
const char *const IMPORC_SERV[] = {"serv_cod", "serv_un", "serv_unitario", "serv_qtde", "serv_total"};

QString imporcConfig(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

QString imporcMoeda(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

// A flag: a missing key takes its default; a non-zero number or "True" ticks it.
bool imporcMarcado(const IniFile &ini, const char *chave, bool padrao)
{
    const QString s = QStringLiteral("orcamento"), k = QString::fromLatin1(chave);
    if (!ini.sectionKeys(s).contains(k, Qt::CaseInsensitive))
        return padrao;
    const QString v = ini.readString(s, k).trimmed();
    if (v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n != 0;
}

bool imporcAberto(const db::Query *q)
{
    return q->active() && !q->isEmpty();
}

} // namespace

OpcoesOrcamento OpcoesOrcamento::ler(const IniFile &ini)
{
    OpcoesOrcamento o;
    const QString s = QStringLiteral("orcamento");
    const OpcoesOrcamento padrao;
    const QStringList chaves = ini.sectionKeys(s);
    auto texto = [&](const char *chave, const QString &p) {
        const QString k = QString::fromLatin1(chave);
        return chaves.contains(k, Qt::CaseInsensitive) ? ini.readString(s, k) : p;
    };
    o.titulo = texto("titulo", padrao.titulo);
    o.titulo_itens = texto("titulo_itens", padrao.titulo_itens);
    o.titulo_servicos = texto("titulo_servicos", padrao.titulo_servicos);
    o.titulo_obs = texto("titulo_obs", padrao.titulo_obs);
    for (int i = 0; i < 5; ++i) {
        o.itens[i] = imporcMarcado(ini, IMPORC_ITENS[i], padrao.itens[i]);
        o.serv[i] = imporcMarcado(ini, IMPORC_SERV[i], padrao.serv[i]);
    }
    o.ass_cliente = imporcMarcado(ini, "ass_cliente", padrao.ass_cliente);
    o.ass_emitente = imporcMarcado(ini, "ass_emitente", padrao.ass_emitente);
    const QString m = ini.readString(s, QStringLiteral("modelo_imp"));
    o.modelo_imp = m.isEmpty() ? QStringLiteral("A4 1 via") : m;
    return o;
}

void OpcoesOrcamento::gravar(IniFile &ini) const
{
    const QString s = QStringLiteral("orcamento");
    auto flag = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    ini.writeString(s, QStringLiteral("titulo"), titulo);
    ini.writeString(s, QStringLiteral("titulo_itens"), titulo_itens);
    ini.writeString(s, QStringLiteral("titulo_servicos"), titulo_servicos);
    ini.writeString(s, QStringLiteral("titulo_obs"), titulo_obs);
    for (int i = 0; i < 5; ++i) {
        ini.writeString(s, QString::fromLatin1(IMPORC_ITENS[i]), flag(itens[i]));
        ini.writeString(s, QString::fromLatin1(IMPORC_SERV[i]), flag(serv[i]));
    }
    ini.writeString(s, QStringLiteral("ass_cliente"), flag(ass_cliente));
    ini.writeString(s, QStringLiteral("ass_emitente"), flag(ass_emitente));
    ini.writeString(s, QStringLiteral("modelo_imp"), modelo_imp);
}

TImpOrcamentoForm::TImpOrcamentoForm()
    : OrcamentoQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , IOrcamentoQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , IOrcamento2Query(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Orçamento"))
{
    m_mascara = mascaracasasdec(imporcConfig("CASASDEC_PROD").toInt());
    montar();
}

TImpOrcamentoForm::~TImpOrcamentoForm() = default;

QString TImpOrcamentoForm::orc(const char *campo) const
{
    return imporcAberto(OrcamentoQuery.get()) ? OrcamentoQuery->asString(QString::fromLatin1(campo)) : QString();
}

double TImpOrcamentoForm::valor(const char *campo) const
{
    return imporcAberto(OrcamentoQuery.get()) ? OrcamentoQuery->asFloat(QString::fromLatin1(campo)) : 0.0;
}

void TImpOrcamentoForm::montar()
{
    report::Report &r = m_rel;
    const double w = r.width();
    auto o = [this](const char *c) { return [this, c] { return orc(c); }; };
    auto din = [this](const char *c) { return [this, c] { return imporcMoeda(valor(c)); }; };

    // page header
    report::Band &topo = r.pageHeader(100);
    m_timbrado = &topo.image(0, 0, w, 100);
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear();
    m_cab = report::addLetterhead(topo, lh, 0, 0, w);
    topo.field(0, 74, w, 22, [this] { return m_op.titulo + QStringLiteral(" - Nº ") + orc("NORCAMENTO"); }).bold().size(13).center();

    // customer block, with the extra-fields line below its normal height
    report::Band &cli = r.section().detail(118);
    auto par = [&cli](double x, double y, double wr, const QString &rot, double wv, std::function<QString()> v) {
        cli.text(x, y, wr, 16, rot).bold();
        cli.field(x + wr, y, wv, 16, std::move(v));
    };
    cli.hline(0, 1, w);
    par(0, 6, 125, QStringLiteral("Razão Social / Nome:"), 380, o("NOMECLI"));
    par(515, 6, 62, QStringLiteral("CPF/CNPJ:"), w - 577, o("CLI_CPF"));
    par(0, 24, 62, QStringLiteral("Endereço:"), 380, [this] {
        const QString n = orc("CLI_NUMERO");
        return orc("CLI_ENDERECO") + (n.isEmpty() ? QString() : QStringLiteral(", ") + n);
    });
    par(450, 24, 45, QStringLiteral("Bairro:"), w - 495, o("CLI_BAIRRO"));
    par(0, 42, 62, QStringLiteral("Telefone:"), 150, o("CLI_FONE"));
    par(220, 42, 32, QStringLiteral("CEP:"), 90, o("CLI_CEP"));
    par(350, 42, 48, QStringLiteral("Cidade:"), w - 398, [this] {
        const QString uf = orc("CLI_UF");
        return orc("CLI_CIDADE") + (uf.isEmpty() ? QString() : QStringLiteral(" / ") + uf);
    });
    par(0, 60, 48, QStringLiteral("E-mail:"), 330, o("CLI_EMAIL"));
    par(400, 60, 30, QStringLiteral("A/C:"), w - 430, o("AC"));
    par(0, 78, 60, QStringLiteral("Emissão:"), 100, o("DATA"));
    par(200, 78, 60, QStringLiteral("Validade:"), 200, o("VALIDADE"));
    cli.hline(0, 98, w);
    report::Text &extras = cli.field(0, 102, w, 16, [this] {
        QString t;
        for (int i = 1; i <= 3; ++i) {
            const QString v = orc(QStringLiteral("CAMPO%1").arg(i).toLatin1().constData());
            if (v.isEmpty())
                continue;
            t += imporcConfig(QStringLiteral("O_CAMPO%1").arg(i).toLatin1().constData()) + QStringLiteral(": ") + v;
            if (i < 3)
                t += QStringLiteral("    ");
        }
        return t;
    });
    report::Line &regra = cli.hline(0, 120, w);
    cli.beforePrint = [&cli, &extras, &regra] {
        const bool com = imporcConfig("O_VABA_CLIENTE") == QLatin1String("S");
        extras.enabled = regra.enabled = com;
        cli.height = com ? 124 : 102;
        return true;
    };
    report::Band &intro = cli.child(22);
    intro.field(0, 4, w, 16, o("INTRO")).grow();
    intro.beforePrint = [this] { return !orc("INTRO").isEmpty(); };

    // products and services
    auto bloco = [&](db::Query *q, bool servico) {
        report::Section &s = r.section();
        s.rows = report::rowsOf(*q);
        s.repeatHeader = true;
        const bool *on = servico ? m_op.serv : m_op.itens;
        report::Band &cab = s.header(58);
        cab.field(0, 6, w, 18, [this, servico] { return servico ? m_op.titulo_servicos : m_op.titulo_itens; }).bold().size(10);
        const char *cod = servico ? "NSERV" : "NPROD";
        const char *unit = servico ? "VALORSERV" : "VALORPROD";
        struct Col {
            double x, w;
            const char *titulo;
            Qt::Alignment a;
        };
        const Col cols[] = {{0, 70, "Código/Item", Qt::AlignLeft}, {380, 30, "UN", Qt::AlignLeft},
                            {415, 90, "Unitário", Qt::AlignRight}, {510, 60, "Qtde.", Qt::AlignRight},
                            {575, w - 575, "Valor Total", Qt::AlignRight}};
        report::Band &d = s.detail(16);
        report::Text *titulos[5], *valores[5];
        const std::function<QString()> campos[] = {
            [q, cod] { return q->asString(QString::fromLatin1(cod)); },
            [q] { return q->asString(QStringLiteral("UN")); },
            [this, q, unit, servico] {
                const double v = q->asFloat(QString::fromLatin1(unit));
                return servico ? imporcMoeda(v) : formatfloat(m_mascara, v);
            },
            [q] { return formatfloat(QStringLiteral("#,##0.###"), q->asFloat(QStringLiteral("QTDE"))); },
            [q] { return imporcMoeda(q->asFloat(QStringLiteral("VALORTOTAL"))); }};
        for (int i = 0; i < 5; ++i) {
            titulos[i] = &cab.text(cols[i].x, 26, cols[i].w, 14, QString::fromUtf8(cols[i].titulo));
            titulos[i]->bold().alignment = cols[i].a;
            valores[i] = &d.field(cols[i].x, 0, cols[i].w, 16, campos[i]);
            valores[i]->alignment = cols[i].a;
        }
        report::Text &tdesc = cab.text(75, 26, 300, 14, servico ? QStringLiteral("Descrição dos Serviços")
                                                               : QStringLiteral("Descrição dos Produtos"));
        tdesc.bold();
        report::Text &vdesc = d.field(75, 0, 300, 16, [q] { return q->asString(QStringLiteral("DESCRICAO")); });
        vdesc.grow();
        // the second row of the products: taxes
        QList<report::Text *> impostos;
        report::Line &linhacab = cab.hline(0, 56, w);
        if (!servico) {
            const struct {
                double x, w;
                const char *t, *f;
            } tx[] = {{415, 90, "IPI", "IPI"}, {510, 60, "ICMS ST", "ICMSST"}, {575, w - 575, "c/ Impostos", "VIPI"}};
            for (const auto &t : tx) {
                report::Text &a = cab.text(t.x, 41, t.w, 14, QString::fromUtf8(t.t));
                a.bold().right();
                const QString f = QString::fromLatin1(t.f);
                report::Text &b = d.field(t.x, 16, t.w, 16, [q, f] { return formatfloat(QStringLiteral("#,##0.00"), q->asFloat(f)); });
                b.right();
                impostos << &a << &b;
            }
        }
        report::Band &obs = d.child(16);
        obs.text(75, 0, 80, 16, QStringLiteral("Observações:")).bold();
        obs.field(155, 0, w - 155, 16, [q] { return q->asString(QStringLiteral("OBS")); }).grow();
        obs.beforePrint = [q] { return !q->asString(QStringLiteral("OBS")).isEmpty(); };
        report::Band &rod = s.footer(34);
        rod.hline(0, 2, w);
        rod.field(575, 6, w - 575, 16, [this, servico] { return imporcMoeda(valor(servico ? "VALORSERV" : "VALORPROD")); })
            .bold()
            .right();
        auto anterior = r.beforeRun;
        r.beforeRun = [this, anterior, &s, q, on, titulos, valores, &tdesc, &vdesc, impostos, &cab, &d, &linhacab, servico] {
            if (anterior)
                anterior();
            s.enabled = imporcAberto(q) && !q->valueAt(0, QStringLiteral("DESCRICAO")).toString().isEmpty();
            for (int i = 0; i < 5; ++i)
                titulos[i]->enabled = valores[i]->enabled = on[i];
            // without the code column the description takes its room
            const double x = on[0] ? 75 : 0;
            tdesc.rect.setLeft(x);
            vdesc.rect.setLeft(x);
            if (servico) {
                cab.height = 44;
                linhacab.rect.moveTop(42);
                d.height = 16;
                return;
            }
            const bool ipi = imporcConfig("O_CALCIPI") != QLatin1String("N");
            const bool st = imporcConfig("O_CALCICMSST") != QLatin1String("N");
            impostos[0]->enabled = impostos[1]->enabled = ipi;
            impostos[2]->enabled = impostos[3]->enabled = st;
            impostos[4]->enabled = impostos[5]->enabled = ipi || st;
            const bool duas = ipi || st;
            cab.height = duas ? 58 : 44;
            linhacab.rect.moveTop(duas ? 56 : 42);
            d.height = duas ? 32 : 16;
        };
    };
    bloco(IOrcamentoQuery.get(), false);
    bloco(IOrcamento2Query.get(), true);

    // totals, stacked without empty rows, then the closing observations
    report::Band &soma = r.summary(110);
    struct Total {
        report::Text *rot, *val;
        const char *campo;
        bool sempre;
    };
    auto total = [&](const char *rot, const char *campo, bool sempre, bool negrito) {
        report::Text &a = soma.text(w - 320, 0, 180, 16, QString::fromUtf8(rot));
        a.bold().right();
        report::Text &b = soma.field(w - 135, 0, 135, 16, din(campo));
        b.right().bold(negrito);
        return Total{&a, &b, campo, sempre};
    };
    const QList<Total> totais = {total("Frete / Deslocamento:", "VLFRETE", false, false),
                                 total("Desconto:", "DESCONTO", false, false),
                                 total("Valor Total:", "VALORTOTAL2", true, true),
                                 total("Total c/ Impostos:", "VALORTOTAL3", false, true)};
    report::Text &tobs = soma.field(0, 76, w, 16, [this] { return m_op.titulo_obs; });
    tobs.bold().size(9);
    report::Text &anota = soma.field(0, 94, w, 16, o("ANOTA"));
    anota.grow();
    soma.beforePrint = [this, totais, &tobs, &anota, &soma] {
        const bool impostos = imporcConfig("O_CALCIPI") != QLatin1String("N") || imporcConfig("O_CALCICMSST") != QLatin1String("N");
        double y = 4;
        for (const Total &t : totais) {
            bool mostra = t.sempre || valor(t.campo) != 0;
            if (QLatin1String(t.campo) == QLatin1String("VALORTOTAL3") && !impostos)
                mostra = false;
            t.rot->enabled = t.val->enabled = mostra;
            if (mostra) {
                t.rot->rect.moveTop(y);
                t.val->rect.moveTop(y);
                y += 17;
            }
        }
        tobs.rect.moveTop(y + 8);
        anota.rect.moveTop(y + 26);
        soma.height = y + 44;
        return true;
    };
    report::Band &assin = soma.child(80);
    report::Line &l1 = assin.hline(20, 44, 300);
    report::Text &v1 = assin.field(20, 46, 300, 16, o("VENDEDOR"));
    v1.center();
    report::Text &c1 = assin.text(20, 62, 300, 16, QStringLiteral("Assinatura do Emitente"));
    c1.center();
    report::Line &l2 = assin.hline(w - 320, 44, 300);
    report::Text &v2 = assin.field(w - 320, 46, 300, 16, o("NOMECLI"));
    v2.center();
    report::Text &c2 = assin.text(w - 320, 62, 300, 16, QStringLiteral("Assinatura do Cliente"));
    c2.center();
    assin.beforePrint = [this, &l1, &v1, &c1, &l2, &v2, &c2] {
        l1.enabled = v1.enabled = c1.enabled = m_op.ass_emitente;
        l2.enabled = v2.enabled = c2.enabled = m_op.ass_cliente;
        return m_op.ass_emitente || m_op.ass_cliente;
    };
}

void TImpOrcamentoForm::abrir(qint64 idorcamento, const OpcoesOrcamento &opcoes)
{
    m_op = opcoes;
    OrcamentoQuery->close();
    OrcamentoQuery->setSQL(QStringLiteral("select * from ORCAMENTO where IDORCAMENTO = :id"));
    OrcamentoQuery->setParam(QStringLiteral("id"), idorcamento);
    OrcamentoQuery->open();
    const QString n = orc("NORCAMENTO");
    for (const auto &[q, tabela] : {std::pair{IOrcamentoQuery.get(), "IORCAMENTO"}, std::pair{IOrcamento2Query.get(), "IORCAMENTO2"}}) {
        q->close();
        q->setSQL(QStringLiteral("select * from %1 where EMPRESA = :pempresa and NORCAMENTO = :n order by ID%1")
                      .arg(QString::fromLatin1(tabela)));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->setParam(QStringLiteral("n"), n);
        q->open();
    }
    const QString logo = imporcConfig("LOGOREL");
    if (m_cab.logo && !logo.isEmpty() && QFile::exists(logo))
        m_cab.logo->load(logo);
    if (imporcConfig("TIMB_ORCAMENTO") == QLatin1String("S")) {
        const QString timbrado = imporcConfig("TIMBRADO");
        if (!timbrado.isEmpty() && QFile::exists(timbrado))
            m_timbrado->load(timbrado);
        m_cab.setEnabled(false);
    }
}

QStringList TImpOrcamentoForm::linhascupom(int largura, const OpcoesOrcamento &opcoes) const
{
    cupom::Cupom c(largura);
    auto moeda0 = [](double v) { return formatfloat(QStringLiteral("R$ 0.00"), v); };
    QStringList cab;
    for (const char *f : {"CAB1", "CAB2", "CAB3", "CAB4"})
        cab << imporcConfig(f);
    c.cabecalho(cab);
    c.regua();
    c.println(0, CentralizarTexto(opcoes.titulo, largura));
    c.println(0, QStringLiteral("NUMERO: ") + orc("NORCAMENTO"));
    c.println(0, QStringLiteral("DATA: ") + orc("DATA"));
    c.println(0, QStringLiteral("CLIENTE: ") + RemoverAcentos(orc("NOMECLI")));
    if (!orc("VENDEDOR").isEmpty())
        c.println(0, QStringLiteral("VENDEDOR: ") + RemoverAcentos(orc("VENDEDOR")));
    c.regua();
    c.println(0, QStringLiteral("CODIGO") + QStringLiteral("    DESCRICAO"));
    c.println(0, QStringLiteral("QTDE") + CompletarEsquerda(QStringLiteral("VL UNITARIO"), c.h3())
                     + CompletarEsquerda(QStringLiteral("VL TOTAL"), c.h3()));
    c.regua();
    for (const auto &[q, cod, unit] : {std::tuple{IOrcamentoQuery.get(), "NPROD", "VALORPROD"},
                                       std::tuple{IOrcamento2Query.get(), "NSERV", "VALORSERV"}}) {
        if (!q->active())
            continue;
        for (int r = 0; r < q->recordCount(); ++r) {
            auto v = [q, r](const char *f) { return q->valueAt(r, QString::fromLatin1(f)); };
            c.println(0, v(cod).toString() + QStringLiteral("    ") + RemoverAcentos(v("DESCRICAO").toString()));
            c.valores(cupom::numero(v("QTDE").toDouble()), moeda0(v(unit).toDouble()), moeda0(v("VALORTOTAL").toDouble()));
        }
    }
    c.regua();
    if (valor("DESCONTO") != 0)
        c.println(0, QStringLiteral("DESCONTO ...: ") + moeda0(valor("DESCONTO")));
    c.println(0, QStringLiteral("TOTAL ......: ") + moeda0(valor("VALORTOTAL3")));
    c.regua();
    c.newLine();
    if (opcoes.ass_cliente) {
        c.newLine(2);
        c.println(0, CentralizarTexto(QString(23, QLatin1Char('-')), largura));
        c.println(0, CentralizarTexto(QStringLiteral("ASSINATURA DO CLIENTE"), largura));
    }
    if (opcoes.ass_emitente) {
        c.newLine(2);
        c.println(0, CentralizarTexto(QString(24, QLatin1Char('-')), largura));
        c.println(0, CentralizarTexto(QStringLiteral("ASSINATURA DO EMITENTE"), largura));
    }
    c.newLine(9);
    return c.lines();
}

QString renderizarorcamento()
{
    db::Dataset *q = DM->OrcamentosQuery;
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDORCAMENTO")) == 0)
        throw std::runtime_error("Nenhum orçamento selecionado.");
    const QString arquivo = arquivodocumentoemail(QStringLiteral("orcamento"), q->asString(QStringLiteral("NORCAMENTO")));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    TImpOrcamentoForm rel;
    rel.QuickRep1().showProgress = false;
    rel.abrir(q->asInteger(QStringLiteral("IDORCAMENTO")), OpcoesOrcamento::ler(IniFile(configIniPath())));
    if (!rel.QuickRep1().exportPdf(arquivo))
        throw std::runtime_error("cancelado");
    return arquivo;
}
