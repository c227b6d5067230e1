#include "bridge.h"

#include <QPointer>

namespace tarvel {

HostBridge::HostBridge(const CommandTable& commands, std::function<bool()> callerTrusted, QObject* parent)
    : QObject(parent), commands_(commands), callerTrusted_(std::move(callerTrusted)) {}

void HostBridge::invoke(const QString& callId, const QString& name, const QJsonValue& args) {
    if (!callerTrusted_()) {
        // The credential commands hand out the session's renewal token: only our own page may ask.
        emit answered(callId, false,
                      QVariant(QStringLiteral("command %1 not allowed for this origin").arg(name)));
        return;
    }
    QPointer<HostBridge> self(this);
    commands_.dispatch(name, args.toObject(), [self, callId](CommandResult result) {
        if (self) {
            // The channel carries QVariant faithfully; a QJsonValue argument arrives as an empty array.
            // A failure travels as its text, which the page's promise is rejected with.
            emit self->answered(callId, result.ok(),
                                result.ok() ? result.value().toVariant() : QVariant(result.error()));
        }
    });
}

} // namespace tarvel
