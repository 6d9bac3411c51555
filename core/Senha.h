#pragma once

// Login secrets are kept as salted Argon2id hashes, never as typed.
#include <QString>

// The hash of a password, to be stored.
QString hashsenha(const QString &senha);
// True when the typed text is the password behind the stored hash.
bool conferesenha(const QString &digitada, const QString &hash);
