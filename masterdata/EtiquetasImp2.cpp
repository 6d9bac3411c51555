/*
 * Prints the label queue on A4 sheets through a report whose rows each hold one to three labels.
 * The constructor fixes the geometry from the layout and registers callbacks; these run later,
 * while the report is rendered, and pick their label from m_fila by the current row m_linha and
 * their column. Texts come from textos, and barcodes are drawn by barrasetiqueta with the Zint
 * library. The object must therefore outlive the rendering.
 */
#include "EtiquetasImp2.h"

#include <QPainter>
#include <algorithm>
#include <zint.h>

#include "VexaUtils.h"
#include "ui/Report.h"

namespace etiquetasimp2_ {

int inteiro(const QVariantMap &conf, const QString &coluna) { return conf.value(coluna).toInt(); }
bool ligado(const QVariantMap &conf, const QString &chave) { return conf.value(chave).toInt() == 1; }

// A text field of the layout: its switch column and the value printed.
struct Campo {
    // Also the stem of the field's _HORIZ, _VERT, _FONTE and _SUFIXO columns.
    const char *chave;
    const char *var;  // the queue column; empty: the front text alone
    bool preco;
    bool prefixo;     // has a _SUFIXO column
};
// The position in this table is the index into the list from textos, which the constructor relies
// on. The barcode is not here, being an image.
const Campo CAMPOS[] = {
    {"CODIGO", "VAR1", false, true},    {"REFERENCIA", "VAR2", false, true}, {"DESCRICAO", "VAR3", false, true},
    {"PRECO1", "VAR5", true, true},     {"PRECO2", "VAR6", true, true},      {"PRECO3", "VAR7", true, true},
    {"OUTRO", "", false, true},         {"OBS", "VAR8", false, false},
};

QString valor(const QVariantMap &conf, const Campo &c, const QVariantMap &etq)
{
    const QString chave = QString::fromLatin1(c.chave);
    const QString frente = c.prefixo ? conf.value(chave + QStringLiteral("_SUFIXO")).toString() : QString();
    if (!*c.var)
        return frente;
    const QVariant v = etq.value(QString::fromLatin1(c.var));
    return frente + (c.preco ? formatfloat(QStringLiteral("R$ #,##0.00"), v.toDouble()) : v.toString());
}

} // namespace etiquetasimp2_

// Returns a null image for a blank code or one that Zint rejects, with *modulos left at 0; on
// success *modulos is the symbol's width in modules, from which the caller derives the printed
// width.
QImage barrasetiqueta(const QString &tipo, const QString &codigo, int *modulos, int altura)
{
    if (modulos)
        *modulos = 0;
    const QString t = tipo.trimmed();
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return {};
    int simbologia = BARCODE_EANX;
    // A UPC-A code of 12 characters, or an EAN of 8 or 13, already ends in its check digit, so the
    // _CHK variants verify it; for shorter codes Zint adds the digit. Types other than 3, 4 and 5
    // are treated as EAN.
    if (t == QLatin1String("3"))
        simbologia = BARCODE_CODE39;
    else if (t == QLatin1String("4"))
        simbologia = BARCODE_CODE128;
    else if (t == QLatin1String("5"))
        simbologia = c.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    else
        simbologia = (c.size() == 8 || c.size() == 13) ? BARCODE_EANX_CHK : BARCODE_EANX;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        return {};
    s->symbology = simbologia;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    const QByteArray dados = c.toLatin1();
    // Zint's warnings lie below ZINT_ERROR and are accepted; a wrong check digit is an error and
    // gives no image.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()), int(dados.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->width <= 0)
        return {};
    // If 95 modules are 190 units wide in the vector, k is 0.5, and a bar at 20 with width 2
    // starts at module 10, pixel 40, and is 4 pixels wide.
    const double k = s->width / double(s->vector->width); // library units to modules
    constexpr int Q = 4;                                     // pixels per module
    QImage img(s->width * Q, std::max(1, altura), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Bars get the full image height whatever their own, so guard bars are no longer than the
    // others.
    for (zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        p.fillRect(QRectF(r->x * k * Q, 0, r->width * k * Q, img.height()), Qt::black);
    // The painter has to let go of the image before it is returned.
    p.end();
    if (modulos)
        *modulos = s->width;
    return img;
}

// Gives one entry per row of CAMPOS, switched-off fields included, so that the indexes stay fixed.
QStringList TEtiquetasImp2Form::textos(const QVariantMap &conf, const QVariantMap &etiqueta)
{
    using namespace etiquetasimp2_;
    QStringList l;
    for (const Campo &c : CAMPOS) {
        QString v = valor(conf, c, etiqueta);
        // ETQ_HORIZ serves here as a character limit: 35 leaves 30 characters, front text
        // included, and 5 or less leaves none.
        if (qstrcmp(c.chave, "DESCRICAO") == 0)
            v = v.left(std::max(0, inteiro(conf, QStringLiteral("ETQ_HORIZ")) - 5));
        l << v;
    }
    return l;
}

TEtiquetasImp2Form::TEtiquetasImp2Form(const QVariantMap &conf, const QList<QVariantMap> &fila)
    : m_conf(conf), m_fila(fila), m_rel(std::make_unique<report::Report>(QStringLiteral("Etiquetas")))
{
    using namespace etiquetasimp2_;
    int colunas = inteiro(conf, QStringLiteral("ETQ_COLUNAS"));
    if (colunas < 1 || colunas > 3)
        colunas = 1;
    const QMarginsF margens(inteiro(conf, QStringLiteral("ETQ_ESQ")), inteiro(conf, QStringLiteral("ETQ_TOP")),
                            inteiro(conf, QStringLiteral("ETQ_DIR")), 5);
    m_rel->setPage(report::a4(), QPageLayout::Portrait, margens);
    m_rel->showProgress = false;
    const double espaco = inteiro(conf, QStringLiteral("ETQ_ESPACAMENTO")) * report::UNITS_PER_MM;
    // The gaps are taken off before dividing: a width of 700 with three columns and gaps of 20
    // gives 220 each, starting at 0, 240 and 480.
    const double largura = (m_rel->width() - espaco * (colunas - 1)) / colunas;
    const double altura = std::max(1, inteiro(conf, QStringLiteral("ETQ_VERT")));

    report::Section &s = m_rel->section();
    // Rounds up, so 7 labels in three columns take 3 rows and an empty queue takes none.
    const int linhas = (int(m_fila.size()) + colunas - 1) / colunas;
    s.rows = report::times(linhas, &m_linha);
    report::Band &banda = s.detail(altura);
    QList<report::Image *> barras;
    for (int k = 0; k < colunas; ++k) {
        const double x0 = k * (largura + espaco);
        // Null for the unused places of the last row. The captures by value matter, since the
        // callbacks run after the constructor's locals are gone.
        auto etiqueta = [this, colunas, k]() -> const QVariantMap * {
            const int i = m_linha * colunas + k;
            return i < m_fila.size() ? &m_fila[i] : nullptr;
        };
        int n = 0;
        for (const Campo &c : CAMPOS) {
            // Counted before the switch is tested; otherwise a field that is off would shift the
            // indexes of those after it.
            const int indice = n++;
            const QString chave = QString::fromLatin1(c.chave);
            if (!ligado(conf, chave))
                continue;
            const double x = x0 + inteiro(conf, chave + QStringLiteral("_HORIZ"));
            const double y = inteiro(conf, chave + QStringLiteral("_VERT"));
            const int fonte = std::max(1, inteiro(conf, chave + QStringLiteral("_FONTE")));
            const double w = std::max(1.0, x0 + largura - x);
            // Converts points to 1/96 inch with half a line to spare: size 10 gives 20, and sizes
            // below 6 get the height of 6, which is 12.
            const double h = std::max(fonte, 6) * 96.0 / 72.0 * 1.5;
            banda.field(x, y, w, h, [this, etiqueta, indice] {
                     const QVariantMap *e = etiqueta();
                     return e ? textos(m_conf, *e).value(indice) : QString();
                 })
                .size(fonte);
        }
        if (ligado(conf, QStringLiteral("CODBARRAS"))) {
            const double alt = std::max(1, inteiro(conf, QStringLiteral("CODBARRAS_ALTURA")));
            report::Image &img = banda.image(x0 + inteiro(conf, QStringLiteral("CODBARRAS_HORIZ")),
                                             inteiro(conf, QStringLiteral("CODBARRAS_VERT")), 1, alt + 4);
            // The picture must stretch to the rectangle set in beforePrint, whatever its pixel
            // size.
            img.keepAspect = false;
            barras << &img;
        }
    }
    if (!barras.isEmpty()) {
        banda.beforePrint = [this, barras, colunas] {
            const double fina = std::max(1, inteiro(m_conf, QStringLiteral("CODBARRAS_FINA")));
            const double alt = std::max(1, inteiro(m_conf, QStringLiteral("CODBARRAS_ALTURA")));
            // The switch is the same for all columns, so barras has one image per column and k is
            // the column.
            for (int k = 0; k < barras.size(); ++k) {
                const int i = m_linha * colunas + k;
                report::Image *img = barras[k];
                int modulos = 0;
                img->image = i < m_fila.size()
                                 ? barrasetiqueta(m_conf.value(QStringLiteral("CODBARRAS_TIPO")).toString(),
                                                  m_fila[i].value(QStringLiteral("VAR4")).toString(), &modulos)
                                 : QImage();
                img->enabled = !img->image.isNull();
                // CODBARRAS_FINA is the width of one module: 95 modules at 2 make 190.
                img->rect.setWidth(std::max(1.0, modulos * fina));
                img->rect.setHeight(alt);
            }
            return true;
        };
    }
}

// Defined where Report.h is included, because deleting the report needs its complete type.
TEtiquetasImp2Form::~TEtiquetasImp2Form() = default;

void TEtiquetasImp2Form::preview(QWidget *parent)
{
    m_rel->preview(parent);
}
