#pragma once
// One HTTP exchange as the endpoint code sees it, free of the transport: the dispatcher and the tests build
// these without a socket.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace demo {

struct Request {
    QByteArray method; // upper case: GET, POST, …
    QString path;      // decoded path, "/api/v1/…"
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& lowerName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerName) {
                return value;
            }
        }
        return {};
    }
    // A query parameter decoded, or a null string when absent.
    QString param(const QString& name) const {
        if (!query.hasQueryItem(name)) {
            return {};
        }
        return query.queryItemValue(name, QUrl::FullyDecoded);
    }
};

struct Response {
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;

    static Response json(const QJsonObject& object, int status = 200) {
        return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", {}};
    }
    static Response json(const QJsonArray& array, int status = 200) {
        return {status, QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", {}};
    }
    static Response noContent() { return {204, {}, {}, {}}; }
    bool succeeded() const { return status >= 200 && status < 300; }
};

} // namespace demo
