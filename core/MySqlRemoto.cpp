/*
 * Runs statements on outside MySQL databases through Qt's driver and keeps the settings of one
 * such connection in config2.ini. A Conexao takes its parameters through configurar, opens on
 * conectar or on the first statement or transaction, and reports driver failures as Erro. Qt holds
 * the real connection in a registry under m_nome, and the methods fetch it from there by name. The
 * functions at the end load the parameters from the INI file and store them again, with the TLS
 * choice passing through textotls and lertls.
 */
#include "MySqlRemoto.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include "IniFile.h"
#include "VexaUtils.h"

namespace remoto {

namespace {

const QString SECAO_CONFIG2 = QStringLiteral("config");
// the system's certificate authorities (Debian)
const QString CA_SISTEMA = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

QString textoerro(const QSqlError &e)
{
    QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("erro desconhecido") : t;
}

// A value that criptografar rejects with invalid_argument reads as empty, so one bad entry does
// not stop the other settings from loading.
QString decifrarpar(const IniFile &ini, const QString &chave)
{
    const QString guardado = ini.readString(SECAO_CONFIG2, chave);
    try {
        return criptografar(QStringLiteral("D"), guardado);
    } catch (const std::invalid_argument &) {
        return QString();
    }
}

} // namespace

// These words are what config2.ini stores, and lertls must recognise each of them. The return
// after the switch serves only a value outside the enum.
QString textotls(Tls tls)
{
    switch (tls) {
    case Tls::Desligado: return QStringLiteral("desligado");
    case Tls::Preferido: return QStringLiteral("preferido");
    case Tls::Verificado: return QStringLiteral("verificado");
    }
    return QString();
}

// Blanks around the word and its case are ignored, so " Verificado " is accepted.
Tls lertls(const QString &texto, Tls padrao)
{
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("desligado"))
        return Tls::Desligado;
    if (t == QLatin1String("preferido"))
        return Tls::Preferido;
    if (t == QLatin1String("verificado"))
        return Tls::Verificado;
    return padrao;
}

// Connection names are shared by the whole process; the UUID keeps two objects given the same nome
// from replacing each other's connection.
Conexao::Conexao(const QString &nome)
    : m_nome(nome + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// The inner block destroys the db handle before removeDatabase, which expects no handle to be in
// use. Queries returned by executar must likewise be gone before the object is.
Conexao::~Conexao()
{
    if (QSqlDatabase::contains(m_nome)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nome, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
}

// Only stores the values. An open connection keeps its old ones until desconectar and a new
// conectar.
void Conexao::configurar(const Parametros &p)
{
    m_param = p;
}

QSqlDatabase Conexao::banco() const
{
    // The false argument stops Qt from opening the connection as a side effect of asking for it.
    return QSqlDatabase::database(m_nome, false);
}

bool Conexao::conectada() const
{
    return QSqlDatabase::contains(m_nome) && banco().isOpen();
}

void Conexao::conectar()
{
    if (conectada())
        return;
    // The registration outlives desconectar, so a reconnect reuses it and only sets the values
    // again.
    if (!QSqlDatabase::contains(m_nome)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nome);
        if (!db.isValid())
            throw Erro(QStringLiteral("O driver MySQL (QMYSQL) não está instalado."));
    }
    QSqlDatabase db = banco();
    db.setHostName(m_param.host);
    db.setPort(m_param.porta > 0 ? m_param.porta : 3306);
    db.setDatabaseName(m_param.banco);
    db.setUserName(m_param.usuario);
    // Set at each connect from m_param, because the copy in the connection object is blanked after
    // a successful open.
    db.setPassword(m_param.senha);
    QStringList opcoes{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=15")};
    if (m_param.tls == Tls::Preferido) {
        // any TLS option makes the client encrypt when the server offers it
        opcoes << QStringLiteral("SSL_CIPHER=HIGH");
    } else if (m_param.tls == Tls::Verificado) {
        const QString ca = m_param.certificado.trimmed().isEmpty() ? CA_SISTEMA : m_param.certificado.trimmed();
        // Checked before connecting, so a wrong path gives a message that names the file.
        if (!QFile::exists(ca))
            throw Erro(QStringLiteral("Certificado da autoridade certificadora não encontrado: %1").arg(ca));
        opcoes << QStringLiteral("SSL_CA=") + ca;
    }
    // The options are read when the connection opens, so they must be set before open.
    db.setConnectOptions(opcoes.join(QLatin1Char(';')));
    if (!db.open()) {
        const QString msg = textoerro(db.lastError());
        db.close();
        throw Erro(msg);
    }
    // the password no longer needs to stay in the connection object
    db.setPassword(QString());
    if (m_param.tls == Tls::Verificado) {
        QString cifra;
        {
            QSqlQuery q(db);
            // Ssl_cipher is empty on an unencrypted session. A failed query leaves cifra empty as
            // well, so the connection is refused then too.
            if (q.exec(QStringLiteral("show session status like 'Ssl_cipher'")) && q.next())
                cifra = q.value(1).toString();
        }
        if (cifra.isEmpty()) {
            db.close();
            throw Erro(QStringLiteral("O servidor não aceitou uma conexão criptografada (TLS)."));
        }
    }
}

void Conexao::desconectar()
{
    if (QSqlDatabase::contains(m_nome)) {
        QSqlDatabase db = banco();
        if (db.isOpen())
            db.close();
    }
}

QSqlQuery Conexao::executar(const QString &sql, const QVariantMap &params)
{
    if (!conectada())
        conectar();
    QSqlQuery q(banco());
    // Must be set before the statement runs. The caller can walk the rows once, forwards only.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Erro(textoerro(q.lastError()));
    // Keys come without the colon: {"e", 1} binds :e.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw Erro(textoerro(q.lastError()));
    return q;
}

// Reads one row only; any further rows are dropped with the query on return.
QVariant Conexao::valor(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = executar(sql, params);
    if (q.next())
        return q.value(0);
    return QVariant();
}

void Conexao::iniciartransacao()
{
    if (!conectada())
        conectar();
    QSqlDatabase db = banco();
    if (!db.transaction())
        throw Erro(textoerro(db.lastError()));
}

// Does not connect by itself: a new connection would have no transaction to commit, so a closed
// one ends in Erro.
void Conexao::confirmar()
{
    QSqlDatabase db = banco();
    if (!db.commit())
        throw Erro(textoerro(db.lastError()));
}

// Does nothing when closed and ignores the result of the rollback, so it can be called while
// another error is being handled.
void Conexao::desfazer()
{
    if (conectada())
        banco().rollback();
}

// ---------------------------------------------------------------- config2.ini

QString config2IniPath()
{
    return QDir(appDir()).filePath(QStringLiteral("config2.ini"));
}

// A missing file still gives usable defaults for the port, 3306, and for TLS, which becomes
// TLS_PADRAO and not the Desligado a fresh Parametros starts with.
Parametros parametrosmobile()
{
    const IniFile ini(config2IniPath());
    Parametros p;
    p.banco = decifrarpar(ini, QStringLiteral("par1"));
    p.usuario = decifrarpar(ini, QStringLiteral("par2"));
    p.senha = decifrarpar(ini, QStringLiteral("par3"));
    p.host = ini.readString(SECAO_CONFIG2, QStringLiteral("host")).trimmed();
    const int porta = ini.readInteger(SECAO_CONFIG2, QStringLiteral("porta"), 0);
    p.porta = porta > 0 ? porta : 3306;
    p.tls = lertls(ini.readString(SECAO_CONFIG2, QStringLiteral("tls")), TLS_PADRAO);
    p.certificado = ini.readString(SECAO_CONFIG2, QStringLiteral("certificado")).trimmed();
    return p;
}

bool gravarparametrosmobile(const Parametros &p)
{
    const QString caminho = config2IniPath();
    // the file holds the password: it belongs to the user alone, before anything is written
    {
        QFile f(caminho);
        // Creates the file empty, so that its permissions can be narrowed before the first value
        // goes in.
        if (!f.exists()) {
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.close();
        }
        if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    IniFile ini(caminho);
    const auto par = [&ini](const QString &chave, const QString &valor) {
        return ini.writeString(SECAO_CONFIG2, chave, criptografar(QStringLiteral("C"), valor));
    };
    // Each write goes to the file at once and the chain stops at the first failure, so the values
    // before it are already stored.
    bool ok = par(QStringLiteral("par1"), p.banco) && par(QStringLiteral("par2"), p.usuario);
    if (ok && !p.senha.isEmpty())
        ok = par(QStringLiteral("par3"), p.senha);
    ok = ok && ini.writeString(SECAO_CONFIG2, QStringLiteral("host"), p.host.trimmed())
         && ini.writeInteger(SECAO_CONFIG2, QStringLiteral("porta"), p.porta > 0 ? p.porta : 3306)
         && ini.writeString(SECAO_CONFIG2, QStringLiteral("tls"), textotls(p.tls))
         && ini.writeString(SECAO_CONFIG2, QStringLiteral("certificado"), p.certificado.trimmed());
    // Each write replaced the file, so the permissions are set once more on the final one.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

} // namespace remoto
