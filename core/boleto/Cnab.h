#pragma once

// Fixed-width records of the CNAB files (240 and 400 characters a line), laid out as
// tables of fields the way the banks' manuals print them: positions, type, the value the
// field carries and its fixed content. One writer fills a record from a dictionary of
// named values; one reader takes the named values back out of a record.
//
//   static const Leiaute trailer{"trailer", 400, {
//       {1, 1, 'X', nullptr, "9"},
//       {2, 394, 'A'},
//       {395, 400, 'N', "registro.sequencial"},
//   }};
//   QString linha = escrever(trailer, {{"registro.sequencial", 12}});
//   Registro r(trailer, linha, 7);          // 7: the line number, for messages
//   qint64 seq = r.numero("registro.sequencial");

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
//   'D' date "ddMMyyyy", 'd' date "ddMMyy", 'Y' date "yyyyMMdd" (zeros when there is none)
//   'X' the constant in fixo, blanks on the right
// valor names the value the field carries (nullptr: a filler of blanks or zeros). fixo is
// the constant of an 'X' field, and for the others what is written when the value is
// missing or empty.
struct Campo {
    int inicio;
    int fim;
    char tipo;
    const char *valor = nullptr;
    const char *fixo = nullptr;
    int tamanho() const { return fim - inicio + 1; }
};

struct Leiaute {
    const char *nome;
    int tamanho;
    std::vector<Campo> campos;
};

// A bank's record made from another layout: the fields given replace every field of the
// base they overlap (each replaced field must be covered whole; verificarLeiaute tells).
Leiaute derivar(const Leiaute &base, const char *nome, std::vector<Campo> trocas);

using Valores = QHash<QString, QVariant>;

// The record of the layout with the values by name. Throws boleto::Erro when a numeric
// value does not fit its field or the layout names a value the dictionary lacks.
QString escrever(const Leiaute &leiaute, const Valores &valores);

// Empty when the fields cover the record from 1 to its size exactly once, in order;
// else what is wrong (a test runs it over every layout).
QString verificarLeiaute(const Leiaute &leiaute);

// Text for a CNAB file: without accents, in capitals, printable ASCII only.
QString textoCnab(const QString &texto);

// A record read through its layout. The numeric readers refuse (boleto::Erro naming the
// line and the positions) a field that holds anything but digits: a damaged file is never
// read as zeros. An all-blank 'N' field or date reads as none.
class Registro {
public:
    Registro(const Leiaute &leiaute, const QString &linha, int numeroLinha);

    bool tem(const char *valor) const;
    QString texto(const char *valor) const;       // trimmed
    QString bruto(const char *valor) const;       // as it stands
    QString digitos(const char *valor) const;     // the digits as they stand; refused otherwise
    qint64 numero(const char *valor) const;
    double dinheiro(const char *valor) const;     // cents to reais
    QDate data(const char *valor) const;          // invalid for zeros or blanks

private:
    const Campo &campo(const char *valor) const;
    [[noreturn]] void recusar(const Campo &c) const;
    const Leiaute &m_leiaute;
    QString m_linha;
    int m_numeroLinha;
};

} // namespace boleto
