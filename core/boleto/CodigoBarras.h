#pragma once

// The national slip standard: check digits, the due-date factor, the 44-digit barcode
// and the 47-digit digitable line.
//
// Barcode: bank (3), currency "9", general check digit, due-date factor (4), amount in
// cents (10), free field of the bank (25). Digitable line: three fields of the barcode
// each closed by a modulo-10 digit, the general check digit, factor and amount:
//   "AAABC.CCCCX DDDDD.DDDDDY EEEEE.EEEEEZ K UUUUVVVVVVVVVV"
//
//   QString codigo = boleto::montarCodigoBarras("237", QDate(2025, 3, 10), 150.0, campoLivre);
//   QString linha = boleto::linhaDigitavel(codigo);
//   Q_ASSERT(boleto::codigoBarrasDaLinha(linha) == codigo);

#include <QDate>
#include <QString>

namespace boleto {

// Modulo 10: weights 2, 1, 2, 1... from the right, the digits of each product summed;
// the check digit is 10 minus the remainder, 0 when that is 10.
int modulo10(const QString &digitos);

// Sum of the digits weighted from the right with pesoInicial, pesoInicial + 1 ...
// pesoFinal and again from pesoInicial (2..9 for most banks, 2..7 for Bradesco).
int somaModulo11(const QString &digitos, int pesoInicial = 2, int pesoFinal = 9);

// The general check digit of a barcode (modulo 11, weights 2 to 9, over the 43 digits
// without position 5); 0, 10 and 11 become 1.
int digitoGeral(const QString &codigoSemDigito43);

// Days from 07/10/1997 to the due date, restarting at 1000 on 22/02/2025 and every
// 9000 days after (21/02/2025 is 9999, 22/02/2025 is 1000). A date before 03/07/2000
// (factor 1000 of the first cycle) is refused with boleto::Erro.
int fatorVencimento(const QDate &vencimento);

// The barcode: bank, currency 9, check digit, factor, amount and the 25-digit free field.
// Refuses (boleto::Erro) an amount not above zero or above 99.999.999,99, and a free field
// that is not 25 digits.
QString montarCodigoBarras(const QString &banco, const QDate &vencimento, double valor,
                           const QString &campoLivre);

// True for 44 digits whose general check digit is right.
bool codigoBarrasValido(const QString &codigo);

// The formatted digitable line of a 44-digit barcode.
QString linhaDigitavel(const QString &codigoBarras);

// The barcode of a digitable line (separators ignored); empty when the line is not 47
// digits or a field check digit is wrong.
QString codigoBarrasDaLinha(const QString &linha);

} // namespace boleto
