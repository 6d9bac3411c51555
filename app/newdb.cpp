// brevant-newdb PATH: creates a new database with the whole schema, a first company, an
// access level with every right and an administrator user. A file is built under a temporary
// name beside the target and renamed when complete: a failure or an interrupt leaves nothing.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "DM.h"
#include "Schema.h"
#include "Senha.h"
#include "Upgrade.h"

static QString readHidden(const char *prompt)
{
    fputs(prompt, stderr);
    fflush(stderr);
    termios old {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios noEcho = old;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
    char buf[512];
    const bool got = fgets(buf, sizeof buf, stdin) != nullptr;
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        fputs("\n", stderr);
    }
    return got ? QString::fromLocal8Bit(buf).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')) : QString();
}

// The half-made file that SIGINT or SIGTERM removes before the program ends at once.
static char g_incompleto[4096];

static void interrompido(int)
{
    if (g_incompleto[0])
        ::unlink(g_incompleto);
    static const char msg[] = "\nInterrompido; nada foi criado.\n";
    const ssize_t r = ::write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)r;
    ::_exit(130);
}

// The half-made files of earlier runs that were killed (SIGKILL, a power cut) before they
// could remove them: ".<name>.<pid>.incompleto" beside the target whose process is gone.
static void removerrestos(const QString &alvo)
{
    const QFileInfo destino(alvo);
    const QString prefixo = QStringLiteral(".") + destino.fileName() + QLatin1Char('.');
    const QString sufixo = QStringLiteral(".incompleto");
    const QDir pasta = destino.absoluteDir();
    for (const QString &nome : pasta.entryList({prefixo + QStringLiteral("*") + sufixo}, QDir::Files | QDir::Hidden | QDir::System)) {
        bool ok = false;
        const qint64 pid = nome.mid(prefixo.size(), nome.size() - prefixo.size() - sufixo.size()).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // a run still going keeps its file
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(pasta.filePath(nome));
    }
}

// Put back after every attachment: the embedded engine installs handlers of its own.
static void tratarinterrupcao()
{
    struct sigaction sa {};
    sa.sa_handler = interrompido;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Uso: brevant-newdb CAMINHO_DO_BANCO.fdb\n"
               "A senha do administrador é pedida no terminal, ou lida da variável BREVANT_ADMIN_PASSWORD.\n";
        return 2;
    }
    const QString path = args.at(1);
    if (!db::Database::isRemotePath(path))
        removerrestos(QFileInfo(path).absoluteFilePath());
    if (QFileInfo::exists(path)) {
        err << "O arquivo " << path << " já existe; nada foi alterado.\n";
        return 1;
    }

    QString senha = qEnvironmentVariable("BREVANT_ADMIN_PASSWORD");
    if (senha.isEmpty()) {
        senha = readHidden("Senha do administrador: ");
        if (readHidden("Repita a senha: ") != senha) {
            err << "As senhas não conferem; nada foi criado.\n";
            return 1;
        }
    }
    if (senha.trimmed().isEmpty()) {
        err << "A senha do administrador não pode ficar vazia; nada foi criado.\n";
        return 1;
    }
    // The login's password edit types capitals only: store what the login will see.
    const QString gravada = senha.toUpper();

    // A file is made under a temporary name beside the target; a server's path is made in place
    // and dropped on failure.
    const bool remoto = db::Database::isRemotePath(path);
    const QString alvo = remoto ? path : QFileInfo(path).absoluteFilePath();
    const QString criado = remoto ? path
                                  : QFileInfo(alvo).absolutePath() + QStringLiteral("/.") + QFileInfo(alvo).fileName()
                                        + QStringLiteral(".%1.incompleto").arg(::getpid());
    const QByteArray criadoLocal = QFile::encodeName(criado);
    if (!remoto) {
        if (size_t(criadoLocal.size()) >= sizeof g_incompleto) {
            err << "Caminho longo demais: " << path << "\n";
            return 1;
        }
        memcpy(g_incompleto, criadoLocal.constData(), size_t(criadoLocal.size()) + 1);
    }
    tratarinterrupcao();
    db::Database::afterAttach(tratarinterrupcao);

    db::Database d;
    try {
        db::Database::createDatabase(criado, QStringLiteral("SYSDBA"), TDM::databasePassword());
        d.setDatabaseName(criado);
        d.setPassword(TDM::databasePassword());
        d.connect();
        db::Transaction *tr = d.defaultTransaction();
        criarestrutura(tr);
        db::Query::exec(tr, QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO, NOMEFANTASIA) values (1, :r, :r)"),
                        {{QStringLiteral("r"), QStringLiteral("MINHA EMPRESA")}});
        db::Query::exec(tr, QStringLiteral("set generator GEN_EMPRESA_ID to 1"));

        // An access level with every flag allowed.
        const schema::Table *nivel = schema::description().table(QStringLiteral("NIVELACESSO"));
        QStringList cols {QStringLiteral("IDNIVEL"), QStringLiteral("DESCRICAO")};
        QStringList vals {QStringLiteral("1"), QStringLiteral(":d")};
        for (const schema::Column &c : nivel->columns)
            if (c.name != QLatin1String("IDNIVEL") && c.name != QLatin1String("DESCRICAO")) {
                cols << c.name;
                vals << QStringLiteral("1");
            }
        db::Query::exec(tr, QStringLiteral("insert into NIVELACESSO (%1) values (%2)").arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(','))),
                        {{QStringLiteral("d"), QStringLiteral("ADMINISTRADOR")}});
        db::Query::exec(tr, QStringLiteral("set generator GEN_NIVELACESSO_ID to 1"));

        db::Query::exec(tr, QStringLiteral("insert into USUARIOS (IDUSUARIO, LOGIN, SENHA, RESTRINGEEMPR, EMPRESA, PERFILACESSO) "
                                           "values (1, 'ADMIN', :s, 2, 1, 'ADMINISTRADOR')"),
                        {{QStringLiteral("s"), hashsenha(gravada)}});
        db::Query::exec(tr, QStringLiteral("set generator GEN_USUARIOS_ID to 1"));
        tr->commitRetaining();
        criarconfiguracao(tr, 1);
        carregarcidades(tr);
        tr->commit();
        d.disconnect();
    } catch (const db::DbError &e) {
        err << "Não foi possível criar o banco de dados: " << e.message() << "\n";
        if (remoto) {
            try {
                if (!d.connected())
                    d.connect();
                d.drop();
            } catch (const db::DbError &) {
                err << "O banco incompleto ficou em " << path << "; apague-o antes de tentar de novo.\n";
            }
        } else {
            if (d.connected()) {
                try {
                    d.drop();
                } catch (const db::DbError &) {
                }
            }
            ::unlink(criadoLocal.constData());
        }
        return 1;
    }
    if (!remoto) {
        // the complete file takes the target's name, unless a file took it meanwhile
        const QByteArray destino = QFile::encodeName(alvo);
        const int ok = ::link(criadoLocal.constData(), destino.constData());
        const int erro = errno;
        ::unlink(criadoLocal.constData());
        g_incompleto[0] = 0;
        if (ok != 0) {
            err << "Não foi possível gravar " << path << " (" << QString::fromLocal8Bit(strerror(erro))
                << "); nada foi criado.\n";
            return 1;
        }
    }
    QTextStream out(stdout);
    out << "Banco de dados criado em " << path << ".\n"
        << "Empresa 1 \"MINHA EMPRESA\", usuário ADMIN (nível ADMINISTRADOR).\n";
    out << "A tela de login digita só letras maiúsculas: a senha foi gravada em maiúsculas, "
           "como o login a verá.\n";
    return 0;
}
