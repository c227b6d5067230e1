/*
 * Implements the save dialog command and the file write command, tied together by a FileScope. A
 * path the dialog returns is admitted to the scope, and the writer accepts only admitted paths, so
 * the page must get a path from dialog|save before fs|write_file can write there. Both sides
 * compare paths after normalizedPath, so different spellings of one file match.
 */
#include "file_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

namespace tarvel {

QString normalizedPath(const QString& path) {
    // Relative paths resolve against the process's current directory at the time of the call;
    // "/tmp/a/../b.xlsx" becomes "/tmp/b.xlsx".
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
}

void FileScope::admit(const QString& path) {
    admitted_.insert(normalizedPath(path));
}

bool FileScope::allows(const QString& path) const {
    // An empty path is refused before normalising, where it would otherwise become the current
    // directory.
    return !path.isEmpty() && admitted_.contains(normalizedPath(path));
}

QString safeFileName(const QString& proposed) {
    QString name = proposed;
    name.replace(u'\\', u'/');
    // After the backslash swap, "..\\x\\book.xlsx" keeps only "book.xlsx".
    name = name.section(u'/', -1);
    QString clean;
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control) {
            clean += c;
        }
    }
    clean = clean.trimmed();
    // These names would point at a folder, so the proposal becomes empty.
    if (clean == QLatin1String(".") || clean == QLatin1String("..")) {
        clean.clear();
    }
    return clean;
}

void registerFileCommands(CommandTable& table, FileScope& scope, AskSavePath ask) {
    // The scope is held by reference and must outlive the table.
    table.add(QStringLiteral("dialog|save"), [&scope, ask](const QJsonObject& args, const Reply& reply) {
        SaveRequest request;
        request.title = args.value(QStringLiteral("title")).toString();
        request.proposedName = safeFileName(args.value(QStringLiteral("defaultPath")).toString());
        const QJsonArray filters = args.value(QStringLiteral("filters")).toArray();
        // Only the first filter reaches the dialog.
        if (!filters.isEmpty()) {
            const QJsonObject first = filters.first().toObject();
            request.filterName = first.value(QStringLiteral("name")).toString();
            for (const auto& ext : first.value(QStringLiteral("extensions")).toArray()) {
                request.extensions << ext.toString();
            }
        }
        const auto picked = ask(request);
        // An empty pick is treated as a cancel, like nullopt.
        if (!picked || picked->isEmpty()) {
            reply(QJsonValue()); // cancelled: null, not an error
            return;
        }
        scope.admit(*picked);
        reply(QJsonValue(*picked));
    });

    table.add(QStringLiteral("fs|write_file"), [&scope](const QJsonObject& args, const Reply& reply) {
        const QString path = args.value(QStringLiteral("path")).toString();
        if (!scope.allows(path)) {
            reply(fail(QStringLiteral("forbidden path: %1").arg(path)));
            return;
        }
        // Text outside Latin-1 turns into '?' on conversion, which the strict decode then rejects.
        const auto contents =
            QByteArray::fromBase64Encoding(args.value(QStringLiteral("contents")).toString().toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!contents) {
            reply(fail(QStringLiteral("invalid args: `contents` must be Base64")));
            return;
        }
        // Written beside and moved into place, so a failed write never leaves half a workbook.
        QSaveFile file(normalizedPath(path));
        // A short write or a failed commit answers with the file's error text; an uncommitted save
        // file leaves the target untouched.
        if (!file.open(QIODevice::WriteOnly) || file.write(*contents) != (*contents).size() ||
            !file.commit()) {
            reply(fail(file.errorString()));
            return;
        }
        reply(QJsonValue());
    });
}

} // namespace tarvel
