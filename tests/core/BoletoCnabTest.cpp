// Remittance and return files: reference files laid out field by field, and the
// agreement between what a remittance sends and what the return is matched on.
#include "boleto/CnabInterno.h"
#include "VexaUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace boleto;

namespace {

QString b(int n) { return QString(n, ' '); }
QString z(int n) { return QString(n, '0'); }
QString a(const char *t, int n) { return QString::fromUtf8(t).leftJustified(n, ' '); }

Cedente conta(const char *banco, const char *cnab)
{
    Cedente c;
    c.numeroBanco = banco;
    c.nome = "Oficina Exemplo Ltda";
    c.cpfCnpj = "12.345.678/0001-95";
    c.agencia = "1234";
    c.agenciaDigito = "5";
    c.conta = "0012345";
    c.contaDigito = "6";
    c.codigoCedente = "4567890";
    c.carteira = "09";
    c.cnab = cnab;
    return c;
}

QList<Titulo> titulos()
{
    Titulo t1;
    t1.nossoNumero = 123;
    t1.vencimento = QDate(2025, 4, 10);
    t1.valor = 150.0;
    t1.numeroDocumento = "000123/01";
    t1.seuNumero = "501";
    t1.especieDoc = "DM";
    t1.dataDocumento = QDate(2025, 3, 16);
    t1.valorMoraJuros = 0.10;
    t1.percentualMulta = 2.0;
    t1.sacado = {"João da Silva", "123.456.789-09", "Rua Ácida", "10", "Centro", "Porto Alegre", "RS", "90010-150"};
    Titulo t2;
    t2.nossoNumero = 124;
    t2.vencimento = QDate(2025, 5, 10);
    t2.valor = 99.90;
    t2.numeroDocumento = "000123/02";
    t2.seuNumero = "502";
    t2.especieDoc = "";
    t2.aceite = true;
    t2.dataDocumento = QDate(2025, 3, 16);
    t2.sacado = {"Empresa Cliente SA", "98.765.432/0001-10", "Av. Brasil", "2000", "São João", "Canoas", "RS",
                 "92000-000"};
    return {t1, t2};
}

Remessa remessa(const Cedente &c, QList<Titulo> ts = titulos())
{
    Remessa r;
    r.cedente = c;
    r.titulos = ts;
    r.numero = 7;
    r.data = QDateTime(QDate(2025, 3, 16), QTime(14, 30, 5));
    return r;
}

QStringList linhasDe(const QByteArray &arquivo)
{
    EXPECT_TRUE(arquivo.endsWith("\r\n"));
    QStringList l = QString::fromLatin1(arquivo).split("\r\n");
    l.removeLast();
    return l;
}

const Leiaute &leiaute(const char *nome)
{
    for (const Leiaute *l : leiautes240())
        if (qstrcmp(l->nome, nome) == 0)
            return *l;
    for (const Leiaute *l : leiautes400())
        if (qstrcmp(l->nome, nome) == 0)
            return *l;
    throw std::runtime_error(nome);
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

TEST(Cnab, LeiautesCobremORegistroInteiro)
{
    for (const Leiaute *l : leiautes240()) {
        EXPECT_EQ(l->tamanho, 240);
        EXPECT_EQ(verificarLeiaute(*l), QString()) << l->nome;
    }
    for (const Leiaute *l : leiautes400()) {
        EXPECT_EQ(l->tamanho, 400);
        EXPECT_EQ(verificarLeiaute(*l), QString()) << l->nome;
    }
}

TEST(Cnab, CamposRecusamOQueNaoCabe)
{
    static const Leiaute l{"teste", 10, {{"numero", 1, 4, 'N'}, {"texto", 5, 8, 'A'}, {"fixo", 9, 10, 'X', "AB"}}};
    EXPECT_EQ(escrever(l, {{"numero", 12}, {"texto", "Ação longa"}}), "0012ACAOAB");
    EXPECT_EQ(escrever(l, {{"numero", "00123"}}), "0123    AB");
    EXPECT_FALSE(mensagemDe([] { escrever(l, {{"numero", 12345}}); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { escrever(l, {{"outro", 1}}); }).isEmpty());
    EXPECT_EQ(RemoverAcentos("Ação, pão, ÚNICO, º"), "Acao, pao, UNICO,  ");
}

// CNAB 240 of a Bradesco account: two titles, the first with interest and a fine (segment R).
TEST(Remessa240, ArquivoDeReferenciaBradesco)
{
    QStringList linhas = linhasDe(montarRemessa(remessa(conta("237", "240"))));
    const QString conv = "00000000000004567890";
    const QString contaFeb = "01234" "5" "000000012345" "6" " ";
    QStringList esperado = {
        // file header
        "237" "0000" "0" + b(9) + "2" "12345678000195" + conv + contaFeb + a("OFICINA EXEMPLO LTDA", 30)
            + a("BRADESCO", 30) + b(10) + "1" "16032025" "143005" "000007" "084" "01600" + b(20) + b(20) + b(29),
        // batch header
        "237" "0001" "1" "R" "01" "  " "042" " " "2" "012345678000195" + conv + contaFeb
            + a("OFICINA EXEMPLO LTDA", 30) + b(40) + b(40) + "00000007" "16032025" "00000000" + b(33),
        // title 1: P, Q, R
        "237" "0001" "3" "00001" "P" " " "01" + contaFeb + "009" "00000" "00000000123" "9" "1" "1" "1" "2" "2"
            + a("000123/01", 15) + "10042025" "000000000015000" "00000" " " "02" "N" "16032025"
            + "1" "11042025" "000000000000010" "0" + z(8) + z(15) + z(15) + z(15) + a("501", 25)
            + "3" "00" "0" "000" "09" "0000000000" " ",
        "237" "0001" "3" "00002" "Q" " " "01" "1" "000012345678909" + a("JOAO DA SILVA", 40)
            + a("RUA ACIDA, 10", 40) + a("CENTRO", 15) + "90010" "150" + a("PORTO ALEGRE", 15) + "RS"
            + "0" + z(15) + b(40) + "000" + b(20) + b(8),
        "237" "0001" "3" "00003" "R" " " "01" "0" + z(8) + z(15) + "0" + z(8) + z(15)
            + "2" "11042025" "000000000000200" + b(10) + b(40) + b(40) + b(20) + z(8) + "000" "00000" " "
            + z(12) + " " " " "0" + b(9),
        // title 2: P, Q
        "237" "0001" "3" "00004" "P" " " "01" + contaFeb + "009" "00000" "00000000124" "7" "1" "1" "1" "2" "2"
            + a("000123/02", 15) + "10052025" "000000000009990" "00000" " " "02" "A" "16032025"
            + "3" + z(8) + z(15) + "0" + z(8) + z(15) + z(15) + z(15) + a("502", 25)
            + "3" "00" "0" "000" "09" "0000000000" " ",
        "237" "0001" "3" "00005" "Q" " " "01" "2" "098765432000110" + a("EMPRESA CLIENTE SA", 40)
            + a("AV. BRASIL, 2000", 40) + a("SAO JOAO", 15) + "92000" "000" + a("CANOAS", 15) + "RS"
            + "0" + z(15) + b(40) + "000" + b(20) + b(8),
        // batch trailer: 7 records, 2 titles, R$ 249,90
        "237" "0001" "5" + b(9) + "000007" "000002" "00000000000024990" + "000000" + z(17) + "000000" + z(17)
            + "000000" + z(17) + b(8) + b(117),
        // file trailer: one batch, 9 records
        "237" "9999" "9" + b(9) + "000001" "000009" "000000" + b(205),
    };
    ASSERT_EQ(linhas.size(), esperado.size());
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas.at(i).size(), 240) << i;
        EXPECT_EQ(linhas.at(i), esperado.at(i)) << "linha " << i + 1;
    }
}

// CNAB 400 of the same Bradesco account and titles.
TEST(Remessa400, ArquivoDeReferenciaBradesco)
{
    QStringList linhas = linhasDe(montarRemessa(remessa(conta("237", "400"))));
    QStringList esperado = {
        "0" "1" "REMESSA" "01" "COBRANCA       " "00000000000004567890" + a("OFICINA EXEMPLO LTDA", 30)
            + "237" "BRADESCO       " "160325" + b(8) + "MX" "0000007" + b(277) + "000001",
        "1" "00000" "0" "00000" "0000000" "0" "0" "009" "01234" "0012345" "6" + a("501", 25) + "000" "2" "0200"
            "00000000123" "9" "0000000000" "2" "N" + b(10) + " " "2" "  " "01" + a("000123/01", 10) + "100425"
            "0000000015000" "000" "00000" "01" "N" "160325" "00" "00" "0000000000010" "000000" + z(13) + z(13)
            + z(13) + "01" "00012345678909" + a("JOAO DA SILVA", 40) + a("RUA ACIDA, 10", 40) + b(12)
            + "90010" "150" + b(60) + "000002",
        "1" "00000" "0" "00000" "0000000" "0" "0" "009" "01234" "0012345" "6" + a("502", 25) + "000" "0" "0000"
            "00000000124" "7" "0000000000" "2" "N" + b(10) + " " "2" "  " "01" + a("000123/02", 10) + "100525"
            "0000000009990" "000" "00000" "01" "N" "160325" "00" "00" + z(13) + "000000" + z(13) + z(13)
            + z(13) + "02" "98765432000110" + a("EMPRESA CLIENTE SA", 40) + a("AV. BRASIL, 2000", 40) + b(12)
            + "92000" "000" + b(60) + "000003",
        "9" + b(393) + "000004",
    };
    ASSERT_EQ(linhas.size(), esperado.size());
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas.at(i).size(), 400) << i;
        EXPECT_EQ(linhas.at(i), esperado.at(i)) << "linha " << i + 1;
    }
}

// A CNAB 240 return of that account as the bank sends it: two paid titles and an entry
// confirmation.
TEST(Retorno240, ArquivoDeReferenciaBradesco)
{
    const QString contaFeb = "01234" "5" "000000012345" "6" " ";
    auto t = [&](const char *seq, const char *mov, const char *nn, const char *doc, const char *valor,
                 const char *tarifa, const char *seu) {
        return QString("237" "0001" "3") + seq + "T" " " + mov + contaFeb + "009" "00000" + nn + "0" + "1"
            + a(doc, 15) + "10042025" + valor + "237" "01234" " " + a(seu, 25) + "09" "1" "000012345678909"
            + a("JOAO DA SILVA", 40) + z(10) + tarifa + b(10) + b(17);
    };
    auto u = [&](const char *seq, const char *mov, const char *pago, const char *ocorrencia) {
        return QString("237" "0001" "3") + seq + "U" " " + mov + z(15) + z(15) + z(15) + z(15) + pago + pago
            + z(15) + z(15) + ocorrencia + "14042025" + b(4) + z(8) + z(15) + b(30) + "000" + b(20) + b(7);
    };
    QStringList linhas = {
        "237" "0000" "0" + b(9) + "2" "12345678000195" + a("00000000000004567890", 20) + contaFeb
            + a("OFICINA EXEMPLO LTDA", 30) + a("BRADESCO", 30) + b(10) + "2" "14042025" "060000" "000031"
            "084" "01600" + b(69),
        "237" "0001" "1" "T" "01" "  " "042" " " "2" "012345678000195" + a("00000000000004567890", 20)
            + contaFeb + a("OFICINA EXEMPLO LTDA", 30) + b(80) + "00000031" "14042025" "00000000" + b(33),
        t("00001", "06", "00000000123", "000123/01", "000000000015000", "000000000000250", "501"),
        u("00002", "06", "000000000015000", "12042025"),
        t("00003", "06", "00000000124", "000123/02", "000000000009990", "000000000000250", "502"),
        u("00004", "06", "000000000009990", "12042025"),
        t("00005", "02", "00000000999", "000777", "000000000005000", "000000000000100", "777"),
        u("00006", "02", "000000000000000", "11042025"),
        "237" "0001" "5" + b(9) + "000008" + b(217),
        "237" "9999" "9" + b(9) + "000001" "000010" + b(211),
    };
    for (const QString &l : linhas)
        ASSERT_EQ(l.size(), 240) << l.toStdString();
    Retorno r = lerRetorno(linhas.join("\r\n").toLatin1() + "\r\n", conta("237", "240"));
    EXPECT_EQ(r.layout, "240");
    EXPECT_EQ(r.banco, "237");
    EXPECT_EQ(r.numeroArquivo, 31);
    EXPECT_EQ(r.dataArquivo, QDate(2025, 4, 14));
    ASSERT_EQ(r.titulos.size(), 3);
    const TituloRetorno &p1 = r.titulos.at(0);
    EXPECT_EQ(p1.nossoNumero, "00000000123");
    EXPECT_EQ(p1.carteira, "09");
    EXPECT_EQ(p1.ocorrencia, "06");
    EXPECT_EQ(p1.seuNumero, "501");
    EXPECT_EQ(p1.numeroDocumento, "000123/01");
    EXPECT_EQ(p1.vencimento, QDate(2025, 4, 10));
    EXPECT_EQ(p1.dataOcorrencia, QDate(2025, 4, 12));
    EXPECT_EQ(p1.dataCredito, QDate(2025, 4, 14));
    EXPECT_DOUBLE_EQ(p1.valorTitulo, 150.0);
    EXPECT_DOUBLE_EQ(p1.valorRecebido, 150.0);
    EXPECT_DOUBLE_EQ(p1.valorDespesaCobranca, 2.50);
    EXPECT_DOUBLE_EQ(r.titulos.at(1).valorRecebido, 99.90);
    EXPECT_DOUBLE_EQ(r.titulos.at(2).valorRecebido, 0);
    EXPECT_DOUBLE_EQ(r.titulos.at(2).valorDespesaCobranca, 1.0);
    // The keys are the slips' full numbers.
    Titulo t1 = titulos().at(0), t2 = titulos().at(1);
    t1.cedente = t2.cedente = conta("237", "240");
    EXPECT_EQ(p1.chave, calcular(t1).nossoNumeroCompleto);
    EXPECT_EQ(r.titulos.at(1).chave, calcular(t2).nossoNumeroCompleto);
    EXPECT_EQ(r.titulos.at(2).chave, "0900000000999");
}

TEST(Retorno400, ArquivoDeReferenciaBradesco)
{
    auto detalhe = [](const char *nn, const char *dv, const char *ocorrencia, const char *data, const char *doc,
                      const char *valor, const char *tarifa, const char *pago, const char *seq) {
        return QString("1" "02" "12345678000195" "000" "0" "009" "01234" "0012345" "6") + a("501", 25) + z(8)
            + nn + dv + z(10) + z(12) + " " "  " "9" + ocorrencia + data + a(doc, 10) + a(nn, 20) + "100425"
            + valor + "237" "01234" "01" + tarifa + z(13) + z(13) + z(13) + z(13) + z(13) + pago + z(13) + z(13)
            + "  " " " "140425" "   " + b(10) + b(4) + b(10) + b(40) + "  " + b(10) + b(14) + seq;
    };
    QStringList linhas = {
        "0" "2" "RETORNO" "01" "COBRANCA       " "00000000000004567890" + a("OFICINA EXEMPLO LTDA", 30)
            + "237" "BRADESCO       " "140425" "01600000" "00031" + b(266) + "140425" + b(9) + "000001",
        detalhe("00000000123", "9", "06", "120425", "000123/01", "0000000015000", "0000000000250", "0000000015000",
                "000002"),
        detalhe("00000000124", "7", "06", "120425", "000123/02", "0000000009990", "0000000000250", "0000000009990",
                "000003"),
        detalhe("00000000999", "P", "02", "110425", "000777", "0000000005000", "0000000000100", "0000000000000",
                "000004"),
        "9" "2" "01" "237" + b(387) + "000005",
    };
    for (const QString &l : linhas)
        ASSERT_EQ(l.size(), 400) << l.toStdString();
    Retorno r = lerRetorno(linhas.join("\n").toLatin1(), conta("237", "400"));
    EXPECT_EQ(r.layout, "400");
    EXPECT_EQ(r.dataArquivo, QDate(2025, 4, 14));
    ASSERT_EQ(r.titulos.size(), 3);
    EXPECT_EQ(r.titulos.at(0).chave, "0900000000123");
    EXPECT_EQ(r.titulos.at(0).ocorrencia, "06");
    EXPECT_EQ(r.titulos.at(0).dataOcorrencia, QDate(2025, 4, 12));
    EXPECT_EQ(r.titulos.at(0).dataCredito, QDate(2025, 4, 14));
    EXPECT_EQ(r.titulos.at(0).seuNumero, "501");
    EXPECT_DOUBLE_EQ(r.titulos.at(0).valorRecebido, 150.0);
    EXPECT_DOUBLE_EQ(r.titulos.at(0).valorDespesaCobranca, 2.5);
    EXPECT_DOUBLE_EQ(r.titulos.at(1).valorRecebido, 99.9);
    EXPECT_DOUBLE_EQ(r.titulos.at(2).valorRecebido, 0);
    EXPECT_EQ(r.titulos.at(2).chave, "0900000000999");
}

// Every bank and layout: the return built from what the remittance sent finds the
// slip by its full number.
struct CasoRoundTrip {
    const char *banco;
    const char *cnab;
    const char *leiauteRetorno;
    // Pieces of the remittance's detail record copied into the return's fields.
    std::vector<std::tuple<int, int, const char *>> copias;
};

class RoundTrip : public testing::TestWithParam<CasoRoundTrip> {};

TEST_P(RoundTrip, ChaveDoRetornoEONossoNumeroCompleto)
{
    const CasoRoundTrip &caso = GetParam();
    Cedente c = conta(caso.banco, caso.cnab);
    c.codigoCedente = QString(caso.banco) == "104" ? "123456" : QString(caso.banco) == "748" ? "12345" : "4567890";
    c.carteira = QString(caso.banco) == "341" ? "109" : QString(caso.banco) == "033" ? "101" : "18";
    if (QString(caso.banco) == "237")
        c.carteira = "09";
    if (QString(caso.banco) == "756")
        c.carteira = "1";
    c.convenio = QString(caso.banco) == "001" ? "1234567" : "1234";
    c.agenciaDigito = QString(caso.banco) == "748" ? "05" : "5";
    QStringList linhas = linhasDe(montarRemessa(remessa(c)));
    // The detail records of the first title.
    QString detalhe;
    for (const QString &l : linhas)
        if ((l.size() == 240 && l.mid(13, 1) == "P") || (l.size() == 400 && (l.at(0) == '1' || l.at(0) == '7'))) {
            detalhe = l;
            break;
        }
    ASSERT_FALSE(detalhe.isEmpty());
    const Leiaute &ret = leiaute(caso.leiauteRetorno);
    QString linha = escrever(ret, {});
    for (const auto &[inicio, tamanho, campo] : caso.copias) {
        const Campo *alvo = nullptr;
        for (const Campo &f : ret.campos)
            if (qstrcmp(f.nome, campo) == 0)
                alvo = &f;
        ASSERT_TRUE(alvo) << campo;
        linha.replace(alvo->inicio - 1, tamanho, detalhe.mid(inicio - 1, tamanho));
    }
    QStringList retorno;
    if (QString(caso.cnab) == "240") {
        QString h = linhas.first();
        h.replace(142, 1, "2");
        linha.replace(0, 3, caso.banco);
        linha.replace(13, 1, "T");
        QString u = escrever(leiaute("segmento U"), {{"banco", caso.banco}, {"valorPago", 150.0}});
        retorno = {h, linha, u};
    } else {
        QString h = escrever(leiaute("header de retorno"), {{"tipo", "0"}, {"operacao", "2"}, {"literal", "RETORNO"},
                                                            {"banco", caso.banco}, {"data", QDate(2025, 4, 14)}});
        linha.replace(253, 13, "0000000015000");
        retorno = {h, linha};
    }
    Retorno r = lerRetorno(retorno.join("\r\n").toLatin1(), c);
    ASSERT_EQ(r.titulos.size(), 1);
    Titulo t = titulos().first();
    t.cedente = c;
    EXPECT_EQ(r.titulos.first().chave, calcular(t).nossoNumeroCompleto);
    EXPECT_DOUBLE_EQ(r.titulos.first().valorRecebido, 150.0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, RoundTrip, testing::Values(
    CasoRoundTrip{"237", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"341", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"033", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"041", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"104", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"001", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"756", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"748", "240", "segmento T", {{38, 20, "nossoNumero"}}},
    CasoRoundTrip{"237", "400", "retorno Bradesco", {{21, 17, "identificacaoEmpresa"}, {71, 12, "nossoNumero"}}},
    CasoRoundTrip{"341", "400", "retorno Itaú", {{63, 8, "nossoNumero"}, {84, 3, "carteira"}}},
    CasoRoundTrip{"033", "400", "retorno Santander", {{63, 8, "nossoNumero"}}},
    CasoRoundTrip{"001", "400", "retorno Banco do Brasil", {{64, 17, "nossoNumero"}}}),
    [](const testing::TestParamInfo<CasoRoundTrip> &i) { return std::string(i.param.banco) + "_" + i.param.cnab; });

// Every 400 layout written: sizes, the record count and the bank's own fields.
TEST(Remessa400, OutrosBancos)
{
    Cedente itau = conta("341", "400");
    itau.conta = "12345";
    itau.carteira = "109";
    QStringList l = linhasDe(montarRemessa(remessa(itau)));
    ASSERT_EQ(l.size(), 5);   // header, title 1 and its fine record, title 2, trailer
    EXPECT_EQ(l.at(1).mid(62, 8), "00000123");
    EXPECT_EQ(l.at(1).mid(83, 3), "109");
    EXPECT_EQ(l.at(2).left(2), "22");                       // fine record, percentage
    EXPECT_EQ(l.at(2).mid(10, 13), "0000000000200");
    Cedente santander = conta("033", "400");
    santander.convenio = "12345678901234567890";
    santander.carteira = "101";
    l = linhasDe(montarRemessa(remessa(santander)));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.at(1).mid(62, 8), "00001236");              // 7 digits and the check digit
    EXPECT_EQ(l.at(3).mid(1, 6), "000004");
    EXPECT_EQ(l.at(3).mid(7, 13), "0000000024990");
    Cedente bb = conta("001", "400");
    bb.convenio = "1234567";
    bb.carteira = "17";
    bb.modalidade = "019";
    l = linhasDe(montarRemessa(remessa(bb)));
    EXPECT_EQ(l.at(1).left(1), "7");
    EXPECT_EQ(l.at(1).mid(63, 17), "12345670000000123");
    for (const QString &linha : l)
        EXPECT_EQ(linha.size(), 400);
    bb.convenio = "123456";
    EXPECT_TRUE(mensagemDe([&] { montarRemessa(remessa(bb)); }).contains("7 dígitos"));
    for (const char *banco : {"104", "756", "748", "041"})
        EXPECT_EQ(mensagemDe([&] { montarRemessa(remessa(conta(banco, "400"))); }),
                  QString("Layout CNAB 400 não disponível para o banco \"%1\"; configure a conta com CNAB 240.")
                      .arg(banco));
}

TEST(Remessa, RecusasEArquivo)
{
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("237", "300"))); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("999", "240"))); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("237", "240"), {})); }).isEmpty());

    QTemporaryDir dir;
    Remessa r = remessa(conta("237", "240"));
    QString caminho = gravarRemessa(r, dir.path(), "cb160301.rem");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), montarRemessa(r));
    // Never over an existing file; nothing left behind by a refusal.
    EXPECT_TRUE(mensagemDe([&] { gravarRemessa(r, dir.path(), "cb160301.rem"); }).contains("já existe"));
    EXPECT_TRUE(mensagemDe([&] { gravarRemessa(r, dir.path() + "/nao-existe", "cb160302.rem"); }).contains("não existe"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"cb160301.rem"}));
    // A title that cannot be computed writes no file.
    Remessa ruim = remessa(conta("237", "240"));
    ruim.titulos[1].valor = 0;
    EXPECT_FALSE(mensagemDe([&] { gravarRemessa(ruim, dir.path(), "cb160303.rem"); }).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("cb160303.rem")));
}

TEST(Remessa, NomeDoArquivo)
{
    Cedente c = conta("237", "240");
    EXPECT_EQ(nomeArquivoRemessa(c, QDate(2025, 3, 16), 1), "cb160301.rem");
    EXPECT_EQ(nomeArquivoRemessa(c, QDate(2025, 3, 16), 3), "cb160303.rem");
    EXPECT_EQ(nomeArquivoRemessa(c, QDate(2025, 3, 16), 100), "cb1603100.rem");
    Cedente s = conta("748", "240");
    s.codigoCedente = "12345";
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 3, 16), 1), "123453" "16.CRM");
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 10, 5), 2), "12345O05.RM2");
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 12, 31), 1), "12345D31.CRM");
}

TEST(Retorno, ArquivosRecusados)
{
    QByteArray remessa240 = montarRemessa(remessa(conta("237", "240")));
    // A remittance is not a return.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(remessa240, conta("237", "240")); }),
              "O arquivo não é um arquivo de retorno.");
    QByteArray retorno = remessa240;
    retorno[142] = '2';
    EXPECT_NO_THROW(lerRetorno(retorno, conta("237", "240")));
    // Another bank's account.
    Cedente itau = conta("341", "240");
    EXPECT_EQ(mensagemDe([&] { lerRetorno(retorno, itau); }),
              "O arquivo de retorno é do banco 237, e a conta é do banco 341.");
    // Another beneficiary.
    Cedente outra = conta("237", "240");
    outra.cpfCnpj = "11.222.333/0001-81";
    EXPECT_TRUE(mensagemDe([&] { lerRetorno(retorno, outra); }).contains("beneficiário"));
    EXPECT_EQ(mensagemDe([] { lerRetorno(QByteArray("texto qualquer\n"), conta("237", "240")); }),
              "O arquivo não é um arquivo de retorno CNAB 240 ou 400.");
    EXPECT_EQ(mensagemDe([] { lerRetorno(QByteArray(), conta("237", "240")); }), "O arquivo de retorno está vazio.");
    EXPECT_TRUE(mensagemDe([] { lerRetorno(QString("/nao/existe.ret"), conta("237", "240")); }).contains("ler"));
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
