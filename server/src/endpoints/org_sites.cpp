// Guarded sites and their posts, with the figures the site card shows: the monthly hour norm (computed from
// the posts, or set by hand for a month) and today's staffing.
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"
#include "endpoints/org_common.h"
#include "endpoints/timesheets_common.h"

#include "auth/access.h"
#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/org_places.h"
#include "rules/timesheet_store.h"
#include "rules/versions.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QTimeZone>

#include <limits>

namespace demo {

// Both route sets are registered on the same router, directories first.
void addOrgRoutes(Router& router) {
    org::addDirectoryRoutes(router);
    org::addSiteRoutes(router);
}

namespace org {

namespace {

// Site and post handlers use kView for reading and kEdit for changes. The norm and staffing
// handlers also accept timesheet, report and dashboard permissions.
const QString kView = QStringLiteral("core.dictionary.view");
const QString kEdit = QStringLiteral("core.dictionary.edit");
// Radius in metres, written when the body sends geofence_radius_m as null.
constexpr int kDefaultRadius = 200;
// The largest hour value a post carries: five digits, two of them after the point.
constexpr std::int64_t kMaxHoursPerDay = 99'999;
// A month's norm by hand: generous, but far from anything that could overflow a sum of sites.
constexpr std::int64_t kMaxNormHours = 9'999'999;

// The same envelope as the directory lists: the total is the row count, stamped with the call's
// clock.
Response listOf(const QJsonArray& items, const Call& call) {
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// The 409 answer createPost gives for a site whose is_active is false.
Response siteClosed() {
    return refuse(409, {QStringLiteral("site_closed"),
                        QStringLiteral("Объект закрыт"),
                        QStringLiteral("На закрытом объекте новые посты не заводятся."),
                        QStringLiteral("выберите действующий объект"),
                        {},
                        {}});
}

// ---- the site body: SiteIn and SitePatch read by one set of rules ----

struct SiteChanges {
    // Column names are queued in the order the readers run, and writeSite applies them in that
    // order.
    std::vector<std::pair<QString, QVariant>> columns; // column → value; names come from this file only

    void set(const char* column, const QVariant& value) {
        columns.emplace_back(QString::fromLatin1(column), value);
    }
};

QVariant orNull(const Sent<QString>& v) {
    return v.value ? QVariant(*v.value) : QVariant();
}

// Each reader below takes its fields of a site's body; `current` is the stored site, null when creating.
void readSiteName(BodyReader& body, const QJsonObject* current, SiteChanges& out) {
    // Creating requires a name. Editing may omit it, but may not send null.
    if (current == nullptr) {
        const QString name =
            body.requiredText(QStringLiteral("name"), 300,
                              QStringLiteral("Введите название объекта — по нему его будут искать в списке"));
        out.set("name", name);
    } else {
        const Sent<QString> name = body.text(QStringLiteral("name"), 300);
        if (name.isNull()) {
            body.fail(
                QStringLiteral("name"),
                QStringLiteral("Название стереть нельзя: по нему объект находят в списке и в ведомости"));
        } else if (name.value) {
            out.set("name", *name.value);
        }
    }
}

struct SiteOwners {
    QString customerId;
    QString legalEntityId;
};

// The returned owners feed readSiteContract. On create they come from the body and are queued as
// columns. On edit they are the stored values and are never changed here.
SiteOwners readSiteOwners(Database& db, BodyReader& body, const QJsonObject* current, SiteChanges& out) {
    SiteOwners owners;
    QString& customerId = owners.customerId;
    QString& legalEntityId = owners.legalEntityId;
    if (current == nullptr) {
        customerId =
            body.requiredText(QStringLiteral("customer_id"), 100,
                              QStringLiteral("Выберите заказчика: объект без заказчика не заводится"));
        // The customer and the legal entity are both checked with the last argument true. An empty
        // id already failed requiredText, so the lookup is skipped for it.
        if (!customerId.isEmpty() && !exists(db, QStringLiteral("customers"), customerId, true)) {
            body.fail(QStringLiteral("customer_id"), QStringLiteral("Нет такого действующего заказчика"));
        }
        legalEntityId =
            body.requiredText(QStringLiteral("legal_entity_id"), 100,
                              QStringLiteral("Выберите юрлицо: от него зависит нумерация ведомостей"));
        if (!legalEntityId.isEmpty() && !exists(db, QStringLiteral("legal_entities"), legalEntityId, true)) {
            body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
        }
        out.set("customer_id", customerId);
        out.set("legal_entity_id", legalEntityId);
    } else {
        // A site moves to another customer through contracts, not by editing a field.
        customerId = current->value(QStringLiteral("customer_id")).toString();
        legalEntityId = current->value(QStringLiteral("legal_entity_id")).toString();
    }
    return owners;
}

void readSiteAddress(BodyReader& body, SiteChanges& out) {
    for (const auto& [field, length] :
         {std::pair{"city", 200}, std::pair{"region", 200}, std::pair{"address", 500}}) {
        const Sent<QString> value = body.text(QString::fromLatin1(field), length);
        if (value.present) {
            out.set(field, orNull(value));
        }
    }
}

// A contract must belong to the same customer and the same legal entity as the site. On edit these
// are the stored owners. A sent null clears the link without any check.
void readSiteContract(Database& db, BodyReader& body, const SiteOwners& owners, SiteChanges& out) {
    const Sent<QString> contract = body.text(QStringLiteral("contract_id"), 100);
    if (contract.value) {
        QSqlQuery q =
            db.run(QStringLiteral("SELECT customer_id, legal_entity_id FROM contracts WHERE id = :id"),
                   {{QStringLiteral(":id"), *contract.value}});
        if (!q.next()) {
            body.fail(QStringLiteral("contract_id"), QStringLiteral("Нет такого договора"));
        } else if (q.value(0).toString() != owners.customerId) {
            body.fail(QStringLiteral("contract_id"), QStringLiteral("Это договор другого заказчика"));
        } else if (q.value(1).toString() != owners.legalEntityId) {
            body.fail(
                QStringLiteral("contract_id"),
                QStringLiteral("Договор заключён другим юрлицом: люди объекта попали бы не в ту ведомость"));
        }
    }
    if (contract.present) {
        out.set("contract_id", orNull(contract));
    }
}

void readSiteTypeAndTimezone(Database& db, BodyReader& body, const QJsonObject* current, SiteChanges& out) {
    const Sent<QString> siteType = body.text(QStringLiteral("site_type_id"), 100);
    // A site type is checked only when it differs from the stored one. Re-sending the current type
    // is therefore accepted even after that type has been switched off.
    if (siteType.value &&
        !(current != nullptr &&
          current->value(QStringLiteral("site_type_id")).toString() == *siteType.value) &&
        !exists(db, QStringLiteral("site_types"), *siteType.value, true)) {
        body.fail(QStringLiteral("site_type_id"), QStringLiteral("Нет такого действующего типа объекта"));
    }
    if (siteType.present) {
        out.set("site_type_id", orNull(siteType));
    }

    // Timezone cases: on edit, null is refused and absent leaves the value alone. On create,
    // absent or null both store Europe/Moscow. A sent name must be a time-zone id known to
    // QTimeZone.
    const Sent<QString> timezone = body.text(QStringLiteral("timezone"), 64);
    if (timezone.isNull() && current != nullptr) {
        body.fail(QStringLiteral("timezone"), QStringLiteral("Часовой пояс нужен каждому объекту"));
    } else if (timezone.value) {
        if (!QTimeZone::isTimeZoneIdAvailable(timezone.value->toUtf8())) {
            body.fail(QStringLiteral("timezone"), QStringLiteral("Нет такого часового пояса"));
        } else {
            out.set("timezone", *timezone.value);
        }
    } else if (current == nullptr) {
        out.set("timezone", QStringLiteral("Europe/Moscow"));
    }
}

void readSiteZone(const Call& call, BodyReader& body, const QJsonObject* current, SiteChanges& out) {
    // The zone: a point, and around it a circle or a drawn territory. A territory only counts around a point:
    // without one the site has no zone and a check-in is taken anywhere.
    const Sent<QString> mapPoint = body.text(QStringLiteral("map_point"), 500);
    std::optional<GeoPoint> point;
    if (mapPoint.value) {
        const auto parsed = parseMapPoint(*mapPoint.value);
        if (!parsed) {
            body.fail(QStringLiteral("map_point"), parsed.error());
        } else {
            point = *parsed;
        }
    }
    if (mapPoint.present) {
        // A cleared point stores NULL for both lat and lon. A point that failed to parse does the
        // same, but its recorded error stops the request first.
        out.set("lat", point ? QVariant(microDegrees(point->latMicro)) : QVariant());
        out.set("lon", point ? QVariant(microDegrees(point->lonMicro)) : QVariant());
    }
    const bool polygonSent = call.body.contains(QStringLiteral("geofence_polygon"));
    std::vector<GeoPoint> polygon;
    if (polygonSent) {
        auto parsed = parsePolygon(call.body.value(QStringLiteral("geofence_polygon")));
        if (!parsed) {
            body.fail(QStringLiteral("geofence_polygon"), parsed.error());
        } else {
            polygon = std::move(parsed).value();
        }
    }
    // If map_point was sent, a point exists afterwards when it parsed or was not null. An
    // unparsable text still counts as a point, so only its own error is reported. If it was not
    // sent, the stored lat decides.
    const bool hasPointAfter = mapPoint.present
                                   ? (point.has_value() || !mapPoint.isNull())
                                   : (current != nullptr && !current->value(QStringLiteral("lat")).isNull());
    // A sent polygon that is empty or failed to parse counts as no territory. When none was sent,
    // the stored geofence_polygon decides.
    const bool hasPolygonAfter =
        polygonSent ? !polygon.empty()
                    : (current != nullptr && current->value(QStringLiteral("geofence_polygon")).isArray());
    // territoryChange takes these four facts and decides whether the stored territory is kept,
    // written, cleared or refused.
    switch (territoryChange(hasPointAfter, hasPolygonAfter, mapPoint.isNull(), polygonSent)) {
    case TerritoryChange::Unchanged:
        break;
    case TerritoryChange::Store:
        // Store with an empty polygon writes NULL, so sending an empty territory removes it.
        out.set("geofence_polygon", polygon.empty() ? QVariant() : QVariant(polygonText(polygon)));
        break;
    case TerritoryChange::Clear:
        out.set("geofence_polygon", QVariant());
        break;
    case TerritoryChange::NeedsPoint:
        body.fail(QStringLiteral("geofence_polygon"),
                  QStringLiteral("Территорию обводят вокруг точки объекта: сначала поставьте точку"));
        break;
    }

    // The radius accepts 10 to 20000 metres. An explicit null stores the 200 m default rather than
    // NULL.
    const Sent<qint64> radius = body.integer(QStringLiteral("geofence_radius_m"), 10, 20000);
    if (radius.present) {
        out.set("geofence_radius_m", radius.value.value_or(kDefaultRadius));
    }
}

void readSiteDuty(const Call& call, BodyReader& body, const QJsonObject* current, SiteChanges& out) {
    Database& db = call.db();
    // The patrol interval accepts 1 to 168 hours. An explicit null clears it.
    const Sent<qint64> patrol = body.integer(QStringLiteral("patrol_interval_hours"), 1, 168);
    if (patrol.present) {
        out.set("patrol_interval_hours", patrol.value ? QVariant(*patrol.value) : QVariant());
    }

    const Sent<QString> manager = body.text(QStringLiteral("field_manager_employee_id"), 100);
    if (manager.value) {
        // An invalid QVariant means no employee has this id. A fired employee is refused, but any
        // other status is accepted.
        const QVariant status = db.scalar(QStringLiteral("SELECT status FROM employees WHERE id = :id"),
                                          {{QStringLiteral(":id"), *manager.value}});
        if (!status.isValid()) {
            body.fail(QStringLiteral("field_manager_employee_id"), QStringLiteral("Нет такого сотрудника"));
        } else if (status.toString() == QLatin1String("fired")) {
            body.fail(QStringLiteral("field_manager_employee_id"),
                      QStringLiteral("Этот человек уволен: уведомления по объекту ему уже не дойдут"));
        }
    }
    if (manager.present) {
        out.set("field_manager_employee_id", orNull(manager));
    }

    // is_active is read only when editing, so a create body cannot set it.
    if (current != nullptr && call.body.contains(QStringLiteral("is_active"))) {
        const QJsonValue active = call.body.value(QStringLiteral("is_active"));
        if (!active.isBool()) {
            body.fail(QStringLiteral("is_active"), QStringLiteral("Ожидается true или false"));
        } else {
            out.set("is_active", active.toBool() ? 1 : 0);
        }
    }
}

// Order matters: owners must be read before the contract, which is checked against them. Every
// reader records its errors on the same body, so one response lists all of them.
SiteChanges readSite(Call& call, BodyReader& body, const QJsonObject* current) {
    Database& db = call.db();
    SiteChanges out;
    readSiteName(body, current, out);
    const SiteOwners owners = readSiteOwners(db, body, current, out);
    readSiteAddress(body, out);
    readSiteContract(db, body, owners, out);
    readSiteTypeAndTimezone(db, body, current, out);
    readSiteZone(call, body, current, out);
    readSiteDuty(call, body, current, out);
    return out;
}

// Applies one UPDATE per queued column. It then rebuilds search_text from the name as stored after
// those updates, so a rename is searchable at once.
void writeSite(Database& db, const QString& id, const SiteChanges& changes) {
    for (const auto& [column, value] : changes.columns) {
        db.run(QStringLiteral("UPDATE sites SET %1 = :v WHERE id = :id").arg(column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    const QString name =
        db.scalar(QStringLiteral("SELECT name FROM sites WHERE id = :id"), {{QStringLiteral(":id"), id}})
            .toString();
    db.run(QStringLiteral("UPDATE sites SET search_text = :s WHERE id = :id"),
           {{QStringLiteral(":s"), searchText({name})}, {QStringLiteral(":id"), id}});
}

// The site as stored, whatever the caller's scope: for audit entries.
QJsonObject storedSite(Database& db, const QString& id) {
    return selectSites(db, {QStringLiteral("s.id = :id")}, {{QStringLiteral(":id"), id}}).first().toObject();
}

// ---- sites ----

Response listSites(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    if (call.request.param(QStringLiteral("active")) == QLatin1String("true")) {
        where.append(QStringLiteral("s.is_active = 1"));
    }
    const QString customer = call.request.param(QStringLiteral("customer_id"));
    if (!customer.isNull()) {
        where.append(QStringLiteral("s.customer_id = :customer"));
        binds.emplace_back(QStringLiteral(":customer"), customer);
    }
    const QString q = call.request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        where.append(QStringLiteral("s.search_text LIKE :q ESCAPE '\\'"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    scopeSites(*call.caller, where, binds);
    return listOf(selectSites(call.db(), where, binds), call);
}

Response oneSite(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // findSite takes the Call, unlike storedSite, so a site outside the caller's reach answers
    // "not found".
    const auto site = findSite(call, call.params.at(0));
    if (!site) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    return Response::json(*site);
}

// Creates a site in three steps. The INSERT writes only the four columns it needs, with an empty
// search_text. writeSite then writes every queued column, these included, and fills search_text.
Response createSite(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const SiteChanges changes = readSite(call, body, nullptr);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    QString name;
    QString customer;
    QString entity;
    // Picks the required values back out of the queued columns for the INSERT. readSite always
    // queues them when creating.
    for (const auto& [column, value] : changes.columns) {
        if (column == QLatin1String("name")) {
            name = value.toString();
        } else if (column == QLatin1String("customer_id")) {
            customer = value.toString();
        } else if (column == QLatin1String("legal_entity_id")) {
            entity = value.toString();
        }
    }
    db.run(QStringLiteral("INSERT INTO sites (id, name, customer_id, legal_entity_id, search_text)"
                          " VALUES (:id, :n, :c, :le, '')"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":n"), name},
            {QStringLiteral(":c"), customer},
            {QStringLiteral(":le"), entity}});
    writeSite(db, id, changes);
    // A field manager who creates a site keeps seeing it.
    if (call.caller->scope == Scope::Sites) {
        // Links the new site to its creator, so a caller limited to their own sites can still see
        // it.
        db.run(QStringLiteral("INSERT INTO user_sites (user_id, site_id) VALUES (:u, :s)"),
               {{QStringLiteral(":u"), call.caller->userId}, {QStringLiteral(":s"), id}});
    }
    const QJsonObject created = storedSite(db, id);
    auditCreation(call, QStringLiteral("site"), id, created);
    tx.commit();
    return Response::json(created, 201);
}

Response patchSite(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    // Loads the site through the caller's scope before the body is read. before also serves as
    // current for the readers and as the old side of the audit diff.
    const auto before = findSite(call, id);
    if (!before) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    BodyReader body(call.body);
    const SiteChanges changes = readSite(call, body, &*before);
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    const VersionResult step = advanceVersion(db, Versioned::Sites, id, version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    writeSite(db, id, changes);
    const QJsonObject after = storedSite(db, id);
    QJsonObject diff = fieldChanges(*before, after);
    diff.remove(QStringLiteral("version"));
    // The entry is audited as "close" only when the site goes from active to inactive. Reopening,
    // like any other change, is audited as "update".
    const bool closing = before->value(QStringLiteral("is_active")).toBool() &&
                         !after.value(QStringLiteral("is_active")).toBool();
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("site"),
                id,
                closing ? QStringLiteral("close") : QStringLiteral("update"),
                diff,
                {}},
               call.nowMs);
    tx.commit();
    // The response is read through findSite, the caller's view, while the audit uses the stored
    // row.
    return Response::json(*findSite(call, id));
}

// ---- posts ----

const QString kPostSelect = QStringLiteral(
    "SELECT p.id, p.site_id, p.name, p.hours_per_day, p.required_guard_category, p.schedule_type, pst.title,"
    " p.simultaneous_guards, p.is_active, p.version FROM posts p"
    " LEFT JOIN post_schedule_types pst ON pst.code = p.schedule_type");

// hours_per_day is returned as the stored text, not as a number. A post with no schedule type gets
// a null title from the LEFT JOIN.
QJsonObject postJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("site_id"), q.value(1).toString()},
            {QStringLiteral("name"), q.value(2).toString()},
            {QStringLiteral("hours_per_day"), q.value(3).toString()},
            {QStringLiteral("required_guard_category"), integerOrNull(q.value(4))},
            {QStringLiteral("schedule_type"), textOrNull(q.value(5))},
            {QStringLiteral("schedule_type_title"), textOrNull(q.value(6))},
            {QStringLiteral("simultaneous_guards"), q.value(7).toLongLong()},
            {QStringLiteral("is_active"), q.value(8).toInt() == 1},
            {QStringLiteral("version"), q.value(9).toLongLong()}};
}

Response listPosts(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // The site is checked first, so a missing or unreachable site answers "not found" rather than
    // an empty list.
    const auto site = findSite(call, call.params.at(0));
    if (!site) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    // In the order they were set up: the rowid follows creation.
    QSqlQuery q = call.db().run(kPostSelect + QStringLiteral(" WHERE p.site_id = :s ORDER BY p.rowid"),
                                {{QStringLiteral(":s"), call.params.at(0)}});
    QJsonArray items;
    while (q.next()) {
        items.append(postJson(q));
    }
    return listOf(items, call);
}

Response createPost(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString siteId = call.params.at(0);
    const auto site = findSite(call, siteId);
    if (!site) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    // A closed site refuses new posts with 409 before the body is even read.
    if (!site->value(QStringLiteral("is_active")).toBool()) {
        return siteClosed();
    }
    Database& db = call.db();
    BodyReader body(call.body);
    const QString name =
        body.requiredText(QStringLiteral("name"), 200,
                          QStringLiteral("Введите название поста — например «КПП» или «Периметр»"));
    const QJsonValue hoursValue = call.body.value(QStringLiteral("hours_per_day"));
    std::int64_t hours = 0;
    const QString hoursMessage = QStringLiteral("Часы пишутся десятичной строкой: «12», «24» или «63.5»");
    // hours_per_day must be a JSON string. parseHours yields hundredths of an hour, so "63.5"
    // becomes 6350, and the limit 99999 is 999.99 hours.
    if (!hoursValue.isString()) {
        // A JSON number has already been through a float; hours travel as text.
        body.fail(QStringLiteral("hours_per_day"), hoursMessage);
    } else if (const auto parsed = parseHours(hoursValue.toString().trimmed()); !parsed) {
        body.fail(QStringLiteral("hours_per_day"), hoursMessage);
    } else if (*parsed <= 0 || *parsed > kMaxHoursPerDay) {
        body.fail(QStringLiteral("hours_per_day"),
                  QStringLiteral("Часов в сутки — больше нуля и не больше 999.99"));
    } else {
        hours = *parsed;
    }
    const Sent<qint64> category = body.integer(QStringLiteral("required_guard_category"), 4, 6);
    const Sent<QString> schedule = body.text(QStringLiteral("schedule_type"), 50);
    if (schedule.value &&
        db.scalar(QStringLiteral("SELECT count(*) FROM post_schedule_types WHERE code = :c"),
                  {{QStringLiteral(":c"), *schedule.value}})
                .toInt() == 0) {
        body.fail(QStringLiteral("schedule_type"), QStringLiteral("Нет такого режима работы"));
    }
    const QJsonValue guardsValue = call.body.value(QStringLiteral("simultaneous_guards"));
    // Values that are not numbers, and numbers below 1, get this specific message first. Absent
    // passes and defaults to 1 below.
    if (!guardsValue.isUndefined() && !(guardsValue.isDouble() && guardsValue.toDouble() >= 1)) {
        // Said first, so the reader's generic range message does not replace it.
        body.fail(QStringLiteral("simultaneous_guards"),
                  QStringLiteral("Одновременно на посту стоит хотя бы один человек, целым числом"));
    }
    // The count is bounded to 1…100. An absent value is stored as 1.
    const Sent<qint64> guards = body.integer(QStringLiteral("simultaneous_guards"), 1, 100);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    db.run(QStringLiteral(
               "INSERT INTO posts (id, site_id, name, hours_per_day, required_guard_category, schedule_type,"
               " simultaneous_guards) VALUES (:id, :s, :n, :h, :c, :sch, :g)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":s"), siteId},
            {QStringLiteral(":n"), name},
            {QStringLiteral(":h"), hoursText(hours)},
            {QStringLiteral(":c"), category.value ? QVariant(*category.value) : QVariant()},
            {QStringLiteral(":sch"), schedule.value ? QVariant(*schedule.value) : QVariant()},
            {QStringLiteral(":g"), guards.value.value_or(1)}});
    // Read back with the schedule-type join, so the 201 body includes the regime's title.
    QSqlQuery row = db.run(kPostSelect + QStringLiteral(" WHERE p.id = :id"), {{QStringLiteral(":id"), id}});
    row.next();
    const QJsonObject created = postJson(row);
    // Ends the read statement before auditCreation writes in the same transaction.
    row.finish();
    auditCreation(call, QStringLiteral("post"), id, created);
    tx.commit();
    return Response::json(created, 201);
}

// ---- norm and staffing ----

QJsonObject normJson(const QString& siteId, const SiteNorm& norm) {
    // All three hour figures go out as decimal text made by hoursText. override is null when no
    // manual value is set, and effective comes from norm.effective().
    return {{QStringLiteral("site_id"), siteId},
            {QStringLiteral("year"), norm.year},
            {QStringLiteral("month"), norm.month},
            {QStringLiteral("days"), norm.days},
            {QStringLiteral("computed"), hoursText(norm.computed)},
            {QStringLiteral("override"),
             norm.overridden ? QJsonValue(hoursText(*norm.overridden)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("effective"), hoursText(norm.effective())}};
}

Response getNorm(Call& call) {
    // Either the dictionary view or the timesheet view permission is enough to read a norm.
    if (auto refusal = requireAny(call, {kView, QStringLiteral("core.timesheet.view")})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    // The month is validated before the site is looked up, so a bad month answers 400 even for an
    // unknown site.
    const auto month = requiredMonth(call.request, errors);
    if (!month) {
        return refusals::invalid(errors);
    }
    const QString siteId = call.params.at(0);
    if (!findSite(call, siteId)) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    return Response::json(normJson(siteId, siteNorm(call.db(), siteId, month->year, month->month)));
}

Response putNormOverride(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.timesheet.edit")})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto month = requiredMonth(call.request, errors);
    // hours is required as a key. A string sets the override, null removes it, and any other type
    // gets the format error.
    const QJsonValue hoursValue = call.body.value(QStringLiteral("hours"));
    std::optional<std::int64_t> hours;
    if (hoursValue.isUndefined()) {
        errors.insert(QStringLiteral("hours"),
                      QStringLiteral("Укажите часы строкой — или null, чтобы снять ручной норматив"));
    } else if (!hoursValue.isNull()) {
        hours = hoursValue.isString() ? parseHours(hoursValue.toString().trimmed()) : std::nullopt;
        if (!hours) {
            errors.insert(
                QStringLiteral("hours"),
                QStringLiteral("Часы пишутся десятичной строкой: «558» или «63.5», не больше двух знаков "
                               "после точки"));
        } else if (*hours > kMaxNormHours) {
            errors.insert(QStringLiteral("hours"), QStringLiteral("Слишком много часов для одного месяца"));
        }
    }
    // Month and hours errors are collected together and returned in one answer before the site
    // lookup.
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    const QString siteId = call.params.at(0);
    if (!findSite(call, siteId)) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    Database& db = call.db();
    // The norm of a closed month is part of what its pay sheets were computed from.
    if (timesheet::monthClosed(db, siteId, month->year, month->month)) {
        // A closed month refuses the change whether the body sets or removes the override.
        return timesheetClosedRefusal(month->year, month->month);
    }
    Transaction tx(db);
    // The before and after norms are both computed inside the transaction, so the audit compares
    // consistent values.
    const SiteNorm before = siteNorm(db, siteId, month->year, month->month);
    const Binds key{{QStringLiteral(":s"), siteId},
                    {QStringLiteral(":y"), month->year},
                    {QStringLiteral(":m"), month->month}};
    if (hours) {
        Binds binds = key;
        binds.emplace_back(QStringLiteral(":h"), hoursText(*hours));
        // Keeps one row per site and month. A second value for the same month overwrites the first
        // through ON CONFLICT.
        db.run(
            QStringLiteral("INSERT INTO norm_overrides (site_id, year, month, hours) VALUES (:s, :y, :m, :h)"
                           " ON CONFLICT (site_id, year, month) DO UPDATE SET hours = excluded.hours"),
            binds);
    } else {
        // Removing an override that does not exist deletes nothing, but the removal is still
        // audited.
        db.run(QStringLiteral("DELETE FROM norm_overrides WHERE site_id = :s AND year = :y AND month = :m"),
               key);
    }
    const SiteNorm after = siteNorm(db, siteId, month->year, month->month);
    const QJsonObject answer = normJson(siteId, after);
    // Only the override part of the diff goes into the audit, along with the period. The month is
    // zero-padded, so month 3 is written as 03.
    QJsonObject diff = fieldChanges(normJson(siteId, before), answer);
    writeAudit(
        db,
        {call.caller->userId,
         QStringLiteral("site_norm"),
         siteId,
         hours ? QStringLiteral("override_set") : QStringLiteral("override_remove"),
         QJsonObject{{QStringLiteral("period"),
                      QStringLiteral("%1-%2").arg(month->year).arg(month->month, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("override"), diff.value(QStringLiteral("override"))}},
         {}},
        call.nowMs);
    tx.commit();
    return Response::json(answer);
}

Response getStaffing(Call& call) {
    // Any one of three permissions is enough: dictionary view, report view or dashboard view.
    if (auto refusal = requireAny(
            call, {kView, QStringLiteral("core.report.view"), QStringLiteral("core.dashboard.view")})) {
        return *refusal;
    }
    const QString siteId = call.params.at(0);
    if (!findSite(call, siteId)) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    // Both figures are for call.today: the required headcount and the assigned headcount, as
    // computed by siteStaffing.
    const SiteStaffing staffing = siteStaffing(call.db(), siteId, call.today);
    return Response::json(QJsonObject{{QStringLiteral("site_id"), siteId},
                                      {QStringLiteral("required"), staffing.required},
                                      {QStringLiteral("assigned"), staffing.assigned}});
}

} // namespace

// Every site route needs a signed caller. No route deletes a site; a site is closed with PATCH
// setting is_active to false.
void addSiteRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/sites"), Guard::Signed, listSites);
    router.add("POST", QStringLiteral("/api/v1/sites"), Guard::Signed, createSite);
    router.add("GET", QStringLiteral("/api/v1/sites/{id}"), Guard::Signed, oneSite);
    router.add("PATCH", QStringLiteral("/api/v1/sites/{id}"), Guard::Signed, patchSite);
    router.add("GET", QStringLiteral("/api/v1/sites/{id}/posts"), Guard::Signed, listPosts);
    router.add("POST", QStringLiteral("/api/v1/sites/{id}/posts"), Guard::Signed, createPost);
    router.add("GET", QStringLiteral("/api/v1/sites/{id}/norm"), Guard::Signed, getNorm);
    router.add("PUT", QStringLiteral("/api/v1/sites/{id}/norm-override"), Guard::Signed, putNormOverride);
    router.add("GET", QStringLiteral("/api/v1/sites/{id}/staffing"), Guard::Signed, getStaffing);
}

} // namespace org
} // namespace demo
