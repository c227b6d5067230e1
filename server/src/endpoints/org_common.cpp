/*
 * Builds the site records that directory answers return, limits site queries to the part a caller
 * may see, and reads month parameters from requests. findSite adds an id condition, appends the
 * caller's scope through scopeSites, and hands both to selectSites. selectSites binds the default
 * payroll template, runs the shared select, and turns each row into JSON through siteJson, which
 * reads columns by fixed position. The month readers put field messages into the caller's error
 * map instead of answering, and exists counts rows by id in a named table.
 */
#include "endpoints/org_common.h"

#include "auth/access.h"
#include "rules/org_figures.h"

#include <QJsonDocument>

namespace demo::org {

// A null column becomes JSON null and anything else becomes its string form, so numeric columns
// passed here, such as lat and lon, come out as text.
QJsonValue textOrNull(const QVariant& value) {
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

QJsonValue integerOrNull(const QVariant& value) {
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toLongLong());
}

// Returns nothing as soon as one code is held; only when none is held does it hand the whole list
// to call.require to build the refusal.
std::optional<Response> requireAny(const Call& call, const QStringList& codes) {
    for (const QString& code : codes) {
        if (call.caller->can(code)) {
            return std::nullopt;
        }
    }
    return call.require(codes);
}

void scopeSites(const Caller& caller, QStringList& where, Binds& binds) {
    switch (caller.scope) {
    case Scope::All:
        return;
    case Scope::Sites:
        where.append(QStringLiteral("s.id IN (SELECT site_id FROM user_sites WHERE user_id = :scope_user)"));
        binds.emplace_back(QStringLiteral(":scope_user"), caller.userId);
        return;
    case Scope::Own:
        // A person who sees only his own records has no part of the directory to browse.
        where.append(QStringLiteral("0"));
        return;
    }
}

namespace {

// siteJson reads these columns by index, so adding or reordering a column shifts every index after
// it there; the COALESCE picks the site's own template, else its type's, else the value bound as
// :default_template.
const QString kSiteSelect = QStringLiteral(
    "SELECT s.id, s.name, s.city, s.region, s.address, s.timezone, s.lat, s.lon, s.geofence_radius_m,"
    " s.geofence_polygon, s.patrol_interval_hours, s.field_manager_employee_id, e.last_name, e.first_name,"
    " e.middle_name, s.is_active, s.customer_id, c.name, s.legal_entity_id, s.contract_id, s.site_type_id,"
    " st.title, s.own_payroll_template_id,"
    " COALESCE(s.own_payroll_template_id, st.payroll_template_id, :default_template), s.version"
    " FROM sites s JOIN customers c ON c.id = s.customer_id"
    " LEFT JOIN site_types st ON st.id = s.site_type_id"
    " LEFT JOIN employees e ON e.id = s.field_manager_employee_id");

// The polygon is stored as JSON text; text that is not a JSON array comes out as an empty array.
// The manager's name is last and first name, then the middle name only when it is not null.
QJsonObject siteJson(const QSqlQuery& q) {
    QJsonValue polygon(QJsonValue::Null);
    if (!q.value(9).isNull()) {
        polygon = QJsonDocument::fromJson(q.value(9).toString().toUtf8()).array();
    }
    QJsonValue manager(QJsonValue::Null);
    if (!q.value(12).isNull()) {
        QString name = q.value(12).toString() + QLatin1Char(' ') + q.value(13).toString();
        if (!q.value(14).isNull()) {
            name += QLatin1Char(' ') + q.value(14).toString();
        }
        manager = name;
    }
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("city"), textOrNull(q.value(2))},
            {QStringLiteral("region"), textOrNull(q.value(3))},
            {QStringLiteral("address"), textOrNull(q.value(4))},
            {QStringLiteral("timezone"), q.value(5).toString()},
            {QStringLiteral("lat"), textOrNull(q.value(6))},
            {QStringLiteral("lon"), textOrNull(q.value(7))},
            {QStringLiteral("geofence_radius_m"), q.value(8).toLongLong()},
            {QStringLiteral("geofence_polygon"), polygon},
            {QStringLiteral("patrol_interval_hours"), integerOrNull(q.value(10))},
            {QStringLiteral("field_manager_employee_id"), textOrNull(q.value(11))},
            {QStringLiteral("field_manager_name"), manager},
            {QStringLiteral("is_active"), q.value(15).toInt() == 1},
            {QStringLiteral("customer_id"), q.value(16).toString()},
            {QStringLiteral("customer_name"), q.value(17).toString()},
            {QStringLiteral("legal_entity_id"), q.value(18).toString()},
            {QStringLiteral("contract_id"), textOrNull(q.value(19))},
            {QStringLiteral("site_type_id"), textOrNull(q.value(20))},
            {QStringLiteral("site_type_title"), textOrNull(q.value(21))},
            {QStringLiteral("own_payroll_template_id"), textOrNull(q.value(22))},
            {QStringLiteral("effective_payroll_template_id"), textOrNull(q.value(23))},
            {QStringLiteral("version"), q.value(24).toLongLong()}};
}

} // namespace

// The bindings are taken by value, so adding :default_template leaves the caller's list unchanged;
// with no default template it binds null, and a site whose own and type templates are also null
// gets a null effective template.
QJsonArray selectSites(Database& db, const QStringList& where, Binds binds) {
    const auto fallback = defaultTemplateId(db);
    binds.emplace_back(QStringLiteral(":default_template"), fallback ? QVariant(*fallback) : QVariant());
    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery rows = db.run(kSiteSelect + condition + QStringLiteral(" ORDER BY s.name, s.id"), binds);
    QJsonArray items;
    while (rows.next()) {
        items.append(siteJson(rows));
    }
    return items;
}

std::optional<QJsonObject> findSite(Call& call, const QString& id) {
    QStringList where{QStringLiteral("s.id = :id")};
    Binds binds{{QStringLiteral(":id"), id}};
    // The scope condition is added after the id, so a site outside the caller's scope is answered
    // the same as one that does not exist.
    scopeSites(*call.caller, where, binds);
    const QJsonArray found = selectSites(call.db(), where, binds);
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found.first().toObject();
}

namespace {
std::optional<int> boundedInteger(const QString& text, int min, int max) {
    bool ok = false;
    // Empty or non-numeric text fails toInt and is treated the same as a number out of range.
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<Month> optionalMonth(const Request& request, QMap<QString, QString>& errors) {
    const QString yearText = request.param(QStringLiteral("year"));
    const QString monthText = request.param(QStringLiteral("month"));
    // Only when both values come back null is the month absent without errors; with just year=2024
    // given, the month check fails and only "month" gets a message.
    if (yearText.isNull() && monthText.isNull()) {
        return std::nullopt;
    }
    const auto year = boundedInteger(yearText, 2000, 2100);
    const auto month = boundedInteger(monthText, 1, 12);
    if (!year) {
        errors.insert(QStringLiteral("year"), QStringLiteral("Год — целое число от 2000 до 2100"));
    }
    if (!month) {
        errors.insert(QStringLiteral("month"), QStringLiteral("Месяц — целое число от 1 до 12"));
    }
    if (!year || !month) {
        return std::nullopt;
    }
    return Month{*year, *month};
}

std::optional<Month> requiredMonth(const Request& request, QMap<QString, QString>& errors) {
    const auto month = optionalMonth(request, errors);
    // Nothing returned with an empty error map means neither parameter came, so both are marked as
    // required.
    if (!month && errors.isEmpty()) {
        errors.insert(QStringLiteral("year"), QStringLiteral("Год — целое число от 2000 до 2100"));
        errors.insert(QStringLiteral("month"), QStringLiteral("Месяц — целое число от 1 до 12"));
    }
    return month;
}

bool exists(Database& db, const QString& table, const QString& id, bool activeOnly) {
    // The table name comes from the calling code, never from input.
    const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE id = :id%2")
                            .arg(table, activeOnly ? QStringLiteral(" AND is_active = 1") : QString());
    // With activeOnly the row must also have is_active = 1, so an inactive record counts as
    // missing.
    return db.scalar(sql, {{QStringLiteral(":id"), id}}).toInt() > 0;
}

} // namespace demo::org
