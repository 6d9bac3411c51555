#pragma once

// Internal to the database layer: one prepared Firebird statement with its buffers.
#include "Query.h"
#include "RowStore.h"

#include <QByteArray>

#include <vector>

struct GDS_QUAD_t;
typedef struct GDS_QUAD_t ISC_QUAD;

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
}

namespace db {

class Statement {
public:
    Statement(Transaction *tra, const QString &positionalSql);
    ~Statement();

    StatementType type() const { return m_type; }
    // The transaction the next execute() runs in (a statement serves any of its connection's).
    void setTransaction(Transaction *tra) { m_tra = tra; }
    const QList<FieldDef> &outputFields() const { return m_fields; }
    int inputCount() const { return m_inputCount; }

    // Binds the values in marker order and runs the statement; a select opens a cursor.
    // names: the parameter of each value, for messages about a value the database refuses.
    void execute(const QList<QVariant> &params, const QStringList &names = {});
    bool fetch(QList<QVariant> &row);
    // Fetches the next row straight into the store as a packed block.
    bool fetchPacked(RowStore &store);
    const QList<PackedColumn> &packedColumns() const { return m_packed; }
    void closeCursor();
    bool cursorOpen() const { return m_rs != nullptr; }
    qint64 affectedRows();
    // Output of a non-select (EXECUTE PROCEDURE, RETURNING), valid after execute().
    bool hasSingletonRow() const { return m_singleton; }
    QList<QVariant> singletonRow();

private:
    struct OutColumn {
        unsigned type = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned length = 0;
        PackedColumn packed;
    };
    void describe(Transaction *tra, const QByteArray &text);
    void describeInput(const QList<QVariant> &params, const QList<QByteArray> &texts);
    void fillInput(const QList<QVariant> &params, const QList<QByteArray> &texts);
    bool fetchNext();
    qsizetype packRow();
    QByteArray readBlob(const ISC_QUAD &id);
    QList<QVariant> decodeRow();

    Transaction *m_tra;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_out = nullptr;
    Firebird::IResultSet *m_rs = nullptr;
    QByteArray m_outBuf;
    QList<FieldDef> m_fields;
    std::vector<OutColumn> m_cols;
    QList<PackedColumn> m_packed;
    QByteArray m_pack;          // the current row packed
    QList<QByteArray> m_blobs;  // blobs of the current row while it is packed
    struct PackedText { const char *data; quint32 len; quint32 shared; };
    std::vector<PackedText> m_texts;
    StatementType m_type = StatementType::Unknown;
    int m_inputCount = 0;
    // what the values sent are declared as, kept while they come alike
    enum class InKind : quint8 { Int64, Double, Date, Time, Timestamp, Octets, Text };
    struct InSlot {
        InKind kind;
        unsigned length;
        bool operator==(const InSlot &o) const { return kind == o.kind && length == o.length; }
    };
    std::vector<unsigned> m_inDescribed; // the engine's length of each parameter, in bytes
    std::vector<InSlot> m_inSlots;
    std::vector<unsigned> m_inOffsets, m_inNullOffsets;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    QByteArray m_inBuf;
    bool m_singleton = false;
};

} // namespace db
