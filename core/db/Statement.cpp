#include "Statement.h"
#include "Database.h"
#include "FbApi.h"
#include "Transaction.h"

#include "Ansi.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UNICODE_FSS = 3;
constexpr unsigned CS_UTF8 = 4;
constexpr unsigned CS_WIN1252 = 53;

template<typename T>
void put(QByteArray &buf, unsigned offset, T v)
{
    std::memcpy(buf.data() + offset, &v, sizeof v);
}

template<typename T>
T get(const QByteArray &buf, unsigned offset)
{
    T v;
    std::memcpy(&v, buf.constData() + offset, sizeof v);
    return v;
}

bool isNumberOrDate(int type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Bool: case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
    case QMetaType::Double: case QMetaType::Float:
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

QByteArray sqlText(const QString &sql)
{
    QByteArray bytes;
    QString recusados;
    if (!paraansiestrito(sql, &bytes, &recusados))
        throw DbError(QStringLiteral("O comando SQL contém caracteres que o banco de dados não aceita: %1")
                          .arg(recusados),
                      {DbError::TransliterationFailed});
    return bytes;
}

} // namespace

Statement::Statement(Transaction *tra, const QString &sql)
    : m_tra(tra)
{
    const QByteArray text = sqlText(sql);
    try {
        describe(tra, text);
    } catch (...) {
        // a statement that fails to be described after its prepare is freed here
        if (m_out)
            m_out->release();
        if (m_stmt)
            m_stmt->release();
        throw;
    }
}

void Statement::describe(Transaction *tra, const QByteArray &text)
{
    ITransaction *handle = tra->handle(); // first: it may attach again after a lost connection
    fb::call(m_tra->database(), [&](fb::Status &st) {
        m_stmt = tra->database()->attachment()->prepare(&st, handle, 0, text.constData(), SQL_DIALECT_V6,
                                                         IStatement::PREPARE_PREFETCH_METADATA);
        m_type = StatementType(m_stmt->getType(&st));
        IMessageMetadata *in = m_stmt->getInputMetadata(&st);
        struct In { IMessageMetadata *m; ~In() { m->release(); } } releaseIn{in};
        m_inputCount = int(in->getCount(&st));
        for (int i = 0; i < m_inputCount; ++i)
            m_inDescribed.push_back(in->getLength(&st, unsigned(i)));
        m_out = m_stmt->getOutputMetadata(&st);
        const unsigned n = m_out->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            FieldDef f;
            f.origin = QString::fromUtf8(m_out->getField(&st, i));
            f.name = QString::fromUtf8(m_out->getAlias(&st, i));
            if (f.name.isEmpty())
                f.name = f.origin;
            f.relation = QString::fromUtf8(m_out->getRelation(&st, i));
            const unsigned t = m_out->getType(&st, i);
            const int scale = m_out->getScale(&st, i);
            f.scale = scale;
            switch (t) {
            case SQL_SHORT: f.type = scale < 0 ? FieldType::Double : FieldType::SmallInt; break;
            case SQL_LONG: f.type = scale < 0 ? FieldType::Double : FieldType::Integer; break;
            case SQL_INT64: f.type = scale < 0 ? FieldType::Double : FieldType::BigInt; break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: f.type = FieldType::Double; break;
            case SQL_TEXT:
            case SQL_VARYING: {
                f.type = FieldType::String;
                const unsigned cs = m_out->getCharSet(&st, i);
                const unsigned len = m_out->getLength(&st, i);
                f.size = int(cs == CS_UTF8 ? len / 4 : cs == CS_UNICODE_FSS ? len / 3 : len);
                break;
            }
            case SQL_TYPE_DATE: f.type = FieldType::Date; break;
            case SQL_TYPE_TIME: f.type = FieldType::Time; break;
            case SQL_TIMESTAMP: f.type = FieldType::Timestamp; break;
            case SQL_BLOB: f.type = FieldType::Blob; break;
            case SQL_BOOLEAN: f.type = FieldType::Boolean; break;
            default: f.type = FieldType::Unknown; break;
            }
            m_fields << f;

            OutColumn c;
            c.type = t;
            c.offset = m_out->getOffset(&st, i);
            c.nullOffset = m_out->getNullOffset(&st, i);
            c.length = m_out->getLength(&st, i);
            c.packed.charset = m_out->getCharSet(&st, i);
            c.packed.scale = scale;
            switch (t) {
            case SQL_SHORT: c.packed.kind = PackedKind::Int16; break;
            case SQL_LONG: c.packed.kind = PackedKind::Int32; break;
            case SQL_INT64: c.packed.kind = PackedKind::Int64; break;
            case SQL_FLOAT: c.packed.kind = PackedKind::Float; break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: c.packed.kind = PackedKind::Double; break;
            case SQL_TEXT: c.packed.kind = PackedKind::Text; break;
            case SQL_VARYING:
                c.packed.kind = c.packed.charset == CS_OCTETS ? PackedKind::Octets : PackedKind::Text;
                break;
            case SQL_TYPE_DATE: c.packed.kind = PackedKind::Date; break;
            case SQL_TYPE_TIME: c.packed.kind = PackedKind::Time; break;
            case SQL_TIMESTAMP: c.packed.kind = PackedKind::Timestamp; break;
            case SQL_BOOLEAN: c.packed.kind = PackedKind::Boolean; break;
            case SQL_BLOB:
                c.packed.kind = m_out->getSubType(&st, i) == 1 ? PackedKind::BlobText : PackedKind::BlobOctets;
                break;
            default: c.packed.kind = PackedKind::Null; break;
            }
            m_cols.push_back(c);
            m_packed << c.packed;
        }
        m_outBuf = QByteArray(int(m_out->getMessageLength(&st)), '\0');
        return 0;
    });
}

Statement::~Statement()
{
    try {
        closeCursor();
    } catch (const DbError &) {
    }
    if (m_inMeta)
        m_inMeta->release();
    if (m_out)
        m_out->release();
    if (m_stmt)
        m_stmt->release();
}

// The description of the values sent: kept with the statement and built again only when a
// value of another kind comes (or a text longer than the engine's own description); a NULL
// takes the kind its place had.
void Statement::describeInput(const QList<QVariant> &params, const QList<QByteArray> &texts)
{
    if (m_inputCount == 0)
        return;
    std::vector<InSlot> want(static_cast<size_t>(m_inputCount));
    for (int i = 0; i < m_inputCount; ++i) {
        const QVariant &v = params[i];
        const unsigned described = m_inDescribed[size_t(i)];
        InSlot &slot = want[size_t(i)];
        if (!v.isValid() || v.isNull()) {
            slot = m_inMeta ? m_inSlots[size_t(i)] : InSlot{InKind::Text, qMax(1u, described)};
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Bool: case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
            slot = {InKind::Int64, 8};
            break;
        case QMetaType::Double: case QMetaType::Float: slot = {InKind::Double, 8}; break;
        case QMetaType::QDate: slot = {InKind::Date, 4}; break;
        case QMetaType::QTime: slot = {InKind::Time, 4}; break;
        case QMetaType::QDateTime: slot = {InKind::Timestamp, 8}; break;
        default: {
            const unsigned len = unsigned(texts[i].size());
            const InKind kind = v.metaType().id() == QMetaType::QByteArray ? InKind::Octets : InKind::Text;
            // the engine's own length while the text fits, so that the description stays
            const unsigned keep = m_inMeta && m_inSlots[size_t(i)].kind == kind ? m_inSlots[size_t(i)].length : 0;
            slot = {kind, std::min(32765u, std::max({1u, len, described, len <= keep ? keep : 0u}))};
            break;
        }
        }
    }
    if (m_inMeta && want == m_inSlots)
        return;
    fb::call(m_tra->database(), [&](fb::Status &st) {
        IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, unsigned(m_inputCount));
        struct B { IMetadataBuilder *b; ~B() { b->release(); } } releaseBuilder{b};
        for (int i = 0; i < m_inputCount; ++i) {
            const unsigned idx = unsigned(i);
            const InSlot &slot = want[size_t(i)];
            switch (slot.kind) {
            case InKind::Int64: b->setType(&st, idx, SQL_INT64 + 1); b->setLength(&st, idx, 8); b->setScale(&st, idx, 0); break;
            case InKind::Double: b->setType(&st, idx, SQL_DOUBLE + 1); b->setLength(&st, idx, 8); break;
            case InKind::Date: b->setType(&st, idx, SQL_TYPE_DATE + 1); b->setLength(&st, idx, 4); break;
            case InKind::Time: b->setType(&st, idx, SQL_TYPE_TIME + 1); b->setLength(&st, idx, 4); break;
            case InKind::Timestamp: b->setType(&st, idx, SQL_TIMESTAMP + 1); b->setLength(&st, idx, 8); break;
            case InKind::Octets:
            case InKind::Text:
                b->setType(&st, idx, SQL_VARYING + 1);
                b->setCharSet(&st, idx, slot.kind == InKind::Octets ? CS_OCTETS : CS_WIN1252);
                b->setLength(&st, idx, slot.length);
                break;
            }
        }
        IMessageMetadata *meta = b->getMetadata(&st);
        struct M { IMessageMetadata *m; ~M() { if (m) m->release(); } } releaseMeta{meta};
        std::vector<unsigned> offsets(static_cast<size_t>(m_inputCount)), nullOffsets(static_cast<size_t>(m_inputCount));
        for (int i = 0; i < m_inputCount; ++i) {
            offsets[size_t(i)] = meta->getOffset(&st, unsigned(i));
            nullOffsets[size_t(i)] = meta->getNullOffset(&st, unsigned(i));
        }
        const unsigned length = meta->getMessageLength(&st);
        if (m_inMeta)
            m_inMeta->release();
        m_inMeta = meta;
        releaseMeta.m = nullptr;
        m_inSlots = std::move(want);
        m_inOffsets = std::move(offsets);
        m_inNullOffsets = std::move(nullOffsets);
        m_inBuf = QByteArray(int(length), '\0');
        return 0;
    });
}

void Statement::fillInput(const QList<QVariant> &params, const QList<QByteArray> &texts)
{
    // the engine counts days from 17 November 1858 and times in ten-thousandths of a second
    const auto date = [](const QDate &d) { return ISC_DATE(d.toJulianDay() - 2400001); };
    const auto time = [](const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; };
    for (int i = 0; i < m_inputCount; ++i) {
        const QVariant &v = params[i];
        const unsigned off = m_inOffsets[size_t(i)];
        if (!v.isValid() || v.isNull()) {
            put<short>(m_inBuf, m_inNullOffsets[size_t(i)], -1);
            continue;
        }
        put<short>(m_inBuf, m_inNullOffsets[size_t(i)], 0);
        switch (m_inSlots[size_t(i)].kind) {
        case InKind::Int64: put<qint64>(m_inBuf, off, v.toLongLong()); break;
        case InKind::Double: put<double>(m_inBuf, off, v.toDouble()); break;
        case InKind::Date: put<ISC_DATE>(m_inBuf, off, date(v.toDate())); break;
        case InKind::Time: put<ISC_TIME>(m_inBuf, off, time(v.toTime())); break;
        case InKind::Timestamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = date(dt.date());
            ts.timestamp_time = time(dt.time());
            put<ISC_TIMESTAMP>(m_inBuf, off, ts);
            break;
        }
        case InKind::Octets:
        case InKind::Text: {
            const QByteArray &bytes = texts[i];
            put<quint16>(m_inBuf, off, quint16(bytes.size()));
            std::memcpy(m_inBuf.data() + off + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        }
    }
}

void Statement::execute(const QList<QVariant> &params, const QStringList &names)
{
    closeCursor();
    m_singleton = false;
    if (params.size() != m_inputCount)
        throw DbError(QStringLiteral("Número de parâmetros incorreto: esperados %1, recebidos %2.")
                          .arg(m_inputCount).arg(params.size()));
    // Text goes in the database's code page; what it cannot hold is refused before sending.
    QList<QByteArray> texts(m_inputCount);
    for (int i = 0; i < m_inputCount; ++i) {
        const QVariant &v = params[i];
        const int type = v.metaType().id();
        if (type == QMetaType::QByteArray) {
            texts[i] = v.toByteArray();
            continue;
        }
        if (type == QMetaType::UnknownType || !v.canConvert<QString>() || isNumberOrDate(type))
            continue;
        QString recusados;
        if (!paraansiestrito(v.toString(), &texts[i], &recusados)) {
            const QString campo = names.value(i);
            throw DbError((campo.isEmpty() ? QStringLiteral("Um dos valores contém caracteres")
                                           : QStringLiteral("O campo %1 contém caracteres").arg(campo))
                              + QStringLiteral(" que o banco de dados não aceita: %1. Troque-os ou apague-os e grave novamente.")
                                    .arg(recusados),
                          {DbError::TransliterationFailed});
        }
        if (texts[i].size() > 32765)
            throw DbError(QStringLiteral("Texto longo demais para o banco de dados%1.")
                              .arg(names.value(i).isEmpty() ? QString() : QStringLiteral(" no campo %1").arg(names.value(i))));
    }
    describeInput(params, texts);
    fillInput(params, texts);
    const auto run = [&] {
    fb::call(m_tra->database(), [&](fb::Status &st) {
        IMessageMetadata *inMeta = m_inMeta;
        char *inBuf = inMeta ? m_inBuf.data() : nullptr;
        ITransaction *tra = m_tra->handle();
        if (m_type == StatementType::Select || m_type == StatementType::SelectForUpdate) {
            m_rs = m_stmt->openCursor(&st, tra, inMeta, inBuf, m_out, 0);
        } else if (!m_fields.isEmpty()) {
            m_stmt->execute(&st, tra, inMeta, inBuf, m_out, m_outBuf.data());
            m_singleton = true;
        } else {
            m_stmt->execute(&st, tra, inMeta, inBuf, nullptr, nullptr);
        }
        return 0;
    });
    };
    try {
        run();
    } catch (const DbError &e) {
        // a row held by a program that died is freed once the engine looks for it
        if (!e.isRowInUse() || !m_tra->database()->releaseDeadHolders())
            throw;
        run();
    }
}

bool Statement::fetchNext()
{
    if (!m_rs)
        return false;
    const bool ok = fb::call(m_tra->database(), [&](fb::Status &st) {
        return m_rs->fetchNext(&st, m_outBuf.data()) == IStatus::RESULT_OK;
    });
    if (!ok)
        closeCursor();
    return ok;
}

bool Statement::fetch(QList<QVariant> &row)
{
    if (!fetchNext())
        return false;
    row = decodeRow();
    return true;
}

bool Statement::fetchPacked(RowStore &store)
{
    if (!fetchNext())
        return false;
    const qsizetype size = packRow();
    std::memcpy(store.appendPacked(size), m_pack.constData(), size_t(size));
    return true;
}

QList<QVariant> Statement::singletonRow()
{
    return decodeRow();
}

void Statement::closeCursor()
{
    if (!m_rs)
        return;
    IResultSet *rs = m_rs;
    m_rs = nullptr;
    try {
        fb::call(m_tra->database(), [&](fb::Status &st) { rs->close(&st); return 0; });
    } catch (const DbError &) {
        rs->release(); // a close that fails leaves the interface to be freed
        throw;
    }
}

qint64 Statement::affectedRows()
{
    return fb::call(m_tra->database(), [&](fb::Status &st) { return qint64(m_stmt->getAffectedRecords(&st)); });
}

QByteArray Statement::readBlob(const ISC_QUAD &id)
{
    return fb::call(m_tra->database(), [&](fb::Status &st) {
        ISC_QUAD blobId = id;
        ITransaction *handle = m_tra->handle();
        IBlob *blob = m_tra->database()->attachment()->openBlob(&st, handle, &blobId, 0, nullptr);
        // a read that fails frees the blob all the same
        struct Free { IBlob *b; ~Free() { if (b) b->release(); } } free{blob};
        QByteArray data;
        char chunk[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, int(got));
        }
        blob->close(&st); // close() frees the interface
        free.b = nullptr;
        return data;
    });
}

// The row of the output message as one block (the layout RowStore reads): a bit per column for
// NULL, then each value as the engine sent it, integers in as few bytes as they need; CHAR without its padding, blobs read whole, a text
// as its head (the length of its rest, the bytes it shares with the text before it) and the rest.
qsizetype Statement::packRow()
{
    const int n = int(m_cols.size());
    const qsizetype nullBytes = (n + 7) / 8;
    m_blobs.clear();
    m_texts.resize(n);
    qsizetype size = nullBytes;
    const char *prev = nullptr;
    quint32 prevLen = 0;
    for (int i = 0; i < n; ++i) {
        const OutColumn &c = m_cols[size_t(i)];
        if (get<short>(m_outBuf, c.nullOffset) != 0)
            continue;
        const char *src = m_outBuf.constData() + c.offset;
        switch (c.packed.kind) {
        case PackedKind::Text: {
            quint32 len;
            if (c.type == SQL_TEXT) {
                len = c.length;
                while (len > 0 && src[len - 1] == ' ')
                    --len;
            } else {
                len = get<quint16>(m_outBuf, c.offset);
                src += 2;
            }
            quint32 shared = 0;
            const quint32 most = qMin<quint32>(qMin(len, prevLen), 255);
            while (shared < most && src[shared] == prev[shared])
                ++shared;
            m_texts[i] = {src, len, shared};
            size += RowStore::textHeadSize(shared, len - shared) + (len - shared);
            prev = src;
            prevLen = len;
            break;
        }
        case PackedKind::Octets: {
            const quint32 len = get<quint16>(m_outBuf, c.offset);
            m_texts[i] = {src + 2, len, 0};
            size += RowStore::lengthSize(len, false) + len;
            break;
        }
        case PackedKind::BlobText:
        case PackedKind::BlobOctets: {
            m_blobs << readBlob(get<ISC_QUAD>(m_outBuf, c.offset));
            const quint32 len = quint32(m_blobs.last().size());
            size += RowStore::lengthSize(len, true) + len;
            break;
        }
        case PackedKind::Int16: size += RowStore::integerSize(get<qint16>(m_outBuf, c.offset)); break;
        case PackedKind::Int32: size += RowStore::integerSize(get<qint32>(m_outBuf, c.offset)); break;
        case PackedKind::Int64: size += RowStore::integerSize(get<qint64>(m_outBuf, c.offset)); break;
        default: size += RowStore::fixedWidth(c.packed.kind); break;
        }
    }
    if (m_pack.size() < size)
        m_pack.resize(qMax(size, m_pack.size() * 2));
    char *out = m_pack.data();
    std::memset(out, 0, size_t(nullBytes));
    char *p = out + nullBytes;
    int blob = 0;
    for (int i = 0; i < n; ++i) {
        const OutColumn &c = m_cols[size_t(i)];
        if (get<short>(m_outBuf, c.nullOffset) != 0) {
            out[i >> 3] = char(out[i >> 3] | (1 << (i & 7)));
            continue;
        }
        switch (c.packed.kind) {
        case PackedKind::Text: {
            const PackedText &t = m_texts[i];
            p = RowStore::putTextHead(p, t.shared, t.len - t.shared);
            std::memcpy(p, t.data + t.shared, t.len - t.shared);
            p += t.len - t.shared;
            break;
        }
        case PackedKind::Octets: {
            const PackedText &t = m_texts[i];
            p = RowStore::putLength(p, t.len, false);
            std::memcpy(p, t.data, t.len);
            p += t.len;
            break;
        }
        case PackedKind::BlobText:
        case PackedKind::BlobOctets: {
            const QByteArray &data = m_blobs[blob++];
            p = RowStore::putLength(p, quint32(data.size()), true);
            std::memcpy(p, data.constData(), size_t(data.size()));
            p += data.size();
            break;
        }
        case PackedKind::Null: break;
        case PackedKind::Int16: p = RowStore::putInteger(p, get<qint16>(m_outBuf, c.offset)); break;
        case PackedKind::Int32: p = RowStore::putInteger(p, get<qint32>(m_outBuf, c.offset)); break;
        case PackedKind::Int64: p = RowStore::putInteger(p, get<qint64>(m_outBuf, c.offset)); break;
        default: {
            const qsizetype w = RowStore::fixedWidth(c.packed.kind);
            std::memcpy(p, m_outBuf.constData() + c.offset, size_t(w));
            p += w;
            break;
        }
        }
    }
    return size;
}

QList<QVariant> Statement::decodeRow()
{
    packRow();
    return RowStore::unpack(m_packed, m_pack.constData());
}

} // namespace db
