#include "Statement.h"
#include "Database.h"
#include "FbApi.h"
#include "Transaction.h"

#include "Ansi.h"

#include <QTimeZone>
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

double scaled(qint64 raw, int scale)
{
    return scale < 0 ? double(raw) / std::pow(10.0, -scale) : double(raw);
}

// The connection speaks WIN1252 (the database's own character set): text arrives in it.
QString decodeText(const char *p, unsigned len, unsigned charset)
{
    if (charset == CS_OCTETS)
        return QString::fromLatin1(p, int(len));
    if (charset == CS_UTF8 || charset == CS_UNICODE_FSS)
        return QString::fromUtf8(p, int(len));
    return deansi(QByteArrayView(p, qsizetype(len)));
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
    fb::call([&](fb::Status &st) {
        m_stmt = tra->database()->attachment()->prepare(&st, tra->handle(), 0, text.constData(), SQL_DIALECT_V6,
                                                         IStatement::PREPARE_PREFETCH_METADATA);
        m_type = StatementType(m_stmt->getType(&st));
        IMessageMetadata *in = m_stmt->getInputMetadata(&st);
        m_inputCount = int(in->getCount(&st));
        in->release();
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
    if (m_out)
        m_out->release();
    if (m_stmt)
        m_stmt->release();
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
    const auto run = [&] {
    fb::call([&](fb::Status &st) {
        IMessageMetadata *inMeta = nullptr;
        QByteArray inBuf;
        if (m_inputCount > 0) {
            IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, unsigned(m_inputCount));
            struct B { IMetadataBuilder *b; ~B() { b->release(); } } releaseBuilder{b};
            for (int i = 0; i < m_inputCount; ++i) {
                const QVariant &v = params[i];
                const unsigned idx = unsigned(i);
                switch (v.metaType().id()) {
                case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
                case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
                case QMetaType::Bool: case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
                    b->setType(&st, idx, SQL_INT64 + 1); b->setLength(&st, idx, 8); b->setScale(&st, idx, 0);
                    break;
                case QMetaType::Double: case QMetaType::Float:
                    b->setType(&st, idx, SQL_DOUBLE + 1); b->setLength(&st, idx, 8);
                    break;
                case QMetaType::QDate:
                    b->setType(&st, idx, SQL_TYPE_DATE + 1); b->setLength(&st, idx, 4);
                    break;
                case QMetaType::QTime:
                    b->setType(&st, idx, SQL_TYPE_TIME + 1); b->setLength(&st, idx, 4);
                    break;
                case QMetaType::QDateTime:
                    b->setType(&st, idx, SQL_TIMESTAMP + 1); b->setLength(&st, idx, 8);
                    break;
                case QMetaType::QByteArray:
                    b->setType(&st, idx, SQL_VARYING + 1); b->setCharSet(&st, idx, CS_OCTETS);
                    b->setLength(&st, idx, unsigned(qMax<qsizetype>(1, texts[i].size())));
                    break;
                case QMetaType::UnknownType:
                    b->setType(&st, idx, SQL_VARYING + 1); b->setCharSet(&st, idx, CS_WIN1252); b->setLength(&st, idx, 1);
                    break;
                default:
                    b->setType(&st, idx, SQL_VARYING + 1); b->setCharSet(&st, idx, CS_WIN1252);
                    b->setLength(&st, idx, unsigned(qMax<qsizetype>(1, texts[i].size())));
                    break;
                }
            }
        inMeta = b->getMetadata(&st);
            inBuf = QByteArray(int(inMeta->getMessageLength(&st)), '\0');
            for (int i = 0; i < m_inputCount; ++i) {
                const unsigned idx = unsigned(i);
                const QVariant &v = params[i];
                const unsigned off = inMeta->getOffset(&st, idx);
                const unsigned nullOff = inMeta->getNullOffset(&st, idx);
                if (!v.isValid() || v.isNull()) {
                    put<short>(inBuf, nullOff, -1);
                    continue;
                }
                put<short>(inBuf, nullOff, 0);
                switch (inMeta->getType(&st, idx) & ~1u) {
                case SQL_INT64: put<qint64>(inBuf, off, v.toLongLong()); break;
                case SQL_DOUBLE: put<double>(inBuf, off, v.toDouble()); break;
                case SQL_TYPE_DATE: {
                    const QDate d = v.toDate();
                    put<ISC_DATE>(inBuf, off, fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day())));
                    break;
                }
                case SQL_TYPE_TIME: {
                    const QTime t = v.toTime();
                    put<ISC_TIME>(inBuf, off, fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                                    unsigned(t.second()), unsigned(t.msec()) * 10));
                    break;
                }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.toDateTime();
                    const QDate d = dt.date();
                    const QTime t = dt.time();
                    ISC_TIMESTAMP ts;
                    ts.timestamp_date = fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                    ts.timestamp_time = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                               unsigned(t.second()), unsigned(t.msec()) * 10);
                    put<ISC_TIMESTAMP>(inBuf, off, ts);
                    break;
                }
                default: {
                    const QByteArray &bytes = texts[i];
                    put<quint16>(inBuf, off, quint16(bytes.size()));
                    std::memcpy(inBuf.data() + off + 2, bytes.constData(), size_t(bytes.size()));
                    break;
                }
                }
            }
        }
        struct R { IMessageMetadata *m; ~R() { if (m) m->release(); } } r{inMeta};
        ITransaction *tra = m_tra->handle();
        if (m_type == StatementType::Select || m_type == StatementType::SelectForUpdate) {
            m_rs = m_stmt->openCursor(&st, tra, inMeta, inMeta ? inBuf.data() : nullptr, m_out, 0);
        } else if (!m_fields.isEmpty()) {
            m_stmt->execute(&st, tra, inMeta, inMeta ? inBuf.data() : nullptr, m_out, m_outBuf.data());
            m_singleton = true;
        } else {
            m_stmt->execute(&st, tra, inMeta, inMeta ? inBuf.data() : nullptr, nullptr, nullptr);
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

bool Statement::fetch(QList<QVariant> &row)
{
    if (!m_rs)
        return false;
    const bool ok = fb::call([&](fb::Status &st) {
        return m_rs->fetchNext(&st, m_outBuf.data()) == IStatus::RESULT_OK;
    });
    if (!ok) {
        closeCursor();
        return false;
    }
    row = decodeRow();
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
        fb::call([&](fb::Status &st) { rs->close(&st); return 0; });
    } catch (const DbError &) {
        rs->release(); // a close that fails leaves the interface to be freed
        throw;
    }
}

qint64 Statement::affectedRows()
{
    return fb::call([&](fb::Status &st) { return qint64(m_stmt->getAffectedRecords(&st)); });
}

QList<QVariant> Statement::decodeRow()
{
    return fb::call([&](fb::Status &st) {
        QList<QVariant> row;
        const unsigned n = unsigned(m_fields.size());
        row.reserve(int(n));
        for (unsigned i = 0; i < n; ++i) {
            const unsigned off = m_out->getOffset(&st, i);
            if (get<short>(m_outBuf, m_out->getNullOffset(&st, i)) != 0) {
                row << QVariant();
                continue;
            }
            const int scale = m_out->getScale(&st, i);
            switch (m_out->getType(&st, i)) {
            case SQL_SHORT: {
                const short v = get<short>(m_outBuf, off);
                row << (scale < 0 ? QVariant(scaled(v, scale)) : QVariant(qint64(v)));
                break;
            }
            case SQL_LONG: {
                const qint32 v = get<qint32>(m_outBuf, off);
                row << (scale < 0 ? QVariant(scaled(v, scale)) : QVariant(qint64(v)));
                break;
            }
            case SQL_INT64: {
                const qint64 v = get<qint64>(m_outBuf, off);
                row << (scale < 0 ? QVariant(scaled(v, scale)) : QVariant(v));
                break;
            }
            case SQL_FLOAT: row << QVariant(double(get<float>(m_outBuf, off))); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: row << QVariant(get<double>(m_outBuf, off)); break;
            case SQL_TEXT: {
                const unsigned len = m_out->getLength(&st, i);
                QString s = decodeText(m_outBuf.constData() + off, len, m_out->getCharSet(&st, i));
                // CHAR columns come padded with blanks
                int end = int(s.size());
                while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
                    --end;
                s.truncate(end);
                row << QVariant(s);
                break;
            }
            case SQL_VARYING: {
                const quint16 len = get<quint16>(m_outBuf, off);
                const unsigned cs = m_out->getCharSet(&st, i);
                if (cs == CS_OCTETS)
                    row << QVariant(QByteArray(m_outBuf.constData() + off + 2, len));
                else
                    row << QVariant(decodeText(m_outBuf.constData() + off + 2, len, cs));
                break;
            }
            case SQL_TYPE_DATE: {
                unsigned y, m, d;
                fb::util()->decodeDate(get<ISC_DATE>(m_outBuf, off), &y, &m, &d);
                row << QVariant(QDate(int(y), int(m), int(d)));
                break;
            }
            case SQL_TYPE_TIME: {
                unsigned h, mi, s, fr;
                fb::util()->decodeTime(get<ISC_TIME>(m_outBuf, off), &h, &mi, &s, &fr);
                row << QVariant(QTime(int(h), int(mi), int(s), int(fr / 10)));
                break;
            }
            case SQL_TIMESTAMP: {
                const ISC_TIMESTAMP ts = get<ISC_TIMESTAMP>(m_outBuf, off);
                unsigned y, m, d, h, mi, s, fr;
                fb::util()->decodeDate(ts.timestamp_date, &y, &m, &d);
                fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &fr);
                // a wall-clock value as stored: no time zone applies (UTC spec converts nothing)
                row << QVariant(QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(fr / 10)), Qt::UTC));
                break;
            }
            case SQL_BOOLEAN: row << QVariant(get<unsigned char>(m_outBuf, off) != 0); break;
            case SQL_BLOB: {
                ISC_QUAD id = get<ISC_QUAD>(m_outBuf, off);
                IBlob *blob = m_tra->database()->attachment()->openBlob(&st, m_tra->handle(), &id, 0, nullptr);
                QByteArray data;
                char chunk[16384];
                for (;;) {
                    unsigned got = 0;
                    const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
                    if (rc == IStatus::RESULT_NO_DATA)
                        break;
                    data.append(chunk, int(got));
                }
                blob->close(&st);
                if (m_out->getSubType(&st, i) == 1)
                    row << QVariant(decodeText(data.constData(), unsigned(data.size()), m_out->getCharSet(&st, i)));
                else
                    row << QVariant(data);
                break;
            }
            default: row << QVariant(); break;
            }
        }
        return row;
    });
}

} // namespace db
