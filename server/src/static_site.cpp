/*
 * Maps a request path to a file under the interface root: the path itself, then with .html, then
 * as a folder's index.html, and otherwise the start page, except under the asset folders. Every
 * read goes through readInside, which returns nothing unless the file's canonical path lies inside
 * the root.
 */
#include "static_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace demo {

namespace {
std::optional<StaticFile> readInside(const QString& root, const QString& relative) {
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(QDir(root).filePath(relative));
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath resolves "..", symbolic links and missing files (empty), so this is the one guard.
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(canonicalRoot + QLatin1Char('/'))) {
        return std::nullopt;
    }
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray type =
        QMimeDatabase().mimeTypeForFile(canonical, QMimeDatabase::MatchExtension).name().toUtf8();
    // Normalises the JavaScript MIME type to text/javascript.
    if (type == "application/javascript") {
        type = "text/javascript";
    }
    return StaticFile{file.readAll(), type};
}
} // namespace

std::optional<StaticFile> resolveStatic(const QString& root, const QString& urlPath) {
    QString path = urlPath;
    // A trailing slash is dropped, so "/" becomes empty and then "/index.html".
    if (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        path = QStringLiteral("/index.html");
    }
    const bool assetFolder =
        path.startsWith(QLatin1String("/assets/")) || path.startsWith(QLatin1String("/images/"));
    const QString relative = path.mid(1);
    for (const QString& candidate :
         {relative, relative + QStringLiteral(".html"), relative + QStringLiteral("/index.html")}) {
        if (auto file = readInside(root, candidate)) {
            return file;
        }
    }
    // A missing asset gets no answer rather than the start page in its place.
    if (assetFolder) {
        return std::nullopt;
    }
    return readInside(root, QStringLiteral("index.html"));
}

} // namespace demo
