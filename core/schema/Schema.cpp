#include "Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace schema {

namespace {

const QRegularExpression &identifierRe()
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return re;
}

bool isIdentifier(const QString &s) { return identifierRe().match(s).hasMatch(); }

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool isSkipped(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char('#'));
}

// Splits "NAME TYPE [NOT NULL]" of a column line.
bool parseColumn(const QString &text, Column &col)
{
    QString rest = text.simplified();
    const int sp = rest.indexOf(QLatin1Char(' '));
    if (sp < 0)
        return false;
    col.name = rest.left(sp);
    rest = rest.mid(sp + 1);
    col.notNull = false;
    if (rest.endsWith(QLatin1String(" NOT NULL"))) {
        col.notNull = true;
        rest.chop(9);
    }
    col.type = normaliseType(rest);
    return isIdentifier(col.name) && !col.type.isEmpty();
}

void parseSchema(const QString &text, Description &d)
{
    enum class Block { None, Table, View, Trigger } block = Block::None;
    QStringList body;
    QSet<QString> objectNames;
    const QStringList lines = text.split(QLatin1Char('\n'));

    auto finish = [&]() {
        if (block == Block::View || block == Block::Trigger) {
            const QString sql = body.join(QLatin1Char('\n'));
            const QString &name = block == Block::View ? d.views.last().name : d.triggers.last().name;
            const QString head = (block == Block::View ? QStringLiteral("CREATE VIEW ") : QStringLiteral("CREATE TRIGGER ")) + name;
            const QString first = body.value(0).simplified();
            if (!(first == head || first.startsWith(head + QLatin1Char(' ')) || first.startsWith(head + QLatin1Char('('))))
                d.problems << QStringLiteral("%1: statement does not begin with \"%2\"").arg(name, head);
            if (block == Block::View)
                d.views.last().sql = sql;
            else
                d.triggers.last().sql = sql;
        }
        body.clear();
        block = Block::None;
    };

    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isSkipped(line))
            continue;
        const QString where = QStringLiteral("schema.txt:%1").arg(i + 1);
        if (line.startsWith(QLatin1Char(' '))) {
            if (block == Block::None) {
                d.problems << where + QStringLiteral(": indented line outside a block");
                continue;
            }
            if (!line.startsWith(QLatin1String("  "))) {
                d.problems << where + QStringLiteral(": block lines are indented by two spaces");
                continue;
            }
            if (block == Block::Table) {
                Column col;
                Table &t = d.tables.last();
                if (!parseColumn(line, col)) {
                    d.problems << where + QStringLiteral(": bad column line \"%1\"").arg(line.trimmed());
                    continue;
                }
                if (t.column(col.name))
                    d.problems << QStringLiteral("%1: duplicate column %2.%3").arg(where, t.name, col.name);
                t.columns << col;
            } else {
                body << line.mid(2);
            }
            continue;
        }
        finish();
        const QStringList w = line.simplified().split(QLatin1Char(' '));
        const QString &kw = w[0];
        const QString name = w.value(1);
        if (!isIdentifier(name)) {
            d.problems << where + QStringLiteral(": bad name in \"%1\"").arg(line);
            continue;
        }
        if (objectNames.contains(name))
            d.problems << where + QStringLiteral(": %1 defined twice").arg(name);
        objectNames.insert(name);
        if (kw == QLatin1String("TABLE")) {
            const bool gen = w.size() == 5 && w[4] == QLatin1String("GEN");
            if (!((w.size() == 4 || gen) && w[2] == QLatin1String("KEY") && isIdentifier(w[3]))) {
                d.problems << where + QStringLiteral(": expected TABLE <name> KEY <column> [GEN]");
                continue;
            }
            Table t;
            t.name = name;
            t.key = w[3];
            t.generator = gen;
            d.tables << t;
            block = Block::Table;
        } else if (kw == QLatin1String("VIEW") && w.size() == 2) {
            d.views << View{name, QString()};
            block = Block::View;
        } else if (kw == QLatin1String("TRIGGER") && w.size() == 2) {
            d.triggers << Trigger{name, QString()};
            block = Block::Trigger;
        } else {
            d.problems << where + QStringLiteral(": unknown line \"%1\"").arg(line);
        }
    }
    finish();

    for (const Table &t : std::as_const(d.tables)) {
        if (t.columns.isEmpty()) {
            d.problems << QStringLiteral("%1: no columns").arg(t.name);
            continue;
        }
        const Column &first = t.columns.first();
        if (first.name != t.key || !first.notNull)
            d.problems << QStringLiteral("%1: the key %2 must be the first column, NOT NULL").arg(t.name, t.key);
    }
    for (const View &v : std::as_const(d.views))
        if (v.sql.isEmpty())
            d.problems << QStringLiteral("%1: empty view").arg(v.name);
    for (const Trigger &t : std::as_const(d.triggers))
        if (t.sql.isEmpty())
            d.problems << QStringLiteral("%1: empty trigger").arg(t.name);
}

void parseUpgrade(const QString &text, Description &d)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (isSkipped(line))
            continue;
        const QString where = QStringLiteral("upgrade.txt:%1").arg(i + 1);
        const QStringList w = line.simplified().split(QLatin1Char(' '));
        UpgradeStep s;
        bool ok = false;
        s.number = w[0].toInt(&ok);
        // numbers only grow; a gap is left where another line of work keeps its own steps
        if (!ok || s.number <= (d.steps.isEmpty() ? 0 : d.steps.last().number)) {
            d.problems << where + QStringLiteral(": steps must be numbered in increasing order");
            continue;
        }
        const QString kind = w.value(1);
        if (kind == QLatin1String("COLUMN") && w.size() >= 5) {
            s.kind = StepKind::Column;
            s.table = w[2];
            s.column = w[3];
            s.type = normaliseType(w.mid(4).join(QLatin1Char(' ')));
            ok = isIdentifier(s.table) && isIdentifier(s.column) && !s.type.isEmpty();
        } else if (kind == QLatin1String("TABLE") && w.size() == 3) {
            s.kind = StepKind::Table;
            s.table = w[2];
            ok = isIdentifier(s.table);
        } else if (kind == QLatin1String("GENERATOR") && w.size() == 3) {
            s.kind = StepKind::Generator;
            s.generator = w[2];
            ok = isIdentifier(s.generator);
        } else if (kind == QLatin1String("SETTINGS") && w.size() == 3) {
            s.kind = StepKind::Settings;
            s.table = w[2];
            ok = isIdentifier(s.table);
        } else if (kind == QLatin1String("VIEW") && w.size() == 3) {
            s.kind = StepKind::View;
            s.view = w[2];
            ok = isIdentifier(s.view);
        } else {
            ok = false;
        }
        if (!ok) {
            d.problems << where + QStringLiteral(": bad step \"%1\"").arg(line.trimmed());
            continue;
        }
        d.steps << s;
    }

    // Every step must name an object of the schema, with the schema's type.
    QSet<QString> generators;
    for (const Table &t : std::as_const(d.tables))
        if (t.generator)
            generators.insert(t.generatorName());
    for (const UpgradeStep &s : std::as_const(d.steps)) {
        const QString where = QStringLiteral("upgrade step %1").arg(s.number);
        switch (s.kind) {
        case StepKind::Column: {
            const Table *t = d.table(s.table);
            const Column *c = t ? t->column(s.column) : nullptr;
            if (!c)
                d.problems << where + QStringLiteral(": %1.%2 is not in the schema").arg(s.table, s.column);
            else if (c->type != s.type)
                d.problems << where + QStringLiteral(": %1.%2 is %3 in the schema, %4 in the step")
                                          .arg(s.table, s.column, c->type, s.type);
            else if (c->notNull)
                d.problems << where + QStringLiteral(": %1.%2 cannot be added NOT NULL").arg(s.table, s.column);
            break;
        }
        case StepKind::Table:
        case StepKind::Settings:
            if (!d.table(s.table))
                d.problems << where + QStringLiteral(": table %1 is not in the schema").arg(s.table);
            break;
        case StepKind::Generator:
            if (!generators.contains(s.generator))
                d.problems << where + QStringLiteral(": generator %1 is not in the schema").arg(s.generator);
            break;
        case StepKind::View:
            if (!d.view(s.view))
                d.problems << where + QStringLiteral(": view %1 is not in the schema").arg(s.view);
            break;
        }
    }
}

} // namespace

const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

const Table *Description::table(const QString &n) const
{
    for (const Table &t : tables)
        if (t.name == n)
            return &t;
    return nullptr;
}

const View *Description::view(const QString &n) const
{
    for (const View &v : views)
        if (v.name == n)
            return &v;
    return nullptr;
}

QStringList Description::columnsAddedAfter(int stepIndex) const
{
    QStringList out;
    if (stepIndex < 0 || stepIndex >= steps.size())
        return out;
    const QString &table = steps[stepIndex].table;
    for (int i = stepIndex + 1; i < steps.size(); ++i)
        if (steps[i].kind == StepKind::Column && steps[i].table == table)
            out << steps[i].column;
    return out;
}

QString normaliseType(const QString &type)
{
    static const QRegularExpression varcharRe(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const QString t = type.simplified().toUpper();
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("INTEGER") || t == QLatin1String("BIGINT")
        || t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP"))
        return t;
    const auto m = varcharRe.match(t);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 1 && n <= 32765)
            return QStringLiteral("VARCHAR(%1)").arg(n);
    }
    return QString();
}

Description parse(const QString &schemaText, const QString &upgradeText)
{
    Description d;
    parseSchema(schemaText, d);
    parseUpgrade(upgradeText, d);
    return d;
}

const Description &description()
{
    static const Description d = parse(readResource(QStringLiteral(":/schema/schema.txt")),
                                       readResource(QStringLiteral(":/schema/upgrade.txt")));
    return d;
}

const QList<Cidade> &cidades()
{
    static const QList<Cidade> lista = [] {
        QList<Cidade> l;
        const QStringList linhas = readResource(QStringLiteral(":/schema/cidades.txt")).split(QLatin1Char('\n'));
        for (const QString &linha : linhas) {
            if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
                continue;
            const QStringList c = linha.split(QLatin1Char('\t'));
            if (c.size() != 4)
                continue;
            l.append({c[0].toInt(), c[1].toInt(), c[2], c[3].trimmed()});
        }
        return l;
    }();
    return lista;
}

QString createTableSql(const Table &table, const QStringList &omit)
{
    QStringList cols;
    for (const Column &c : table.columns) {
        if (omit.contains(c.name))
            continue;
        cols << QStringLiteral("  %1 %2%3").arg(c.name, c.type, c.notNull ? QStringLiteral(" NOT NULL") : QString());
    }
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(table.name, cols.join(QStringLiteral(",\n")));
}

QStringList createGeneratorSql(const QString &generator)
{
    return {QStringLiteral("CREATE GENERATOR %1").arg(generator),
            QStringLiteral("SET GENERATOR %1 TO 0").arg(generator)};
}

QString addColumnSql(const QString &table, const QString &column, const QString &type)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type);
}

QString primaryKeySql(const Table &table)
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(table.name, table.key);
}

QStringList createSchemaStatements(const Description &d)
{
    QStringList out;
    for (const Table &t : d.tables)
        out << createTableSql(t);
    for (const Table &t : d.tables)
        out << primaryKeySql(t);
    for (const Table &t : d.tables)
        if (t.generator)
            out << createGeneratorSql(t.generatorName());
    for (const View &v : d.views)
        out << v.sql;
    for (const Trigger &t : d.triggers)
        out << t.sql;
    return out;
}

} // namespace schema
