#pragma once
// The transport: Qt's HTTP server with our own dispatch. Every request is answered here (API through the
// router, the built interface from --web, CORS on both), so no request ever reaches Qt's default 404.
#include "http/router.h"

#include <QAbstractHttpServer>
#include <QString>

namespace demo {

class HttpServer : public QAbstractHttpServer {
    Q_OBJECT
  public:
    HttpServer(const Router& router, Services& services, QString webRoot, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), router_(router), services_(services), webRoot_(std::move(webRoot)) {}

    // The answer to one request, with CORS applied: the whole server behaviour without a socket.
    Response answer(const Request& request);

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    Response answerUncorsed(const Request& request);
    const Router& router_;
    Services& services_;
    QString webRoot_;
};

} // namespace demo
