#include "Transaction.h"
#include "Database.h"
#include "FbApi.h"

#include <atomic>

using namespace Firebird;

namespace db {

Transaction::Transaction(Database *database, QObject *parent)
    : QObject(parent), m_db(database), m_registry(database)
{
    database->registerTransaction(this);
}

Transaction::~Transaction()
{
    if (m_registry)
        m_registry->unregisterTransaction(this);
    if (m_tra) {
        // never left pending: an attachment keeps an active transaction until it detaches
        try {
            fb::call([&](fb::Status &st) { m_tra->rollback(&st); return 0; });
        } catch (const DbError &) {
            m_tra->release();
        }
    }
}

void Transaction::start()
{
    if (m_tra)
        return;
    m_db->ensureConnected();
    m_tra = fb::call(m_db, [&](fb::Status &st) {
        IXpbBuilder *tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        struct D { IXpbBuilder *b; ~D() { b->dispose(); } } d{tpb};
        tpb->insertTag(&st, m_readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_nowait);
        return m_db->attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
    ++m_generation;
}

ITransaction *Transaction::handle()
{
    if (m_db->lost())
        m_db->ensureConnected(); // lets the broken handles go (this one too), then attaches again
    start();
    return m_tra;
}

// The retaining forms end the transaction for real: the layer holds fetched rows in memory,
// so open datasets keep their rows and can still post (the next statement starts a new
// transaction), while the engine can collect the versions the old one held back.
void Transaction::commitRetaining()
{
    commit();
}

void Transaction::rollbackRetaining()
{
    rollback();
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    fb::call(m_db, [&](fb::Status &st) { m_tra->commit(&st); return 0; });
    m_tra = nullptr; // commit() releases the interface
    emit committed();
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    try {
        fb::call(m_db, [&](fb::Status &st) { m_tra->rollback(&st); return 0; });
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
        // the engine dropped the work with the connection: nothing is left to undo
        detachHandle();
    }
    m_tra = nullptr;
    emit rolledBack();
}

void Transaction::detachHandle()
{
    if (m_tra) {
        m_tra->release();
        m_tra = nullptr;
    }
}

namespace {

void execRaw(Transaction *t, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    ITransaction *handle = t->handle(); // first: it may attach again after a lost connection
    fb::call(t->database(), [&](fb::Status &st) {
        t->database()->attachment()->execute(&st, handle, 0, text.constData(), SQL_DIALECT_V6,
                                             nullptr, nullptr, nullptr, nullptr);
        return 0;
    });
}

} // namespace

SavepointGuard::SavepointGuard(Transaction *transaction)
    : m_tra(transaction)
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("SP_ACAO_%1").arg(++counter);
    execRaw(m_tra, QStringLiteral("SAVEPOINT ") + m_name);
    m_generation = m_tra->generation();
}

bool SavepointGuard::alive() const
{
    // a commit or rollback inside the action ended the transaction the savepoint was in
    return m_tra->inTransaction() && m_tra->generation() == m_generation;
}

SavepointGuard::~SavepointGuard()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError &) {
        // the transaction already ended (commit inside the action): nothing left to undo
    }
}

void SavepointGuard::release()
{
    if (m_done)
        return;
    m_done = true;
    if (alive())
        execRaw(m_tra, QStringLiteral("RELEASE SAVEPOINT ") + m_name + QStringLiteral(" ONLY"));
}

void SavepointGuard::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (!alive())
        return;
    try {
        execRaw(m_tra, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        execRaw(m_tra, QStringLiteral("RELEASE SAVEPOINT ") + m_name + QStringLiteral(" ONLY"));
    } catch (const DbError &e) {
        // a broken connection took the whole transaction with it: nothing is left to undo
        if (!e.isConnectionLost())
            throw;
    }
}

} // namespace db
