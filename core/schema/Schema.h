#pragma once

// The database schema as data: tables, generators, views, triggers and the ordered
// upgrade steps, read from the resource files schema.txt and upgrade.txt.
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

struct Column {
    QString name;
    QString type;          // SMALLINT, INTEGER, BIGINT, DOUBLE PRECISION, DATE, TIMESTAMP, VARCHAR(n)
    bool notNull = false;
};

struct Table {
    QString name;
    QString key;
    bool generator = false; // has GEN_<name>_ID
    QList<Column> columns;

    QString generatorName() const { return generator ? QStringLiteral("GEN_%1_ID").arg(name) : QString(); }
    const Column *column(const QString &name) const;
};

struct View {
    QString name;
    QString sql;            // CREATE VIEW statement
};

struct Trigger {
    QString name;
    QString sql;            // CREATE TRIGGER statement
};

enum class StepKind { Column, Table, Generator, View, Settings };

struct UpgradeStep {
    int number = 0;
    StepKind kind = StepKind::Column;
    QString table;          // Column, Table and Settings steps
    QString column;         // Column steps
    QString type;           // Column steps, as the step states it
    QString generator;      // Generator steps
    QString view;           // View steps
};

struct Description {
    QList<Table> tables;
    QList<View> views;
    QList<Trigger> triggers;
    QList<UpgradeStep> steps;
    // Everything wrong with the texts: syntax, duplicates, steps that do not match
    // the tables. Empty for a sound description.
    QStringList problems;

    const Table *table(const QString &name) const;
    const View *view(const QString &name) const;
    // Columns of a table step's table that later column steps add (left out of its CREATE).
    QStringList columnsAddedAfter(int stepIndex) const;
};

// Parses the two texts; never throws, problems are listed in the result.
Description parse(const QString &schemaText, const QString &upgradeText);

// The description of the compiled-in resources, parsed once.
const Description &description();

// The municipalities a new database comes with (CIDADES): the IBGE list kept in cidades.txt.
struct Cidade {
    int id = 0;        // the seven-digit IBGE code
    int iduf = 0;      // the state's IBGE code (the first two digits)
    QString uf;
    QString nome;
};
const QList<Cidade> &cidades();

// Normalised type text ("varchar( 20 )" -> "VARCHAR(20)"); empty when not a known type.
QString normaliseType(const QString &type);

QString createTableSql(const Table &table, const QStringList &omit = {});
QStringList createGeneratorSql(const QString &generator); // CREATE GENERATOR, SET GENERATOR TO 0
QString addColumnSql(const QString &table, const QString &column, const QString &type);
// The primary key PK_<table> on the table's key column.
QString primaryKeySql(const Table &table);

// Every statement that builds the latest schema on an empty database, in order:
// tables, their primary keys, generators (at 0), views, triggers. The upgrade's table
// steps create their tables without a key constraint.
QStringList createSchemaStatements(const Description &d = description());

} // namespace schema
