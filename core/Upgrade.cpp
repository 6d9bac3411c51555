/*
 * Brings an older database up to the described schema at start-up, and builds a new one from the
 * same description. atualizarbanco runs the steps through executarpassos and verificarestrutura,
 * then hashes passwords, widens columns, fills the city table and measures new indexes. Everything
 * works in the one transaction handed in by the caller, which is committed or rolled back with the
 * retaining calls so that it stays usable afterwards. Most writes pass through commitWhole, while
 * alargar, protegersenhas and the settings step decide for themselves whether there is anything to
 * commit. The order matters: the later passes read and alter tables that the steps may have just
 * created.
 */
#include "Upgrade.h"

#include <utility>

#include <QApplication>
#include <QHash>

#include <chrono>
#include <memory>
#include <thread>

#include "DbError.h"
#include "OpcoesConfig.h"
#include "Query.h"
#include "Senha.h"
#include "SplashForm.h"
#include "Transaction.h"

using namespace schema;

namespace {

// Reads inside the caller's transaction, so it also sees work that is still uncommitted there. The
// answer depends only on whether a row came back, which is why callers select a constant.
bool exists(db::Transaction *tra, const QString &sql, const QVariantMap &params)
{
    db::Query q(tra->database(), tra);
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

// Leaves the commit to the caller, which wraps it in commitWhole. The first statement that fails
// throws and the ones after it are not run.
void execute(db::Transaction *tra, const QStringList &statements)
{
    for (const QString &sql : statements) {
        db::Query q(tra->database(), tra);
        q.setSQL(sql);
        q.execSQL();
    }
}

// Runs the work and commits; on any failure rolls the pending work back and rethrows.
template <typename Work>
void commitWhole(db::Transaction *tra, Work work)
{
    try {
        work();
        tra->commitRetaining();
    } catch (const db::DbError &) {
        // A rollback that fails too is swallowed here, so that the throw below still hands the
        // caller the first error, the one that tells what went wrong.
        try {
            tra->rollbackRetaining();
        } catch (const db::DbError &) {
        }
        throw;
    }
}

// A new row of a company's table, keyed from the table's generator.
void insertRow(db::Transaction *tra, const QString &table, const QString &key, int empresa, QVariantMap values)
{
    // The map came by value, so adding the company does not touch the caller's copy. An EMPRESA
    // already in it is overwritten.
    values.insert(QStringLiteral("EMPRESA"), empresa);
    // Both the column list and the parameter list are built from this one list, so each column
    // lines up with its own value.
    const QStringList cols = values.keys();
    QStringList params;
    for (const QString &c : cols)
        params << QLatin1Char(':') + c;
    // With CONFIGCLI as table the key value becomes GEN_ID(GEN_CONFIGCLI_ID, 1), so a table used
    // here needs a generator named in that pattern. The names go into the SQL as text and must
    // come from code; only the values are bound.
    db::Query::exec(tra,
                    QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (GEN_ID(GEN_%1_ID, 1), %4)")
                        .arg(table, key, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                    values);
}

} // namespace

namespace {

// Kept inside a function so that it is built at first use, whatever the order in which other
// static objects start. It begins empty, which atualizarbanco reads as "sleep instead".
PausaInicio &pausainicio()
{
    static PausaInicio pausa;
    return pausa;
}

} // namespace

PausaInicio definirpausainicio(PausaInicio pausa)
{
    // Hands back the previous pause, so the caller can put it back later with a second call.
    return std::exchange(pausainicio(), std::move(pausa));
}

bool inicioSilencioso(const QStringList &arguments)
{
    // The size is tested first because at(1) needs a second entry; with the program name alone the
    // start is the normal one.
    return arguments.size() > 1 && arguments.at(1).trimmed() == QLatin1String("-sc");
}

void atualizarbanco(db::Transaction *transaction, const QStringList &arguments)
{
    // The form lives as long as this function, and the global SplashForm only borrows it.
    std::unique_ptr<TSplashForm> splash(new TSplashForm);
    SplashForm = splash.get();
    // Locals are destroyed in reverse order, so this clears the global pointer before the form
    // itself is deleted. It also runs when a step throws, so no one is left with a dangling
    // pointer.
    struct Reset { ~Reset() { SplashForm = nullptr; } } reset;
    // A quiet start skips everything below and not just the pause: no steps, no hashing, no
    // widening, no cities and no measuring.
    if (inicioSilencioso(arguments))
        return;
    splash->show();
    // Lets the splash be drawn without taking clicks or keys, which could start other work before
    // the schema is ready. The repaint after it draws at once, since the pause that follows may
    // block the thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    splash->repaint();
    // A fixed pause with the splash up; no window messages are handled meanwhile.
    const std::chrono::milliseconds pausa(3000);
    if (pausainicio())
        pausainicio()(pausa);
    else
        std::this_thread::sleep_for(pausa);
    // After a failed step only the passwords are still handled. The widening, the cities and the
    // measuring are skipped, and the step's own error is what the caller receives, even if the
    // hashing fails as well.
    try {
        executarpassos(transaction);
    } catch (const db::DbError &) {
        // a step that fails must not leave passwords as typed: the login compares hashes
        try {
            protegersenhas(transaction);
        } catch (const db::DbError &) {
        }
        throw;
    }
    // From here on the steps have succeeded. An error in these four calls goes up to the caller,
    // unlike one in the measuring below.
    protegersenhas(transaction);
    alargarsegredos(transaction);
    alargarextrato(transaction);
    carregarcidades(transaction);
    try {
        // Comes after the cities, so that a table filled a moment ago already counts as having
        // rows.
        medirindicesnovos(transaction);
    } catch (const db::DbError &) {
        // a user who may not measure them: the plans stay as they were
    }
}

namespace {

// A name of the system tables as a quoted identifier.
QString citado(const QString &nome)
{
    // Inner quotes are doubled, so A"B becomes "A""B". A quoted name is matched exactly, case
    // included, which suits names read from the system tables.
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// SET STATISTICS for each index named, then one commit.
int medir(db::Transaction *transaction, const QStringList &indices)
{
    // Nothing to measure means no commit either, so the caller's pending work is left as it was.
    if (indices.isEmpty())
        return 0;
    QStringList statements;
    for (const QString &i : indices)
        statements << QStringLiteral("set statistics index %1").arg(citado(i));
    // All the indexes share one commit: if one of them fails, none of the new measurements is
    // kept.
    commitWhole(transaction, [&] { execute(transaction, statements); });
    return int(indices.size());
}

// The user indexes (name, table), of the tables named or of every table; only the never
// measured ones when asked.
QList<QStringList> indicesdobanco(db::Transaction *transaction, const QStringList &tabelas, bool soNovos)
{
    db::Query q(transaction->database(), transaction);
    // The names are trimmed because the system tables pad them with blanks. System and inactive
    // indexes are left out, and a statistic that is null or 0 counts as never measured.
    q.setSQL(QStringLiteral("select trim(RDB$INDEX_NAME), trim(RDB$RELATION_NAME) from RDB$INDICES "
                            "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and coalesce(RDB$INDEX_INACTIVE, 0) = 0%1 "
                            "order by RDB$RELATION_NAME, RDB$INDEX_NAME")
                 .arg(soNovos ? QStringLiteral(" and coalesce(RDB$STATISTICS, 0) = 0") : QString()));
    q.open();
    QList<QStringList> indices;
    for (int r = 0; r < q.recordCount(); ++r) {
        const QString tabela = q.valueAt(r, 1).toString();
        // The table filter is applied here rather than in the SQL, so callers may write the names
        // in either case. An empty list lets every table through.
        if (tabelas.isEmpty() || tabelas.contains(tabela, Qt::CaseInsensitive))
            indices << QStringList{q.valueAt(r, 0).toString(), tabela};
    }
    return indices;
}

} // namespace

int medirindices(db::Transaction *transaction, const QStringList &tabelas)
{
    QStringList nomes;
    // Passing false takes in the indexes measured before as well, which is what a table that has
    // grown since then needs.
    for (const QStringList &i : indicesdobanco(transaction, tabelas, false))
        nomes << i[0];
    return medir(transaction, nomes);
}

int medirindicesnovos(db::Transaction *transaction)
{
    QStringList nomes;
    // Remembers for each table whether it has rows, so a table with several indexes is probed just
    // once.
    QHash<QString, bool> temLinhas;
    for (const QStringList &i : indicesdobanco(transaction, {}, true)) {
        auto t = temLinhas.find(i[1]);
        // Asking for a single row is enough to know that the table is not empty and avoids
        // counting a large one.
        if (t == temLinhas.end())
            t = temLinhas.insert(i[1], exists(transaction, QStringLiteral("select first 1 1 from %1").arg(citado(i[1])), {}));
        // An index of an empty table is left unmeasured, so a later start still finds it once rows
        // have arrived.
        if (t.value())
            nomes << i[0];
    }
    return medir(transaction, nomes);
}

int carregarcidades(db::Transaction *transaction)
{
    // One row is enough for the table to count as filled, so a partly filled table is not
    // completed. This check is also what lets the function run at every start.
    if (db::Query::scalar(transaction, QStringLiteral("select count(*) from CIDADES")).toLongLong() > 0)
        return 0;
    int n = 0;
    // The cities go in as a whole or not at all. After a failure the table is as empty as before,
    // and the next start tries again.
    commitWhole(transaction, [&] {
        db::Query q(transaction->database(), transaction);
        q.setSQL(QStringLiteral("insert into CIDADES (ID, IDUF, NOME, UF) values (:id, :iduf, :nome, :uf)"));
        // One query serves all the rows: the SQL is set once and only the four parameters change
        // between runs.
        for (const Cidade &c : cidades()) {
            q.setParam(QStringLiteral("id"), c.id);
            q.setParam(QStringLiteral("iduf"), c.iduf);
            q.setParam(QStringLiteral("nome"), c.nome);
            q.setParam(QStringLiteral("uf"), c.uf);
            q.execSQL();
            ++n;
        }
    });
    return n;
}

namespace {

// Widens the listed text columns that an older database keeps narrower than the length;
// commits when one changed.
void alargar(db::Transaction *transaction, const QList<QStringList> &columns, int length)
{
    // Stays false when every column is already wide enough, and then nothing is committed.
    bool widened = false;
    for (const QStringList &c : columns) {
        // The system tables keep unquoted names in upper case and the comparison is exact, so the
        // lists passed in must be upper case too.
        const QVariant len = db::Query::scalar(
            transaction,
            QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
                           "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "where rf.RDB$RELATION_NAME = :t and rf.RDB$FIELD_NAME = :c"),
            {{QStringLiteral("t"), c[0]}, {QStringLiteral("c"), c[1]}});
        // A column that is not found is skipped, and one that is wider already is never narrowed.
        // With NDOC at 20 and a length of 255 the statement is "alter table ICONTAS alter column
        // NDOC type varchar(255)".
        if (len.isValid() && len.toInt() < length) {
            db::Query::exec(transaction,
                            QStringLiteral("alter table %1 alter column %2 type varchar(%3)").arg(c[0], c[1]).arg(length));
            widened = true;
        }
    }
    if (widened)
        transaction->commitRetaining();
}

} // namespace

void alargarsegredos(db::Transaction *transaction)
{
    alargar(transaction, {{QStringLiteral("EMAIL"), QStringLiteral("SENHA")},
                          {QStringLiteral("CONFIG"), QStringLiteral("OSWSENHA")}}, 300);
}

void alargarextrato(db::Transaction *transaction)
{
    alargar(transaction, {{QStringLiteral("ICONTAS"), QStringLiteral("NDOC")}}, 255);
}

int protegersenhas(db::Transaction *transaction)
{
    // Works for both tables because each select renames its columns to ID and SENHA. It does not
    // commit; the loop below does that.
    const auto protect = [transaction](const QString &select, const QString &update) {
        db::Query q(transaction->database(), transaction);
        q.setSQL(select);
        q.open();
        int n = 0;
        for (q.first(); !q.eof(); q.next()) {
            const QString senha = q.asString(QStringLiteral("SENHA"));
            // Empty passwords stay empty, and a value that starts like a hash is taken for one.
            // Without this test a second run would hash the hash and no login would match any
            // more.
            if (senha.isEmpty() || senha.startsWith(QLatin1String("$argon2")))
                continue;
            db::Query::exec(transaction, update, {{QStringLiteral("h"), hashsenha(senha)},
                                                 {QStringLiteral("id"), q.value(QStringLiteral("ID"))}});
            ++n;
        }
        return n;
    };
    // each table committed on its own: a failure on one leaves the other protected
    int n = 0;
    // Each entry holds, in order, the table, the password column, the select and the update, read
    // below as t[0] to t[3].
    const QStringList tables[] = {
        {QStringLiteral("USUARIOS"), QStringLiteral("SENHA"), QStringLiteral("select IDUSUARIO as ID, SENHA from USUARIOS"),
         QStringLiteral("update USUARIOS set SENHA = :h where IDUSUARIO = :id")},
        {QStringLiteral("CONFIG"), QStringLiteral("SENHAMASTER"), QStringLiteral("select IDCONFIG as ID, SENHAMASTER as SENHA from CONFIG"),
         QStringLiteral("update CONFIG set SENHAMASTER = :h where IDCONFIG = :id")},
    };
    for (const QStringList &t : tables) {
        // The widening has to come before the hashing, and it commits by itself, so a later
        // failure in the updates does not undo it.
        try {
            // an older database keeps the column too narrow for a hash
            alargar(transaction, {{t[0], t[1]}}, 128);
            const int changed = protect(t[2], t[3]);
            if (changed > 0)
                transaction->commitRetaining();
            // Added only after the commit, so the total counts passwords whose hashes were kept.
            n += changed;
        } catch (const db::DbError &) {
            // Undoes the uncommitted updates of the current table only; a table finished earlier
            // has already been committed.
            transaction->rollbackRetaining();
            throw;
        }
    }
    return n;
}

int executarpassos(db::Transaction *transaction, const Description &d)
{
    int changed = 0;
    // The order of the list matters, since a step may need what an earlier one created. Each step
    // commits on its own, so when one throws, those before it remain and the next run finds them
    // done.
    for (int i = 0; i < d.steps.size(); ++i)
        if (verificarestrutura(transaction, i, d))
            ++changed;
    return changed;
}

bool verificarestrutura(db::Transaction *transaction, int stepIndex, const Description &d)
{
    // Each kind of step either returns early or leaves its SQL in statements for the shared commit
    // at the end. The settings step is the exception: it runs and commits its own updates.
    const UpgradeStep &s = d.steps.at(stepIndex);
    QStringList statements;
    switch (s.kind) {
    case StepKind::Generator:
        // The name is put in upper case because that is how the engine stores names written
        // without quotes.
        if (exists(transaction,
                   QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :nome"),
                   {{QStringLiteral("nome"), s.generator.toUpper()}}))
            return false;
        statements = createGeneratorSql(s.generator);
        break;
    case StepKind::Table: {
        // RDB$RELATIONS lists tables and views together, so the view step asks the same question.
        // A name taken by either one counts as present.
        if (exists(transaction,
                   QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :nome"),
                   {{QStringLiteral("nome"), s.table.toUpper()}}))
            return false;
        // Looked up only once the table is known to be missing, so a step without a description
        // raises its error just on databases that need it.
        const Table *t = d.table(s.table);
        if (!t)
            throw db::DbError(QStringLiteral("Tabela %1 não descrita no esquema.").arg(s.table));
        statements << createTableSql(*t, d.columnsAddedAfter(stepIndex));
        break;
    }
    case StepKind::Column: {
        if (exists(transaction,
                   QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                                  "WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna"),
                   {{QStringLiteral("tabela"), s.table.toUpper()}, {QStringLiteral("coluna"), s.column.toUpper()}}))
            return false;
        const Table *t = d.table(s.table);
        // The type in the table's description wins; the step's own type serves for a column or
        // table the description does not have.
        const Column *c = t ? t->column(s.column) : nullptr;
        statements << addColumnSql(s.table, s.column, c ? c->type : s.type);
        break;
    }
    case StepKind::Settings: {
        // the yes/no settings without a value take the one an empty setting reads as
        if (s.table.compare(QStringLiteral("CONFIG"), Qt::CaseInsensitive) != 0)
            throw db::DbError(QStringLiteral("Configurações da tabela %1 não descritas.").arg(s.table));
        // Rows filled over all the settings. It decides both the commit and the answer, so a
        // second run that finds nothing empty reports no change.
        qint64 alteradas = 0;
        try {
            for (const opcoesconfig::Opcao &o : opcoesconfig::opcoes()) {
                // A database may lack some of the columns at this point in the steps; those are
                // passed over instead of failing the update.
                if (!exists(transaction,
                            QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                                           "WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna"),
                            {{QStringLiteral("tabela"), s.table.toUpper()}, {QStringLiteral("coluna"), o.coluna}}))
                    continue;
                // Text settings also count as empty when they hold only blanks, so their condition
                // gains OR TRIM(column) = ''. The other types are filled only where they are null.
                const bool texto = o.sim.typeId() == QMetaType::QString;
                alteradas += db::Query::exec(
                    transaction,
                    QStringLiteral("UPDATE %1 SET %2 = :v WHERE %2 IS NULL%3")
                        .arg(s.table, o.coluna, texto ? QStringLiteral(" OR TRIM(%1) = ''").arg(o.coluna) : QString()),
                    {{QStringLiteral("v"), o.vazio()}});
            }
            if (alteradas > 0)
                transaction->commitRetaining();
        } catch (const db::DbError &) {
            transaction->rollbackRetaining();
            throw;
        }
        // Returns here because the updates are committed already and there are no statements for
        // the shared code below.
        return alteradas > 0;
    }
    case StepKind::View: {
        if (exists(transaction,
                   QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :nome"),
                   {{QStringLiteral("nome"), s.view.toUpper()}}))
            return false;
        const View *v = d.view(s.view);
        if (!v)
            throw db::DbError(QStringLiteral("Visão %1 não descrita no esquema.").arg(s.view));
        statements << v->sql;
        break;
    }
    case StepKind::Index: {
        if (exists(transaction, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :nome"),
                   {{QStringLiteral("nome"), s.index.toUpper()}}))
            return false;
        const Index *ix = d.index(s.index);
        if (!ix)
            throw db::DbError(QStringLiteral("Índice %1 não descrito no esquema.").arg(s.index));
        statements << createIndexSql(*ix);
        break;
    }
    }
    // The only place where the creating steps write. Statements of one step succeed or fail
    // together.
    commitWhole(transaction, [&] { execute(transaction, statements); });
    return true;
}

void criarestrutura(db::Transaction *transaction, const Description &d)
{
    const QStringList statements = createSchemaStatements(d);
    // Nothing is tested for existence, so an object that is already there makes its statement fail
    // and the whole creation is rolled back.
    commitWhole(transaction, [&] { execute(transaction, statements); });
}

void criarconfiguracao(db::Transaction *transaction, int empresa)
{
    const QString umaTabela = QStringLiteral("Trabalhar com 01 tabela de preço");
    const QString tabela = QStringLiteral("Tabela 01");
    // The keys are the column names. EMPRESA and the row's own key are left out because insertRow
    // supplies them.
    QVariantMap config = {
        {QStringLiteral("LIMITEREG"), 500},
        {QStringLiteral("USACREDIARIO"), 1},
        {QStringLiteral("USABOLETO"), 1},
        {QStringLiteral("MULTAVENCTO"), 0.0},
        {QStringLiteral("EST_QTDETABPRECOS"), umaTabela},
        {QStringLiteral("EST_TAB01"), tabela},
        {QStringLiteral("EST_TAB02"), QStringLiteral("Tabela 02")},
        {QStringLiteral("EST_TAB03"), QStringLiteral("Tabela 03")},
        {QStringLiteral("EST_TAB01MG"), 0.0},
        {QStringLiteral("EST_TAB02MG"), 0.0},
        {QStringLiteral("EST_TAB03MG"), 0.0},
        {QStringLiteral("EST_QTDEDIGCODPROD"), 6},
        {QStringLiteral("CASASDEC_PROD"), 2},
        {QStringLiteral("SERV_QTDETABPRECOS"), umaTabela},
        {QStringLiteral("SERV_TAB01"), tabela},
        {QStringLiteral("SERV_TAB02"), QStringLiteral("Tabela 02")},
        {QStringLiteral("SERV_TAB03"), QStringLiteral("Tabela 03")},
        {QStringLiteral("SERV_QTDEDIGCODPROD"), 6},
        {QStringLiteral("V_TABELAVENDA"), tabela},
        {QStringLiteral("V_STATUS"), QStringLiteral("a Faturar")},
        {QStringLiteral("V_MOD_A1"), QStringLiteral("S")},
        {QStringLiteral("V_MOD_CUPOMCOL"), 40},
        {QStringLiteral("V_PAD_BOLETO"), QStringLiteral("Folha Inteira")},
        {QStringLiteral("O_TABELAVENDA"), tabela},
        {QStringLiteral("O_TABELASERVICO"), tabela},
        {QStringLiteral("OS_TABELAVENDA"), tabela},
        {QStringLiteral("OS_TABELASERVICO"), tabela},
        {QStringLiteral("OS_QTDEDIGNORDEM"), 6},
        {QStringLiteral("OS_PRAZOPADRAO"), 0},
        {QStringLiteral("OS_NOMDESC"), QStringLiteral("Equipamento")},
        {QStringLiteral("OS_PADRAOPROTOCOLO"), QStringLiteral("Em branco")},
        {QStringLiteral("OS_MOD1_ATIVA"), QStringLiteral("S")},
        {QStringLiteral("OS_MOD1_DESC"), QStringLiteral("Modelo 01")},
        {QStringLiteral("OSWENVIAEMAIL"), QStringLiteral("2")},
    };
    // every yes/no setting starts with the value an empty one reads as, unless given above
    for (const opcoesconfig::Opcao &o : opcoesconfig::opcoes())
        if (!config.contains(o.coluna))
            config.insert(o.coluna, o.vazio());
    QVariantMap configCli = {
        {QStringLiteral("VISIVELCAMPOS"), 2},
        {QStringLiteral("VISIVELCONTRATO"), 1},
        {QStringLiteral("VISIVELEQUIP"), 1},
    };
    // The column name has no padding but the label does: 1 gives CAMPO1 with "Campo 01", and 10
    // gives CAMPO10 with "Campo 10".
    for (int i = 1; i <= 10; ++i)
        configCli.insert(QStringLiteral("CAMPO%1").arg(i), QStringLiteral("Campo %1").arg(i, 2, 10, QLatin1Char('0')));

    // Both rows share one commit, so a company never ends up with CONFIG but without CONFIGCLI.
    commitWhole(transaction, [&] {
        insertRow(transaction, QStringLiteral("CONFIG"), QStringLiteral("IDCONFIG"), empresa, config);
        insertRow(transaction, QStringLiteral("CONFIGCLI"), QStringLiteral("IDCONFIGCLI"), empresa, configCli);
    });
}
