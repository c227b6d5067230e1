#include "http/router.h"

#include "auth/crypto.h"
#include "auth/sessions.h"
#include "rules/idempotency.h"
#include "wire/envelope.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstdio>
#include <exception>

namespace demo {

namespace {
QStringList splitPath(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool matches(const QStringList& pattern, const QStringList& path, QStringList* params) {
    if (pattern.size() != path.size()) {
        return false;
    }
    QStringList found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(QLatin1Char('{'))) {
            found.append(path[i]);
        } else if (pattern[i] != path[i]) {
            return false;
        }
    }
    if (params) {
        *params = found;
    }
    return true;
}

bool carriesBody(const QByteArray& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}
} // namespace

std::optional<Response> Call::require(const QStringList& codes) const {
    return requirePermissions(services.db, *caller, codes);
}

QString bearerToken(const Request& request) {
    const QByteArray value = request.header("authorization").trimmed();
    if (!value.startsWith("Bearer ")) {
        return {};
    }
    return QString::fromLatin1(value.mid(7).trimmed());
}

void Router::add(const QByteArray& method, const QString& pattern, Guard guard, Handler handler) {
    routes_.push_back({method, splitPath(pattern), guard, std::move(handler)});
}

Response Router::dispatch(const Request& request, Services& services) const {
    const QStringList path = splitPath(request.path);
    const Route* chosen = nullptr;
    QStringList params;
    QByteArrayList allowed;
    for (const Route& route : routes_) {
        QStringList found;
        if (!matches(route.segments, path, &found)) {
            continue;
        }
        allowed.append(route.method);
        if (route.method == request.method && chosen == nullptr) {
            chosen = &route;
            params = found;
        }
    }
    if (allowed.isEmpty()) {
        return refusals::notFoundPath();
    }
    if (chosen == nullptr) {
        return refusals::methodNotAllowed(allowed.join(", "));
    }

    const QDateTime now = QDateTime::currentDateTime();
    Call call{request, services, nullptr, params, {}, now.toMSecsSinceEpoch(), now.date()};
    try {
        std::optional<Caller> caller;
        if (chosen->guard == Guard::Signed) {
            const auto who = services.sessions.authenticate(bearerToken(request), call.nowMs);
            if (who) {
                caller = loadCaller(services.db, who->userId, who->sessionId);
            }
            if (!caller) {
                return refusals::unauthorized();
            }
            call.caller = &*caller;
        }
        // A file upload is a multipart form that its handler reads itself; every other body is JSON.
        const bool multipart =
            request.header("content-type").trimmed().toLower().startsWith("multipart/form-data");
        if (carriesBody(request.method) && !multipart && !request.body.trimmed().isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
            if (error.error != QJsonParseError::NoError) {
                return refusals::badJson(QStringLiteral("Тело запроса — не JSON: %1 (позиция %2).")
                                             .arg(error.errorString())
                                             .arg(error.offset));
            }
            if (!document.isObject()) {
                return refusals::badJson(QStringLiteral("Тело запроса должно быть JSON-объектом."));
            }
            call.body = document.object();
        }
        return run(*chosen, call);
    } catch (const std::exception& error) {
        // The request id ties the person's report to this line; bodies and tokens are never written here.
        const QString requestId = crypto::randomUuid();
        std::fprintf(stderr, "tarvel-demo-server: сбой %s %s [%s]: %s\n", request.method.constData(),
                     request.path.toUtf8().constData(), requestId.toLatin1().constData(), error.what());
        return refusals::internal(requestId);
    }
}

Response Router::run(const Route& route, Call& call) const {
    const QString key = QString::fromUtf8(call.request.header("idempotency-key")).trimmed();
    if (call.caller == nullptr || call.request.method == "GET" || key.isEmpty()) {
        return route.handler(call);
    }
    if (key.size() > 200) {
        return refusals::invalid(
            {{QStringLiteral("Idempotency-Key"), QStringLiteral("Ключ повтора длиннее 200 знаков")}});
    }
    const IdempotencyKey id{call.caller->userId, QString::fromLatin1(call.request.method), call.request.path,
                            key};
    Idempotency& memory = call.services.idempotency;
    const auto claim = memory.claim(id, Idempotency::fingerprint(call.request.body), call.nowMs);
    switch (claim.outcome) {
    case Idempotency::Outcome::Mismatch:
        return Idempotency::mismatch();
    case Idempotency::Outcome::Running:
        return Idempotency::running();
    case Idempotency::Outcome::Replay:
        return Idempotency::replayed(claim.stored);
    case Idempotency::Outcome::Proceed:
        break;
    }
    try {
        Response response = route.handler(call);
        if (response.succeeded()) {
            memory.complete(id, response);
        } else {
            memory.release(id);
        }
        return response;
    } catch (...) {
        memory.release(id);
        throw;
    }
}

} // namespace demo
