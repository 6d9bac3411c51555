#pragma once

// Secrets the program must hand on as typed (the SMTP passwords of EMAIL.SENHA, the
// web-export password CONFIG.OSWSENHA; later the other exchanges' passwords) cannot be
// hashed, so they are kept encrypted at rest:
//
//   - the key is the installation's, config.ini [geral] "chavesegredos": 64 hexadecimal
//     digits (32 bytes), set once by the administrator and copied to every workstation
//     (for example: od -An -tx1 -N32 /dev/urandom | tr -d ' \n');
//   - the stored form is "sbx1:" + base64(nonce | secretbox), libsodium's
//     crypto_secretbox_easy (XSalsa20-Poly1305) over the UTF-8 text, with a random nonce
//     per value;
//   - a value stored under another key, a damaged value or one that is not in this form
//     does not decrypt: the screen asks for the password again.
//
// Screens show these secrets masked and never log them.
#include <QString>
#include <optional>
#include <stdexcept>

namespace segredo {

// The config.ini key (section "geral") that holds the installation's key.
extern const QString CHAVE_INI;
// Prefix of the stored form.
extern const QString PREFIXO;

class Erro : public std::runtime_error {
public:
    explicit Erro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// True when config.ini beside the program holds a usable key.
bool chaveconfigurada();

// The stored form of the text under the installation's key; an empty text stays empty.
// Throws segredo::Erro (with a message for the user) when no usable key is configured.
QString cifrar(const QString &texto);
// The text behind a stored value; empty for an empty value; nothing when there is no key
// or the value does not decrypt under it.
std::optional<QString> decifrar(const QString &guardado);

// The same with an explicit key of 64 hexadecimal digits.
QString cifrar(const QString &texto, const QString &chavehex);
std::optional<QString> decifrar(const QString &guardado, const QString &chavehex);

// A new random key of 64 hexadecimal digits.
QString novachave();

} // namespace segredo
