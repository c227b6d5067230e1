#pragma once
// The live channel at /api/v1/realtime. The HTTP server cannot answer an upgrade with 401, so the socket is
// accepted first and authorised by its first frame {"type":"auth","token":…}; a bad or missing token within
// the time limit closes it with 1008. Frames carry no data, only "there is news" and the recipient's highest
// delivery number.
#include "auth/sessions.h"
#include "realtime/notifier.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#include <map>
#include <memory>

class QAbstractHttpServer;

namespace demo {

class Realtime : public QObject {
    Q_OBJECT
  public:
    Realtime(QAbstractHttpServer& http, Sessions& sessions, Notifier& notifier,
             std::chrono::milliseconds ping, std::chrono::milliseconds authLimit = std::chrono::seconds(10),
             QObject* parent = nullptr);
    ~Realtime() override;

    // Closes every channel (the server is stopping).
    void closeAll();

  private:
    struct Channel {
        QPointer<QWebSocket> socket;
        QString userId;
        QString sessionId;
        QTimer authLimit;
        QTimer ping;
    };

    void accept();
    void onText(QWebSocket* socket, const QString& text);
    void refuse(QWebSocket* socket, const QString& reason);
    void send(Channel& channel, const char* type);
    void onDelivered(const QString& userId, qint64 highWater);
    void forget(QWebSocket* socket);

    QAbstractHttpServer& http_;
    Sessions& sessions_;
    Notifier& notifier_;
    std::chrono::milliseconds pingInterval_;
    std::chrono::milliseconds authLimit_;
    std::map<QWebSocket*, std::unique_ptr<Channel>> channels_;
};

} // namespace demo
