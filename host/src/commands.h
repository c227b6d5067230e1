#pragma once
// The named commands the page may invoke, and the allow-list that guards them.
#include "result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace tarvel {

// What a command answers: the value the page's promise resolves with (null for "done, nothing to give"),
// or the text it is rejected with.
using CommandResult = Result<QJsonValue>;

using Reply = std::function<void(CommandResult)>;
using CommandHandler = std::function<void(const QJsonObject& args, Reply reply)>;

// A platform service and the commands of it that the page may call, written "service|command".
struct PlatformService {
    QString name;
    QStringList allowed;
};

// The platform services in the order they are registered, each with its allowed commands.
const std::vector<PlatformService>& platformServices();

// The host's own commands.
inline const QStringList& ownCommandNames() {
    static const QStringList names = {QStringLiteral("это_десктоп"), QStringLiteral("печать_окна"),
                                      QStringLiteral("прочитать_секрет"), QStringLiteral("записать_секрет"),
                                      QStringLiteral("стереть_секрет")};
    return names;
}

class CommandTable {
  public:
    CommandTable();
    // Registers a handler; only names of the host's own commands or of allowed platform commands are taken.
    bool add(const QString& name, CommandHandler handler);
    bool isAllowed(const QString& name) const;
    // Runs a command; names are compared byte for byte. Refusals answer with the shell's own texts.
    void dispatch(const QString& name, const QJsonObject& args, const Reply& reply) const;

  private:
    QStringList allowed_;
    std::map<QString, CommandHandler> handlers_;
};

} // namespace tarvel
