// GET /api/v1/health: the address check of the client asks it, unsigned, and needs an object with "status".
#include "endpoints/endpoints.h"

#include "storage/database.h"
#include "wire/envelope.h"

#include <QCoreApplication>

namespace demo {

void addHealthRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/health"), Guard::Public, [](Call& call) {
        return Response::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                                          {QStringLiteral("service"), QStringLiteral("tarvel-demo-server")},
                                          {QStringLiteral("version"), QCoreApplication::applicationVersion()},
                                          {QStringLiteral("schema_version"), call.db().schemaVersion()},
                                          {QStringLiteral("demo"), true},
                                          {QStringLiteral("time"), isoMoment(call.nowMs)}});
    });
}

} // namespace demo
