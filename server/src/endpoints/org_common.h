#pragma once
// Pieces shared by the organisation directory's endpoint files: the site record as every answer writes it,
// the part of the directory a person may see, and the small readers of query parameters.
#include "http/router.h"
#include "storage/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo::org {

// Route groups of the directory; addOrgRoutes() in endpoints.h adds them all.
void addDirectoryRoutes(Router& router);
void addSiteRoutes(Router& router);

QJsonValue textOrNull(const QVariant& value);
QJsonValue integerOrNull(const QVariant& value);

// Answers 403 unless the caller holds at least one of the codes.
std::optional<Response> requireAny(const Call& call, const QStringList& codes);

// The sites this person may see, as a condition on the alias `s` (appended to `where`), or nothing to add.
void scopeSites(const Caller& caller, QStringList& where, Binds& binds);

// The SiteOut of one site within the caller's scope, or nothing.
std::optional<QJsonObject> findSite(Call& call, const QString& id);
// SiteOut records for a condition on `s` (already scoped by the caller), in the registry's order.
QJsonArray selectSites(Database& db, const QStringList& where, Binds binds);

// A calendar month from the query (`year` 2000–2100, `month` 1–12); both are required. Field messages go to
// `errors`.
struct Month {
    int year = 0;
    int month = 0;
};
std::optional<Month> requiredMonth(const Request& request, QMap<QString, QString>& errors);
// The same when the month may be left out: nothing when neither is given; an error when only one is.
std::optional<Month> optionalMonth(const Request& request, QMap<QString, QString>& errors);

// A record that may be referred to by id: active and existing, for the named table's alias-free check.
bool exists(Database& db, const QString& table, const QString& id, bool activeOnly);

} // namespace demo::org
