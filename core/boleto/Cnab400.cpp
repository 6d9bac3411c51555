// CNAB 400: each bank's own layout (header, title records, trailer) of the remittance and
// the detail record of its return.
#include "CnabInterno.h"

#include "CodigoBarras.h"

#include <cmath>

namespace boleto {

namespace leiaute400 {

// What the headers have in common: the record type, the operation, the service, the
// company's name, the bank's number, the date and the sequence. Returns are read through
// it (the bank, the date and the operation, "2").
const Leiaute kHeader400{"header", 400, {
    {1, 1, 'X', nullptr, "0"},
    {2, 2, 'N', "arquivo.codigo"},
    {3, 9, 'A', "arquivo.literal"},
    {10, 11, 'X', nullptr, "01"},
    {12, 26, 'X', nullptr, "COBRANCA"},
    {27, 46, 'A'},
    {47, 76, 'A', "cedente.nome"},
    {77, 79, 'N', "banco"},
    {80, 94, 'A'},
    {95, 100, 'd', "arquivo.data"},
    {101, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

const Leiaute kTrailer400{"trailer", 400, {
    {1, 1, 'X', nullptr, "9"},
    {2, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

// The title record as the banks' CNAB 400 layouts share it from position 111 on; each bank
// lays out 2 to 110 (its account and the nosso número) and what else differs.
const Leiaute kDetalhe400{"detalhe", 400, {
    {1, 1, 'X', nullptr, "1"},
    {2, 110, 'A'},
    {111, 120, 'A', "titulo.documento"},
    {121, 126, 'd', "titulo.vencimento"},
    {127, 139, 'V', "titulo.valor"},
    {140, 142, 'N', "banco"},
    {143, 147, 'X', nullptr, "00000"},
    {148, 149, 'N', "titulo.especie"},
    {150, 150, 'A', "titulo.aceite"},
    {151, 156, 'd', "titulo.emissao"},
    {157, 158, 'X', nullptr, "00"},
    {159, 160, 'X', nullptr, "00"},
    {161, 173, 'V', "titulo.juros"},
    {174, 179, 'd'},
    {180, 192, 'V'},
    {193, 205, 'V'},
    {206, 218, 'V'},
    {219, 220, 'N', "sacado.tipo"},
    {221, 234, 'N', "sacado.inscricao"},
    {235, 274, 'A', "sacado.nome"},
    {275, 314, 'A', "sacado.endereco"},
    {315, 326, 'A', "sacado.bairro"},
    {327, 334, 'N', "sacado.cep"},
    {335, 349, 'A', "sacado.cidade"},
    {350, 351, 'A', "sacado.uf"},
    {352, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

// The return's title record as the banks share it; each bank lays out 18 to 108 (where its
// number stands) and what else differs.
const Leiaute kRetorno400{"retorno", 400, {
    {1, 1, 'X', nullptr, "1"},
    {2, 3, 'N'},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 108, 'A'},
    {109, 110, 'A', "titulo.ocorrencia"},
    {111, 116, 'd', "titulo.dataOcorrencia"},
    {117, 126, 'A', "titulo.documento"},
    {127, 146, 'A'},
    {147, 152, 'd', "titulo.vencimento"},
    {153, 165, 'V', "titulo.valor"},
    {166, 175, 'A'},
    {176, 188, 'V', "titulo.tarifa"},
    {189, 227, 'A'},
    {228, 240, 'V', "titulo.abatimento"},
    {241, 253, 'V', "titulo.desconto"},
    {254, 266, 'V', "titulo.valorPago"},
    {267, 279, 'V', "titulo.juros"},
    {280, 295, 'A'},
    {296, 301, 'd', "titulo.dataCredito"},
    {302, 394, 'A'},
    {395, 400, 'N'},
}};

// ---- Bradesco (237) ----------------------------------------------------------------------

const Leiaute kBradescoHeader = derivar(kHeader400, "header Bradesco", {
    {27, 46, 'N', "cedente.codigo"},
    {80, 94, 'X', nullptr, "BRADESCO"},
    {101, 108, 'A'},
    {109, 110, 'X', nullptr, "MX"},
    {111, 117, 'N', "arquivo.numero"},
    {118, 394, 'A'},
});

const Leiaute kBradescoDetalhe = derivar(kDetalhe400, "detalhe Bradesco", {
    {2, 6, 'X', nullptr, "00000"},
    {7, 7, 'X', nullptr, "0"},
    {8, 12, 'X', nullptr, "00000"},
    {13, 19, 'X', nullptr, "0000000"},
    {20, 20, 'X', nullptr, "0"},
    {21, 37, 'A', "bradesco.empresa"},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 65, 'X', nullptr, "000"},
    {66, 66, 'N', "titulo.codigoMulta"},
    {67, 70, 'V', "titulo.multa"},
    {71, 81, 'N', "titulo.nossoNumero"},
    {82, 82, 'A', "titulo.dv"},
    {83, 92, 'V'},
    {93, 93, 'X', nullptr, "2"},
    {94, 94, 'X', nullptr, "N"},
    {95, 104, 'A'},
    {105, 105, 'A'},
    {106, 106, 'X', nullptr, "2"},
    {107, 108, 'A'},
    {109, 110, 'X', nullptr, "01"},
    {140, 142, 'X', nullptr, "000"},
    {150, 150, 'X', nullptr, "N"},
    {315, 326, 'A'},
    {327, 331, 'N', "sacado.cep5"},
    {332, 334, 'N', "sacado.cepSufixo"},
    {335, 394, 'A'},
});

const Leiaute kBradescoRetorno = derivar(kRetorno400, "retorno Bradesco", {
    {18, 20, 'N'},
    {21, 22, 'A'},
    {23, 24, 'A', "titulo.carteira"},
    {25, 37, 'A'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 70, 'N'},
    {71, 81, 'A', "titulo.nossoNumero"},
    {82, 108, 'A'},
    {189, 201, 'V', "titulo.outrasDespesas"},
    {202, 227, 'A'},
});

void valoresBradesco(const Remessa &r, const Titulo *t, const Calculo *, Valores &v)
{
    if (t)
        return;
    // Zero, carteira, agência, account and its digit: the company within the bank.
    const Cedente &c = r.cedente;
    v[QStringLiteral("bradesco.empresa")] =
        QLatin1Char('0') + somenteDigitos(c.carteira).right(3).rightJustified(3, QLatin1Char('0'))
        + somenteDigitos(c.agencia).right(5).rightJustified(5, QLatin1Char('0'))
        + somenteDigitos(c.conta).right(7).rightJustified(7, QLatin1Char('0')) + c.contaDigito.trimmed().left(1);
}

// ---- Itaú (341) --------------------------------------------------------------------------

const Leiaute kItauHeader = derivar(kHeader400, "header Itaú", {
    {27, 30, 'N', "cedente.agencia"},
    {31, 32, 'X', nullptr, "00"},
    {33, 37, 'N', "cedente.conta"},
    {38, 38, 'N', "itau.dac"},
    {39, 46, 'A'},
    {80, 94, 'X', nullptr, "BANCO ITAU SA"},
});

const Leiaute kItauDetalhe = derivar(kDetalhe400, "detalhe Itaú", {
    {2, 3, 'N', "cedente.tipo"},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 21, 'N', "cedente.agencia"},
    {22, 23, 'X', nullptr, "00"},
    {24, 28, 'N', "cedente.conta"},
    {29, 29, 'N', "itau.dac"},
    {30, 33, 'A'},
    {34, 37, 'X', nullptr, "0000"},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 70, 'N', "titulo.nossoNumero"},
    {71, 83, 'V'},
    {84, 86, 'N', "titulo.carteira"},
    {87, 107, 'A'},
    {108, 108, 'X', nullptr, "I"},
    {109, 110, 'X', nullptr, "01"},
    {235, 264, 'A', "sacado.nome"},
    {265, 274, 'A'},
    {352, 381, 'A'},
    {382, 385, 'A'},
    {386, 391, 'd'},
    {392, 393, 'X', nullptr, "00"},
    {394, 394, 'A'},
});

// The fine, a record of its own after its title.
const Leiaute kItauMulta{"multa Itaú", 400, {
    {1, 1, 'X', nullptr, "2"},
    {2, 2, 'N', "titulo.codigoMulta"},
    {3, 10, 'D', "titulo.dataMulta"},
    {11, 23, 'V', "titulo.multa"},
    {24, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

const Leiaute kItauRetorno = derivar(kRetorno400, "retorno Itaú", {
    {18, 37, 'A'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 70, 'A', "titulo.nossoNumero"},
    {71, 108, 'A'},
});

// ---- Santander (033) ---------------------------------------------------------------------

const Leiaute kSantanderHeader = derivar(kHeader400, "header Santander", {
    {27, 46, 'N', "cedente.convenio"},               // transmission code
    {80, 94, 'X', nullptr, "SANTANDER"},
    {101, 116, 'X', nullptr, "0000000000000000"},
    {117, 391, 'A'},
    {392, 394, 'X', nullptr, "000"},
});

const Leiaute kSantanderDetalhe = derivar(kDetalhe400, "detalhe Santander", {
    {2, 3, 'N', "cedente.tipo"},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 37, 'N', "cedente.convenio"},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 70, 'N', "santander.nossoNumero"},
    {71, 76, 'd'},
    {77, 77, 'A'},
    {78, 78, 'N', "santander.codigoMulta"},
    {79, 82, 'V', "titulo.multa"},
    {83, 84, 'X', nullptr, "00"},
    {85, 97, 'V'},
    {98, 101, 'A'},
    {102, 107, 'd', "titulo.dataMulta"},
    {108, 108, 'N', "santander.carteira"},
    {109, 110, 'X', nullptr, "01"},
    {327, 331, 'N', "sacado.cep5"},
    {332, 334, 'N', "sacado.cepSufixo"},
    {352, 381, 'A'},
    {382, 382, 'A'},
    {383, 383, 'X', nullptr, "I"},
    {384, 385, 'N', "santander.complemento"},
    {386, 391, 'A'},
    {392, 393, 'X', nullptr, "00"},
    {394, 394, 'A'},
});

const Leiaute kSantanderTrailer{"trailer Santander", 400, {
    {1, 1, 'X', nullptr, "9"},
    {2, 7, 'N', "arquivo.registros"},
    {8, 20, 'V', "titulos.valor"},
    {21, 394, 'N'},
    {395, 400, 'N', "registro.sequencial"},
}};

const Leiaute kSantanderRetorno = derivar(kRetorno400, "retorno Santander", {
    {18, 37, 'A'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 69, 'A', "titulo.nossoNumero"},            // seven digits and, at 70, the check digit
    {70, 108, 'A'},
    {189, 201, 'V', "titulo.outrasDespesas"},
    {202, 227, 'A'},
});

void valoresSantander(const Remessa &r, const Titulo *t, const Calculo *k, Valores &v)
{
    if (!t) {
        const QString c = somenteDigitos(r.cedente.carteira);
        // 101 registered, 102 without registration, 201 pledged.
        v[QStringLiteral("santander.carteira")] = c == QLatin1String("102") ? 4 : c == QLatin1String("201") ? 6 : 5;
        v[QStringLiteral("santander.complemento")] = somenteDigitos(r.cedente.conta).right(2);
        return;
    }
    // Seven digits and the check digit (the twelve-digit number's leading zeros left out).
    QString nn = k->nossoNumero;
    while (nn.size() > 7 && nn.startsWith(QLatin1Char('0')))
        nn.remove(0, 1);
    if (nn.size() > 7)
        throw Erro(QStringLiteral("Nosso número %1 excede as 7 posições do CNAB 400 do Santander.").arg(k->nossoNumero));
    v[QStringLiteral("santander.nossoNumero")] = nn.rightJustified(7, QLatin1Char('0')) + k->digitoNossoNumero;
    v[QStringLiteral("santander.codigoMulta")] = t->percentualMulta > 0 ? 4 : 0;
}

// ---- Banco do Brasil (001) ---------------------------------------------------------------

const Leiaute kBBHeader7 = derivar(kHeader400, "header Banco do Brasil (convênio de 7 dígitos)", {
    {27, 30, 'N', "cedente.agencia"},
    {31, 31, 'A', "cedente.dvAgencia"},
    {32, 39, 'N', "cedente.conta"},
    {40, 40, 'A', "cedente.dvConta"},
    {41, 46, 'X', nullptr, "000000"},
    {80, 94, 'X', nullptr, "BANCODOBRASIL"},
    {101, 107, 'N', "arquivo.numero"},
    {108, 129, 'A'},
    {130, 136, 'N', "cedente.convenio"},             // leading agreement
    {137, 394, 'A'},
});
const Leiaute kBBHeader6 = derivar(kBBHeader7, "header Banco do Brasil (convênio de 4 ou 6 dígitos)", {
    {41, 46, 'N', "cedente.convenio"},
    {130, 136, 'A'},
});

const Leiaute kBBDetalhe7 = derivar(kDetalhe400, "detalhe Banco do Brasil (convênio de 7 dígitos)", {
    {1, 1, 'X', nullptr, "7"},
    {2, 3, 'N', "cedente.tipo"},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 21, 'N', "cedente.agencia"},
    {22, 22, 'A', "cedente.dvAgencia"},
    {23, 30, 'N', "cedente.conta"},
    {31, 31, 'A', "cedente.dvConta"},
    {32, 38, 'N', "cedente.convenio"},
    {39, 63, 'A', "titulo.seuNumero"},
    {64, 80, 'N', "titulo.nossoNumero"},
    {81, 82, 'X', nullptr, "00"},
    {83, 84, 'X', nullptr, "00"},
    {85, 87, 'A'},
    {88, 88, 'A'},
    {89, 91, 'A'},
    {92, 94, 'N', "cedente.modalidade"},             // variation of the carteira
    {95, 95, 'X', nullptr, "0"},
    {96, 101, 'X', nullptr, "000000"},
    {102, 106, 'A'},
    {107, 108, 'N', "cedente.carteira"},
    {109, 110, 'X', nullptr, "01"},
    {143, 146, 'X', nullptr, "0000"},
    {147, 147, 'A'},
    {235, 271, 'A', "sacado.nome"},
    {272, 274, 'A'},
    {352, 391, 'A'},
    {392, 393, 'X', nullptr, "00"},
    {394, 394, 'A'},
});

// Convênios of 4 and 6 digits: record type 1, the agreement in six positions and the
// eleven-digit number with its check digit.
const Leiaute kBBDetalhe6 = derivar(kBBDetalhe7, "detalhe Banco do Brasil (convênio de 4 ou 6 dígitos)", {
    {1, 1, 'X', nullptr, "1"},
    {32, 37, 'N', "cedente.convenio"},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 73, 'N', "titulo.nossoNumero"},
    {74, 74, 'A', "titulo.dv"},
    {75, 76, 'X', nullptr, "00"},
    {77, 78, 'X', nullptr, "00"},
    {79, 81, 'A'},
    {82, 82, 'A'},
    {83, 85, 'A'},
    {86, 88, 'N', "cedente.modalidade"},
    {89, 89, 'X', nullptr, "0"},
    {90, 94, 'X', nullptr, "00000"},
    {95, 95, 'X', nullptr, "0"},
    {96, 101, 'X', nullptr, "000000"},
    {102, 106, 'A'},
});

const Leiaute kBBRetorno7 = derivar(kRetorno400, "retorno Banco do Brasil (convênio de 7 dígitos)", {
    {1, 1, 'X', nullptr, "7"},
    {18, 31, 'A'},
    {32, 38, 'N'},
    {39, 63, 'A', "titulo.seuNumero"},
    {64, 80, 'A', "titulo.nossoNumero"},
    {81, 108, 'A'},
    {176, 181, 'd', "titulo.dataCredito"},
    {182, 188, 'V', "titulo.tarifa"},
    {189, 201, 'V', "titulo.outrasDespesas"},
    {202, 227, 'A'},
    {280, 394, 'A'},
});

const Leiaute kBBRetorno6 = derivar(kBBRetorno7, "retorno Banco do Brasil (convênio de 4 ou 6 dígitos)", {
    {1, 1, 'X', nullptr, "1"},
    {32, 37, 'N'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 73, 'A', "titulo.nossoNumero"},
    {74, 108, 'A'},
});

// ---- Caixa (104), SIGCB ------------------------------------------------------------------

const Leiaute kCaixaHeader = derivar(kHeader400, "header Caixa", {
    {27, 30, 'N', "cedente.agencia"},
    {31, 36, 'N', "cedente.codigo"},
    {37, 46, 'A'},
    {80, 94, 'X', nullptr, "C ECON FEDERAL"},
    {101, 389, 'A'},
    {390, 394, 'N', "arquivo.numero"},
});

const Leiaute kCaixaDetalhe = derivar(kDetalhe400, "detalhe Caixa", {
    {2, 3, 'N', "cedente.tipo"},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 21, 'N', "cedente.agencia"},
    {22, 27, 'N', "cedente.codigo"},
    {28, 28, 'X', nullptr, "2"},                     // the beneficiary prints
    {29, 29, 'X', nullptr, "0"},                     // and delivers
    {30, 31, 'X', nullptr, "00"},
    {32, 56, 'A', "titulo.seuNumero"},
    {57, 73, 'N', "titulo.nossoNumero"},             // modality and 15 digits
    {74, 76, 'A'},
    {77, 106, 'A'},
    {107, 108, 'N', "caixa.carteira"},
    {109, 110, 'X', nullptr, "01"},
    {352, 357, 'd', "titulo.dataMulta"},
    {358, 367, 'V', "caixa.multa"},                  // the fine in reais
    {368, 389, 'A'},
    {390, 391, 'X', nullptr, "00"},
    {392, 393, 'X', nullptr, "00"},
    {394, 394, 'X', nullptr, "1"},                   // reais
});

const Leiaute kCaixaRetorno = derivar(kRetorno400, "retorno Caixa", {
    {18, 31, 'A'},
    {32, 56, 'A', "titulo.seuNumero"},
    {57, 58, 'A', "titulo.carteira"},               // the modality of the number
    {59, 73, 'A', "titulo.nossoNumero"},
    {74, 108, 'A'},
    {280, 293, 'A'},
    {294, 299, 'd', "titulo.dataCredito"},
    {300, 394, 'A'},
});

void valoresCaixa(const Remessa &r, const Titulo *t, const Calculo *, Valores &v)
{
    if (!t) {
        v[QStringLiteral("caixa.carteira")] = r.cedente.carteira.trimmed() == QLatin1String("SR") ? 2 : 1;
        return;
    }
    v[QStringLiteral("caixa.multa")] = std::round(t->valor * t->percentualMulta) / 100.0;
}

// ---- Sicoob (756) ------------------------------------------------------------------------

const Leiaute kSicoobHeader = derivar(kHeader400, "header Sicoob", {
    {27, 30, 'N', "cedente.agencia"},                // cooperative
    {31, 31, 'A', "cedente.dvAgencia"},
    {32, 40, 'N', "cedente.codigo"},                 // beneficiary code and its digit
    {41, 46, 'A'},
    {80, 94, 'X', nullptr, "BANCOOBCED"},
    {101, 107, 'N', "arquivo.numero"},
    {108, 394, 'A'},
});

const Leiaute kSicoobDetalhe = derivar(kDetalhe400, "detalhe Sicoob", {
    {2, 3, 'N', "cedente.tipo"},
    {4, 17, 'N', "cedente.inscricao"},
    {18, 21, 'N', "cedente.agencia"},
    {22, 22, 'A', "cedente.dvAgencia"},
    {23, 30, 'N', "cedente.conta"},
    {31, 31, 'A', "cedente.dvConta"},
    {32, 37, 'X', nullptr, "000000"},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 73, 'N', "titulo.nossoNumero"},
    {74, 74, 'A', "titulo.dv"},
    {75, 76, 'X', nullptr, "01"},                    // instalment
    {77, 78, 'X', nullptr, "00"},
    {79, 81, 'A'},
    {82, 82, 'A'},
    {83, 85, 'A'},
    {86, 88, 'X', nullptr, "000"},
    {89, 89, 'X', nullptr, "0"},
    {90, 94, 'X', nullptr, "00000"},
    {95, 95, 'X', nullptr, "0"},
    {96, 101, 'X', nullptr, "000000"},
    {102, 105, 'A'},
    {106, 106, 'X', nullptr, "2"},                   // the beneficiary prints
    {107, 108, 'N', "cedente.modalidade", "01"},
    {109, 110, 'X', nullptr, "01"},
    {143, 146, 'N', "cedente.agencia"},
    {147, 147, 'A', "cedente.dvAgencia"},
    {161, 166, 'N', "sicoob.mora"},                  // percent a month, four decimals
    {167, 172, 'N', "sicoob.multa"},                 // percent, four decimals
    {173, 173, 'X', nullptr, "2"},                   // the beneficiary delivers
    {193, 193, 'X', nullptr, "9"},                   // reais
    {194, 205, 'N'},
    {275, 311, 'A', "sacado.endereco"},
    {312, 326, 'A', "sacado.bairro"},
    {352, 391, 'A'},
    {392, 393, 'X', nullptr, "00"},
    {394, 394, 'A'},
});

const Leiaute kSicoobRetorno = derivar(kRetorno400, "retorno Sicoob", {
    {18, 37, 'A'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 73, 'A', "titulo.nossoNumero"},
    {74, 108, 'A'},
    {176, 181, 'd', "titulo.dataCredito"},
    {182, 188, 'V', "titulo.tarifa"},
    {280, 394, 'A'},
});

void valoresSicoob(const Remessa &, const Titulo *t, const Calculo *, Valores &v)
{
    if (!t)
        return;
    const double mora = t->valor > 0 ? t->valorMoraJuros / t->valor * 30.0 * 100.0 : 0;
    v[QStringLiteral("sicoob.mora")] = std::llround(mora * 10000.0);
    v[QStringLiteral("sicoob.multa")] = std::llround(t->percentualMulta * 10000.0);
}

// ---- Sicredi (748) -----------------------------------------------------------------------

const Leiaute kSicrediHeader = derivar(kHeader400, "header Sicredi", {
    {27, 31, 'N', "cedente.codigo"},
    {32, 45, 'N', "cedente.inscricao"},
    {46, 76, 'A'},
    {80, 94, 'X', nullptr, "SICREDI"},
    {95, 102, 'Y', "arquivo.data"},
    {103, 110, 'A'},
    {111, 117, 'N', "arquivo.numero"},
    {118, 390, 'A'},
    {391, 394, 'X', nullptr, "2.00"},
});

const Leiaute kSicrediDetalhe = derivar(kDetalhe400, "detalhe Sicredi", {
    {2, 2, 'X', nullptr, "A"},                       // registered
    {3, 3, 'X', nullptr, "A"},                       // simple
    {4, 4, 'X', nullptr, "A"},                       // normal print
    {5, 16, 'A'},
    {17, 17, 'X', nullptr, "A"},                     // reais
    {18, 18, 'X', nullptr, "A"},                     // discount as an amount
    {19, 19, 'X', nullptr, "A"},                     // interest as an amount
    {20, 47, 'A'},
    {48, 56, 'N', "titulo.nossoNumeroDv"},
    {57, 62, 'A'},
    {63, 70, 'Y', "arquivo.data"},
    {71, 71, 'A'},
    {72, 72, 'X', nullptr, "N"},                     // no postage
    {73, 73, 'A'},
    {74, 74, 'X', nullptr, "B"},                     // the beneficiary prints
    {75, 82, 'A'},
    {83, 92, 'N'},
    {93, 96, 'V', "titulo.multa"},
    {97, 108, 'A'},
    {109, 110, 'X', nullptr, "01"},
    {140, 148, 'A'},
    {149, 149, 'A', "titulo.especie"},
    {219, 219, 'N', "sacado.tipo"},
    {220, 220, 'X', nullptr, "0"},
    {315, 319, 'X', nullptr, "00000"},
    {320, 325, 'X', nullptr, "000000"},
    {326, 326, 'A'},
    {335, 339, 'X', nullptr, "00000"},
    {340, 353, 'A'},
    {354, 394, 'A'},
});

const Leiaute kSicrediTrailer{"trailer Sicredi", 400, {
    {1, 1, 'X', nullptr, "9"},
    {2, 2, 'X', nullptr, "1"},
    {3, 5, 'X', nullptr, "748"},
    {6, 10, 'N', "cedente.codigo"},
    {11, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

const Leiaute kSicrediRetorno = derivar(kRetorno400, "retorno Sicredi", {
    {2, 47, 'A'},
    {48, 56, 'A', "titulo.nossoNumero"},            // with its check digit
    {57, 108, 'A'},
    {280, 328, 'A'},
    {329, 336, 'Y', "titulo.dataCredito"},
    {337, 394, 'A'},
});

// ---- Banrisul (041) ----------------------------------------------------------------------

const Leiaute kBanrisulHeader = derivar(kHeader400, "header Banrisul", {
    {10, 26, 'A'},
    {27, 39, 'N', "banrisul.codigo"},
    {40, 46, 'A'},
    {80, 87, 'X', nullptr, "BANRISUL"},
    {88, 94, 'A'},
});

const Leiaute kBanrisulDetalhe = derivar(kDetalhe400, "detalhe Banrisul", {
    {2, 17, 'A'},
    {18, 30, 'N', "banrisul.codigo"},
    {31, 37, 'A'},
    {38, 62, 'A', "titulo.seuNumero"},
    {63, 72, 'N', "titulo.nossoNumeroDv"},           // eight digits and two control digits
    {73, 104, 'A'},
    {105, 107, 'A'},
    {108, 108, 'N', "cedente.carteira", "1"},
    {109, 110, 'X', nullptr, "01"},
    {143, 147, 'A'},
    {148, 149, 'X', nullptr, "08"},                  // the beneficiary prints
    {157, 158, 'N', "banrisul.instrucao"},
    {161, 161, 'X', nullptr, "0"},                   // interest as an amount a day
    {162, 173, 'V', "titulo.juros"},
    {235, 269, 'A', "sacado.nome"},
    {270, 274, 'A'},
    {315, 321, 'A'},
    {322, 324, 'N', "banrisul.multa"},               // percent, one decimal
    {325, 326, 'X', nullptr, "00"},
    {352, 355, 'X', nullptr, "0000"},
    {356, 356, 'A'},
    {357, 369, 'N'},
    {370, 371, 'X', nullptr, "00"},
    {372, 394, 'A'},
});

const Leiaute kBanrisulTrailer{"trailer Banrisul", 400, {
    {1, 1, 'X', nullptr, "9"},
    {2, 27, 'A'},
    {28, 40, 'V', "titulos.valor"},
    {41, 394, 'A'},
    {395, 400, 'N', "registro.sequencial"},
}};

const Leiaute kBanrisulRetorno = derivar(kRetorno400, "retorno Banrisul", {
    {2, 62, 'A'},
    {63, 70, 'A', "titulo.nossoNumero"},
    {71, 108, 'A'},
});

// Two control digits: the first modulo 10, the second modulo 11 (weights 2..7) over the
// number and the first; remainder 1 moves the first digit up by one and computes again.
QString controleBanrisul(const QString &s)
{
    int d1 = modulo10(s);
    for (;;) {
        const int r = somaModulo11(s + QString::number(d1), 2, 7) % 11;
        if (r == 0)
            return QString::number(d1) + QLatin1Char('0');
        if (r != 1)
            return QString::number(d1) + QString::number(11 - r);
        d1 = (d1 + 1) % 10;
    }
}

void valoresBanrisul(const Remessa &r, const Titulo *t, const Calculo *, Valores &v)
{
    if (!t) {
        // Agência, the seven-digit beneficiary code and its two control digits.
        const QString codigo = somenteDigitos(r.cedente.codigoCedente).right(7).rightJustified(7, QLatin1Char('0'));
        v[QStringLiteral("banrisul.codigo")] =
            somenteDigitos(r.cedente.agencia).right(4).rightJustified(4, QLatin1Char('0')) + codigo
            + controleBanrisul(codigo);
        return;
    }
    v[QStringLiteral("banrisul.instrucao")] = t->percentualMulta > 0 ? 18 : 0;   // 18: charge the fine
    v[QStringLiteral("banrisul.multa")] = std::llround(t->percentualMulta * 10.0);
}

LeiauteBanco banco400(const char *banco, const char *variante, bool (*serve)(const Cedente &), const Leiaute *header,
                      std::vector<Detalhe> detalhes, const Leiaute *trailer, std::vector<Especie> especies,
                      const char *outros, const char *aceite,
                      void (*valores)(const Remessa &, const Titulo *, const Calculo *, Valores &),
                      const Leiaute *cabecalhoRetorno, const Leiaute *retorno, int largura)
{
    return {banco, 400, variante, serve, {header}, std::move(detalhes), {trailer}, std::move(especies), outros,
            aceite, valores, cabecalhoRetorno, retorno, nullptr, largura};
}

} // namespace leiaute400

bool convenio7(const Cedente &c) { return somenteDigitos(c.convenio).size() == 7; }

bool convenio4ou6(const Cedente &c)
{
    const qsizetype n = somenteDigitos(c.convenio).size();
    return n == 4 || n == 6;
}

const std::vector<LeiauteBanco> &leiautes400()
{
    using namespace leiaute400;
    static const std::vector<LeiauteBanco> bancos{
        banco400("237", nullptr, nullptr, &kBradescoHeader, {{&kBradescoDetalhe}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"LC", "10"}, {"ND", "11"}, {"DS", "12"}}, "99", "AN",
                 valoresBradesco, &kHeader400, &kBradescoRetorno, 11),
        banco400("341", nullptr, nullptr, &kItauHeader, {{&kItauDetalhe}, {&kItauMulta, "titulo.multa"}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "08"}, {"LC", "09"}, {"ND", "13"}}, "99", "AN",
                 valoresItau, &kHeader400, &kItauRetorno, 8),
        banco400("033", nullptr, nullptr, &kSantanderHeader, {{&kSantanderDetalhe}}, &kSantanderTrailer,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "06"}, {"LC", "07"}}, "01", "SN",
                 valoresSantander, &kHeader400, &kSantanderRetorno, 12),
        banco400("001", "convênio de 7 dígitos", convenio7, &kBBHeader7, {{&kBBDetalhe7}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"}}, "01", "AN",
                 nullptr, &kHeader400, &kBBRetorno7, 17),
        banco400("001", "convênio de 4 ou 6 dígitos", convenio4ou6, &kBBHeader6, {{&kBBDetalhe6}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"}}, "01", "AN",
                 nullptr, &kHeader400, &kBBRetorno6, 11),
        banco400("104", nullptr, nullptr, &kCaixaHeader, {{&kCaixaDetalhe}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"DS", "03"}}, "99", "AN", valoresCaixa, &kHeader400, &kCaixaRetorno, 15),
        banco400("756", nullptr, nullptr, &kSicoobHeader, {{&kSicoobDetalhe}}, &kTrailer400,
                 {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "12"}, {"ND", "13"}}, "99", "10", valoresSicoob,
                 &kHeader400, &kSicoobRetorno, 7),
        banco400("748", nullptr, nullptr, &kSicrediHeader, {{&kSicrediDetalhe}}, &kSicrediTrailer,
                 {{"DM", "A"}, {"NP", "C"}, {"RC", "G"}, {"ND", "I"}, {"DS", "J"}}, "K", "SN", nullptr,
                 &kSicrediHeader, &kSicrediRetorno, 9),
        banco400("041", nullptr, nullptr, &kBanrisulHeader, {{&kBanrisulDetalhe}}, &kBanrisulTrailer, {}, "08", "AN",
                 valoresBanrisul, &kHeader400, &kBanrisulRetorno, 8),
    };
    return bancos;
}

} // namespace boleto
