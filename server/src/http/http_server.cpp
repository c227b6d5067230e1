#include "http/http_server.h"

#include "auth/crypto.h"
#include "http/compression.h"
#include "http/cors.h"
#include "http/methods.h"
#include "static_site.h"
#include "storage/readers.h"
#include "wire/envelope.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace demo {

namespace {
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

Request toRequest(const QHttpServerRequest& in) {
    Request out;
    out.method = methodName(in.method());
    out.path = in.url().path(QUrl::FullyDecoded);
    out.query = in.query();
    for (const auto& [name, value] : in.headers()) {
        out.headers.emplaceBack(name.toLower(), value);
    }
    out.body = in.body();
    return out;
}

bool isApi(const QString& path) {
    return path == QLatin1String("/api") || path.startsWith(QLatin1String("/api/"));
}

// Two workers at least, so one long list never makes a short read wait for it; more on a machine with
// more cores.
int readerCount() {
    return std::max(2, QThread::idealThreadCount());
}
} // namespace

HttpServer::HttpServer(const Router& router, Services& services, QString webRoot, QObject* parent)
    : QAbstractHttpServer(parent), router_(router), services_(services), webRoot_(std::move(webRoot)) {
    readers_.setMaxThreadCount(readerCount());
    // Each worker keeps its own connection to the store for as long as it lives, so workers never retire.
    readers_.setExpiryTimeout(-1);
}

HttpServer::~HttpServer() {
    // Answers still being read are dropped with their sockets; the workers end before the store they read.
    readers_.waitForDone();
}

Response HttpServer::answer(const Request& request) {
    const QByteArray origin = request.header("origin");
    if (request.method == "OPTIONS") {
        Response preflight = Response::noContent();
        preflight.headers = preflightHeaders(origin);
        return preflight;
    }
    Response response = answerUncorsed(request);
    response.headers.append(corsHeaders(origin));
    encodeForClient(request, response);
    return response;
}

Response HttpServer::answerUncorsed(const Request& request) {
    if (isApi(request.path)) {
        Response response = router_.dispatch(request, services_);
        // Answers hold personal data and balances: no cache on the way may keep them.
        response.headers.emplaceBack("Cache-Control", "no-store");
        return response;
    }
    if (!webRoot_.isEmpty() && (request.method == "GET" || request.method == "HEAD")) {
        if (auto file = resolveStatic(webRoot_, request.path)) {
            return {200, file->body, file->mimeType, {}};
        }
    }
    return refusals::notFoundPath();
}

bool HttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Qt hands a WebSocket upgrade to its socket server only when this returns true without answering; the
    // live channel then authorises the socket by its first frame.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return true;
    }
    Request in = toRequest(request);
    auto owed = std::make_shared<Owed>();
    owed->head = in.method == "HEAD";
    connectionOf(request, socket).owed.push_back(owed);
    if (!isRead(in) || !sharesReads(services_.db)) {
        owed->response = answer(in);
        owed->ready = true;
        flush(socket);
        return true;
    }
    readers_.start([this, in = std::move(in), owed, socket]() mutable {
        Response out;
        try {
            out = answer(in);
        } catch (const std::exception& error) {
            // The router answers a failing handler itself; this is what fails around it (the store's
            // reading connection, the compression).
            const QString requestId = crypto::randomUuid();
            std::fprintf(stderr, "tarvel-demo-server: сбой %s %s [%s]: %s\n", in.method.constData(),
                         in.path.toUtf8().constData(), requestId.toLatin1().constData(), error.what());
            out = refusals::internal(requestId);
            out.headers.append(corsHeaders(in.header("origin")));
        }
        QMetaObject::invokeMethod(
            this,
            [this, owed, socket, out = std::move(out)]() mutable {
                owed->response = std::move(out);
                owed->ready = true;
                flush(socket);
            },
            Qt::QueuedConnection);
    });
    return true;
}

HttpServer::Connection& HttpServer::connectionOf(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto [found, added] = connections_.try_emplace(socket);
    if (added) {
        // Without it the last segment of a larger answer waits for the client's delayed acknowledgement
        // (tens of milliseconds on every keep-alive request).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // A socket that goes away takes what it is still owed with it; a worker's late answer finds no
        // connection and is dropped.
        connect(socket, &QObject::destroyed, this, [this, socket] { connections_.erase(socket); });
    }
    found->second.request = &request;
    return found->second;
}

void HttpServer::flush(QTcpSocket* socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    while (!connection.owed.empty() && connection.owed.front()->ready) {
        const std::shared_ptr<Owed> owed = connection.owed.front();
        connection.owed.pop_front();
        if (socket->state() == QAbstractSocket::ConnectedState) {
            write(*connection.request, socket, *owed);
        }
    }
}

void HttpServer::write(const QHttpServerRequest& request, QTcpSocket* socket, const Owed& owed) {
    const Response& out = owed.response;
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(out.status));
    for (const auto& [name, value] : out.headers) {
        responder.writeHeader(name, value);
    }
    if (!out.contentType.isEmpty()) {
        responder.writeHeader("Content-Type", out.contentType == "application/json"
                                                  ? QByteArray("application/json; charset=utf-8")
                                                  : out.contentType);
    }
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    if (out.status != 204) {
        responder.writeHeader("Content-Length", QByteArray::number(out.body.size()));
    }
    responder.writeBody(owed.head ? QByteArray() : out.body);
}

void HttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Reached only for an upgrade Qt could not take over; every other request is answered above.
    const Response out = refusals::notFoundPath();
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QJsonDocument::fromJson(out.body), QHttpServerResponder::StatusCode::NotFound);
}

} // namespace demo
