/*
 * Gathers the bytes of each connection until a whole request has arrived, then stores it in
 * pedidos and replies. A test sets resposta and responder before the client calls and points the
 * client at host(). No thread is used, so the test's event loop must run for a reply to go out.
 */
#pragma once

// Test helper: a small HTTP server on loopback standing for the CEP web service. It records
// each request and answers with the body set, or never answers (a slow service).
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class ServidorCep : public QTcpServer {
public:
    struct Pedido {
        QByteArray linha;     // "POST /web_cep.php? HTTP/1.1"
        QByteArray agente;    // User-Agent
        QByteArray corpo;
    };

    QByteArray resposta;      // body of the reply
    bool responder = true;
    QList<Pedido> pedidos;

    ServidorCep()
    {
        // No port is given, so the system picks a free one, and host() can name it only after this
        // call.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { ler(s); });
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

private:
    void ler(QTcpSocket *s)
    {
        QByteArray &dados = m_buffers[s];
        // TCP may split a request over several readyRead signals, so the bytes are kept per socket
        // between calls.
        dados += s->readAll();
        const int fim = dados.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        const QList<QByteArray> linhas = dados.left(fim).split('\n');
        int tamanho = 0;
        Pedido p;
        p.linha = linhas.value(0).trimmed();
        for (const QByteArray &l : linhas) {
            const QByteArray minuscula = l.toLower();
            if (minuscula.startsWith("content-length:"))
                tamanho = l.mid(15).trimmed().toInt();
            if (minuscula.startsWith("user-agent:"))
                p.agente = l.mid(11).trimmed();
        }
        // The 4 is the length of the blank-line separator: with fim = 100 and a 20-byte body, 124
        // bytes are needed. Without a Content-Length header tamanho stays 0 and the headers alone
        // complete the request.
        if (dados.size() < fim + 4 + tamanho)
            return;
        p.corpo = dados.mid(fim + 4, tamanho);
        pedidos << p;
        // dados refers to this entry and must not be used after the removal; p already holds what
        // was read.
        m_buffers.remove(s);
        // The request is already recorded and the socket stays open, so the client is left waiting
        // for its own timeout.
        if (!responder)
            return;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(resposta.size()) + "\r\n\r\n" + resposta);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
