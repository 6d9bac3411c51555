#pragma once

// Document numbers: per company, the highest number already stored, read as an integer,
// plus one (1 when there is none), as zero-padded text.
//
//     const QString nvenda = proximonumero(tra, {"VENDAS", "NVENDA", 6, "coalesce(OPERADOR, '') = ''"}, empresa);
//     Numeracao nf("NOTAFISCAL", "NUMERO");  nf.escopo = "IDNFEMITENTE";  // numbered per emitter
//
// The call runs inside the caller's transaction, the one that then writes the document with
// that number and commits. To keep two workstations that save at once from taking the same
// number, the call first takes the counter row of the document kind and company
// (table NUMERACAO, created on first use) in that transaction; the row stays taken until
// the caller commits or rolls back. A second workstation that meets it taken waits and tries
// again (a busy cursor shows), up to `espera` milliseconds, and then gets a DbError that
// isCounterBusy(), worded in Portuguese: the save may simply be tried again.
//
// Codes that are not numbers are skipped; a number longer than `digitos` is never cut.
// Other paths (imports, older programs) may write numbers without the counter: the highest
// number in the table is read on every call, so they are always counted.
#include <QString>
#include <functional>

namespace db { class Transaction; }

struct Numeracao {
    Numeracao(const QString &tabela, const QString &campo, int digitos = 6, const QString &filtro = QString())
        : tabela(tabela), campo(campo), digitos(digitos), filtro(filtro)
    {
    }

    QString tabela;             // the document's table, e.g. "VENDAS"
    QString campo;              // its number column, e.g. "NVENDA"
    int digitos;                // zero-padded width
    // A fixed SQL condition of the caller that narrows the rows counted (sales orders count
    // only those without OPERADOR). Written in the code, never built from user text.
    QString filtro;
    QString escopo = QStringLiteral("EMPRESA"); // the column that holds the company (or the emitter)
    int espera = 2000;          // how long to wait for another workstation's save, in ms
};

// The next number of the document within the company (or other scope value).
QString proximonumero(db::Transaction *transacao, const Numeracao &documento, qint64 empresa);

// The pause between two attempts at a row another workstation's save holds (the counter row
// here, the slip counter of an account): the thread sleeps. A test puts its own in place to
// learn that an attempt met the hold; answers the one replaced (an empty one: the sleep).
using PausaConflito = std::function<void(unsigned long ms)>;
PausaConflito definirpausaconflito(PausaConflito pausa);
void pausaconflito(unsigned long ms);
