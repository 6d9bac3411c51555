#pragma once

// The collection rules of each bank: the free field of the barcode, the check digit of
// the nosso número, the nosso-número field printed on the slip and the full number
// (NOSSONUMCOMPLETO) under which the bank reports the slip in its return files.
//
// Every bank is one row of data (number, check digit, name, the widths it takes) plus one
// small function that lays out its fields. A bank that is not in the table is refused
// with boleto::Erro: a slip is never computed with another bank's rules.
//
//   boleto::Titulo t = ...;                      // see Titulo.h
//   try {
//       boleto::Calculo c = boleto::calcular(t);
//       // c.codigoBarras, c.linhaDigitavel, c.nossoNumeroImpresso,
//       // c.nossoNumeroCompleto (store it in CONTASREC_BOLETOS.NOSSONUMCOMPLETO)
//   } catch (const boleto::Erro &e) {
//       ui::warning("ATENÇÃO", e.mensagem());
//   }
//
// Which CONTAS column feeds which field, per bank:
//   "237" Bradesco     agência 4, conta 7, carteira 2, nosso número 11 (DV modulo 11, 2..7, "P")
//   "341" Itaú         agência 4, conta 5, carteira 3, nosso número 8 (DAC modulo 10)
//   "033" Santander    CODCEDENTE 7, carteira 3 (101), nosso número 12 (DV modulo 11)
//   "041" Banrisul     agência 4, CODCEDENTE 7, nosso número 8 (two control digits)
//   "104" Caixa        CODCEDENTE 6, nosso número 15 after "14" ("24" with carteira "SR")
//   "001" Banco do Brasil  CONVENIO of 4, 6 or 7 digits, agência 4, conta 8, carteira 2
//   "756" Sicoob       agência = cooperativa 4, CODCEDENTE 7, MODALIDADE 2 ("01"),
//                      carteira 1 ("1"), nosso número 7
//   "748" Sicredi      agência = cooperativa 4, AGENCIADIG = posto 2, CODCEDENTE 5,
//                      nosso número 5 after the year of the document date and byte "2"
// Digits only are taken from each column; a value wider than its field (after leading
// zeros) is refused with a message naming the field.

#include "Titulo.h"

#include <QString>
#include <QStringList>

namespace boleto {

// What the rules give for one title.
struct Calculo {
    QString banco;                // "237"
    QString bancoComDigito;       // "237-2", printed beside the logo
    QString nomeBanco;            // "Bradesco"
    QString nossoNumero;          // the sequence as the bank lays it out, without check digit
    QString digitoNossoNumero;    // its check digit(s); empty where the bank has none
    QString nossoNumeroImpresso;  // the field printed on the slip, "09/00000000002-8"
    QString nossoNumeroCompleto;  // NOSSONUMCOMPLETO: the number the return reports
    QString agenciaCodigoCedente; // "Agência/Código do Beneficiário" as printed
    QString carteira;             // the carteira as printed
    QString campoLivre;           // 25 digits
    int fatorVencimento = 0;
    QString codigoBarras;         // 44 digits
    QString linhaDigitavel;       // formatted, 54 characters
};

// One bank: its data and the function that lays out its fields (not the barcode).
struct RegraBanco {
    const char *numero;
    const char *digito;
    const char *nome;
    int larguraNossoNumero;       // the widest sequence number the bank takes
    void (*montar)(const Titulo &t, Calculo &c);
};

// The rules of a bank by its number ("237"; compared exactly, leading zeros included);
// nullptr when the bank is not supported.
const RegraBanco *regraBanco(const QString &numeroBanco);
// The same, refusing an unsupported bank with boleto::Erro.
const RegraBanco &regraBancoOuErro(const QString &numeroBanco);
// The numbers of the supported banks.
QStringList bancosSuportados();

// Everything printed for a title, by its bank's rules. Throws boleto::Erro for an
// unsupported bank, missing or too-wide account data, an invalid due date or amount.
Calculo calcular(const Titulo &t);

// The full number of a slip from its formatted nosso-número field (separators removed
// here): "104" gives "24" when the account's carteira is "SR", else "14", followed by the
// nosso número padded with zeros to 15 digits (a longer one cut to its first 15); "399"
// the 19 characters from the 4th on; "748" the field whole; any other bank the field
// without its last character (the check digit).
QString regraNossoNumeroCompleto(const QString &numeroBanco, const QString &campoFormatado,
                                 const QString &carteiraConta, const QString &nossoNumero);

// The key of a title read from a return file, compared with NOSSONUMCOMPLETO: "237" the
// carteira followed by the nosso número; "104" the carteira with every occurrence of the
// nosso número removed, followed by the nosso número; any other bank the nosso número.
QString chaveRetorno(const QString &numeroBanco, const QString &carteira, const QString &nossoNumero);

} // namespace boleto
