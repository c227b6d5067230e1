#pragma once
// The transport: Qt's HTTP server with our own dispatch. Every request is answered here (API through the
// router, the built interface from --web, CORS on both), so no request ever reaches Qt's default 404.
//
// Reads (GET and HEAD) are answered on a pool of worker threads, each reading the store through its own
// connection, so a long list no longer holds up everyone behind it; commands stay on this object's thread,
// one at a time, with the notifier and the live channel. Sockets are only touched on this object's thread:
// a worker hands its answer back, and answers leave each connection in the order its requests came.
#include "http/router.h"

#include <QAbstractHttpServer>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <memory>
#include <unordered_map>

class QHttpServerRequest;

namespace demo {

class HttpServer : public QAbstractHttpServer {
    Q_OBJECT
  public:
    HttpServer(const Router& router, Services& services, QString webRoot, QObject* parent = nullptr);
    ~HttpServer() override;

    // The answer to one request, with CORS and the content coding applied: the whole server behaviour
    // without a socket. Safe to call from a reading worker for a request the router takes for a read.
    Response answer(const Request& request);

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    // One answer a connection is owed, in the order of its requests.
    struct Owed {
        Response response;
        bool head = false;
        bool ready = false;
    };
    struct Connection {
        const QHttpServerRequest* request = nullptr; // Qt's one request object of this socket
        std::deque<std::shared_ptr<Owed>> owed;
    };

    Response answerUncorsed(const Request& request);
    Connection& connectionOf(const QHttpServerRequest& request, QTcpSocket* socket);
    // Writes the answers at the head of the connection's queue that are ready.
    void flush(QTcpSocket* socket);
    void write(const QHttpServerRequest& request, QTcpSocket* socket, const Owed& owed);

    const Router& router_;
    Services& services_;
    QString webRoot_;
    std::unordered_map<QTcpSocket*, Connection> connections_;
    QThreadPool readers_;
};

} // namespace demo
