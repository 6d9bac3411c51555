/*
 * Issues the next document number by locking one row of NUMERACAO and then searching the
 * document's own table for its highest number. proximonumero checks the names, has
 * garantirnumeracao create the counter table if needed, takes the row in a retry loop, computes
 * the number and writes it back to the row. The lock has to come before the search: searching
 * first would let two saves find the same maximum. Between attempts the loop waits in
 * pausaconflito, whose replaceable function is state shared by the whole process.
 */
#include "Numeracao.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>
#include <utility>

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

const char *const CRIAR_NUMERACAO =
    "create table NUMERACAO (DOCUMENTO varchar(100) not null, ESCOPO bigint not null, ULTIMO bigint, "
    "TRANSACAO bigint, constraint PK_NUMERACAO primary key (DOCUMENTO, ESCOPO))";

bool existenumeracao(db::Transaction *tra)
{
    return db::Query::scalar(tra, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'NUMERACAO'"))
               .toLongLong()
           > 0;
}

// The counter table, created once per database in a transaction of its own. When another
// workstation is creating it at the same moment, its creation is waited for.
void garantirnumeracao(db::Transaction *tra, int espera)
{
    // The outcome is kept as a property of the Database object, so later calls on the same object
    // skip the catalogue query.
    db::Database *banco = tra->database();
    if (banco->property("brevant_numeracao").toBool())
        return;
    // Creation gets at least one second, so a caller with an espera of 0 still has retries here.
    QDeadlineTimer prazo(qMax(espera, 1000));
    while (!existenumeracao(tra)) {
        // A separate transaction lets the new table be committed at once without committing the
        // caller's unfinished work.
        db::Transaction propria(banco);
        try {
            db::Query::exec(&propria, QString::fromLatin1(CRIAR_NUMERACAO));
            propria.commit();
            break;
        } catch (const db::DbError &e) {
            try {
                propria.rollback();
            } catch (const db::DbError &) {
            }
            if (existenumeracao(tra)) // created and committed by another workstation meanwhile
                break;
            // Only a unique violation or a row in use is taken for a concurrent creation and
            // retried until the deadline; other errors go straight to the caller.
            if ((!e.isUniqueViolation() && !e.isRowInUse()) || prazo.hasExpired())
                throw;
            QThread::msleep(20);
        }
    }
    banco->setProperty("brevant_numeracao", true);
}

void conferirnome(const QString &nome)
{
    // Table and column names are placed in the SQL text, because a parameter cannot stand for an
    // identifier. An empty name fails the pattern too.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificador.match(nome).hasMatch())
        throw db::DbError(QStringLiteral("Numeração de documento: nome inválido \"%1\".").arg(nome));
}

PausaConflito &pausaconflitoatual()
{
    static PausaConflito pausa;
    return pausa;
}

} // namespace

PausaConflito definirpausaconflito(PausaConflito pausa)
{
    return std::exchange(pausaconflitoatual(), std::move(pausa));
}

void pausaconflito(unsigned long ms)
{
    if (const PausaConflito &p = pausaconflitoatual())
        p(ms);
    else
        QThread::msleep(ms);
}

QString proximonumero(db::Transaction *tra, const Numeracao &doc, qint64 empresa)
{
    conferirnome(doc.tabela);
    conferirnome(doc.campo);
    conferirnome(doc.escopo);
    garantirnumeracao(tra, doc.espera);

    // VENDAS with NVENDA gives "VENDAS.NVENDA"; a scope other than EMPRESA is appended, as in
    // "NOTAFISCAL.NUMERO/IDNFEMITENTE". Without the suffix, company 5 and emitter 5 would share
    // one counter row.
    QString chave = doc.tabela.toUpper() + QLatin1Char('.') + doc.campo.toUpper();
    if (doc.escopo.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) != 0)
        chave += QLatin1Char('/') + doc.escopo.toUpper();
    const QVariantMap linha = {{QStringLiteral("doc"), chave}, {QStringLiteral("esc"), empresa}};

    // Take the counter row; while another workstation's save holds it, wait a moment (with a
    // busy cursor) and try again.
    QDeadlineTimer prazo(qMax(0, doc.espera));
    // The waits run 10, 20, 40, 80, 160 and then 200 ms, cut to the time left but at least 1 ms.
    // With an espera of 0 the first conflict already ends in the error.
    unsigned long pausa = 10;
    struct Cursor {
        bool posto = false;
        // Override cursors stack and the destructor removes one, so repeated conflicts must set it
        // just once. A program without a GUI gets none.
        void por()
        {
            if (!posto && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                posto = true;
            }
        }
        ~Cursor()
        {
            if (posto)
                QGuiApplication::restoreOverrideCursor();
        }
    } cursor;
    for (;;) {
        try {
            // Setting ULTIMO to itself changes no value but locks the row until the transaction
            // ends. When there is no row yet it is inserted, and a unique violation from a
            // simultaneous insert leads to another round.
            const qint64 n = db::Query::exec(
                tra, QStringLiteral("update NUMERACAO set ULTIMO = ULTIMO where DOCUMENTO = :doc and ESCOPO = :esc"), linha);
            if (n == 0)
                db::Query::exec(tra,
                                QStringLiteral("insert into NUMERACAO (DOCUMENTO, ESCOPO, ULTIMO) values (:doc, :esc, 0)"),
                                linha);
            break;
        } catch (const db::DbError &e) {
            if (!e.isRowInUse() && !e.isUniqueViolation())
                throw;
            if (prazo.hasExpired())
                throw db::DbError(QStringLiteral("Outro terminal está gravando um documento deste tipo. "
                                                 "Aguarde um instante e tente gravar novamente."),
                                  {db::DbError::CounterBusy}, e.sqlCode(), e.engineMessage());
            cursor.por();
            pausaconflito(qMin<unsigned long>(pausa, qMax<qint64>(1, prazo.remainingTime())));
            pausa = qMin<unsigned long>(pausa * 2, 200);
        }
    }

    QString filtro;
    // The parentheses keep an "or" inside the filter from escaping the scope condition.
    if (!doc.filtro.trimmed().isEmpty())
        filtro = QStringLiteral(" and (%1)").arg(doc.filtro);
    // "000041" counts as 41 and "A12" is left out. At most 18 digits after the leading zeros
    // always fit a bigint.
    const QVariant maior = db::Query::scalar(
        tra,
        QStringLiteral("select max(cast(trim(%1) as bigint)) from %2 where %3 = :esc and trim(%1) similar to '0*[0-9]{1,18}'%4")
            .arg(doc.campo, doc.tabela, doc.escopo, filtro),
        {{QStringLiteral("esc"), empresa}});
    qint64 proximo = (maior.isValid() ? maior.toLongLong() : 0) + 1;

    // A number given earlier in this same transaction counts even before its row is written.
    db::Query contador(tra->database(), tra);
    contador.setSQL(QStringLiteral("select ULTIMO, TRANSACAO, CURRENT_TRANSACTION as ATUAL from NUMERACAO "
                                   "where DOCUMENTO = :doc and ESCOPO = :esc"));
    contador.setParam(QStringLiteral("doc"), chave);
    contador.setParam(QStringLiteral("esc"), empresa);
    contador.open();
    // ULTIMO counts only if this transaction wrote it: with 41 in the table and ULTIMO at 42, the
    // same transaction gets 43 and a later one gets 42.
    if (!contador.isEmpty() && !contador.isNull(QStringLiteral("TRANSACAO"))
        && contador.asInteger(QStringLiteral("TRANSACAO")) == contador.asInteger(QStringLiteral("ATUAL")))
        proximo = qMax(proximo, contador.asInteger(QStringLiteral("ULTIMO")) + 1);
    contador.close();

    QVariantMap gravar = linha;
    gravar.insert(QStringLiteral("ultimo"), proximo);
    db::Query::exec(tra,
                    QStringLiteral("update NUMERACAO set ULTIMO = :ultimo, TRANSACAO = CURRENT_TRANSACTION "
                                   "where DOCUMENTO = :doc and ESCOPO = :esc"),
                    gravar);
    return QString::number(proximo).rightJustified(qMax(0, doc.digitos), QLatin1Char('0'));
}
