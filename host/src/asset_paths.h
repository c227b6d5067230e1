#pragma once
// How a request of the private scheme maps to an embedded file. Pure logic, no Qt event loop needed.
#include "embedded_set.h"
#include "result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tarvel {

// The lookup key of a request: the path without query and fragment, one trailing "/" dropped,
// percent-decoded to UTF-8 bytes; an empty path means the start page.
QByteArray requestKey(const QUrl& url);

struct ResolvedAsset {
    QByteArray key; // the key that was served, which names its MIME type
    StoredAsset stored;
};

// Tries the key, then key + ".html", then key + "/index.html", then "/index.html", so every route of the
// single-page interface loads the start page. The last step is skipped under "/assets/" and "/images/".
std::optional<ResolvedAsset> resolveAsset(const QByteArray& key, AssetFinder find);

// MIME type from the served key's extension.
QByteArray mimeTypeFor(const QByteArray& key);

// Decompresses a stored file; fails when the stored bytes are damaged.
Result<QByteArray> decompress(const StoredAsset& stored);

} // namespace tarvel
