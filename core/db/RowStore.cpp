#include "RowStore.h"

#include "Ansi.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace db {

namespace {

constexpr qsizetype ROWSTORE_CHUNK = 256 * 1024;
constexpr unsigned ROWSTORE_CS_OCTETS = 1;
constexpr unsigned ROWSTORE_CS_UNICODE_FSS = 3;
constexpr unsigned ROWSTORE_CS_UTF8 = 4;
// The engine's dates count days from 17 November 1858 (Julian day 2400001).
constexpr qint64 ROWSTORE_JULIAN_BASE = 2400001;

template<typename T>
T rowstoreGet(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QString rowstoreText(const char *p, qsizetype len, unsigned charset)
{
    if (charset == ROWSTORE_CS_OCTETS)
        return QString::fromLatin1(p, len);
    if (charset == ROWSTORE_CS_UTF8 || charset == ROWSTORE_CS_UNICODE_FSS)
        return QString::fromUtf8(p, len);
    return deansi(QByteArrayView(p, len));
}

QVariant rowstoreScaled(qint64 raw, int scale)
{
    if (scale < 0)
        return QVariant(double(raw) / std::pow(10.0, -scale));
    return QVariant(raw);
}

} // namespace

RowStore::RowStore() = default;

RowStore::~RowStore()
{
    clear();
}

void RowStore::reset(const QList<PackedColumn> &columns, int extra)
{
    clear();
    m_columns = columns;
    m_extra = extra;
}

void RowStore::clear()
{
    for (const quintptr e : m_rows)
        release(e);
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_chunks.clear();
    m_free = 0;
    m_next = nullptr;
}

qsizetype RowStore::fixedWidth(PackedKind kind)
{
    switch (kind) {
    case PackedKind::Boolean: return 1;
    case PackedKind::Float:
    case PackedKind::Date:
    case PackedKind::Time: return 4;
    case PackedKind::Double:
    case PackedKind::Timestamp: return 8;
    default: return 0;
    }
}

qsizetype RowStore::integerSize(qint64 v)
{
    quint64 z = (quint64(v) << 1) ^ quint64(v >> 63);
    qsizetype n = 1;
    while (z >= 0x80) {
        z >>= 7;
        ++n;
    }
    return n;
}

char *RowStore::putInteger(char *p, qint64 v)
{
    quint64 z = (quint64(v) << 1) ^ quint64(v >> 63);
    while (z >= 0x80) {
        *p++ = char(0x80 | (z & 0x7f));
        z >>= 7;
    }
    *p++ = char(z);
    return p;
}

char *RowStore::putLength(char *p, quint32 len, bool wide)
{
    if (len < 0x80) {
        *p = char(len);
        return p + 1;
    }
    if (!wide) {
        // two bytes, big end first with the top bit set: up to 32767
        p[0] = char(0x80 | (len >> 8));
        p[1] = char(len & 0xff);
        return p + 2;
    }
    p[0] = char(0x80 | (len >> 24));
    p[1] = char((len >> 16) & 0xff);
    p[2] = char((len >> 8) & 0xff);
    p[3] = char(len & 0xff);
    return p + 4;
}

// A text's head: (rest << 1 | shares) in one byte below 64, two (top bits 10) below 16384,
// else three (top bits 11); then the shared count when it shares.
char *RowStore::putTextHead(char *p, quint32 shared, quint32 rest)
{
    const quint32 h = (rest << 1) | (shared ? 1u : 0u);
    if (h < 0x80) {
        *p++ = char(h);
    } else if (h < 0x4000) {
        *p++ = char(0x80 | (h >> 8));
        *p++ = char(h & 0xff);
    } else {
        *p++ = char(0xc0 | (h >> 16));
        *p++ = char((h >> 8) & 0xff);
        *p++ = char(h & 0xff);
    }
    if (shared)
        *p++ = char(shared);
    return p;
}

qsizetype RowStore::textHeadSize(quint32 shared, quint32 rest)
{
    const quint32 h = (rest << 1) | (shared ? 1u : 0u);
    return (h < 0x80 ? 1 : (h < 0x4000 ? 2 : 3)) + (shared ? 1 : 0);
}

namespace {

const char *rowstoreInteger(const char *p, qint64 &v)
{
    quint64 z = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = quint8(*p++);
        z |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    v = qint64(z >> 1) ^ -qint64(z & 1);
    return p;
}

const char *rowstoreTextHead(const char *p, quint32 &shared, quint32 &rest)
{
    const auto b = [p](int i) { return quint32(quint8(p[i])); };
    quint32 h;
    if (!(b(0) & 0x80)) {
        h = b(0);
        p += 1;
    } else if (!(b(0) & 0x40)) {
        h = ((b(0) & 0x3f) << 8) | b(1);
        p += 2;
    } else {
        h = ((b(0) & 0x3f) << 16) | (b(1) << 8) | b(2);
        p += 3;
    }
    rest = h >> 1;
    shared = 0;
    if (h & 1)
        shared = quint8(*p++);
    return p;
}

const char *rowstoreLength(const char *p, quint32 &len, bool wide)
{
    const auto b = [p](int i) { return quint32(quint8(p[i])); };
    if (!(b(0) & 0x80)) {
        len = b(0);
        return p + 1;
    }
    if (!wide) {
        len = ((b(0) & 0x7f) << 8) | b(1);
        return p + 2;
    }
    len = ((b(0) & 0x7f) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
    return p + 4;
}

// Walks a packed block column by column, answering each value's bytes; texts are rebuilt
// from the text before them in the row.
class RowstoreCursor {
public:
    RowstoreCursor(const QList<PackedColumn> &columns, const char *packed)
        : m_columns(columns), m_nulls(reinterpret_cast<const unsigned char *>(packed)),
          m_p(packed + (columns.size() + 7) / 8)
    {
    }

    bool isNull(int col) const { return m_nulls[col >> 3] & (1u << (col & 7)); }

    // Moves past column `col` (not NULL); for texts and blobs `data`/`len` hold its bytes.
    const char *step(int col, const char *&data, quint32 &len)
    {
        const PackedColumn &c = m_columns[col];
        const char *at = m_p;
        switch (c.kind) {
        case PackedKind::Text: {
            quint32 shared = 0, rest = 0;
            const char *q = rowstoreTextHead(m_p, shared, rest);
            m_prev.resize(shared);
            m_prev.append(q, rest);
            m_p = q + rest;
            data = m_prev.constData();
            len = quint32(m_prev.size());
            break;
        }
        case PackedKind::Octets:
        case PackedKind::BlobText:
        case PackedKind::BlobOctets: {
            const char *q = rowstoreLength(m_p, len, c.kind != PackedKind::Octets);
            data = q;
            m_p = q + len;
            break;
        }
        case PackedKind::Int16:
        case PackedKind::Int32:
        case PackedKind::Int64: {
            qint64 v;
            m_p = rowstoreInteger(m_p, v);
            break;
        }
        default: m_p += RowStore::fixedWidth(c.kind); break;
        }
        return at;
    }

private:
    const QList<PackedColumn> &m_columns;
    const unsigned char *m_nulls;
    const char *m_p;
    QByteArray m_prev; // the last text, whole
};

QVariant rowstoreValue(const PackedColumn &c, const char *p, const char *data, quint32 len)
{
    switch (c.kind) {
    case PackedKind::Null: return QVariant();
    case PackedKind::Boolean: return QVariant(*p != 0);
    case PackedKind::Int16:
    case PackedKind::Int32:
    case PackedKind::Int64: {
        qint64 v;
        rowstoreInteger(p, v);
        return rowstoreScaled(v, c.scale);
    }
    case PackedKind::Float: return QVariant(double(rowstoreGet<float>(p)));
    case PackedKind::Double: return QVariant(rowstoreGet<double>(p));
    case PackedKind::Text:
    case PackedKind::BlobText: return QVariant(rowstoreText(data, qsizetype(len), c.charset));
    case PackedKind::Octets:
    case PackedKind::BlobOctets: return QVariant(QByteArray(data, qsizetype(len)));
    case PackedKind::Date: return QVariant(QDate::fromJulianDay(rowstoreGet<qint32>(p) + ROWSTORE_JULIAN_BASE));
    case PackedKind::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(rowstoreGet<quint32>(p) / 10)));
    case PackedKind::Timestamp: {
        // a wall-clock value as stored: no time zone applies
        const QDate d = QDate::fromJulianDay(rowstoreGet<qint32>(p) + ROWSTORE_JULIAN_BASE);
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(rowstoreGet<quint32>(p + 4) / 10));
        return QVariant(QDateTime(d, t, Qt::UTC));
    }
    }
    return QVariant();
}

} // namespace

RowStore::Row RowStore::unpack(const QList<PackedColumn> &columns, const char *packed, int extra)
{
    Row row;
    const int n = int(columns.size());
    row.reserve(n + extra);
    RowstoreCursor cur(columns, packed);
    for (int k = 0; k < n; ++k) {
        if (cur.isNull(k)) {
            row << QVariant();
            continue;
        }
        const char *data = nullptr;
        quint32 len = 0;
        const char *p = cur.step(k, data, len);
        row << rowstoreValue(columns[k], p, data, len);
    }
    for (int k = 0; k < extra; ++k)
        row << QVariant();
    return row;
}

QVariant RowStore::unpackOne(const QList<PackedColumn> &columns, const char *packed, int col)
{
    if (col < 0 || col >= columns.size())
        return QVariant();
    RowstoreCursor cur(columns, packed);
    if (cur.isNull(col))
        return QVariant();
    const char *data = nullptr;
    quint32 len = 0;
    for (int k = 0; k < col; ++k)
        if (!cur.isNull(k))
            cur.step(k, data, len);
    const char *p = cur.step(col, data, len);
    return rowstoreValue(columns[col], p, data, len);
}

QVariant RowStore::value(int row, int col) const
{
    if (row < 0 || row >= size() || col < 0)
        return QVariant();
    const quintptr e = m_rows[size_t(row)];
    if (isWhole(e))
        return wholeOf(e)->row.value(col);
    return unpackOne(m_columns, packedOf(e), col);
}

bool RowStore::isPacked(int row) const
{
    if (row < 0 || row >= size())
        return false;
    const quintptr e = m_rows[size_t(row)];
    return !isWhole(e) || (wholeOf(e)->fetched && !wholeOf(e)->complete);
}

void RowStore::setComplete(int row)
{
    whole(row).complete = true;
}

RowStore::Whole &RowStore::whole(int row) const
{
    quintptr &e = m_rows[size_t(row)];
    if (!isWhole(e)) {
        auto *w = new Whole{unpack(m_columns, packedOf(e), m_extra), true, false};
        e = reinterpret_cast<quintptr>(w) | 1u;
    }
    return *wholeOf(e);
}

RowStore::Row &RowStore::operator[](int row)
{
    return whole(row).row;
}

const RowStore::Row &RowStore::operator[](int row) const
{
    return whole(row).row;
}

void RowStore::append(const Row &row)
{
    insert(size(), row);
}

void RowStore::insert(int at, const Row &row)
{
    auto w = std::make_unique<Whole>();
    w->row = row;
    m_rows.insert(m_rows.begin() + at, reinterpret_cast<quintptr>(w.get()) | 1u);
    w.release();
}

void RowStore::removeAt(int at)
{
    release(m_rows[size_t(at)]);
    m_rows.erase(m_rows.begin() + at);
}

RowStore::Row RowStore::takeLast()
{
    Row row = std::move(whole(size() - 1).row);
    release(m_rows.back());
    m_rows.pop_back();
    return row;
}

char *RowStore::appendPacked(qsizetype bytes)
{
    bytes += bytes & 1; // blocks start at even addresses
    if (bytes > m_free) {
        const qsizetype size = qMax(ROWSTORE_CHUNK, bytes);
        m_chunks.push_back(std::unique_ptr<char[]>(new char[size_t(size)]));
        m_next = m_chunks.back().get();
        m_free = size;
    }
    char *p = m_next;
    m_next += bytes;
    m_free -= bytes;
    m_rows.push_back(reinterpret_cast<quintptr>(p));
    return p;
}

} // namespace db
