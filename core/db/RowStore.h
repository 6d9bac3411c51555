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
// of the other columns as the engine sent them, but integers in as few bytes as they need. A
// text keeps its code page; it is stored as the
// length of its rest with a mark when it shares leading bytes with the text before it in the
// row (then one byte with how many), and the bytes of the rest (a text below 64 bytes that
// shares nothing takes one byte more than its bytes). Values are built when read. A row that
// is written to (a dataset's edit or a row added by a dataset) is kept whole from then on as a
// list of values; a row may hold fewer values than there are columns (the rest read as NULL).
// Each row costs one pointer besides its block.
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
    bool isPacked(int row) const;
    // The row holds every field from now on.
    void setComplete(int row);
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
    // Integers are kept in as few bytes as their value needs (seven bits a byte, the sign in
    // the lowest bit).
    static bool isInteger(PackedKind kind)
    {
        return kind == PackedKind::Int16 || kind == PackedKind::Int32 || kind == PackedKind::Int64;
    }
    static qsizetype integerSize(qint64 v);
    static char *putInteger(char *p, qint64 v);
    // Bytes a value of a fixed-size kind takes; 0 for integers, texts, octets and blobs.
    static qsizetype fixedWidth(PackedKind kind);
    // Writes a length: one byte below 128, else two (octets) or four (blobs, `wide`).
    static char *putLength(char *p, quint32 len, bool wide);
    static qsizetype lengthSize(quint32 len, bool wide) { return len < 0x80 ? 1 : (wide ? 4 : 2); }
    // Writes the head of a text: the length of its rest and the bytes shared with the text
    // before it (at most 255).
    static char *putTextHead(char *p, quint32 shared, quint32 rest);
    static qsizetype textHeadSize(quint32 shared, quint32 rest);

private:
    // A row written to, or read whole: its values, and whether it came from the fetch and was
    // completed since.
    struct Whole {
        Row row;
        bool fetched = false;
        bool complete = false;
    };
    // Each row is its packed block (blocks start at even addresses) or, with the lowest bit
    // set, its Whole.
    static bool isWhole(quintptr e) { return e & 1u; }
    static Whole *wholeOf(quintptr e) { return reinterpret_cast<Whole *>(e & ~quintptr(1)); }
    static const char *packedOf(quintptr e) { return reinterpret_cast<const char *>(e); }
    static void release(quintptr e)
    {
        if (isWhole(e))
            delete wholeOf(e);
    }
    Whole &whole(int row) const;

    QList<PackedColumn> m_columns;
    int m_extra = 0;
    mutable std::vector<quintptr> m_rows;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    qsizetype m_free = 0;   // bytes left in the last chunk
    char *m_next = nullptr; // where the next block goes
};

} // namespace db
