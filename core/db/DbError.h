#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace db {

// Every Firebird status becomes one of these: the engine's text plus its gds codes.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QList<qint64> &codes = {}, int sqlCode = 0);

    QString message() const { return m_message; }
    const QList<qint64> &codes() const { return m_codes; }
    int sqlCode() const { return m_sqlCode; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }

    // A row held by another transaction (lock conflict, deadlock, update conflict).
    bool isRowInUse() const;
    // A date or time the engine could not read or store.
    bool isInvalidDate() const;
    // Text the database character set cannot hold.
    bool isTransliteration() const;
    // Failed attach: file missing, server unreachable, wrong password.
    bool isConnectionFailure() const;

    static constexpr qint64 LockConflict = 335544345;
    static constexpr qint64 Deadlock = 335544336;
    static constexpr qint64 UpdateConflict = 335544451;
    static constexpr qint64 ConvertError = 335544334;
    static constexpr qint64 DateRangeExceeded = 335544810;
    static constexpr qint64 TransliterationFailed = 335544565;
    static constexpr qint64 StringTruncation = 335544914;
    // Not an engine code: a date typed into a date field that the client could not read.
    static constexpr qint64 ClientInvalidDate = 1;

private:
    QString m_message;
    QList<qint64> m_codes;
    int m_sqlCode;
};

} // namespace db
