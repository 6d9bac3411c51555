/*
 * Hashes passwords with libsodium and checks typed ones against a stored hash; both calls first
 * make sure the library is initialised.
 */
#include "Senha.h"

#include <sodium.h>
#include <stdexcept>

static void iniciarSodium()
{
    // sodium_init answers 1 when the library is already initialised, so only a negative result is
    // a failure.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QString hashsenha(const QString &senha)
{
    iniciarSodium();
    const QByteArray bytes = senha.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The string carries its own salt and cost settings, so conferesenha needs nothing else
    // stored.
    return QString::fromLatin1(out);
}

bool conferesenha(const QString &digitada, const QString &hash)
{
    iniciarSodium();
    if (hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray bytes = digitada.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}
