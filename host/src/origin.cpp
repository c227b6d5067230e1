/*
 * Decides the window's start address and whether a URL shares its origin, so trust follows
 * whichever address the build opens.
 */
#include "origin.h"

#include "app_config.h"

namespace tarvel {

QUrl startAddress(bool developmentBuild) {
    if (developmentBuild) {
        return QUrl(QString::fromUtf8(config::kDevelopmentAddress));
    }
    return QUrl(QStringLiteral("tarvel://localhost/index.html"));
}

bool isTrustedPageUrl(const QUrl& url, bool developmentBuild) {
    const QUrl start = startAddress(developmentBuild);
    // A URL that carries user info is rejected even when the origin matches.
    return url.isValid() && url.scheme() == start.scheme() && url.host() == start.host() &&
           url.port() == start.port() && url.userInfo().isEmpty();
}

} // namespace tarvel
