/*
 * Registers handlers into a CommandTable: constant answers for the app service and the host's own
 * commands for the desktop check, printing and the credential store. Each handler validates its
 * arguments, then answers through its Reply, the secret commands only once the store's callback
 * runs. The return values of add are not checked here, so a name missing from the allow-list goes
 * unregistered without notice.
 */
#include "host_commands.h"

#include "app_config.h"

#include <QJsonValue>

namespace tarvel {

namespace {

// A text argument that must be present.
Result<QString> textArg(const QJsonObject& args, const QString& key) {
    const QJsonValue v = args.value(key);
    // A missing key reads as undefined and a number or object is not a string; all of these fail
    // with the key's name.
    if (!v.isString()) {
        return fail(QStringLiteral("invalid args: `%1` must be text").arg(key));
    }
    return v.toString();
}

} // namespace

void registerPlatformCommands(CommandTable& table) {
    // Builds a handler that keeps its own copy of the value and ignores the arguments.
    const auto constant = [](QJsonValue v) {
        return [v](const QJsonObject&, const Reply& reply) { reply(v); };
    };
    table.add(QStringLiteral("app|name"), constant(QString::fromUtf8(config::kProductName)));
    table.add(QStringLiteral("app|version"), constant(QString::fromUtf8(config::kVersion)));
    table.add(QStringLiteral("app|identifier"), constant(QString::fromUtf8(config::kBundleIdentifier)));
    table.add(QStringLiteral("app|supports_multiple_windows"), constant(false));
}

void registerOwnCommands(CommandTable& table, const HostServices& services) {
    table.add(QStringLiteral("это_десктоп"),
              [](const QJsonObject&, const Reply& reply) { reply(QJsonValue(true)); });

    table.add(QStringLiteral("печать_окна"),
              [print = services.printWindow](const QJsonObject&, const Reply& reply) {
                  // Without a print function the command fails with its own text, still behind the
                  // same prefix below.
                  const Status printed = print ? print() : fail(QStringLiteral("печать недоступна"));
                  if (printed) {
                      reply(QJsonValue());
                  } else {
                      reply(fail(QStringLiteral("не удалось открыть печать: ") + printed.error()));
                  }
              });

    // The secret handlers call through this pointer without a null check, so it must point at a
    // live Keychain whenever they run.
    const Keychain* keychain = services.keychain;
    // Maps a store outcome onto the page's promise: a failure rejects with the store's text, a
    // present value resolves as text, and nullopt resolves as null, meaning no entry for a read
    // and done for a write or an erase.
    const auto secretReply = [](const Reply& reply) {
        return [reply](SecretResult r) {
            if (!r) {
                reply(fail(r.error()));
            } else if (*r) {
                reply(QJsonValue(**r));
            } else {
                reply(QJsonValue());
            }
        };
    };
    table.add(QStringLiteral("прочитать_секрет"),
              [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
                  const auto name = textArg(args, QStringLiteral("имя"));
                  if (!name) {
                      reply(fail(name.error()));
                      return;
                  }
                  keychain->read(*name, secretReply(reply));
              });
    table.add(QStringLiteral("записать_секрет"),
              [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
                  const auto name = textArg(args, QStringLiteral("имя"));
                  if (!name) {
                      reply(fail(name.error()));
                      return;
                  }
                  // The name is checked first, so a call missing both arguments reports the name.
                  const auto value = textArg(args, QStringLiteral("значение"));
                  if (!value) {
                      reply(fail(value.error()));
                      return;
                  }
                  keychain->write(*name, *value, secretReply(reply));
              });
    table.add(QStringLiteral("стереть_секрет"),
              [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
                  const auto name = textArg(args, QStringLiteral("имя"));
                  if (!name) {
                      reply(fail(name.error()));
                      return;
                  }
                  keychain->erase(*name, secretReply(reply));
              });
}

} // namespace tarvel
