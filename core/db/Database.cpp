#include "Database.h"
#include "Statement.h"
#include "FbApi.h"
#include "Transaction.h"
#include "Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <mutex>
#include <utility>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Firebird;

namespace db {

Transaction *Database::readTransaction()
{
    if (!m_reader) {
        m_reader = new Transaction(this, this);
        m_reader->setReadOnly(true);
    }
    return m_reader;
}

namespace {

QString providers(const QString &path)
{
    return Database::isRemotePath(path) ? QStringLiteral("Providers = Remote") : QStringLiteral("Providers = Engine12");
}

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

// The engine's root and lock folders belong to the user alone: a folder of the user's cache
// (XDG_CACHE_HOME, else ~/.cache), mode 0700. One that another user owns, or that is not a
// plain folder, is refused: its contents would be loaded into this program.
QString Database::privateFolder(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat info;
    if (::lstat(p.constData(), &info) != 0) {
        if (errno != ENOENT || ::mkdir(p.constData(), 0700) != 0 || ::lstat(p.constData(), &info) != 0)
            return QStringLiteral("Não foi possível criar a pasta %1 (%2).").arg(path, QString::fromLocal8Bit(strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 não é uma pasta comum; o banco de dados não será aberto com ela.").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("A pasta %1 pertence a outro usuário; o banco de dados não será aberto com ela. "
                              "Apague-a ou peça ao administrador do computador que a remova.")
            .arg(path);
    if ((info.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return QStringLiteral("Não foi possível restringir a pasta %1 ao seu usuário.").arg(path);
    return QString();
}

void Database::prepareEngine()
{
    static std::mutex lock;
    static bool done = false;
    static QString failure;
    const std::lock_guard<std::mutex> guard(lock);
    if (done) {
        if (!failure.isEmpty())
            throw DbError(failure);
        return;
    }
    done = true;
    failure = setUpEngineFolders();
    if (!failure.isEmpty())
        throw DbError(failure);
}

QString Database::setUpEngineFolders()
{
    // the user's cache folder as the environment names it: XDG_CACHE_HOME, else $HOME/.cache;
    // the password file's home only when neither is set
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
            const passwd *pw = ::getpwuid(::geteuid());
            home = pw && pw->pw_dir ? QFile::decodeName(pw->pw_dir) : QDir::homePath();
        }
        cache = home + QStringLiteral("/.cache");
    }
    if (!QDir().mkpath(cache))
        return QStringLiteral("Não foi possível criar a pasta %1.").arg(cache);
    const QString root = cache + QStringLiteral("/brevant-firebird");
    const QString lockDir = root + QStringLiteral("/lock");
    for (const QString &folder : {root, lockDir}) {
        const QString refused = privateFolder(folder);
        if (!refused.isEmpty())
            return refused;
    }
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return QString(); // an installation that names its own engine root keeps it
    const QString src = installedEngineRoot();
    if (src.isEmpty())
        return QString();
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
                    const QString tmp = dst + QStringLiteral(".%1.tmp").arg(::getpid());
                    QFile::remove(tmp);
                    QFile::copy(f.absoluteFilePath(), tmp);
                    QFile::rename(tmp, dst);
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
    return QString();
}

bool Database::isRemotePath(const QString &path)
{
    // "host:/path" or "host/port:/path"
    static const QRegularExpression remote(QStringLiteral("^[^/:]+(/\\d+)?:"));
    return remote.match(path).hasMatch();
}

namespace {

// Every connection of the process, for the end of the program and for a lost server.
std::mutex &registryLock()
{
    static std::mutex m;
    return m;
}

QList<Database *> &registry()
{
    static QList<Database *> all;
    return all;
}

std::atomic<bool> &endingFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

std::vector<std::function<void()>> &attachHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void runAttachHooks()
{
    for (const auto &hook : attachHooks())
        hook();
}

} // namespace

void Database::afterAttach(std::function<void()> hook)
{
    attachHooks().push_back(std::move(hook));
}

// The parameters of an attachment: a plain path uses the embedded engine only (no local
// server is tried first), "host:/path" the remote provider only.
static IAttachment *attach(const QString &path, const QString &user, const QString &password)
{
    return fb::call([&](fb::Status &st) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        struct D { IXpbBuilder *b; ~D() { b->dispose(); } } d{dpb};
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        insertString(dpb, st, isc_dpb_user_name, user);
        if (!password.isEmpty())
            insertString(dpb, st, isc_dpb_password, password);
        // the database's own character set: every column holds its declared length
        insertString(dpb, st, isc_dpb_lc_ctype, QStringLiteral("WIN1252"));
        insertString(dpb, st, isc_dpb_config, providers(path));
        const QByteArray p = path.toUtf8();
        return fb::provider()->attachDatabase(&st, p.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
}

Database::Database(QObject *parent)
    : QObject(parent)
{
    m_tra = new Transaction(this, this);
    const std::lock_guard<std::mutex> guard(registryLock());
    registry() << this;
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
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        registry().removeAll(this);
    }
    if (m_att) {
        try {
            disconnect();
        } catch (const DbError &) {
        }
    }
}

bool Database::ending()
{
    return endingFlag().load();
}

void Database::abandonAll()
{
    endingFlag().store(true);
    QList<Database *> all;
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        all = registry();
    }
    for (Database *d : std::as_const(all)) {
        try {
            d->disconnect();
        } catch (const DbError &) {
        }
    }
}

void Database::markAllLost()
{
    QList<Database *> all;
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        all = registry();
    }
    for (Database *d : std::as_const(all)) {
        // only those whose server is really gone: a quick look on each
        if (!d->m_att || d->m_lost)
            continue;
        try {
            fb::call([&](fb::Status &st) { d->m_att->ping(&st); return 0; });
        } catch (const DbError &e) {
            if (e.isConnectionLost())
                d->markLost();
        }
    }
}

void Database::markLost()
{
    if (m_att)
        m_lost = true;
}

// The handles of a broken attachment are let go without asking the server.
void Database::releaseLost()
{
    emit connectionLost();
    dropCachedStatements();
    for (const QPointer<Transaction> &t : std::as_const(m_transactions))
        if (t)
            t->detachHandle();
    if (IAttachment *att = std::exchange(m_att, nullptr)) {
        try {
            fb::call([&](fb::Status &st) { att->detach(&st); return 0; });
        } catch (const DbError &) {
            att->release();
        }
    }
}

void Database::ensureConnected()
{
    if (m_att && !m_lost)
        return;
    if (ending())
        throw DbError(QStringLiteral("O programa está sendo encerrado."));
    if (!m_lost)
        throw DbError(QStringLiteral("O banco de dados não está conectado."));
    releaseLost();
    try {
        m_att = attach(m_path, m_user, m_password);
    } catch (const DbError &e) {
        QList<qint64> codes = e.codes();
        codes << 335544721; // network_error: still a lost connection
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida e o servidor continua fora do "
                                     "alcance. Verifique a rede e o servidor do banco de dados e tente de novo."),
                      codes, e.sqlCode(), e.engineMessage());
    }
    m_lost = false;
    runAttachHooks();
}

void Database::connect()
{
    if (m_att && !m_lost)
        return;
    if (ending())
        throw DbError(QStringLiteral("O programa está sendo encerrado."));
    if (m_lost) {
        ensureConnected();
        return;
    }
    m_att = attach(m_path, m_user, m_password);
    runAttachHooks();
}

std::shared_ptr<Statement> Database::cachedStatement(const QString &text, Transaction *tra)
{
    if (const auto it = m_statements.constFind(text); it != m_statements.constEnd()) {
        it.value()->setTransaction(tra);
        return it.value();
    }
    auto stmt = std::make_shared<Statement>(tra, text);
    if (stmt->type() == StatementType::DDL) {
        // a change of the schema: no statement prepared before it is kept
        dropCachedStatements();
        return stmt;
    }
    if (m_statements.size() >= 256)
        dropCachedStatements();
    m_statements.insert(text, stmt);
    return stmt;
}

void Database::dropCachedStatements()
{
    m_statements.clear();
}

bool Database::releaseDeadHolders()
{
    if (!m_att || isRemotePath(m_path))
        return false;
    // A new attachment has the engine look for owners of locks whose process is gone and free
    // what they held; a live holder keeps its row.
    try {
        IAttachment *probe = attach(m_path, m_user, m_password);
        fb::call([&](fb::Status &st) { probe->detach(&st); return 0; });
    } catch (const DbError &) {
        return false;
    }
    return true;
}

void Database::rollbackAll()
{
    for (const QPointer<Transaction> &t : std::as_const(m_transactions))
        if (t && t->inTransaction()) {
            try {
                t->rollback();
            } catch (const DbError &) {
                t->detachHandle();
            }
        }
}

void Database::disconnect()
{
    if (!m_att && !m_lost)
        return;
    if (m_lost) {
        // the engine dropped what the broken attachment held
        releaseLost();
        m_lost = false;
        emit disconnected();
        return;
    }
    emit aboutToDisconnect();
    dropCachedStatements();
    // Closing never commits: what no save committed is undone.
    rollbackAll();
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

bool Database::transactionActive(qint64 id)
{
    Transaction olhar(this);
    olhar.setReadOnly(true);
    const bool ativa = Query::scalar(&olhar,
                                     QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$TRANSACTION_ID = :t"),
                                     {{QStringLiteral("t"), id}})
                           .toLongLong()
                       > 0;
    olhar.commit();
    return ativa;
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
        insertString(dpb, st, isc_dpb_lc_ctype, QStringLiteral("WIN1252"));
        insertString(dpb, st, isc_dpb_set_db_charset, charset);
        insertString(dpb, st, isc_dpb_config, providers(path));
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        const QByteArray p = path.toUtf8();
        IAttachment *att = fb::provider()->createDatabase(&st, p.constData(), dpb->getBufferLength(&st),
                                                          dpb->getBuffer(&st));
        att->detach(&st);
        return 0;
    });
    runAttachHooks();
}

void Database::drop()
{
    if (!m_att)
        return;
    emit aboutToDisconnect();
    dropCachedStatements();
    rollbackAll();
    IAttachment *att = m_att;
    m_att = nullptr;
    try {
        fb::call([&](fb::Status &st) { att->dropDatabase(&st); return 0; });
    } catch (const DbError &) {
        att->release();
        emit disconnected();
        throw;
    }
    emit disconnected();
}

} // namespace db
