// Barcode, digitable line and nosso-número rules of the slip banks.
#include "boleto/Bancos.h"
#include "boleto/CodigoBarras.h"

#include <gtest/gtest.h>

using namespace boleto;

namespace {

Titulo titulo(const char *banco, qint64 nn, QDate venc, double valor)
{
    Titulo t;
    t.cedente.numeroBanco = QString::fromLatin1(banco);
    t.nossoNumero = nn;
    t.vencimento = venc;
    t.dataDocumento = QDate(2025, 1, 10);
    t.valor = valor;
    return t;
}

Titulo bradesco(qint64 nn, const char *carteira = "09")
{
    Titulo t = titulo("237", nn, QDate(2025, 3, 10), 150.0);
    t.cedente.agencia = "1234";
    t.cedente.agenciaDigito = "5";
    t.cedente.conta = "0012345";
    t.cedente.contaDigito = "6";
    t.cedente.carteira = carteira;
    return t;
}

Titulo itau(qint64 nn, const char *agencia, const char *conta, const char *carteira)
{
    Titulo t = titulo("341", nn, QDate(2025, 2, 21), 1234.56);
    t.cedente.agencia = agencia;
    t.cedente.conta = conta;
    t.cedente.carteira = carteira;
    return t;
}

Titulo santander(qint64 nn)
{
    Titulo t = titulo("033", nn, QDate(2025, 2, 22), 99.90);
    t.cedente.codigoCedente = "1234567";
    t.cedente.carteira = "101";
    return t;
}

Titulo caixa(qint64 nn, const char *carteira = "RG")
{
    Titulo t = titulo("104", nn, QDate(2026, 1, 15), 250.0);
    t.cedente.agencia = "0655";
    t.cedente.codigoCedente = "123456";
    t.cedente.carteira = carteira;
    return t;
}

Titulo bancoBrasil(qint64 nn, const char *convenio, QDate venc = QDate(2025, 12, 31), double valor = 10.0,
                   const char *carteira = "18")
{
    Titulo t = titulo("001", nn, venc, valor);
    t.cedente.agencia = "1234";
    t.cedente.agenciaDigito = "3";
    t.cedente.conta = "00012345";
    t.cedente.contaDigito = "1";
    t.cedente.convenio = convenio;
    t.cedente.carteira = carteira;
    return t;
}

Titulo sicoob(qint64 nn)
{
    Titulo t = titulo("756", nn, QDate(2025, 6, 30), 500.0);
    t.cedente.agencia = "3069";
    t.cedente.codigoCedente = "123456";
    t.cedente.modalidade = "01";
    t.cedente.carteira = "1";
    return t;
}

Titulo sicredi(qint64 nn)
{
    Titulo t = titulo("748", nn, QDate(2025, 5, 5), 75.50);
    t.cedente.agencia = "0710";
    t.cedente.agenciaDigito = "05";
    t.cedente.codigoCedente = "12345";
    return t;
}

Titulo banrisul(qint64 nn)
{
    Titulo t = titulo("041", nn, QDate(2025, 4, 1), 33.33);
    t.cedente.agencia = "0100";
    t.cedente.codigoCedente = "0000470";
    return t;
}

QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return QString();
}

} // namespace

TEST(FatorVencimento, AntesEDepoisDoReinicioDe2025)
{
    struct { QDate data; int fator; } casos[] = {
        {QDate(2000, 7, 3), 1000},
        {QDate(2000, 7, 4), 1001},
        {QDate(2016, 7, 20), 6861},
        {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},
        {QDate(2025, 2, 23), 1001},
        {QDate(2025, 2, 22).addDays(8999), 9999},
        {QDate(2025, 2, 22).addDays(9000), 1000},
    };
    for (const auto &c : casos)
        EXPECT_EQ(fatorVencimento(c.data), c.fator) << c.data.toString("dd/MM/yyyy").toStdString();
    EXPECT_FALSE(mensagemDe([] { fatorVencimento(QDate(2000, 7, 2)); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { fatorVencimento(QDate()); }).isEmpty());
}

TEST(CodigoBarras, DigitosDeVerificacao)
{
    // The three fields of the published Banco do Brasil line below.
    EXPECT_EQ(modulo10("001900000"), 9);
    EXPECT_EQ(modulo10("0288031000"), 4);
    EXPECT_EQ(modulo10("0000117617"), 1);
    // The general digit: remainders that give 0, 10 or 11 become 1.
    QString c = "0019" "6861" "0000005000" "0000002880310000000117617";
    EXPECT_EQ(digitoGeral(c), 3);
    EXPECT_TRUE(codigoBarrasValido("00193686100000050000000002880310000000117617"));
    EXPECT_FALSE(codigoBarrasValido("00194686100000050000000002880310000000117617"));
    EXPECT_FALSE(codigoBarrasValido("0019368610000005000000000288031000000011761"));
}

// A slip of Banco do Brasil published with its digitable line (convênio of 7 digits).
TEST(CodigoBarras, ExemploPublicadoDoBancoDoBrasil)
{
    Titulo t = bancoBrasil(1176, "2880310", QDate(2016, 7, 20), 50.0, "17");
    Calculo c = calcular(t);
    EXPECT_EQ(c.linhaDigitavel, "00190.00009 02880.310004 00001.176171 3 68610000005000");
    EXPECT_EQ(c.codigoBarras, "00193686100000050000000002880310000000117617");
    EXPECT_EQ(c.nossoNumeroImpresso, "28803100000001176");
    EXPECT_EQ(c.nossoNumeroCompleto, "28803100000001176");
}

TEST(CodigoBarras, ValorEDataRecusados)
{
    Titulo t = bradesco(1);
    t.valor = 0;
    EXPECT_EQ(mensagemDe([&] { calcular(t); }), "O valor do boleto deve ser maior que zero.");
    t.valor = 100000000.0;
    EXPECT_FALSE(mensagemDe([&] { calcular(t); }).isEmpty());
    t.valor = 10;
    t.vencimento = QDate(1999, 1, 1);
    EXPECT_FALSE(mensagemDe([&] { calcular(t); }).isEmpty());
    // Cents are rounded, not cut: 0.29 * 100 is 28.999...
    t.vencimento = QDate(2025, 3, 10);
    t.valor = 0.29;
    EXPECT_EQ(calcular(t).codigoBarras.mid(9, 10), "0000000029");
}

// Worked examples of the banks' manuals for the nosso-número digits.
TEST(NossoNumero, ExemplosDosManuais)
{
    // Bradesco: carteira 19, number 00000000002 -> 8; remainder 1 gives "P".
    EXPECT_EQ(calcular(bradesco(2, "19")).nossoNumeroImpresso, "19/00000000002-8");
    // Itaú: agência 0057, conta 12345, carteira 110, number 12345678 -> DAC 8.
    EXPECT_EQ(calcular(itau(12345678, "0057", "12345", "110")).nossoNumeroImpresso, "110/12345678-8");
    // Santander: 566612457800 -> 2; 400000192433 (remainder 1) -> 0.
    EXPECT_EQ(calcular(santander(566612457800LL)).digitoNossoNumero, "2");
    EXPECT_EQ(calcular(santander(400000192433LL)).digitoNossoNumero, "0");
}

TEST(NossoNumero, DigitoPDoBradesco)
{
    // Find a number whose remainder is 1 and check the letter is used, never "10".
    bool achou = false;
    for (qint64 n = 1; n < 200 && !achou; ++n) {
        Calculo c = calcular(bradesco(n));
        EXPECT_EQ(c.digitoNossoNumero.size(), 1);
        if (c.digitoNossoNumero == "P")
            achou = true;
    }
    EXPECT_TRUE(achou);
}

// One slip per bank: the digitable line, the printed number and the full number.
struct CasoBanco {
    const char *nome;
    std::function<Titulo()> titulo;
    const char *linha;
    const char *impresso;
    const char *completo;
};

class PorBanco : public testing::TestWithParam<CasoBanco> {};

TEST_P(PorBanco, LinhaDigitavelENossoNumero)
{
    const CasoBanco &caso = GetParam();
    Calculo c = calcular(caso.titulo());
    EXPECT_EQ(c.linhaDigitavel, caso.linha);
    EXPECT_EQ(c.nossoNumeroImpresso, caso.impresso);
    EXPECT_EQ(c.nossoNumeroCompleto, caso.completo);
    // Internal agreement: valid barcode, line and barcode carry the same digits, free
    // field in place, bank and currency first.
    EXPECT_TRUE(codigoBarrasValido(c.codigoBarras));
    EXPECT_EQ(codigoBarrasDaLinha(c.linhaDigitavel), c.codigoBarras);
    EXPECT_EQ(c.codigoBarras.mid(19), c.campoLivre);
    EXPECT_EQ(c.codigoBarras.left(4), c.banco + "9");
    EXPECT_EQ(c.linhaDigitavel.size(), 54);
}

INSTANTIATE_TEST_SUITE_P(Bancos, PorBanco, testing::Values(
    CasoBanco{"Bradesco", [] { return bradesco(123); },
              "23791.23405 90000.000019 23001.234501 5 10160000015000", "09/00000000123-9", "0900000000123"},
    CasoBanco{"Itau", [] { return itau(12345678, "0057", "12345", "109"); },
              "34191.09123 34567.800056 71234.570001 7 99990000123456", "109/12345678-0", "12345678"},
    CasoBanco{"Santander", [] { return santander(123); },
              "03399.12347 56700.000005 00123.601015 1 10000000009990", "000000000123-6", "000000000123"},
    CasoBanco{"Caixa", [] { return caixa(123); },
              "10491.23456 60000.100044 00000.012302 5 13270000025000", "14000000000000123-1", "14000000000000123"},
    CasoBanco{"BancoBrasil7", [] { return bancoBrasil(42, "1234567"); },
              "00190.00009 01234.567004 00000.042184 6 13120000001000", "12345670000000042", "12345670000000042"},
    CasoBanco{"BancoBrasil6", [] { return bancoBrasil(42, "123456"); },
              "00191.23454 60004.212340 00012.345187 6 13120000001000", "12345600042-4", "12345600042"},
    CasoBanco{"Sicoob", [] { return sicoob(42); },
              "75691.30698 01012.345607 00004.210019 4 11280000050000", "0000042-1", "0000042"},
    CasoBanco{"Sicredi", [] { return sicredi(42); },
              "74891.12529 00042.207100 05123.451048 8 10720000007550", "25/200042-2", "252000422"},
    CasoBanco{"Banrisul", [] { return banrisul(123); },
              "04192.10109 00000.470005 00012.340501 5 10380000003333", "00000123-00", "00000123"}),
    [](const testing::TestParamInfo<CasoBanco> &i) { return std::string(i.param.nome); });

TEST(Bancos, BancoDesconhecidoERecusado)
{
    for (const char *b : {"999", "399", "33", "", "237 x"}) {
        Titulo t = bradesco(1);
        t.cedente.numeroBanco = b;
        EXPECT_EQ(mensagemDe([&] { calcular(t); }),
                  QString("Banco \"%1\" não é suportado na emissão de boletos.").arg(b));
    }
    EXPECT_EQ(bancosSuportados(), QStringList({"237", "341", "033", "041", "104", "001", "756", "748"}));
}

TEST(Bancos, DadosDaContaForaDoTamanhoSaoRecusados)
{
    Titulo t = bradesco(1);
    t.cedente.agencia = "12345";
    EXPECT_TRUE(mensagemDe([&] { calcular(t); }).contains("agência"));
    t = bradesco(1);
    t.cedente.agencia = "01234";  // a leading zero fits
    EXPECT_NO_THROW(calcular(t));
    t = bradesco(100000000000LL);  // 12 digits
    EXPECT_TRUE(mensagemDe([&] { calcular(t); }).contains("Nosso número"));
    t = bradesco(0);
    EXPECT_FALSE(mensagemDe([&] { calcular(t); }).isEmpty());
    t = bancoBrasil(1, "12345");
    EXPECT_TRUE(mensagemDe([&] { calcular(t); }).contains("Convênio"));
    t = bancoBrasil(100000, "123456");  // 6 digits after a convênio of 6
    EXPECT_FALSE(mensagemDe([&] { calcular(t); }).isEmpty());
    t = itau(1, "0057", "12345", "198");
    EXPECT_TRUE(mensagemDe([&] { calcular(t); }).contains("198"));
    t = sicredi(1);
    t.cedente.agenciaDigito.clear();
    EXPECT_TRUE(mensagemDe([&] { calcular(t); }).contains("posto"));
}

TEST(Bancos, CaixaSemRegistroEItauCarteiraSimples)
{
    Calculo c = calcular(caixa(123, "SR"));
    EXPECT_EQ(c.nossoNumeroCompleto, "24000000000000123");
    EXPECT_EQ(c.campoLivre.mid(10, 1), "2");  // first constant: without registration
    EXPECT_EQ(c.campoLivre.mid(14, 1), "4");  // second constant: issued by the beneficiary
    // Carteira 126: the DAC covers carteira and number only.
    Calculo a = calcular(itau(12345678, "0057", "12345", "126"));
    Calculo b = calcular(itau(12345678, "9999", "99999", "126"));
    EXPECT_EQ(a.digitoNossoNumero, b.digitoNossoNumero);
}

// The full-number rule as written for each bank from its formatted field.
TEST(NossoNumeroCompleto, RegraPorBanco)
{
    struct { const char *banco, *campo, *carteira, *nn, *completo; } casos[] = {
        {"104", "", "SR", "123", "24000000000000123"},
        {"104", "", "RG", "123", "14000000000000123"},
        {"104", "", "", "1234567890123456789", "14123456789012345"},
        {"399", "ABC1234567890123456789XYZ", "", "", "1234567890123456789"},
        {"748", "25/200042-2", "", "", "252000422"},
        {"237", "09/00000000123-9", "", "", "0900000000123"},
        {"033", "000000000123-6", "", "", "000000000123"},
        {"756", "0000042-1", "", "", "0000042"},
        {"999", "12.34-5", "", "", "1234"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(regraNossoNumeroCompleto(c.banco, c.campo, c.carteira, c.nn), c.completo) << c.banco;
    EXPECT_EQ(QString(casos[0].completo).size(), 17);
}

TEST(NossoNumeroCompleto, ChaveDoRetorno)
{
    EXPECT_EQ(chaveRetorno("237", "09", "00000000123"), "0900000000123");
    EXPECT_EQ(chaveRetorno("104", "14", "000000000000123"), "14000000000000123");
    // A carteira that already holds the number keeps only what is left of it.
    EXPECT_EQ(chaveRetorno("104", "14000000000000123", "000000000000123"), "14000000000000123");
    EXPECT_EQ(chaveRetorno("341", "109", "12345678"), "12345678");
    EXPECT_EQ(chaveRetorno("748", "A", "252000422"), "252000422");
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
