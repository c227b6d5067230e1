#pragma once
// Serves a built interface directory with the single-page fallback.
#include <QByteArray>
#include <QString>

#include <optional>

namespace demo {

struct StaticFile {
    QByteArray body;
    QByteArray mimeType;
};

// A request path resolved inside root: the file itself, path + ".html", path + "/index.html", and for
// anything outside the asset folders the start page. Never leaves root.
std::optional<StaticFile> resolveStatic(const QString& root, const QString& urlPath);

} // namespace demo
