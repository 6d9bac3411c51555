// brevant-bench: the database layer against the engine's own client (isql-fb, running its
// script with -i as its users do) and against the same SQL fetched through the engine's API
// with no formatting ("raw"), on the same work: every value the layer fetches is read, and
// the texts vary as real ones do. A development tool run by scripts/bench; not a test.
//   brevant-bench DATABASE SHOP [ROUNDS]  fills the table BENCHV when missing and prints the table
//   brevant-bench --case NAME DATABASE    runs one case through the layer (a child process)
// Then the start-up cases through brevant-bench-inicio (start-up to the login with "-sc", the
// upgrade check on the up-to-date database) and the cases of a shop with ten years of data
// through brevant-bench-escala on SHOP (built once).
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <firebird/Interface.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Database.h"
#include "Dataset.h"
#include "Query.h"
#include "Transaction.h"

namespace {

// BENCHV holds IDs 1 to 100,000 and is kept between runs: main fills it only when the table does
// not exist, and the write cases roll back, so each round meets the same rows.
constexpr int LINHAS = 100000;
// Rows written by one insert or update case, in the isql-fb script and in rodarCaso alike. It must
// stay at or below LINHAS, because the update script addresses IDs 1 to LOTE and each of them has
// to match a row.
constexpr int LOTE = 10000;

// insercao gives its 21 values without naming columns, so the column order here is a contract with
// it: one key, thirteen texts, three integers, two doubles, a date and a timestamp. Moving or
// adding a column means changing insercao in the same way.
const char *CRIAR = "create table BENCHV (ID integer not null primary key, T1 varchar(40), T2 varchar(40), "
                    "T3 varchar(40), T4 varchar(40), T5 varchar(40), T6 varchar(40), T7 varchar(40), "
                    "T8 varchar(40), T9 varchar(40), T10 varchar(40), T11 varchar(40), T12 varchar(40), "
                    "T13 varchar(40), N1 integer, N2 integer, N3 integer, D1 double precision, "
                    "D2 double precision, DT date, MOMENTO timestamp)";

// Texts that vary from the first character, of varied lengths; the LIKE case finds 1 in 200.
QString textos(int id, int k)
{
    static const char *const silabas[] = {"ba", "ce", "di", "fo", "gu", "la", "me", "ni", "po", "ru", "sa", "te",
                                          "vi", "xo", "za", "lha", "nho", "que", "tra", "bro"};
    // The unsigned products wrap modulo 2^32, so a given id and k produce the same text in any
    // process. That lets the script and the layer's insert case draw texts by one rule without
    // sharing any state.
    quint32 h = quint32(id) * 2654435761u + quint32(k) * 40503u;
    QString t;
    // h % 9 is 0 to 8, which gives 3 to 11 syllables.
    const int n = 3 + int(h % 9);
    for (int i = 0; i < n; ++i) {
        // One step of a linear congruential generator per syllable. The choice is taken from the
        // upper 16 bits because the low bits of such a generator repeat with short periods.
        h = h * 1103515245u + 12345u;
        t += QString::fromLatin1(silabas[(h >> 16) % 20]);
        if (i % 3 == 2)
            t += QLatin1Char(' ');
    }
    // The suffix decides what the LIKE case finds: id 217 ends in "ab17", while id 117 ends in
    // "ab117", which '%ab17' does not match. Over IDs 1 to 100,000 that makes 500 rows. trimmed()
    // drops the blank left when the syllable count is a multiple of three.
    return t.trimmed() + QStringLiteral(" ab%1").arg(id % 200);
}

QString insercao(int id)
{
    // The values go in as SQL text, in the column order of CRIAR. The texts can be quoted without
    // escaping because textos yields only letters, digits and blanks.
    QStringList v{QString::number(id)};
    for (int k = 1; k <= 13; ++k)
        v << QLatin1Char('\'') + textos(id, k) + QLatin1Char('\'');
    // For id 100 these are 3, 300, 2, 125.00 and 33.3333. rodarCaso repeats the same formulas in
    // its insert case, so a change here belongs there too.
    v << QString::number(id % 97) << QString::number(id * 3) << QString::number(id % 7)
      << QString::number(id * 1.25, 'f', 2) << QString::number(id / 3.0, 'f', 4) << QStringLiteral("'2026-01-15'")
      << QStringLiteral("'2026-01-15 10:30:00'");
    // The closing semicolon ends the statement for isql-fb. main chops it off before it runs the
    // same text through db::Query.
    return QStringLiteral("insert into BENCHV values (%1);").arg(v.join(QLatin1Char(',')));
}

// nome does three jobs: it selects the branch in rodarCaso through --case, names the script file
// and labels the row of the table. A new case therefore needs the same name in casos and in
// rodarCaso.
struct Caso {
    const char *nome;
    QString isql; // the same work as SQL for isql-fb
};

// base is the first ID of the inserted rows. It has to lie above LINHAS, or the insert script
// would collide with the primary keys already in the table; main passes 2,000,000.
QList<Caso> casos(int base)
{
    QString ins, upd;
    for (int i = 0; i < LOTE; ++i) {
        ins += insercao(base + i) + QLatin1Char('\n');
        // The first arg() fills both %1 and leaves %2 for the second, so i = 0 gives T1 =
        // 'alterado 0', N1 = 0 where ID = 1. The update branch of rodarCaso pairs i and ID in the
        // same way.
        upd += QStringLiteral("update BENCHV set T1 = 'alterado %1', N1 = %1 where ID = %2;\n").arg(i).arg(i + 1);
    }
    // The scripts that write end in rollback, so the next round finds the table unchanged. main
    // tells the reading cases from the writing ones by whether the text starts with "select".
    return {
        {"fetch", QStringLiteral("select * from BENCHV;\n")},
        {"like", QStringLiteral("select * from BENCHV where T1 like '%ab17';\n")},
        {"insert", ins + QStringLiteral("rollback;\n")},
        {"update", upd + QStringLiteral("rollback;\n")},
    };
}

// Runs a program; answers its wall time in seconds and its peak memory in MiB. Its output
// goes to `saida` (or nowhere).
std::pair<double, double> medir(const QStringList &argumentos, const QString &saida = QString())
{
    // The clock starts before the fork, so the time covers the whole life of the child: starting
    // the program, connecting, working and exiting.
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray out = QFile::encodeName(saida.isEmpty() ? QStringLiteral("/dev/null") : saida);
        // Standard input comes from /dev/null so that a child cannot wait on the terminal. Only
        // stdout goes to the file; stderr stays shared, and so error messages still reach the
        // user.
        if (freopen("/dev/null", "r", stdin) == nullptr || freopen(out.constData(), "w", stdout) == nullptr)
            _exit(126);
        // argv holds bare pointers into these byte arrays, so the vector is filled completely
        // before any pointer is taken and must stay alive and unchanged until execvp.
        std::vector<QByteArray> a;
        for (const QString &s : argumentos)
            a.push_back(s.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : a)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        // execvp searches PATH, which is how plain "isql-fb" is found. It returns only on failure,
        // and _exit then ends the child without flushing the stdio buffers it inherited, which
        // would print the parent's pending output twice.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage uso {};
    // wait4 returns the resource use of this one child, where getrusage would mix in the children
    // of earlier rounds. Linux reports ru_maxrss in KiB, so 204800 becomes 200.0 MiB.
    wait4(pid, &status, 0, &uso);
    return {t.elapsed() / 1000.0, uso.ru_maxrss / 1024.0};
}

// Takes a copy because it sorts. With an even count it answers the upper of the two middle values,
// so {1, 2, 3, 4} gives 3, and with no values it answers 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One case through the layer, in this process.
int rodarCaso(const QString &nome, const QString &banco)
{
    // The child opens its own connection, so connecting is part of the time medir takes, as it is
    // for isql-fb.
    db::Database d;
    d.setDatabaseName(banco);
    d.connect();
    db::Transaction *tr = d.defaultTransaction();
    if (nome == QLatin1String("fetch") || nome == QLatin1String("like")) {
        db::Query q(&d, tr);
        q.setSQL(nome == QLatin1String("fetch") ? QStringLiteral("select * from BENCHV")
                                                : QStringLiteral("select * from BENCHV where T1 like '%ab17'"));
        q.open();
        // every value read, as isql-fb formats every one
        qint64 soma = 0;
        const int colunas = int(q.fields().size());
        for (int r = 0; r < q.recordCount(); ++r)
            for (int c = 0; c < colunas; ++c) {
                const QVariant v = q.valueAt(r, c);
                // Adding the length of each text, or 1 for another valid value, uses every value
                // that was read. The sum cannot turn negative here; testing it below gives the
                // reading loop a result that the program depends on.
                soma += v.metaType().id() == QMetaType::QString ? v.toString().size() : v.isValid();
            }
        if (soma < 0)
            return 1;
    } else if (nome == QLatin1String("insert")) {
        db::Dataset ds(&d, tr);
        // The filled table starts at ID 1, so this opens an empty set: the case pays for appending
        // rows and not for reading any.
        ds.setSQL(QStringLiteral("select * from BENCHV where ID < 0"));
        ds.setUpdateTable(QStringLiteral("BENCHV"), QStringLiteral("ID"));
        ds.open();
        for (int i = 0; i < LOTE; ++i) {
            // These IDs lie above the rows main filled and apart from the 2,000,000 range of the
            // isql-fb script. For i = 0, textos and the formulas below work on id 1,000,000.
            const int id = 1000000 + i;
            ds.append();
            ds.setValue(QStringLiteral("ID"), id);
            for (int k = 1; k <= 13; ++k)
                ds.setValue(QStringLiteral("T%1").arg(k), textos(id, k));
            ds.setValue(QStringLiteral("N1"), id % 97);
            ds.setValue(QStringLiteral("N2"), id * 3);
            ds.setValue(QStringLiteral("N3"), id % 7);
            ds.setValue(QStringLiteral("D1"), id * 1.25);
            ds.setValue(QStringLiteral("D2"), id / 3.0);
            ds.setValue(QStringLiteral("DT"), QDate(2026, 1, 15));
            ds.setValue(QStringLiteral("MOMENTO"), QDateTime(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC));
            ds.post();
        }
        // Leaves BENCHV as it was, like the rollback that closes the script. Without it the next
        // round would insert the same primary keys again.
        tr->rollback();
    } else if (nome == QLatin1String("update")) {
        db::Dataset ds(&d, tr);
        // The order by matters: it makes i = 0 fall on ID 1, i = 1 on ID 2 and so on, the pairing
        // the isql-fb script writes out.
        ds.setSQL(QStringLiteral("select * from BENCHV where ID <= %1 order by ID").arg(LOTE));
        ds.setUpdateTable(QStringLiteral("BENCHV"), QStringLiteral("ID"));
        ds.open();
        int i = 0;
        for (ds.first(); !ds.eof(); ds.next(), ++i) {
            ds.edit();
            ds.setValue(QStringLiteral("T1"), QStringLiteral("alterado %1").arg(i));
            ds.setValue(QStringLiteral("N1"), i);
            ds.post();
        }
        tr->rollback();
    }
    d.disconnect();
    return 0;
}

// The SQL fetched through the engine's API alone, nothing formatted; prints the seconds to
// the first row and to the last, measured from the prepare.
int bruto(const QString &banco, const QString &sql)
{
    using namespace Firebird;
    // The rest of the function speaks to the engine directly, without Query or Dataset. Interface
    // calls report errors through st, which throws FbException, so one handler at the end serves
    // them all.
    db::Database::prepareEngine();
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    try {
        IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        const QByteArray caminho = QFile::encodeName(banco);
        IAttachment *att =
            master->getDispatcher()->attachDatabase(&st, caminho.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        // Started after the attach, so the printed times leave out connecting. escala reads these
        // printed times, while main uses the wall time of the whole process for its own raw
        // column.
        QElapsedTimer relogio;
        relogio.start();
        ITransaction *tra = att->startTransaction(&st, 0, nullptr);
        const QByteArray texto = sql.toUtf8();
        // Length 0 means the text ends at its null byte, and 3 is the SQL dialect. The metadata is
        // fetched along with the prepare because the row buffer is sized from it next.
        IStatement *stmt = att->prepare(&st, tra, 0, texto.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        // One message buffer, sized for a full output row, is overwritten by each fetch. The
        // values stay in the engine's binary form and none is converted.
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        qint64 linhas = 0;
        // -1 stands for "no row yet". With an empty result it stays so and is printed as 0.
        double primeiro = -1;
        while (rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
            if (primeiro < 0)
                primeiro = relogio.nsecsElapsed() / 1e9;
            ++linhas;
        }
        // Each line is a name, a blank and a value, the form lerSaida splits. Changing a name here
        // breaks the lookup in escala.
        std::printf("primeiro %.4f\ntotal %.4f\nlinhas %lld\n", qMax(primeiro, 0.0), relogio.nsecsElapsed() / 1e9,
                    static_cast<long long>(linhas));
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tra->rollback(&st);
        att->detach(&st);
    } catch (const FbException &e) {
        char texto[1024];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        std::fprintf(stderr, "%s\n", texto);
        return 1;
    }
    return 0;
}

// "nome valor" lines of a case's output.
QHash<QString, QString> lerSaida(const QString &arquivo)
{
    QHash<QString, QString> h;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n')) {
            const QString t = QString::fromUtf8(l);
            const int sp = int(t.indexOf(QLatin1Char(' ')));
            // Splits at the first blank only, so a value may contain blanks: "sql select * from X"
            // gives the key "sql" and the whole statement. Empty lines and lines without a blank
            // are skipped, and a repeated name keeps its last value.
            if (sp > 0)
                h.insert(t.left(sp), t.mid(sp + 1));
        }
    return h;
}

// The cases of a shop with ten years of data, each in a process of its own, against the
// same SQL fetched raw.
void escala(const QString &loja, int rodadas, QTextStream &out)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString programa = dir + QStringLiteral("/brevant-bench-escala");
    QTemporaryDir pasta;
    const QString saida = pasta.filePath(QStringLiteral("saida.txt"));
    // Writes to the same output file as the case itself, so the case's output has to be parsed
    // before this is called.
    const auto rodarBruto = [&](const QString &sql) {
        medir({QCoreApplication::applicationFilePath(), QStringLiteral("--bruto"), loja, sql}, saida);
        return lerSaida(saida);
    };
    struct Caso {
        const char *nome, *titulo, *meta;
    };
    // nome goes to brevant-bench-escala as its case argument. meta is only printed beside the
    // result; no code compares the numbers with it.
    const Caso casos[] = {
        {"receber", "contas a receber (120 mil)", "1as linhas <= 0,5 s; tudo <= 1,3x bruto; <= 150 MiB"},
        {"movimento", "500 itens de estoque", "<= 0,5 s"},
        {"clientes", "busca de 100 clientes", "<= 1,2x sem contratos"},
        {"os", "lista de OS (50 mil)", "tudo <= 1,3x bruto"},
        {"relcli", "relatório de clientes", "1a página <= 1 s; tudo <= 3x bruto; memória devolvida"},
        {"relreceber", "relatório a receber", "1a página <= 1 s; tudo <= 3x bruto; memória devolvida"},
    };
    out << "\ncaso                         1º s    tudo s   bruto s  razão  pico MiB  retida MiB  meta\n";
    for (const Caso &c : casos) {
        std::vector<double> primeiro, total, bruto, pico, retida, ultima;
        QHash<QString, QString> r;
        double semContratos = 0;
        for (int k = 0; k < rodadas; ++k) {
            const auto m = medir({programa, QString::fromLatin1(c.nome), loja}, saida);
            r = lerSaida(saida);
            // A run without a "total" line counts as failed and ends the rounds of this case.
            // Rounds already measured still count; with none at all the row says "falhou".
            if (!r.contains(QStringLiteral("total")))
                break;
            // The stock movement case prints no "primeiro", so its total stands in for it.
            primeiro.push_back(r.value(QStringLiteral("primeiro"), r.value(QStringLiteral("total"))).toDouble());
            total.push_back(r.value(QStringLiteral("total")).toDouble());
            pico.push_back(m.second);
            retida.push_back(r.value(QStringLiteral("retida_kib")).toDouble() / 1024.0);
            if (r.contains(QStringLiteral("ultima")))
                ultima.push_back(r.value(QStringLiteral("ultima")).toDouble());
            const QString sql = r.value(QStringLiteral("sql"));
            // A case that prints no statement, such as the stock movement, has no raw run, and its
            // raw time and ratio appear as "-".
            if (!sql.isEmpty()) {
                const QHash<QString, QString> b = rodarBruto(sql);
                bruto.push_back(b.value(QStringLiteral("total")).toDouble());
                if (QString::fromLatin1(c.nome) == QLatin1String("clientes")) {
                    // the same search without the contract count
                    static const QRegularExpression contagem(
                        QStringLiteral("\\(select count\\(\\*\\) from CONTRATOSCLI [^)]*\\)"),
                        QRegularExpression::CaseInsensitiveOption);
                    // Replaces the counting subquery by the constant 0, so the raw run returns a
                    // column in its place without doing the counting. The ratio then shows what
                    // the contract count costs on top of the plain search.
                    QString sem = sql;
                    sem.replace(contagem, QStringLiteral("0"));
                    semContratos = rodarBruto(sem).value(QStringLiteral("total")).toDouble();
                }
            }
        }
        if (total.empty()) {
            out << QStringLiteral("%1 falhou\n").arg(QString::fromUtf8(c.titulo), -26);
            continue;
        }
        const double tudo = mediana(total);
        // For the customer search the reference is the run without the count, taken from the last
        // round; for the other cases it is the median of the raw runs.
        const double ref = QString::fromLatin1(c.nome) == QLatin1String("clientes") ? semContratos : mediana(bruto);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                   .arg(QString::fromUtf8(c.titulo), -26)
                   .arg(mediana(primeiro), 7, 'f', 3)
                   .arg(tudo, 9, 'f', 3)
                   .arg(bruto.empty() ? QStringLiteral("-") : QString::number(ref, 'f', 3), 9)
                   .arg(bruto.empty() || ref <= 0 ? QStringLiteral("-") : QString::number(tudo / ref, 'f', 2), 6)
                   .arg(mediana(pico), 9, 'f', 1)
                   .arg(retida.empty() || !r.contains(QStringLiteral("retida_kib")) ? QStringLiteral("-")
                                                                                    : QString::number(mediana(retida), 'f', 1),
                        11)
                   .arg(QString::fromUtf8(c.meta));
        // Only the report cases print "ultima", so this second line appears for them alone.
        if (!ultima.empty())
            out << QStringLiteral("   (%1 páginas; a última mostrada em %2 s)\n")
                       .arg(r.value(QStringLiteral("paginas")))
                       .arg(mediana(ultima), 0, 'f', 3);
        out.flush();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A normal call with ROUNDS has four arguments too, so the first one must be compared with the
    // flag and not just counted. Both flags are for the child processes that medir starts from
    // this same program.
    if (args.size() == 4 && args[1] == QLatin1String("--case"))
        return rodarCaso(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--bruto"))
        return bruto(args[2], args[3]);
    if (args.size() < 3) {
        fputs("Uso: brevant-bench BANCO LOJA [RODADAS]\n", stderr);
        return 2;
    }
    const QString banco = args[1];
    const QString loja = args[2];
    const int rodadas = args.size() > 3 ? args[3].toInt() : 7;
    QTextStream out(stdout);
    {
        // The inner block limits the connection to the check and the filling: it is closed before
        // the first child process opens the same database.
        db::Database d;
        d.setDatabaseName(banco);
        d.connect();
        db::Transaction *tr = d.defaultTransaction();
        if (db::Query::scalar(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'BENCHV'"))
                .toLongLong() == 0) {
            out << "Preenchendo BENCHV com " << LINHAS << " linhas...\n";
            out.flush();
            db::Query::exec(tr, QString::fromLatin1(CRIAR));
            // Firebird makes a new table usable only once its creation is committed, so the
            // inserts need this commit first.
            tr->commit();
            for (int i = 1; i <= LINHAS; ++i) {
                QString sql = insercao(i);
                sql.chop(1);
                db::Query::exec(tr, sql);
            }
            tr->commit();
        }
        d.disconnect();
    }
    QTemporaryDir pasta;
    out << "caso      isql-fb s  camada s   bruto s  razão  isql MiB  camada MiB\n";
    for (const Caso &c : casos(2000000)) {
        const QString script = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".sql"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(c.isql.toLatin1());
        f.close();
        // Only the reading cases get a raw run, since bruto opens a cursor and fetches rows.
        const bool leitura = c.isql.startsWith(QLatin1String("select"));
        std::vector<double> ti, tc, tb, mi, mc, razoes;
        for (int r = 0; r < rodadas; ++r) {
            // isql-fb as its users run a script: -i
            const auto a = medir({QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                  QStringLiteral("WIN1252"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                  QStringLiteral("-i"), script, banco});
            const auto b = medir({QCoreApplication::applicationFilePath(), QStringLiteral("--case"),
                                  QString::fromLatin1(c.nome), banco});
            if (leitura) {
                QString sql = c.isql.trimmed();
                // Removes the semicolon, which belongs to isql-fb's script syntax and not to the
                // statement the engine prepares.
                sql.chop(1);
                tb.push_back(medir({QCoreApplication::applicationFilePath(), QStringLiteral("--bruto"), banco, sql}).first);
            }
            ti.push_back(a.first);
            mi.push_back(a.second);
            tc.push_back(b.first);
            mc.push_back(b.second);
            // The ratio is taken inside each round and its median printed, so it can differ from
            // the quotient of the two medians in the row. 1.0 s against 2.0 s gives 0.50: below 1
            // the layer was the faster one.
            razoes.push_back(b.first / a.first);
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(QString::fromLatin1(c.nome), -8)
                   .arg(mediana(ti), 9, 'f', 3)
                   .arg(mediana(tc), 9, 'f', 3)
                   .arg(leitura ? QString::number(mediana(tb), 'f', 3) : QStringLiteral("-"), 9)
                   .arg(mediana(razoes), 6, 'f', 2)
                   .arg(mediana(mi), 9, 'f', 1)
                   .arg(mediana(mc), 11, 'f', 1);
        out.flush();
    }

    // the program's own measure of each start-up case, median of the rounds
    const QString inicio = QCoreApplication::applicationDirPath() + QStringLiteral("/brevant-bench-inicio");
    out << "caso              s         MiB\n";
    const QList<std::pair<QString, QString>> partida{{QStringLiteral("login -sc"), QStringLiteral("login")},
                                                     {QStringLiteral("verificação"), QStringLiteral("upgrade")}};
    for (const auto &[nome, caso] : partida) {
        std::vector<double> tempos, picos;
        for (int r = 0; r < rodadas; ++r) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Qt's offscreen platform lets the program build its windows without a display.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(inicio, {caso, banco});
            p.waitForFinished(300000);
            // The program's answer is two fields, seconds and KiB. Any other output, including
            // none when five minutes pass without an end, drops the round.
            const QList<QByteArray> partes = p.readAllStandardOutput().trimmed().split(' ');
            if (partes.size() == 2) {
                tempos.push_back(partes[0].toDouble());
                picos.push_back(partes[1].toDouble() / 1024.0);
            }
        }
        if (tempos.empty()) {
            out << nome << ": falhou\n";
            continue;
        }
        out << QStringLiteral("%1 %2 %3\n").arg(nome, -12).arg(mediana(tempos), 9, 'f', 3).arg(mediana(picos), 11, 'f', 1);
        out.flush();
    }
    // At most three rounds here, however many were asked for.
    escala(loja, qMin(rodadas, 3), out);
    return 0;
}
