#pragma once

// Receiving and reversing a receivable (CONTASREC), each run whole inside one savepoint of the
// caller's transaction: the receivable, its slip row, the rest receivable, the account
// movement (through lancarmovimento) and the cheque history go together or not at all. The
// caller commits.
//
//     Recebimento r;
//     r.idcontarec = id;  r.data = QDate::currentDate();  r.valorrecebido = 60;
//     r.areceber = valorareceber(100, 0);  r.idconta = conta;
//     const qint64 novo = receberconta(DM->Transaction, r);   // the rest receivable, or 0
#include <QDate>
#include <QString>
#include <stdexcept>

namespace db { class Transaction; }

// A refusal the user is told about (the receivable is no longer open, ...).
class ErroRecebimento : public std::runtime_error {
public:
    explicit ErroRecebimento(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

namespace contasrec {
inline const QString ARECEBER = QStringLiteral("a Receber");
inline const QString RECEBIDA = QStringLiteral("Recebida");
inline const QString CANCELADA = QStringLiteral("Cancelada");
} // namespace contasrec

// The billing kind (GRUPOFIN.TIPO2) of the company's payment kind whose name is like the
// given one (the first row found); empty when there is none.
QString tipofaturamentoespecie(db::Transaction *transacao, int empresa, const QString &especie);
// "Cheque (a Vista)" or "Cheque (a Prazo)".
bool tipocheque(const QString &tipo2);

// The fine in percent: the configured one when the receipt date is after the due date, else 0.
double multaatraso(const QDate &recebimento, const QDate &vencimento, double multavencto);
// The value plus the fine, rounded to the cent.
double valorareceber(double valor, double multa);
// What stays open: areceber - recebido when the amount received is smaller (to the cent), else 0.
double restorecebimento(double areceber, double recebido);

struct Recebimento {
    qint64 idcontarec = 0;
    QDate data;                // "Recebimento"
    double valorrecebido = 0;  // "Valor Recebido", as typed (may be negative)
    double areceber = 0;       // "Valor a Receber": value and fine
    bool lancarsaldo = true;   // the rest as a new receivable ("Lançar Saldo") or as a discount
    QString anotacoes;         // "Anotações Gerais do Faturamento"
    qint64 idconta = 0;        // "Conta para Faturamento"
    QDate vencimentoresto;     // due date of the rest receivable
    QString usuario;           // empty: the logged-in user
};

// Receives the open receivable. Answers the key of the rest receivable (0 when none was made);
// the rest keeps the receivable's key in IDCONTARECORIGEM.
// Throws ErroRecebimento when the receivable is not open any more, db::DbError on a database
// failure; nothing stays written then.
qint64 receberconta(db::Transaction *transacao, const Recebimento &recebimento);

// Reverses a received receivable: its first movement gets "[ESTORNO] " and loses its value and
// link, its slip goes back to "Novo", and the receivable is open again. The rest receivable
// its receipt opened ("Lançar Saldo") is deleted with its slip rows, so that the debt is not
// owed twice; a rest already received (fully or partly) or whose slip the bank has refuses the
// reversal with ErroRecebimento. Answers how many rest receivables went.
int estornarrecebida(db::Transaction *transacao, qint64 idcontarec);
// Deletes the rest receivables (with their slip rows) that the receipt of the receivable opened,
// for a receipt taken back; a rest already received or whose slip the bank has refuses with
// ErroRecebimento and nothing is deleted. Answers how many went.
int removersaldos(db::Transaction *transacao, qint64 idcontarec);
// The value of the rest receivables the receipt of the receivable opened (0: none), which its
// reversal would delete, asked before the reversal's question; throws ErroRecebimento, as the
// reversal would, when one of them was received or sent to the bank.
double saldolancado(db::Transaction *transacao, qint64 idcontarec);
// Reopens a cancelled receivable (its slip is left as it is).
void estornarcancelada(db::Transaction *transacao, qint64 idcontarec);
