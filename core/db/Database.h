#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QHash>
#include <functional>
#include <memory>

namespace Firebird { class IAttachment; }

namespace db {

class Transaction;
class Statement;

// The connection to the shared Firebird database. A plain file path opens the file with
// the embedded engine; "host:/path" reaches a Firebird server. The connection speaks the
// database's own character set, WIN1252; the layer converts text to and from it.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &path) { m_path = path; }
    QString databaseName() const { return m_path; }
    void setUserName(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    // What another connection to the same database as the same user is given.
    QString userName() const { return m_user; }
    QString password() const { return m_password; }

    void connect();
    // Rolls back whatever the transactions of this connection still hold (closing never
    // commits: a screen whose rows must last commits them at its own save), then detaches.
    void disconnect();
    bool connected() const { return m_att != nullptr && !m_lost; }

    // A lost connection (the server stopped or restarted, the network went down) is noticed
    // by the first operation that meets it; the engine has dropped the work it held. Rows
    // already read stay in the datasets, and the next operation attaches again: a failure
    // then says plainly that the server is still away.
    void markLost();
    bool lost() const { return m_lost; }
    // Attaches again after a lost connection; throws when that fails or the connection was
    // closed on purpose.
    void ensureConnected();

    // The program is ending (SIGTERM, SIGINT): every connection of the process rolls back
    // what it holds and detaches, and none attaches again.
    static void abandonAll();
    static bool ending();
    // Every connection of the process: when one operation meets a lost connection, the
    // others on the same server are looked at too.
    static void markAllLost();

    Transaction *defaultTransaction() const { return m_tra; }
    // A read-only read-committed transaction of the connection for cursors that stay open
    // while the user scrolls (lists read in blocks): it sees what the others commit, holds
    // no snapshot back and is never ended by their commits.
    Transaction *readTransaction();
    Firebird::IAttachment *attachment() const { return m_att; }

    // Deletes the database file this connection is attached to (a half-made new database).
    void drop();

    // After a row-in-use error: has the engine free rows held by programs that died (a
    // killed embedded process keeps its locks until another attachment looks). False when
    // there is nothing to try (a server frees them itself).
    bool releaseDeadHolders();

    // Whether a transaction (of any attachment) is still running: a row it holds is free once
    // it is not. Asked in a short transaction of its own, so the answer is current.
    bool transactionActive(qint64 id);

    // Creates a new database file with the given default character set.
    static void createDatabase(const QString &path, const QString &user, const QString &password,
                               const QString &charset = QStringLiteral("WIN1252"));

    // "host:/path" (a server); anything else is a file for the embedded engine.
    static bool isRemotePath(const QString &path);

    // Prepares the engine's folders: a root of the user's own with ServerMode SuperClassic (so
    // that several processes on one machine can share a file) and a private lock folder.
    // Runs once, before any attachment; throws DbError when the folders cannot be trusted.
    static void prepareEngine();
    // Checks (creating it when missing) a folder that must belong to the user alone; answers
    // the reason for refusing it, or an empty text.
    static QString privateFolder(const QString &path);

    // Runs after every attachment or creation: the engine installs signal handlers of its
    // own when it starts, and a program puts its own back here.
    static void afterAttach(std::function<void()> hook);

    // Every Transaction of this connection registers itself while it lives.
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

signals:
    void aboutToDisconnect();
    void disconnected();
    // Before attaching again after a lost connection: prepared statements are dropped, the
    // rows already read stay.
    void connectionLost();

private:
    friend class Query;
    static QString setUpEngineFolders();
    // Prepared statements of exec() and scalar(), kept by their text while the connection lasts.
    std::shared_ptr<Statement> cachedStatement(const QString &text, Transaction *tra);
    void dropCachedStatements();
    QHash<QString, std::shared_ptr<Statement>> m_statements;

    void rollbackAll();
    void releaseLost();

    QList<QPointer<Transaction>> m_transactions;
    bool m_lost = false;
    QString m_path;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment *m_att = nullptr;
    Transaction *m_tra = nullptr;
    Transaction *m_reader = nullptr;
};

} // namespace db
