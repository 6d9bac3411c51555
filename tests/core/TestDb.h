#pragma once

// Test helper: a fresh database file per test, in a temporary folder removed afterwards.
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "Database.h"
#include "Transaction.h"

class TestDb {
public:
    // An empty database (WIN1252) created for the test.
    static std::unique_ptr<TestDb> empty();
    // A copy of a database holding the whole schema, built once per test process (not in the
    // layer's own build, TESTDB_SEM_ESQUEMA).
    static std::unique_ptr<TestDb> withSchema();
    // The same, with the rows a suite needs written (and committed) by seed.
    static std::unique_ptr<TestDb> withSchema(const std::function<void(db::Transaction *)> &seed);

    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    // A new connection to the file (a second attachment stands for another workstation).
    std::unique_ptr<db::Database> connect() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
