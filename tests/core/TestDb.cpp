#include "TestDb.h"

std::unique_ptr<TestDb> TestDb::empty()
{
    auto t = std::make_unique<TestDb>();
    t->m_path = t->m_dir.filePath(QStringLiteral("test.fdb"));
    db::Database::createDatabase(t->m_path, QStringLiteral("SYSDBA"), QString());
    return t;
}

std::unique_ptr<db::Database> TestDb::connect() const
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(m_path);
    d->connect();
    return d;
}
