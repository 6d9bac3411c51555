#pragma once

// The bank slips of one slip account (CONTAS of type "C. Corrente com Boleto"): the titles
// handed to the slip engine (core/boleto), settling and cancelling slips, the remittance file
// and the settlement of a return file. Each operation runs whole in the caller's transaction;
// the ones that write commit as the slip list expects (see each).
//
//     boletos::Conta c = boletos::lerconta(DM->Transaction, idconta);
//     QList<boleto::Titulo> t = boletos::carregaboletos(DM->Transaction, c, {12, 13}, empresa);
//     boleto::gerarPdf(boleto::arquivoPdf(), t, boleto::layoutPorNome(escolha));
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "boleto/Retorno.h"
#include "boleto/Titulo.h"

namespace db { class Transaction; }

namespace boletos {

inline const QString NOVO = QStringLiteral("Novo");
inline const QString REMESSA = QStringLiteral("Remessa");
inline const QString LIQUIDADO = QStringLiteral("Liquidado");
inline const QString CANCELADO = QStringLiteral("Cancelado");

// The slip account with its remittance counters.
struct Conta {
    qint64 idconta = 0;
    QString nome;
    boleto::Cedente cedente;
    QString dirremessa;
    int numremessa = 0;
    QDate numremessadata;
    int numremessageral = 0;
    double tarifabancaria = 0;
};
// Throws boleto::Erro when the account does not exist.
Conta lerconta(db::Transaction *transacao, qint64 idconta);

// The titles of the slips of the receivables (keys in the order given), from the chosen
// account, the receivable, its slip row and its customer (code and company). Stores each
// slip's full number (NOSSONUMCOMPLETO) by the bank's rule; the caller commits. Throws
// boleto::Erro when a slip cannot be computed (nothing is stored then).
QList<boleto::Titulo> carregaboletos(db::Transaction *transacao, const Conta &conta, const QList<qint64> &ids,
                                     int empresa);

// The keys among ids whose slip is in one of the states.
QList<qint64> boletosnosestados(db::Transaction *transacao, const QList<qint64> &ids, const QStringList &estados);
// Refuses (boleto::Erro naming them) slips already settled or cancelled; acao completes the
// message ("liquidados", "cancelados", "enviados em remessa").
void recusarencerrados(db::Transaction *transacao, const QList<qint64> &ids, const QString &acao);

// "Liquidar": each slip settled on the date, its receivable received in full and a movement
// of its value on the account; one row at a time, each committed. Slips already settled or
// cancelled, and receivables no longer open, are refused before anything is written
// (boleto::Erro naming them). Answers how many were settled.
int liquidarboletos(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, const QDate &data,
                    const QDateTime &agora, const QString &usuario = QString());

// "Cancelar": slips cancelled with the reason, receivables "Cancelada"; committed. Slips
// already settled or cancelled are refused before anything is written (boleto::Erro).
void cancelarboletos(db::Transaction *transacao, const QList<qint64> &ids, const QString &motivo,
                     const QDateTime &agora);

struct ResultadoRemessa {
    QString arquivo;       // the path written
    int numremessa = 0;    // number of the day
    int numremessageral = 0;
};
// "Gerar Remessa": raises the account's counters, moves the slips to "Remessa" and writes the
// file (temporary file renamed when complete) named by the day's number; everything is
// committed only once the file exists. A file that cannot be written leaves counters and
// states as they were (boleto::Erro). Slips settled or cancelled are refused. A file of the
// day's number already in the folder moves the file to the next free number of the day.
ResultadoRemessa gerarremessa(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, int empresa,
                              const QDateTime &agora);

// An open slip receivable of the account matched by a return title's key.
struct BoletoRetorno {
    qint64 idcontarec = 0;
    QString cliente;
    QString nossonumcompleto;
    qint64 nossonumero = 0;
    QDate vencimento;
    QDate datapagto;
    double valor = 0;
    double taxa = 0;        // the bank's collection fee of the title
};
struct Conferencia {
    QList<BoletoRetorno> boletos;  // each receivable once, in the file's order
    QStringList ambiguas;          // keys that match more than one open slip
};
struct TituloConferido {
    QString chave;
    double taxa = 0;
};
// The open slip receivables of the account ("a Receber", slip kind, BLT_CONTA) whose full
// number is each title's key. A key found twice in the file settles its receivable once; a
// key shared by several open slips is not matched but reported.
Conferencia conferirretorno(db::Transaction *transacao, qint64 idconta, const QList<TituloConferido> &titulos);

// "Confirmar Faturamento": the fee as a paid payable "Tarifa de Boleto" with its movement
// (when not 0), then each receivable still open received on the date with its movement; all
// committed together. Answers how many receivables were settled.
int faturarretorno(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, const QDate &data,
                   double taxas, int empresa, const QString &usuario = QString());

} // namespace boletos
