#pragma once
// libsodium behind small functions: pass phrases as argon2id strings, random tokens, and digests by which
// tokens are found without being stored.
#include <QByteArray>
#include <QString>

namespace demo::crypto {

// Initialises libsodium once; safe to call again. False when the library cannot start.
bool ready();

// An argon2id string (parameters and salt included), for the users table.
QString hashPassphrase(const QString& phrase);
bool verifyPassphrase(const QString& stored, const QString& phrase);
// Spends the same effort as a real check, so an unknown login is not told apart by the answer's speed.
void verifyAgainstNothing(const QString& phrase);

// 32 random bytes in URL-safe base64 without padding.
QString randomToken();
// Hex BLAKE2b-256 of a token: how tokens are looked up and the only form in which they are kept.
QString tokenDigest(const QString& token);
// Hex BLAKE2b-256 of any bytes (request bodies for idempotency, document numbers).
QString digest(const QByteArray& bytes);

// A random version-4 UUID.
QString randomUuid();

// A pass phrase for a demo account: four groups of four letters and digits, no look-alike characters.
QString generatePassphrase();

} // namespace demo::crypto
