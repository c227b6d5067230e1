// The staff registry: the list with its filters and search, the slices by employment type, the duplicate
// check, the workbook of a selection and one employee's record. What is done to one employee is in
// employee_card.cpp, assignments in people_assignments.cpp.
#include "endpoints/employees_common.h"
#include "endpoints/endpoints.h"

#include "reports/workbook.h"
#include "rules/people_registry.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/json_writer.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {

using namespace employees;

const QString kExport = QStringLiteral("core.report.export");
// The same rows for counting when no condition looks at today's assignment: the joins would only cost time.
const QString kFromEmployees = QStringLiteral(" FROM employees e");
const QString kOrder = QStringLiteral(" ORDER BY e.last_name, e.first_name, e.middle_name, e.id");

// The registry selection of a list or an export, read from the query string.
struct Selection {
    QStringList where;
    Binds binds;
    bool usesAssignment = false;
    bool usesLicenceOrDebt = false;
    QMap<QString, QString> errors;
    qint64 limit = -1;
    qint64 offset = 0;

    QString condition() const {
        return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
};

Selection readSelection(const Call& call, bool paged) {
    const Request& request = call.request;
    Selection s;
    s.binds.emplace_back(QStringLiteral(":today"), today(call));

    const QString status = request.param(QStringLiteral("status"));
    if (!status.isNull()) {
        if (!employeeStatuses().contains(status)) {
            s.errors.insert(QStringLiteral("status"), QStringLiteral("Нет такого статуса"));
        }
        s.where.append(QStringLiteral("e.status = :status"));
        s.binds.emplace_back(QStringLiteral(":status"), status);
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
            s.where.append(QStringLiteral("%1 = %2").arg(QString::fromLatin1(filter.column), bind));
            s.binds.emplace_back(bind, value);
            s.usesAssignment |= filter.onAssignment;
        }
    }
    const QString category = request.param(QStringLiteral("guard_category"));
    if (!category.isNull()) {
        bool ok = false;
        const int value = category.toInt(&ok);
        if (!ok || value < 4 || value > 6) {
            s.errors.insert(QStringLiteral("guard_category"), QStringLiteral("Разряд — 4, 5 или 6"));
        }
        s.where.append(kGuardCategory + QStringLiteral(" = :category"));
        s.binds.emplace_back(QStringLiteral(":category"), value);
        s.usesLicenceOrDebt = true;
    }
    const QString hasDebt = request.param(QStringLiteral("has_debt"));
    if (!hasDebt.isNull()) {
        s.usesLicenceOrDebt = true;
        if (hasDebt == QLatin1String("true")) {
            s.where.append(hasDebtCondition());
        } else if (hasDebt == QLatin1String("false")) {
            s.where.append(QStringLiteral("NOT ") + hasDebtCondition());
        } else {
            s.errors.insert(QStringLiteral("has_debt"), QStringLiteral("true или false"));
        }
    }
    const SearchFilter search = registrySearch(request.param(QStringLiteral("q")));
    s.where.append(search.conditions);
    s.binds.insert(s.binds.end(), search.binds.begin(), search.binds.end());
    if (paged) {
        for (const auto& [name, target, min] :
             {std::tuple{"limit", &s.limit, 1}, std::tuple{"offset", &s.offset, 0}}) {
            const QString value = request.param(QString::fromLatin1(name));
            if (value.isNull()) {
                continue;
            }
            bool ok = false;
            *target = value.toLongLong(&ok);
            if (!ok || *target < min) {
                s.errors.insert(QString::fromLatin1(name),
                                QStringLiteral("Целое число не меньше %1").arg(min));
            }
        }
    }
    s.usesAssignment |= addScope(*call.caller, s.where, s.binds);
    return s;
}

Response list(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Selection s = readSelection(call, true);
    if (!s.errors.isEmpty()) {
        return refusals::invalid(s.errors);
    }
    Database& db = call.db();
    const bool paged = s.limit >= 0 || s.offset > 0;
    // Every row of a selection on the card alone (the whole registry, a search, a status): the parts beside
    // the card are read for everybody in three statements, instead of three subqueries per row. A page or a
    // filter on those parts keeps them in the one statement, so that it stops at the page's last row.
    const bool besideApart = !paged && !s.usesAssignment && !s.usesLicenceOrDebt;
    QHash<QString, Beside> beside;
    QSqlQuery rows = [&] {
        if (besideApart) {
            beside = besideForEveryone(db, today(call));
            return db.run(cardColumns() + cardFrom() + s.condition() + kOrder, s.binds);
        }
        Binds binds = s.binds;
        binds.emplace_back(QStringLiteral(":limit"), s.limit);
        binds.emplace_back(QStringLiteral(":offset"), s.offset);
        return db.run(columns() + from() + s.condition() + kOrder +
                          QStringLiteral(" LIMIT :limit OFFSET :offset"),
                      binds);
    }();
    const Beside nothing;
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("items"));
    w.beginArray();
    qint64 count = 0;
    while (rows.next()) {
        if (besideApart) {
            const auto found = beside.constFind(rows.value(0).toString());
            writeEmployee(w, rows, *call.caller, found == beside.cend() ? &nothing : &*found);
        } else {
            writeEmployee(w, rows, *call.caller);
        }
        ++count;
    }
    rows.finish();
    w.endArray();
    // The whole selection came back unless a page was asked for; only then is it counted apart.
    qint64 total = count;
    if (paged) {
        total = db.scalar(QStringLiteral("SELECT count(*)") + (s.usesAssignment ? from() : kFromEmployees) +
                              s.condition(),
                          s.binds)
                    .toLongLong();
    }
    w.key(QLatin1StringView("total"));
    w.integer(total);
    w.key(QLatin1StringView("generated_at"));
    w.string(isoMoment(call.nowMs));
    w.endObject();
    return Response{200, w.take(), "application/json", {}};
}

// The registry sliced by employment type: one item per type that has people (in the types' own order), then
// the people without a type; `total` is everybody the caller sees.
Response views(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    QStringList where;
    Binds binds{{QStringLiteral(":today"), today(call)}};
    const bool scoped = addScope(*call.caller, where, binds);
    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery rows =
        call.db().run(QStringLiteral("SELECT e.employment_type_id, et.title, count(*) FROM employees e"
                                     " LEFT JOIN employment_types et ON et.id = e.employment_type_id") +
                          (scoped ? liveAssignmentJoin() : QString()) + condition +
                          QStringLiteral(" GROUP BY e.employment_type_id"
                                         " ORDER BY e.employment_type_id IS NULL, et.sort_order, et.title"),
                      binds);
    QJsonArray items;
    qint64 total = 0;
    while (rows.next()) {
        const bool none = rows.value(0).isNull();
        const qint64 count = rows.value(2).toLongLong();
        total += count;
        items.append(QJsonObject{{QStringLiteral("employment_type_id"),
                                  none ? QJsonValue(QJsonValue::Null) : QJsonValue(rows.value(0).toString())},
                                 {QStringLiteral("title"),
                                  none ? QStringLiteral("Без типа оформления") : rows.value(1).toString()},
                                 {QStringLiteral("count"), count}});
    }
    return Response::json(listResponse(items, total, QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

std::optional<QString> passportDigestOf(const QString& series, const QString& number) {
    if (series.trimmed().isEmpty() || number.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString key = documentNumberKey(series, number);
    // Fewer characters than a series and a number cannot identify a passport.
    if (key.size() < 6) {
        return std::nullopt;
    }
    return documentDigest(QStringLiteral("passport"), key);
}

Response duplicates(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    const Request& request = call.request;
    // The check runs while a person types: a half-typed telephone or passport is no match yet, not a fault.
    const QString phoneText = request.param(QStringLiteral("phone"));
    const std::optional<QString> phone =
        phoneText.trimmed().isEmpty() ? std::nullopt : normalizePhone(phoneText.trimmed());
    const std::optional<QString> passport = passportDigestOf(
        request.param(QStringLiteral("passport_series")), request.param(QStringLiteral("passport_number")));
    const QString exclude = request.param(QStringLiteral("exclude_id"));
    return Response::json(duplicateReport(call, phone, passport, exclude));
}

QString statusTitle(const QString& code) {
    static const QMap<QString, QString> titles = {
        {QStringLiteral("on_shift"), QStringLiteral("На вахте")},
        {QStringLiteral("between_shifts"), QStringLiteral("Межвахтовый отдых")},
        {QStringLiteral("reserve"), QStringLiteral("Резерв")},
        {QStringLiteral("leave"), QStringLiteral("Отпуск")},
        {QStringLiteral("sick"), QStringLiteral("Больничный")},
        {QStringLiteral("fired"), QStringLiteral("Уволен")}};
    return titles.value(code, code);
}

QString phoneShown(const QString& digits) {
    if (digits.size() != 11) {
        return digits;
    }
    return QStringLiteral("+7 %1 %2-%3-%4")
        .arg(digits.mid(1, 3), digits.mid(4, 3), digits.mid(7, 2), digits.mid(9, 2));
}

reports::Cell dateCell(const QVariant& value) {
    const auto date = value.isNull() ? std::nullopt : parseIsoDate(value.toString());
    return date ? reports::Cell::date(*date) : reports::Cell::empty();
}

reports::Cell textCell(const QVariant& value) {
    return value.isNull() ? reports::Cell::empty() : reports::Cell::text(value.toString());
}

// The selection on the screen as a workbook: the same filters as the list, every row of it, and only the
// columns the caller may see.
Response exportList(Call& call) {
    if (auto refusal = call.require({kView, kExport})) {
        return *refusal;
    }
    Selection s = readSelection(call, false);
    if (!s.errors.isEmpty()) {
        return refusals::invalid(s.errors);
    }
    const bool birthDates = call.caller->sees(QStringLiteral("birth_date"));
    reports::Sheet sheet;
    sheet.name = QStringLiteral("Сотрудники");
    sheet.title =
        QStringLiteral("Реестр сотрудников на %1").arg(call.today.toString(QStringLiteral("dd.MM.yyyy")));
    sheet.columns = {{QStringLiteral("ФИО"), 36},         {QStringLiteral("Табельный номер"), 16},
                     {QStringLiteral("Статус"), 20},      {QStringLiteral("Телефон"), 18},
                     {QStringLiteral("Город"), 18},       {QStringLiteral("Тип оформления"), 16},
                     {QStringLiteral("Объект"), 32},      {QStringLiteral("Регион"), 24},
                     {QStringLiteral("Разряд"), 8},       {QStringLiteral("Долг"), 8},
                     {QStringLiteral("Дата приёма"), 12}, {QStringLiteral("Дата увольнения"), 14}};
    if (birthDates) {
        sheet.columns.push_back({QStringLiteral("Дата рождения"), 14});
    }
    QSqlQuery rows = call.db().run(columns() + from() + s.condition() + kOrder, s.binds);
    while (rows.next()) {
        std::vector<reports::Cell> row = {
            reports::Cell::text(
                displayName(rows.value(1).toString(), rows.value(2).toString(), textOrNull(rows.value(3)))),
            textCell(rows.value(4)),
            reports::Cell::text(statusTitle(rows.value(8).toString())),
            rows.value(5).isNull() ? reports::Cell::empty()
                                   : reports::Cell::text(phoneShown(rows.value(5).toString())),
            textCell(rows.value(7)),
            textCell(rows.value(12)),
            textCell(rows.value(14)),
            textCell(rows.value(15)),
            rows.value(17).isNull() ? reports::Cell::empty()
                                    : reports::Cell::integer(rows.value(17).toLongLong()),
            reports::Cell::text(rows.value(21).toInt() == 1 ? QStringLiteral("есть") : QStringLiteral("нет")),
            dateCell(rows.value(9)),
            dateCell(rows.value(10))};
        if (birthDates) {
            row.push_back(dateCell(rows.value(19)));
        }
        sheet.rows.push_back(std::move(row));
    }
    sheet.totals =
        std::vector<reports::Cell>{reports::Cell::text(QStringLiteral("Всего: %1").arg(sheet.rows.size()))};
    return reports::workbookResponse({sheet}, QStringLiteral("Сотрудники.xlsx"));
}

Response one(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    const auto employee = findEmployee(call, call.params.at(0));
    if (!employee) {
        return notFound();
    }
    return Response::json(*employee);
}

// The fields an employee's creation and edit share, read from a body: column → value, for the fields that
// were sent. Refusals go into the reader.

} // namespace

void addEmployeeRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/employees"), Guard::Signed, list);
    // Fixed segments before "{id}": the router takes the first route that matches.
    router.add("GET", QStringLiteral("/api/v1/employees/views"), Guard::Signed, views);
    router.add("GET", QStringLiteral("/api/v1/employees/duplicates"), Guard::Signed, duplicates);
    router.add("GET", QStringLiteral("/api/v1/employees/export"), Guard::Signed, exportList);
    router.add("GET", QStringLiteral("/api/v1/employees/{id}"), Guard::Signed, one);
}

} // namespace demo
