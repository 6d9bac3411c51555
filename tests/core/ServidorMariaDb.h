/*
 * Runs one private MariaDB process for a test program. On first use instancia() installs a data
 * folder, signs certificates, launches the server and polls its port until it greets, then has
 * root create the test account. Queries go through conexao(), which keeps one named Qt connection
 * per database, so statements on the same database share a session. A failed program, login or
 * statement surfaces as std::runtime_error. The process id m_pid ties launching, waiting and
 * stopping together.
 */
#pragma once

// Test helper: a real MariaDB server of the test program's own, started on first use on a
// free loopback port with a data folder of its own (mariadb-install-db, then mariadbd, no
// root rights needed; run as root it runs as root) and stopped when the program ends. It
// speaks TLS with a certificate of a test authority made for it (autoridade()).
//
//     ServidorMariaDb &s = ServidorMariaDb::instancia();   // fails the test when it cannot start
//     const QString banco = s.novobanco();                  // an empty database per test
//     s.exec(banco, "create table ...");
//
// The user `usuario()` / `senha()` reaches every database from 127.0.0.1.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QVariantMap>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class ServidorMariaDb {
public:
    static ServidorMariaDb &instancia()
    {
        static std::unique_ptr<ServidorMariaDb> s;
        if (!s) {
            s.reset(new ServidorMariaDb);
            s->iniciar();
        }
        return *s;
    }

    // The destructor's body runs before the members are destroyed, so the server has ended by the
    // time m_dir deletes the data folder.
    ~ServidorMariaDb() { parar(); }

    int porta() const { return m_porta; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString usuario() const { return QStringLiteral("brevant"); }
    QString senha() const { return QStringLiteral("Senha-de-teste-1"); }
    // The test authority's certificate (PEM) that signed the server's.
    QString autoridade() const { return m_dir.filePath(QStringLiteral("ca.pem")); }

    // A new, empty database; its name.
    QString novobanco()
    {
        // Names run t1, t2, t3 and cannot clash with those of an earlier run, because each run
        // starts from a newly installed data folder.
        const QString nome = QStringLiteral("t%1").arg(++m_bancos);
        exec(QString(), QStringLiteral("create database %1 character set utf8mb4").arg(nome));
        return nome;
    }

    // Runs statements on a database (empty: none) as the test user; throws on failure.
    void exec(const QString &banco, const QString &sql, const QVariantMap &params = {})
    {
        QSqlQuery q(conexao(banco));
        q.prepare(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    }
    // The rows of a select, each a map by column name.
    QList<QVariantMap> linhas(const QString &banco, const QString &sql, const QVariantMap &params = {})
    {
        QSqlQuery q(conexao(banco));
        q.prepare(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        QList<QVariantMap> r;
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
            r << m;
        }
        return r;
    }
    // Returns the first map entry of the first row. QVariantMap sorts by key, so "select 1 as b, 2
    // as a" gives 2: use it with one-column selects. An empty result gives an invalid QVariant.
    QVariant valor(const QString &banco, const QString &sql, const QVariantMap &params = {})
    {
        const auto l = linhas(banco, sql, params);
        return l.isEmpty() ? QVariant() : l.first().first();
    }

    // The test's own connection to a database.
    QSqlDatabase conexao(const QString &banco)
    {
        // The connection name comes from the database name, so a second call for t1 finds the
        // registered connection instead of adding another. An empty name connects without a
        // database, as novobanco() needs.
        const QString nome = QStringLiteral("servidormariadb_") + banco;
        if (!QSqlDatabase::contains(nome)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
            db.setHostName(host());
            db.setPort(m_porta);
            db.setUserName(usuario());
            db.setPassword(senha());
            db.setDatabaseName(banco);
        }
        QSqlDatabase db = QSqlDatabase::database(nome);
        if (!db.isOpen() && !db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        return db;
    }

    // A loopback port where nothing listens.
    static int portafechada()
    {
        // Port 0 lets the system pick a free port. Nothing holds it after close(), so another
        // process may take it first; iniciar() allows for that by trying again.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const int p = s.serverPort();
        s.close();
        return p;
    }

private:
    ServidorMariaDb() = default;

    static QString programa(const QString &nome)
    {
        const QString p = QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (p.isEmpty())
            throw std::runtime_error((nome + QStringLiteral(" não encontrado: instale mariadb-server (scripts/deps)"))
                                         .toStdString());
        return p;
    }

    // Throws unless the program ends normally with code 0 within three minutes; the exception
    // carries the last 2000 bytes of the log. Each start truncates the log, so the openssl runs
    // that share one leave the output of the latest run.
    static void rodar(const QString &prog, const QStringList &args, const QString &log)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setStandardOutputFile(log);
        p.start(prog, args);
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            QFile f(log);
            f.open(QIODevice::ReadOnly);
            throw std::runtime_error((prog + QStringLiteral(" falhou: ") + QString::fromUtf8(f.readAll().right(2000)))
                                         .toStdString());
        }
    }

    // The server refuses to run as root unless --user says so, hence the extra option for root.
    // Other users get an empty list, which adds nothing to the arguments.
    static QStringList comousuario()
    {
        if (::geteuid() != 0)
            return {};
        const passwd *pw = ::getpwuid(::geteuid());
        return {QStringLiteral("--user=") + QString::fromLocal8Bit(pw ? pw->pw_name : "root")};
    }

    void certificados()
    {
        const QString openssl = programa(QStringLiteral("openssl"));
        const QString d = m_dir.path();
        QFile ext(d + QStringLiteral("/ext.cnf"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        const QString log = d + QStringLiteral("/openssl.log");
        rodar(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/ca.key", "-out", d + "/ca.pem",
                        "-days", "2", "-subj", "/CN=Brevant Teste CA"}, log);
        rodar(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/srv.key", "-out", d + "/srv.csr",
                        "-subj", "/CN=127.0.0.1"}, log);
        rodar(openssl, {"x509", "-req", "-in", d + "/srv.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                        "-CAcreateserial", "-out", d + "/srv.pem", "-days", "2", "-extfile", d + "/ext.cnf"}, log);
    }

    void iniciar()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("pasta temporária do MariaDB");
        const QString d = m_dir.path();
        const QString dados = d + QStringLiteral("/dados");
        const QStringList pequeno{QStringLiteral("--innodb-log-file-size=4M"),
                                  QStringLiteral("--innodb-buffer-pool-size=16M")};
        rodar(programa(QStringLiteral("mariadb-install-db")),
              QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                          QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")}
                  + comousuario() + pequeno,
              d + QStringLiteral("/install.log"));
        certificados();

        const QString mariadbd = programa(QStringLiteral("mariadbd"));
        // Three tries, each on a new port, cover a port lost between portafechada() and the
        // server's own bind. A server that is running but silent is stopped before the next try,
        // as two cannot share one data folder.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            m_porta = portafechada();
            QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dados,
                             QStringLiteral("--port=%1").arg(m_porta), QStringLiteral("--bind-address=127.0.0.1"),
                             QStringLiteral("--socket=") + d + QStringLiteral("/s.sock"),
                             QStringLiteral("--pid-file=") + d + QStringLiteral("/mariadbd.pid"),
                             QStringLiteral("--log-error=") + d + QStringLiteral("/erro.log"),
                             QStringLiteral("--skip-name-resolve"), QStringLiteral("--character-set-server=utf8mb4"),
                             QStringLiteral("--ssl-ca=") + d + QStringLiteral("/ca.pem"),
                             QStringLiteral("--ssl-cert=") + d + QStringLiteral("/srv.pem"),
                             QStringLiteral("--ssl-key=") + d + QStringLiteral("/srv.key")};
            args += comousuario() + pequeno;
            m_pid = lancar(mariadbd, args, d + QStringLiteral("/saida.log"));
            if (esperar())
                break;
            parar();
        }
        // A failed try leaves m_pid at -1, through esperar() or parar(), so a positive value here
        // means the last try answered.
        if (m_pid <= 0)
            throw std::runtime_error("o servidor MariaDB não iniciou (veja erro.log)");

        // the test user, reached over TCP by root's empty password on the server's own socket first
        QSqlDatabase root = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("servidormariadb_root"));
        root.setHostName(host());
        root.setPort(m_porta);
        root.setUserName(QStringLiteral("root"));
        if (!root.open())
            throw std::runtime_error(root.lastError().text().toStdString());
        {
            // The query has a block of its own so that it is gone before root.close(). The global
            // grant is what lets the test user create databases in novobanco().
            QSqlQuery q(root);
            for (const QString &s : {QStringLiteral("create user 'brevant'@'127.0.0.1' identified by '%1'").arg(senha()),
                                     QStringLiteral("grant all on *.* to 'brevant'@'127.0.0.1'")})
                if (!q.exec(s))
                    throw std::runtime_error(q.lastError().text().toStdString());
        }
        root.close();
    }

    // Returns the child's pid, which esperar() and parar() pass to waitpid(). The argument array
    // is built before fork() because the child of a process with several threads must keep to
    // async-signal-safe calls until exec, which rules out allocating memory.
    static pid_t lancar(const QString &prog, const QStringList &args, const QString &saida)
    {
        const QByteArray arquivosaida = saida.toLocal8Bit();
        std::vector<QByteArray> a{prog.toLocal8Bit()};
        for (const QString &s : args)
            a.push_back(s.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : a)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const pid_t pai = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // the server ends with the test program, however it ends
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The death signal covers a parent that dies after prctl(). If it died earlier, the
            // child already has another parent, getppid() differs from pai, and the child leaves
            // at once.
            if (::getppid() != pai)
                ::_exit(1);
            const int fd = ::open(arquivosaida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    bool esperar()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            int status = 0;
            // A server that has already exited is reaped here, so the wait ends early. Clearing
            // m_pid keeps parar() from signalling a number the system may have given to another
            // process.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(m_porta));
            // An accepted connection is not enough. In the MySQL protocol the server speaks first,
            // so bytes arriving within two seconds show that it is serving clients.
            if (s.waitForConnected(500) && s.waitForReadyRead(2000))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Allows 300 polls of 100 ms, about 30 seconds, for an orderly shutdown before SIGKILL. Both
    // ways out reap the child and reset m_pid, so a further call does nothing.
    void parar()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 300; ++i) {
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    return;
                }
                QThread::msleep(100);
            }
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/mariadb-XXXXXX")};
    pid_t m_pid = -1;
    int m_porta = 0;
    int m_bancos = 0;
};
