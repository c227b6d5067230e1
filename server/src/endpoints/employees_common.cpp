/*
 * Builds the SQL and the JSON for employee records that the employee endpoints share. A registry
 * row comes from one of two shapes. columns() with from() computes site, region, licence category
 * and debt for each row through joins and subqueries. cardColumns() with cardFrom() leaves those
 * places empty, and writeEmployee() fills them from the map that besideForEveryone() builds in
 * three statements. writeEmployee() reads both shapes by the same column positions and writes only
 * the keys the caller sees. employeeRecord() writes one such row with every field; findEmployee()
 * and changedEmployee() then redact it, and duplicateReport() limits its matches with addScope().
 */
#include "endpoints/employees_common.h"

#include "rules/people_registry.h"
#include "wire/envelope.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace demo::employees {

namespace {
// A guard licence `d` in force today: active and not expired.
const QString kLicenceInForce = QStringLiteral(
    "d.doc_type = 'guard_license' AND d.is_active = 1 AND (d.expires_at IS NULL OR d.expires_at >= :today)");
// Where writeEmployee() finds the Beside parts in a row of columns().
enum BesideColumn { kSiteId = 13, kSiteName = 14, kRegion = 15, kCategory = 17, kDebt = 21 };
} // namespace

// The subquery is correlated on e.id, so it works only inside a statement that aliases employees
// as e. max() picks the highest category when several licences are in force, and gives NULL when
// none is.
const QString kGuardCategory =
    QStringLiteral(
        "(SELECT max(d.guard_category) FROM employee_documents d WHERE d.employee_id = e.id AND ") +
    kLicenceInForce + QLatin1Char(')');

// Column positions are fixed, because writeEmployee() reads them by index and BesideColumn names
// 13 to 17 and 21. Inserting a column anywhere but the end shifts every later index. %1 lands at
// position 17 and %2 at position 21.
QString columns() {
    return QStringLiteral(
               "SELECT e.id, e.last_name, e.first_name, e.middle_name, e.personnel_no, e.phone_normalized,"
               " e.phone_extra, e.city, e.status, e.hired_at, e.fired_at, e.employment_type_id, et.title,"
               " la.site_id, s.name, s.region, la.legal_entity_id, %1, e.ticket_compensation_used,"
               " e.birth_date, e.version, %2")
        .arg(kGuardCategory, hasDebtCondition());
}
// s joins on la.site_id, so liveAssignmentJoin() must come before it. The type and site joins are
// LEFT joins, so a missing type or site leaves NULLs instead of dropping the employee.
QString from() {
    return QStringLiteral(" FROM employees e LEFT JOIN employment_types et ON et.id = e.employment_type_id") +
           liveAssignmentJoin() + QStringLiteral(" LEFT JOIN sites s ON s.id = la.site_id");
}

// Keeps the 22 positions of columns(): NULL at 13 to 17 and 0 at 21. writeEmployee() replaces
// these from a Beside when one is passed. Without a Beside they are written as nulls, and has_debt
// as false.
QString cardColumns() {
    return QStringLiteral(
        "SELECT e.id, e.last_name, e.first_name, e.middle_name, e.personnel_no, e.phone_normalized,"
        " e.phone_extra, e.city, e.status, e.hired_at, e.fired_at, e.employment_type_id, et.title,"
        " NULL, NULL, NULL, NULL, NULL, e.ticket_compensation_used, e.birth_date, e.version, 0");
}
QString cardFrom() {
    return QStringLiteral(" FROM employees e LEFT JOIN employment_types et ON et.id = e.employment_type_id");
}

QHash<QString, Beside> besideForEveryone(Database& db, const QString& today) {
    const Binds binds{{QStringLiteral(":today"), today}};
    QHash<QString, Beside> out;
    // Today's live assignment: of two that overlap, the one that began last (as liveAssignmentJoin() takes
    // it), so the first row of each person in this order.
    QSqlQuery live =
        db.run(QStringLiteral("SELECT a.employee_id, a.site_id, s.name, s.region FROM assignments a"
                              " LEFT JOIN sites s ON s.id = a.site_id WHERE a.date_from <= :today"
                              " AND (a.date_to IS NULL OR a.date_to >= :today)"
                              " ORDER BY a.employee_id, a.date_from DESC, a.id DESC"),
               binds);
    // The ORDER BY puts each employee's rows together with the latest start first, so remembering
    // the last id seen is enough to keep the first row and skip the rest.
    QString previous;
    while (live.next()) {
        const QString id = live.value(0).toString();
        if (id == previous) {
            continue;
        }
        previous = id;
        // operator[] creates a default entry on first use, so the licence and debt passes below
        // add to the same Beside.
        Beside& row = out[id];
        row.siteId = live.value(1);
        row.siteName = live.value(2);
        row.region = live.value(3);
    }
    // max() with GROUP BY gives one category per employee, the same value kGuardCategory computes
    // per row. The shared kLicenceInForce keeps both paths on one rule, bound to the same :today.
    QSqlQuery licences = db.run(QStringLiteral("SELECT d.employee_id, max(d.guard_category)"
                                               " FROM employee_documents d WHERE ") +
                                    kLicenceInForce + QStringLiteral(" GROUP BY d.employee_id"),
                                binds);
    while (licences.next()) {
        out[licences.value(0).toString()].guardCategory = licences.value(1);
    }
    // hasDebtCondition() runs here against employees aliased e, with no binds. Each id it returns
    // is marked as owing.
    QSqlQuery debtors = db.run(QStringLiteral("SELECT e.id FROM employees e WHERE ") + hasDebtCondition());
    while (debtors.next()) {
        out[debtors.value(0).toString()].hasDebt = true;
    }
    return out;
}

// Keeps a SQL NULL as a null QString instead of turning it into an empty string, so a missing
// value stays apart from an empty one.
QString textOrNull(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The ISO date form of call.today, which every :today bind here receives.
QString today(const Call& call) {
    return call.today.toString(Qt::ISODate);
}

void writeEmployee(JsonWriter& w, const QSqlQuery& q, const Caller& caller, const Beside* beside) {
    // put writes a key and its value only when the caller sees that key, so a hidden field is left
    // out of the object rather than written as null.
    const auto put = [&](const char* key, const auto& write) {
        if (caller.sees(QLatin1String(key))) {
            w.key(QLatin1StringView(key));
            write();
        }
    };
    // Reads a column of the row, except at a Beside position when a Beside is given. With beside
    // null, every position comes from the row, including the NULL placeholders of cardColumns().
    const auto value = [&](int column) -> QVariant {
        if (beside == nullptr) {
            return q.value(column);
        }
        switch (column) {
        case kSiteId:
            return beside->siteId;
        case kSiteName:
            return beside->siteName;
        case kRegion:
            return beside->region;
        case kCategory:
            return beside->guardCategory;
        case kDebt:
            // Gives the flag as 1 or 0, so the has_debt test below reads both row shapes the same
            // way.
            return beside->hasDebt ? 1 : 0;
        default:
            return q.value(column);
        }
    };
    const auto text = [&](const char* key, int column) {
        put(key, [&] { w.textOrNull(textOrNull(value(column))); });
    };
    w.beginObject();
    text("id", 0);
    // The display name always comes from the name columns of the row, which both row shapes hold.
    put("display_name",
        [&] { w.string(displayName(q.value(1).toString(), q.value(2).toString(), textOrNull(q.value(3)))); });
    text("last_name", 1);
    text("first_name", 2);
    text("middle_name", 3);
    text("personnel_no", 4);
    text("phone_normalized", 5);
    text("phone_extra", 6);
    text("city", 7);
    text("status", 8);
    text("hired_at", 9);
    text("fired_at", 10);
    text("employment_type_id", 11);
    text("employment_type_title", 12);
    text("site_id", kSiteId);
    text("site_name", kSiteName);
    text("region", kRegion);
    // A category is written as an integer; NULL, meaning no licence in force, is written as JSON
    // null.
    put("guard_category", [&] {
        const QVariant category = value(kCategory);
        category.isNull() ? w.null() : w.integer(category.toLongLong());
    });
    put("has_debt", [&] { w.boolean(value(kDebt).toInt() == 1); });
    // Positions 18 to 20 always come from the row. ticket_compensation_used is true only for the
    // value 1.
    put("ticket_compensation_used", [&] { w.boolean(q.value(18).toInt() == 1); });
    text("birth_date", 19);
    put("version", [&] { w.integer(q.value(20).toLongLong()); });
    w.endObject();
}

// Returns true only for Scope::Sites, whose condition reads la.site_id, so the statement needs the
// live assignment join. Scope::Own filters on e.id, and Scope::All adds nothing.
bool addScope(const Caller& caller, QStringList& where, Binds& binds) {
    switch (caller.scope) {
    case Scope::All:
        return false;
    case Scope::Sites:
        where.append(
            QStringLiteral("la.site_id IN (SELECT site_id FROM user_sites WHERE user_id = :scope_user)"));
        binds.emplace_back(QStringLiteral(":scope_user"), caller.userId);
        return true;
    case Scope::Own:
        where.append(QStringLiteral("e.id = :scope_employee"));
        // An own-scope caller without an employee id is bound an empty string.
        binds.emplace_back(QStringLiteral(":scope_employee"), caller.employeeId.value_or(QString()));
        return false;
    }
    return false;
}

std::optional<QJsonObject> employeeRecord(const Call& call, const QString& id, Reach reach) {
    QStringList where{QStringLiteral("e.id = :id")};
    // :today must be bound because columns() contains kGuardCategory.
    Binds binds{{QStringLiteral(":today"), today(call)}, {QStringLiteral(":id"), id}};
    if (reach == Reach::Scope) {
        // The scope condition joins the same WHERE, so an employee outside the scope yields no row
        // and nullopt, just as an unknown id does.
        addScope(*call.caller, where, binds);
    }
    QSqlQuery q = call.db().run(
        columns() + from() + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), binds);
    if (!q.next()) {
        return std::nullopt;
    }
    // A copy of the caller with hiddenFields emptied, so the record is written with every field.
    // The callers' redact() then decides what stays.
    Caller all = *call.caller;
    all.hiddenFields.clear();
    JsonWriter w;
    writeEmployee(w, q, all);
    // The writer's bytes are parsed back into a QJsonObject so callers can redact it or return it.
    return QJsonDocument::fromJson(w.take()).object();
}

std::optional<QJsonObject> findEmployee(const Call& call, const QString& id, bool everything) {
    auto record = employeeRecord(call, id, Reach::Scope);
    // everything skips redaction, and a nullopt passes through unchanged.
    if (record && !everything) {
        call.caller->redact(*record);
    }
    return record;
}

QJsonObject changedEmployee(const Call& call, const QString& id) {
    QJsonObject record = *employeeRecord(call, id, Reach::Anywhere);
    call.caller->redact(record);
    return record;
}

Response notFound() {
    return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
}

QJsonObject duplicateReport(const Call& call, const std::optional<QString>& phone,
                            const std::optional<QString>& passportDigest, const QString& excludeId) {
    QStringList matches;
    Binds binds{{QStringLiteral(":today"), today(call)}};
    // Each source gives pairs of (id, weight): 0 for a passport digest match, 1 for a phone match.
    // A source is added only when its input is present.
    if (passportDigest) {
        matches.append(QStringLiteral("SELECT d.employee_id AS id, 0 AS weight FROM employee_documents d"
                                      " WHERE d.doc_type = 'passport' AND d.number_digest = :digest"));
        binds.emplace_back(QStringLiteral(":digest"), *passportDigest);
    }
    if (phone) {
        matches.append(
            QStringLiteral("SELECT id, 1 AS weight FROM employees WHERE phone_normalized = :phone"));
        binds.emplace_back(QStringLiteral(":phone"), *phone);
    }
    QJsonArray hits;
    // With neither a phone nor a digest, no query runs, and the report says found false with an
    // empty hits array.
    if (!matches.isEmpty()) {
        // The constant "1" keeps the WHERE valid even when no exclusion or scope condition
        // follows.
        QStringList where{QStringLiteral("1")};
        if (!excludeId.isEmpty()) {
            where.append(QStringLiteral("e.id <> :exclude"));
            binds.emplace_back(QStringLiteral(":exclude"), excludeId);
        }
        // The return value is ignored because liveAssignmentJoin() is always part of this
        // statement.
        addScope(*call.caller, where, binds);
        // UNION ALL can list one person twice, and GROUP BY e.id with min(weight) folds the rows
        // into one. A person matched by passport (0) and by phone (1) gets min 0 and is reported
        // as "document". At most 20 people come back, ordered by name.
        QSqlQuery rows = call.db().run(
            QStringLiteral("SELECT e.id, e.last_name, e.first_name, e.middle_name, min(m.weight) FROM (") +
                matches.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(") m JOIN employees e ON e.id = m.id") + liveAssignmentJoin() +
                QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                QStringLiteral(" GROUP BY e.id ORDER BY e.last_name, e.first_name, e.id LIMIT 20"),
            binds);
        while (rows.next()) {
            hits.append(QJsonObject{
                {QStringLiteral("employee_id"), rows.value(0).toString()},
                {QStringLiteral("display_name"),
                 displayName(rows.value(1).toString(), rows.value(2).toString(), textOrNull(rows.value(3)))},
                {QStringLiteral("matched_by"),
                 rows.value(4).toInt() == 0 ? QStringLiteral("document") : QStringLiteral("phone")}});
        }
    }
    // found is true exactly when some hit remains after the exclusion and the scope.
    return {{QStringLiteral("found"), !hits.isEmpty()}, {QStringLiteral("hits"), hits}};
}

} // namespace demo::employees
