#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

#include "ui/ErroDetalhado.h"

namespace db {

// Every Firebird status becomes one of these: the text for the user, the engine's own text,
// its gds codes and its SQL code. A box that tells message() while the error is handled
// shows the engine's text in its details.
class DbError : public std::runtime_error, public ui::ErroDetalhado {
public:
    DbError(const QString &message, const QList<qint64> &codes = {}, int sqlCode = 0,
            const QString &engineMessage = QString());

    // What a person reads.
    QString message() const { return m_message; }
    // The engine's own text (the same as message() unless the layer put it in other words).
    QString engineMessage() const { return m_engineMessage.isEmpty() ? m_message : m_engineMessage; }
    QString textoErro() const override { return m_message; }
    QString detalheErro() const override { return m_engineMessage == m_message ? QString() : m_engineMessage; }
    const QList<qint64> &codes() const { return m_codes; }
    // The engine's SQL code (e.g. -803 for a duplicate key, -913 for a deadlock); 0 when none.
    int sqlCode() const { return m_sqlCode; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    // The transaction of another attachment that holds the row of a row-in-use error (0 when
    // the engine did not say).
    qint64 holder() const { return m_holder; }
    void setHolder(qint64 transaction) { m_holder = transaction; }

    // A row held by another transaction (lock conflict, deadlock, update conflict).
    bool isRowInUse() const;
    // A duplicate value of a primary or unique key (also against another attachment's
    // uncommitted row).
    bool isUniqueViolation() const;
    // A date or time the engine could not read or store.
    bool isInvalidDate() const;
    // Text the database character set cannot hold.
    bool isTransliteration() const;
    // The row a dataset saved or deleted was deleted or changed by another workstation.
    bool isRowGone() const { return hasCode(RowGone); }
    // Failed attach: file missing, server unreachable, wrong password.
    bool isConnectionFailure() const;
    // The connection broke under a running program (server stopped or restarted, network
    // down): the next action attaches again.
    bool isConnectionLost() const;
    // A counter shared by the workstations (document numbers) stayed taken by another
    // workstation's save: the same action may simply be tried again.
    bool isCounterBusy() const { return hasCode(CounterBusy); }

    static constexpr qint64 LockConflict = 335544345;
    static constexpr qint64 Deadlock = 335544336;
    static constexpr qint64 UpdateConflict = 335544451;
    static constexpr qint64 ConvertError = 335544334;
    static constexpr qint64 DateRangeExceeded = 335544810;
    static constexpr qint64 TransliterationFailed = 335544565;
    static constexpr qint64 StringTruncation = 335544914;
    static constexpr qint64 UniqueViolation = 335544665;
    static constexpr qint64 NoDuplicates = 335544349;
    // Not engine codes: a date typed into a date field that the client could not read; an
    // update or delete of a dataset that found its row no more (or changed by another
    // workstation since it was read); a required field left empty; a shared counter taken.
    static constexpr qint64 ClientInvalidDate = 1;
    static constexpr qint64 RowGone = 2;
    static constexpr qint64 RequiredField = 3;
    static constexpr qint64 CounterBusy = 4;

private:
    QString m_message;
    QString m_engineMessage;
    QList<qint64> m_codes;
    int m_sqlCode;
    qint64 m_holder = 0;
};

} // namespace db
