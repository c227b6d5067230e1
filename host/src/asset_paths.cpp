/*
 * Turns a request URL into a lookup key, resolves that key against one embedded file set with
 * fallbacks, names the served file's MIME type and expands its Brotli-compressed bytes. The
 * functions share no state: requestKey feeds resolveAsset, whose ResolvedAsset carries the key
 * that was actually found (read by mimeTypeFor) and the stored bytes (expanded by decompress).
 */
#include "asset_paths.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace tarvel {

QByteArray requestKey(const QUrl& url) {
    // The path is taken fully encoded and decoded only after the trailing slash is cut, so an
    // encoded "%2F" at the end is never mistaken for that slash.
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.endsWith('/')) {
        path.chop(1);
    }
    path = QByteArray::fromPercentEncoding(path);
    if (path.isEmpty()) {
        // Both "" and "/" end here, since "/" loses its only character to the chop above.
        return QByteArrayLiteral("/index.html");
    }
    return path;
}

std::optional<ResolvedAsset> resolveAsset(const QByteArray& key, AssetFinder find) {
    // Files of the asset folders are never routes of the interface: a missing script or picture is
    // "not found" rather than the start page served under a script's name.
    const bool assetFolder = key.startsWith("/assets/") || key.startsWith("/images/");
    // For key "/reports" the tries are "/reports", "/reports.html", "/reports/index.html", then
    // "/index.html".
    const std::array<QByteArray, 4> candidates = {key, key + ".html", key + "/index.html",
                                                  QByteArrayLiteral("/index.html")};
    const std::size_t steps = assetFolder ? 3 : 4;
    for (std::size_t i = 0; i < steps; ++i) {
        const QByteArray& candidate = candidates[i];
        // The view points into the candidate held by the array, which outlives the call.
        if (auto stored = find(std::string_view(candidate.constData(), std::size_t(candidate.size())))) {
            return ResolvedAsset{candidate, *stored};
        }
    }
    return std::nullopt;
}

QByteArray mimeTypeFor(const QByteArray& key) {
    static const std::array<std::pair<const char*, const char*>, 22> types = {{
        {".html", "text/html"},       {".htm", "text/html"},
        {".js", "text/javascript"},   {".mjs", "text/javascript"},
        {".css", "text/css"},         {".json", "application/json"},
        {".map", "application/json"}, {".webmanifest", "application/manifest+json"},
        {".svg", "image/svg+xml"},    {".png", "image/png"},
        {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},        {".webp", "image/webp"},
        {".ico", "image/x-icon"},     {".woff2", "font/woff2"},
        {".woff", "font/woff"},       {".ttf", "font/ttf"},
        {".otf", "font/otf"},         {".wasm", "application/wasm"},
        {".txt", "text/plain"},       {".xml", "application/xml"},
    }};
    const qsizetype slash = key.lastIndexOf('/');
    const qsizetype dot = key.lastIndexOf('.');
    // Only a dot in the last path element counts: "/v1.2/readme" has its dot before the last slash
    // and falls through to octet-stream; with no dot, -1 never exceeds the slash index.
    if (dot > slash) {
        // The extension keeps its dot and is lowercased, so "/logo.PNG" matches ".png".
        const QByteArray ext = key.mid(dot).toLower();
        for (const auto& [suffix, type] : types) {
            if (ext == suffix) {
                return type;
            }
        }
    }
    return QByteArrayLiteral("application/octet-stream");
}

Result<QByteArray> decompress(const StoredAsset& stored) {
    // The buffer is sized from the recorded original size; outSize goes in as that capacity and
    // comes back as the count the decoder wrote.
    QByteArray out(qsizetype(stored.originalSize), Qt::Uninitialized);
    std::size_t outSize = stored.originalSize;
    const auto result = BrotliDecoderDecompress(stored.size, stored.data, &outSize,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    // A decode that succeeds but writes fewer bytes than recorded is refused as well.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || outSize != stored.originalSize) {
        return fail(QStringLiteral("the stored bytes are damaged"));
    }
    return out;
}

} // namespace tarvel
