#include "Ansi.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t bloco80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when the code page has none.
int codigoansi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (bloco80[i] == c)
            return 0x80 + i;
    return -1;
}

char byteansi(char32_t c)
{
    const int b = codigoansi(c);
    return b < 0 ? '?' : static_cast<char>(b);
}

} // namespace

QByteArray paraansi(QStringView texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            bytes.append('?'); // outside the Basic Multilingual Plane: one character, one "?"
            ++i;
        } else if (c.isSurrogate()) {
            bytes.append('?');
        } else {
            bytes.append(byteansi(c.unicode()));
        }
    }
    return bytes;
}

bool paraansiestrito(QStringView texto, QByteArray *bytes, QString *recusados)
{
    bytes->clear();
    bytes->reserve(texto.size());
    bool inteiro = true;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        int b = -1;
        qsizetype n = 1;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            n = 2; // outside the Basic Multilingual Plane: never in the code page
        else if (!c.isSurrogate())
            b = codigoansi(c.unicode());
        if (b >= 0) {
            bytes->append(static_cast<char>(b));
            continue;
        }
        inteiro = false;
        if (recusados) {
            const QStringView ch = texto.mid(i, n);
            if (!recusados->contains(ch))
                recusados->append(ch);
        }
        i += n - 1;
    }
    return inteiro;
}

QString deansi(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *destino = texto.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *destino++ = QChar(u >= 0x80 && u < 0xA0 ? bloco80[u - 0x80] : char16_t(u));
    }
    return texto;
}
