#pragma once

#include "DbError.h"
#include "RowStore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

class Database;
class Transaction;
class Statement;

enum class FieldType { Unknown, SmallInt, Integer, BigInt, Double, String, Date, Time, Timestamp, Blob, Boolean };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;            // characters, for strings
    int scale = 0;           // NUMERIC/DECIMAL scale (negative), read as double
    QString relation;        // the table the column comes from, empty for expressions
    QString origin;          // the column's own name in that table (differs from name under an alias)
    bool calculated = false; // computed on the client, never written
    bool required = false;
    QString displayFormat;   // "currency" or a number format for bound controls
    QString editMask;        // e.g. "99/99;1;_"
};

// What the engine says a prepared statement is.
enum class StatementType { Unknown = 0, Select = 1, Insert = 2, Update = 3, Delete = 4, DDL = 5,
                           ExecProcedure = 8, StartTrans = 9, Commit = 10, Rollback = 11,
                           SelectForUpdate = 12, SetGenerator = 13, Savepoint = 14 };

// SQL with named parameters (":pempresa"), translated to positional markers before prepare.
// A select is fetched whole into a buffer on open (or block by block, see setFetchBlock);
// the buffer is navigated with first/next/prior/last and read by field name.
class Query : public QObject {
    Q_OBJECT
public:
    using Row = QList<QVariant>;
    using CalcFn = std::function<QVariant(const Query &)>;

    Query(Database *database, Transaction *transaction, QObject *parent = nullptr);
    ~Query() override;

    Database *database() const { return m_db; }
    Transaction *transaction() const { return m_tra; }
    // Runs the following statements in another transaction of the same connection; the rows
    // already fetched stay as they are (DocumentTransaction binds a document's datasets).
    void setTransaction(Transaction *transaction);

    // SQL text
    void setSQL(const QString &sql);
    QString sql() const { return m_sql; }
    void clearSQL() { setSQL(QString()); }
    void addSQL(const QString &line);

    // Parameters by name, without the colon, compared without regard to case.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    // Off: the text goes to the engine as it stands (":var" of PSQL bodies included).
    void setParamCheck(bool on);
    bool paramCheck() const { return m_paramCheck; }
    QStringList paramNames() const;

    void prepare();
    StatementType statementType();
    void open();
    void close();
    bool active() const { return m_active; }
    // Fetch on demand: open() reads the first `rows` rows and keeps the cursor open; the rest
    // come with fetchMore() (a grid scrolling), next() past the last fetched row, last(),
    // locate() or streamRow(). 0, the default: open() reads every row. The cursor lives as long
    // as its transaction: put such a query on a read-only transaction of its own.
    void setFetchBlock(int rows) { m_fetchBlock = qMax(0, rows); }
    int fetchBlock() const { return m_fetchBlock; }
    // Opens reading the first `rows` rows with the cursor in `reader` (a read-only transaction
    // that outlives the commits of the query's own one), the rest on demand as above. Only
    // this opening pages: the next open() reads whole again. Rows are written, refreshed and
    // deleted through the query's own transaction as usual.
    void openPaged(int rows, Transaction *reader);
    bool canFetchMore() const;
    // Reads up to `rows` more rows (the fetch block when 0) into the buffer; answers how many.
    int fetchMore(int rows = 0);
    void fetchAll();
    // Reads the next row of the open cursor into `row` without keeping it (exports of any
    // size); false once the cursor is exhausted. Calculated fields are computed for it.
    bool streamRow(Row &row);

    // Runs a statement that returns no rows; answers the rows it affected.
    qint64 execSQL();

    // Navigation over the fetched rows.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_cur; }           // 0-based; -1 when empty
    void setRecNo(int row);
    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Fields
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    FieldDef *fieldDef(const QString &name);
    QStringList fieldNames() const;
    QVariant value(const QString &name) const;
    QVariant valueAt(int row, const QString &name) const;
    QVariant valueAt(int row, int col) const;
    QString asString(const QString &name) const;
    qint64 asInteger(const QString &name) const;
    double asFloat(const QString &name) const;
    QDate asDate(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;
    bool isNull(const QString &name) const { return !value(name).isValid(); }

    // A field computed on the client whenever it is read (never stored, never written).
    void addCalcField(const QString &name, FieldType type, CalcFn fn);
    // Display settings kept across reopenings.
    void setDisplayFormat(const QString &field, const QString &format);
    void setEditMask(const QString &field, const QString &mask);

    // Disables change notifications around bulk loops.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // One-shot helpers on a transaction.
    static qint64 exec(Transaction *tra, const QString &sql, const QVariantMap &params = {});
    static QVariant scalar(Transaction *tra, const QString &sql, const QVariantMap &params = {});

    // Rewrites ":name" markers as "?", answering the name of each marker in order.
    static QString translate(const QString &sql, QStringList *names);

signals:
    void opened();
    void closed();
    void currentChanged();   // the current row moved or its values were reloaded
    void rowsChanged();      // rows were fetched, added or removed
    void rowsFetched(int first, int count); // fetchMore() appended rows at the end

protected:
    friend class Dataset; // its refresh reads through the connection's prepared statements
    void bindAndExecute(bool select, Transaction *tra = nullptr);
    // A calculated field's value for a row (the functions read the row as the current one).
    QVariant calcValue(int row, int col) const;
    int storedCount() const { return int(m_fields.size() - m_calcs.size()); }
    // The current row, long enough to hold every stored field.
    Row &writableRow();
    void setCurrent(int row);
    Row &currentRow() { return m_rows[m_cur]; }
    const Row &currentRow() const { return m_rows[m_cur]; }
    virtual void afterFetch() {}
    // What open() does once the statement ran: fields, the first rows, signals.
    void finishOpen();
    // A field read by name that the result lacks: a dataset whose rows can be read whole adds
    // it (true) and completeRow() reads a row whole when one of those fields is read.
    virtual bool addMissingField(const QString &name) const { Q_UNUSED(name) return false; }
    virtual void completeRow(int row) const { Q_UNUSED(row) }
    void resetStatement();
    QList<QVariant> readRow();
    // Appends up to `max` rows from the open cursor (all when negative); answers how many.
    int fetchRows(int max);
    void closeCursor();

    Database *m_db;
    Transaction *m_tra;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::shared_ptr<Statement> m_stmt;
    bool m_cached = false; // exec() and scalar(): the connection's prepared statements, kept by text
    QList<FieldDef> m_fields;
    RowStore m_rows; // fetched rows, packed; a row written to is kept whole
    int m_cur = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;

    struct Calc { QString name; FieldType type; CalcFn fn; };
    QList<Calc> m_calcs;
    QHash<QString, QString> m_displayFormats;
    QHash<QString, QString> m_editMasks;
    int m_controlsDisabled = 0;
    bool m_paramCheck = true;
    int m_fetchBlock = 0;
    int m_pagedBlock = 0; // openPaged(): the block of this opening
    mutable int m_calcRow = -1;       // the row a calculated field is computed for
    mutable bool m_calculating = false;
    int blockSize() const { return m_pagedBlock > 0 ? m_pagedBlock : m_fetchBlock; }
    int rowAt() const { return m_calcRow >= 0 ? m_calcRow : m_cur; }

    void notifyCurrent() { if (!m_controlsDisabled) emit currentChanged(); }
    void notifyRows() { if (!m_controlsDisabled) emit rowsChanged(); }
};

} // namespace db
