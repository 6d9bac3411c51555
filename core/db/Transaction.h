#pragma once

#include <QObject>
#include <QPointer>

namespace Firebird { class ITransaction; }

namespace db {

class Database;

// A transaction on one connection: read_committed, rec_version, nowait, write. The
// connection's default one is the one transaction of a program run; an open document has
// one of its own (DocumentTransaction). Started implicitly by the first statement;
// commit/rollback-retaining keep it and every open dataset alive; after commit()/rollback()
// the next statement starts it again.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database *database, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_db; }
    bool inTransaction() const { return m_tra != nullptr; }

    void start();                 // no-op when already started
    void commitRetaining();
    void rollbackRetaining();
    void commit();                // ends the transaction context
    void rollback();

    // Underlying handle, started on demand.
    Firebird::ITransaction *handle();

    // Called by Database when the attachment goes away.
    void detachHandle();

signals:
    void committed();
    void rolledBack();

private:
    Database *m_db;
    QPointer<Database> m_registry; // unregisters from the connection while it lives
    Firebird::ITransaction *m_tra = nullptr;
};

// Makes one screen action whole inside the one transaction: a savepoint on entry; unless
// release() is called, leaving the scope rolls back to it, so a half-done action never
// stays pending for another screen's commit-retaining.
class SavepointGuard {
public:
    explicit SavepointGuard(Transaction *transaction);
    ~SavepointGuard();
    SavepointGuard(const SavepointGuard &) = delete;
    SavepointGuard &operator=(const SavepointGuard &) = delete;

    void release();   // keep what the action did
    void rollback();  // undo it now

private:
    Transaction *m_tra;
    QString m_name;
    bool m_done = false;
};

} // namespace db
