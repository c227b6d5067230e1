/*
 * Tests how a request URL becomes an embedded-asset key and how resolveAsset walks its fallback
 * chain over the test_assets set. Query and fragment are dropped, percent-encoding is decoded, one
 * trailing slash is removed, and an extensionless path tries .html and then /index.html. Unknown
 * routes fall back to /index.html, while missing files under the asset folders stay not found.
 * Further cases check exact key lookup, the set size, that decompress refuses a truncated asset,
 * and the mapping from extension to MIME type.
 */
#include "asset_paths.h"

#include <gtest/gtest.h>

// Makes test_assets::findStoredAsset and test_assets::storedAssetCount, used below, available
// here.
TARVEL_DECLARE_ASSET_SET(test_assets)

namespace {

using tarvel::decompress;
using tarvel::mimeTypeFor;
using tarvel::requestKey;
using tarvel::resolveAsset;

// Pairs one request with its expected outcome; body is only a prefix of the decompressed bytes, so
// cases need not hold whole files.
struct PathCase {
    const char* url;
    const char* servedKey; // nullptr: not found after the whole chain
    const char* body;
};

// gtest uses a PrintTo it finds for the parameter type, so failure messages show the URL instead
// of a byte dump.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.url;
}

class ServedPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ServedPath, ResolvesThroughTheFallbackChain) {
    const auto& c = GetParam();
    // requestKey turns the URL into a lookup key, and resolveAsset tries that key and its
    // fallbacks against findStoredAsset.
    const auto resolved =
        resolveAsset(requestKey(QUrl(QString::fromUtf8(c.url))), &test_assets::findStoredAsset);
    if (c.servedKey == nullptr) {
        EXPECT_FALSE(resolved.has_value());
        return;
    }
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->key, QByteArray(c.servedKey));
    // Stored assets are compressed, so the prefix is compared after decompressing, which also
    // proves the stored bytes are intact.
    const auto bytes = decompress(resolved->stored);
    ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
    EXPECT_TRUE(bytes->startsWith(c.body)) << bytes->toStdString();
}

// Cases are named by index, since the URLs hold characters gtest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServedPath,
    ::testing::Values(
        PathCase{"tarvel://localhost/index.html", "/index.html", "<!doctype html>"},
        PathCase{"tarvel://localhost/", "/index.html", "<!doctype html>"},
        PathCase{"tarvel://localhost", "/index.html", "<!doctype html>"},
        PathCase{"tarvel://localhost/assets/app-1a2b.js", "/assets/app-1a2b.js", "console.log"},
        PathCase{"tarvel://localhost/assets/app-1a2b.js?v=1", "/assets/app-1a2b.js", "console.log"},
        PathCase{"tarvel://localhost/assets/style.css#top", "/assets/style.css", "body{"},
        // One trailing slash is dropped, so a file is found with it too.
        PathCase{"tarvel://localhost/assets/style.css/", "/assets/style.css", "body{"},
        PathCase{"tarvel://localhost/images/%D0%9E%D1%82%D1%87%D1%91%D1%82%D1%8B/"
                 "%D1%81%D0%B2%D0%BE%D0%B4%D0%BA%D0%B0.txt",
                 "/images/Отчёты/сводка.txt", "отчёт"},
        PathCase{"tarvel://localhost/images/Отчёты/сводка.txt", "/images/Отчёты/сводка.txt", "отчёт"},
        PathCase{"tarvel://localhost/docs/guide", "/docs/guide.html", "guide"},
        PathCase{"tarvel://localhost/docs/", "/docs/index.html", "docs home"},
        PathCase{"tarvel://localhost/docs", "/docs/index.html", "docs home"},
        // Routes of the single-page interface are not files: they load the start page.
        PathCase{"tarvel://localhost/login", "/index.html", "<!doctype html>"},
        PathCase{"tarvel://localhost/people/employees/r/17?tab=docs", "/index.html", "<!doctype html>"},
        // A missing file of the asset folders is not found: a script answered with HTML would fail obscurely.
        PathCase{"tarvel://localhost/assets/x", nullptr, ""},
        PathCase{"tarvel://localhost/assets/index-old.js?v=1", nullptr, ""},
        PathCase{"tarvel://localhost/images/empty/none.svg", nullptr, ""},
        PathCase{"tarvel://localhost/assets/style", nullptr, ""},
        PathCase{"tarvel://localhost/assetsx/y", "/index.html", "<!doctype html>"}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::to_string(param.index); });

// The lookup here has no /index.html and maps /assets/app.js onto the stored hashed script. An
// unknown asset path still resolves to nothing, while the present key is found.
TEST(ServedPath, MissingAssetIsNotFoundWhenTheSetHasNoStartPage) {
    const auto none = [](std::string_view key) -> std::optional<tarvel::StoredAsset> {
        return key == "/assets/app.js" ? test_assets::findStoredAsset("/assets/app-1a2b.js") : std::nullopt;
    };
    EXPECT_FALSE(resolveAsset(requestKey(QUrl("tarvel://localhost/assets/x")), none).has_value());
    EXPECT_TRUE(resolveAsset(requestKey(QUrl("tarvel://localhost/assets/app.js")), none).has_value());
}

// Lookup does no normalising: the leading slash, case and extension must match exactly, and the
// empty key finds nothing. The set holds six assets, a count the startup test also passes in.
TEST(ServedPath, KeysAreExact) {
    EXPECT_TRUE(test_assets::findStoredAsset("/index.html").has_value());
    EXPECT_FALSE(test_assets::findStoredAsset("index.html").has_value());
    EXPECT_FALSE(test_assets::findStoredAsset("/INDEX.HTML").has_value());
    EXPECT_FALSE(test_assets::findStoredAsset("/index.htm").has_value());
    EXPECT_FALSE(test_assets::findStoredAsset("").has_value());
    EXPECT_EQ(test_assets::storedAssetCount(), 6u);
}

// Cutting one byte from the recorded size makes the stored data inconsistent, and decompress must
// report an error.
TEST(Decompress, RefusesDamagedBytes) {
    auto stored = *test_assets::findStoredAsset("/assets/app-1a2b.js");
    stored.size -= 1;
    EXPECT_FALSE(decompress(stored).ok());
}

// Matching ignores case, so .CSS gives text/css, and a dot that appears only in a directory name,
// as in /dir.v2/file, does not count as an extension.
TEST(MimeType, FollowsTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-AbC.js", "text/javascript"},
        {"/assets/index-AbC.CSS", "text/css"},
        {"/favicon.png", "image/png"},
        {"/images/empty/nothing.svg", "image/svg+xml"},
        {"/images/a.jpeg", "image/jpeg"},
        {"/images/a.webp", "image/webp"},
        {"/assets/inter.woff2", "font/woff2"},
        {"/assets/data.json", "application/json"},
        {"/assets/no-extension", "application/octet-stream"},
        {"/dir.v2/file", "application/octet-stream"},
    };
    for (const auto& [key, type] : cases) {
        EXPECT_EQ(mimeTypeFor(key), QByteArray(type)) << key;
    }
}

} // namespace
