#pragma once
// The object the page reaches over the web channel. Every call carries an id chosen by the page; the
// answer comes back through answered() with that id, so commands may finish asynchronously.
#include "commands.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace tarvel {

class HostBridge : public QObject {
    Q_OBJECT
  public:
    HostBridge(const CommandTable& commands, std::function<bool()> callerTrusted, QObject* parent = nullptr);

    Q_INVOKABLE void invoke(const QString& callId, const QString& name, const QJsonValue& args);

  signals:
    void answered(const QString& callId, bool ok, const QVariant& value);

  private:
    const CommandTable& commands_;
    std::function<bool()> callerTrusted_;
};

} // namespace tarvel
