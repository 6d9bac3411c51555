#include "Cores.h"

#include <QApplication>
#include <QPalette>

namespace ui {

namespace {

QColor deBgr(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// System colours by their index, as the palette of the running style gives them.
QColor corDoSistema(quint32 indice)
{
    const QPalette p = QApplication::palette();
    switch (indice) {
    case 1: case 4: case 30: return p.color(QPalette::Window);
    case 5: return p.color(QPalette::Base);
    case 7: case 8: return p.color(QPalette::WindowText);
    case 12: case 16: return p.color(QPalette::Dark);
    case 13: case 29: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 20: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Button);
    }
}

QColor deNumero(quint32 v)
{
    if ((v & 0xFF000000u) == 0xFF000000u || (v & 0xFF000000u) == 0x80000000u)
        return corDoSistema(v & 0xFFu);
    return deBgr(v);
}

struct Nome {
    const char *nome;
    quint32 valor;
};

const Nome nomes[] = {
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},   {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},   {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},      {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},    {"clDkGray", 0x808080},   {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},
    {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
};

// The colours with a value of their own (not the system colours), in the order of a colour list.
const int coresfixas = 22;

} // namespace

QString corparatexto(const QColor &cor)
{
    const quint32 bgr = quint32(cor.red()) | (quint32(cor.green()) << 8) | (quint32(cor.blue()) << 16);
    for (int i = 0; i < coresfixas; ++i)
        if (nomes[i].valor == bgr)
            return QString::fromLatin1(nomes[i].nome);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QString nomedacor(const QString &texto)
{
    static const struct {
        const char *nome, *portugues;
    } nomes[] = {
        {"clBlack", "Preto"},           {"clMaroon", "Marrom"},          {"clGreen", "Verde"},
        {"clOlive", "Verde-oliva"},     {"clNavy", "Azul-marinho"},      {"clPurple", "Roxo"},
        {"clTeal", "Azul-petróleo"},    {"clGray", "Cinza"},             {"clSilver", "Prata"},
        {"clRed", "Vermelho"},          {"clLime", "Verde-limão"},       {"clYellow", "Amarelo"},
        {"clBlue", "Azul"},             {"clFuchsia", "Fúcsia"},         {"clAqua", "Ciano"},
        {"clWhite", "Branco"},          {"clLtGray", "Cinza-claro"},     {"clDkGray", "Cinza-escuro"},
        {"clMoneyGreen", "Verde-claro"}, {"clSkyBlue", "Azul-celeste"}, {"clCream", "Creme"},
        {"clMedGray", "Cinza médio"},
    };
    const QString t = texto.trimmed();
    for (const auto &n : nomes)
        if (t.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(n.portugues);
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return QStringLiteral("Cor do sistema");
    return textoparacor(t) ? QStringLiteral("Personalizada") : t;
}

QStringList coresnomeadas()
{
    QStringList l;
    for (int i = 0; i < coresfixas; ++i)
        if (qstrcmp(nomes[i].nome, "clLtGray") != 0 && qstrcmp(nomes[i].nome, "clDkGray") != 0)
            l << QString::fromLatin1(nomes[i].nome);
    return l;
}

std::optional<QColor> textoparacor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const Nome &n : nomes)
        if (t.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0)
            return deNumero(n.valor);
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return std::nullopt;
    return deNumero(quint32(v));
}

} // namespace ui
