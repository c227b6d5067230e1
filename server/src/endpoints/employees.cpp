// The staff registry: the list with its filters, one employee, and the edit of an employee's own fields.
// Documents, statuses, assignments and the rest of the section come with the people section.
#include "endpoints/endpoints.h"

#include "rules/audit.h"
#include "rules/versions.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/json_writer.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {

const QStringList kStatuses = {QStringLiteral("on_shift"), QStringLiteral("between_shifts"),
                               QStringLiteral("reserve"),  QStringLiteral("leave"),
                               QStringLiteral("sick"),     QStringLiteral("fired")};

// One row per employee with what the registry shows: the live assignment of today (site, region, legal
// entity) and the category of the licence in force. Filters apply to these expressions directly, so the
// rows come in the order of the name index and a page stops early.
const QString kGuardCategory =
    QStringLiteral("(SELECT max(d.guard_category) FROM employee_documents d WHERE d.employee_id = e.id"
                   " AND d.doc_type = 'guard_license' AND d.is_active = 1 AND (d.expires_at IS NULL OR "
                   "d.expires_at >= :today))");
const QString kColumns =
    QStringLiteral("SELECT e.id, e.last_name, e.first_name, e.middle_name, e.personnel_no, "
                   "e.phone_normalized, e.phone_extra,"
                   " e.city, e.status, e.hired_at, e.fired_at, e.employment_type_id, et.title, la.site_id, "
                   "s.name, s.region,"
                   " la.legal_entity_id, %1, e.ticket_compensation_used, e.birth_date, e.version")
        .arg(kGuardCategory);
const QString kFrom = QStringLiteral(
    " FROM employees e"
    " LEFT JOIN employment_types et ON et.id = e.employment_type_id"
    " LEFT JOIN assignments la ON la.id = (SELECT a.id FROM assignments a WHERE a.employee_id = e.id"
    "   AND a.date_from <= :today AND (a.date_to IS NULL OR a.date_to >= :today)"
    "   ORDER BY a.date_from DESC, a.id DESC LIMIT 1)"
    " LEFT JOIN sites s ON s.id = la.site_id");
// The same rows for counting when no filter looks at today's assignment: the joins would only cost time.
const QString kFromEmployees = QStringLiteral(" FROM employees e");
const QString kOrder = QStringLiteral(" ORDER BY e.last_name, e.first_name, e.middle_name, e.id");

QString textOrNull(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// One EmployeeOut, leaving out what this person may not see.
void writeEmployee(JsonWriter& w, const QSqlQuery& q, const Caller& caller) {
    const auto put = [&](const char* key, const auto& write) {
        if (caller.sees(QLatin1String(key))) {
            w.key(QLatin1StringView(key));
            write();
        }
    };
    const auto text = [&](const char* key, int column) {
        put(key, [&] { w.textOrNull(textOrNull(q.value(column))); });
    };
    QString display = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    if (!q.value(3).isNull()) {
        display += QLatin1Char(' ') + q.value(3).toString();
    }
    w.beginObject();
    text("id", 0);
    put("display_name", [&] { w.string(display); });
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
    text("site_id", 13);
    text("site_name", 14);
    text("region", 15);
    put("guard_category", [&] { q.value(17).isNull() ? w.null() : w.integer(q.value(17).toLongLong()); });
    // TODO(debts): read from the employee's debts once debts are kept; until then nobody owes.
    put("has_debt", [&] { w.boolean(false); });
    put("ticket_compensation_used", [&] { w.boolean(q.value(18).toInt() == 1); });
    text("birth_date", 19);
    put("version", [&] { w.integer(q.value(20).toLongLong()); });
    w.endObject();
}

// The part of the registry this person may see, as a condition on the rows above. True when the condition
// looks at today's assignment.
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
        binds.emplace_back(QStringLiteral(":scope_employee"), caller.employeeId.value_or(QString()));
        return false;
    }
    return false;
}

// One employee as this person may see him (every field when `everything`), or nothing outside his scope.
std::optional<QJsonObject> findEmployee(Call& call, const QString& id, bool everything = false) {
    QStringList where{QStringLiteral("e.id = :id")};
    Binds binds{{QStringLiteral(":today"), call.today.toString(Qt::ISODate)}, {QStringLiteral(":id"), id}};
    addScope(*call.caller, where, binds);
    QSqlQuery q = call.db().run(
        kColumns + kFrom + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), binds);
    if (!q.next()) {
        return std::nullopt;
    }
    Caller all = *call.caller;
    if (everything) {
        all.hiddenFields.clear();
    }
    JsonWriter w;
    writeEmployee(w, q, all);
    return QJsonDocument::fromJson(w.take()).object();
}

Response list(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.employee.view")})) {
        return *refusal;
    }
    const Request& request = call.request;
    QStringList where;
    Binds binds{{QStringLiteral(":today"), call.today.toString(Qt::ISODate)}};
    QMap<QString, QString> errors;
    bool usesAssignment = false;

    const QString status = request.param(QStringLiteral("status"));
    if (!status.isNull()) {
        if (!kStatuses.contains(status)) {
            errors.insert(QStringLiteral("status"), QStringLiteral("Нет такого статуса"));
        }
        where.append(QStringLiteral("e.status = :status"));
        binds.emplace_back(QStringLiteral(":status"), status);
    }
    // Plain equality filters on the card and on today's assignment.
    struct Equality {
        const char* param;
        const char* column;
        bool onAssignment;
    };
    for (const Equality& filter :
         {Equality{"site_id", "la.site_id", true}, Equality{"legal_entity_id", "la.legal_entity_id", true},
          Equality{"region", "s.region", true},
          Equality{"employment_type_id", "e.employment_type_id", false}}) {
        const QString value = request.param(QString::fromLatin1(filter.param));
        if (!value.isNull()) {
            const QString bind = QStringLiteral(":") + QString::fromLatin1(filter.param);
            where.append(QStringLiteral("%1 = %2").arg(QString::fromLatin1(filter.column), bind));
            binds.emplace_back(bind, value);
            usesAssignment |= filter.onAssignment;
        }
    }
    const QString category = request.param(QStringLiteral("guard_category"));
    if (!category.isNull()) {
        bool ok = false;
        const int value = category.toInt(&ok);
        if (!ok || value < 4 || value > 6) {
            errors.insert(QStringLiteral("guard_category"), QStringLiteral("Разряд — 4, 5 или 6"));
        }
        where.append(kGuardCategory + QStringLiteral(" = :category"));
        binds.emplace_back(QStringLiteral(":category"), value);
    }
    const QString hasDebt = request.param(QStringLiteral("has_debt"));
    if (!hasDebt.isNull()) {
        if (hasDebt != QLatin1String("true") && hasDebt != QLatin1String("false")) {
            errors.insert(QStringLiteral("has_debt"), QStringLiteral("true или false"));
        } else if (hasDebt == QLatin1String("true")) {
            where.append(QStringLiteral("0")); // nobody owes yet, see has_debt above
        }
    }
    const QString q = request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        where.append(QStringLiteral("e.search_text LIKE :q ESCAPE '\\'"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    qint64 limit = -1;
    qint64 offset = 0;
    for (const auto& [name, target, min] :
         {std::tuple{"limit", &limit, 1}, std::tuple{"offset", &offset, 0}}) {
        const QString value = request.param(QString::fromLatin1(name));
        if (value.isNull()) {
            continue;
        }
        bool ok = false;
        *target = value.toLongLong(&ok);
        if (!ok || *target < min) {
            errors.insert(QString::fromLatin1(name), QStringLiteral("Целое число не меньше %1").arg(min));
        }
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    usesAssignment |= addScope(*call.caller, where, binds);

    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    Database& db = call.db();
    binds.emplace_back(QStringLiteral(":limit"), limit);
    binds.emplace_back(QStringLiteral(":offset"), offset);
    QSqlQuery rows =
        db.run(kColumns + kFrom + condition + kOrder + QStringLiteral(" LIMIT :limit OFFSET :offset"), binds);
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("items"));
    w.beginArray();
    qint64 count = 0;
    while (rows.next()) {
        writeEmployee(w, rows, *call.caller);
        ++count;
    }
    rows.finish();
    w.endArray();
    // The whole selection came back unless a page was asked for; only then is it counted apart.
    qint64 total = count;
    if (limit >= 0 || offset > 0) {
        binds.resize(binds.size() - 2);
        total = db.scalar(QStringLiteral("SELECT count(*)") + (usesAssignment ? kFrom : kFromEmployees) +
                              condition,
                          binds)
                    .toLongLong();
    }
    w.key(QLatin1StringView("total"));
    w.integer(total);
    w.key(QLatin1StringView("generated_at"));
    w.string(isoMoment(call.nowMs));
    w.endObject();
    return Response{200, w.take(), "application/json", {}};
}

Response one(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.employee.view")})) {
        return *refusal;
    }
    const auto employee = findEmployee(call, call.params.at(0));
    if (!employee) {
        return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
    }
    return Response::json(*employee);
}

Response patch(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.employee.edit")})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    const auto before = findEmployee(call, id, true);
    if (!before) {
        return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
    }

    BodyReader body(call.body);
    // column → new value, for the fields that were sent.
    std::vector<std::pair<QString, QVariant>> changes;
    const auto nameField = [&](const char* field, bool required) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 100);
        if (value.isNull() && required) {
            body.fail(key, QStringLiteral("Не может быть пустым"));
        } else if (value.present) {
            changes.emplace_back(key, value.value ? QVariant(*value.value) : QVariant());
        }
    };
    nameField("last_name", true);
    nameField("first_name", true);
    nameField("middle_name", false);
    nameField("city", false);
    nameField("personnel_no", false);
    const auto dateField = [&](const char* field, const QDate& earliest, const QDate& latest) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 10);
        if (!value.present) {
            return;
        }
        if (!value.value) {
            changes.emplace_back(key, QVariant());
            return;
        }
        const auto date = parseIsoDate(*value.value);
        if (!date || *date < earliest || *date > latest) {
            body.fail(key, QStringLiteral("Дата в виде ГГГГ-ММ-ДД, от %1 до %2")
                               .arg(earliest.toString(QStringLiteral("dd.MM.yyyy")),
                                    latest.toString(QStringLiteral("dd.MM.yyyy"))));
            return;
        }
        changes.emplace_back(key, date->toString(Qt::ISODate));
    };
    if (call.body.contains(QStringLiteral("birth_date")) &&
        !call.caller->sees(QStringLiteral("birth_date"))) {
        body.fail(QStringLiteral("birth_date"), QStringLiteral("Это поле вашей роли не видно и не меняется"));
    } else {
        dateField("birth_date", QDate(1930, 1, 1), call.today.addYears(-16));
    }
    dateField("hired_at", QDate(1990, 1, 1), call.today.addYears(1));
    const auto phoneField = [&](const char* field, const char* column) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 40);
        if (!value.present) {
            return;
        }
        if (!value.value) {
            changes.emplace_back(QString::fromLatin1(column), QVariant());
            return;
        }
        const auto normalized = normalizePhone(*value.value);
        if (!normalized) {
            body.fail(key, QStringLiteral("Телефон из 11 цифр, например +7 912 345-67-89"));
            return;
        }
        changes.emplace_back(QString::fromLatin1(column), *normalized);
    };
    phoneField("phone", "phone_normalized");
    phoneField("phone_extra", "phone_extra");
    const Sent<QString> employmentType = body.text(QStringLiteral("employment_type_id"), 100);
    if (employmentType.present) {
        if (employmentType.value &&
            call.db()
                    .scalar(QStringLiteral(
                                "SELECT count(*) FROM employment_types WHERE id = :id AND is_active = 1"),
                            {{QStringLiteral(":id"), *employmentType.value}})
                    .toInt() == 0) {
            body.fail(QStringLiteral("employment_type_id"),
                      QStringLiteral("Нет такого действующего типа оформления"));
        } else {
            changes.emplace_back(QStringLiteral("employment_type_id"),
                                 employmentType.value ? QVariant(*employmentType.value) : QVariant());
        }
    }
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    Transaction tx(db);
    const VersionResult step = advanceVersion(db, Versioned::Employees, id, version.value);
    if (step.check == VersionCheck::Missing) {
        return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
    }
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    // Column names come from the fixed list above, never from the body's keys.
    for (const auto& [column, value] : changes) {
        db.run(QStringLiteral("UPDATE employees SET %1 = :v WHERE id = :id").arg(column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    // Lower-cased here, not by SQLite, whose lower() leaves Cyrillic as it is.
    QSqlQuery fresh =
        db.run(QStringLiteral("SELECT last_name, first_name, middle_name, personnel_no, phone_normalized"
                              " FROM employees WHERE id = :id"),
               {{QStringLiteral(":id"), id}});
    fresh.next();
    const QString search =
        searchText({fresh.value(0).toString(), fresh.value(1).toString(), fresh.value(2).toString(),
                    fresh.value(3).toString(), fresh.value(4).toString()});
    fresh.finish();
    db.run(QStringLiteral("UPDATE employees SET search_text = :s WHERE id = :id"),
           {{QStringLiteral(":s"), search}, {QStringLiteral(":id"), id}});
    const auto after = findEmployee(call, id, true);
    QJsonObject diff = fieldChanges(*before, *after);
    diff.remove(QStringLiteral("version"));
    writeAudit(db, {call.caller->userId, QStringLiteral("employee"), id, QStringLiteral("update"), diff, {}},
               call.nowMs);
    tx.commit();
    return Response::json(*findEmployee(call, id));
}

} // namespace

void addEmployeeRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/employees"), Guard::Signed, list);
    router.add("GET", QStringLiteral("/api/v1/employees/{id}"), Guard::Signed, one);
    router.add("PATCH", QStringLiteral("/api/v1/employees/{id}"), Guard::Signed, patch);
}

} // namespace demo
