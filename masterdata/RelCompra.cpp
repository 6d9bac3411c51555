/*
 * Lays out the printed purchase order and can write it straight to a PDF. The constructor builds
 * the bands once and gives the fields lambdas that read the form's three queries when the report
 * runs, so the layout exists before there is any data. abrir() therefore has to come before a
 * preview or an export: it opens order, lines and supplier in that sequence and loads the pictures
 * named in the configuration. renderizarcompra() runs this whole path for the order selected in
 * the data module.
 */
#include "RelCompra.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "db/Query.h"

namespace {

QString relcompraConfig(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

QString relcompraMoeda(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

} // namespace

// The field lambdas hold raw pointers to the queries and to this form. They stay good because the
// form owns the queries and cannot be copied, and because m_rel, declared after the queries, is
// destroyed before them.
TRelCompraForm::TRelCompraForm()
    : ComprasQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , ICompraQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , ForneQuery(std::make_unique<db::Query>(DM->Database, DM->Transaction))
    , m_rel(QStringLiteral("Impressão de Compra"))
{
    // Read once, here: a later change of CASASDEC_PROD takes effect in a new form. Text that is
    // not a number passes 0, which is what toInt() answers for it.
    m_mascara = mascaracasasdec(relcompraConfig("CASASDEC_PROD").toInt());
    db::Query *cab = ComprasQuery.get();
    db::Query *itens = ICompraQuery.get();
    const double w = m_rel.width();
    auto c = [cab](const char *campo) { return cab->asString(QString::fromLatin1(campo)); };
    auto moeda = [cab](const char *campo) { return relcompraMoeda(cab->asFloat(QString::fromLatin1(campo))); };

    // page header: letterhead, logo, title; the letterhead picture behind them
    report::Band &topo = m_rel.pageHeader(112);
    // Added before the letterhead and the title, and empty until abrir() loads a file into it,
    // which is why its address is kept.
    m_timbrado = &topo.image(0, 0, w, 112);
    m_timbrado->keepAspect = false;
    report::Letterhead lh = report::Letterhead::current();
    lh.logo.clear(); // loaded by abrir() when the file exists
    m_cab = report::addLetterhead(topo, lh, 0, 0, w);
    topo.text(0, 84, w, 22, QStringLiteral("PEDIDO DE COMPRA")).bold().size(13).center();

    // order block
    report::Band &bloco = m_rel.titleBand(150);
    bloco.hline(0, 2, w);
    auto rotulo = [&bloco](double x, double y, double lw, const QString &t) { bloco.text(x, y, lw, 16, t).bold(); };
    auto valor = [&bloco](double x, double y, double vw, std::function<QString()> f) { bloco.field(x, y, vw, 16, std::move(f)); };
    rotulo(0, 8, 80, QStringLiteral("Fornecedor:"));
    // FORNECEDOR is read from the order itself, so it prints even when no supplier record was
    // opened. The slash appears when there is a FANTASIA to follow it.
    valor(80, 8, w - 80, [this, c] {
        const QString fantasia = forne("FANTASIA");
        return c("FORNECEDOR") + (fantasia.isEmpty() ? QString() : QStringLiteral(" / ") + fantasia);
    });
    rotulo(0, 26, 80, QStringLiteral("Endereço:"));
    valor(80, 26, 380, [this] { return forne("ENDERECO"); });
    rotulo(470, 26, 50, QStringLiteral("Bairro:"));
    valor(520, 26, w - 520, [this] { return forne("BAIRRO"); });
    rotulo(0, 44, 80, QStringLiteral("Telefone:"));
    valor(80, 44, 200, [this] {
        const QString f2 = forne("FONE2");
        return forne("FONE1") + (f2.isEmpty() ? QString() : QStringLiteral("  ") + f2);
    });
    rotulo(290, 44, 40, QStringLiteral("CEP:"));
    valor(330, 44, 100, [this] { return forne("CEP"); });
    rotulo(440, 44, 60, QStringLiteral("Cidade:"));
    valor(500, 44, w - 500, [this] {
        const QString uf = forne("UF");
        return forne("CIDADE") + (uf.isEmpty() ? QString() : QStringLiteral(" / ") + uf);
    });
    rotulo(0, 62, 80, QStringLiteral("E-mail:"));
    valor(80, 62, w - 80, [this] { return forne("EMAIL1"); });
    rotulo(0, 80, 80, QStringLiteral("CNPJ / CPF:"));
    valor(80, 80, 200, [this] { return forne("CNPJCPF"); });
    rotulo(290, 80, 100, QStringLiteral("Insc. Estadual:"));
    valor(390, 80, w - 390, [this] { return forne("IE"); });
    rotulo(0, 98, 80, QStringLiteral("Nº do Pedido:"));
    valor(80, 98, 100, [c] { return c("NCOMPRA"); });
    rotulo(190, 98, 40, QStringLiteral("Data:"));
    // An order without a valid date prints a blank. MM is the month; lower-case mm would mean
    // minutes in Qt.
    valor(230, 98, 90, [cab] {
        const QDate d = cab->asDate(QStringLiteral("DATAPEDIDO"));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    rotulo(330, 98, 100, QStringLiteral("Transportadora:"));
    valor(430, 98, w - 430, [c] { return c("TRANSPORTADORA"); });
    rotulo(0, 116, 80, QStringLiteral("Comprador:"));
    valor(80, 116, w - 80, [c] { return c("COMPRADOR"); });
    bloco.hline(0, 140, w);

    // lines
    report::Section &linhas = m_rel.section();
    // Ties the section to the lines query, which has no SQL yet at this point; abrir() supplies
    // it.
    linhas.rows = report::rowsOf(*itens);
    linhas.repeatHeader = true;
    report::Band &titulos = linhas.header(40);
    titulos.text(0, 0, w, 18, QStringLiteral("ITENS")).bold().size(10);
    // Positions and widths repeat those of the detail fields below and have to change together
    // with them. The last column takes what is left, from 638 to w. The captions carry accents,
    // hence fromUtf8() instead of the fromLatin1() used for field names.
    const struct {
        double x, w;
        const char *titulo;
        bool direita;
    } colunas[] = {{0, 90, "Código Forn.", false}, {92, 60, "Código", false}, {154, 290, "Descrição dos Produtos", false},
                   {446, 34, "UN", false},         {482, 92, "Unitário", true}, {576, 60, "Qtde.", true},
                   {638, w - 638, "Valor Total", true}};
    for (const auto &col : colunas) {
        report::Text &t = titulos.text(col.x, 22, col.w, 16, QString::fromUtf8(col.titulo)).bold();
        if (col.direita)
            t.right();
    }
    titulos.hline(0, 39, w);
    report::Band &linha = linhas.detail(16);
    auto campo = [itens](const char *n) { return itens->asString(QString::fromLatin1(n)); };
    linha.field(0, 0, 90, 16, [campo] { return campo("CODFORNE"); });
    linha.field(92, 0, 60, 16, [campo] { return campo("NPROD"); });
    linha.field(154, 0, 290, 16, [campo] { return campo("DESCRICAO"); }).grow();
    linha.field(446, 0, 34, 16, [campo] { return campo("UN"); });
    linha.field(482, 0, 92, 16, [this, itens] { return formatfloat(m_mascara, itens->asFloat(QStringLiteral("VALORPROD"))); })
        .right();
    linha.field(576, 0, 60, 16, [itens] { return formatfloat(QStringLiteral("#,##0.###"), itens->asFloat(QStringLiteral("QTDE"))); })
        .right();
    linha.field(638, 0, w - 638, 16, [itens] { return relcompraMoeda(itens->asFloat(QStringLiteral("VALORTOTAL"))); }).right();
    report::Band &totalprod = linhas.footer(22);
    totalprod.hline(0, 2, w);
    // VLPROD is the total stored in the order, not a sum of the printed lines. The field runs from
    // 438 to w, so its right edge meets that of the Valor Total column.
    totalprod.field(438, 4, w - 438, 16, [moeda] { return QStringLiteral("Total Produtos: ") + moeda("VLPROD"); }).bold().right();

    // summary and signature
    report::Band &resumo = m_rel.summary(150);
    // Labels end at w - 300 + 170 = w - 130 and amounts start at w - 125, a gap of 5. The notes on
    // the left end at w - 320, 20 short of the labels.
    resumo.text(w - 300, 4, 170, 16, QStringLiteral("Frete / Deslocamento:")).bold().right();
    resumo.field(w - 125, 4, 125, 16, [moeda] { return moeda("VLFRETE"); }).right();
    resumo.text(w - 300, 22, 170, 16, QStringLiteral("Desconto:")).bold().right();
    resumo.field(w - 125, 22, 125, 16, [moeda] { return moeda("DESCONTO"); }).right();
    resumo.text(w - 300, 40, 170, 16, QStringLiteral("Valor Total:")).bold().right();
    resumo.field(w - 125, 40, 125, 16, [moeda] { return moeda("VLTOTAL"); }).bold().right();
    resumo.text(0, 4, 300, 16, QStringLiteral("Observações Finais")).bold();
    resumo.field(0, 22, w - 320, 16, [c] { return c("OBS"); }).grow();
    report::Band &assinatura = resumo.child(70);
    assinatura.hline(w / 2 - 150, 40, 300);
    assinatura.text(w / 2 - 150, 44, 300, 16, QStringLiteral("Assinatura do Responsável")).center();

    report::Band &rodape = m_rel.pageFooter(20);
    m_rel.pageNumber(rodape, w - 150, 2, 150, 16).right();
}

TRelCompraForm::~TRelCompraForm() = default;

// Answers an empty text when the supplier query found no row or is closed, as abrir() leaves it
// for IDFORNECEDOR 0, so the supplier fields print blank instead of reading a record that is not
// there.
QString TRelCompraForm::forne(const char *campo) const
{
    return ForneQuery->active() && !ForneQuery->isEmpty() ? ForneQuery->asString(QString::fromLatin1(campo)) : QString();
}

void TRelCompraForm::abrir(qint64 idcompra)
{
    // The order has to be open first: its NCOMPRA selects the lines and its IDFORNECEDOR the
    // supplier.
    ComprasQuery->close();
    ComprasQuery->setSQL(QStringLiteral("select * from COMPRAS where IDCOMPRA = :idcompra"));
    ComprasQuery->setParam(QStringLiteral("idcompra"), idcompra);
    ComprasQuery->open();
    ICompraQuery->close();
    ICompraQuery->setSQL(QStringLiteral("select * from ICOMPRA where EMPRESA = :pempresa and NCOMPRA = :ncompra order by IDICOMPRA"));
    ICompraQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    ICompraQuery->setParam(QStringLiteral("ncompra"), ComprasQuery->asString(QStringLiteral("NCOMPRA")));
    ICompraQuery->open();
    // Closed even when no supplier follows; otherwise forne() would go on reading the supplier of
    // an order opened before.
    ForneQuery->close();
    const qint64 idforne = ComprasQuery->asInteger(QStringLiteral("IDFORNECEDOR"));
    if (idforne != 0) {
        ForneQuery->setSQL(QStringLiteral("select * from FORNECEDORES where IDFORNECEDOR = :id"));
        ForneQuery->setParam(QStringLiteral("id"), idforne);
        ForneQuery->open();
    }
    const QString logo = relcompraConfig("LOGOREL");
    if (m_cab.logo && !logo.isEmpty() && QFile::exists(logo))
        m_cab.logo->load(logo);
    // printed on the letterhead paper picture: no logo and no header lines
    if (relcompraConfig("TIMB_COMPRA") == QLatin1String("S")) {
        const QString timbrado = relcompraConfig("TIMBRADO");
        if (!timbrado.isEmpty() && QFile::exists(timbrado))
            m_timbrado->load(timbrado);
        m_cab.setEnabled(false);
    }
}

QString renderizarcompra()
{
    // The data module's dataset, not the form's member of the same name. It supplies the key and
    // the number; abrir() reads the order from the database again.
    db::Dataset *q = DM->ComprasQuery;
    if (!q->active() || q->recNo() < 0)
        throw std::runtime_error("Nenhum pedido de compra selecionado.");
    const QString arquivo = arquivodocumentoemail(QStringLiteral("compra"), q->asString(QStringLiteral("NCOMPRA")));
    QDir().mkpath(QFileInfo(arquivo).absolutePath()); // a new installation has no folder yet
    TRelCompraForm rel;
    rel.relatorio().showProgress = false;
    rel.abrir(q->asInteger(QStringLiteral("IDCOMPRA")));
    // A failed export becomes an exception, so a returned file name means that exportPdf()
    // reported success.
    if (!rel.relatorio().exportPdf(arquivo))
        throw std::runtime_error(QStringLiteral("Não foi possível gerar o arquivo %1.").arg(arquivo).toStdString());
    return arquivo;
}
