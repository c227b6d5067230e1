#pragma once
// A WebSocket client for tests that waits, with a bound, for the next frame or for the close.
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QStringList>
#include <QTimer>
#include <QWebSocket>

namespace demo::testing {

class SocketClient {
  public:
    SocketClient() {
        socket_.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            frames_.append(text);
            wake();
        });
        QObject::connect(&socket_, &QWebSocket::disconnected, [this] {
            closed_ = true;
            wake();
        });
        QObject::connect(&socket_, &QWebSocket::connected, [this] { wake(); });
    }

    bool open(const QString& url, int timeoutMs = 5000) {
        socket_.open(QUrl(url));
        return waitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState || closed_; },
                       timeoutMs) &&
               !closed_;
    }
    void send(const QJsonObject& frame) {
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    void sendText(const QString& text) { socket_.sendTextMessage(text); }
    // The next frame as an object; empty when none came in time.
    QJsonObject next(int timeoutMs) {
        if (!waitFor([this] { return !frames_.isEmpty() || closed_; }, timeoutMs) || frames_.isEmpty()) {
            return {};
        }
        return QJsonDocument::fromJson(frames_.takeFirst().toUtf8()).object();
    }
    // The close code once the server has closed; -1 when it stays open.
    int closeCode(int timeoutMs) {
        waitFor([this] { return closed_; }, timeoutMs);
        return closed_ ? static_cast<int>(socket_.closeCode()) : -1;
    }

  private:
    template <class Done> bool waitFor(Done done, int timeoutMs) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(timeoutMs);
        while (!done() && limit.isActive()) {
            QEventLoop loop;
            loop_ = &loop;
            QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            loop.exec();
            loop_ = nullptr;
        }
        return done();
    }
    void wake() {
        if (loop_) {
            loop_->quit();
        }
    }

    QWebSocket socket_;
    QStringList frames_;
    bool closed_ = false;
    QEventLoop* loop_ = nullptr;
};

} // namespace demo::testing
