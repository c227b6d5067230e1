#pragma once
// A blocking HTTP client for tests: one request at a time over a local event loop, bounded by a time-out.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

namespace demo::testing {

struct Reply {
    int status = 0; // 0: no answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QJsonObject json() const;
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

class HttpClient {
  public:
    explicit HttpClient(QString baseUrl);

    Reply send(const QByteArray& method, const QString& path, const QByteArray& body = {},
               const Headers& headers = {});
    Reply get(const QString& path, const QString& token = {});
    Reply postJson(const QString& path, const QJsonObject& body, const QString& token = {},
                   const Headers& extra = {});
    Reply patchJson(const QString& path, const QJsonObject& body, const QString& token);

    // Signs in and returns the whole answer (AuthResponse); an empty object when refused.
    QJsonObject login(const QString& login, const QString& passphrase);

  private:
    QString baseUrl_;
    QNetworkAccessManager manager_;
};

} // namespace demo::testing
