// Signature checks against files signed by Debian's minisign tool, and the manifest rules.
#include "update/manifest.h"
#include "update/minisign.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tarvel::update;

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function; a file that
// fails to open records a failure and yields empty bytes, which the parsers then reject.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT here only leaves this helper, so the caller keeps going after a failed open and fails
// later when minisign finds no file.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the minisign executable found on PATH; a run longer than 20 seconds or a nonzero exit fails
// the current test and prints minisign's stderr.
void minisign(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("minisign"), args);
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Two key pairs and one package signed in both forms, made once for the whole suite.
class Signatures : public ::testing::Test {
  protected:
    // Key pairs are made without a password (-W), so no prompt blocks the process. The package is
    // 17 bytes repeated 1000 times, 17000 bytes; the explicit length keeps the embedded NUL bytes
    // that a plain literal would cut off. Key a signs it twice, in the default prehashed form with
    // a trusted comment and in the legacy form (-l); key b signs it once.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        const QString d = dir->path();
        for (const char* name : {"a", "b"}) {
            minisign({"-G", "-W", "-p", d + "/" + name + ".pub", "-s", d + "/" + name + ".key"});
        }
        writeAll(d + "/package.tar.gz", QByteArray("package bytes \x00\x01\x02", 17).repeated(1000));
        minisign({"-S", "-s", d + "/a.key", "-m", d + "/package.tar.gz", "-x", d + "/prehashed.minisig", "-t",
                  "tarvel 1.0.2"});
        minisign({"-S", "-l", "-s", d + "/a.key", "-m", d + "/package.tar.gz", "-x", d + "/legacy.minisig"});
        minisign({"-S", "-s", d + "/b.key", "-m", d + "/package.tar.gz", "-x", d + "/other-key.minisig"});
    }
    static void TearDownTestSuite() { delete dir; }
    // Paths resolve only after SetUpTestSuite has created dir.
    static QString path(const char* name) { return dir->path() + "/" + name; }
    static QTemporaryDir* dir;
};
QTemporaryDir* Signatures::dir = nullptr;

// A setting is the Base64 of the whole .pub or .minisig file, not of the key line inside it.
TEST_F(Signatures, KeysAndSignaturesParseFromTheirSettings) {
    const auto key = parsePublicKeySetting(readAll(path("a.pub")).toBase64());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(readAll(path("a.pub")).toBase64().size(), 152) << "the setting is 152 characters";
    const auto sig = parseSignatureSetting(readAll(path("prehashed.minisig")).toBase64());
    ASSERT_TRUE(sig.has_value());
    EXPECT_TRUE(sig->prehashed);
    EXPECT_EQ(sig->trustedComment, QByteArray("tarvel 1.0.2"));
    EXPECT_FALSE(parseSignatureFile(readAll(path("legacy.minisig")))->prehashed);

    // Rejected inputs: empty, characters outside Base64, well-formed Base64 whose content is not a
    // minisign file, and the raw file without the Base64 wrapping.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not base64 !!"), QByteArray("dW50cnVzdGVk"),
                                  readAll(path("a.pub")) /* the file itself, not its Base64 */}) {
        EXPECT_FALSE(parsePublicKeySetting(bad).has_value()) << bad.toStdString();
        EXPECT_FALSE(parseSignatureSetting(bad).has_value()) << bad.toStdString();
    }
}

// Each failing case changes one thing from a valid pair: the content, the signing key, the claimed
// key id, the verifying key or the trusted comment.
TEST_F(Signatures, OnlyTheRightKeyOverTheRightBytesVerifies) {
    const auto key = *parsePublicKeyFile(readAll(path("a.pub")));
    const auto otherKey = *parsePublicKeyFile(readAll(path("b.pub")));
    const QByteArray package = readAll(path("package.tar.gz"));
    QByteArray tampered = package;
    // Flips the lowest bit of byte 100.
    tampered[100] = char(tampered[100] ^ 1);
    const auto prehashed = *parseSignatureFile(readAll(path("prehashed.minisig")));
    const auto legacy = *parseSignatureFile(readAll(path("legacy.minisig")));
    const auto byOtherKey = *parseSignatureFile(readAll(path("other-key.minisig")));
    // Changing only the trusted comment must fail, because the global signature covers the
    // signature together with its comment.
    auto forgedComment = prehashed;
    forgedComment.trustedComment = "tarvel 9.9.9";
    // Carries key a's id with key b's signature bytes, so a match on the id alone must not pass.
    auto otherKeyIdSameBytes = byOtherKey;
    otherKeyIdSameBytes.keyId = key.keyId; // claims key a, signed by b

    // Holds references, so each case reads the locals above, which outlive the array.
    struct Case {
        const char* what;
        const PublicKey& key;
        const Signature& sig;
        const QByteArray& content;
        bool valid;
    };
    const Case cases[] = {
        {"prehashed", key, prehashed, package, true},
        {"legacy", key, legacy, package, true},
        {"tampered package", key, prehashed, tampered, false},
        {"tampered package, legacy", key, legacy, tampered, false},
        {"signed by another key", key, byOtherKey, package, false},
        {"another key's id forged", key, otherKeyIdSameBytes, package, false},
        {"verified with the wrong key", otherKey, prehashed, package, false},
        {"trusted comment changed", key, forgedComment, package, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verify(c.key, c.sig, c.content), c.valid) << c.what;
    }
}

// Cases follow SemVer precedence: numeric components compare as numbers (1.10.0 above 1.9.9), a
// pre-release sorts below its release, numeric identifiers compare as numbers (rc.2 below rc.10),
// an alphanumeric identifier outranks a numeric one, and build metadata after + is ignored.
TEST(SemVerCompare, FollowsPrecedence) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.0.2", "1.0.1", 1},         {"1.0.1", "1.0.1", 0},
        {"1.0.0", "1.0.1", -1},        {"1.10.0", "1.9.9", 1},
        {"2.0.0", "1.99.99", 1},       {"1.0.2-beta.1", "1.0.1", 1},
        {"1.0.1-rc.1", "1.0.1", -1},   {"1.0.1-rc.2", "1.0.1-rc.10", -1},
        {"1.0.1-alpha", "1.0.1-1", 1}, {"1.0.1+build.7", "1.0.1", 0},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(compare(*parseSemVer(a), *parseSemVer(b)), expected) << a << " vs " << b;
    }
    // Rejected: empty, two or four components, a leading zero, a v prefix, an empty pre-release
    // and a non-numeric patch.
    for (const char* bad : {"", "1.0", "1.0.1.2", "01.0.1", "v1.0.1", "1.0.1-", "1.0.x"}) {
        EXPECT_FALSE(parseSemVer(bad).has_value()) << bad;
    }
}

TEST(Manifest, AnswersAreReadStrictly) {
    const QString running = QStringLiteral("1.0.1");
    const QString target = QStringLiteral("linux-x86_64");
    // Builds a manifest whose only platform entry is the target, so the version alone decides the
    // case; extra is spliced in after pub_date.
    const auto platforms = [](const char* version, const char* extra = "") {
        return QByteArray(R"({"version":")") + version +
               R"(","notes":"n","pub_date":"2026-12-01T10:00:00Z")" + extra +
               R"(,"platforms":{"linux-x86_64":{"url":"https://u.example/p.tar.gz","signature":"c2ln"}}})";
    };
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        int kind; // 0 no update, 1 offer, 2 error
    };
    // Statuses 204 and versions not above 1.0.1 mean no update; a package at the top level, or
    // under the target with a -app suffix, is offered; any other status, non-object JSON, an
    // unparsable version or date, no entry for the target, a missing field or a plain http package
    // URL is an error.
    const Case cases[] = {
        {"204", 204, "", 0},
        {"running version", 200, platforms("1.0.1"), 0},
        {"older version", 200, platforms("1.0.0"), 0},
        {"newer version", 200, platforms("1.0.2"), 1},
        {"top-level package", 200,
         R"({"version":"1.0.2","url":"https://u.example/p.tar.gz","signature":"c2ln"})", 1},
        {"package kind suffix", 200,
         R"({"version":"1.0.2","platforms":{"linux-x86_64-app":{"url":"https://u.example/p","signature":"c2ln"}}})",
         1},
        {"other status", 500, platforms("1.0.2"), 2},
        {"not JSON", 200, "<html>", 2},
        {"array", 200, "[]", 2},
        {"bad version", 200, R"({"version":"1.2","url":"https://u/p","signature":"s"})", 2},
        {"broken pub_date", 200,
         R"({"version":"1.0.2","pub_date":"yesterday","url":"https://u/p","signature":"s"})", 2},
        {"missing platform", 200,
         R"({"version":"1.0.2","platforms":{"darwin-aarch64":{"url":"https://u/p","signature":"s"}}})", 2},
        {"missing signature", 200, R"({"version":"1.0.2","url":"https://u/p"})", 2},
        {"missing url", 200, R"({"version":"1.0.2","signature":"s"})", 2},
        {"http package", 200, R"({"version":"1.0.2","url":"http://u/p","signature":"s"})", 2},
    };
    for (const auto& c : cases) {
        const auto outcome = readManifestAnswer(c.status, c.body, running, target);
        // The answer has two levels: an empty outer value is an error (2), an empty inner value is
        // no update (0), and a filled inner value is an offer (1).
        EXPECT_EQ(!outcome ? 2 : outcome->has_value() ? 1 : 0, c.kind) << c.what;
    }
    // value().value() throws if either level is empty, which fails the test.
    const auto offer = readManifestAnswer(200, platforms("1.0.2"), running, target).value().value();
    EXPECT_EQ(offer.version, QStringLiteral("1.0.2"));
    EXPECT_EQ(offer.url, QUrl(QStringLiteral("https://u.example/p.tar.gz")));
    // The signature text is passed on exactly as the manifest gives it, without decoding.
    EXPECT_EQ(offer.signature, QByteArray("c2ln"));
}

TEST(Manifest, OnlyHttpsAddressesAreUsed) {
    EXPECT_TRUE(isAllowedUpdateUrl(QUrl(QStringLiteral("https://updates.example/app/latest.json"))));
    EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("http://updates.example/app/latest.json"))));
    EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("file:///tmp/latest.json"))));
    // An https URL with an empty host is refused, so a host is required as well as the scheme.
    EXPECT_FALSE(isAllowedUpdateUrl(QUrl(QStringLiteral("https:///nohost"))));
}

} // namespace
