#pragma once
// The update manifest and the rules for choosing what to download.
#include "result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tarvel::update {

struct SemVer {
    unsigned long long major = 0, minor = 0, patch = 0;
    QString prerelease; // empty for a release
};

std::optional<SemVer> parseSemVer(const QString& text);
// <0, 0, >0 as a is older than, equal to or newer than b (build metadata ignored, pre-releases older).
int compare(const SemVer& a, const SemVer& b);

struct Offer {
    QString version;
    QString notes;
    QString pubDate;
    QUrl url;
    QByteArray signature; // Base64 of the signature file
};

// The offer, nullopt when there is no update, or why the answer could not be used.
using CheckOutcome = Result<std::optional<Offer>>;

// The platform key of this build, e.g. "linux-x86_64" or "darwin-aarch64".
QString currentTarget();

// Reads an answer of the update endpoint: 204 → no update; 200 with a manifest whose version is newer than
// running → the offer for target; anything else → an error that the caller keeps to itself.
CheckOutcome readManifestAnswer(int status, const QByteArray& body, const QString& running,
                                const QString& target);

// The endpoint and every package address must be HTTPS.
bool isAllowedUpdateUrl(const QUrl& url);

} // namespace tarvel::update
