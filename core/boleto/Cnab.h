#pragma once

// Fixed-width records of the CNAB files (240 and 400 characters a line), laid out as
// tables of fields. The same table writes a record of the remittance and reads a record
// of the return.
//
//   static const Leiaute trailer{"trailer", 400, {
//       {"tipo", 1, 1, 'X', "9"},
//       {"brancos", 2, 394, 'A'},
//       {"sequencial", 395, 400, 'N'},
//   }};
//   QString linha = escrever(trailer, {{"sequencial", 12}});
//   Registro r(trailer, linha);
//   int seq = r.numero("sequencial");

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace boleto {

// One field: positions counted from 1, both ends included. Types:
//   'N' digits, zeros on the left (a longer value is refused, never cut)
//   'A' text in capitals without accents, blanks on the right, cut to the width
//   'V' money: the amount in cents, zeros on the left
//   'D' date "ddMMyyyy", 'd' date "ddMMyy" (zeros when there is none)
//   'X' the constant in fixo, always
// fixo is also the value of any field the values leave out.
struct Campo {
    const char *nome;
    int inicio;
    int fim;
    char tipo;
    const char *fixo = nullptr;
    int tamanho() const { return fim - inicio + 1; }
};

struct Leiaute {
    const char *nome;
    int tamanho;
    std::vector<Campo> campos;
};

using Valores = QHash<QString, QVariant>;

// The record of the layout with the values by field name. Throws boleto::Erro when a
// numeric value does not fit its field or a value names no field of the layout.
QString escrever(const Leiaute &leiaute, const Valores &valores);

// Empty when the fields cover the record from 1 to its size exactly once, in order;
// else what is wrong (a test runs it over every layout).
QString verificarLeiaute(const Leiaute &leiaute);

// Text for a CNAB file: without accents, in capitals, printable ASCII only.
QString textoCnab(const QString &texto);

// A record read through its layout.
class Registro {
public:
    Registro(const Leiaute &leiaute, const QString &linha);

    QString texto(const char *campo) const;       // trimmed
    QString bruto(const char *campo) const;       // as it stands
    qint64 numero(const char *campo) const;       // 0 when not a number
    double valor(const char *campo) const;        // cents to reais
    QDate data(const char *campo) const;          // invalid for zeros or blanks

private:
    const Campo &campo(const char *nome) const;
    const Leiaute &m_leiaute;
    QString m_linha;
};

} // namespace boleto
