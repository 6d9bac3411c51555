#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Firebird { class IAttachment; }

namespace db {

class Transaction;

// The connection to the shared Firebird database. A plain file path opens the file with
// the embedded engine; "host:/path" reaches a Firebird server. The connection speaks UTF8.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &path) { m_path = path; }
    QString databaseName() const { return m_path; }
    void setUserName(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }

    void connect();
    // Commits pending work of the default transaction, rolls back what other transactions
    // (open documents that were not saved) still hold, then detaches.
    void disconnect();
    bool connected() const { return m_att != nullptr; }

    Transaction *defaultTransaction() const { return m_tra; }
    Firebird::IAttachment *attachment() const { return m_att; }

    // Creates a new database file with the given default character set.
    static void createDatabase(const QString &path, const QString &user, const QString &password,
                               const QString &charset = QStringLiteral("WIN1252"));

    // Prepares the engine's root folder for embedded use (ServerMode SuperClassic, so that
    // several processes on one machine can share a file). Runs once, before any attachment.
    static void prepareEngine();

    // Every Transaction of this connection registers itself while it lives.
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

signals:
    void aboutToDisconnect();
    void disconnected();

private:
    QList<QPointer<Transaction>> m_transactions;
    QString m_path;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    Firebird::IAttachment *m_att = nullptr;
    Transaction *m_tra = nullptr;
};

} // namespace db
