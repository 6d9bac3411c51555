#include "Database.h"
#include "FbApi.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

using namespace Firebird;

namespace db {

namespace {

QString installedEngineRoot()
{
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/firebird/3.0"),
        QStringLiteral("/opt/firebird"),
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins/libEngine12.so")))
            return c;
    return QString();
}

void insertString(IXpbBuilder *b, fb::Status &st, unsigned char tag, const QString &v)
{
    const QByteArray bytes = v.toUtf8();
    b->insertString(&st, tag, bytes.constData());
}

} // namespace

void Database::prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return; // an installation that names its own engine root keeps it
    const QString src = installedEngineRoot();
    if (src.isEmpty())
        return;
    const QString root = QDir::tempPath() + QStringLiteral("/brevant-firebird-%1").arg(getuid());
    QDir().mkpath(root);
    const QDir srcDir(src);
    for (const QFileInfo &fi : srcDir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (fi.fileName() == QLatin1String("firebird.conf"))
            continue;
        if (fi.fileName() == QLatin1String("intl")) {
            // the character-set module must sit in the root itself: a link to it is not loaded
            QDir().mkpath(root + QStringLiteral("/intl"));
            for (const QFileInfo &f : QDir(fi.absoluteFilePath()).entryInfoList(QDir::Files)) {
                const QString dst = root + QStringLiteral("/intl/") + f.fileName();
                if (QFileInfo(dst).size() != f.size()) {
                    QFile::remove(dst);
                    QFile::copy(f.absoluteFilePath(), dst + QStringLiteral(".tmp"));
                    QFile::rename(dst + QStringLiteral(".tmp"), dst);
                }
            }
            continue;
        }
        const QString link = root + QLatin1Char('/') + fi.fileName();
        if (!QFileInfo(link).exists() && !QFileInfo(link).isSymLink())
            QFile::link(fi.absoluteFilePath(), link);
    }
    // firebird.msg lives beside the library on some installations
    const QString msg = root + QStringLiteral("/firebird.msg");
    if (!QFileInfo::exists(msg)) {
        for (const QString &m : {QStringLiteral("/usr/share/firebird/3.0/firebird.msg"),
                                 QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg")})
            if (QFileInfo::exists(m)) {
                QFile::link(m, msg);
                break;
            }
    }
    const QString conf = root + QStringLiteral("/firebird.conf");
    const QByteArray wanted = "ServerMode = SuperClassic\n";
    QFile existing(conf);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != wanted) {
        QSaveFile out(conf);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(wanted);
            out.commit();
        }
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
}

Database::Database(QObject *parent)
    : QObject(parent)
{
    m_tra = new Transaction(this, this);
}

void Database::registerTransaction(Transaction *t)
{
    m_transactions << QPointer<Transaction>(t);
}

void Database::unregisterTransaction(Transaction *t)
{
    m_transactions.removeIf([t](const QPointer<Transaction> &p) { return p.isNull() || p.data() == t; });
}

Database::~Database()
{
    if (m_att) {
        try {
            disconnect();
        } catch (const DbError &) {
        }
    }
}

void Database::connect()
{
    if (m_att)
        return;
    m_att = fb::call([&](fb::Status &st) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        struct D { IXpbBuilder *b; ~D() { b->dispose(); } } d{dpb};
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        insertString(dpb, st, isc_dpb_user_name, m_user);
        if (!m_password.isEmpty())
            insertString(dpb, st, isc_dpb_password, m_password);
        insertString(dpb, st, isc_dpb_lc_ctype, QStringLiteral("UTF8"));
        const QByteArray path = m_path.toUtf8();
        return fb::provider()->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st));
    });
}

void Database::disconnect()
{
    if (!m_att)
        return;
    emit aboutToDisconnect();
    // Pending work is committed when the connection closes normally; a document that was
    // not saved keeps nothing.
    for (const QPointer<Transaction> &t : std::as_const(m_transactions))
        if (t && t != m_tra && t->inTransaction()) {
            try {
                t->rollback();
            } catch (const DbError &) {
                t->detachHandle();
            }
        }
    if (m_tra->inTransaction())
        m_tra->commit();
    IAttachment *att = m_att;
    m_att = nullptr;
    try {
        fb::call([&](fb::Status &st) { att->detach(&st); return 0; });
    } catch (const DbError &) {
        att->release();
        emit disconnected();
        throw;
    }
    emit disconnected();
}

void Database::createDatabase(const QString &path, const QString &user, const QString &password,
                              const QString &charset)
{
    fb::call([&](fb::Status &st) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        struct D { IXpbBuilder *b; ~D() { b->dispose(); } } d{dpb};
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        insertString(dpb, st, isc_dpb_user_name, user);
        if (!password.isEmpty())
            insertString(dpb, st, isc_dpb_password, password);
        insertString(dpb, st, isc_dpb_lc_ctype, QStringLiteral("UTF8"));
        insertString(dpb, st, isc_dpb_set_db_charset, charset);
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        const QByteArray p = path.toUtf8();
        IAttachment *att = fb::provider()->createDatabase(&st, p.constData(), dpb->getBufferLength(&st),
                                                          dpb->getBuffer(&st));
        att->detach(&st);
        return 0;
    });
}

} // namespace db
