#include "Dataset.h"
#include "Database.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

const QString ROW_GONE = QStringLiteral("O registro foi excluído ou alterado em outro terminal.");

// "dd/mm/yyyy" (and "dd/mm/yyyy hh:mm[:ss]") read field by field: no time zone is involved,
// so a day that starts inside a daylight-saving gap is still a day.
QDate parseDate(const QString &text, QTime *time = nullptr, bool *hasTime = nullptr)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (hasTime)
        *hasTime = false;
    if (!m.hasMatch())
        return QDate();
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!m.captured(4).isEmpty()) {
        if (!time)
            return QDate();
        *time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (hasTime)
            *hasTime = true;
        if (!time->isValid())
            return QDate();
    }
    return d;
}

} // namespace

Dataset::Dataset(Database *database, Transaction *transaction, QObject *parent)
    : Query(database, transaction, parent)
{
    QObject::connect(this, &Query::closed, this, [this] { setState(DatasetState::Inactive); });
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField, const QString &generator)
{
    m_writableKnown = false;
    m_table = table.toUpper();
    m_key = keyField.toUpper();
    m_generator = generator.toUpper();
}

void Dataset::afterFetch()
{
    m_writableKnown = false; // worked out again for the fields of this result
    setState(DatasetState::Browse);
    if (FieldDef *k = fieldDef(m_key))
        k->required = true;
}

void Dataset::setState(DatasetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::checkBrowse(const char *what) const
{
    if (!m_active)
        throw DbError(QStringLiteral("%1: operação '%2' com o conjunto de dados fechado.")
                          .arg(objectName(), QString::fromLatin1(what)));
}

// Columns of the update table fetched under their own name: a renamed column or a subselect
// that reads the table (both report the table as their relation) is never written.
QStringList Dataset::writableFields() const
{
    if (m_writableKnown)
        return m_writable;
    QStringList names;
    for (const FieldDef &f : m_fields)
        if (!f.calculated && f.type != FieldType::Unknown && f.relation.compare(m_table, Qt::CaseInsensitive) == 0
            && f.origin.compare(f.name, Qt::CaseInsensitive) == 0 && !names.contains(f.name, Qt::CaseInsensitive))
            names << f.name;
    // once per open: the fields stay what the result brought
    if (m_active) {
        m_writable = names;
        m_writableKnown = true;
    }
    return names;
}

QString Dataset::refreshSQL() const
{
    if (!m_refreshSql.isEmpty())
        return m_refreshSql;
    return QStringLiteral("select %1 from %2 where %3 = :%3").arg(writableFields().join(QStringLiteral(", ")), m_table, m_key);
}

QString Dataset::modifySQL() const
{
    if (!m_modifySql.isEmpty())
        return m_modifySql;
    QStringList sets;
    for (const QString &f : writableFields())
        sets << QStringLiteral("%1 = :%1").arg(f);
    return QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(m_table, sets.join(QStringLiteral(", ")), m_key);
}

// The update of a post: the columns changed since edit() (the key at least, so that a row gone
// elsewhere is still noticed); what another workstation saved in the other columns stays. Each
// column written must still hold the value this dataset read: one that another workstation
// changed meanwhile makes the update find no row, never a silent overwrite.
QString Dataset::modifyChangedSQL() const
{
    if (!m_modifySql.isEmpty())
        return m_modifySql;
    QStringList sets, checks;
    for (const QString &f : writableFields()) {
        const int i = fieldIndex(f);
        const bool key = f.compare(m_key, Qt::CaseInsensitive) == 0;
        const QVariant &atual = currentRow().value(i), &lido = m_oldRow.value(i);
        if (!key && atual == lido && atual.isValid() == lido.isValid())
            continue;
        sets << QStringLiteral("%1 = :%1").arg(f);
        if (!key && m_fields[i].type != FieldType::Blob)
            checks << QStringLiteral(" and %1 is not distinct from :OLD_%1").arg(f);
    }
    if (sets.isEmpty())
        sets << QStringLiteral("%1 = :%1").arg(m_key);
    return QStringLiteral("update %1 set %2 where %3 = :OLD_%3%4")
        .arg(m_table, sets.join(QStringLiteral(", ")), m_key, checks.join(QString()));
}

QString Dataset::insertSQL() const
{
    if (!m_insertSql.isEmpty())
        return m_insertSql;
    const QStringList cols = writableFields();
    QStringList params;
    for (const QString &f : cols)
        params << QLatin1Char(':') + f;
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, cols.join(QStringLiteral(", ")),
                                                                 params.join(QStringLiteral(", ")));
}

QString Dataset::deleteSQL() const
{
    if (!m_deleteSql.isEmpty())
        return m_deleteSql;
    return QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(m_table, m_key);
}

QVariantMap Dataset::bindValues(const QString &sql) const
{
    QStringList names;
    translate(sql, &names);
    QVariantMap values;
    for (const QString &n : std::as_const(names)) {
        if (n.startsWith(QLatin1String("OLD_"))) {
            const int i = fieldIndex(n.mid(4));
            const Row &old = m_state == DatasetState::Edit ? m_oldRow : currentRow();
            values.insert(n, i >= 0 ? old.value(i) : QVariant());
        } else {
            const int i = fieldIndex(n);
            values.insert(n, i >= 0 ? currentRow().value(i) : QVariant());
        }
    }
    return values;
}

void Dataset::append()
{
    addRow("append", true);
}

void Dataset::insert()
{
    addRow("insert", false);
}

void Dataset::addRow(const char *what, bool atEnd)
{
    checkBrowse(what);
    if (editing())
        post();
    Row row;
    for (int i = 0; i < m_fields.size(); ++i)
        row << QVariant();
    m_savedCur = m_cur;
    // the position is taken after post(), which may move the cursor
    const int at = atEnd ? int(m_rows.size()) : (m_cur < 0 ? 0 : m_cur);
    m_rows.insert(at, row);
    m_insertedAt = at;
    m_cur = at;
    m_eof = m_bof = false;
    setState(DatasetState::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    notifyRows();
    notifyCurrent();
}

void Dataset::edit()
{
    checkBrowse("edit");
    if (editing())
        return;
    if (m_cur < 0)
        throw DbError(QStringLiteral("%1: não há registro para alterar.").arg(objectName()));
    m_oldRow = currentRow();
    setState(DatasetState::Edit);
}

void Dataset::setValue(const QString &name, const QVariant &v)
{
    if (!editing())
        throw DbError(QStringLiteral("%1: o conjunto de dados não está em edição.").arg(objectName()));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo '%2' não encontrado.").arg(objectName(), name));
    QVariant value;
    const bool empty = !v.isValid() || v.isNull()
                       || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
    const FieldDef &f = m_fields[i];
    bool ok = true;
    switch (f.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        if (!empty) {
            value = v.metaType().id() == QMetaType::QString ? QVariant(v.toString().trimmed().toLongLong(&ok))
                                                           : QVariant(v.toLongLong(&ok));
        }
        break;
    case FieldType::Double:
        if (!empty) {
            if (v.metaType().id() == QMetaType::QString) {
                QString s = v.toString().trimmed();
                value = s.toDouble(&ok);
                if (!ok) {
                    s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                    value = s.toDouble(&ok);
                }
            } else {
                value = v.toDouble(&ok);
            }
        }
        break;
    case FieldType::Date:
        if (!empty) {
            QDate d;
            if (v.metaType().id() == QMetaType::QString)
                d = parseDate(v.toString());
            else if (v.metaType().id() == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else
                d = v.toDate();
            ok = d.isValid();
            value = d;
        }
        break;
    case FieldType::Timestamp:
        // wall-clock values: the fields as given, no time zone applied
        if (!empty) {
            QDateTime dt;
            if (v.metaType().id() == QMetaType::QString) {
                QTime t(0, 0);
                const QDate d = parseDate(v.toString(), &t);
                dt = QDateTime(d, t, Qt::UTC);
                ok = d.isValid();
            } else if (v.metaType().id() == QMetaType::QDate) {
                dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
                ok = v.toDate().isValid();
            } else {
                const QDateTime given = v.toDateTime();
                dt = QDateTime(given.date(), given.time(), Qt::UTC);
                ok = given.date().isValid() && given.time().isValid();
            }
            value = dt;
        }
        break;
    case FieldType::String:
        value = v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant();
        break;
    default:
        value = v;
        break;
    }
    if (!ok) {
        const bool isDate = f.type == FieldType::Date || f.type == FieldType::Timestamp;
        throw DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(v.toString(), f.name),
                      isDate ? QList<qint64>{DbError::ConvertError, DbError::ClientInvalidDate}
                             : QList<qint64>{DbError::ConvertError});
    }
    Row &row = currentRow();
    if (row[i] == value && row[i].isValid() == value.isValid())
        return;
    row[i] = value;
    if (!m_calcs.isEmpty())
        computeCalcFields(row);
    if (!m_controlsDisabled)
        emit fieldChanged(f.name);
}

void Dataset::post()
{
    if (!editing())
        return;
    emit updatingRecord();
    if (beforePost)
        beforePost(*this);
    // a new row takes its key from the generator whenever the dataset names one
    const int k = fieldIndex(m_key);
    const bool fromGenerator = m_state == DatasetState::Insert && !m_generator.isEmpty() && k >= 0;
    checkRequired(fromGenerator ? k : -1);
    if (fromGenerator)
        currentRow()[k] = Query::scalar(m_tra, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_generator));
    const QString sql = m_state == DatasetState::Insert ? insertSQL() : modifyChangedSQL();
    const qint64 written = Query::exec(m_tra, sql, bindValues(sql));
    if (m_state == DatasetState::Edit && written == 0)
        throw DbError(ROW_GONE, {DbError::RowGone});
    m_oldRow.clear();
    m_insertedAt = -1;
    setState(DatasetState::Browse);
    reloadCurrent();
    if (afterPost)
        afterPost(*this);
}

// Fields marked required, left empty: a message naming the first, before the engine's own.
void Dataset::checkRequired(int skip) const
{
    const Row &row = currentRow();
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef &f = m_fields[i];
        if (!f.required || f.calculated || i == skip)
            continue;
        const QVariant &v = row.value(i);
        if (!v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            throw DbError(QStringLiteral("O campo %1 é obrigatório: preencha-o antes de gravar.").arg(f.name),
                          {DbError::RequiredField});
    }
}

void Dataset::reloadCurrent()
{
    if (m_cur < 0 || m_key.isEmpty() || fieldIndex(m_key) < 0)
        return;
    const QString sql = refreshSQL();
    Query q(m_db, m_tra);
    q.m_cached = true;
    q.setSQL(sql);
    const QVariantMap values = bindValues(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (!q.isEmpty()) {
        Row &row = currentRow();
        for (const FieldDef &f : q.fields()) {
            const int i = fieldIndex(f.name);
            if (i >= 0 && !m_fields[i].calculated)
                row[i] = q.value(f.name);
        }
    }
    if (!m_calcs.isEmpty())
        computeCalcFields(currentRow());
    notifyCurrent();
}

void Dataset::refresh()
{
    checkBrowse("refresh");
    if (editing())
        return;
    reloadCurrent();
}

void Dataset::cancel()
{
    if (m_state == DatasetState::Insert) {
        m_rows.removeAt(m_insertedAt);
        m_insertedAt = -1;
        m_cur = m_rows.isEmpty() ? -1 : qBound(0, m_savedCur, int(m_rows.size()) - 1);
        m_eof = m_bof = m_rows.isEmpty();
        setState(DatasetState::Browse);
        notifyRows();
        notifyCurrent();
    } else if (m_state == DatasetState::Edit) {
        currentRow() = m_oldRow;
        m_oldRow.clear();
        setState(DatasetState::Browse);
        notifyCurrent();
    }
}

void Dataset::remove()
{
    checkBrowse("delete");
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DatasetState::Edit)
        cancel();
    if (m_cur < 0)
        return;
    if (beforeDelete)
        beforeDelete(*this);
    const QString sql = deleteSQL();
    if (Query::exec(m_tra, sql, bindValues(sql)) == 0)
        throw DbError(ROW_GONE, {DbError::RowGone});
    m_rows.removeAt(m_cur);
    if (m_rows.isEmpty()) {
        m_cur = -1;
        m_eof = m_bof = true;
    } else if (m_cur >= m_rows.size()) {
        m_cur = int(m_rows.size()) - 1;
    }
    notifyRows();
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
}

Dataset::Snapshot Dataset::snapshot() const
{
    Snapshot s;
    if (!m_active)
        return s;
    s.valid = true;
    s.state = m_state;
    s.rows.reserve(m_rows.size());
    const int columns = int(m_fields.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << m_rows.value(r, c);
        s.rows << row;
    }
    s.oldRow = m_oldRow;
    s.cur = m_cur;
    s.insertedAt = m_insertedAt;
    s.savedCur = m_savedCur;
    s.eof = m_eof;
    s.bof = m_bof;
    return s;
}

void Dataset::restore(const Snapshot &s)
{
    if (!s.valid || !m_active)
        return;
    const QList<PackedColumn> columns = m_rows.columns();
    m_rows.reset(columns, int(m_calcs.size()));
    for (const Row &row : s.rows)
        m_rows.append(row);
    m_oldRow = s.oldRow;
    m_cur = s.cur;
    m_insertedAt = s.insertedAt;
    m_savedCur = s.savedCur;
    m_eof = s.eof;
    m_bof = s.bof;
    setState(s.state);
    notifyRows();
    notifyCurrent();
}

QVariant Dataset::oldValue(const QString &name) const
{
    if (m_state != DatasetState::Edit)
        return value(name);
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : m_oldRow.value(i);
}

static bool sameValue(const QVariant &a, const QVariant &b, bool ci, bool partial)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString sa = a.toString(), sb = b.toString();
        return partial ? sa.startsWith(sb, cs) : sa.compare(sb, cs) == 0;
    }
    if (a.canConvert<double>() && b.canConvert<double>()
        && a.metaType().id() != QMetaType::QDate && a.metaType().id() != QMetaType::QDateTime)
        return a.toDouble() == b.toDouble();
    return a == b;
}

bool Dataset::locate(const QString &field, const QVariant &v, bool caseInsensitive, bool partial)
{
    const int i = fieldIndex(field);
    if (i < 0 || !m_active)
        return false;
    if (editing())
        post();
    for (int r = 0; r < m_rows.size(); ++r) {
        if (sameValue(m_rows.value(r, i), v, caseInsensitive, partial)) {
            m_eof = m_bof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values)
{
    if (!m_active)
        return false;
    if (editing())
        post();
    QList<int> idx;
    for (const QString &f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            return false;
        idx << i;
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k)
            all = sameValue(m_rows.value(r, idx[k]), values.value(k), false, false);
        if (all) {
            m_eof = m_bof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

} // namespace db
