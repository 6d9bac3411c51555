#pragma once

// Connections to the outside MySQL databases (the service-order web database and the
// mobile-orders service) through Qt's MySQL driver, each on a connection of its own,
// separate from the Firebird one. Every value travels as a bound parameter; each statement
// takes effect when it runs unless a transaction was begun.
//
//     remoto::Conexao c(QStringLiteral("vendasmobile"));
//     c.configurar(remoto::parametrosmobile());
//     c.conectar();
//     QSqlQuery q = c.executar("select cod_controle from tb_empresas where empresa = :e", {{"e", 1}});
//
// TLS: "desligado" sends nothing encrypted; "preferido" encrypts when the server offers it,
// without checking its certificate; "verificado" checks the server's certificate against the
// certificate authority file given (the system's authorities when none) and refuses a
// connection the server left unencrypted.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace remoto {

enum class Tls { Desligado, Preferido, Verificado };

// Where config.ini names no choice: encrypted whenever the server offers it.
inline constexpr Tls TLS_PADRAO = Tls::Preferido;

// "desligado", "preferido", "verificado"; anything else reads as the default given.
QString textotls(Tls tls);
Tls lertls(const QString &texto, Tls padrao);

struct Parametros {
    QString host;
    int porta = 3306;
    QString banco;
    QString usuario;
    QString senha;
    Tls tls = Tls::Desligado;
    QString certificado; // certificate-authority file (PEM) for "verificado"; empty: the system's
};

// A failed connection or statement; the text is the driver's message.
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

class Conexao {
public:
    // The name is made unique per object.
    explicit Conexao(const QString &nome);
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    void configurar(const Parametros &p);
    const Parametros &parametros() const { return m_param; }

    // Opens the connection (no-op when open); throws Erro.
    void conectar();
    void desconectar();
    bool conectada() const;

    // Runs one statement with its named parameters (":nome"); throws Erro.
    QSqlQuery executar(const QString &sql, const QVariantMap &params = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant valor(const QString &sql, const QVariantMap &params = {});

    // A transaction of the remote statements that follow; throws Erro.
    void iniciartransacao();
    void confirmar();
    void desfazer(); // never throws

    QSqlDatabase banco() const;

private:
    QString m_nome;
    Parametros m_param;
};

// The mobile-orders connection of this workstation: config2.ini beside the program, section
// "config": "par1" database, "par2" user, "par3" password (each scrambled by criptografar),
// "host", "porta" (3306 when empty), "tls" ("preferido" when empty) and "certificado".
QString config2IniPath();
Parametros parametrosmobile();
// Writes the file (readable by the user alone). An empty password keeps the stored one.
// False when the file cannot be written.
bool gravarparametrosmobile(const Parametros &p);

} // namespace remoto
