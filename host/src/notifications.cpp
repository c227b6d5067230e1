/*
 * Answers the page's notification commands through the desktop notification service on the session
 * bus. One availability probe, first for a registered name and then for one the bus can start on
 * demand, drives both the boolean answer and the granted or denied text. Sending builds a Notify
 * method call and waits for it synchronously.
 */
#include "notifications.h"

#include "app_config.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace tarvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");

// Returns false without a bus connection or interface object; an invalid reply to either query
// counts as not available.
bool serviceAvailable() {
    const auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (registered.isValid() && registered.value()) {
        return true;
    }
    // The service is often started on demand by the bus.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

QString permissionState() {
    return serviceAvailable() ? QStringLiteral("granted") : QStringLiteral("denied");
}
} // namespace

void registerNotificationCommands(CommandTable& table) {
    table.add(QStringLiteral("notification|is_permission_granted"),
              [](const QJsonObject&, const Reply& reply) { reply(QJsonValue(serviceAvailable())); });
    const auto state = [](const QJsonObject&, const Reply& reply) { reply(QJsonValue(permissionState())); };
    table.add(QStringLiteral("notification|request_permission"), state);
    table.add(QStringLiteral("notification|permission_state"), state);
    table.add(QStringLiteral("notification|notify"), [](const QJsonObject& args, const Reply& reply) {
        auto call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                   kService, QStringLiteral("Notify"));
        // Arguments in the order Notify takes: program name, 0 to ask for a new notification
        // rather than replace one, no icon, title, body, no actions, no hints, and -1 to let the
        // server choose the timeout. A missing title or body becomes an empty string.
        call << QString::fromUtf8(config::kProductName) << 0u << QString()
             << args.value(QStringLiteral("title")).toString()
             << args.value(QStringLiteral("body")).toString() << QStringList() << QVariantMap() << -1;
        // Blocks the event loop for up to 5000 ms; a timeout arrives as an error message and is
        // passed back as a failure.
        const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (answer.type() == QDBusMessage::ErrorMessage) {
            reply(fail(answer.errorMessage()));
        } else {
            reply(QJsonValue());
        }
    });
}

} // namespace tarvel
