/*
 * Accepts SMTP connections and records the messages for a test to inspect. Each connection gets an
 * SSL-capable socket and a Sessao of its own; ler() is called when bytes arrive and handles each
 * complete line according to the session's phase. A finished message moves from the session to
 * mensagens, which the connections share with the login and connection records. The public
 * settings are read while commands are handled, so a test sets them before the client connects.
 */
#pragma once

// Test helper: an SMTP server on loopback that keeps what it is sent. It speaks plain SMTP,
// STARTTLS or TLS from the first byte with a self-signed certificate made for the test run,
// AUTH PLAIN and LOGIN, and can refuse recipients. It runs on the test's thread: the code
// under test must let the event loop run while it waits.
#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

class SmtpSink : public QTcpServer {
public:
    enum Tls { Nenhum, StartTls, Implicito };

    struct Mensagem {
        QString de;
        QStringList para;   // the envelope
        QByteArray dados;   // the message as sent (dots unstuffed), CR LF kept
        QString usuario;    // who logged in, empty without login
        bool cifrada = false;
    };

    // The certificate and key for "localhost" / 127.0.0.1, made once per test run; the
    // certificate file is what a client must trust.
    static QString certificado() { return pki().cert; }

    explicit SmtpSink(Tls modo = Nenhum)
        : tls(modo)
    {
        listen(QHostAddress::LocalHost, 0);
    }

    quint16 porta() const { return serverPort(); }

    Tls tls;
    bool anunciarStartTls = true; // in StartTls mode
    // With usuario empty, MAIL needs no login and AUTH accepts whatever name and password it is
    // given.
    QString usuario, senha;       // required login when usuario is set
    QStringList recusar;          // recipients refused with 550

    QList<Mensagem> mensagens;    // accepted messages
    QStringList loginsSemTls;     // AUTH seen on a plain connection
    int conexoes = 0;

protected:
    // Takes the raw descriptor so that the connection can be a QSslSocket, which starts in plain
    // mode and can switch to TLS later. The readyRead handler holds the shared pointer to the
    // session, so the session lives as long as its socket.
    void incomingConnection(qintptr descritor) override
    {
        ++conexoes;
        auto *s = new QSslSocket(this);
        s->setSocketDescriptor(descritor);
        s->setLocalCertificate(QSslCertificate::fromPath(pki().cert).value(0));
        s->setPrivateKey(chave());
        auto estado = std::make_shared<Sessao>();
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s, estado] { ler(s, *estado); });
        QObject::connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QSslSocket::sslErrors, s, [s](const QList<QSslError> &) {});
        if (tls == Implicito) {
            // With implicit TLS the greeting waits for the handshake to finish, so that it travels
            // encrypted.
            QObject::connect(s, &QSslSocket::encrypted, s, [s] { s->write("220 sink ESMTP\r\n"); });
            s->startServerEncryption();
        } else {
            s->write("220 sink ESMTP\r\n");
        }
    }

private:
    struct Pki {
        QTemporaryDir pasta;
        QString cert, key;
    };
    static Pki &pki()
    {
        // Built on the first call and kept until the program ends, when the temporary folder goes
        // too. Clients and server therefore see the same certificate throughout a run.
        static Pki p = [] {
            Pki r;
            r.cert = r.pasta.filePath(QStringLiteral("cert.pem"));
            r.key = r.pasta.filePath(QStringLiteral("key.pem"));
            QProcess openssl;
            openssl.setStandardOutputFile(QProcess::nullDevice());
            openssl.setStandardErrorFile(QProcess::nullDevice());
            openssl.start(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", r.key, "-out", r.cert, "-days",
                           "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
            openssl.waitForFinished(60000);
            return r;
        }();
        return p;
    }
    static QSslKey chave()
    {
        QFile f(pki().key);
        f.open(QIODevice::ReadOnly);
        return QSslKey(&f, QSsl::Rsa);
    }

    struct Sessao {
        // Says how the next line is to be read: as a command, as message text or as the answer to
        // an AUTH prompt.
        enum { Comandos, Dados, AuthPlain, AuthUsuario, AuthSenha } fase = Comandos;
        QString usuario;
        bool logado = false;
        Mensagem atual;
    };

    void responder(QSslSocket *s, const QByteArray &r) { s->write(r + "\r\n"); }

    void autenticar(QSslSocket *s, Sessao &e, const QString &u, const QString &p)
    {
        // Noted before the password is checked, so a refused login over a plain connection is
        // recorded too.
        if (!s->isEncrypted())
            loginsSemTls << u;
        if (!usuario.isEmpty() && (u != usuario || p != senha)) {
            responder(s, "535 5.7.8 Autenticacao recusada");
            return;
        }
        e.logado = true;
        e.usuario = u;
        responder(s, "235 2.7.0 Autenticado");
    }

    void ler(QSslSocket *s, Sessao &e)
    {
        // A line that has arrived in part stays in the socket's buffer until the rest comes, while
        // several lines sent together are handled in one call.
        while (s->canReadLine()) {
            QByteArray l = s->readLine();
            if (l.endsWith("\r\n"))
                l.chop(2);
            else if (l.endsWith('\n'))
                l.chop(1);
            // Tested before the commands, so a body line such as "QUIT" is kept as text. A single
            // dot ends the message and resets the phase, but the login stays for the next message
            // on this connection.
            if (e.fase == Sessao::Dados) {
                if (l == ".") {
                    e.fase = Sessao::Comandos;
                    e.atual.usuario = e.usuario;
                    e.atual.cifrada = s->isEncrypted();
                    mensagens << e.atual;
                    e.atual = Mensagem();
                    responder(s, "250 2.0.0 Ok: queued");
                } else {
                    // Undoes the client's dot stuffing: "..a" becomes ".a". The line ending
                    // removed above is put back as CR LF.
                    e.atual.dados += (l.startsWith("..") ? l.mid(1) : l) + "\r\n";
                }
                continue;
            }
            if (e.fase == Sessao::AuthPlain) {
                e.fase = Sessao::Comandos;
                // The decoded text is an authorisation name, the user and the password, parted by
                // zero bytes, hence parts 1 and 2. value() gives an empty part when one is absent.
                const QList<QByteArray> p = QByteArray::fromBase64(l).split('\0');
                autenticar(s, e, QString::fromUtf8(p.value(1)), QString::fromUtf8(p.value(2)));
                continue;
            }
            if (e.fase == Sessao::AuthUsuario) {
                e.usuario = QString::fromUtf8(QByteArray::fromBase64(l));
                e.fase = Sessao::AuthSenha;
                responder(s, "334 UGFzc3dvcmQ6");
                continue;
            }
            if (e.fase == Sessao::AuthSenha) {
                e.fase = Sessao::Comandos;
                autenticar(s, e, e.usuario, QString::fromUtf8(QByteArray::fromBase64(l)));
                continue;
            }
            // Four letters identify a command in either case, which is why STARTTLS is matched
            // below as "STAR". For "MAIL FROM:<a@b>" the argument starts at position 5, after the
            // space.
            const QByteArray cmd = l.left(4).toUpper();
            const QByteArray arg = l.mid(5).trimmed();
            if (cmd == "EHLO") {
                QByteArray r = "250-sink\r\n";
                if (tls == StartTls && anunciarStartTls && !s->isEncrypted())
                    r += "250-STARTTLS\r\n";
                // A hyphen after 250 announces more lines and a space marks the last one, so
                // 8BITMIME has to stay at the end.
                r += "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
                s->write(r);
            } else if (cmd == "HELO" || cmd == "NOOP" || cmd == "RSET") {
                if (cmd == "RSET")
                    e.atual = Mensagem();
                responder(s, "250 Ok");
            } else if (cmd == "STAR" && tls == StartTls && anunciarStartTls) {
                // This answer goes out in plain text first, because the client waits for it before
                // it begins the handshake.
                responder(s, "220 2.0.0 Pronto para TLS");
                s->startServerEncryption();
            } else if (cmd == "AUTH") {
                const QList<QByteArray> p = arg.split(' ');
                if (p.value(0).toUpper() == "PLAIN") {
                    if (p.size() > 1) {
                        const QList<QByteArray> c = QByteArray::fromBase64(p[1]).split('\0');
                        autenticar(s, e, QString::fromUtf8(c.value(1)), QString::fromUtf8(c.value(2)));
                    } else {
                        e.fase = Sessao::AuthPlain;
                        responder(s, "334 ");
                    }
                } else if (p.value(0).toUpper() == "LOGIN") {
                    if (p.size() > 1) {
                        e.usuario = QString::fromUtf8(QByteArray::fromBase64(p[1]));
                        e.fase = Sessao::AuthSenha;
                        responder(s, "334 UGFzc3dvcmQ6");
                    } else {
                        e.fase = Sessao::AuthUsuario;
                        responder(s, "334 VXNlcm5hbWU6");
                    }
                } else {
                    responder(s, "504 5.5.4 Mecanismo desconhecido");
                }
            } else if (cmd == "MAIL") {
                if (!usuario.isEmpty() && !e.logado) {
                    responder(s, "530 5.7.0 Autenticacao obrigatoria");
                } else {
                    e.atual = Mensagem();
                    e.atual.de = endereco(arg);
                    responder(s, "250 2.1.0 Ok");
                }
            } else if (cmd == "RCPT") {
                const QString a = endereco(arg);
                // A refused address stays out of the envelope, while the message can go on to the
                // other recipients.
                if (recusar.contains(a, Qt::CaseInsensitive)) {
                    responder(s, "550 5.1.1 Destinatario desconhecido: " + a.toUtf8());
                } else {
                    e.atual.para << a;
                    responder(s, "250 2.1.5 Ok");
                }
            } else if (cmd == "DATA") {
                e.fase = Sessao::Dados;
                responder(s, "354 Termine com <CR><LF>.<CR><LF>");
            } else if (cmd == "QUIT") {
                responder(s, "221 2.0.0 Tchau");
                s->disconnectFromHost();
            } else {
                responder(s, "502 5.5.2 Comando desconhecido");
            }
        }
    }

    // "FROM:<a@b>" -> "a@b"
    static QString endereco(const QByteArray &arg)
    {
        // For "FROM:<a@b> SIZE=10" i is 5 and j is 9, so three characters from position 6 are
        // taken and the parameter is dropped. Without brackets, what follows the colon is
        // returned.
        const qsizetype i = arg.indexOf('<'), j = arg.indexOf('>');
        return i >= 0 && j > i ? QString::fromUtf8(arg.mid(i + 1, j - i - 1)) : QString::fromUtf8(arg.mid(arg.indexOf(':') + 1));
    }
};
