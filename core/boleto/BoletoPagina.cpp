#include "BoletoPagina.h"

#include "IniFile.h"
#include "VexaUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <zint.h>

#include <memory>

namespace boleto {

Layout layoutPorNome(const QString &escolha)
{
    if (escolha == QLatin1String("Meia Folha"))
        return Layout::MeiaFolha;
    if (escolha == QLatin1String("Folha Inteira (c/ demonstrativo)"))
        return Layout::FolhaInteiraDemonstrativo;
    return Layout::FolhaInteira;
}

QString pastaBoletos()
{
    QString p = IniFile(configIniPath()).readString(QStringLiteral("boleto"), QStringLiteral("pasta"));
    if (p.isEmpty())
        p = QDir(appDir()).filePath(QStringLiteral("arquivos/arq_boleto"));
    return QDir::cleanPath(p);
}

QString pastaLogos()
{
    QString p = IniFile(configIniPath()).readString(QStringLiteral("boleto"), QStringLiteral("logos"));
    if (p.isEmpty())
        p = QDir(pastaBoletos()).filePath(QStringLiteral("Logos/Colorido"));
    return QDir::cleanPath(p);
}

QString arquivoPdf()
{
    return QDir(pastaBoletos()).filePath(QStringLiteral("Boleto.pdf"));
}

QList<Barra> barrasCodigo(const QString &codigoBarras)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        throw Erro(QStringLiteral("Não foi possível desenhar o código de barras."));
    s->symbology = BARCODE_C25INTER;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    QByteArray dados = codigoBarras.toLatin1();
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()), int(dados.size())) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector)
        throw Erro(QStringLiteral("Não foi possível desenhar o código de barras: %1")
                       .arg(QString::fromLatin1(s->errtxt)));
    // The vector is in the library's own units: scale its width to the symbol's modules.
    double k = s->width / double(s->vector->width);
    QList<Barra> barras;
    for (zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        barras.append({r->x * k, r->width * k});
    std::sort(barras.begin(), barras.end(), [](const Barra &a, const Barra &b) { return a.x < b.x; });
    return barras;
}

namespace {

const QLocale kBr(QLocale::Portuguese, QLocale::Brazil);

QString dinheiro(double v) { return kBr.toString(v, 'f', 2); }
QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Drawing in millimetres on a device of any resolution.
class Pena {
public:
    Pena(QPainter &p, double dpi) : m_p(p), m_k(dpi / 25.4) {}

    double px(double mm) const { return mm * m_k; }
    QRectF r(double x, double y, double w, double h) const { return QRectF(px(x), px(y), px(w), px(h)); }

    void fonte(double pontos, bool negrito = false)
    {
        QFont f(QStringLiteral("Helvetica"));
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        m_p.setFont(f);
    }
    void linha(double x1, double y1, double x2, double y2, double espessura = 0.2)
    {
        QPen pen(Qt::black);
        pen.setWidthF(px(espessura));
        m_p.setPen(pen);
        m_p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
    }
    void corte(double x1, double x2, double y)
    {
        QPen pen(Qt::black);
        pen.setWidthF(px(0.2));
        pen.setStyle(Qt::DashLine);
        m_p.setPen(pen);
        m_p.drawLine(QPointF(px(x1), px(y)), QPointF(px(x2), px(y)));
        fonte(5);
        texto(x2 - 40, y - 2.6, 40, 2.4, QStringLiteral("Corte na linha pontilhada"), Qt::AlignRight);
    }
    // One line; a text wider than its box is drawn in a smaller font, never cut.
    void texto(double x, double y, double w, double h, const QString &t, int alinhamento = Qt::AlignLeft)
    {
        m_p.setPen(Qt::black);
        QFont original = m_p.font();
        double largura = m_p.fontMetrics().horizontalAdvance(t);
        if (largura > px(w) && largura > 0) {
            QFont menor = original;
            menor.setPointSizeF(qMax(3.0, original.pointSizeF() * px(w) / largura * 0.98));
            m_p.setFont(menor);
        }
        m_p.drawText(r(x, y, w, h), alinhamento | Qt::AlignVCenter | Qt::TextSingleLine, t);
        m_p.setFont(original);
    }
    void paragrafo(double x, double y, double w, double h, const QString &t)
    {
        m_p.setPen(Qt::black);
        m_p.drawText(r(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t);
    }
    // A box of the form: its caption small on top, the value below.
    void campo(double x, double y, double w, double h, const QString &rotulo, const QString &valor,
               bool direita = false, bool negrito = false)
    {
        fonte(5.5);
        texto(x + 0.8, y + 0.2, w - 1.6, 2.6, rotulo);
        fonte(8, negrito);
        texto(x + 0.8, y + 2.6, w - 1.6, h - 2.8, valor, direita ? Qt::AlignRight : Qt::AlignLeft);
    }
    void retangulo(double x, double y, double w, double h, const QColor &cor)
    {
        m_p.fillRect(r(x, y, w, h), cor);
    }
    QPainter &painter() { return m_p; }

private:
    QPainter &m_p;
    double m_k;
};

struct Slip {
    const Titulo *t;
    Calculo c;
};

QImage logoDoBanco(const QString &pasta, const QString &banco)
{
    for (const char *ext : {".png", ".bmp", ".jpg", ".jpeg"}) {
        QString f = QDir(pasta).filePath(banco + QString::fromLatin1(ext));
        if (QFileInfo::exists(f)) {
            QImage img(f);
            if (!img.isNull())
                return img;
        }
    }
    return QImage();
}

// Logo, bank code with its digit and, on the right, the given text (the digitable line).
void cabecalho(Pena &p, const Slip &s, const QString &logos, double x, double y, double w, const QString &direita,
               double tamanhoDireita = 10.5)
{
    // Narrow forms (the half page) give the logo less room and the digitable line more.
    const double logo = w < 170 ? 30 : 40;
    const double codigo = w < 170 ? 17 : 20;
    QImage imagem = logoDoBanco(logos, s.c.banco);
    if (!imagem.isNull()) {
        QRectF area = p.r(x, y + 0.5, logo - 2, 7.5);
        QSizeF tam = QSizeF(imagem.size()).scaled(area.size(), Qt::KeepAspectRatio);
        p.painter().drawImage(QRectF(area.topLeft(), tam), imagem);
    } else {
        p.fonte(10, true);
        p.texto(x, y, logo - 1, 8, s.c.nomeBanco);
    }
    p.linha(x + logo, y + 1, x + logo, y + 8, 0.6);
    p.fonte(13, true);
    p.texto(x + logo, y, codigo, 8, s.c.bancoComDigito, Qt::AlignHCenter);
    p.linha(x + logo + codigo, y + 1, x + logo + codigo, y + 8, 0.6);
    p.fonte(tamanhoDireita, true);
    p.texto(x + logo + codigo + 1, y, w - logo - codigo - 1, 8, direita, Qt::AlignRight);
    p.linha(x, y + 8, x + w, y + 8, 0.5);
}

QString beneficiario(const Titulo &t)
{
    QString doc = t.cedente.cpfCnpj.trimmed();
    return doc.isEmpty() ? t.cedente.nome : t.cedente.nome + QStringLiteral(" - CPF/CNPJ: ") + doc;
}

// The payer's CPF or CNPJ as it is written on documents; the slip screens hand it over
// without punctuation.
QString documentoPagador(const QString &doc)
{
    const QString d = doc.trimmed();
    if (d.size() == 11 && somenteDigitos(d) == d)
        return formatarcpf(d);
    if (d.size() == 14 && somenteDigitos(d) == d)
        return formatarcnpj(d);
    return d;
}

QStringList pagador(const Titulo &t)
{
    const Sacado &s = t.sacado;
    QString l1 = s.nome;
    if (!s.cpfCnpj.trimmed().isEmpty())
        l1 += QStringLiteral(" - CPF/CNPJ: ") + documentoPagador(s.cpfCnpj);
    QString l2 = s.logradouro.trimmed();
    if (!s.numero.trimmed().isEmpty())
        l2 += QStringLiteral(", ") + s.numero.trimmed();
    if (!s.bairro.trimmed().isEmpty())
        l2 += QStringLiteral(" - ") + s.bairro.trimmed();
    QString l3 = s.cep.trimmed();
    if (!s.cidade.trimmed().isEmpty())
        l3 += (l3.isEmpty() ? QString() : QStringLiteral(" - ")) + s.cidade.trimmed();
    if (!s.uf.trimmed().isEmpty())
        l3 += QStringLiteral(" / ") + s.uf.trimmed();
    return {l1, l2, l3};
}

void codigoDeBarras(Pena &p, const QString &codigo, double x, double y)
{
    // National standard: narrow bar 0.254 mm, wide bar three times it, 13 mm tall.
    const double modulo = 0.254;
    for (const Barra &b : barrasCodigo(codigo))
        p.retangulo(x + b.x * modulo, y, b.largura * modulo, 13, Qt::black);
}

// The compensation form, w wide (at least 140 mm), about 105 mm tall.
void fichaCompensacao(Pena &p, const Slip &s, const QString &logos, double x, double y, double w)
{
    const Titulo &t = *s.t;
    const Calculo &c = s.c;
    const double dir = 45;            // the right-hand column
    const double xd = x + w - dir;
    const double h = 7;
    cabecalho(p, s, logos, x, y, w, c.linhaDigitavel, w < 170 ? 9 : 10.5);
    double yy = y + 8;
    auto grade = [&](double altura) {
        p.linha(x, yy + altura, x + w, yy + altura);
        yy += altura;
    };
    // Local de pagamento | Vencimento
    p.campo(x, yy, w - dir, h, QStringLiteral("Local de Pagamento"), t.localPagamento);
    p.campo(xd, yy, dir, h, QStringLiteral("Vencimento"), data(t.vencimento), true, true);
    grade(h);
    p.campo(x, yy, w - dir, h, QStringLiteral("Beneficiário"), beneficiario(t));
    p.campo(xd, yy, dir, h, QStringLiteral("Agência/Código do Beneficiário"), c.agenciaCodigoCedente, true);
    grade(h);
    double u = (w - dir) / 6;
    p.campo(x, yy, u, h, QStringLiteral("Data do Documento"), data(t.dataDocumento));
    p.campo(x + u, yy, 1.5 * u, h, QStringLiteral("Nº do Documento"), t.numeroDocumento);
    p.campo(x + 2.5 * u, yy, u, h, QStringLiteral("Espécie Doc."), t.especieDoc);
    p.campo(x + 3.5 * u, yy, 0.7 * u, h, QStringLiteral("Aceite"), t.aceite ? QStringLiteral("S") : QStringLiteral("N"));
    p.campo(x + 4.2 * u, yy, 1.8 * u, h, QStringLiteral("Data do Processamento"), data(t.dataProcessamento.date()));
    p.campo(xd, yy, dir, h, QStringLiteral("Nosso Número"), c.nossoNumeroImpresso, true);
    for (double f : {1.0, 2.5, 3.5, 4.2})
        p.linha(x + f * u, yy, x + f * u, yy + h);
    grade(h);
    p.campo(x, yy, u, h, QStringLiteral("Uso do Banco"), QString());
    p.campo(x + u, yy, u, h, QStringLiteral("Carteira"), c.carteira);
    p.campo(x + 2 * u, yy, u, h, QStringLiteral("Espécie"), QStringLiteral("R$"));
    p.campo(x + 3 * u, yy, 1.5 * u, h, QStringLiteral("Quantidade"), QString());
    p.campo(x + 4.5 * u, yy, 1.5 * u, h, QStringLiteral("(x) Valor"), QString());
    p.campo(xd, yy, dir, h, QStringLiteral("(=) Valor do Documento"), dinheiro(t.valor), true, true);
    for (double f : {1.0, 2.0, 3.0, 4.5})
        p.linha(x + f * u, yy, x + f * u, yy + h);
    grade(h);
    // Instructions on the left, the amounts column on the right.
    double yInstr = yy;
    p.fonte(5.5);
    p.texto(x + 0.8, yy + 0.2, w - dir - 2, 2.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"));
    p.fonte(7.5);
    p.paragrafo(x + 0.8, yy + 3.2, w - dir - 2, 5 * h - 3.4, t.mensagem.join(QLatin1Char('\n')));
    const char *valores[] = {"(-) Desconto / Abatimento", "(-) Outras Deduções", "(+) Mora / Multa",
                             "(+) Outros Acréscimos", "(=) Valor Cobrado"};
    for (int i = 0; i < 5; ++i) {
        p.campo(xd, yy + i * h, dir, h, QString::fromUtf8(valores[i]), QString(), true);
        if (i < 4)
            p.linha(xd, yy + (i + 1) * h, x + w, yy + (i + 1) * h);
    }
    yy += 5 * h;
    p.linha(x, yy, x + w, yy);
    // Payer
    QStringList pag = pagador(t);
    p.fonte(5.5);
    p.texto(x + 0.8, yy + 0.2, 30, 2.6, QStringLiteral("Pagador"));
    p.fonte(7.5);
    for (int i = 0; i < pag.size(); ++i)
        p.texto(x + 12, yy + 0.6 + i * 3.2, w - 14, 3.2, pag.at(i));
    p.fonte(5.5);
    p.texto(x + 0.8, yy + 10.4, 30, 2.6, QStringLiteral("Sacador/Avalista"));
    yy += 13;
    p.linha(x, yy, x + w, yy, 0.5);
    // Vertical line of the right-hand column, from the first row to the payer.
    p.linha(xd, y + 8, xd, yInstr + 5 * h);
    p.fonte(5.5);
    p.texto(x + w - 70, yy + 0.3, 70, 2.6,
            QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), Qt::AlignRight);
    codigoDeBarras(p, c.codigoBarras, x + 2, yy + 3.5);
}

// The payer's receipt of the full-page layouts, about 52 mm tall.
void reciboPagador(Pena &p, const Slip &s, const QString &logos, double x, double y, double w)
{
    const Titulo &t = *s.t;
    const Calculo &c = s.c;
    const double h = 7;
    cabecalho(p, s, logos, x, y, w, QStringLiteral("Recibo do Pagador"), 9);
    double yy = y + 8;
    double a = w * 0.5, b = w * 0.25;
    p.campo(x, yy, a, h, QStringLiteral("Beneficiário"), beneficiario(t));
    p.campo(x + a, yy, b, h, QStringLiteral("Agência/Código do Beneficiário"), c.agenciaCodigoCedente);
    p.campo(x + a + b, yy, b, h, QStringLiteral("Vencimento"), data(t.vencimento), true, true);
    p.linha(x + a, yy, x + a, yy + 3 * h);
    p.linha(x + a + b, yy, x + a + b, yy + 3 * h);
    p.linha(x, yy + h, x + w, yy + h);
    yy += h;
    p.campo(x, yy, a, h, QStringLiteral("Pagador"), pagador(t).first());
    p.campo(x + a, yy, b, h, QStringLiteral("Nº do Documento"), t.numeroDocumento);
    p.campo(x + a + b, yy, b, h, QStringLiteral("Nosso Número"), c.nossoNumeroImpresso, true);
    p.linha(x, yy + h, x + w, yy + h);
    yy += h;
    p.campo(x, yy, a, h, QStringLiteral("Data do Documento"), data(t.dataDocumento));
    p.campo(x + a, yy, b, h, QStringLiteral("Parcela"), t.parcela);
    p.campo(x + a + b, yy, b, h, QStringLiteral("(=) Valor do Documento"), dinheiro(t.valor), true, true);
    p.linha(x, yy + h, x + w, yy + h, 0.5);
    yy += h;
    p.fonte(5.5);
    p.texto(x + w - 70, yy + 0.3, 70, 2.6, QStringLiteral("Autenticação Mecânica - Recibo do Pagador"), Qt::AlignRight);
}

// The delivery receipt that the beneficiary keeps signed by the payer.
void comprovanteEntrega(Pena &p, const Slip &s, const QString &logos, double x, double y, double w)
{
    const Titulo &t = *s.t;
    const Calculo &c = s.c;
    const double h = 7;
    cabecalho(p, s, logos, x, y, w, QStringLiteral("Comprovante de Entrega"), 9);
    double yy = y + 8;
    double a = w * 0.5, b = w * 0.25;
    p.campo(x, yy, a, h, QStringLiteral("Beneficiário"), beneficiario(t));
    p.campo(x + a, yy, b, h, QStringLiteral("Agência/Código do Beneficiário"), c.agenciaCodigoCedente);
    p.campo(x + a + b, yy, b, h, QStringLiteral("Vencimento"), data(t.vencimento), true, true);
    p.linha(x, yy + h, x + w, yy + h);
    yy += h;
    p.campo(x, yy, a, h, QStringLiteral("Pagador"), pagador(t).first());
    p.campo(x + a, yy, b, h, QStringLiteral("Nº do Documento"), t.numeroDocumento);
    p.campo(x + a + b, yy, b, h, QStringLiteral("Nosso Número"), c.nossoNumeroImpresso, true);
    p.linha(x, yy + h, x + w, yy + h);
    p.linha(x + a, yy - h, x + a, yy + 2 * h);
    p.linha(x + a + b, yy - h, x + a + b, yy + 2 * h);
    yy += h;
    p.campo(x, yy, a, h, QStringLiteral("Recebi(emos) o boleto com as características acima."), QString());
    p.campo(x + a, yy, b, h, QStringLiteral("Data"), QStringLiteral("____/____/______"));
    p.campo(x + a + b, yy, b, h, QStringLiteral("(=) Valor do Documento"), dinheiro(t.valor), true, true);
    p.linha(x, yy + h, x + w, yy + h);
    yy += h;
    p.campo(x, yy, w, h + 3, QStringLiteral("Assinatura"), QString());
    p.linha(x, yy + h + 3, x + w, yy + h + 3, 0.5);
}

void demonstrativo(Pena &p, const Slip &s, const QString &logos, double x, double y, double w, double altura)
{
    cabecalho(p, s, logos, x, y, w, QStringLiteral("Demonstrativo"), 9);
    p.fonte(8);
    p.paragrafo(x + 1, y + 10, w - 2, altura - 12, s.t->textoLivre);
    p.linha(x, y + altura, x + w, y + altura, 0.5);
}

// The stub of the half-page layout, 45 mm wide beside the compensation form.
void canhoto(Pena &p, const Slip &s, double x, double y, double w)
{
    const Titulo &t = *s.t;
    const Calculo &c = s.c;
    const double h = 7;
    p.fonte(10, true);
    p.texto(x, y, w, 8, s.c.bancoComDigito);
    p.linha(x, y + 8, x + w, y + 8, 0.5);
    double yy = y + 8;
    struct { const char *rotulo; QString valor; bool negrito; } campos[] = {
        {"Vencimento", data(t.vencimento), true},
        {"Agência/Código do Beneficiário", c.agenciaCodigoCedente, false},
        {"Nosso Número", c.nossoNumeroImpresso, false},
        {"Nº do Documento", t.numeroDocumento, false},
        {"Parcela", t.parcela, false},
        {"(=) Valor do Documento", dinheiro(t.valor), true},
        {"(-) Desconto / Abatimento", QString(), false},
        {"(+) Mora / Multa", QString(), false},
        {"(=) Valor Cobrado", QString(), false},
    };
    for (const auto &f : campos) {
        p.campo(x, yy, w, h, QString::fromUtf8(f.rotulo), f.valor, true, f.negrito);
        p.linha(x, yy + h, x + w, yy + h);
        yy += h;
    }
    p.campo(x, yy, w, h + 4, QStringLiteral("Pagador"), QString());
    p.fonte(7);
    p.paragrafo(x + 0.8, yy + 2.8, w - 1.6, 8, t.sacado.nome);
    yy += 12;
    p.fonte(5.5);
    p.texto(x, yy + 0.3, w, 2.6, QStringLiteral("Recibo do Pagador"), Qt::AlignRight);
}

QList<Slip> calcularTodos(const QList<Titulo> &titulos)
{
    QList<Slip> l;
    for (const Titulo &t : titulos) {
        Calculo c = calcular(t);
        barrasCodigo(c.codigoBarras);  // a barcode that cannot be drawn stops before any page
        l.append({&t, c});
    }
    return l;
}

} // namespace

QList<Calculo> desenhar(QPagedPaintDevice *device, const QList<Titulo> &titulos, Layout layout, const QString &logos)
{
    QList<Slip> slips = calcularTodos(titulos);
    QList<Calculo> calculos;
    for (const Slip &s : slips)
        calculos.append(s.c);
    if (slips.isEmpty())
        return calculos;

    QPainter painter;
    if (!painter.begin(device))
        throw Erro(QStringLiteral("Não foi possível iniciar a impressão dos boletos."));
    double dpi = device->logicalDpiX();
    Pena p(painter, dpi);
    // Drawing is laid out on the page in millimetres from its top left corner.
    QRectF pagina = device->pageLayout().fullRectPoints();
    const double largura = pagina.width() * 25.4 / 72.0;
    const double margem = 10;
    const double w = largura - 2 * margem;
    QPointF origem = device->pageLayout().paintRectPixels(int(dpi)).topLeft();
    painter.translate(-origem);

    for (int i = 0; i < slips.size(); ++i) {
        const Slip &s = slips.at(i);
        if (layout == Layout::MeiaFolha) {
            if (i > 0 && i % 2 == 0)
                device->newPage();
            double y0 = (i % 2 == 0) ? 8 : 156;
            canhoto(p, s, margem, y0, 45);
            p.linha(margem + 47, y0, margem + 47, y0 + 110, 0.2);
            fichaCompensacao(p, s, logos, margem + 49, y0, w - 49);
            if (i % 2 == 0 && i + 1 < slips.size())
                p.corte(margem, margem + w, 148.5);
        } else {
            if (i > 0)
                device->newPage();
            if (layout == Layout::FolhaInteiraDemonstrativo)
                demonstrativo(p, s, logos, margem, 8, w, 70);
            else
                comprovanteEntrega(p, s, logos, margem, 8, w);
            p.corte(margem, margem + w, 85);
            reciboPagador(p, s, logos, margem, 90, w);
            p.corte(margem, margem + w, 152);
            fichaCompensacao(p, s, logos, margem, 160, w);
        }
    }
    painter.end();
    return calculos;
}

QList<Calculo> gerarPdf(const QString &arquivo, const QList<Titulo> &titulos, Layout layout, const QString &logos)
{
    calcularTodos(titulos);  // refuse before touching the file
    QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(arquivo), destino.errorString()));
    QList<Calculo> calculos;
    {
        QPdfWriter pdf(&destino);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("Brevant"));
        pdf.setTitle(QStringLiteral("Boletos"));
        calculos = desenhar(&pdf, titulos, layout, logos);
    }
    if (!destino.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(arquivo), destino.errorString()));
    return calculos;
}

} // namespace boleto
