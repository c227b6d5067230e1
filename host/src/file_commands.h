#pragma once
// The "save as" dialog and the file writer. The writer has no folder of its own: it writes only to a path
// the person picked in the save dialog during this run.
#include "commands.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvel {

class FileScope {
  public:
    void admit(const QString& path);
    bool allows(const QString& path) const;

  private:
    QSet<QString> admitted_;
};

// The same file however the page spells it: absolute, with "." and ".." resolved.
QString normalizedPath(const QString& path);

struct SaveRequest {
    QString title;
    QString proposedName;   // a bare file name; folders in it are dropped
    QString filterName;     // e.g. "Книга Excel"
    QStringList extensions; // e.g. {"xlsx"}
};

// Opens the dialog; nullopt when the person cancelled.
using AskSavePath = std::function<std::optional<QString>(const SaveRequest&)>;

// The proposed name reduced to its last path element, so a name from outside cannot point elsewhere.
QString safeFileName(const QString& proposed);

void registerFileCommands(CommandTable& table, FileScope& scope, AskSavePath ask);

} // namespace tarvel
