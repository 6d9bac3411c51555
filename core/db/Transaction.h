#pragma once

#include <QObject>
#include <QPointer>

namespace Firebird { class ITransaction; }

namespace db {

class Database;

// A transaction on one connection: read_committed, rec_version, nowait, write. The
// connection's default one is the one transaction of a program run; an open document has
// one of its own (DocumentTransaction). Started implicitly by the first statement; a commit
// or rollback (the retaining forms alike) ends it, and the next statement starts a new one.
// Open datasets keep their fetched rows across it and can still post.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database *database, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const { return m_db; }
    bool inTransaction() const { return m_tra != nullptr; }

    // A read-only read-committed transaction holds no snapshot back: cursors that must outlive
    // the program's commits (the SQL console) read in one. Set before it starts.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    void start();                 // no-op when already started
    void commitRetaining();       // the same as commit(): see above
    void rollbackRetaining();     // the same as rollback()
    void commit();
    void rollback();

    // Counts the starts: a savepoint belongs to the transaction it was made in.
    quint64 generation() const { return m_generation; }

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
    quint64 m_generation = 0;
    bool m_readOnly = false;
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
    bool alive() const;

    Transaction *m_tra;
    QString m_name;
    quint64 m_generation = 0;
    bool m_done = false;
};

} // namespace db
