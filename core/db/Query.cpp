#include "Query.h"
#include "Database.h"
#include "Statement.h"
#include "Transaction.h"

namespace db {

Query::Query(Database *database, Transaction *transaction, QObject *parent)
    : QObject(parent), m_db(database), m_tra(transaction ? transaction : database->defaultTransaction())
{
    QObject::connect(m_db, &Database::aboutToDisconnect, this, [this] {
        close();
        m_stmt.reset();
    });
    // a broken connection takes the prepared statement (and an open cursor) with it; the
    // rows already read stay
    QObject::connect(m_db, &Database::connectionLost, this, [this] { m_stmt.reset(); });
}

Query::~Query() = default;

void Query::setTransaction(Transaction *transaction)
{
    if (!transaction)
        transaction = m_db->defaultTransaction();
    if (transaction == m_tra)
        return;
    if (transaction->database() != m_db)
        throw DbError(QStringLiteral("%1: a transação pertence a outra conexão.").arg(objectName()));
    m_tra = transaction;
    m_stmt.reset();
}

void Query::setSQL(const QString &sql)
{
    if (m_active)
        close();
    if (sql == m_sql)
        return; // the same text keeps its prepared statement
    m_sql = sql;
    m_stmt.reset();
}

void Query::addSQL(const QString &line)
{
    setSQL(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

QStringList Query::paramNames() const
{
    QStringList names;
    if (m_paramCheck)
        translate(m_sql, &names);
    names.removeDuplicates();
    return names;
}

QString Query::translate(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // quoted literal or identifier; doubled quotes stay inside
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void Query::resetStatement()
{
    m_stmt.reset();
}

void Query::prepare()
{
    if (m_stmt && m_db->connected())
        return;
    m_db->ensureConnected(); // after a lost connection: attaches again, or says why not
    if (m_sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("Comando SQL vazio."));
    const QString text = m_paramCheck ? translate(m_sql, nullptr) : m_sql;
    m_stmt = m_cached ? m_db->cachedStatement(text, m_tra) : std::make_shared<Statement>(m_tra, text);
}

StatementType Query::statementType()
{
    prepare();
    return m_stmt->type();
}

void Query::bindAndExecute(bool select, Transaction *tra)
{
    prepare();
    QStringList names;
    if (m_paramCheck)
        translate(m_sql, &names);
    QList<QVariant> values;
    values.reserve(names.size());
    for (const QString &name : std::as_const(names))
        values << m_params.value(name);
    Q_UNUSED(select);
    m_stmt->setTransaction(tra ? tra : m_tra);
    m_stmt->execute(values, names);
}

void Query::openPaged(int rows, Transaction *reader)
{
    if (m_active)
        return;
    if (reader && reader->database() != m_db)
        throw DbError(QStringLiteral("%1: a transação pertence a outra conexão.").arg(objectName()));
    m_pagedBlock = qMax(1, rows);
    try {
        bindAndExecute(true, reader);
        finishOpen();
    } catch (...) {
        m_pagedBlock = 0;
        throw;
    }
}

void Query::open()
{
    if (m_active)
        return;
    m_pagedBlock = 0;
    bindAndExecute(true);
    finishOpen();
}

void Query::finishOpen()
{
    m_fields = m_stmt->outputFields();
    for (FieldDef &f : m_fields) {
        f.displayFormat = m_displayFormats.value(f.name);
        f.editMask = m_editMasks.value(f.name);
    }
    for (const Calc &c : std::as_const(m_calcs)) {
        FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.calculated = true;
        f.displayFormat = m_displayFormats.value(c.name);
        m_fields << f;
    }
    m_rows.reset(m_stmt->packedColumns(), 0);
    if (m_stmt->type() == StatementType::Select || m_stmt->type() == StatementType::SelectForUpdate) {
        try {
            fetchRows(blockSize() > 0 ? blockSize() : -1);
        } catch (const DbError &) {
            // a fetch that fails half-way leaves the query empty, never partial
            m_rows.clear();
            closeCursor();
            throw;
        }
    } else if (m_stmt->hasSingletonRow()) {
        m_rows.append(m_stmt->singletonRow());
    }
    m_active = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    afterFetch();
    emit opened();
    notifyRows();
    notifyCurrent();
}

int Query::fetchRows(int max)
{
    int got = 0;
    while ((max < 0 || got < max) && m_stmt->fetchPacked(m_rows))
        ++got;
    return got;
}

void Query::closeCursor()
{
    if (!m_stmt)
        return;
    try {
        m_stmt->closeCursor();
    } catch (const DbError &) {
        // the transaction ended under it: nothing is left to free
    }
}

bool Query::canFetchMore() const
{
    return m_active && m_stmt && m_stmt->cursorOpen();
}

int Query::fetchMore(int rows)
{
    if (!canFetchMore())
        return 0;
    const int first = int(m_rows.size());
    int got = 0;
    try {
        got = fetchRows(rows > 0 ? rows : (blockSize() > 0 ? blockSize() : -1));
    } catch (const DbError &) {
        // what was fetched stays; the cursor is gone
        closeCursor();
        got = int(m_rows.size()) - first;
        if (got > 0 && !m_controlsDisabled)
            emit rowsFetched(first, got);
        throw;
    }
    if (got > 0) {
        if (m_cur < 0) {
            m_cur = 0;
            m_eof = false;
        }
        if (!m_controlsDisabled)
            emit rowsFetched(first, got);
    }
    return got;
}

void Query::fetchAll()
{
    while (canFetchMore())
        fetchMore(qMax(blockSize(), 4096));
}

bool Query::streamRow(Row &row)
{
    if (!canFetchMore())
        return false;
    try {
        if (!m_stmt->fetch(row))
            return false;
    } catch (const DbError &) {
        closeCursor();
        throw;
    }
    if (!m_calcs.isEmpty()) {
        // computed on a transient last row, then taken out again
        m_rows.append(row);
        const int at = int(m_rows.size()) - 1;
        for (int k = storedCount(); k < m_fields.size(); ++k)
            row << calcValue(at, k);
        m_rows.removeAt(at);
    }
    return true;
}

void Query::close()
{
    closeCursor();
    if (!m_active)
        return;
    m_active = false;
    m_pagedBlock = 0;
    m_rows.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    emit closed();
    notifyRows();
    notifyCurrent();
}

qint64 Query::execSQL()
{
    if (m_active)
        close();
    bindAndExecute(false);
    return m_stmt->affectedRows();
}

void Query::setCurrent(int row)
{
    if (m_rows.isEmpty()) {
        m_cur = -1;
        notifyCurrent();
        return;
    }
    m_cur = qBound(0, row, int(m_rows.size()) - 1);
    notifyCurrent();
}

void Query::first()
{
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(0);
}

void Query::next()
{
    if (m_cur >= int(m_rows.size()) - 1 && canFetchMore())
        fetchMore();
    if (m_rows.isEmpty() || m_cur >= int(m_rows.size()) - 1) {
        m_eof = true;
        return;
    }
    m_bof = false;
    setCurrent(m_cur + 1);
}

void Query::prior()
{
    if (m_rows.isEmpty() || m_cur <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_cur - 1);
}

void Query::last()
{
    fetchAll();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    setCurrent(int(m_rows.size()) - 1);
}

void Query::setRecNo(int row)
{
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty();
    setCurrent(row);
}

int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FieldDef *Query::fieldDef(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[i];
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : m_fields)
        names << f.name;
    return names;
}

QVariant Query::value(const QString &name) const
{
    int i = fieldIndex(name);
    if (i < 0 && addMissingField(name))
        i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo '%2' não encontrado.").arg(objectName(), name));
    const int row = rowAt();
    if (row < 0)
        return QVariant();
    return valueAt(row, i);
}

QVariant Query::valueAt(int row, const QString &name) const
{
    int i = fieldIndex(name);
    if (i < 0 && addMissingField(name))
        i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo '%2' não encontrado.").arg(objectName(), name));
    return valueAt(row, i);
}

QVariant Query::valueAt(int row, int col) const
{
    if (col >= storedCount() && col < m_fields.size())
        return calcValue(row, col);
    // a field added after the fetch: the row is read whole the first time
    if (col >= m_rows.columns().size() && m_rows.isPacked(row))
        completeRow(row);
    return m_rows.value(row, col);
}

QVariant Query::calcValue(int row, int col) const
{
    // a calculated field that reads another one while it is computed sees NULL there
    if (m_calculating || row < 0 || row >= m_rows.size())
        return QVariant();
    const int saved = m_calcRow;
    m_calcRow = row;
    m_calculating = true;
    struct Restore {
        const Query *q;
        int row;
        ~Restore() { q->m_calcRow = row; q->m_calculating = false; }
    } restore{this, saved};
    return m_calcs[col - storedCount()].fn(*this);
}

Query::Row &Query::writableRow()
{
    Row &row = m_rows[m_cur];
    if (row.size() < m_fields.size())
        row.resize(m_fields.size());
    return row;
}

QString Query::asString(const QString &name) const
{
    const QVariant v = value(name);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

qint64 Query::asInteger(const QString &name) const
{
    return value(name).toLongLong();
}

double Query::asFloat(const QString &name) const
{
    return value(name).toDouble();
}

QDate Query::asDate(const QString &name) const
{
    const QVariant v = value(name);
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Query::asDateTime(const QString &name) const
{
    return value(name).toDateTime();
}

void Query::addCalcField(const QString &name, FieldType type, CalcFn fn)
{
    m_calcs << Calc{name.toUpper(), type, std::move(fn)};
}


void Query::setDisplayFormat(const QString &field, const QString &format)
{
    m_displayFormats.insert(field.toUpper(), format);
    if (FieldDef *f = fieldDef(field))
        f->displayFormat = format;
}

void Query::setEditMask(const QString &field, const QString &mask)
{
    m_editMasks.insert(field.toUpper(), mask);
    if (FieldDef *f = fieldDef(field))
        f->editMask = mask;
}

void Query::enableControls()
{
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit rowsChanged();
        emit currentChanged();
    }
}

qint64 Query::exec(Transaction *tra, const QString &sql, const QVariantMap &params)
{
    Query q(tra->database(), tra);
    q.m_cached = true;
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    return q.execSQL();
}

QVariant Query::scalar(Transaction *tra, const QString &sql, const QVariantMap &params)
{
    Query q(tra->database(), tra);
    q.m_cached = true;
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.valueAt(0, 0);
}

} // namespace db

namespace db {

void Query::setParamCheck(bool on)
{
    m_paramCheck = on;
    m_stmt.reset();
}

} // namespace db
