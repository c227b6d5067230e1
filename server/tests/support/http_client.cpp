/*
 * Implements the blocking test client. Every helper builds its headers and body and passes them to
 * send(), which issues the request through one QNetworkAccessManager and runs a local event loop
 * until the reply finishes or 15 seconds pass. The returned Reply holds status, body and headers,
 * and has status 0 when no finished reply arrived in time. login() is built on postJson() and
 * returns an empty object for any answer other than 200.
 */
#include "http_client.h"

#include <QBuffer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace demo::testing {

QJsonObject Reply::json() const {
    return QJsonDocument::fromJson(body).object();
}

QByteArray Reply::header(const QByteArray& name) const {
    // The search is linear, and when a header name repeats, the first occurrence is returned.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

HttpClient::HttpClient(QString baseUrl) : baseUrl_(std::move(baseUrl)) {
    // Tests talk to loopback only, whatever proxy the environment names.
    manager_.setProxy(QNetworkProxy::NoProxy);
}

Reply HttpClient::send(const QByteArray& method, const QString& path, const QByteArray& body,
                       const Headers& headers) {
    QNetworkRequest request(QUrl(baseUrl_ + path));
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // The upload buffer lives on this stack frame; send() does not return until the reply has
    // finished or been aborted.
    QBuffer data;
    data.setData(body);
    data.open(QIODevice::ReadOnly);
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, &data);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The loop stops on whichever comes first, the reply finishing or the 15-second timer.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(15000);
    loop.exec();
    Reply out;
    // isFinished() separates the two cases: on time-out the reply is aborted and the default
    // Reply, with status 0 and an empty body, is returned.
    if (reply->isFinished()) {
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        for (const auto& pair : reply->rawHeaderPairs()) {
            out.headers.append(pair);
        }
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return out;
}

Reply HttpClient::get(const QString& path, const QString& token) {
    Headers headers;
    // An empty token sends no Authorization header, which makes the request anonymous.
    if (!token.isEmpty()) {
        headers.append({"Authorization", "Bearer " + token.toLatin1()});
    }
    return send("GET", path, {}, headers);
}

Reply HttpClient::postJson(const QString& path, const QJsonObject& body, const QString& token,
                           const Headers& extra) {
    Headers headers{{"Content-Type", "application/json"}};
    if (!token.isEmpty()) {
        headers.append({"Authorization", "Bearer " + token.toLatin1()});
    }
    // Extra headers come after the defaults, and setRawHeader in send() replaces an earlier value,
    // so an extra Content-Type overrides the JSON one.
    headers += extra;
    return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

Reply HttpClient::patchJson(const QString& path, const QJsonObject& body, const QString& token) {
    // The Authorization header is always sent here, even with an empty token.
    return send("PATCH", path, QJsonDocument(body).toJson(QJsonDocument::Compact),
                {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toLatin1()}});
}

QJsonObject HttpClient::login(const QString& login, const QString& passphrase) {
    const Reply reply = postJson(QStringLiteral("/api/v1/auth/login"),
                                 {{QStringLiteral("login"), login},
                                  {QStringLiteral("password"), passphrase},
                                  {QStringLiteral("device_kind"), QStringLiteral("web")}});
    // A failed sign-in, including status 0 on time-out, yields an empty object, so reading
    // access_token from it gives an empty string.
    return reply.status == 200 ? reply.json() : QJsonObject{};
}

} // namespace demo::testing
