#pragma once

#include <QHash>

#include "Query.h"

namespace db {

enum class DatasetState { Inactive, Browse, Insert, Edit };

// A query plus its update object (refresh, modify, insert, delete statements with
// :OLD_<key> parameters) and a generator that fills the key of a new row on post.
class Dataset : public Query {
    Q_OBJECT
public:
    Dataset(Database *database, Transaction *transaction, QObject *parent = nullptr);

    // Update object: the table, its key and the generator (empty: the writer supplies the key).
    void setUpdateTable(const QString &table, const QString &keyField, const QString &generator = QString());
    QString updateTable() const { return m_table; }
    QString keyField() const { return m_key; }
    QString generator() const { return m_generator; }
    // Overrides of the generated statements (":NAME" new values, ":OLD_NAME" old ones).
    void setRefreshSQL(const QString &sql) { m_refreshSql = sql; }
    void setModifySQL(const QString &sql) { m_modifySql = sql; }
    void setInsertSQL(const QString &sql) { m_insertSql = sql; }
    void setDeleteSQL(const QString &sql) { m_deleteSql = sql; }
    QString modifySQL() const;
    QString insertSQL() const;
    QString deleteSQL() const;
    QString refreshSQL() const;

    DatasetState state() const { return m_state; }
    bool editing() const { return m_state == DatasetState::Insert || m_state == DatasetState::Edit; }

    void append();   // new row at the end
    void insert();   // new row before the current one
    void edit();
    // Writes the row. A failed post throws and leaves the dataset in its state with what was
    // typed: a required field left empty, a row that another workstation deleted or changed
    // meanwhile (the update finds no row), or the engine's refusal.
    void post();
    void cancel();
    void remove();   // deletes the current row at once; fails when the row is no more
    void refresh();  // reloads the current row from the table
    // Adds the fields of the refresh statement that the open result lacks (a list that read
    // only what it shows), so that a form can edit the whole row; rows hold them as NULL until
    // reloaded. refreshWhole() does that and reloads the current row.
    void addRefreshFields();
    void refreshWhole();

    // The dataset as it stands (state, position, rows, the values read before an edit), to be
    // put back when a save that posted it fails further on and is undone in the database:
    // the form then shows again exactly what was typed.
    struct Snapshot {
        bool valid = false;
        DatasetState state = DatasetState::Inactive;
        QList<Row> rows;
        Row oldRow;
        int cur = -1, insertedAt = -1, savedCur = -1;
        bool eof = true, bof = true;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

    QVariant oldValue(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);

    // The caption a screen shows for a field ("Vencimento" for VENCTO): messages that name
    // the field use it. Kept across reopenings; the field's own name until one is given.
    void setFieldLabel(const QString &name, const QString &label);
    QString fieldLabel(const QString &name) const;
    bool hasFieldLabel(const QString &name) const { return m_labels.contains(name.toUpper()); }

    // Moves to the first row whose field equals the value, reading the rest of an open cursor
    // as it goes; true when found.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false, bool partial = false);
    bool locate(const QStringList &fields, const QVariantList &values);

    // Screen hooks, run like the events of a dataset component.
    std::function<void(Dataset &)> onNewRecord;
    std::function<void(Dataset &)> beforePost;
    std::function<void(Dataset &)> afterPost;
    std::function<void(Dataset &)> beforeDelete;
    std::function<void(Dataset &)> afterDelete;

signals:
    void stateChanged();
    // Emitted at the start of post(): bound controls write their pending text.
    void updatingRecord();
    void fieldChanged(const QString &name);

protected:
    void afterFetch() override;
    // A list that read only what it shows gets the other fields of its refresh statement when
    // one of them is read, and each row is read whole the first time one of those is read.
    bool addMissingField(const QString &name) const override;
    void completeRow(int row) const override;

private:
    void setState(DatasetState s);
    void checkBrowse(const char *what) const;
    // append() and insert(): a blank row at the end or before the current one, in Insert state.
    void addRow(const char *what, bool atEnd);
    QStringList writableFields() const;
    QString modifyChangedSQL() const;
    void checkRequired(int skip) const;
    void insertReturning(bool fromGenerator);
    QVariantMap bindValues(const QString &sql) const;
    void reloadCurrent();
    // The row read again by its key (from the field `from` on), quietly.
    void reloadRow(int row, int from = 0) const;

    QString m_table, m_key, m_generator;
    QString m_refreshSql, m_modifySql, m_insertSql, m_deleteSql;
    DatasetState m_state = DatasetState::Inactive;
    Row m_oldRow;          // row as it was before edit
    int m_insertedAt = -1;
    int m_savedCur = -1;
    mutable QStringList m_writable; // writableFields() of the open result
    mutable bool m_writableKnown = false;
    QHash<QString, QString> m_labels;
    bool m_refreshFieldsAdded = false; // addRefreshFields() ran for this result
};

} // namespace db
