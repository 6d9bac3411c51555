#pragma once

// Internal to the database layer: the fetched rows of a query, kept compactly.
#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

// How one column of the engine's output is kept in a packed row.
enum class PackedKind : quint8 {
    Null, Int16, Int32, Int64, Float, Double, Text, Octets, Date, Time, Timestamp, Boolean, BlobText, BlobOctets
};

struct PackedColumn {
    PackedKind kind = PackedKind::Null;
    unsigned charset = 0; // texts: the engine's character set number
    int scale = 0;        // integers: a NUMERIC scale (negative) makes them doubles
};

// Each fetched row is one block of a shared arena: a bit per column for NULL, then the values
// of the other columns as the engine sent them. A text keeps its code page; it is stored as the
// number of leading bytes it shares with the text before it in the row, then the length and the
// bytes of the rest (lengths take one byte below 128). Values are built when read. A row that is written to (a dataset's edit or
// a row added by a dataset) is kept whole from then on as a list of values; a row may hold
// fewer values than there are columns (the rest read as NULL).
class RowStore {
public:
    using Row = QList<QVariant>;

    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Empties the store for rows of these columns, plus `extra` columns that packed rows hold
    // as NULL.
    void reset(const QList<PackedColumn> &columns, int extra);
    void clear();

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    QVariant value(int row, int col) const;
    // A fetched row that holds only the columns of its fetch (columns added later read NULL
    // until the row is marked complete).
    bool isPacked(int row) const
    {
        return row >= 0 && row < size() && m_rows[size_t(row)].packed && !m_rows[size_t(row)].complete;
    }
    void setComplete(int row) { m_rows[size_t(row)].complete = true; }
    // The row kept whole (built from its block on first use); references stay valid while
    // the row lives.
    Row &operator[](int row);
    const Row &operator[](int row) const;
    Row &last() { return (*this)[size() - 1]; }

    void append(const Row &row);
    void insert(int at, const Row &row);
    void removeAt(int at);
    Row takeLast();

    // Room for a packed row of `bytes` bytes at the end; the caller writes the block there.
    char *appendPacked(qsizetype bytes);
    const QList<PackedColumn> &columns() const { return m_columns; }

    // The values of a packed block (also for rows that are never stored), `extra` NULLs after.
    static Row unpack(const QList<PackedColumn> &columns, const char *packed, int extra = 0);
    static QVariant unpackOne(const QList<PackedColumn> &columns, const char *packed, int col);
    // Bytes a value of a fixed-size kind takes; 0 for texts, octets and blobs.
    static qsizetype fixedWidth(PackedKind kind);
    // Writes a length: one byte below 128, else two (texts) or four (blobs, `wide`).
    static char *putLength(char *p, quint32 len, bool wide);
    static qsizetype lengthSize(quint32 len, bool wide) { return len < 0x80 ? 1 : (wide ? 4 : 2); }

private:
    struct Entry {
        const char *packed = nullptr;
        std::unique_ptr<Row> whole;
        bool complete = false;
    };
    Row &whole(int row) const;

    QList<PackedColumn> m_columns;
    int m_extra = 0;
    mutable std::vector<Entry> m_rows;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    qsizetype m_free = 0;   // bytes left in the last chunk
    char *m_next = nullptr; // where the next block goes
};

} // namespace db
