/*
 * Parses minisign key and signature files and checks a signature with libsodium. The text is split
 * into lines, the Base64 lines are decoded strictly, and the fixed-size fields are copied into
 * PublicKey and Signature. verify then checks the key ids, the Ed25519 signature over the file or
 * its BLAKE2b digest, and the global signature over the trusted comment. Any mismatch gives
 * nullopt or false, never a partial result.
 */
#include "minisign.h"

#include <sodium.h>

#include <QList>

#include <algorithm>

namespace tarvel::update {

namespace {

bool sodiumReady() {
    // sodium_init runs once per process; it returns 1 when already initialised, which still counts
    // as ready, and -1 on failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        out.append(line);
    }
    // Only trailing empty lines are dropped, so a final newline leaves the line count unchanged,
    // while a blank line inside the file changes it.
    while (!out.isEmpty() && out.last().isEmpty()) {
        out.removeLast();
    }
    return out;
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
    // Surrounding whitespace is trimmed, but any invalid character inside aborts the decode
    // instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

// Copies exactly N bytes from offset without bounds checks, so callers check the decoded size
// first.
template <std::size_t N>
void copyInto(std::array<unsigned char, N>& out, const QByteArray& from, qsizetype offset) {
    std::copy_n(reinterpret_cast<const unsigned char*>(from.constData() + offset), N, out.begin());
}

} // namespace

std::optional<PublicKey> parsePublicKeyFile(const QByteArray& keyFile) {
    const auto all = lines(keyFile);
    if (all.size() != 2 || !all[0].startsWith("untrusted comment: ")) {
        return std::nullopt;
    }
    const auto raw = strictBase64(all[1]);
    // 42 bytes: a 2-byte algorithm tag Ed, an 8-byte key id at offset 2 and the 32-byte key at
    // offset 10.
    if (!raw || raw->size() != 42 || !raw->startsWith("Ed")) {
        return std::nullopt;
    }
    PublicKey key;
    copyInto(key.keyId, *raw, 2);
    copyInto(key.key, *raw, 10);
    return key;
}

std::optional<PublicKey> parsePublicKeySetting(const QByteArray& base64OfKeyFile) {
    const auto file = strictBase64(base64OfKeyFile);
    return file ? parsePublicKeyFile(*file) : std::nullopt;
}

std::optional<Signature> parseSignatureFile(const QByteArray& signatureFile) {
    const auto all = lines(signatureFile);
    if (all.size() != 4 || !all[0].startsWith("untrusted comment: ") ||
        !all[2].startsWith("trusted comment: ")) {
        return std::nullopt;
    }
    const auto raw = strictBase64(all[1]);
    const auto global = strictBase64(all[3]);
    // 74 bytes: a 2-byte tag, an 8-byte key id at offset 2 and the 64-byte signature at offset 10;
    // the global signature line must decode to exactly 64 bytes.
    if (!raw || raw->size() != 74 || !global || global->size() != 64) {
        return std::nullopt;
    }
    Signature sig;
    if (raw->startsWith("ED")) {
        sig.prehashed = true;
    } else if (raw->startsWith("Ed")) {
        sig.prehashed = false;
    } else {
        return std::nullopt;
    }
    copyInto(sig.keyId, *raw, 2);
    copyInto(sig.signature, *raw, 10);
    // sizeof counts the terminating zero, hence the minus one to skip just the 17 characters of
    // the prefix.
    sig.trustedComment = all[2].mid(qsizetype(sizeof("trusted comment: ") - 1));
    copyInto(sig.globalSignature, *global, 0);
    return sig;
}

std::optional<Signature> parseSignatureSetting(const QByteArray& base64OfSignatureFile) {
    const auto file = strictBase64(base64OfSignatureFile);
    return file ? parseSignatureFile(*file) : std::nullopt;
}

bool verify(const PublicKey& key, const Signature& signature, const QByteArray& content) {
    if (!sodiumReady() || key.keyId != signature.keyId) {
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(content.constData());
    int fileCheck = -1;
    if (signature.prehashed) {
        // ED signatures cover the 64-byte unkeyed BLAKE2b digest of the content, so the digest
        // size must be crypto_generichash_BYTES_MAX.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data, std::size_t(content.size()), nullptr, 0);
        fileCheck = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                                key.key.data());
    } else {
        fileCheck = crypto_sign_verify_detached(signature.signature.data(), data, std::size_t(content.size()),
                                                key.key.data());
    }
    if (fileCheck != 0) {
        return false;
    }
    // The trusted comment is signed together with the file's signature, so neither can be swapped.
    QByteArray global(reinterpret_cast<const char*>(signature.signature.data()), 64);
    global += signature.trustedComment;
    return crypto_sign_verify_detached(signature.globalSignature.data(),
                                       reinterpret_cast<const unsigned char*>(global.constData()),
                                       std::size_t(global.size()), key.key.data()) == 0;
}

} // namespace tarvel::update
