/*
 * Builds complete bank return files in memory, as the bytes a reader would load from disk.
 * retorno240 writes a pair of segments for each title and retorno400 a single detail record laid
 * out by bank code. Both start from a blank record made by em, overlay fields with poe, and
 * collect the records in a list whose growth gives the sequence numbers and totals. The amount
 * received in each Pago decides between a settlement and an entry confirmation, and with it the
 * occurrence code and the credit date.
 */
#pragma once

// Return files as each bank writes them, laid out here from the banks' manuals (the
// positions below are the manuals', not the program's tables): a file header, the records
// of each title, the trailers. A test hands in the slips' computed numbers (Calculo) and
// what the bank reports for each; the program's reader must find the slips in it.
#include "boleto/Bancos.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace retornos {

// A pago above zero makes the title a settlement, with a credit date; at zero it is a
// confirmation, whose credit date is written as zeros.
struct Pago {
    boleto::Calculo calculo;     // the slip as the bank rules number it
    double valor = 0;            // the title's value
    double pago = 0;             // received; 0 for an entry confirmation
    double tarifa = 0;           // the bank's fee
    QString documento;           // NDOC as sent
    QString seuNumero;           // the company's identification as sent
};

// The amount in cents, filled with zeros on the left: 1234.5 with n = 15 gives "000000000123450".
// Rounding matters because 0.29 * 100 is slightly below 29 in a double and would be cut to 28. A
// number with more than n digits is not shortened and would run into the next field.
inline QString zeros(double reais, int n)
{
    return QString::number(qRound64(reais * 100)).rightJustified(n, QLatin1Char('0'));
}

// A record of the size with each text at its position (from 1); blanks elsewhere.
inline QString em(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(tamanho, QLatin1Char(' '));
    // Replacing as many characters as the text has keeps the record at its size, provided the
    // field ends inside it. Fields are laid in the order given, so where two overlap the later one
    // wins.
    for (const auto &[pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

// Works on its own copy of the record, so a common base can be filled first and the bank's fields
// laid over its blanks or zeros.
inline QString poe(QString l, std::initializer_list<std::pair<int, QString>> campos)
{
    for (const auto &[pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

inline QString d6(const QDate &d) { return d.toString(QStringLiteral("ddMMyy")); }
inline QString d8(const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); }

// Dates of every file: the title is due on 10/04/2025, paid on 12/04, credited on 14/04.
inline QDate vencimento() { return QDate(2025, 4, 10); }
// The three days differ, so a reader that takes one date field for another gets a wrong day.
inline QDate pagamento() { return QDate(2025, 4, 12); }
inline QDate credito() { return QDate(2025, 4, 14); }

inline QString ocorrencia(const QString &banco, bool pago)
{
    if (!pago)
        return QStringLiteral("02");   // entry confirmed
    // Both layouts use this code for a settlement; bank 104 is the exception.
    return banco == QLatin1String("104") ? QStringLiteral("21") : QStringLiteral("06");
}

// CNAB 240 (FEBRABAN): segments T and U of each title. The identification of the title
// in the bank (positions 38 to 57 of segment T; Santander 41 to 54) is each bank's.
inline QByteArray retorno240(const QString &banco, const QString &cnpj, const QList<Pago> &titulos)
{
    const bool santander = banco == QLatin1String("033");
    QStringList l;
    // The Santander header has the CNPJ one position earlier and one digit longer: 15 digits from
    // 18 instead of 14 from 19. Both end at position 32.
    if (santander)
        l << em(240, {{1, banco}, {4, QStringLiteral("0000")}, {8, QStringLiteral("0")}, {17, QStringLiteral("2")},
                      {18, cnpj.rightJustified(15, QLatin1Char('0'))}, {143, QStringLiteral("2")},
                      {144, d8(credito())}, {158, QStringLiteral("000031")}, {164, QStringLiteral("040")}});
    else
        l << em(240, {{1, banco}, {4, QStringLiteral("0000")}, {8, QStringLiteral("0")}, {18, QStringLiteral("2")},
                      {19, cnpj}, {143, QStringLiteral("2")}, {144, d8(credito())}, {152, QStringLiteral("060000")},
                      {158, QStringLiteral("000031")}});
    l << em(240, {{1, banco}, {4, QStringLiteral("0001")}, {8, QStringLiteral("1")}, {9, QStringLiteral("T")},
                  {10, QStringLiteral("01")}});
    // Counts segments, not titles: the first title takes 1 for T and 2 for U, the second 3 and 4.
    int seq = 0;
    for (const Pago &p : titulos) {
        const boleto::Calculo &k = p.calculo;
        QString t = em(240, {{1, banco}, {4, QStringLiteral("0001")}, {8, QStringLiteral("3")},
                             {9, QString::number(++seq).rightJustified(5, QLatin1Char('0'))}, {14, QStringLiteral("T")},
                             {16, ocorrencia(banco, p.pago > 0)}});
        // Santander's fields stand at other positions from 18 on, so the two branches share only
        // the beginning of the segment. The number with its digit has positions 41 to 53; anything
        // longer would be overwritten by the field at 54.
        if (santander) {
            t = poe(t, {{18, QStringLiteral("1234")}, {22, QStringLiteral("5")}, {23, QStringLiteral("000012345")},
                        {32, QStringLiteral("6")}, {41, k.nossoNumero + k.digitoNossoNumero}, {54, QStringLiteral("5")},
                        {55, p.documento}, {70, d8(vencimento())}, {78, zeros(p.valor, 15)},
                        {93, QStringLiteral("033")}, {96, QStringLiteral("1234")}, {100, QStringLiteral("0")},
                        {101, p.seuNumero}, {126, QStringLiteral("09")}, {194, zeros(p.tarifa, 15)}});
        } else {
            // The field has 20 positions, and text beyond them is overwritten by the one at 58.
            // For 237 the fixed zeros take 6, which leaves 14 for the carteira, the number and its
            // digit. For 104 the two zeros fill 38 and 39, so the number starts at 40. Shorter
            // identifications keep blanks on the right.
            QString id;   // 38-57: the title in the bank, as its manual lays it out
            if (banco == QLatin1String("237"))
                id = QStringLiteral("0") + k.carteira + QStringLiteral("00000") + k.nossoNumero + k.digitoNossoNumero;
            else if (banco == QLatin1String("341"))
                id = k.carteira + k.nossoNumero + k.digitoNossoNumero;
            else if (banco == QLatin1String("104"))
                id = QStringLiteral("00") + k.nossoNumero;                      // 40-56
            else if (banco == QLatin1String("756"))
                id = QStringLiteral("00") + k.nossoNumero + k.digitoNossoNumero + QStringLiteral("01014");
            else   // Banco do Brasil, Banrisul, Sicredi: the number and its check digit(s), left-aligned
                id = k.nossoNumero + k.digitoNossoNumero;
            t = poe(t, {{18, QStringLiteral("01234")}, {23, QStringLiteral("5")}, {38, id},
                        {58, QStringLiteral("1")}, {59, p.documento}, {74, d8(vencimento())},
                        {82, zeros(p.valor, 15)}, {97, banco}, {100, QStringLiteral("01234")},
                        {106, p.seuNumero}, {131, QStringLiteral("09")}, {133, QStringLiteral("1")},
                        {134, QStringLiteral("000012345678909")}, {149, QStringLiteral("JOAO DA SILVA")},
                        {189, QStringLiteral("0000000000")}, {199, zeros(p.tarifa, 15)}});
        }
        l << t;
        // The 136 zeros fill positions 18 to 153, so amounts and dates not set below read as zero
        // instead of blank.
        QString u = em(240, {{1, banco}, {4, QStringLiteral("0001")}, {8, QStringLiteral("3")},
                             {9, QString::number(++seq).rightJustified(5, QLatin1Char('0'))}, {14, QStringLiteral("U")},
                             {16, ocorrencia(banco, p.pago > 0)}, {18, QString(136, QLatin1Char('0'))}});
        // The net amount is what was received less the fee: 100.00 with a fee of 2.50 gives 97.50.
        // A confirmation gets 0, since the subtraction would make it negative. The date at 138 is
        // written in both cases.
        u = poe(u, {{78, zeros(p.pago, 15)}, {93, zeros(p.pago > 0 ? p.pago - p.tarifa : 0, 15)},
                    {138, d8(pagamento())}, {146, p.pago > 0 ? d8(credito()) : QStringLiteral("00000000")}});
        l << u;
    }
    // The batch counts its own header and trailer besides the segments. One title has 2 segments,
    // so 4 records here and 6 in the file trailer, which adds the file's header and trailer.
    l << em(240, {{1, banco}, {4, QStringLiteral("0001")}, {8, QStringLiteral("5")},
                  {18, QString::number(seq + 2).rightJustified(6, QLatin1Char('0'))}});
    l << em(240, {{1, banco}, {4, QStringLiteral("9999")}, {8, QStringLiteral("9")}, {18, QStringLiteral("000001")},
                  {24, QString::number(seq + 4).rightJustified(6, QLatin1Char('0'))}});
    // Latin-1 keeps one byte for each character, so an accented letter does not move the fields
    // after it. The last record also ends with a line break.
    return l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// CNAB 400: each bank's own detail record of the return.
inline QByteArray retorno400(const QString &banco, const QString &cnpj, const QString &convenio,
                             const QList<Pago> &titulos)
{
    QStringList l;
    // The header for 748 differs from the common one, with the date as year, month and day in
    // eight digits.
    if (banco == QLatin1String("748"))
        l << em(400, {{1, QStringLiteral("02RETORNO01COBRANCA")}, {27, QStringLiteral("12345")}, {32, cnpj},
                      {77, QStringLiteral("748SICREDI")}, {95, credito().toString(QStringLiteral("yyyyMMdd"))},
                      {111, QStringLiteral("0000031")}, {391, QStringLiteral("2.00")}, {395, QStringLiteral("000001")}});
    else
        l << em(400, {{1, QStringLiteral("02RETORNO01COBRANCA")}, {77, banco}, {95, d6(credito())},
                      {395, QStringLiteral("000001")}});
    for (const Pago &p : titulos) {
        const boleto::Calculo &k = p.calculo;
        // The header is already in the list, so the first title gets 000002.
        const QString seq = QString::number(l.size() + 1).rightJustified(6, QLatin1Char('0'));
        const QString oc = ocorrencia(banco, p.pago > 0);
        // Amounts of 153 to 292 are zeros unless given.
        QString d = em(400, {{153, QString(140, QLatin1Char('0'))}, {395, seq}});
        // Each branch lays its fields over the zeros, and a bank code not listed keeps only the
        // zeros and the sequence number. The position of the credit date varies: 296 for several
        // banks, 294 for 104, 329 for 748, and 176 for 001 and 756, where the fee follows at 182
        // with 7 digits instead of 13. For 001 the convenio decides: with 7 digits the number goes
        // to 64 without a check digit, otherwise to 63 with it. Bank 033 sends only the last 7
        // digits and the check digit.
        if (banco == QLatin1String("237"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("000")},
                        {21, QStringLiteral("00") + k.carteira + QStringLiteral("012340012345") + QStringLiteral("6")},
                        {38, p.seuNumero}, {63, QStringLiteral("00000000")}, {71, k.nossoNumero + k.digitoNossoNumero},
                        {108, QStringLiteral("9")}, {109, oc}, {111, d6(pagamento())}, {117, p.documento},
                        {147, d6(vencimento())}, {153, zeros(p.valor, 13)}, {166, QStringLiteral("23701234")},
                        {176, zeros(p.tarifa, 13)}, {254, zeros(p.pago, 13)},
                        {296, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}});
        else if (banco == QLatin1String("341"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("1234")}, {22, QStringLiteral("00")},
                        {24, QStringLiteral("12345")}, {29, QStringLiteral("1")}, {38, p.seuNumero},
                        {63, k.nossoNumero}, {83, k.carteira}, {86, k.nossoNumero}, {94, k.digitoNossoNumero},
                        {108, QStringLiteral("I")}, {109, oc}, {111, d6(pagamento())}, {117, p.documento},
                        {127, k.nossoNumero}, {147, d6(vencimento())}, {153, zeros(p.valor, 13)},
                        {166, QStringLiteral("341")}, {176, zeros(p.tarifa, 13)}, {254, zeros(p.pago, 13)},
                        {296, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}});
        else if (banco == QLatin1String("033"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("1234")}, {38, p.seuNumero},
                        {63, k.nossoNumero.right(7) + k.digitoNossoNumero}, {108, QStringLiteral("5")}, {109, oc},
                        {111, d6(pagamento())}, {117, p.documento}, {147, d6(vencimento())},
                        {153, zeros(p.valor, 13)}, {166, QStringLiteral("033")}, {176, zeros(p.tarifa, 13)},
                        {254, zeros(p.pago, 13)}, {296, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}});
        else if (banco == QLatin1String("001") && convenio.size() == 7)
            d = poe(d, {{1, QStringLiteral("702")}, {4, cnpj}, {18, QStringLiteral("12345000123456")}, {32, convenio},
                        {39, p.seuNumero}, {64, k.nossoNumero}, {107, k.carteira}, {109, oc},
                        {111, d6(pagamento())}, {117, p.documento}, {147, d6(vencimento())},
                        {153, zeros(p.valor, 13)}, {166, QStringLiteral("001")},
                        {176, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}, {182, zeros(p.tarifa, 7)},
                        {254, zeros(p.pago, 13)}});
        else if (banco == QLatin1String("001"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("12345000123456")},
                        {32, convenio.rightJustified(6, QLatin1Char('0'))}, {38, p.seuNumero},
                        {63, k.nossoNumero + k.digitoNossoNumero}, {107, k.carteira}, {109, oc},
                        {111, d6(pagamento())}, {117, p.documento}, {147, d6(vencimento())},
                        {153, zeros(p.valor, 13)}, {166, QStringLiteral("001")},
                        {176, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}, {182, zeros(p.tarifa, 7)},
                        {254, zeros(p.pago, 13)}});
        else if (banco == QLatin1String("104"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("1234123456")}, {32, p.seuNumero},
                        {57, k.nossoNumero}, {107, QStringLiteral("01")}, {109, oc}, {111, d6(pagamento())},
                        {117, p.documento}, {147, d6(vencimento())}, {153, zeros(p.valor, 13)},
                        {166, QStringLiteral("104")}, {176, zeros(p.tarifa, 13)}, {254, zeros(p.pago, 13)},
                        {294, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}});
        else if (banco == QLatin1String("756"))
            d = poe(d, {{1, QStringLiteral("102")}, {4, cnpj}, {18, QStringLiteral("30695")}, {38, p.seuNumero},
                        {63, k.nossoNumero.rightJustified(11, QLatin1Char('0')) + k.digitoNossoNumero},
                        {107, QStringLiteral("01")}, {109, oc}, {111, d6(pagamento())}, {117, p.documento},
                        {147, d6(vencimento())}, {153, zeros(p.valor, 13)}, {166, QStringLiteral("756")},
                        {176, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}, {182, zeros(p.tarifa, 7)},
                        {254, zeros(p.pago, 13)}});
        else if (banco == QLatin1String("748"))
            d = poe(d, {{1, QStringLiteral("1")}, {48, k.nossoNumero + k.digitoNossoNumero}, {109, oc},
                        {111, d6(pagamento())}, {117, p.documento}, {147, d6(vencimento())},
                        {153, zeros(p.valor, 13)}, {176, zeros(p.tarifa, 13)}, {254, zeros(p.pago, 13)},
                        {329, p.pago > 0 ? credito().toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000")}});
        else if (banco == QLatin1String("041"))
            d = poe(d, {{1, QStringLiteral("1")}, {18, QStringLiteral("1234456789013")}, {38, p.seuNumero},
                        {63, k.nossoNumero + k.digitoNossoNumero}, {108, QStringLiteral("1")}, {109, oc},
                        {111, d6(pagamento())}, {117, p.documento}, {147, d6(vencimento())},
                        {153, zeros(p.valor, 13)}, {166, QStringLiteral("041")}, {176, zeros(p.tarifa, 13)},
                        {254, zeros(p.pago, 13)}, {296, p.pago > 0 ? d6(credito()) : QStringLiteral("000000")}});
        l << d;
    }
    // The trailer takes the next number after the titles: with two titles the list holds 3
    // records, so it gets 000004.
    l << em(400, {{1, QStringLiteral("9201") + banco}, {395, QString::number(l.size() + 1).rightJustified(6, QLatin1Char('0'))}});
    return l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

} // namespace retornos
