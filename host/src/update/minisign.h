#pragma once
// Verification of minisign signatures with libsodium: the prehashed ("ED", BLAKE2b-512 of the file) and
// the legacy ("Ed", the file itself) forms, plus the signature over the trusted comment.
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace tarvel::update {

struct PublicKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

struct Signature {
    bool prehashed = true;
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 64> signature{};
    QByteArray trustedComment; // the text after "trusted comment: "
    std::array<unsigned char, 64> globalSignature{};
};

// The build setting holds the Base64 text of the whole two-line public-key file.
std::optional<PublicKey> parsePublicKeySetting(const QByteArray& base64OfKeyFile);
// The public-key file itself ("untrusted comment: …" then the Base64 key line).
std::optional<PublicKey> parsePublicKeyFile(const QByteArray& keyFile);
// The manifest carries the Base64 text of the whole signature file.
std::optional<Signature> parseSignatureSetting(const QByteArray& base64OfSignatureFile);
std::optional<Signature> parseSignatureFile(const QByteArray& signatureFile);

// True only when the key ids match, the file's signature holds and the trusted comment's signature holds.
bool verify(const PublicKey& key, const Signature& signature, const QByteArray& content);

} // namespace tarvel::update
