#pragma once

// Account movements (ICONTAS): the one writer every screen uses to book money on an account,
// and the balance rule.
//
// A movement's VALOR is signed: positive for money in, negative for money out, 0 for a
// check row, NULL once reversed. An account's balance is the sum of VALOR over all its rows,
// whatever their date (NULL adds nothing).
//
//     MovConta m;
//     m.idconta = conta;  m.data = QDate::currentDate();
//     m.descricao = "Pedido de Venda " + nvenda;  m.valor = 150.0;
//     m.idcontarec = idrec;  m.idvenda = idvenda;  m.cliforne = cliente;  m.associada = true;
//     const qint64 id = lancarmovimento(transacao, m);
//
// The row is written by one statement in the caller's transaction (the shared one or a
// document's own); the caller commits. Money is stored rounded to the cent.
#include <QDate>
#include <QString>
#include <QVariant>

#include "Parcelas.h"

namespace db { class Transaction; }

struct MovConta {
    qint64 idconta = 0;
    QDate data;                 // the day the money moved
    QString descricao;          // "Histórico"
    QString grupo;              // copy of the chart-of-accounts DESCRICAO
    QVariant idplanoconta;      // PLANODECONTA.IDPLANOCONTA, or none
    double valor = 0;           // signed amount in reais
    QString usuario;            // login of the user; empty: the logged-in user
    QString cliforne;           // the counterpart's name
    QString formapagto;         // the payment kind
    QString obsfaturamento;
    QString ndoc;               // document number / the bank's transaction identifier
    QString historicoimp;       // the bank's own text of an imported line
    // Links; invalid (none) leaves the column NULL.
    QVariant idcontarec, idcontapag, idvenda, idos, idcompra, idrecarga, idtroca;
    bool flag1 = false;         // the linked document was created with this row (FLAG1 1)
    bool associada = false;     // produced by settling a receivable or payable (ASSOCIADA 1)
    bool conciliada = false;    // reconciled (CONCILIADA 1)
};

// Books the movement; answers its IDICONTA (from GEN_ICONTAS_ID).
qint64 lancarmovimento(db::Transaction *transacao, const MovConta &movimento);

// "Saldo Atual": the sum of VALOR over every row of the account.
double saldoconta(db::Transaction *transacao, qint64 idconta);

// The period figures of a statement: rows whose DATA lies between the two days, inclusive.
struct TotaisPeriodo {
    double entradas = 0;  // sum of the positive values
    double saidas = 0;    // sum of the negative values (a negative number)
    double total = 0;     // entradas + saidas
};
TotaisPeriodo totaisperiodo(db::Transaction *transacao, qint64 idconta, const QDate &inicio, const QDate &fim);


// The description of a reversed movement: "[ESTORNO] " + the old description + " / " + the
// old value as money, the old description shortened so that the whole fits DESCRICAO (150).
QString descricaoestorno(const QString &descricao, double valor);
