#include "Segredo.h"

#include <QByteArray>
#include <sodium.h>

#include "IniFile.h"

namespace segredo {

const QString CHAVE_INI = QStringLiteral("chavesegredos");
const QString PREFIXO = QStringLiteral("sbx1:");

namespace {

void iniciar()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw Erro(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
}

// The 32 key bytes, or empty when the text is not 64 hexadecimal digits.
QByteArray chavebytes(const QString &chavehex)
{
    const QString t = chavehex.trimmed();
    if (t.size() != 2 * int(crypto_secretbox_KEYBYTES))
        return {};
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return {};
    }
    return QByteArray::fromHex(t.toLatin1());
}

QString chaveinstalacao()
{
    return IniFile(configIniPath()).readString(QStringLiteral("geral"), CHAVE_INI);
}

} // namespace

bool chaveconfigurada()
{
    return !chavebytes(chaveinstalacao()).isEmpty();
}

QString cifrar(const QString &texto)
{
    if (texto.isEmpty())
        return QString();
    const QString chave = chaveinstalacao();
    if (chavebytes(chave).isEmpty())
        throw Erro(QStringLiteral("A chave de criptografia das senhas (\"%1\" na seção [geral] do config.ini) "
                                  "não está configurada nesta estação. Peça ao administrador do sistema para "
                                  "configurá-la; sem ela a senha não pode ser gravada.")
                       .arg(CHAVE_INI));
    return cifrar(texto, chave);
}

std::optional<QString> decifrar(const QString &guardado)
{
    if (guardado.isEmpty())
        return QString();
    return decifrar(guardado, chaveinstalacao());
}

QString cifrar(const QString &texto, const QString &chavehex)
{
    if (texto.isEmpty())
        return QString();
    iniciar();
    const QByteArray chave = chavebytes(chavehex);
    if (chave.isEmpty())
        throw Erro(QStringLiteral("Chave de criptografia inválida."));
    const QByteArray claro = texto.toUtf8();
    QByteArray saida(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + claro.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(saida.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(claro.constData()), quint64(claro.size()), nonce,
                          reinterpret_cast<const unsigned char *>(chave.constData()));
    return PREFIXO + QString::fromLatin1(saida.toBase64());
}

std::optional<QString> decifrar(const QString &guardado, const QString &chavehex)
{
    if (guardado.isEmpty())
        return QString();
    const QByteArray chave = chavebytes(chavehex);
    if (chave.isEmpty() || !guardado.startsWith(PREFIXO))
        return std::nullopt;
    iniciar();
    const auto base64 = QByteArray::fromBase64Encoding(guardado.mid(PREFIXO.size()).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        return std::nullopt;
    const QByteArray &dados = *base64;
    const int cabeca = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (dados.size() < cabeca)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(dados.constData());
    QByteArray claro(dados.size() - cabeca, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(claro.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(dados.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(chave.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(claro);
}

QString novachave()
{
    iniciar();
    QByteArray chave(int(crypto_secretbox_KEYBYTES), '\0');
    randombytes_buf(chave.data(), size_t(chave.size()));
    return QString::fromLatin1(chave.toHex());
}

} // namespace segredo
