// Remittance and return files of every bank and layout: the field table of each bank's
// manual beside the file the program writes, and return files laid out as each bank
// writes them (RetornosBanco.h), damaged ones included.
#include "RetornosBanco.h"
#include "boleto/CnabInterno.h"
#include "VexaUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace boleto;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The account of each bank: the same company, with what each bank asks of it.
Cedente conta(const QString &banco, const char *cnab, const char *convenio = nullptr)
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
    if (banco == "341") {
        c.conta = "12345";
        c.contaDigito = "1";
        c.carteira = "109";
    } else if (banco == "033") {
        c.carteira = "101";
        c.convenio = "123400004567890";   // transmission code
    } else if (banco == "041") {
        c.carteira = "1";
    } else if (banco == "104") {
        c.codigoCedente = "123456";
        c.carteira = "RG";
    } else if (banco == "001") {
        c.convenio = convenio ? convenio : "1234567";
        c.carteira = "17";
        c.modalidade = "019";
    } else if (banco == "756") {
        c.agencia = "3069";
        c.modalidade = "01";
        c.carteira = "1";
    } else if (banco == "748") {
        c.agencia = "0100";
        c.agenciaDigito = "05";
        c.codigoCedente = "12345";
        c.carteira = "A";
    }
    return c;
}

// Two titles: the first with interest and a fine, the second a company's, accepted.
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

QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return QString();
}

QString b(int n) { return QString(n, ' '); }
QString z(int n) { return QString(n, '0'); }
QString a(const char *t, int n) { return QString::fromUtf8(t).leftJustified(n, ' '); }

// A field of the manual with what it holds for the known titles: the record (line of the
// file, from 0), the positions and the content.
struct Esperado {
    int registro;
    int inicio;
    int fim;
    QString conteudo;
};
using Tabela = std::vector<Esperado>;

struct CasoRemessa {
    const char *nome;
    const char *banco;
    const char *cnab;
    const char *convenio;
    int registros;
    Tabela (*tabela)();
};

// ---- CNAB 240 ------------------------------------------------------------------------------
// Records: 0 file header, 1 batch header, 2-4 segments P, Q, R of the first title, 5-6 P and Q
// of the second, 7 batch trailer, 8 file trailer.

// What the FEBRABAN layout fixes for every bank that keeps it.
Tabela febraban(const QString &banco)
{
    return {
        {0, 1, 3, banco}, {0, 4, 7, "0000"}, {0, 8, 8, "0"}, {0, 18, 18, "2"}, {0, 19, 32, "12345678000195"},
        {0, 73, 102, a("OFICINA EXEMPLO LTDA", 30)}, {0, 143, 143, "1"}, {0, 144, 151, "16032025"},
        {0, 152, 157, "143005"}, {0, 158, 163, "000007"},
        {1, 1, 3, banco}, {1, 4, 7, "0001"}, {1, 8, 8, "1"}, {1, 9, 9, "R"}, {1, 10, 11, "01"}, {1, 18, 18, "2"},
        {1, 19, 33, "012345678000195"}, {1, 74, 103, a("OFICINA EXEMPLO LTDA", 30)}, {1, 184, 191, "00000007"},
        {1, 192, 199, "16032025"},
        // P: due date, value, species (DM 02), acceptance, issue, interest of R$ 0,10 a day from the 11th
        {2, 8, 8, "3"}, {2, 9, 13, "00001"}, {2, 14, 14, "P"}, {2, 16, 17, "01"}, {2, 78, 85, "10042025"},
        {2, 86, 100, "000000000015000"}, {2, 107, 108, "02"}, {2, 109, 109, "N"}, {2, 110, 117, "16032025"},
        {2, 119, 126, "11042025"}, {2, 127, 141, "000000000000010"}, {2, 196, 220, a("501", 25)},
        {5, 9, 13, "00004"}, {5, 107, 108, "02"}, {5, 109, 109, "A"},
        // Q: the payer
        {3, 9, 13, "00002"}, {3, 14, 14, "Q"}, {3, 18, 18, "1"}, {3, 19, 33, "000012345678909"},
        {3, 74, 113, a("RUA ACIDA, 10", 40)}, {3, 114, 128, a("CENTRO", 15)}, {3, 129, 133, "90010"},
        {3, 134, 136, "150"}, {3, 137, 151, a("PORTO ALEGRE", 15)}, {3, 152, 153, "RS"},
        {6, 18, 18, "2"}, {6, 19, 33, "098765432000110"}, {6, 34, 73, a("EMPRESA CLIENTE SA", 40)},
        // R: fine of 2 % from the 11th
        {4, 9, 13, "00003"}, {4, 14, 14, "R"}, {4, 66, 66, "2"}, {4, 67, 74, "11042025"},
        {4, 75, 89, "000000000000200"},
        // trailers: 7 records in the batch, 9 in the file
        {7, 8, 8, "5"}, {7, 18, 23, "000007"}, {8, 4, 7, "9999"}, {8, 8, 8, "9"}, {8, 18, 23, "000001"},
        {8, 24, 29, "000009"},
    };
}

Tabela com(Tabela base, const Tabela &mais)
{
    base.insert(base.end(), mais.begin(), mais.end());
    return base;
}

Tabela bradesco240()
{
    return com(febraban("237"), {
        {0, 33, 52, "00000000000004567890"}, {0, 53, 57, "01234"}, {0, 58, 58, "5"}, {0, 59, 70, "000000012345"},
        {0, 71, 71, "6"}, {0, 103, 132, a("BRADESCO", 30)}, {0, 164, 166, "084"}, {0, 167, 171, "01600"},
        {1, 14, 16, "042"}, {1, 34, 53, "00000000000004567890"},
        // P: carteira 009, zeros, the 11 digits and the check digit
        {2, 18, 22, "01234"}, {2, 23, 23, "5"}, {2, 24, 35, "000000012345"}, {2, 36, 36, "6"},
        {2, 38, 40, "009"}, {2, 41, 45, "00000"}, {2, 46, 56, "00000000123"}, {2, 57, 57, "9"},
        {2, 58, 62, "11122"}, {2, 63, 77, a("000123/01", 15)}, {2, 118, 118, "1"}, {2, 221, 240, "3000000090000000000 "},
        {5, 46, 57, "000000001247"}, {5, 118, 118, "3"},
    });
}

Tabela itau240()
{
    return com(febraban("341"), {
        {0, 53, 53, "0"}, {0, 54, 57, "1234"}, {0, 58, 58, " "}, {0, 59, 65, "0000000"}, {0, 66, 70, "12345"},
        {0, 71, 71, " "}, {0, 72, 72, "1"}, {0, 103, 132, a("BANCO ITAU SA", 30)}, {0, 164, 166, "040"},
        {0, 226, 228, "000"},
        {1, 14, 16, "030"}, {1, 54, 54, "0"}, {1, 55, 58, "1234"}, {1, 60, 66, "0000000"}, {1, 67, 71, "12345"},
        {1, 73, 73, "1"},
        // P: zeros, agência, account and DAC, carteira, the 8 digits and their DAC
        {2, 18, 18, "0"}, {2, 19, 22, "1234"}, {2, 23, 23, " "}, {2, 24, 30, "0000000"}, {2, 31, 35, "12345"},
        {2, 36, 36, " "}, {2, 37, 37, "1"}, {2, 38, 40, "109"}, {2, 41, 48, "00000123"}, {2, 49, 49, "2"},
        {2, 50, 57, b(8)}, {2, 58, 62, "00000"}, {2, 63, 72, a("000123/01", 10)}, {2, 73, 77, b(5)},
        {2, 101, 105, "00000"}, {2, 106, 106, "0"}, {2, 118, 118, "0"}, {2, 142, 142, "0"},
        {2, 221, 221, "0"}, {2, 222, 223, "00"}, {2, 224, 224, "0"}, {2, 225, 226, "00"},
        {2, 227, 239, "0000000000000"}, {2, 240, 240, " "},
        {5, 41, 49, "000001240"},
        // Q: the payer's name in 30 positions
        {3, 34, 63, a("JOAO DA SILVA", 30)}, {3, 64, 73, b(10)},
    });
}

Tabela santander240()
{
    return {
        // file header: inscription type at 17, the CNPJ in 15, the transmission code at 33-47
        {0, 1, 3, "033"}, {0, 4, 7, "0000"}, {0, 8, 8, "0"}, {0, 9, 16, b(8)}, {0, 17, 17, "2"},
        {0, 18, 32, "012345678000195"}, {0, 33, 47, "123400004567890"}, {0, 48, 72, b(25)},
        {0, 73, 102, a("OFICINA EXEMPLO LTDA", 30)}, {0, 103, 132, a("BANCO SANTANDER", 30)}, {0, 143, 143, "1"},
        {0, 144, 151, "16032025"}, {0, 152, 157, b(6)}, {0, 158, 163, "000007"}, {0, 164, 166, "040"},
        {0, 167, 240, b(74)},
        {1, 9, 9, "R"}, {1, 14, 16, "030"}, {1, 18, 18, "2"}, {1, 19, 33, "012345678000195"}, {1, 34, 53, b(20)},
        {1, 54, 68, "123400004567890"}, {1, 69, 73, b(5)}, {1, 184, 191, "00000007"}, {1, 192, 199, "16032025"},
        {1, 200, 240, b(41)},
        // P: agência, account and the collection account, the 13-digit nosso número
        {2, 18, 21, "1234"}, {2, 22, 22, "5"}, {2, 23, 31, "000012345"}, {2, 32, 32, "6"},
        {2, 33, 41, "000012345"}, {2, 42, 42, "6"}, {2, 43, 44, b(2)}, {2, 45, 57, "0000000001236"},
        {2, 58, 58, "5"}, {2, 59, 59, "1"}, {2, 60, 60, "2"}, {2, 61, 62, b(2)}, {2, 63, 77, a("000123/01", 15)},
        {2, 78, 85, "10042025"}, {2, 86, 100, "000000000015000"}, {2, 101, 105, "00000"}, {2, 106, 106, " "},
        {2, 107, 108, "02"}, {2, 109, 109, "N"}, {2, 118, 118, "1"}, {2, 119, 126, "11042025"},
        {2, 127, 141, "000000000000010"}, {2, 196, 220, a("501", 25)}, {2, 221, 229, "000200000"},
        {2, 230, 240, b(11)},
        {5, 45, 57, "0000000001244"},
        {3, 14, 14, "Q"}, {3, 18, 18, "1"}, {3, 19, 33, "000012345678909"}, {3, 34, 73, a("JOAO DA SILVA", 40)},
        {3, 210, 221, "000000000000"}, {3, 222, 240, b(19)},
        {4, 14, 14, "R"}, {4, 42, 65, b(24)}, {4, 66, 66, "2"}, {4, 67, 74, "11042025"},
        {4, 75, 89, "000000000000200"}, {4, 90, 240, b(151)},
        {7, 8, 8, "5"}, {7, 18, 23, "000007"}, {7, 24, 240, b(217)},
        {8, 8, 8, "9"}, {8, 18, 23, "000001"}, {8, 24, 29, "000009"}, {8, 30, 240, b(211)},
    };
}

Tabela banrisul240()
{
    return com(febraban("041"), {
        {0, 33, 52, a("4567890", 20)}, {0, 103, 132, a("BANRISUL", 30)}, {0, 164, 166, "040"},
        {1, 14, 16, "020"}, {1, 34, 53, a("4567890", 20)},
        // P: the 8 digits and the two control digits
        {2, 38, 57, a("0000012300", 20)}, {2, 58, 58, "1"}, {5, 38, 47, "0000012483"},
    });
}

Tabela caixa240()
{
    return com(febraban("104"), {
        // file header: zeros at 33-52, agência, its digit and the 6-digit beneficiary code
        {0, 33, 52, z(20)}, {0, 53, 57, "01234"}, {0, 58, 58, "5"}, {0, 59, 64, "123456"}, {0, 65, 72, z(8)},
        {0, 103, 132, a("CAIXA ECONOMICA FEDERAL", 30)}, {0, 164, 166, "101"}, {0, 192, 211, a("REMESSA-PRODUCAO", 20)},
        {1, 14, 16, "060"}, {1, 34, 39, "123456"}, {1, 40, 53, z(14)}, {1, 54, 58, "01234"}, {1, 60, 65, "123456"},
        {1, 66, 73, z(8)},
        // P: code, zeros and the 17-digit nosso número (modality 14 and 15 digits) at 41-57
        {2, 18, 22, "01234"}, {2, 23, 23, "5"}, {2, 24, 29, "123456"}, {2, 30, 40, z(11)},
        {2, 41, 57, "14000000000000123"}, {2, 58, 62, "11220"}, {2, 63, 73, a("000123/01", 11)},
        {2, 74, 77, b(4)}, {2, 106, 106, "0"}, {2, 221, 227, "3002000"}, {2, 228, 229, "09"},
        {5, 41, 57, "14000000000000124"},
    });
}

Tabela bancoBrasil240()
{
    return com(febraban("001"), {
        // agreement: convênio, "0014", carteira and variation
        {0, 33, 52, "0012345670014170" "19  "}, {0, 103, 132, a("BANCO DO BRASIL S.A.", 30)},
        {0, 164, 166, "083"}, {1, 14, 16, "042"}, {1, 34, 53, "0012345670014170" "19  "},
        {2, 38, 57, a("12345670000000123", 20)}, {2, 58, 58, "7"},
    });
}

Tabela sicoob240()
{
    return com(febraban("756"), {
        {0, 33, 52, b(20)}, {0, 53, 57, "03069"}, {0, 103, 132, a("SICOOB", 30)}, {0, 164, 166, "081"},
        {1, 14, 16, "040"},
        // P: the number with its digit, instalment 01, modality 01, form 4
        {2, 38, 46, "000000123"}, {2, 47, 47, "0"}, {2, 48, 49, "01"}, {2, 50, 51, "01"}, {2, 52, 52, "4"},
        {2, 53, 57, b(5)}, {2, 58, 58, "1"},
    });
}

Tabela sicredi240()
{
    return com(febraban("748"), {
        {0, 33, 37, "12345"}, {0, 38, 52, b(15)}, {0, 53, 57, "00100"}, {0, 58, 58, "0"},
        {0, 103, 132, a("SICREDI", 30)}, {0, 164, 166, "081"}, {0, 167, 171, "01600"},
        {1, 14, 16, "040"}, {1, 34, 38, "12345"},
        // P: year, byte 2, the sequence and the check digit
        {2, 38, 57, a("252001230", 20)}, {5, 38, 46, "252001249"},
    });
}

// ---- CNAB 400 ------------------------------------------------------------------------------
// Records: 0 header, then each title's records, then the trailer.

Tabela cabecalho400(const char *banco, const char *nome)
{
    return {{0, 1, 1, "0"}, {0, 2, 2, "1"}, {0, 3, 9, "REMESSA"}, {0, 10, 11, "01"}, {0, 12, 26, a("COBRANCA", 15)},
            {0, 47, 76, a("OFICINA EXEMPLO LTDA", 30)}, {0, 77, 79, banco}, {0, 80, 94, a(nome, 15)},
            {0, 395, 400, "000001"}};
}

Tabela bradesco400()
{
    return com(cabecalho400("237", "BRADESCO"), {
        {0, 27, 46, "00000000000004567890"}, {0, 95, 100, "160325"}, {0, 109, 110, "MX"}, {0, 111, 117, "0000007"},
        {1, 1, 1, "1"}, {1, 2, 20, z(19)}, {1, 21, 37, "0" "009" "01234" "0012345" "6"}, {1, 38, 62, a("501", 25)},
        {1, 63, 65, "000"}, {1, 66, 66, "2"}, {1, 67, 70, "0200"}, {1, 71, 81, "00000000123"}, {1, 82, 82, "9"},
        {1, 83, 92, z(10)}, {1, 93, 93, "2"}, {1, 94, 94, "N"}, {1, 106, 106, "2"}, {1, 109, 110, "01"},
        {1, 111, 120, a("000123/01", 10)}, {1, 121, 126, "100425"}, {1, 127, 139, "0000000015000"},
        {1, 140, 147, z(8)}, {1, 148, 149, "01"}, {1, 150, 150, "N"}, {1, 151, 156, "160325"},
        {1, 157, 160, "0000"}, {1, 161, 173, "0000000000010"}, {1, 219, 220, "01"}, {1, 221, 234, "00012345678909"},
        {1, 235, 274, a("JOAO DA SILVA", 40)}, {1, 275, 314, a("RUA ACIDA, 10", 40)}, {1, 327, 334, "90010150"},
        {1, 395, 400, "000002"},
        {2, 66, 70, "00000"}, {2, 71, 82, "000000001247"}, {2, 219, 220, "02"}, {2, 395, 400, "000003"},
        {3, 1, 1, "9"}, {3, 2, 394, b(393)}, {3, 395, 400, "000004"},
    });
}

Tabela itau400()
{
    return com(cabecalho400("341", "BANCO ITAU SA"), {
        {0, 27, 30, "1234"}, {0, 31, 32, "00"}, {0, 33, 37, "12345"}, {0, 38, 38, "1"}, {0, 95, 100, "160325"},
        {1, 1, 1, "1"}, {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 21, "1234"}, {1, 22, 23, "00"},
        {1, 24, 28, "12345"}, {1, 29, 29, "1"}, {1, 34, 37, "0000"}, {1, 38, 62, a("501", 25)},
        {1, 63, 70, "00000123"}, {1, 71, 83, z(13)}, {1, 84, 86, "109"}, {1, 108, 108, "I"}, {1, 109, 110, "01"},
        {1, 111, 120, a("000123/01", 10)}, {1, 121, 126, "100425"}, {1, 127, 139, "0000000015000"},
        {1, 140, 142, "341"}, {1, 148, 149, "01"}, {1, 150, 150, "N"}, {1, 161, 173, "0000000000010"},
        {1, 219, 220, "01"}, {1, 221, 234, "00012345678909"}, {1, 235, 264, a("JOAO DA SILVA", 30)},
        {1, 275, 314, a("RUA ACIDA, 10", 40)}, {1, 315, 326, a("CENTRO", 12)}, {1, 327, 334, "90010150"},
        {1, 335, 349, a("PORTO ALEGRE", 15)}, {1, 350, 351, "RS"}, {1, 395, 400, "000002"},
        // the fine: a record of type 2 after its title
        {2, 1, 1, "2"}, {2, 2, 2, "2"}, {2, 3, 10, "11042025"}, {2, 11, 23, "0000000000200"}, {2, 395, 400, "000003"},
        {3, 1, 1, "1"}, {3, 63, 70, "00000124"}, {3, 150, 150, "A"}, {3, 395, 400, "000004"},
        {4, 1, 1, "9"}, {4, 395, 400, "000005"},
    });
}

Tabela santander400()
{
    return com(cabecalho400("033", "SANTANDER"), {
        {0, 27, 46, "00000123400004567890"}, {0, 95, 100, "160325"}, {0, 101, 116, z(16)}, {0, 392, 394, "000"},
        {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 37, "00000123400004567890"},
        {1, 38, 62, a("501", 25)}, {1, 63, 70, "00001236"}, {1, 78, 78, "4"}, {1, 79, 82, "0200"},
        {1, 102, 107, "110425"}, {1, 108, 108, "5"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)},
        {1, 121, 126, "100425"}, {1, 127, 139, "0000000015000"}, {1, 140, 142, "033"}, {1, 148, 149, "01"},
        {1, 150, 150, "N"}, {1, 161, 173, "0000000000010"}, {1, 219, 220, "01"}, {1, 235, 274, a("JOAO DA SILVA", 40)},
        {1, 327, 334, "90010150"}, {1, 383, 383, "I"}, {1, 384, 385, "45"}, {1, 395, 400, "000002"},
        {2, 63, 70, "00001244"}, {2, 78, 82, "00000"}, {2, 150, 150, "S"},
        // trailer: records in the file and the total of the titles
        {3, 1, 1, "9"}, {3, 2, 7, "000004"}, {3, 8, 20, "0000000024990"}, {3, 21, 394, z(374)}, {3, 395, 400, "000004"},
    });
}

Tabela bancoBrasil400()
{
    return com(cabecalho400("001", "BANCODOBRASIL"), {
        {0, 27, 30, "1234"}, {0, 31, 31, "5"}, {0, 32, 39, "00012345"}, {0, 40, 40, "6"}, {0, 41, 46, "000000"},
        {0, 95, 100, "160325"}, {0, 101, 107, "0000007"}, {0, 130, 136, "1234567"},
        {1, 1, 1, "7"}, {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 21, "1234"}, {1, 22, 22, "5"},
        {1, 23, 30, "00012345"}, {1, 31, 31, "6"}, {1, 32, 38, "1234567"}, {1, 39, 63, a("501", 25)},
        {1, 64, 80, "12345670000000123"}, {1, 81, 84, "0000"}, {1, 92, 94, "019"}, {1, 95, 101, z(7)},
        {1, 107, 108, "17"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)}, {1, 121, 126, "100425"},
        {1, 127, 139, "0000000015000"}, {1, 140, 146, "0010000"}, {1, 148, 149, "01"}, {1, 150, 150, "N"},
        {1, 161, 173, "0000000000010"}, {1, 219, 220, "01"}, {1, 221, 234, "00012345678909"},
        {1, 235, 271, a("JOAO DA SILVA", 37)}, {1, 315, 326, a("CENTRO", 12)}, {1, 327, 334, "90010150"},
        {1, 392, 393, "00"},
        {2, 64, 80, "12345670000000124"}, {3, 1, 1, "9"},
    });
}

Tabela bancoBrasil400convenio6()
{
    return com(cabecalho400("001", "BANCODOBRASIL"), {
        {0, 41, 46, "123456"}, {0, 130, 136, b(7)},
        // record type 1: the 6-digit convênio, the 11-digit number and its check digit
        {1, 1, 1, "1"}, {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 21, "1234"}, {1, 22, 22, "5"},
        {1, 23, 30, "00012345"}, {1, 31, 31, "6"}, {1, 32, 37, "123456"}, {1, 38, 62, a("501", 25)},
        {1, 63, 73, "12345600123"}, {1, 74, 74, "4"}, {1, 75, 78, "0000"}, {1, 86, 88, "019"},
        {1, 89, 101, z(13)}, {1, 107, 108, "17"}, {1, 109, 110, "01"}, {1, 121, 126, "100425"},
        {1, 127, 139, "0000000015000"}, {1, 219, 220, "01"},
        {2, 63, 74, "123456001242"}, {3, 1, 1, "9"},
    });
}

Tabela caixa400()
{
    return com(cabecalho400("104", "C ECON FEDERAL"), {
        {0, 27, 30, "1234"}, {0, 31, 36, "123456"}, {0, 95, 100, "160325"}, {0, 390, 394, "00007"},
        {1, 1, 1, "1"}, {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 21, "1234"}, {1, 22, 27, "123456"},
        {1, 28, 28, "2"}, {1, 29, 29, "0"}, {1, 30, 31, "00"}, {1, 32, 56, a("501", 25)},
        {1, 57, 73, "14000000000000123"}, {1, 107, 108, "01"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)},
        {1, 121, 126, "100425"}, {1, 127, 139, "0000000015000"}, {1, 140, 142, "104"}, {1, 148, 149, "01"},
        {1, 150, 150, "N"}, {1, 151, 156, "160325"}, {1, 161, 173, "0000000000010"}, {1, 219, 220, "01"},
        {1, 221, 234, "00012345678909"}, {1, 235, 274, a("JOAO DA SILVA", 40)}, {1, 315, 326, a("CENTRO", 12)},
        {1, 327, 334, "90010150"}, {1, 352, 357, "110425"}, {1, 358, 367, "0000000300"}, {1, 394, 394, "1"},
        {2, 57, 73, "14000000000000124"}, {2, 150, 150, "A"}, {2, 352, 367, z(16)}, {3, 1, 1, "9"},
    });
}

Tabela sicoob400()
{
    return com(cabecalho400("756", "BANCOOBCED"), {
        {0, 27, 30, "3069"}, {0, 31, 31, "5"}, {0, 32, 40, "004567890"}, {0, 95, 100, "160325"},
        {0, 101, 107, "0000007"},
        {1, 1, 1, "1"}, {1, 2, 3, "02"}, {1, 4, 17, "12345678000195"}, {1, 18, 21, "3069"}, {1, 22, 22, "5"},
        {1, 23, 30, "00012345"}, {1, 31, 31, "6"}, {1, 32, 37, "000000"}, {1, 38, 62, a("501", 25)},
        {1, 63, 73, "00000000123"}, {1, 74, 74, "0"}, {1, 75, 76, "01"}, {1, 77, 78, "00"}, {1, 106, 106, "2"},
        {1, 107, 108, "01"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)}, {1, 121, 126, "100425"},
        {1, 127, 139, "0000000015000"}, {1, 140, 142, "756"}, {1, 143, 147, "30695"}, {1, 148, 149, "01"},
        {1, 150, 150, "0"},
        // interest of R$ 0,10 a day on R$ 150,00 is 2 % a month; the fine 2 %; four decimals
        {1, 161, 166, "020000"}, {1, 167, 172, "020000"}, {1, 173, 173, "2"}, {1, 219, 220, "01"},
        {1, 221, 234, "00012345678909"}, {1, 235, 274, a("JOAO DA SILVA", 40)}, {1, 275, 311, a("RUA ACIDA, 10", 37)},
        {1, 312, 326, a("CENTRO", 15)}, {1, 327, 334, "90010150"},
        {2, 63, 74, "000000001247"}, {2, 150, 150, "1"}, {2, 161, 172, z(12)}, {3, 1, 1, "9"},
    });
}

Tabela sicredi400()
{
    return {
        {0, 1, 26, "01REMESSA01COBRANCA       "}, {0, 27, 31, "12345"}, {0, 32, 45, "12345678000195"},
        {0, 77, 79, "748"}, {0, 80, 94, a("SICREDI", 15)}, {0, 95, 102, "20250316"}, {0, 111, 117, "0000007"},
        {0, 391, 394, "2.00"}, {0, 395, 400, "000001"},
        {1, 1, 4, "1AAA"}, {1, 17, 19, "AAA"}, {1, 48, 56, "252001230"}, {1, 63, 70, "20250316"}, {1, 72, 72, "N"},
        {1, 74, 74, "B"}, {1, 93, 96, "0200"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)},
        {1, 121, 126, "100425"}, {1, 127, 139, "0000000015000"}, {1, 149, 149, "A"}, {1, 150, 150, "N"},
        {1, 151, 156, "160325"}, {1, 161, 173, "0000000000010"}, {1, 219, 220, "10"}, {1, 221, 234, "00012345678909"},
        {1, 235, 274, a("JOAO DA SILVA", 40)}, {1, 275, 314, a("RUA ACIDA, 10", 40)}, {1, 327, 334, "90010150"},
        {1, 395, 400, "000002"},
        {2, 48, 56, "252001249"}, {2, 150, 150, "S"}, {2, 219, 220, "20"},
        {3, 1, 10, "9174812345"}, {3, 395, 400, "000004"},
    };
}

Tabela banrisul400()
{
    return {
        // the 13-digit beneficiary code: agência, the code and its two control digits
        {0, 1, 9, "01REMESSA"}, {0, 10, 26, b(17)}, {0, 27, 39, "1234456789013"}, {0, 77, 79, "041"},
        {0, 80, 87, "BANRISUL"}, {0, 95, 100, "160325"}, {0, 395, 400, "000001"},
        {1, 1, 1, "1"}, {1, 18, 30, "1234456789013"}, {1, 38, 62, a("501", 25)}, {1, 63, 72, "0000012300"},
        {1, 108, 108, "1"}, {1, 109, 110, "01"}, {1, 111, 120, a("000123/01", 10)}, {1, 121, 126, "100425"},
        {1, 127, 139, "0000000015000"}, {1, 140, 142, "041"}, {1, 148, 149, "08"}, {1, 150, 150, "N"},
        {1, 151, 156, "160325"}, {1, 157, 158, "18"}, {1, 161, 161, "0"}, {1, 162, 173, "000000000010"},
        {1, 219, 220, "01"}, {1, 221, 234, "00012345678909"}, {1, 235, 269, a("JOAO DA SILVA", 35)},
        {1, 322, 324, "020"}, {1, 327, 334, "90010150"}, {1, 335, 349, a("PORTO ALEGRE", 15)},
        {2, 63, 72, "0000012483"}, {2, 157, 158, "00"}, {2, 322, 324, "000"},
        {3, 1, 1, "9"}, {3, 28, 40, "0000000024990"}, {3, 395, 400, "000004"},
    };
}

const CasoRemessa kRemessas[] = {
    {"Bradesco_240", "237", "240", nullptr, 9, bradesco240},
    {"Itau_240", "341", "240", nullptr, 9, itau240},
    {"Santander_240", "033", "240", nullptr, 9, santander240},
    {"Banrisul_240", "041", "240", nullptr, 9, banrisul240},
    {"Caixa_240", "104", "240", nullptr, 9, caixa240},
    {"BancoBrasil_240", "001", "240", nullptr, 9, bancoBrasil240},
    {"Sicoob_240", "756", "240", nullptr, 9, sicoob240},
    {"Sicredi_240", "748", "240", nullptr, 9, sicredi240},
    {"Bradesco_400", "237", "400", nullptr, 4, bradesco400},
    {"Itau_400", "341", "400", nullptr, 5, itau400},
    {"Santander_400", "033", "400", nullptr, 4, santander400},
    {"BancoBrasil_400_convenio7", "001", "400", nullptr, 4, bancoBrasil400},
    {"BancoBrasil_400_convenio6", "001", "400", "123456", 4, bancoBrasil400convenio6},
    {"Caixa_400", "104", "400", nullptr, 4, caixa400},
    {"Sicoob_400", "756", "400", nullptr, 4, sicoob400},
    {"Sicredi_400", "748", "400", nullptr, 4, sicredi400},
    {"Banrisul_400", "041", "400", nullptr, 4, banrisul400},
};

class RemessaDoBanco : public testing::TestWithParam<CasoRemessa> {};

TEST_P(RemessaDoBanco, CamposDoManual)
{
    const CasoRemessa &caso = GetParam();
    const QStringList linhas = linhasDe(montarRemessa(remessa(conta(caso.banco, caso.cnab, caso.convenio))));
    ASSERT_EQ(linhas.size(), caso.registros);
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas.at(i).size(), QString(caso.cnab).toInt()) << "registro " << i;
    for (const Esperado &e : caso.tabela()) {
        ASSERT_LT(e.registro, linhas.size());
        EXPECT_EQ(linhas.at(e.registro).mid(e.inicio - 1, e.fim - e.inicio + 1), e.conteudo)
            << "registro " << e.registro << ", posições " << e.inicio << " a " << e.fim;
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, RemessaDoBanco, testing::ValuesIn(kRemessas),
                         [](const testing::TestParamInfo<CasoRemessa> &i) { return std::string(i.param.nome); });

// ---- Returns -----------------------------------------------------------------------------

struct CasoRetorno {
    const char *nome;
    const char *banco;
    int cnab;
    const char *convenio;
};

const CasoRetorno kRetornos[] = {
    {"Bradesco_240", "237", 240, nullptr},   {"Itau_240", "341", 240, nullptr},
    {"Santander_240", "033", 240, nullptr},  {"Banrisul_240", "041", 240, nullptr},
    {"Caixa_240", "104", 240, nullptr},      {"BancoBrasil_240_convenio7", "001", 240, nullptr},
    {"BancoBrasil_240_convenio6", "001", 240, "123456"},
    {"Sicoob_240", "756", 240, nullptr},     {"Sicredi_240", "748", 240, nullptr},
    {"Bradesco_400", "237", 400, nullptr},   {"Itau_400", "341", 400, nullptr},
    {"Santander_400", "033", 400, nullptr},  {"BancoBrasil_400_convenio7", "001", 400, nullptr},
    {"BancoBrasil_400_convenio6", "001", 400, "123456"},
    {"BancoBrasil_400_convenio4", "001", 400, "1234"},
    {"Caixa_400", "104", 400, nullptr},      {"Sicoob_400", "756", 400, nullptr},
    {"Sicredi_400", "748", 400, nullptr},    {"Banrisul_400", "041", 400, nullptr},
};

QList<retornos::Pago> pagos(const Cedente &c)
{
    QList<retornos::Pago> l;
    const QList<Titulo> ts = titulos();
    for (int i = 0; i < ts.size(); ++i) {
        Titulo t = ts.at(i);
        t.cedente = c;
        retornos::Pago p;
        p.calculo = calcular(t);
        p.valor = t.valor;
        p.pago = i == 0 ? 150.0 : 0;          // the first paid, the second only entered
        p.tarifa = i == 0 ? 2.50 : 1.00;
        p.documento = t.numeroDocumento;
        p.seuNumero = t.seuNumero;
        l << p;
    }
    return l;
}

QByteArray retornoDe(const CasoRetorno &caso, const Cedente &c, const QList<retornos::Pago> &p)
{
    return caso.cnab == 240 ? retornos::retorno240(caso.banco, "12345678000195", p)
                            : retornos::retorno400(caso.banco, "12345678000195", somenteDigitos(c.convenio), p);
}

class RetornoDoBanco : public testing::TestWithParam<CasoRetorno> {};

// The file as the bank writes it: the paid title's key is its slip's full number, with the
// amount received, the fee and the dates; the entry confirmation has nothing received.
TEST_P(RetornoDoBanco, LidoPeloLeiauteDoBanco)
{
    const CasoRetorno &caso = GetParam();
    const Cedente c = conta(caso.banco, caso.cnab == 240 ? "240" : "400", caso.convenio);
    const QList<retornos::Pago> p = pagos(c);
    const Retorno r = lerRetorno(retornoDe(caso, c, p), c);
    EXPECT_EQ(r.banco, caso.banco);
    EXPECT_EQ(r.layout, QString::number(caso.cnab));
    EXPECT_EQ(r.dataArquivo, retornos::credito());
    ASSERT_EQ(r.titulos.size(), 2);
    const TituloRetorno &pago = r.titulos.at(0);
    EXPECT_EQ(pago.chave, p.at(0).calculo.nossoNumeroCompleto);
    EXPECT_EQ(pago.ocorrencia, retornos::ocorrencia(caso.banco, true));
    EXPECT_DOUBLE_EQ(pago.valorRecebido, 150.0);
    EXPECT_DOUBLE_EQ(pago.valorDespesaCobranca, 2.50);
    EXPECT_DOUBLE_EQ(pago.valorTitulo, 150.0);
    EXPECT_EQ(pago.vencimento, retornos::vencimento());
    EXPECT_EQ(pago.dataOcorrencia, retornos::pagamento());
    EXPECT_EQ(pago.dataCredito, retornos::credito());
    EXPECT_EQ(pago.numeroDocumento, "000123/01");
    EXPECT_EQ(r.titulos.at(1).chave, p.at(1).calculo.nossoNumeroCompleto);
    EXPECT_DOUBLE_EQ(r.titulos.at(1).valorRecebido, 0);
    EXPECT_DOUBLE_EQ(r.titulos.at(1).valorDespesaCobranca, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, RetornoDoBanco, testing::ValuesIn(kRetornos),
                         [](const testing::TestParamInfo<CasoRetorno> &i) { return std::string(i.param.nome); });

// Damaged files are refused whole, naming the line; nothing of them is read as zeros.
TEST(Retorno, ArquivosDanificados)
{
    const Cedente c240 = conta("237", "240");
    const Cedente c400 = conta("237", "400");
    const QStringList r240 = linhasDe(retornos::retorno240("237", "12345678000195", pagos(c240)));
    const QStringList r400 = linhasDe(retornos::retorno400("237", "12345678000195", "", pagos(c400)));
    auto junta = [](const QStringList &l) { return l.join("\r\n").toLatin1() + "\r\n"; };
    auto sem = [](QStringList l, int i) {
        l.removeAt(i);
        return l;
    };
    auto troca = [](QStringList l, int i, const QString &linha) {
        l[i] = linha;
        return l;
    };
    struct Caso {
        const char *nome;
        QStringList linhas;
        const Cedente &conta;
        QString mensagem;
    };
    const std::vector<Caso> casos{
        {"detalhe cortado", troca(r400, 1, r400.at(1).left(300)), c400, "A linha 2 tem 300 caracteres"},
        {"segmento T cortado", troca(r240, 2, r240.at(2).left(100)), c240, "A linha 3 tem 100 caracteres"},
        {"sem o trailer", sem(r240, 7), c240, "O arquivo termina na linha 7 sem o registro de fechamento"},
        {"cortado antes do U", r240.mid(0, 5), c240, "O segmento T da linha 5 não tem o segmento U"},
        {"U sem T", sem(r240, 2), c240, "O segmento U da linha 3 não vem depois de um segmento T"},
        {"letra no valor", troca(r240, 3, QString(r240.at(3)).replace(87, 5, "1A990")), c240,
         "Linha 4 do arquivo: conteúdo inválido \"00000000001A990\" nas posições 78 a 92"},
        {"letra na tarifa 400", troca(r400, 1, QString(r400.at(1)).replace(185, 3, "2,5")), c400,
         "Linha 2 do arquivo: conteúdo inválido \"00000000002,5\" nas posições 176 a 188"},
        {"data impossível", troca(r400, 1, QString(r400.at(1)).replace(110, 6, "320425")), c400,
         "Linha 2 do arquivo: conteúdo inválido \"320425\" nas posições 111 a 116"},
        {"só o cabeçalho", r240.mid(0, 1), c240, "O arquivo de retorno não contém títulos."},
        {"cabeçalho e trailer", QStringList{r400.first(), r400.last()}, c400, "O arquivo de retorno não contém títulos."},
    };
    for (const Caso &k : casos) {
        const QString m = mensagemDe([&] { lerRetorno(junta(k.linhas), k.conta); });
        EXPECT_TRUE(m.startsWith(k.mensagem)) << k.nome << ": " << m.toStdString();
    }
    // A good file ending without its last line break, or with a blank line, is read.
    EXPECT_EQ(lerRetorno(r240.join("\r\n").toLatin1(), c240).titulos.size(), 2);
    EXPECT_EQ(lerRetorno(junta(r400) + "\r\n", c400).titulos.size(), 2);
}

TEST(Retorno, ArquivosRecusados)
{
    const QByteArray remessa240 = montarRemessa(remessa(conta("237", "240")));
    // A remittance is not a return.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(remessa240, conta("237", "240")); }),
              "O arquivo não é um arquivo de retorno.");
    const Cedente c = conta("237", "240");
    const QByteArray retorno = retornos::retorno240("237", "12345678000195", pagos(c));
    // Another bank's account.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(retorno, conta("341", "240")); }),
              "O arquivo de retorno é do banco 237, e a conta é do banco 341.");
    // Another beneficiary.
    Cedente outra = c;
    outra.cpfCnpj = "11.222.333/0001-81";
    EXPECT_TRUE(mensagemDe([&] { lerRetorno(retorno, outra); }).contains("beneficiário"));
    EXPECT_EQ(mensagemDe([] { lerRetorno(QByteArray("texto qualquer\n"), conta("237", "240")); }),
              "O arquivo não é um arquivo de retorno CNAB 240 ou 400.");
    EXPECT_EQ(mensagemDe([] { lerRetorno(QByteArray(), conta("237", "240")); }), "O arquivo de retorno está vazio.");
    EXPECT_TRUE(mensagemDe([] { lerRetorno(QString("/nao/existe.ret"), conta("237", "240")); }).contains("ler"));
}

// ---- The tables and the files ---------------------------------------------------------------

TEST(Cnab, LeiautesCobremORegistroInteiro)
{
    int tabelas = 0;
    for (const auto *lista : {&leiautes240(), &leiautes400()})
        for (const LeiauteBanco &l : *lista) {
            std::vector<const Leiaute *> todos = l.cabecalho;
            for (const Detalhe &d : l.detalhes)
                todos.push_back(d.leiaute);
            todos.insert(todos.end(), l.rodape.begin(), l.rodape.end());
            todos.push_back(l.cabecalhoRetorno);
            todos.push_back(l.tituloRetorno);
            if (l.complementoRetorno)
                todos.push_back(l.complementoRetorno);
            for (const Leiaute *t : todos) {
                EXPECT_EQ(t->tamanho, l.cnab) << t->nome;
                EXPECT_EQ(verificarLeiaute(*t), QString()) << l.banco;
                ++tabelas;
            }
        }
    EXPECT_GT(tabelas, 0);
}

TEST(Cnab, CamposRecusamOQueNaoCabe)
{
    static const Leiaute l{"teste", 14, {{1, 4, 'N', "numero"}, {5, 8, 'A', "texto"}, {9, 10, 'X', nullptr, "AB"},
                                         {11, 12, 'N', "padrao", "07"}, {13, 14, 'A'}}};
    EXPECT_EQ(escrever(l, {{"numero", 12}, {"texto", "Ação longa"}, {"padrao", ""}}), "0012ACAOAB07  ");
    EXPECT_EQ(escrever(l, {{"numero", "00123"}, {"texto", ""}, {"padrao", 3}}), "0123    AB03  ");
    EXPECT_FALSE(mensagemDe([] { escrever(l, {{"numero", 12345}, {"texto", ""}, {"padrao", 1}}); }).isEmpty());
    // A value the table names but nobody computed is an error, never blanks.
    EXPECT_TRUE(mensagemDe([] { escrever(l, {{"numero", 1}}); }).contains("texto"));
    EXPECT_EQ(RemoverAcentos("Ação, pão, ÚNICO, º"), "Acao, pao, UNICO,  ");
}

TEST(Remessa, RecusasEArquivo)
{
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("237", "300"))); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("999", "240"))); }).isEmpty());
    EXPECT_FALSE(mensagemDe([] { montarRemessa(remessa(conta("237", "240"), {})); }).isEmpty());
    // A Banco do Brasil account whose convênio has no CNAB 400 layout.
    EXPECT_TRUE(mensagemDe([] { montarRemessa(remessa(conta("001", "400", "12345"))); }).contains("convênio"));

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
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 3, 16), 1), "123453" "16.CRM");
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 10, 5), 2), "12345O05.RM2");
    EXPECT_EQ(nomeArquivoRemessa(s, QDate(2025, 12, 31), 1), "12345D31.CRM");
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
