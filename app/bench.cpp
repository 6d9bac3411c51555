// brevant-bench: the database layer against the engine's own client (isql-fb) on the same
// work. A development tool run by scripts/bench; not a test.
//   brevant-bench DATABASE [ROUNDS]   fills the table BENCH when empty and prints the table
//   brevant-bench --case NAME DATABASE  runs one case through the layer (a child process)
// Then the start-up cases through brevant-bench-inicio: start-up to the login with "-sc", and
// the upgrade check on the (up-to-date) database.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Database.h"
#include "Dataset.h"
#include "Query.h"
#include "Transaction.h"

namespace {

constexpr int LINHAS = 100000;
constexpr int LOTE = 10000;

const char *CRIAR = "create table BENCH (ID integer not null primary key, T1 varchar(40), T2 varchar(40), "
                    "T3 varchar(40), T4 varchar(40), T5 varchar(40), T6 varchar(40), T7 varchar(40), "
                    "T8 varchar(40), T9 varchar(40), T10 varchar(40), T11 varchar(40), T12 varchar(40), "
                    "T13 varchar(40), N1 integer, N2 integer, N3 integer, D1 double precision, "
                    "D2 double precision, DT date, MOMENTO timestamp)";

QString textos(int id, int k) { return QStringLiteral("texto %1 coluna %2 ab%3").arg(id).arg(k).arg(id % 200); }

QString insercao(int id)
{
    QStringList v{QString::number(id)};
    for (int k = 1; k <= 13; ++k)
        v << QLatin1Char('\'') + textos(id, k) + QLatin1Char('\'');
    v << QString::number(id % 97) << QString::number(id * 3) << QString::number(id % 7)
      << QString::number(id * 1.25, 'f', 2) << QString::number(id / 3.0, 'f', 4) << QStringLiteral("'2026-01-15'")
      << QStringLiteral("'2026-01-15 10:30:00'");
    return QStringLiteral("insert into BENCH values (%1);").arg(v.join(QLatin1Char(',')));
}

struct Caso {
    const char *nome;
    QString isql; // the same work as SQL for isql-fb
};

QList<Caso> casos(int base)
{
    QString ins, upd;
    for (int i = 0; i < LOTE; ++i) {
        ins += insercao(base + i) + QLatin1Char('\n');
        upd += QStringLiteral("update BENCH set T1 = 'alterado %1', N1 = %1 where ID = %2;\n").arg(i).arg(i + 1);
    }
    return {
        {"fetch", QStringLiteral("select * from BENCH;\n")},
        {"like", QStringLiteral("select * from BENCH where T1 like '%ab17';\n")},
        {"insert", ins + QStringLiteral("rollback;\n")},
        {"update", upd + QStringLiteral("rollback;\n")},
    };
}

// Runs a program; answers its wall time in seconds and its peak memory in MiB.
std::pair<double, double> medir(const QStringList &argumentos, const QString &entrada = QString())
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray in = QFile::encodeName(entrada.isEmpty() ? QStringLiteral("/dev/null") : entrada);
        if (freopen(in.constData(), "r", stdin) == nullptr || freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        std::vector<QByteArray> a;
        for (const QString &s : argumentos)
            a.push_back(s.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : a)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage uso {};
    wait4(pid, &status, 0, &uso);
    return {t.elapsed() / 1000.0, uso.ru_maxrss / 1024.0};
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One case through the layer, in this process.
int rodarCaso(const QString &nome, const QString &banco)
{
    db::Database d;
    d.setDatabaseName(banco);
    d.connect();
    db::Transaction *tr = d.defaultTransaction();
    if (nome == QLatin1String("fetch") || nome == QLatin1String("like")) {
        db::Query q(&d, tr);
        q.setSQL(nome == QLatin1String("fetch") ? QStringLiteral("select * from BENCH")
                                                : QStringLiteral("select * from BENCH where T1 like '%ab17'"));
        q.open();
    } else if (nome == QLatin1String("insert")) {
        db::Dataset ds(&d, tr);
        ds.setSQL(QStringLiteral("select * from BENCH where ID < 0"));
        ds.setUpdateTable(QStringLiteral("BENCH"), QStringLiteral("ID"));
        ds.open();
        for (int i = 0; i < LOTE; ++i) {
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
        tr->rollback();
    } else if (nome == QLatin1String("update")) {
        db::Dataset ds(&d, tr);
        ds.setSQL(QStringLiteral("select * from BENCH where ID <= %1 order by ID").arg(LOTE));
        ds.setUpdateTable(QStringLiteral("BENCH"), QStringLiteral("ID"));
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--case"))
        return rodarCaso(args[2], args[3]);
    if (args.size() < 2) {
        fputs("Uso: brevant-bench BANCO [RODADAS]\n", stderr);
        return 2;
    }
    const QString banco = args[1];
    const int rodadas = args.size() > 2 ? args[2].toInt() : 7;
    QTextStream out(stdout);
    {
        db::Database d;
        d.setDatabaseName(banco);
        d.connect();
        db::Transaction *tr = d.defaultTransaction();
        if (db::Query::scalar(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'BENCH'"))
                .toLongLong() == 0) {
            out << "Preenchendo BENCH com " << LINHAS << " linhas...\n";
            out.flush();
            db::Query::exec(tr, QString::fromLatin1(CRIAR));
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
    out << "caso      isql-fb s  camada s  razão  isql MiB  camada MiB\n";
    for (const Caso &c : casos(2000000)) {
        const QString script = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".sql"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(c.isql.toLatin1());
        f.close();
        std::vector<double> ti, tc, mi, mc, razoes;
        for (int r = 0; r < rodadas; ++r) {
            const auto a = medir({QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                  QStringLiteral("WIN1252"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), banco},
                                 script);
            const auto b = medir({QCoreApplication::applicationFilePath(), QStringLiteral("--case"),
                                  QString::fromLatin1(c.nome), banco});
            ti.push_back(a.first);
            mi.push_back(a.second);
            tc.push_back(b.first);
            mc.push_back(b.second);
            razoes.push_back(b.first / a.first);
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(QString::fromLatin1(c.nome), -8)
                   .arg(mediana(ti), 9, 'f', 3)
                   .arg(mediana(tc), 9, 'f', 3)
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
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(inicio, {caso, banco});
            p.waitForFinished(300000);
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
    return 0;
}
