#include "http/http_server.h"

#include "http/cors.h"
#include "static_site.h"
#include "wire/envelope.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>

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
} // namespace

Response HttpServer::answer(const Request& request) {
    const QByteArray origin = request.header("origin");
    if (request.method == "OPTIONS") {
        Response preflight = Response::noContent();
        preflight.headers = preflightHeaders(origin);
        return preflight;
    }
    Response response = answerUncorsed(request);
    response.headers.append(corsHeaders(origin));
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
    const Request in = toRequest(request);
    const Response out = answer(in);
    // Without it the last segment of a larger answer waits for the client's delayed acknowledgement (tens
    // of milliseconds on every keep-alive request).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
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
    const bool head = in.method == "HEAD";
    if (out.status != 204) {
        responder.writeHeader("Content-Length", QByteArray::number(out.body.size()));
    }
    responder.writeBody(head ? QByteArray() : out.body);
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Reached only for an upgrade Qt could not take over; every other request is answered above.
    const Response out = refusals::notFoundPath();
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QJsonDocument::fromJson(out.body), QHttpServerResponder::StatusCode::NotFound);
}

} // namespace demo
