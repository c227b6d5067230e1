#pragma once
// One dispatcher for every API path: it matches method and path, answers unknown paths and methods, parses
// the JSON body, checks the bearer token, applies idempotency to commands, and turns a failure inside a
// handler into the internal-error envelope. Endpoint families only add routes.
#include "auth/access.h"
#include "wire/message.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace demo {

class Database;
class Sessions;
class Idempotency;
class Notifier;

struct Services {
    Database& db;
    Sessions& sessions;
    Idempotency& idempotency;
    Notifier& notifier;
};

struct Call {
    const Request& request;
    Services& services;
    const Caller* caller = nullptr; // set on signed routes
    QStringList params;             // the {…} segments of the path, decoded
    QJsonObject body;               // {} when the request has none
    qint64 nowMs = 0;
    QDate today;
    QJsonArray list; // the body of a route that takes a bare list (Body::List)

    Database& db() const { return services.db; }
    // Answers 403 naming what is missing, or nothing when every code is held.
    std::optional<Response> require(const QStringList& codes) const;
};

using Handler = std::function<Response(Call&)>;

enum class Guard { Public, Signed };

// What a route's JSON body is: an object (nearly every command) or a bare list, as the month totals are sent.
enum class Body { Object, List };

class Router {
  public:
    // pattern: "/api/v1/employees/{id}"; each {…} matches one path segment.
    void add(const QByteArray& method, const QString& pattern, Guard guard, Handler handler,
             Body body = Body::Object);
    Response dispatch(const Request& request, Services& services) const;

  private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Guard guard;
        Handler handler;
        Body body;
    };
    Response run(const Route& route, Call& call) const;
    std::vector<Route> routes_;
};

// The bearer token of a request, or an empty string.
QString bearerToken(const Request& request);

} // namespace demo
