/*
 * Wraps libsodium for pass-phrase hashing, random tokens, UUIDs, digests and generated
 * pass-phrases. Every function that calls libsodium first calls ready(), so sodium_init has run
 * before any other call.
 */
#include "auth/crypto.h"

#include <sodium.h>

#include <array>

namespace demo::crypto {

bool ready() {
    // A function-local static runs sodium_init once, even across threads, and keeps its result.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString hashPassphrase(const QString& phrase) {
    ready();
    const QByteArray bytes = phrase.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // Interactive limits: a sign-in costs tens of milliseconds and 64 MiB, enough against guessing offline.
    if (crypto_pwhash_str(out.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        // An empty string marks failure, and verifyPassphrase refuses an empty stored hash.
        return {};
    }
    // The hash string is NUL-terminated ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out.data());
}

bool verifyPassphrase(const QString& stored, const QString& phrase) {
    ready();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = phrase.toUtf8();
    return !hash.isEmpty() && crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                                       static_cast<unsigned long long>(bytes.size())) == 0;
}

// Checks the phrase against a hash of a random token and drops the result, so the call costs about
// as much as a real check; the decoy is hashed once, on first use.
void verifyAgainstNothing(const QString& phrase) {
    static const QString decoy = hashPassphrase(randomToken());
    verifyPassphrase(decoy, phrase);
}

QString randomToken() {
    ready();
    std::array<unsigned char, 32> raw{};
    // 32 random bytes become 43 characters of URL-safe Base64 without padding.
    randombytes_buf(raw.data(), raw.size());
    const QByteArray bytes(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString digest(const QByteArray& bytes) {
    ready();
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    // Unkeyed BLAKE2b with a 32-byte output, giving 64 hex characters.
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size())).toHex());
}

QString tokenDigest(const QString& token) {
    // Tokens from randomToken are ASCII, so toLatin1 loses nothing.
    return digest(token.toLatin1());
}

QString randomUuid() {
    ready();
    std::array<unsigned char, 16> raw{};
    randombytes_buf(raw.data(), raw.size());
    // Sets the version-4 bits and the RFC 4122 variant bits; the hex is then split 8-4-4-4-12.
    raw[6] = static_cast<unsigned char>((raw[6] & 0x0fU) | 0x40U);
    raw[8] = static_cast<unsigned char>((raw[8] & 0x3fU) | 0x80U);
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size())).toHex();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' +
                               hex.mid(16, 4) + '-' + hex.mid(20));
}

QString generatePassphrase() {
    ready();
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    constexpr auto size = static_cast<std::uint32_t>(sizeof(alphabet) - 1);
    QString out;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            out.append(QLatin1Char('-'));
        }
        for (int i = 0; i < 4; ++i) {
            // randombytes_uniform picks without modulo bias; 16 picks from 31 characters give four
            // dash-separated groups, 19 characters in all.
            out.append(QLatin1Char(alphabet[randombytes_uniform(size)]));
        }
    }
    return out;
}

} // namespace demo::crypto
