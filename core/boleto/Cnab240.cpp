// CNAB 240: the FEBRABAN records, and each bank's own layout as those records with the
// fields its manual lays out differently.
#include "CnabInterno.h"

#include "CodigoBarras.h"

namespace boleto {

namespace leiaute240 {

// ---- FEBRABAN --------------------------------------------------------------------------

const Leiaute kHeaderArquivo{"header de arquivo", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0000"},
    {8, 8, 'X', nullptr, "0"},
    {9, 17, 'A'},
    {18, 18, 'N', "cedente.tipo"},
    {19, 32, 'N', "cedente.inscricao"},
    {33, 52, 'A'},                                   // agreement code of the bank
    {53, 57, 'N', "cedente.agencia"},
    {58, 58, 'A', "cedente.dvAgencia"},
    {59, 70, 'N', "cedente.conta"},
    {71, 71, 'A', "cedente.dvConta"},
    {72, 72, 'A'},
    {73, 102, 'A', "cedente.nome"},
    {103, 132, 'A'},                                 // bank name
    {133, 142, 'A'},
    {143, 143, 'N', "arquivo.codigo"},
    {144, 151, 'D', "arquivo.data"},
    {152, 157, 'N', "arquivo.hora"},
    {158, 163, 'N', "arquivo.numero"},
    {164, 166, 'N'},                                 // layout version
    {167, 171, 'N'},                                 // recording density
    {172, 191, 'A'},
    {192, 211, 'A'},
    {212, 240, 'A'},
}};

// The inscription takes 15 positions here against 14 in the file header, so the agreement and
// account fields sit one position further right than there. Batch number 0001 is the same constant
// in the segments and in the batch trailer.
const Leiaute kHeaderLote{"header de lote", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0001"},
    {8, 8, 'X', nullptr, "1"},
    {9, 9, 'X', nullptr, "R"},
    {10, 11, 'X', nullptr, "01"},
    {12, 13, 'A'},
    {14, 16, 'N'},                                   // layout version
    {17, 17, 'A'},
    {18, 18, 'N', "cedente.tipo"},
    {19, 33, 'N', "cedente.inscricao"},
    {34, 53, 'A'},                                   // agreement code
    {54, 58, 'N', "cedente.agencia"},
    {59, 59, 'A', "cedente.dvAgencia"},
    {60, 71, 'N', "cedente.conta"},
    {72, 72, 'A', "cedente.dvConta"},
    {73, 73, 'A'},
    {74, 103, 'A', "cedente.nome"},
    {104, 143, 'A'},
    {144, 183, 'A'},
    {184, 191, 'N', "arquivo.numero"},
    {192, 199, 'D', "arquivo.data"},
    {200, 207, 'D'},
    {208, 240, 'A'},
}};

// Positions 38 to 57 hold the bank's title number as text, left-aligned; most banks below replace
// that stretch with their own split. Amounts are 15 digits of cents, so R$ 150,25 is
// 000000000015025. The discount fields at 143 to 180 name no value and come out as zeros.
const Leiaute kSegmentoP{"segmento P", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0001"},
    {8, 8, 'X', nullptr, "3"},
    {9, 13, 'N', "registro.sequencial"},
    {14, 14, 'X', nullptr, "P"},
    {15, 15, 'A'},
    {16, 17, 'X', nullptr, "01"},
    {18, 22, 'N', "cedente.agencia"},
    {23, 23, 'A', "cedente.dvAgencia"},
    {24, 35, 'N', "cedente.conta"},
    {36, 36, 'A', "cedente.dvConta"},
    {37, 37, 'A'},
    {38, 57, 'A', "titulo.nossoNumeroDv"},
    {58, 58, 'X', nullptr, "1"},                     // carteira: simple collection
    {59, 59, 'X', nullptr, "1"},                     // registered
    {60, 60, 'X', nullptr, "1"},                     // traditional
    {61, 61, 'X', nullptr, "2"},                     // the beneficiary prints
    {62, 62, 'X', nullptr, "2"},                     // and delivers
    {63, 77, 'A', "titulo.documento"},
    {78, 85, 'D', "titulo.vencimento"},
    {86, 100, 'V', "titulo.valor"},
    {101, 105, 'X', nullptr, "00000"},
    {106, 106, 'A'},
    {107, 108, 'N', "titulo.especie"},
    {109, 109, 'A', "titulo.aceite"},
    {110, 117, 'D', "titulo.emissao"},
    {118, 118, 'N', "titulo.codigoJuros"},
    {119, 126, 'D', "titulo.dataJuros"},
    {127, 141, 'V', "titulo.juros"},
    {142, 142, 'X', nullptr, "0"},
    {143, 150, 'D'},
    {151, 165, 'V'},
    {166, 180, 'V'},
    {181, 195, 'V'},
    {196, 220, 'A', "titulo.seuNumero"},
    {221, 221, 'X', nullptr, "3"},                   // no protest
    {222, 223, 'X', nullptr, "00"},
    {224, 224, 'X', nullptr, "0"},
    {225, 227, 'X', nullptr, "000"},
    {228, 229, 'X', nullptr, "09"},                  // reais
    {230, 239, 'X', nullptr, "0000000000"},
    {240, 240, 'A'},
}};

// The postal code is split over two fields, so 01310-100 goes in as 01310 and 100. Names and
// addresses longer than their fields are cut, while an inscription of more than 15 digits is
// refused.
const Leiaute kSegmentoQ{"segmento Q", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0001"},
    {8, 8, 'X', nullptr, "3"},
    {9, 13, 'N', "registro.sequencial"},
    {14, 14, 'X', nullptr, "Q"},
    {15, 15, 'A'},
    {16, 17, 'X', nullptr, "01"},
    {18, 18, 'N', "sacado.tipo"},
    {19, 33, 'N', "sacado.inscricao"},
    {34, 73, 'A', "sacado.nome"},
    {74, 113, 'A', "sacado.endereco"},
    {114, 128, 'A', "sacado.bairro"},
    {129, 133, 'N', "sacado.cep5"},
    {134, 136, 'N', "sacado.cepSufixo"},
    {137, 151, 'A', "sacado.cidade"},
    {152, 153, 'A', "sacado.uf"},
    {154, 154, 'X', nullptr, "0"},
    {155, 169, 'N'},
    {170, 209, 'A'},
    {210, 212, 'X', nullptr, "000"},
    {213, 232, 'A'},
    {233, 240, 'A'},
}};

// Carries the fine. Code, date and amount at 66 to 89 belong together; the discount fields before
// them name no value and are written as zeros. banco240 ties this segment to titulo.multa.
const Leiaute kSegmentoR{"segmento R", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0001"},
    {8, 8, 'X', nullptr, "3"},
    {9, 13, 'N', "registro.sequencial"},
    {14, 14, 'X', nullptr, "R"},
    {15, 15, 'A'},
    {16, 17, 'X', nullptr, "01"},
    {18, 18, 'X', nullptr, "0"},
    {19, 26, 'D'},
    {27, 41, 'V'},
    {42, 42, 'X', nullptr, "0"},
    {43, 50, 'D'},
    {51, 65, 'V'},
    {66, 66, 'N', "titulo.codigoMulta"},
    {67, 74, 'D', "titulo.dataMulta"},
    {75, 89, 'V', "titulo.multa"},
    {90, 99, 'A'},
    {100, 139, 'A'},
    {140, 179, 'A'},
    {180, 199, 'A'},
    {200, 207, 'N'},
    {208, 210, 'X', nullptr, "000"},
    {211, 215, 'X', nullptr, "00000"},
    {216, 216, 'A'},
    {217, 228, 'N'},
    {229, 229, 'A'},
    {230, 230, 'A'},
    {231, 231, 'X', nullptr, "0"},
    {232, 240, 'A'},
}};

// Four pairs of count and total follow the record count, and just the first pair, at 24 to 46,
// carries values. The other three are zeros. Totals have 17 digits against 15 for a single title,
// which leaves room for the sum.
const Leiaute kTrailerLote{"trailer de lote", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "0001"},
    {8, 8, 'X', nullptr, "5"},
    {9, 17, 'A'},
    {18, 23, 'N', "lote.registros"},
    {24, 29, 'N', "titulos.quantidade"},
    {30, 46, 'V', "titulos.valor"},
    {47, 52, 'N'},
    {53, 69, 'V'},
    {70, 75, 'N'},
    {76, 92, 'V'},
    {93, 98, 'N'},
    {99, 115, 'V'},
    {116, 123, 'A'},
    {124, 240, 'A'},
}};

// The constant 000001 at 18 to 23 says the file holds one batch, in step with the fixed 0001 in
// the batch records. Writing a second batch would mean turning all of these constants into values.
const Leiaute kTrailerArquivo{"trailer de arquivo", 240, {
    {1, 3, 'N', "banco"},
    {4, 7, 'X', nullptr, "9999"},
    {8, 8, 'X', nullptr, "9"},
    {9, 17, 'A'},
    {18, 23, 'X', nullptr, "000001"},
    {24, 29, 'N', "arquivo.registros"},
    {30, 35, 'X', nullptr, "000000"},
    {36, 240, 'A'},
}};

// Read from return files. Fields without a name hold nothing the reader can ask for, but they must
// stay so that the record is covered from 1 to 240. The occurrence is text, so its two characters
// are read as they stand, leading zero included.
const Leiaute kSegmentoT{"segmento T", 240, {
    {1, 3, 'N'},
    {4, 7, 'N'},
    {8, 8, 'X', nullptr, "3"},
    {9, 13, 'N'},
    {14, 14, 'X', nullptr, "T"},
    {15, 15, 'A'},
    {16, 17, 'A', "titulo.ocorrencia"},
    {18, 22, 'N'},
    {23, 23, 'A'},
    {24, 35, 'N'},
    {36, 36, 'A'},
    {37, 37, 'A'},
    {38, 57, 'A', "titulo.nossoNumero"},
    {58, 58, 'N'},
    {59, 73, 'A', "titulo.documento"},
    {74, 81, 'D', "titulo.vencimento"},
    {82, 96, 'V', "titulo.valor"},
    {97, 99, 'N'},
    {100, 104, 'N'},
    {105, 105, 'A'},
    {106, 130, 'A', "titulo.seuNumero"},
    {131, 132, 'N'},
    {133, 133, 'N'},
    {134, 148, 'N'},
    {149, 188, 'A'},
    {189, 198, 'N'},
    {199, 213, 'V', "titulo.tarifa"},
    {214, 223, 'A'},
    {224, 240, 'A'},
}};

// Second half of a title's return, with the amounts paid and the dates. banco240 gives this one
// layout to every bank. The occurrence at 16 to 17 is left unnamed because segment T already
// supplies it.
const Leiaute kSegmentoU{"segmento U", 240, {
    {1, 3, 'N'},
    {4, 7, 'N'},
    {8, 8, 'X', nullptr, "3"},
    {9, 13, 'N'},
    {14, 14, 'X', nullptr, "U"},
    {15, 15, 'A'},
    {16, 17, 'A'},
    {18, 32, 'V', "titulo.juros"},
    {33, 47, 'V', "titulo.desconto"},
    {48, 62, 'V', "titulo.abatimento"},
    {63, 77, 'V'},
    {78, 92, 'V', "titulo.valorPago"},
    {93, 107, 'V'},
    {108, 122, 'V', "titulo.outrasDespesas"},
    {123, 137, 'V'},
    {138, 145, 'D', "titulo.dataOcorrencia"},
    {146, 153, 'D', "titulo.dataCredito"},
    {154, 157, 'A'},
    {158, 165, 'A'},
    {166, 180, 'A'},
    {181, 210, 'A'},
    {211, 213, 'A'},
    {214, 233, 'A'},
    {234, 240, 'A'},
}};

// The codes go into the two-digit numeric field at 107 to 108 of segment P, so an addition here
// must be digits and at most two of them.
const std::vector<Especie> kEspecies240{{"DM", "02"}, {"DS", "04"}, {"LC", "07"}, {"NP", "12"}, {"RC", "17"}, {"ND", "19"}};

// ---- Bradesco (237) ----------------------------------------------------------------------

const Leiaute kBradescoHeader = derivar(kHeaderArquivo, "header de arquivo Bradesco", {
    {33, 52, 'N', "cedente.codigo"},
    {103, 132, 'X', nullptr, "BRADESCO"},
    {164, 166, 'X', nullptr, "084"},
    {167, 171, 'X', nullptr, "01600"},
});
// derivar runs while this file's constants are being initialised, from top to bottom, so a base
// layout has to be defined above the ones derived from it. The agreement code is numeric here:
// 1234567 becomes 00000000000001234567.
const Leiaute kBradescoLote = derivar(kHeaderLote, "header de lote Bradesco", {
    {14, 16, 'X', nullptr, "042"},
    {34, 53, 'N', "cedente.codigo"},
});
// Splits the 20 positions of the base's title number into 3 + 5 + 11 + 1, which covers the
// replaced field whole. Wallet 9 and number 123 give 009, 00000 and 00000000123, then the check
// digit, typed as text so that a letter can pass.
const Leiaute kBradescoP = derivar(kSegmentoP, "segmento P Bradesco", {
    {38, 40, 'N', "titulo.carteira"},
    {41, 45, 'X', nullptr, "00000"},
    {46, 56, 'N', "titulo.nossoNumero"},
    {57, 57, 'A', "titulo.dv"},
});
// Segment P writes the wallet in three digits at 38 to 40, but the last two alone are read back:
// 009 returns as 09. The check digit at 57 is kept out of the number.
const Leiaute kBradescoT = derivar(kSegmentoT, "segmento T Bradesco", {
    {38, 38, 'A'},
    {39, 40, 'A', "titulo.carteira"},
    {41, 45, 'A'},
    {46, 56, 'A', "titulo.nossoNumero"},
    {57, 57, 'A'},
});

// ---- Itaú (341): its own account fields and segment P ------------------------------------

const Leiaute kItauHeader = derivar(kHeaderArquivo, "header de arquivo Itaú", {
    {53, 53, 'X', nullptr, "0"},
    {54, 57, 'N', "cedente.agencia"},
    {58, 58, 'A'},
    {59, 65, 'X', nullptr, "0000000"},
    {66, 70, 'N', "cedente.conta"},
    {71, 71, 'A'},
    {72, 72, 'N', "itau.dac"},
    {103, 132, 'X', nullptr, "BANCO ITAU SA"},
    {164, 166, 'X', nullptr, "040"},
    {167, 171, 'X', nullptr, "00000"},
    {212, 225, 'A'},
    {226, 228, 'X', nullptr, "000"},
    {229, 240, 'A'},
});
// Same split as in the file header, one position further right: a fixed zero and four digits of
// agência, seven zeros and five digits of account, then the check digit from valoresItau at 73. An
// account of more than five digits is refused, not cut.
const Leiaute kItauLote = derivar(kHeaderLote, "header de lote Itaú", {
    {12, 13, 'X', nullptr, "00"},
    {14, 16, 'X', nullptr, "030"},
    {54, 54, 'X', nullptr, "0"},
    {55, 58, 'N', "cedente.agencia"},
    {59, 59, 'A'},
    {60, 66, 'X', nullptr, "0000000"},
    {67, 71, 'N', "cedente.conta"},
    {72, 72, 'A'},
    {73, 73, 'N', "itau.dac"},
});
// Replacements need not match the base field for field. The constant at 58 to 62 takes the place
// of five one-position fields, and the base's 225 to 227 is covered by 225 to 226 plus the start
// of 227 to 239. The document number is cut to 10 characters here instead of 15.
const Leiaute kItauP = derivar(kSegmentoP, "segmento P Itaú", {
    {18, 18, 'X', nullptr, "0"},
    {19, 22, 'N', "cedente.agencia"},
    {23, 23, 'A'},
    {24, 30, 'X', nullptr, "0000000"},
    {31, 35, 'N', "cedente.conta"},
    {36, 36, 'A'},
    {37, 37, 'N', "itau.dac"},
    {38, 40, 'N', "titulo.carteira"},
    {41, 48, 'N', "titulo.nossoNumero"},
    {49, 49, 'N', "titulo.dv"},
    {50, 57, 'A'},
    {58, 62, 'X', nullptr, "00000"},
    {63, 72, 'A', "titulo.documento"},
    {73, 77, 'A'},
    {106, 106, 'X', nullptr, "0"},
    {118, 118, 'X', nullptr, "0"},
    {221, 221, 'X', nullptr, "0"},
    {222, 223, 'X', nullptr, "00"},
    {224, 224, 'X', nullptr, "0"},
    {225, 226, 'X', nullptr, "00"},
    {227, 239, 'X', nullptr, "0000000000000"},
    {240, 240, 'A'},
});
// The payer's name is cut at 30 characters instead of 40, and the ten positions freed stay blank.
const Leiaute kItauQ = derivar(kSegmentoQ, "segmento Q Itaú", {
    {34, 63, 'A', "sacado.nome"},
    {64, 73, 'A'},
    {170, 199, 'A'},
    {200, 209, 'A'},
    {213, 240, 'A'},
});
// The wallet at 38 to 40 is skipped and the number is the eight digits after it, where segment P
// wrote them. The document is read in the same 10 characters that P sends.
const Leiaute kItauT = derivar(kSegmentoT, "segmento T Itaú", {
    {38, 40, 'N'},
    {41, 48, 'A', "titulo.nossoNumero"},
    {49, 49, 'A'},
    {50, 57, 'A'},
    {59, 68, 'A', "titulo.documento"},
    {69, 73, 'A'},
});

// ---- Santander (033): its own file header, account fields and nosso número ---------------

const Leiaute kSantanderHeader = derivar(kHeaderArquivo, "header de arquivo Santander", {
    {9, 16, 'A'},
    {17, 17, 'N', "cedente.tipo"},
    {18, 32, 'N', "cedente.inscricao"},
    {33, 47, 'N', "santander.transmissao"},
    {48, 72, 'A'},
    {103, 132, 'X', nullptr, "BANCO SANTANDER"},
    {152, 157, 'A'},
    {164, 166, 'X', nullptr, "040"},
    {167, 240, 'A'},
});
// The 15-digit transmission code runs over the agência and most of the account fields of the base;
// the blanks at 69 to 73 finish covering what is left of them. From 200 on the record is blank,
// including the date the base fills with zeros.
const Leiaute kSantanderLote = derivar(kHeaderLote, "header de lote Santander", {
    {14, 16, 'X', nullptr, "030"},
    {34, 53, 'A'},
    {54, 68, 'N', "santander.transmissao"},
    {69, 73, 'A'},
    {200, 240, 'A'},
});
// The agência has four digits, so the account fields start one position earlier than in the base.
// The number goes in with its check digit as one numeric field of 13, zeros on the left. Position
// 58 depends on valoresSantander having filled the dictionary.
const Leiaute kSantanderP = derivar(kSegmentoP, "segmento P Santander", {
    {18, 21, 'N', "cedente.agencia"},
    {22, 22, 'A', "cedente.dvAgencia"},
    {23, 31, 'N', "cedente.conta"},
    {32, 32, 'A', "cedente.dvConta"},
    {33, 41, 'N', "cedente.conta"},              // the collection account
    {42, 42, 'A', "cedente.dvConta"},
    {43, 44, 'A'},
    {45, 57, 'N', "titulo.nossoNumeroDv"},
    {58, 58, 'N', "santander.tipoCobranca"},
    {60, 60, 'X', nullptr, "2"},
    {61, 61, 'A'},
    {62, 62, 'A'},
    {101, 104, 'X', nullptr, "0000"},
    {105, 105, 'X', nullptr, "0"},
    {221, 221, 'X', nullptr, "0"},
    {222, 223, 'X', nullptr, "00"},
    {224, 224, 'X', nullptr, "2"},
    {225, 225, 'X', nullptr, "0"},
    {226, 227, 'X', nullptr, "00"},
    {228, 229, 'X', nullptr, "00"},
    {230, 240, 'A'},
});
// Nine of the positions the base leaves blank, 213 to 221, must be zeros here.
const Leiaute kSantanderQ = derivar(kSegmentoQ, "segmento Q Santander", {
    {213, 215, 'X', nullptr, "000"},
    {216, 218, 'X', nullptr, "000"},
    {219, 221, 'X', nullptr, "000"},
    {222, 240, 'A'},
});
// Blanks replace the zeros the base writes in the third discount and after the fine; the second
// discount at 18 to 41 keeps its zeros.
const Leiaute kSantanderR = derivar(kSegmentoR, "segmento R Santander", {
    {42, 65, 'A'},
    {90, 240, 'A'},
});
// Only the record count at 18 to 23 survives from the base: the quantity and total of the titles
// are not written for this bank.
const Leiaute kSantanderTrailerLote = derivar(kTrailerLote, "trailer de lote Santander", {
    {24, 240, 'A'},
});
// The record count at 24 to 29 stays; the zeros that follow it in the base become blanks.
const Leiaute kSantanderTrailer = derivar(kTrailerArquivo, "trailer de arquivo Santander", {
    {30, 240, 'A'},
});
// Nearly the whole record is laid out again because the shorter agência and account shift what
// follows: due date and amount sit 4 positions before the base's, seuNumero and the fee 5 before.
// Read through the base layout, the due date would start in the middle of the date and run into
// the amount.
const Leiaute kSantanderT = derivar(kSegmentoT, "segmento T Santander", {
    {18, 21, 'N'},
    {22, 22, 'A'},
    {23, 31, 'N'},
    {32, 32, 'A'},
    {33, 40, 'A'},
    {41, 52, 'A', "titulo.nossoNumero"},
    {53, 53, 'A'},
    {54, 54, 'A'},
    {55, 69, 'A', "titulo.documento"},
    {70, 77, 'D', "titulo.vencimento"},
    {78, 92, 'V', "titulo.valor"},
    {93, 95, 'N'},
    {96, 99, 'N'},
    {100, 100, 'A'},
    {101, 125, 'A', "titulo.seuNumero"},
    {126, 127, 'N'},
    {128, 128, 'N'},
    {129, 143, 'N'},
    {144, 183, 'A'},
    {184, 193, 'N'},
    {194, 208, 'V', "titulo.tarifa"},
    {209, 218, 'A'},
    {219, 240, 'A'},
});

// Adds the values that the Santander layouts name and the common dictionary does not have. They
// depend on the beneficiary alone, so they are computed when there is no title.
void valoresSantander(const Remessa &r, const Titulo *t, const Calculo *, Valores &v)
{
    // Segment P also uses santander.tipoCobranca, so the dictionary of a title has to keep what
    // the call without a title stored; escrever throws on a name it cannot find.
    if (t)
        return;
    const Cedente &c = r.cedente;
    // The transmission code the bank gives; without one, agência, zeros and the code.
    QString transmissao = somenteDigitos(c.convenio);
    // Agência 1234 and code 567 give 1234 + 0000 + 0000567, exactly the 15 digits of the field.
    // Longer parts keep their last digits, and an empty agência becomes 0000. An agreement code
    // that was given is used as it is, so one of more than 15 digits is refused by the field.
    if (transmissao.isEmpty())
        transmissao = somenteDigitos(c.agencia).right(4).rightJustified(4, QLatin1Char('0')) + QStringLiteral("0000")
            + somenteDigitos(c.codigoCedente).right(7).rightJustified(7, QLatin1Char('0'));
    v[QStringLiteral("santander.transmissao")] = transmissao;
    // Wallet 201 gives 1, while 101 and 200 give 5. An empty wallet converts to 0 and also gives
    // 5.
    v[QStringLiteral("santander.tipoCobranca")] = somenteDigitos(c.carteira).toInt() > 200 ? 1 : 5;
}

// ---- Banrisul (041) ----------------------------------------------------------------------

const Leiaute kBanrisulHeader = derivar(kHeaderArquivo, "header de arquivo Banrisul", {
    {33, 52, 'A', "cedente.codigo"},
    {103, 132, 'X', nullptr, "BANRISUL"},
    {164, 166, 'X', nullptr, "040"},
    {167, 171, 'X', nullptr, "00000"},
});
// The code is text here, left-aligned with blanks after it, where Bradesco fills the same
// positions with zeros on the left.
const Leiaute kBanrisulLote = derivar(kHeaderLote, "header de lote Banrisul", {
    {14, 16, 'X', nullptr, "020"},
    {34, 53, 'A', "cedente.codigo"},
});
// Titles go out through the base segment P with number and check digits together; on return the
// first eight positions alone are taken as the number.
const Leiaute kBanrisulT = derivar(kSegmentoT, "segmento T Banrisul", {
    {38, 45, 'A', "titulo.nossoNumero"},
    {46, 57, 'A'},
});

// ---- Caixa (104), SIGCB ------------------------------------------------------------------

const Leiaute kCaixaHeader = derivar(kHeaderArquivo, "header de arquivo Caixa", {
    {33, 52, 'X', nullptr, "00000000000000000000"},
    {59, 64, 'N', "cedente.codigo"},
    {65, 71, 'X', nullptr, "0000000"},
    {72, 72, 'X', nullptr, "0"},
    {103, 132, 'X', nullptr, "CAIXA ECONOMICA FEDERAL"},
    {164, 166, 'X', nullptr, "101"},
    {167, 171, 'X', nullptr, "00000"},
    {192, 211, 'X', nullptr, "REMESSA-PRODUCAO"},
});
// The beneficiary code is written twice, once as the agreement and once in place of the account,
// with zeros in the rest of both. It must fit six digits or the record is refused.
const Leiaute kCaixaLote = derivar(kHeaderLote, "header de lote Caixa", {
    {12, 13, 'X', nullptr, "00"},
    {14, 16, 'X', nullptr, "060"},
    {34, 39, 'N', "cedente.codigo"},
    {40, 53, 'X', nullptr, "00000000000000"},
    {60, 65, 'N', "cedente.codigo"},
    {66, 72, 'X', nullptr, "0000000"},
    {73, 73, 'X', nullptr, "0"},
});
// The zeros at 30 to 40 close the account fields and also take the first three positions of the
// base's title number; 41 to 57 take the other 17. Both entries are needed to cover 38 to 57
// whole.
const Leiaute kCaixaP = derivar(kSegmentoP, "segmento P Caixa", {
    {24, 29, 'N', "cedente.codigo"},
    {30, 40, 'X', nullptr, "00000000000"},
    {41, 57, 'N', "titulo.nossoNumero"},            // modality "14" or "24" and 15 digits
    {60, 60, 'X', nullptr, "2"},
    {62, 62, 'X', nullptr, "0"},
    {63, 73, 'A', "titulo.documento"},
    {74, 77, 'A'},
    {106, 106, 'X', nullptr, "0"},
    {224, 224, 'X', nullptr, "2"},                   // not written off by the bank
});
// Blanks the last of the four pairs of totals; the second and third stay as zeros.
const Leiaute kCaixaTrailerLote = derivar(kTrailerLote, "trailer de lote Caixa", {
    {93, 123, 'A'},
});
// Blanks instead of the six zeros of the base.
const Leiaute kCaixaTrailer = derivar(kTrailerArquivo, "trailer de arquivo Caixa", {
    {30, 35, 'A'},
});
// The 17 digits come back one position earlier than segment P sends them, at 40 to 56, and are
// split: 14000000000000123 reads as titulo.carteira 14 and number 000000000000123.
const Leiaute kCaixaT = derivar(kSegmentoT, "segmento T Caixa", {
    {24, 29, 'N'},
    {30, 39, 'A'},
    {40, 41, 'A', "titulo.carteira"},
    {42, 56, 'A', "titulo.nossoNumero"},
    {57, 57, 'A'},
    {58, 58, 'N'},
    {59, 69, 'A', "titulo.documento"},
    {70, 73, 'A'},
});

// ---- Banco do Brasil (001) ---------------------------------------------------------------

const Leiaute kBBHeader = derivar(kHeaderArquivo, "header de arquivo Banco do Brasil", {
    {33, 41, 'N', "cedente.convenio"},
    {42, 45, 'X', nullptr, "0014"},
    {46, 47, 'N', "cedente.carteira"},
    {48, 50, 'N', "cedente.modalidade"},
    {51, 52, 'A'},
    {103, 132, 'X', nullptr, "BANCO DO BRASIL S.A."},
    {164, 166, 'X', nullptr, "083"},
    {167, 171, 'X', nullptr, "00000"},
});
// The 20 positions of the agreement are made of 9 + 4 + 2 + 3 + 2, one position to the right of
// the same group in the file header. Agreement 1234567 goes in as 001234567.
const Leiaute kBBLote = derivar(kHeaderLote, "header de lote Banco do Brasil", {
    {14, 16, 'X', nullptr, "042"},
    {34, 42, 'N', "cedente.convenio"},
    {43, 46, 'X', nullptr, "0014"},
    {47, 48, 'N', "cedente.carteira"},
    {49, 51, 'N', "cedente.modalidade"},
    {52, 53, 'A'},
});
// The title number stays as in the base, left-aligned text, so one segment P serves both lengths
// of agreement. Reading needs two layouts, because the number's length has to be known to cut it
// out.
const Leiaute kBBP = derivar(kSegmentoP, "segmento P Banco do Brasil", {
    {58, 58, 'X', nullptr, "7"},
});
// For this agreement the number fills 17 positions and the three after it are not read.
const Leiaute kBBT7 = derivar(kSegmentoT, "segmento T Banco do Brasil (convênio de 7 dígitos)", {
    {38, 54, 'A', "titulo.nossoNumero"},
    {55, 57, 'A'},
});
// The number ends at 48 here. What follows it up to 57, such as a check digit, is kept out of the
// value.
const Leiaute kBBT6 = derivar(kSegmentoT, "segmento T Banco do Brasil (convênio de 4 ou 6 dígitos)", {
    {38, 48, 'A', "titulo.nossoNumero"},
    {49, 57, 'A'},
});

// ---- Sicoob (756) ------------------------------------------------------------------------

const Leiaute kSicoobHeader = derivar(kHeaderArquivo, "header de arquivo Sicoob", {
    {103, 132, 'X', nullptr, "SICOOB"},
    {164, 166, 'X', nullptr, "081"},
    {167, 171, 'X', nullptr, "00000"},
});
const Leiaute kSicoobLote = derivar(kHeaderLote, "header de lote Sicoob", {
    {14, 16, 'X', nullptr, "040"},
});
// Splits the title number into 9 + 1 + 2 + 2 + 1 + 5. Number 123 with check digit 4 gives
// 000000123, 4, 01, the modality and 4. An empty modality is written as 01.
const Leiaute kSicoobP = derivar(kSegmentoP, "segmento P Sicoob", {
    {38, 46, 'N', "titulo.nossoNumero"},
    {47, 47, 'A', "titulo.dv"},
    {48, 49, 'X', nullptr, "01"},                    // instalment
    {50, 51, 'N', "cedente.modalidade", "01"},
    {52, 52, 'X', nullptr, "4"},                     // A4 form
    {53, 57, 'A'},
});
// Segment P sends nine digits at 38 to 46 and the last seven are read back: 000000123 returns as
// 0000123.
const Leiaute kSicoobT = derivar(kSegmentoT, "segmento T Sicoob", {
    {38, 39, 'A'},
    {40, 46, 'A', "titulo.nossoNumero"},
    {47, 57, 'A'},
});

// ---- Sicredi (748) -----------------------------------------------------------------------

const Leiaute kSicrediHeader = derivar(kHeaderArquivo, "header de arquivo Sicredi", {
    {33, 37, 'N', "cedente.codigo"},
    {38, 52, 'A'},
    {103, 132, 'X', nullptr, "SICREDI"},
    {164, 166, 'X', nullptr, "081"},
    {167, 171, 'X', nullptr, "01600"},
});
// The code has five digits; a longer one is refused rather than running into the blanks after it.
const Leiaute kSicrediLote = derivar(kHeaderLote, "header de lote Sicredi", {
    {14, 16, 'X', nullptr, "040"},
    {34, 38, 'N', "cedente.codigo"},
    {39, 53, 'A'},
});
// Sent through the base segment P and read back as the first nine positions of the same field.
const Leiaute kSicrediT = derivar(kSegmentoT, "segmento T Sicredi", {
    {38, 46, 'A', "titulo.nossoNumero"},
    {47, 57, 'A'},
});

// Builds a bank's entry and fills in what all of them share. The layouts are passed as pointers of
// one type, so two swapped arguments would still compile; keep the order of the parameters. The
// variant name and serve are null for a bank with a single layout.
LeiauteBanco banco240(const char *banco, const char *variante, bool (*serve)(const Cedente &), const Leiaute *header,
                      const Leiaute *lote, const Leiaute *p, const Leiaute *q, const Leiaute *r,
                      const Leiaute *trailerLote, const Leiaute *trailer,
                      void (*valores)(const Remessa &, const Titulo *, const Calculo *, Valores &),
                      const Leiaute *t, int largura)
{
    // The same header serves twice, first among the records to write and later, after valores,
    // beside the segments T and U of the return. P and Q have no condition, while R names
    // titulo.multa.
    return {banco, 240, variante, serve, {header, lote},
            {{p}, {q}, {r, "titulo.multa"}}, {trailerLote, trailer},
            kEspecies240, "99", "AN", valores, header, t, &kSegmentoU, largura};
}

} // namespace leiaute240

// Supplies itau.dac, the check digit that the Itaú header, batch header and segment P name in
// their account fields.
void valoresItau(const Remessa &r, const Titulo *t, const Calculo *, Valores &v)
{
    // The digit belongs to the beneficiary's account and is the same for every title, so it is
    // computed once, in the call without one.
    if (t)
        return;
    // Padding keeps the digits in fixed places: agência 57 and account 12345 are joined as
    // 005712345.
    const QString ag = somenteDigitos(r.cedente.agencia).right(4).rightJustified(4, QLatin1Char('0'));
    // The account must come without its check digit: from 12345-6, the last five digits would be
    // 23456 and the result would belong to another account.
    const QString ct = somenteDigitos(r.cedente.conta).right(5).rightJustified(5, QLatin1Char('0'));
    v[QStringLiteral("itau.dac")] = modulo10(ag + ct);
}

// Returns a reference to one shared list, so callers can keep it or pointers into it for the life
// of the program.
const std::vector<LeiauteBanco> &leiautes240()
{
    using namespace leiaute240;
    // Built on the first call, and the entries point at the constants above, which must not become
    // temporaries. The last number of each entry is the width of titulo.nossoNumero in its segment
    // T, for example 11 for Bradesco's 46 to 56; change both together. Banco do Brasil has two
    // entries, told apart by the agreement's length through their serve functions.
    static const std::vector<LeiauteBanco> bancos{
        banco240("237", nullptr, nullptr, &kBradescoHeader, &kBradescoLote, &kBradescoP, &kSegmentoQ, &kSegmentoR,
                 &kTrailerLote, &kTrailerArquivo, nullptr, &kBradescoT, 11),
        banco240("341", nullptr, nullptr, &kItauHeader, &kItauLote, &kItauP, &kItauQ, &kSegmentoR, &kTrailerLote,
                 &kTrailerArquivo, valoresItau, &kItauT, 8),
        banco240("033", nullptr, nullptr, &kSantanderHeader, &kSantanderLote, &kSantanderP, &kSantanderQ,
                 &kSantanderR, &kSantanderTrailerLote, &kSantanderTrailer, valoresSantander, &kSantanderT, 12),
        banco240("041", nullptr, nullptr, &kBanrisulHeader, &kBanrisulLote, &kSegmentoP, &kSegmentoQ, &kSegmentoR,
                 &kTrailerLote, &kTrailerArquivo, nullptr, &kBanrisulT, 8),
        banco240("104", nullptr, nullptr, &kCaixaHeader, &kCaixaLote, &kCaixaP, &kSegmentoQ, &kSegmentoR,
                 &kCaixaTrailerLote, &kCaixaTrailer, nullptr, &kCaixaT, 15),
        banco240("001", "convênio de 7 dígitos", convenio7, &kBBHeader, &kBBLote, &kBBP, &kSegmentoQ, &kSegmentoR,
                 &kTrailerLote, &kTrailerArquivo, nullptr, &kBBT7, 17),
        banco240("001", "convênio de 4 ou 6 dígitos", convenio4ou6, &kBBHeader, &kBBLote, &kBBP, &kSegmentoQ,
                 &kSegmentoR, &kTrailerLote, &kTrailerArquivo, nullptr, &kBBT6, 11),
        banco240("756", nullptr, nullptr, &kSicoobHeader, &kSicoobLote, &kSicoobP, &kSegmentoQ, &kSegmentoR,
                 &kTrailerLote, &kTrailerArquivo, nullptr, &kSicoobT, 7),
        banco240("748", nullptr, nullptr, &kSicrediHeader, &kSicrediLote, &kSegmentoP, &kSegmentoQ, &kSegmentoR,
                 &kTrailerLote, &kTrailerArquivo, nullptr, &kSicrediT, 9),
    };
    return bancos;
}

} // namespace boleto
