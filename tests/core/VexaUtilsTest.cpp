/*
 * Checks the helpers for amounts in words, Brazilian document numbers, number patterns, reversible
 * text scrambling and the network adapter address. Most tests are tables: a row reaches its test
 * through GetParam(), literals are decoded from UTF-8, and a PrintTo overload next to the row type
 * makes a failing case readable. Two pieces of process-wide state are touched, Qt's default locale
 * and the application directory, and the tests that change them set them back so that later ones
 * are not affected. The scrambler is checked by round trips and also by fixed texts, since a round
 * trip alone would still pass if both directions changed together.
 */
#include "IniFile.h"
#include "VexaUtils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <limits>
#include <stdexcept>

namespace {

struct CasoValor {
    double valor;
    const char *extenso;
};

// Google Test finds this overload through the argument's namespace. Without std::fixed,
// 123456789.07 would print as 1.23457e+08 and the row would be hard to recognise.
void PrintTo(const CasoValor &c, std::ostream *os) { *os << std::fixed << c.valor; }

class ValorExtenso : public testing::TestWithParam<CasoValor> {};

TEST_P(ValorExtenso, Escreve)
{
    EXPECT_EQ(valorextenso(GetParam().valor), QString::fromUtf8(GetParam().extenso));
}

// Groups of thousands are joined by a comma and the centavos by "e". Exact zero reads "zero", but
// 0.001, which rounds to no centavos, gives an empty text. From 1000000000000000 on, the result is
// the error text rather than an exception.
INSTANTIATE_TEST_SUITE_P(Exemplos, ValorExtenso, testing::Values(
    CasoValor{0, "zero"},
    CasoValor{1, "um real"},
    CasoValor{1000, "um mil reais"},
    CasoValor{1001, "um mil, um real"},
    CasoValor{2.5, "dois reais e cinquenta centavos"},
    CasoValor{0.01, "um centavo"},
    CasoValor{1000000, "um milhão de reais"},
    CasoValor{100, "cem reais"},
    CasoValor{101, "cento e um reais"},
    CasoValor{1100, "um mil, cem reais"},
    CasoValor{1010, "um mil, dez reais"},
    CasoValor{2000000.5, "dois milhões de reais e cinquenta centavos"},
    CasoValor{0.001, ""},
    CasoValor{1000000000000000.0, "Erro: valor superior a 999 trilhões."}));

// The amount is read in groups of three digits: 1002003 splits into 1, 002 and 003, giving "um
// milhão, dois mil, três reais". A zero group is skipped, as in 1000001. "de" comes before "reais"
// only when the thousands and units groups are both zero, so 1000000 has it and 1001000 does not;
// centavos do not alter this, as 5000000.01 shows.
INSTANTIATE_TEST_SUITE_P(Grupos, ValorExtenso, testing::Values(
    CasoValor{2, "dois reais"},
    CasoValor{14, "quatorze reais"},
    CasoValor{19, "dezenove reais"},
    CasoValor{20, "vinte reais"},
    CasoValor{21, "vinte e um reais"},
    CasoValor{110, "cento e dez reais"},
    CasoValor{120, "cento e vinte reais"},
    CasoValor{200, "duzentos reais"},
    CasoValor{999, "novecentos e noventa e nove reais"},
    CasoValor{1999, "um mil, novecentos e noventa e nove reais"},
    CasoValor{2000, "dois mil reais"},
    CasoValor{100000, "cem mil reais"},
    CasoValor{100100, "cem mil, cem reais"},
    CasoValor{999999, "novecentos e noventa e nove mil, novecentos e noventa e nove reais"},
    CasoValor{1000001, "um milhão, um real"},
    CasoValor{1001000, "um milhão, um mil reais"},
    CasoValor{1002003, "um milhão, dois mil, três reais"},
    CasoValor{2000001, "dois milhões, um real"},
    CasoValor{1000000000, "um bilhão de reais"},
    CasoValor{2000000000, "dois bilhões de reais"},
    CasoValor{1000000000000.0, "um trilhão de reais"},
    CasoValor{3000000000000.0, "três trilhões de reais"},
    CasoValor{1000000000001.0, "um trilhão, um real"},
    CasoValor{5000000.01, "cinco milhões de reais e um centavo"},
    CasoValor{999999999999999.0,
              "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, "
              "novecentos e noventa e nove milhões, novecentos e noventa e nove mil, "
              "novecentos e noventa e nove reais"}));

// Cents are rounded, not truncated (0.29 * 100 is 28.999...), ties go to the even number.
INSTANTIATE_TEST_SUITE_P(Centavos, ValorExtenso, testing::Values(
    CasoValor{0.02, "dois centavos"},
    CasoValor{0.19, "dezenove centavos"},
    CasoValor{0.2, "vinte centavos"},
    CasoValor{0.29, "vinte e nove centavos"},
    CasoValor{1.01, "um real e um centavo"},
    CasoValor{1.1, "um real e dez centavos"},
    CasoValor{19.99, "dezenove reais e noventa e nove centavos"},
    CasoValor{123456789.07, "cento e vinte e três milhões, quatrocentos e cinquenta e seis mil, "
                            "setecentos e oitenta e nove reais e sete centavos"},
    CasoValor{0.125, "doze centavos"},
    CasoValor{0.375, "trinta e oito centavos"},
    CasoValor{0.994, "noventa e nove centavos"}));

// A fraction rounding to 100 centavos carries into the reais; negative amounts read "menos".
INSTANTIATE_TEST_SUITE_P(CasosAbertos, ValorExtenso, testing::Values(
    CasoValor{0.999, "um real"},
    CasoValor{1.999, "dois reais"},
    CasoValor{999.996, "um mil reais"},
    CasoValor{-2.5, "menos dois reais e cinquenta centavos"},
    CasoValor{-1, "menos um real"},
    CasoValor{-0.999, "menos um real"},
    CasoValor{-0.001, ""},
    CasoValor{-1000000000000000.0, "Erro: valor superior a 999 trilhões."},
    CasoValor{std::numeric_limits<double>::quiet_NaN(), "Erro: valor superior a 999 trilhões."},
    CasoValor{std::numeric_limits<double>::infinity(), "Erro: valor superior a 999 trilhões."},
    CasoValor{-std::numeric_limits<double>::infinity(), "Erro: valor superior a 999 trilhões."}));

struct CasoRemover {
    const char *texto;
    QStringList remover;
    const char *resultado;
};

void PrintTo(const CasoRemover &c, std::ostream *os) { *os << '"' << c.texto << '"'; }

class RemoverStrings : public testing::TestWithParam<CasoRemover> {};

TEST_P(RemoverStrings, Remove)
{
    EXPECT_EQ(removerstrings(QString::fromUtf8(GetParam().texto), GetParam().remover),
              QString::fromUtf8(GetParam().resultado));
}

// Order matters in "xabcx": taking out "ab" first would leave "xcx", where "abc" no longer
// matches. An empty list returns the text unchanged.
INSTANTIATE_TEST_SUITE_P(Casos, RemoverStrings, testing::Values(
    CasoRemover{"a...b", {".", ".."}, "ab"},
    CasoRemover{"", {"."}, ""},
    CasoRemover{"123.456.789-09", {".", "-"}, "12345678909"},
    CasoRemover{"11.222.333/0001-81", {".", "/", "-"}, "11222333000181"},
    CasoRemover{"xabcx", {"ab", "abc"}, "xx"},          // longest first
    CasoRemover{"sem nada", {}, "sem nada"},
    CasoRemover{"a.b", {"", "."}, "ab"},                // an empty item is ignored
    CasoRemover{"AbcABCabc", {"abc"}, "AbcABC"},        // case counts
    CasoRemover{"São-Paulo", {"-"}, "SãoPaulo"}));

// Shared by the CPF and CNPJ tables, although the two validators treat separators and extra
// characters differently.
struct CasoDoc {
    const char *texto;
    bool valido;
};

void PrintTo(const CasoDoc &c, std::ostream *os) { *os << '"' << c.texto << '"'; }

class ValidarCpf : public testing::TestWithParam<CasoDoc> {};

TEST_P(ValidarCpf, Valida)
{
    EXPECT_EQ(validarcpf(QString::fromUtf8(GetParam().texto)), GetParam().valido);
}

// For 529982247 the weights 10 down to 2 give 295, remainder 9 by 11, so the first digit is 11 - 9
// = 2. With that digit added, weights 11 down to 2 give 347, remainder 6, so the second is 5. A
// remainder of 0 or 1 gives digit 0. Dots and the hyphen may be present in part, but blanks and
// letters are refused.
INSTANTIATE_TEST_SUITE_P(Casos, ValidarCpf, testing::Values(
    CasoDoc{"52998224725", true},
    CasoDoc{"529.982.247-25", true},
    CasoDoc{"529982247-25", true},
    CasoDoc{"12345678909", true},      // first remainder 1: digit 0
    CasoDoc{"98765432100", true},      // remainders 0: digits 0
    CasoDoc{"10000000019", true},      // first remainder 10: digit 1
    CasoDoc{"52998224735", false},     // wrong first digit
    CasoDoc{"52998224726", false},     // wrong second digit
    CasoDoc{"123456789010", false},    // check digit written as 10
    CasoDoc{"111.111.111-11", false},  // equal digits pass the check digits but are refused
    CasoDoc{"00000000000", false},
    CasoDoc{"5299822472", false},      // 10 digits
    CasoDoc{"529982247250", false},    // 12 digits
    CasoDoc{"529 982 247 25", false},
    CasoDoc{"52998224A25", false},
    CasoDoc{"", false}));

// Unlike validarcpf, this validator takes bare digits only, so a formatted CNPJ must lose its
// separators before the call.
class ValidarCnpj : public testing::TestWithParam<CasoDoc> {};

TEST_P(ValidarCnpj, Valida)
{
    EXPECT_EQ(validarcnpj(QString::fromUtf8(GetParam().texto)), GetParam().valido);
}

// For 112223330001 the weights 5 4 3 2 9 8 7 6 5 4 3 2 give 102, remainder 3, so the first digit
// is 11 - 3 = 8. The second pass puts a 6 in front of those weights and gives 120, remainder 10,
// so the digit is 1.
INSTANTIATE_TEST_SUITE_P(Casos, ValidarCnpj, testing::Values(
    CasoDoc{"11222333000181", true},
    CasoDoc{"12345000000102", true},        // first sum remainder 0: digit 0
    CasoDoc{"12369690000130", true},        // second sum remainder 1: digit 0
    CasoDoc{"12801765000100", true},
    CasoDoc{"00000000000000", true},        // equal digits are not refused
    CasoDoc{"11222333000181xyz", true},     // only the first 14 characters count
    CasoDoc{"11222333000191", false},       // wrong first digit
    CasoDoc{"11222333000182", false},       // wrong second digit
    CasoDoc{"11.222.333/0001-81", false},   // separators are not removed
    CasoDoc{"1122233300018", false},        // 13 digits
    CasoDoc{"1122233300018A", false},
    CasoDoc{"", false}));

struct CasoFormato {
    const char *texto;
    const char *formatado;
};

void PrintTo(const CasoFormato &c, std::ostream *os) { *os << '"' << c.texto << '"'; }

class FormatarCpf : public testing::TestWithParam<CasoFormato> {};

TEST_P(FormatarCpf, Formata)
{
    EXPECT_EQ(formatarcpf(QString::fromUtf8(GetParam().texto)), QString::fromUtf8(GetParam().formatado));
}

// Short input is padded with zeros on the left and digits after the eleventh are dropped. The
// minimum of 10 applies to the text as given, before separators go: "123456789" gives nothing,
// while "12.345.678-9", also nine digits but 12 characters long, becomes 001.234.567-89. Check
// digits are not verified here.
INSTANTIATE_TEST_SUITE_P(Casos, FormatarCpf, testing::Values(
    CasoFormato{"52998224725", "529.982.247-25"},
    CasoFormato{"529.982.247-25", "529.982.247-25"},
    CasoFormato{"5299822472", "052.998.224-72"},
    CasoFormato{"123456789", ""},
    CasoFormato{"", ""},
    CasoFormato{"12.345.678-9", "001.234.567-89"},
    CasoFormato{"529982247251234", "529.982.247-25"}));

class FormatarCnpj : public testing::TestWithParam<CasoFormato> {};

TEST_P(FormatarCnpj, Formata)
{
    EXPECT_EQ(formatarcnpj(QString::fromUtf8(GetParam().texto)), QString::fromUtf8(GetParam().formatado));
}

// The same scheme with 14 digits: 12 characters are enough and get two zeros in front, 11 give an
// empty text, and digits after the fourteenth are dropped.
INSTANTIATE_TEST_SUITE_P(Casos, FormatarCnpj, testing::Values(
    CasoFormato{"11222333000181", "11.222.333/0001-81"},
    CasoFormato{"11.222.333/0001-81", "11.222.333/0001-81"},
    CasoFormato{"1222333000181", "01.222.333/0001-81"},
    CasoFormato{"123456789012", "00.123.456/7890-12"},
    CasoFormato{"12345678901", ""},
    CasoFormato{"", ""},
    CasoFormato{"11222333000181999", "11.222.333/0001-81"}));

struct CasoZeros {
    const char *texto;
    const char *resultado;
};

void PrintTo(const CasoZeros &c, std::ostream *os) { *os << '"' << c.texto << '"'; }

class RemoverZerosEsquerda : public testing::TestWithParam<CasoZeros> {};

TEST_P(RemoverZerosEsquerda, Remove)
{
    EXPECT_EQ(removerzerosesquerda(QString::fromUtf8(GetParam().texto)),
              QString::fromUtf8(GetParam().resultado));
}

// Outer white space, tabs and line ends included, goes along with the zeros. A text of zeros keeps
// one "0", but blanks alone give an empty text. In "0 0" the inner blank goes too, while "1 2"
// keeps its blank because it follows a digit other than zero.
INSTANTIATE_TEST_SUITE_P(Casos, RemoverZerosEsquerda, testing::Values(
    CasoZeros{"000", "0"},
    CasoZeros{" 0012 ", "12"},
    CasoZeros{"", ""},
    CasoZeros{"0", "0"},
    CasoZeros{"   ", ""},
    CasoZeros{"100", "100"},
    CasoZeros{"\t0012\r\n", "12"},
    CasoZeros{"0 0", "0"},
    CasoZeros{" 0 ", "0"},
    CasoZeros{"00A10", "A10"},
    CasoZeros{"1 2", "1 2"}));

// Picture patterns of numbers, with the Brazilian signs.

struct CasoFloat {
    const char *formato;
    double valor;
    const char *resultado;
};

void PrintTo(const CasoFloat &c, std::ostream *os) { *os << '"' << c.formato << "\" " << c.valor; }

class FormatFloat : public testing::TestWithParam<CasoFloat> {
protected:
    // The expected texts use a dot for thousands and a comma for decimals, so the default locale
    // is switched for each case. It is global to the process, hence the reset in TearDown.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(FormatFloat, Formata)
{
    EXPECT_EQ(formatfloat(QString::fromUtf8(GetParam().formato), GetParam().valor),
              QString::fromUtf8(GetParam().resultado));
}

// A comma in the pattern turns on grouping by thousands wherever it stands: "#,#0.0" still gives
// 1.234,6. Ties round away from zero, so 0.125 shows 0,13 although valorextenso reads it as twelve
// centavos. The minus precedes the prefix and vanishes when the value rounds to zero. Semicolons
// separate the positive, negative and zero forms, quotes mark literal text, and % does not
// multiply the value.
INSTANTIATE_TEST_SUITE_P(Casos, FormatFloat, testing::Values(
    CasoFloat{"R$ #,##0.00", 1234567.891, "R$ 1.234.567,89"},
    CasoFloat{"R$ #,##0.00", 0, "R$ 0,00"},
    CasoFloat{"R$ #,##0.00", 0.125, "R$ 0,13"},
    CasoFloat{"R$ #,##0.00", -5, "-R$ 5,00"},
    CasoFloat{"R$ #,##0.00", -0.001, "R$ 0,00"},
    CasoFloat{"R$ #,#0.0", 1234.56, "R$ 1.234,6"},
    CasoFloat{"R$ #,####0.0000", 1.5, "R$ 1,5000"},
    CasoFloat{"#,###0.000", 1.5, "1,500"},
    CasoFloat{"0.00 %", 12.5, "12,50 %"},
    CasoFloat{"R$ 0.00", 1234.5, "R$ 1234,50"},
    CasoFloat{"00", 7, "07"},
    CasoFloat{"#.##", 0.5, ",5"},
    CasoFloat{"#,##0.##", 1000, "1.000"},
    CasoFloat{"0.00;(0.00);zero", -2.5, "(2,50)"},
    CasoFloat{"0.00;(0.00);'zero'", 0, "zero"},
    CasoFloat{"'Total: 'R$ #,##0.00", 10, "Total: R$ 10,00"}));

// Money shows one way on every screen, as the money pattern of the prints gives it, whatever the
// workstation's locale.
TEST(FormatarMoeda, OneWayForEveryAmountAsTheMoneyPattern)
{
    // The amounts cover grouping, a tie, and negatives on both sides of rounding to zero: -0.004
    // loses its sign, -0.01 keeps it.
    for (double v : {1234.56, -275.0, 0.0, -0.004, 0.125, 1234567.891, -0.01}) {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const QString padrao = formatfloat("R$ #,##0.00", v);
        // The locale changes between the two calls on purpose: formatarmoeda has to match the
        // Brazilian text while the C locale is active.
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(formatarmoeda(v), padrao) << v;
    }
    EXPECT_EQ(formatarmoeda(-275), "-R$ 275,00");
    EXPECT_EQ(formatarmoeda(1.5, 3), "R$ 1,500");
}

TEST(MascaraCasasDec, SeisCasasOuDuas)
{
    // The number of places sets both the # signs after the comma and the zeros after the point.
    // Values outside 1 to 6 fall back to two places, as 0 and 7 show, and false as second argument
    // leaves out the "R$ " prefix.
    EXPECT_EQ(mascaracasasdec(1), "R$ #,#0.0");
    EXPECT_EQ(mascaracasasdec(3), "R$ #,###0.000");
    EXPECT_EQ(mascaracasasdec(6), "R$ #,######0.000000");
    EXPECT_EQ(mascaracasasdec(0), "R$ #,##0.00");
    EXPECT_EQ(mascaracasasdec(7), "R$ #,##0.00");
    EXPECT_EQ(mascaracasasdec(4, false), "#,####0.0000");
}

// Scrambler.

class Criptografar : public testing::TestWithParam<QString> {};

TEST_P(Criptografar, DevolveOTexto)
{
    const QString texto = GetParam();
    const QString cifrado = criptografar(QStringLiteral("C"), texto);
    // Two hex digits for the seed, then two for each UTF-8 byte, not for each character:
    // "senha123" gives 2 + 16 = 18, while an accented letter alone adds 4.
    EXPECT_EQ(cifrado.size(), 2 + 2 * texto.toUtf8().size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(cifrado).hasMatch())
        << cifrado.toStdString();
    EXPECT_EQ(criptografar(QStringLiteral("D"), cifrado), texto);
}

// Covers U+0001 to U+00FF, control characters included and NUL left out. From U+0080 on each takes
// two UTF-8 bytes, so the 255 characters become 383 bytes.
QString todosLatin1()
{
    QString s;
    for (int c = 1; c <= 255; ++c)
        s += QChar(c);
    return s;
}

INSTANTIATE_TEST_SUITE_P(Textos, Criptografar, testing::Values(
    QStringLiteral("a"),
    QStringLiteral("senha123"),
    QString::fromUtf8("Ação São João, ÁÉÍÓÚ ãõ ç ü ÿ ñ"),
    QString::fromUtf8("€ – “aspas” 😀"),
    QString::fromUtf8("host=192.168.0.1;base=vendas;usuário=joão"),
    QString(500, QLatin1Char('x')),
    QString::fromUtf8("Ação nº 1234 - São João; ").repeated(20),
    todosLatin1()));

// Made outside this code from the default key with seed 0x5A; pins the default key and
// its wrap-around (the text is 150 bytes).
TEST(CriptografarChave, ChavePadraoLeTextoAntigo)
{
    const QString cifrado = QStringLiteral(
        "5AD8AE1B8F062373B7209180F26CD64A3F582C35AA7EBC8DE7647F74BAC4B2C6CE24D334ED598100F454A5"
        "9B9F9EF04D37B84CB56CDC17CDC03EE972D74050BA24FE270A31A932020B08036DC2A397BA3B8AB3E36BE3"
        "926EE877C15A4DC0B017B4995929B5E54129177AD94E273BAB7BBE948CCBDED3739DEA7B663F55CD79CB0E"
        "930077EE65D64A4A3B0A109D12DBC924C9C4389799E8");
    // Here the key is passed explicitly, so the result does not depend on any config.ini. Texts
    // already stored stay readable only while this expectation holds.
    EXPECT_EQ(criptografar(QStringLiteral("D"), cifrado, CHAVECRIPTOGRAFIA_PADRAO),
              QString::fromUtf8("Ação nº 1234 - São João; ").repeated(5));
    // A second fixed text, with seed 00 and seven bytes, shorter than the key.
    EXPECT_EQ(criptografar(QStringLiteral("D"), QStringLiteral("000141EB33A1468A"),
                           CHAVECRIPTOGRAFIA_PADRAO),
              QStringLiteral("Brevant"));
    EXPECT_EQ(CHAVECRIPTOGRAFIA_PADRAO.size(), 94);
}

TEST(CriptografarChave, CadaChamadaDaOutroResultado)
{
    QSet<QString> resultados;
    for (int i = 0; i < 20; ++i)
        resultados.insert(criptografar(QStringLiteral("C"), QStringLiteral("foto")));
    // The seed is a single byte and may repeat, so the test asks for more than one distinct result
    // rather than twenty.
    EXPECT_GT(resultados.size(), 1);
}

struct CasoModo {
    const char *modo;
    const char *texto;
};

void PrintTo(const CasoModo &c, std::ostream *os) { *os << c.modo << " \"" << c.texto << '"'; }

class CriptografarVazio : public testing::TestWithParam<CasoModo> {};

TEST_P(CriptografarVazio, DaVazio)
{
    EXPECT_EQ(criptografar(QString::fromUtf8(GetParam().modo), QString::fromUtf8(GetParam().texto)),
              QString());
}

// Only an exact "C" or "D" is a mode: lower case, "CD" and anything else give an empty text
// instead of an error. Empty input is likewise accepted in both modes, so a caller cannot tell
// these cases apart by the result.
INSTANTIATE_TEST_SUITE_P(Casos, CriptografarVazio, testing::Values(
    CasoModo{"C", ""},
    CasoModo{"D", ""},
    CasoModo{"c", "texto"},
    CasoModo{"d", "000141EB"},
    CasoModo{"X", "texto"},
    CasoModo{"", "texto"},
    CasoModo{"CD", "texto"}));

class CriptografarInvalido : public testing::TestWithParam<const char *> {};

TEST_P(CriptografarInvalido, Recusa)
{
    EXPECT_THROW(criptografar(QStringLiteral("D"), QString::fromUtf8(GetParam())),
                 std::invalid_argument);
}

// Malformed input throws instead of giving an empty text. "0141E" and "0" have an odd length; the
// others are even but hold characters that are not hex digits. A sign or a 0x prefix must be
// refused too, although common number parsers accept them.
INSTANTIATE_TEST_SUITE_P(Casos, CriptografarInvalido, testing::Values(
    "ZZ41", "0141E", "0", "01 4", "-141", "0x41"));

// The key set in config.ini beside the program.
class ConfigIni {
public:
    explicit ConfigIni(const char *conteudo)
    {
        // A null pointer leaves the folder without a config.ini, which differs from an empty file.
        if (conteudo) {
            // The file object ends with this block, which flushes and closes it before the folder
            // is put to use.
            QFile f(m_dir.filePath(QStringLiteral("config.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(conteudo);
        }
        setAppDir(m_dir.path());
    }
    // The destructor body runs before m_dir is destroyed, so the application directory is reset
    // before the folder it pointed to is deleted.
    ~ConfigIni() { setAppDir(QString()); }

private:
    QTemporaryDir m_dir;
};

struct CasoIni {
    const char *conteudo;  // nullptr: no file
    const char *chave;     // nullptr: the default key
};

// Streaming a null const char* is undefined behaviour, so the row without a file needs its own
// text.
void PrintTo(const CasoIni &c, std::ostream *os) { *os << (c.conteudo ? c.conteudo : "(sem arquivo)"); }

class ChaveCriptografia : public testing::TestWithParam<CasoIni> {};

TEST_P(ChaveCriptografia, Le)
{
    // The object needs a name: a temporary would end with this statement and its folder would be
    // gone before the key is read.
    ConfigIni ini(GetParam().conteudo);
    // The rows expect different keys within one process, so a key read for an earlier case must
    // not be kept and returned here.
    EXPECT_EQ(chavecriptografia(),
              GetParam().chave ? QString::fromUtf8(GetParam().chave) : CHAVECRIPTOGRAFIA_PADRAO);
}

// Section and key names match in either case, and blanks around the equals sign are dropped while
// those inside the key stay. The same key name in another section is ignored. A missing file, a
// missing entry, an empty value and the value with an emoji lead to the default key.
INSTANTIATE_TEST_SUITE_P(Casos, ChaveCriptografia, testing::Values(
    CasoIni{nullptr, nullptr},
    CasoIni{"[geral]\nbase=/dados/brevant.fdb\n", nullptr},
    CasoIni{"[geral]\nchavecriptografia=ABC DEF 123\n", "ABC DEF 123"},
    CasoIni{"[GERAL]\r\nChaveCriptografia = XYZ789\r\n", "XYZ789"},
    CasoIni{"[outra]\nchavecriptografia=NAO\n[Geral]\nchavecriptografia=SIM\n", "SIM"},
    CasoIni{"[geral]\nchavecriptografia=\n", nullptr},
    CasoIni{"[geral]\nchavecriptografia=chave😀\n", nullptr}));

TEST(CriptografarChave, UsaAChaveConfigurada)
{
    ConfigIni ini("[geral]\nchavecriptografia=OUTRA CHAVE 123\n");
    const QString texto = QString::fromUtf8("Conexão do módulo móvel");
    const QString cifrado = criptografar(QStringLiteral("C"), texto);
    EXPECT_EQ(criptografar(QStringLiteral("D"), cifrado), texto);
    // Passing the configured key by hand must also read the text; without this, the round trip
    // above would pass even if the setting were ignored.
    EXPECT_EQ(criptografar(QStringLiteral("D"), cifrado, QStringLiteral("OUTRA CHAVE 123")), texto);
    // Reading with the wrong key gives a different text and must not throw.
    EXPECT_NE(criptografar(QStringLiteral("D"), cifrado, CHAVECRIPTOGRAFIA_PADRAO), texto);
}

// Adapter address.

TEST(ObterMac, SeisParesHexadecimais)
{
    const QString mac = obtermac();
    // Two calls in a row must agree, so the choice among several adapters has to be stable.
    EXPECT_EQ(mac, obtermac());

    // Adapters with a real address; an adapter that is up is preferred.
    QStringList enderecos, ativos;
    // The expected addresses come from the machine running the test, so it works with whatever
    // adapters are there.
    for (const QNetworkInterface &placa : QNetworkInterface::allInterfaces()) {
        const QString e = placa.hardwareAddress().toUpper();
        // A usual address has six pairs and five colons, 6 * 2 + 5 = 17 characters; other lengths,
        // loopback and the zero address are left out.
        if (placa.flags().testFlag(QNetworkInterface::IsLoopBack) || e.size() != 17
            || e == QLatin1String("00:00:00:00:00:00"))
            continue;
        enderecos << QString(e).replace(QLatin1Char(':'), QLatin1Char('-'));
        if (placa.flags().testFlag(QNetworkInterface::IsUp))
            ativos << enderecos.last();
    }
    // With no usable adapter the result is an empty text, not an error.
    if (enderecos.isEmpty()) {
        EXPECT_EQ(mac, QString());
    } else {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$"))
                        .match(mac).hasMatch()) << mac.toStdString();
        // If at least one adapter is up, the address must belong to one of those; which one is
        // left open. Otherwise an adapter that is down will do.
        EXPECT_TRUE((ativos.isEmpty() ? enderecos : ativos).contains(mac)) << mac.toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // No widgets are used here, so the core application object is enough.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
