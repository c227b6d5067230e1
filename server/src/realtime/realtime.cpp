/*
 * Keeps one Channel per accepted WebSocket, keyed by the socket pointer. Each Channel has a
 * single-shot timer for authorisation and a repeating ping timer. A socket opened on any other
 * path is refused at once. On the right path, the first text frame must carry a token that
 * Sessions accepts; the channel then gets "hello" and starts pinging. Every Notifier::delivered is
 * sent to all of that person's authorised channels. A disconnect stops the timers and removes the
 * entry on the next event-loop turn; closeAll closes and drops every channel together.
 */
#include "realtime/realtime.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace demo {

namespace {
// The request path must equal this exactly; a trailing slash or any other path is refused.
const QString kPath = QStringLiteral("/api/v1/realtime");
qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

Realtime::Realtime(QAbstractHttpServer& http, Sessions& sessions, Notifier& notifier,
                   std::chrono::milliseconds ping, std::chrono::milliseconds authLimit, QObject* parent)
    : QObject(parent), http_(http), sessions_(sessions), notifier_(notifier), pingInterval_(ping),
      authLimit_(authLimit) {
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this, &Realtime::accept);
    connect(&notifier_, &Notifier::delivered, this, &Realtime::onDelivered);
}

Realtime::~Realtime() {
    closeAll();
}

void Realtime::closeAll() {
    for (auto& [socket, channel] : channels_) {
        if (channel->socket) {
            // Disconnecting this object's handlers first keeps the close below from queueing a
            // forget for a channel that clear() drops right after.
            channel->socket->disconnect(this);
            channel->socket->close(QWebSocketProtocol::CloseCodeGoingAway,
                                   QStringLiteral("сервер остановлен"));
            channel->socket->deleteLater();
        }
    }
    channels_.clear();
}

void Realtime::accept() {
    while (http_.hasPendingWebSocketConnections()) {
        // release() takes the socket out of the unique_ptr; from here it is held by raw pointer,
        // by the map key and by the Channel's QPointer.
        QWebSocket* socket = http_.nextPendingWebSocketConnection().release();
        // The socket is owned by Qt's object tree from here: deleted later, never from inside its own signal.
        socket->setParent(this);
        auto channel = std::make_unique<Channel>();
        channel->socket = socket;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onText(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray&) { onText(socket, QString()); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); });
        // A wrongly addressed socket still gets a map entry, so forget finds and deletes it when
        // the close completes; it gets no auth timer.
        if (socket->requestUrl().path() != kPath) {
            channels_.emplace(socket, std::move(channel));
            refuse(socket, QStringLiteral("нет такого канала"));
            continue;
        }
        channel->authLimit.setSingleShot(true);
        channel->authLimit.setInterval(authLimit_);
        connect(&channel->authLimit, &QTimer::timeout, this,
                [this, socket] { refuse(socket, QStringLiteral("нет кадра авторизации")); });
        // With the default limit, a client that sends no valid auth frame within 10 seconds is
        // closed with 1008.
        channel->authLimit.start();
        channels_.emplace(socket, std::move(channel));
    }
}

void Realtime::onText(QWebSocket* socket, const QString& text) {
    const auto found = channels_.find(socket);
    if (found == channels_.end()) {
        return;
    }
    Channel& channel = *found->second;
    if (!channel.userId.isEmpty()) {
        return; // after authorisation the client has nothing more to say on this channel
    }
    // Text that is not a JSON object parses to an empty object, so it fails the type check below
    // like a wrong type would.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (frame.value(QStringLiteral("type")).toString() != QLatin1String("auth")) {
        refuse(socket, QStringLiteral("первым должен быть кадр авторизации"));
        return;
    }
    const auto who = sessions_.authenticate(frame.value(QStringLiteral("token")).toString(), now());
    if (!who) {
        refuse(socket, QStringLiteral("токен недействителен"));
        return;
    }
    // The auth timer is stopped before anything else, so a slow authenticate call does not leave a
    // later refusal pending.
    channel.authLimit.stop();
    channel.userId = who->userId;
    channel.sessionId = who->sessionId;
    // "hello" carries the current highest number, so a client that connects after notifications
    // were written can catch up at once.
    send(channel, "hello");
    channel.ping.setInterval(pingInterval_);
    // The lambda looks the socket up again instead of capturing the Channel, because forget may
    // already have removed the entry.
    connect(&channel.ping, &QTimer::timeout, this, [this, socket] {
        const auto it = channels_.find(socket);
        if (it == channels_.end()) {
            return;
        }
        // The access token may expire while the channel stays open (renewal does not reopen it); a signed-out
        // or revoked session, though, must not keep hearing news.
        if (!sessions_.sessionAlive(it->second->sessionId)) {
            refuse(socket, QStringLiteral("сессия завершена"));
            return;
        }
        send(*it->second, "ping");
    });
    channel.ping.start();
}

// Stopping both timers means no ping or second refusal follows the close. The entry itself stays
// until disconnected fires and forget removes it.
void Realtime::refuse(QWebSocket* socket, const QString& reason) {
    const auto it = channels_.find(socket);
    if (it != channels_.end()) {
        it->second->authLimit.stop();
        it->second->ping.stop();
    }
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
}

void Realtime::send(Channel& channel, const char* type) {
    const QJsonObject frame{{QStringLiteral("type"), QLatin1String(type)},
                            {QStringLiteral("high_water"), notifier_.highWater(channel.userId)}};
    channel.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void Realtime::onDelivered(const QString& userId, qint64 highWater) {
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("notifications")},
                            {QStringLiteral("high_water"), highWater}};
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    // A person with several open clients gets this frame on each one. Unauthorised channels have
    // an empty userId and do not match a real id.
    for (auto& [socket, channel] : channels_) {
        if (channel->userId == userId && channel->socket) {
            channel->socket->sendTextMessage(text);
        }
    }
}

void Realtime::forget(QWebSocket* socket) {
    const auto it = channels_.find(socket);
    if (it == channels_.end()) {
        return;
    }
    it->second->authLimit.stop();
    it->second->ping.stop();
    // Dropped on the next turn of the event loop: this may run inside a signal of the channel's own timer or
    // socket, which must not be destroyed under its feet.
    QTimer::singleShot(0, this, [this, socket] {
        // The count guards against a queued erase that runs after closeAll has already cleared and
        // deleted the socket, and against forget being queued twice for one socket.
        if (channels_.erase(socket) > 0) {
            socket->deleteLater();
        }
    });
}

} // namespace demo
