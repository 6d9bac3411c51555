#pragma once

// E-mail over SMTP (libcurl): a plain-text message, or a MIME message with its attachments,
// sent through one account. Blind copies go in the envelope only. A password travels only
// over TLS: an account that logs in without TLS is sent with STARTTLS required.
//
//     smtp::Account conta;
//     conta.host = "smtp.exemplo.com.br";
//     conta.port = 587;
//     conta.security = smtp::Security::StartTls;
//     conta.login = true;
//     conta.user = "vendas@exemplo.com.br";
//     conta.password = senha;
//     smtp::Message m;
//     m.from = "vendas@exemplo.com.br";
//     m.to = {"cliente@exemplo.com.br"};
//     m.bcc = {"gerente@exemplo.com.br"};
//     m.subject = "Pedido de Venda nº 000123";
//     m.text = "Segue o pedido.";
//     m.attachments = {arquivoPdf};
//     smtp::send(conta, m); // throws smtp::Error with the reason, the server's reply included
#include <QString>
#include <QStringList>
#include <atomic>
#include <stdexcept>

namespace smtp {

enum class Security {
    None,        // plain connection (only without login)
    StartTls,    // plain connection turned into TLS before anything else (required)
    ImplicitTls, // TLS from the first byte
};

struct Account {
    QString host;
    int port = 25;
    Security security = Security::None;
    bool login = false; // authenticates with user and password
    QString user;
    QString password;
    QString caFile;     // certificates to trust instead of the system's; empty: the system's
};

struct Message {
    QString from;            // the sender's address
    QString fromName;        // shown beside it; optional
    QStringList to;          // the To header and the envelope
    QStringList bcc;         // the envelope only
    QString subject;
    QString text;            // plain text
    QStringList attachments; // file paths, each attached under its file name
};

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// True when the text is a bare address (no blanks, controls, brackets or separators).
bool validAddress(const QString &address);

// Sends the message; throws Error on any failure (a refused or unreadable attachment, an
// invalid address, the connection, TLS, the login, a refused recipient or message). Setting
// *abort stops a send in progress.
void send(const Account &account, const Message &message, const std::atomic_bool *abort = nullptr);

} // namespace smtp
