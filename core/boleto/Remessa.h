#pragma once

// Remittance files: the titles of one slip account registered with its bank, in the
// account's layout (CONTAS.CNAB "240" or "400").
//
//   CNAB 240: the FEBRABAN layout (file header, batch header, segments P, Q and, with a
//             fine, R per title, batch trailer, file trailer) as each bank's manual lays
//             it out (Santander, Caixa's SIGCB and Itaú with their own positions).
//   CNAB 400: each bank's own layout, for every supported bank (Banco do Brasil with a
//             convênio of 7 digits, or of 4 or 6).
// The layouts are tables of fields, one per bank (CnabInterno.h).
//
//   boleto::Remessa r;
//   r.cedente = boleto::cedenteDaConta(contasQuery);
//   r.titulos = titulos;                       // see Titulo.h
//   r.numero = contas.NUMREMESSAGERAL;         // after it was raised
//   r.data = QDateTime::currentDateTime();
//   QString nome = boleto::nomeArquivoRemessa(r.cedente, QDate::currentDate(), numremessa);
//   QString arquivo = boleto::gravarRemessa(r, contas.DIRREMESSA, nome);   // throws boleto::Erro

#include "Titulo.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace boleto {

struct Remessa {
    Cedente cedente;
    QList<Titulo> titulos;
    int numero = 0;      // the file's sequence number
    QDateTime data;      // when the file is made
};

// The lines of the file, each ended by CR LF. Throws boleto::Erro for an unsupported bank
// or layout, a title that cannot be computed or a value that does not fit its field.
QByteArray montarRemessa(const Remessa &r);

// "cb", day and month ("ddMM"), the number of the day with at least two digits, ".rem"
// (cb160303.rem). Sicredi ("748") names its files itself: beneficiary code (5), the
// month (1 to 9, O, N, D), the day, and ".CRM" for the first file of the day, ".RM2",
// ".RM3"... for the next ones.
QString nomeArquivoRemessa(const Cedente &c, const QDate &dia, int numeroDoDia);

// Writes the file into the folder under the name, through a temporary file renamed
// only when complete; an existing file of that name is never replaced. Answers the
// path written. Throws boleto::Erro (missing folder, file present, write failure).
QString gravarRemessa(const Remessa &r, const QString &pasta, const QString &nomeArquivo);

} // namespace boleto
