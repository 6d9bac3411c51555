#include "TestDb.h"

#include <QFile>
#include <stdexcept>

#ifndef TESTDB_SEM_ESQUEMA
#include "Upgrade.h"

namespace {

// The whole schema on an empty database, built on first use and kept until the process ends.
QString schemaTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("modelo.fdb"));
        db::Database::createDatabase(p, QStringLiteral("SYSDBA"), QString());
        db::Database d;
        d.setDatabaseName(p);
        d.connect();
        criarestrutura(d.defaultTransaction()); // commits its work
        d.disconnect();
        return p;
    }();
    return path;
}

} // namespace
#endif

std::unique_ptr<TestDb> TestDb::empty()
{
    auto t = std::make_unique<TestDb>();
    t->m_path = t->m_dir.filePath(QStringLiteral("test.fdb"));
    db::Database::createDatabase(t->m_path, QStringLiteral("SYSDBA"), QString());
    return t;
}

#ifndef TESTDB_SEM_ESQUEMA
std::unique_ptr<TestDb> TestDb::withSchema()
{
    const QString source = schemaTemplate();
    auto t = std::make_unique<TestDb>();
    t->m_path = t->m_dir.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(source, t->m_path))
        throw std::runtime_error("cannot copy the schema template to " + t->m_path.toStdString());
    QFile(t->m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return t;
}

#endif

std::unique_ptr<db::Database> TestDb::connect() const
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(m_path);
    d->connect();
    return d;
}

#ifndef TESTDB_SEM_ESQUEMA
std::unique_ptr<TestDb> TestDb::withSchema(const std::function<void(db::Transaction *)> &seed)
{
    auto t = withSchema();
    auto d = t->connect();
    seed(d->defaultTransaction());
    d->defaultTransaction()->commit();
    d->disconnect();
    return t;
}
#endif
