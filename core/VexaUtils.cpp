/*
 * Helpers used across the program: amounts written out in Portuguese, CPF and CNPJ checks and
 * layouts, reversible text encryption, a limit on search results, the machine's network address,
 * and number formatting. Most are plain functions from input to result and keep nothing between
 * calls. The exceptions are the encryption, which may read its key from the INI file, and the
 * limit checks, which use queries of the global DM and so need it to exist first. The small
 * functions at the top check little themselves and rely on their callers for valid ranges.
 */
#include "VexaUtils.h"

#include "Ansi.h"
#include "DM.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QLocale>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Starts at one, so a number n sits at n - 1. The tens start at twenty and the hundreds at one
// hundred, and each lookup below shifts its index to match.
const char *const UNIDADES[] = {
    "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
    "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito",
    "dezenove"};
const char *const DEZENAS[] = {
    "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const CENTENAS[] = {
    "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
    "setecentos", "oitocentos", "novecentos"};
// Indexed by the group of three digits counted from the right: 0 for the units, 1 for the
// thousands, up to 4. This is why valorextenso refuses 1e15 and above, which would need a sixth
// group.
const char *const GRUPO_SINGULAR[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const GRUPO_PLURAL[] = {"", "mil", "milhões", "bilhões", "trilhões"};

// Accepts 1 to 19 only. Zero would read before the start of the table, so callers test for it
// first.
QString unidade(int n) { return QString::fromUtf8(UNIDADES[n - 1]); }

// 20 to 99 in words ("vinte e um").
QString dezena(int n)
{
    // For 47 the index is 47 / 10 - 2 = 2, "quarenta", and the remainder 7 adds " e sete". A round
    // ten such as 40 takes no second part.
    QString s = QString::fromUtf8(DEZENAS[n / 10 - 2]);
    if (n % 10 != 0)
        s += QStringLiteral(" e ") + unidade(n % 10);
    return s;
}

// A group of three digits (1 to 999) in words.
QString grupoextenso(int n)
{
    // Exactly one hundred has its own word; from 101 on the table's "cento" is used, as in "cento
    // e um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n / 100 != 0)
        partes << QString::fromUtf8(CENTENAS[n / 100 - 1]);
    // For 215 the hundreds give "duzentos" and the remaining 15 comes straight from the units
    // table, giving "duzentos e quinze". A remainder of zero adds nothing.
    const int resto = n % 100;
    if (resto > 19)
        partes << dezena(resto);
    else if (resto > 0)
        partes << unidade(resto);
    return partes.join(QStringLiteral(" e "));
}

// Answers -1 for a character that is no hexadecimal digit, which parhex turns into an exception.
// Both cases of letter are accepted.
int valorhex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads two characters from pos, so the caller must make sure that both exist; criptografar does
// it by refusing text of odd length.
int parhex(const QString &texto, int pos)
{
    const int alto = valorhex(texto.at(pos));
    const int baixo = valorhex(texto.at(pos + 1));
    if (alto < 0 || baixo < 0)
        throw std::invalid_argument("Texto criptografado inválido: \"" + texto.toStdString() + "\"");
    return alto * 16 + baixo;
}

// Takes a value from 0 to 255 and always writes two digits, so that decryption can cut the text
// into pairs: 10 becomes "0A".
void acrescentarhex(QString &saida, int valor)
{
    static const char digitos[] = "0123456789ABCDEF";
    saida += QLatin1Char(digitos[valor >> 4]);
    saida += QLatin1Char(digitos[valor & 15]);
}

bool chavevalida(const QString &chave)
{
    // Codes from 1 to 255 keep the XOR in criptografar within one byte, and so within two
    // hexadecimal digits. The key must not be empty because its length is used as a divisor.
    return !chave.isEmpty() && std::all_of(chave.begin(), chave.end(), [](QChar c) {
        return c.unicode() >= 1 && c.unicode() <= 255;
    });
}

// The check digit of a CPF over the given digits, weights from digits.size() + 1 down to 2.
int digitocpf(const QString &digitos)
{
    // For the digits 123456789 the weights 10 to 2 give a sum of 210. 210 % 11 is 1 and 11 - 1 is
    // 10, which the last % 10 turns into 0. A remainder of 0 gives 11, which % 11 also turns into
    // 0.
    int soma = 0;
    int peso = int(digitos.size()) + 1;
    for (QChar c : digitos)
        soma += c.digitValue() * peso--;
    return (11 - soma % 11) % 11 % 10;
}

// The table of weights must have at least as many entries as there are digits. A remainder of 0 or
// 1 would give 11 or 10, and both become 0; a remainder of 4 gives 7.
int digitocnpj(const QString &digitos, const int *pesos)
{
    int soma = 0;
    for (int i = 0; i < digitos.size(); ++i)
        soma += digitos.at(i).digitValue() * pesos[i];
    const int digito = 11 - soma % 11;
    return digito >= 10 ? 0 : digito;
}

// Accepts only the ASCII digits, not those of other scripts. Empty text passes, so callers check
// the length first.
bool sodigitos(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString apenasdigitos(const QString &texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

} // namespace

QString valorextenso(double valor)
{
    // Zero is answered here because the loop below adds no words for a group of zeros.
    if (valor == 0)
        return QStringLiteral("zero");

    const double absoluto = std::fabs(valor);
    // NaN and the infinities have no words; checked before any conversion to an integer.
    if (!(absoluto < 1e15))
        return QStringLiteral("Erro: valor superior a 999 trilhões.");
    double inteiro = std::trunc(absoluto);
    // Default rounding mode: a tie goes to the even number.
    int centavos = int(std::nearbyint((absoluto - inteiro) * 100.0));
    // Rounding can fill up the last cent: 1.999 leaves 99.9, which rounds to 100, so the amount
    // becomes 2 with no cents.
    if (centavos >= 100) {
        inteiro += 1;
        centavos = 0;
    }
    if (!(inteiro < 1e15)) // the cents carried into a 16th digit
        return QStringLiteral("Erro: valor superior a 999 trilhões.");

    const QString digitos = QString::number(qint64(inteiro));
    QString palavras;
    bool singular = false;
    bool plural = false;
    int indice = 0;
    // Cuts the digits into groups from the right: 1234567 gives 567, then 234, then 1, with indice
    // 0, 1 and 2. Each new group is placed before the words gathered so far.
    for (qsizetype fim = digitos.size(); fim > 0; fim -= 3, ++indice) {
        const qsizetype inicio = std::max<qsizetype>(0, fim - 3);
        const int grupo = digitos.mid(inicio, fim - inicio).toInt();
        // An empty group brings neither words nor scale name, so 1000000 reads "um milhão" with
        // nothing about thousands.
        if (grupo != 0) {
            QString texto = grupoextenso(grupo);
            if (grupo == 1) {
                if (indice == 0)
                    singular = true;
                else
                    texto += QLatin1Char(' ') + QString::fromUtf8(GRUPO_SINGULAR[indice]);
            } else if (indice > 0) {
                texto += QLatin1Char(' ') + QString::fromUtf8(GRUPO_PLURAL[indice]);
            }
            palavras = palavras.isEmpty() ? texto : texto + QStringLiteral(", ") + palavras;
        }
        // Set when the units or the thousands produced words. If it stays false, only millions or
        // above did, and the currency takes "de": 1000000 gives "um milhão de reais", but 1500000
        // gives "um milhão, quinhentos mil reais".
        if (indice <= 1 && !palavras.isEmpty())
            plural = true;
    }

    // With no whole part there is no currency name, so 0.50 reads just "cinquenta centavos".
    if (!palavras.isEmpty()) {
        if (singular)
            palavras += QStringLiteral(" real");
        else if (plural)
            palavras += QStringLiteral(" reais");
        else
            palavras += QStringLiteral(" de reais");
    }

    if (centavos != 0) {
        if (!palavras.isEmpty())
            palavras += QStringLiteral(" e ");
        if (centavos == 1)
            palavras += QStringLiteral("um centavo");
        else
            palavras += (centavos < 20 ? unidade(centavos) : dezena(centavos))
                        + QStringLiteral(" centavos");
    }

    // A negative amount too small for a cent, such as -0.001, has no words and stays empty instead
    // of reading "menos " alone.
    if (valor < 0 && !palavras.isEmpty())
        palavras.prepend(QStringLiteral("menos "));
    return palavras;
}

QString removerstrings(const QString &texto, const QStringList &remover)
{
    if (texto.isEmpty())
        return QString();
    QStringList itens = remover;
    // The loop below walks this order backwards, so longer items go first. Removing "a" and "ab"
    // from "abc" gives "c"; with the short one first, the "b" would be left behind.
    std::stable_sort(itens.begin(), itens.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    QString resultado = texto;
    for (qsizetype i = itens.size() - 1; i >= 0; --i) {
        const QString &item = itens.at(i);
        // An empty item is found at every position and removing it changes nothing, so the loop
        // would never end.
        if (item.isEmpty())
            continue;
        qsizetype pos = resultado.indexOf(item);
        while (pos >= 0) {
            resultado.remove(pos, item.size());
            // The search goes on from the cut, so a match formed by joining the two sides stays:
            // taking "ab" out of "aabb" leaves "ab".
            pos = resultado.indexOf(item, pos);
        }
    }
    return resultado;
}

bool validarcpf(const QString &texto)
{
    QString cpf = texto;
    // The dot is listed twice because each pass removes one character. At most two dots and one
    // dash are dropped, wherever they stand; anything beyond that fails the digit test.
    for (QChar separador : {QLatin1Char('.'), QLatin1Char('.'), QLatin1Char('-')}) {
        const qsizetype pos = cpf.indexOf(separador);
        if (pos >= 0)
            cpf.remove(pos, 1);
    }
    if (cpf.size() != 11 || !sodigitos(cpf))
        return false;
    // Numbers made of one repeated digit satisfy the check digits, so they have to be refused
    // separately.
    if (cpf.count(cpf.at(0)) == cpf.size())
        return false;
    // The second check digit is computed over the first ten digits, the first check digit
    // included.
    return digitocpf(cpf.left(9)) == cpf.at(9).digitValue()
        && digitocpf(cpf.left(10)) == cpf.at(10).digitValue();
}

bool validarcnpj(const QString &texto)
{
    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // No punctuation is removed, so the number must come as bare digits. Characters after the
    // fourteenth are not looked at.
    const QString cnpj = texto.left(14);
    if (cnpj.size() != 14 || !sodigitos(cnpj))
        return false;
    return digitocnpj(cnpj.left(12), pesos1) == cnpj.at(12).digitValue()
        && digitocnpj(cnpj.left(13), pesos2) == cnpj.at(13).digitValue();
}

QString formatarcpf(const QString &texto)
{
    // The limit applies to the text as received, punctuation included, and shorter text gives an
    // empty result. Longer text is filled with zeros on the left: "1234567890" becomes
    // "012.345.678-90". No check digit is tested.
    if (texto.size() <= 9)
        return QString();
    const QString d = apenasdigitos(texto).rightJustified(11, QLatin1Char('0'));
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3)
           + QLatin1Char('-') + d.mid(9, 2);
}

QString formatarcnpj(const QString &texto)
{
    // Same scheme as formatarcpf with 14 digits: "123456789012" becomes "00.123.456/7890-12".
    if (texto.size() <= 11)
        return QString();
    const QString d = apenasdigitos(texto).rightJustified(14, QLatin1Char('0'));
    return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3)
           + QLatin1Char('/') + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
}

const QString CHAVECRIPTOGRAFIA_PADRAO = QStringLiteral(
    "C2MQ5V0VZK1CIIAU4TJR0QQ03WWY1V5DR4CNWFDNA LQMNSZ20ZIP0KQZDWEYTMZ9IMIZVP858ZOLTPETJ0E95X5SVYS44");
const QString CHAVECRIPTOGRAFIA_INI = QStringLiteral("chavecriptografia");

QString chavecriptografia()
{
    // The INI is read on every call, so a new key takes effect at once. Text must be decrypted
    // with the key that encrypted it, so changing the entry affects what is already stored.
    const QString chave = IniFile(configIniPath()).readString(QStringLiteral("geral"), CHAVECRIPTOGRAFIA_INI);
    return chavevalida(chave) ? chave : CHAVECRIPTOGRAFIA_PADRAO;
}

QString criptografar(const QString &modo, const QString &texto)
{
    // Tested before the key is fetched, so an empty text or unknown mode does not cost a read of
    // the INI file.
    if (texto.isEmpty() || (modo != QLatin1String("C") && modo != QLatin1String("D")))
        return QString();
    return criptografar(modo, texto, chavecriptografia());
}

// Works on the UTF-8 bytes of the text, so that every character comes back.
QString criptografar(const QString &modo, const QString &texto, const QString &chave)
{
    if (texto.isEmpty() || !chavevalida(chave))
        return QString();
    const qsizetype tamchave = chave.size();

    if (modo == QLatin1String("C")) {
        const QByteArray bytes = texto.toUtf8();
        // A random first byte, written in front of the result, makes the same text encrypt
        // differently each time. Decryption starts from it.
        int anterior = int(QRandomGenerator::global()->bounded(256));
        QString saida;
        saida.reserve(2 + 2 * bytes.size());
        acrescentarhex(saida, anterior);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int codigo = static_cast<unsigned char>(bytes.at(i));
            // Each byte depends on the encrypted one before it. With 200 before, the letter A (65)
            // and a key character B (66): 265 % 255 is 10, and 10 XOR 66 is 72, written as 48. The
            // key repeats when the text is longer.
            anterior = ((anterior + codigo) % 255) ^ chave.at(i % tamchave).unicode();
            acrescentarhex(saida, anterior);
        }
        return saida;
    }

    if (modo == QLatin1String("D")) {
        // Every byte takes two digits, so an odd length cannot be whole. Together with the test
        // for empty text this also guarantees the first pair read below.
        if (texto.size() % 2 != 0)
            throw std::invalid_argument("Texto criptografado inválido: \"" + texto.toStdString() + "\"");
        int anterior = parhex(texto, 0);
        QByteArray bytes;
        bytes.reserve(texto.size() / 2);
        for (qsizetype pos = 2, i = 0; pos < texto.size(); pos += 2, ++i) {
            const int b = parhex(texto, int(pos));
            const int c = b ^ chave.at(i % tamchave).unicode();
            // Undoes the sum modulo 255. In the example above 72 XOR 66 gives 10, which is below
            // 200, so 10 - 200 + 255 brings back 65.
            const int codigo = anterior < c ? c - anterior : c - anterior + 255;
            bytes += char(codigo);
            // The chain goes on with the encrypted byte and not the decoded one, as it did when
            // encrypting.
            anterior = b;
        }
        return QString::fromUtf8(bytes);
    }
    return QString();
}

bool verificarlimitereg(const QString &sql, const QVariantMap &params)
{
    db::Dataset *q = DM->LimiteRegQuery;
    // The same query serves every check, so the previous result and parameters are cleared before
    // the new SQL is set. The SQL must return its count in a column called totreg.
    q->close();
    q->clearParams();
    q->setSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return dentrodolimitereg(q->asInteger(QStringLiteral("totreg")));
}

qint64 limitereg()
{
    const qint64 limite = DM->ConfigQuery->asInteger(QStringLiteral("LIMITEREG"));
    // A limit that is zero or negative falls back to 500, so a search is never blocked for lack of
    // a setting.
    return limite > 0 ? limite : 500;
}

bool dentrodolimitereg(qint64 total)
{
    const qint64 limite = limitereg();
    // The limit itself is still accepted: with 500, a search of 500 rows passes and one of 501
    // shows the message and answers false.
    if (total <= limite)
        return true;
    ui::error(QStringLiteral("ATENÇÃO"),
              QStringLiteral("Sua busca retornou mais de %1 registros.\nRedefina a busca e tente novamente.")
                  .arg(limite));
    return false;
}

QString obtermac()
{
    // Holds the first usable card that is not active, returned only when no active one is found.
    // With no usable card at all the result is empty.
    QString reserva;
    for (const QNetworkInterface &placa : QNetworkInterface::allInterfaces()) {
        if (placa.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString endereco = placa.hardwareAddress().toUpper();
        // Six pairs of digits and five separators make 17 characters; adapters with an address of
        // another length, or with none, are passed over.
        if (endereco.size() != 17 || endereco == QLatin1String("00:00:00:00:00:00"))
            continue;
        QString mac = endereco;
        mac.replace(QLatin1Char(':'), QLatin1Char('-'));
        if (placa.flags().testFlag(QNetworkInterface::IsUp))
            return mac;
        if (reserva.isEmpty())
            reserva = mac;
    }
    return reserva;
}

QString removerzerosesquerda(const QString &texto)
{
    qsizetype fim = texto.size();
    // Drops blanks and control characters at the end first, so that the loop below knows which
    // character is the last real one.
    while (fim > 0 && texto.at(fim - 1).unicode() < 33)
        --fim;
    qsizetype inicio = 0;
    // Stops one short of the end so that a text of zeros keeps one: "000" gives "0", and " 0012 "
    // gives "12".
    while (inicio < fim - 1
           && (texto.at(inicio).unicode() < 33 || texto.at(inicio) == QLatin1Char('0')))
        ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString RemoverAcentos(const QString &texto)
{
    // Windows-1252 0xC0..0xFF: the base letter, or a blank for what is no accented letter
    static const char base[] = "AAAAA  CEEEEIIII NOOOOO  UUUU   "
                               "aaaaa  ceeeeiiii nooooo  uuuu   ";
    const QByteArray ansi = paraansi(texto);
    QString r;
    r.reserve(ansi.size());
    for (const char ch : ansi) {
        // char may be signed, so without the conversion accented letters would be negative and
        // miss the table.
        const uchar c = uchar(ch);
        // The table has one entry for each of the 64 codes: 0xC7 minus 0xC0 is 7, where it holds
        // the C for "Ç". Below that range, printable ASCII, backspace and line breaks are kept and
        // the rest becomes a blank.
        if (c >= 0xC0)
            r += QLatin1Char(base[c - 0xC0]);
        else if (c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126))
            r += QLatin1Char(char(c));
        else
            r += QLatin1Char(' ');
    }
    return r;
}

QString formatfloat(const QString &formato, double valor)
{
    // sections, split outside quotes
    QStringList secoes{QString()};
    QChar aspas;
    for (const QChar c : formato) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
        } else if (c == QLatin1Char(';') && secoes.size() < 3) {
            // A semicolon starts at most two further sections, for negative values and for zero;
            // one after that stays in the third as text. The quotes are copied too, because the
            // second scan needs them.
            secoes << QString();
            continue;
        }
        secoes.last() += c;
    }
    QString secao = secoes[0];
    bool sinal = valor < 0;
    // A section for negatives brings its own marks, so no minus is added. When it is missing or
    // empty the first section is used and the minus is written.
    if (valor < 0 && secoes.size() > 1 && !secoes[1].isEmpty()) {
        secao = secoes[1];
        sinal = false;
    } else if (valor == 0 && secoes.size() > 2 && !secoes[2].isEmpty()) {
        secao = secoes[2];
    }

    QString prefixo, sufixo;
    // For "0.0#" these end as one integer zero, two decimals and one minimum decimal: the last 0
    // after the point sets how many decimals are always shown.
    int zerosinteiros = 0, decimais = 0, decimaisminimos = 0;
    bool agrupar = false, ponto = false, digitos = false;
    aspas = QChar();
    for (const QChar c : secao) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            else
                (digitos ? sufixo : prefixo) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!sufixo.isEmpty()) // a literal between placeholders is dropped
                sufixo.clear();
            digitos = true;
            if (ponto) {
                ++decimais;
                if (c == QLatin1Char('0'))
                    decimaisminimos = decimais;
            } else if (c == QLatin1Char('0')) {
                ++zerosinteiros;
            }
        } else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            digitos = true;
        } else if (c == QLatin1Char(',') && !ponto) {
            // The comma only switches grouping on; where it stands makes no difference, since the
            // groups are always of three.
            agrupar = true;
            digitos = true;
        } else {
            (digitos ? sufixo : prefixo) += c;
        }
    }
    // A section without placeholders is pure text, and the value does not appear in it.
    if (!digitos)
        return prefixo;

    const double absoluto = std::fabs(valor);
    const double escala = std::pow(10.0, decimais);
    QString inteiro, fracao;
    // Below this bound the scaled value fits a qint64 and is still exact as a double, so the
    // digits can be taken with integer division. Larger values go through text instead.
    if (absoluto * escala < 9e15) {
        const qint64 n = qint64(std::llround(absoluto * escala));
        const qint64 e = qint64(escala);
        // A whole part of zero is left empty here; the padding below brings back as many zeros as
        // the format asks for.
        inteiro = n / e ? QString::number(n / e) : QString();
        fracao = decimais ? QString::number(n % e).rightJustified(decimais, QLatin1Char('0')) : QString();
        // A negative value that rounds to zero, such as -0.001 with two decimals, is shown without
        // a minus.
        if (n == 0)
            sinal = false;
    } else {
        const QString t = QString::number(absoluto, 'f', decimais);
        inteiro = t.section(QLatin1Char('.'), 0, 0);
        fracao = t.section(QLatin1Char('.'), 1, 1);
    }
    if (inteiro.size() < zerosinteiros)
        inteiro = inteiro.rightJustified(zerosinteiros, QLatin1Char('0'));
    // Drops only the optional decimals: 1.5 with "0.0#" has "50" here and keeps "5".
    while (fracao.size() > decimaisminimos && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    const QLocale local;
    // Goes from right to left, so an insertion does not shift the places still to come: 1234567
    // gets a separator at 4 and then at 1.
    if (agrupar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, local.groupSeparator());
    QString r = sinal ? QStringLiteral("-") : QString();
    r += prefixo + inteiro;
    if (!fracao.isEmpty())
        r += local.decimalPoint() + fracao;
    return r + sufixo;
}

QString formatarmoeda(double valor, int casas)
{
    // Numbers of decimals outside 0 to 6 are brought to the nearest end instead of being refused.
    casas = qBound(0, casas, 6);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const double escala = std::pow(10.0, casas);
    // Rounded before the sign is chosen, so -0.001 with two decimals gives "R$ 0,00" and not a
    // negative zero. The Brazilian locale is fixed here, while formatfloat follows the program's
    // default one.
    const double arredondado = std::round(std::fabs(valor) * escala) / escala;
    const QString numero = br.toString(arredondado, 'f', casas);
    return (valor < 0 && arredondado > 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + numero;
}

QString mascaracasasdec(int casasdec, bool moeda)
{
    static const char *const mascaras[] = {"#,#0.0", "#,##0.00", "#,###0.000", "#,####0.0000",
                                           "#,#####0.00000", "#,######0.000000"};
    // A count outside 1 to 6 gets the mask with two decimals. Given to formatfloat, the "R$ " in
    // front becomes a literal prefix, and a minus is written before it.
    const QString m = QString::fromLatin1(casasdec >= 1 && casasdec <= 6 ? mascaras[casasdec - 1] : mascaras[1]);
    return moeda ? QStringLiteral("R$ ") + m : m;
}
