#include "http/router.h"

#include "auth/crypto.h"
#include "auth/sessions.h"
#include "http/methods.h"
#include "realtime/notifier.h"
#include "rules/idempotency.h"
#include "storage/readers.h"
#include "wire/envelope.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace demo {

namespace {
QStringList splitPath(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// One spelling per route: no empty segment (a doubled or trailing slash) and no "." or "..". An idempotency
// key is scoped by the path, so a second spelling of the same route would be a way to run a command twice.
bool canonical(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) {
        return false;
    }
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString& segment) {
        return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
    });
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

// Holds the notifier's announcements for one request; they go out only when the request succeeded, which is
// after its transaction committed (a handler commits before it answers, and run() commits a keyed command
// before it returns).
class HeldAnnouncements {
  public:
    explicit HeldAnnouncements(Notifier& notifier) : notifier_(notifier) { notifier_.hold(); }
    ~HeldAnnouncements() { notifier_.release(announce_); }
    HeldAnnouncements(const HeldAnnouncements&) = delete;
    HeldAnnouncements& operator=(const HeldAnnouncements&) = delete;
    void announce() { announce_ = true; }

  private:
    Notifier& notifier_;
    bool announce_ = false;
};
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

void Router::add(const QByteArray& method, const QString& pattern, Guard guard, Handler handler, Body body) {
    routes_.push_back({method, splitPath(pattern), guard, std::move(handler), body});
}

Response Router::dispatch(const Request& request, Services& services) const {
    if (!canonical(request.path)) {
        return refusals::notFoundPath();
    }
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
    Call call{request, services, nullptr, params, {}, now.toMSecsSinceEpoch(), now.date(), {}};
    const bool reading = isRead(request);
    try {
        // A read away from the writing thread sees one commit throughout: the caller's rights, the rows and
        // their count agree even while a command commits beside it.
        std::optional<ReadSnapshot> snapshot;
        if (reading && !onWritingThread(services.db)) {
            snapshot.emplace(services.db);
        }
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
            if (chosen->body == Body::List) {
                if (!document.isArray()) {
                    return refusals::badJson(QStringLiteral("Тело запроса должно быть JSON-списком."));
                }
                call.list = document.array();
            } else if (!document.isObject()) {
                return refusals::badJson(QStringLiteral("Тело запроса должно быть JSON-объектом."));
            } else {
                call.body = document.object();
            }
        }
        if (reading) {
            // A read announces nothing, and the notifier belongs to the writing thread.
            return run(*chosen, call);
        }
        HeldAnnouncements announcements(services.notifier);
        Response response = run(*chosen, call);
        if (response.succeeded()) {
            announcements.announce();
        }
        return response;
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
    // The claim, the command and its stored answer are one transaction (the handler's own transactions join
    // it): a failure anywhere in between, a crash included, leaves neither the command nor the claim, and the
    // repeat carries the command out once. Commands are served one at a time on the writing thread, and a
    // read sees only what is committed, so no second request can see the claim before it is committed.
    Transaction tx(call.db());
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
    Response response = route.handler(call);
    // A refused command is rolled back whole: whatever it wrote before refusing, and the claim, so the form
    // keeps its key for the corrected body.
    if (response.succeeded()) {
        memory.complete(id, response);
        tx.commit();
    }
    return response;
}

} // namespace demo
