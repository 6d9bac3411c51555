#include "DbError.h"

#include <QRegularExpression>

namespace db {

DbError::DbError(const QString &message, const QList<qint64> &codes, int sqlCode, const QString &engineMessage)
    : std::runtime_error((engineMessage.isEmpty() ? message : engineMessage).toStdString()),
      m_message(message), m_engineMessage(engineMessage), m_codes(codes), m_sqlCode(sqlCode)
{
}

bool DbError::isUniqueViolation() const
{
    return hasCode(UniqueViolation) || hasCode(NoDuplicates);
}

bool DbError::isRowInUse() const
{
    return hasCode(LockConflict) || hasCode(Deadlock) || hasCode(UpdateConflict);
}

bool DbError::isInvalidDate() const
{
    if (hasCode(DateRangeExceeded) || hasCode(ClientInvalidDate))
        return true;
    if (!hasCode(ConvertError))
        return false;
    // the engine names the text it could not read; tell a date or time from other values
    static const QRegularExpression dateLike(QStringLiteral(
        "\\b(date|time|timestamp)\\b|\"\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2,4}|\"\\d{4}-\\d{1,2}-\\d{1,2}|\"\\d{1,2}:\\d{2}"),
        QRegularExpression::CaseInsensitiveOption);
    return dateLike.match(m_message).hasMatch();
}

bool DbError::isTransliteration() const
{
    return hasCode(TransliterationFailed);
}

bool DbError::isConnectionFailure() const
{
    static const qint64 codes[] = {335544344 /* io_error */, 335544721 /* network_error */,
                                   335544472 /* login */, 335544375 /* unavailable */,
                                   335544734 /* io_open_err */, 335544323 /* bad_db_format */};
    for (qint64 c : codes)
        if (hasCode(c))
            return true;
    return false;
}

} // namespace db

namespace db {

bool DbError::isConnectionLost() const
{
    static const qint64 codes[] = {335544721 /* network_error */, 335544726 /* net_read_err */,
                                   335544727 /* net_write_err */, 335544648 /* conn_lost */,
                                   335544741 /* lost_db_connection */, 335544856 /* att_shutdown */,
                                   335544528 /* shutdown */, 335544971 /* net_server_shutdown */,
                                   335544324 /* bad_db_handle */};
    for (qint64 c : codes)
        if (hasCode(c))
            return true;
    return false;
}

} // namespace db
