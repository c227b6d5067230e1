#include "host_commands.h"

#include "app_config.h"

#include <QJsonValue>

namespace tarvel {

namespace {

// A text argument that must be present; nullopt names the problem through the reply.
std::optional<QString> textArg(const QJsonObject& args, const QString& key, const Reply& reply) {
    const QJsonValue v = args.value(key);
    if (!v.isString()) {
        reply(CommandResult::failure(QStringLiteral("invalid args: `%1` must be text").arg(key)));
        return std::nullopt;
    }
    return v.toString();
}

} // namespace

void registerPlatformCommands(CommandTable& table) {
    const auto constant = [](QJsonValue v) {
        return [v](const QJsonObject&, const Reply& reply) { reply(CommandResult::success(v)); };
    };
    table.add(QStringLiteral("app|name"), constant(QString::fromUtf8(config::kProductName)));
    table.add(QStringLiteral("app|version"), constant(QString::fromUtf8(config::kVersion)));
    table.add(QStringLiteral("app|identifier"), constant(QString::fromUtf8(config::kBundleIdentifier)));
    table.add(QStringLiteral("app|supports_multiple_windows"), constant(false));
}

void registerOwnCommands(CommandTable& table, const HostServices& services) {
    table.add(QStringLiteral("это_десктоп"),
              [](const QJsonObject&, const Reply& reply) { reply(CommandResult::success(true)); });

    table.add(QStringLiteral("печать_окна"), [print = services.printWindow](const QJsonObject&, const Reply& reply) {
        const QString error = print ? print() : QStringLiteral("печать недоступна");
        if (error.isEmpty()) {
            reply(CommandResult::success());
        } else {
            reply(CommandResult::failure(QStringLiteral("не удалось открыть печать: ") + error));
        }
    });

    const Keychain* keychain = services.keychain;
    const auto secretReply = [](const Reply& reply) {
        return [reply](SecretResult r) {
            if (!r.ok) {
                reply(CommandResult::failure(r.error));
            } else if (r.value) {
                reply(CommandResult::success(*r.value));
            } else {
                reply(CommandResult::success());
            }
        };
    };
    table.add(QStringLiteral("прочитать_секрет"), [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
        if (const auto name = textArg(args, QStringLiteral("имя"), reply)) {
            keychain->read(*name, secretReply(reply));
        }
    });
    table.add(QStringLiteral("записать_секрет"), [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
        const auto name = textArg(args, QStringLiteral("имя"), reply);
        if (!name) {
            return;
        }
        if (const auto value = textArg(args, QStringLiteral("значение"), reply)) {
            keychain->write(*name, *value, secretReply(reply));
        }
    });
    table.add(QStringLiteral("стереть_секрет"), [keychain, secretReply](const QJsonObject& args, const Reply& reply) {
        if (const auto name = textArg(args, QStringLiteral("имя"), reply)) {
            keychain->erase(*name, secretReply(reply));
        }
    });
}

} // namespace tarvel
