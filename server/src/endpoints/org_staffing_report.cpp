// The staffing report: per active site how many people its posts need and how many stand there today, with
// the month's hour norm when a month is asked for, and the totals by customer and by legal entity. The
// figures are the directory's own (rules/org_figures), so the report and the site card never disagree.
#include "endpoints/endpoints.h"
#include "endpoints/org_common.h"

#include "auth/access.h"
#include "reports/workbook.h"
#include "rules/org_figures.h"
#include "rules/timesheet_store.h"
#include "wire/envelope.h"

#include <QJsonArray>

#include <map>

namespace demo {

namespace {

struct SiteRow {
    QString siteId;
    QString siteName;
    QString customerId;
    QString customerName;
    QString city; // null when unknown
    QString legalEntityId;
    QString legalEntityName;
    SiteStaffing staffing;
    std::optional<std::int64_t> normHours; // hundredths; only when a month was asked for
    std::optional<std::int64_t> factHours; // hundredths; only when the month has a timesheet

    // Unknown unless both norm and fact are known, and never negative: a site that worked more
    // than its norm shows 0. For example, norm 16800 and fact 15000 give 1800 (18.00 h), while
    // fact 17000 gives 0.
    std::optional<std::int64_t> deficitHours() const {
        if (!normHours || !factHours) {
            return std::nullopt;
        }
        return *normHours > *factHours ? *normHours - *factHours : 0;
    }
    // Staffing in tenths of a percent, half up; nothing when the site has no active posts to divide by.
    std::optional<qint64> percentTenths() const {
        if (staffing.required == 0) {
            return std::nullopt;
        }
        // Adding half the divisor before the integer division rounds half up. For example, 2
        // assigned of 3 required gives (2000 + 1) / 3 = 667, shown as 66.7; 1 of 8 gives 1004 / 8
        // = 125, shown as 12.5.
        return (staffing.assigned * 1000 + staffing.required / 2) / staffing.required;
    }
};

// Sums of hours where some addends may be unknown: unknown only when every addend is.
struct HoursSum {
    std::optional<std::int64_t> value;
    // A skipped unknown leaves the sum as it is, and the first known addend turns an empty sum
    // into a number. So null, 500, null sums to 500, all nulls stay null, and a real total of 0
    // stays apart from unknown.
    void add(const std::optional<std::int64_t>& hours) {
        if (hours) {
            value = value.value_or(0) + *hours;
        }
    }
};

// Running totals for one customer, one legal entity or the whole report. The caller sets key and
// title, and add counts each site once in sites. The deficit is summed site by site, as
// SiteStaffing::deficit reports it for each site.
struct Group {
    QString key;
    QString title;
    qint64 sites = 0;
    qint64 required = 0;
    qint64 assigned = 0;
    qint64 deficit = 0;
    HoursSum norm;
    HoursSum fact;
    HoursSum deficitHours;

    void add(const SiteRow& row) {
        ++sites;
        required += row.staffing.required;
        assigned += row.staffing.assigned;
        deficit += row.staffing.deficit();
        norm.add(row.normHours);
        fact.add(row.factHours);
        deficitHours.add(row.deficitHours());
    }
};

// The rows keep the query's order by site name then id, and the two group lists are sorted by
// title. The total covers every row, and understaffed counts the rows whose staffing deficit is
// positive.
struct Report {
    std::vector<SiteRow> rows;
    std::vector<Group> byCustomer;
    std::vector<Group> byLegalEntity;
    Group total;
    qint64 understaffed = 0;
};

// Unknown hours become JSON null, and known hours become the value hoursText makes from the
// hundredths, so a client can tell "no figure" from zero.
QJsonValue hoursOrNull(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? QJsonValue(hoursText(*hundredths)) : QJsonValue(QJsonValue::Null);
}

// Returns a refusal only when the month parameter is invalid, before any condition is appended.
// Otherwise it fills where, binds and month and returns nothing. Only active sites are ever
// included. Each non-empty filter parameter becomes an equality against a named bind, so values
// are bound rather than spliced into the SQL.
std::optional<Response> readScope(Call& call, QStringList& where, Binds& binds,
                                  std::optional<org::Month>& month) {
    QMap<QString, QString> errors;
    month = org::optionalMonth(call.request, errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    where.append(QStringLiteral("s.is_active = 1"));
    for (const auto& [param, column] :
         {std::pair{"legal_entity_id", "s.legal_entity_id"}, std::pair{"customer_id", "s.customer_id"},
          std::pair{"site_id", "s.id"}}) {
        const QString value = call.request.param(QString::fromLatin1(param));
        if (!value.isEmpty()) {
            // The bind name is the parameter name itself. For example, customer_id=42 appends
            // "s.customer_id = :customer_id" and binds ":customer_id" to "42".
            const QString bind = QStringLiteral(":") + QString::fromLatin1(param);
            where.append(QString::fromLatin1(column) + QStringLiteral(" = ") + bind);
            binds.emplace_back(bind, value);
        }
    }
    // Whatever scopeSites appends goes into the same lists, so buildReport joins it with AND
    // together with the filters above.
    org::scopeSites(*call.caller, where, binds);
    return std::nullopt;
}

// Loads staffing as of today for all sites, plus the month's norms and timesheet facts when a
// month is given. It then runs one query for the sites that match the scope and folds each row
// into its customer group, its legal-entity group and the overall total, in that single pass.
Report buildReport(Call& call, const QStringList& where, const Binds& binds,
                   const std::optional<org::Month>& month) {
    Database& db = call.db();
    // The map covers every site, not just those in scope. A site missing from it keeps a default
    // SiteStaffing.
    const std::map<QString, SiteStaffing> staffing = allSiteStaffing(db, call.today);
    std::map<QString, SiteNorm> norms;
    if (month) {
        norms = allSiteNorms(db, month->year, month->month);
    }
    // The fact hours are the month's timesheet's, counted as the timesheet counts them; a site whose month
    // was never started has an unknown fact (null), never zero.
    std::map<QString, timesheet::Fact> facts;
    if (month) {
        facts = timesheet::monthFacts(db, month->year, month->month);
    }
    Report report;
    QSqlQuery q =
        db.run(QStringLiteral(
                   "SELECT s.id, s.name, s.customer_id, c.name, s.city, s.legal_entity_id,"
                   " COALESCE(le.short_name, le.name) FROM sites s JOIN customers c ON c.id = s.customer_id"
                   " JOIN legal_entities le ON le.id = s.legal_entity_id WHERE ") +
                   where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY s.name, s.id"),
               binds);
    std::map<QString, Group> customers;
    std::map<QString, Group> entities;
    while (q.next()) {
        SiteRow row;
        row.siteId = q.value(0).toString();
        row.siteName = q.value(1).toString();
        row.customerId = q.value(2).toString();
        row.customerName = q.value(3).toString();
        row.city = q.value(4).isNull() ? QString() : q.value(4).toString();
        row.legalEntityId = q.value(5).toString();
        row.legalEntityName = q.value(6).toString();
        if (const auto found = staffing.find(row.siteId); found != staffing.end()) {
            row.staffing = found->second;
        }
        if (month) {
            const auto found = norms.find(row.siteId);
            // With a month asked for, a site that has no norm entry gets a norm of 0 rather than
            // unknown. A missing fact, by contrast, stays unknown, so such a site's deficit hours
            // are null until a fact exists.
            row.normHours = found == norms.end() ? 0 : found->second.effective();
            if (const auto fact = facts.find(row.siteId); fact != facts.end()) {
                row.factHours = fact->second.hours;
            }
        }
        // operator[] creates the group the first time a customer id appears. Key and title are
        // rewritten on every row of that customer, so the title comes from the last row seen.
        Group& customer = customers[row.customerId];
        customer.key = row.customerId;
        customer.title = row.customerName;
        customer.add(row);
        Group& entity = entities[row.legalEntityId];
        entity.key = row.legalEntityId;
        entity.title = row.legalEntityName;
        entity.add(row);
        report.total.add(row);
        if (row.staffing.deficit() > 0) {
            ++report.understaffed;
        }
        report.rows.push_back(std::move(row));
    }
    // Copies the groups out of their id-keyed map and sorts them by title. Equal titles are
    // ordered by key, so two customers with the same name still come out in a fixed order.
    const auto byTitle = [](const std::map<QString, Group>& groups) {
        std::vector<Group> out;
        for (const auto& [key, group] : groups) {
            out.push_back(group);
        }
        std::sort(out.begin(), out.end(), [](const Group& a, const Group& b) {
            return a.title == b.title ? a.key < b.key : a.title < b.title;
        });
        return out;
    };
    report.byCustomer = byTitle(customers);
    report.byLegalEntity = byTitle(entities);
    return report;
}

// The same shape serves both customer and legal-entity groups. An hours field is null only when no
// site in the group had that figure.
QJsonObject groupJson(const Group& g) {
    return {{QStringLiteral("key"), g.key},
            {QStringLiteral("title"), g.title},
            {QStringLiteral("sites"), g.sites},
            {QStringLiteral("required"), g.required},
            {QStringLiteral("assigned"), g.assigned},
            {QStringLiteral("deficit"), g.deficit},
            {QStringLiteral("norm_hours"), hoursOrNull(g.norm.value)},
            {QStringLiteral("fact_hours"), hoursOrNull(g.fact.value)},
            {QStringLiteral("deficit_hours"), hoursOrNull(g.deficitHours.value)}};
}

// Either the report permission or the dashboard permission is enough to see it. The order is
// fixed: permission, then scope (which can refuse a bad month), then the report, then the JSON.
Response staffingReport(Call& call) {
    if (auto refusal = org::requireAny(
            call, {QStringLiteral("core.report.view"), QStringLiteral("core.dashboard.view")})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    std::optional<org::Month> month;
    if (auto refusal = readScope(call, where, binds, month)) {
        return *refusal;
    }
    const Report report = buildReport(call, where, binds, month);
    QJsonArray items;
    // Items come out in buildReport's order, by site name then id.
    for (const SiteRow& row : report.rows) {
        const auto percent = row.percentTenths();
        items.append(QJsonObject{
            {QStringLiteral("site_id"), row.siteId},
            {QStringLiteral("site_name"), row.siteName},
            {QStringLiteral("customer_name"), row.customerName},
            {QStringLiteral("city"), row.city.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(row.city)},
            {QStringLiteral("legal_entity_id"), row.legalEntityId},
            {QStringLiteral("legal_entity_name"), row.legalEntityName},
            {QStringLiteral("required"), row.staffing.required},
            {QStringLiteral("assigned"), row.staffing.assigned},
            {QStringLiteral("deficit"), row.staffing.deficit()},
            // A share for display, with one decimal; computed from whole numbers, so 2 of 3 is 66.7
            // everywhere.
            {QStringLiteral("percent"),
             percent ? QJsonValue(static_cast<double>(*percent) / 10.0) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("norm_hours"), hoursOrNull(row.normHours)},
            {QStringLiteral("fact_hours"), hoursOrNull(row.factHours)},
            {QStringLiteral("deficit_hours"), hoursOrNull(row.deficitHours())}});
    }
    QJsonArray byCustomer;
    for (const Group& g : report.byCustomer) {
        byCustomer.append(groupJson(g));
    }
    QJsonArray byLegalEntity;
    for (const Group& g : report.byLegalEntity) {
        byLegalEntity.append(groupJson(g));
    }
    // Every row is added to exactly one customer group, one legal-entity group and the total. So
    // the site and people counts of either group list add up to these totals.
    return Response::json(
        QJsonObject{{QStringLiteral("items"), items},
                    {QStringLiteral("total_required"), report.total.required},
                    {QStringLiteral("total_assigned"), report.total.assigned},
                    {QStringLiteral("total_deficit"), report.total.deficit},
                    {QStringLiteral("understaffed_sites"), report.understaffed},
                    {QStringLiteral("by_customer"), byCustomer},
                    {QStringLiteral("by_legal_entity"), byLegalEntity},
                    {QStringLiteral("total_norm_hours"), hoursOrNull(report.total.norm.value)},
                    {QStringLiteral("total_fact_hours"), hoursOrNull(report.total.fact.value)},
                    {QStringLiteral("total_deficit_hours"), hoursOrNull(report.total.deficitHours.value)},
                    {QStringLiteral("generated_at"), isoMoment(call.nowMs)}});
}

// Unknown hours give an empty cell, not 0, which matches the null in the JSON report.
reports::Cell hoursCell(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? reports::Cell::decimal(hoursText(*hundredths)) : reports::Cell::empty();
}

reports::Cell percentCell(const std::optional<qint64>& tenths) {
    if (!tenths) {
        return reports::Cell::empty();
    }
    // Splits tenths into whole units and one digit: 667 becomes "66.7" and 1000 becomes "100.0".
    return reports::Cell::decimal(QStringLiteral("%1.%2").arg(*tenths / 10).arg(*tenths % 10));
}

std::vector<reports::Cell> groupCells(const Group& g) {
    return {reports::Cell::text(g.title),
            reports::Cell::integer(g.sites),
            reports::Cell::integer(g.required),
            reports::Cell::integer(g.assigned),
            reports::Cell::integer(g.deficit),
            hoursCell(g.norm.value),
            hoursCell(g.fact.value),
            hoursCell(g.deficitHours.value)};
}

// Builds one sheet per grouping, with the caller's header naming the first column. Its totals row
// is the overall total laid out the same way as the group rows.
reports::Sheet groupSheet(const QString& name, const QString& title, const QString& header,
                          const std::vector<Group>& groups, const Group& total) {
    reports::Sheet sheet{name,
                         title,
                         {{header, 40},
                          {QStringLiteral("Объектов"), 10},
                          {QStringLiteral("Требуется"), 11},
                          {QStringLiteral("Назначено"), 11},
                          {QStringLiteral("Недобор"), 10},
                          {QStringLiteral("Норматив, ч"), 13},
                          {QStringLiteral("Факт, ч"), 12},
                          {QStringLiteral("Недобор, ч"), 12}},
                         {},
                         {}};
    for (const Group& g : groups) {
        sheet.rows.push_back(groupCells(g));
    }
    std::vector<reports::Cell> totals = groupCells(total);
    // The total group never gets a title, so its first cell is replaced with a label.
    totals.front() = reports::Cell::text(QStringLiteral("Итого"));
    sheet.totals = totals;
    return sheet;
}

// Needs the export permission, unlike the JSON view. It uses the same readScope and buildReport,
// so the workbook shows the same figures as the JSON report for the same parameters.
Response staffingExport(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.report.export")})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    std::optional<org::Month> month;
    if (auto refusal = readScope(call, where, binds, month)) {
        return *refusal;
    }
    const Report report = buildReport(call, where, binds, month);
    QString title = QStringLiteral("Укомплектованность объектов на %1")
                        .arg(call.today.toString(QStringLiteral("dd.MM.yyyy")));
    if (month) {
        // The month is padded to two digits, so month 3 becomes "03", followed by a dot and the
        // year.
        title +=
            QStringLiteral(", часы за %1.%2").arg(month->month, 2, 10, QLatin1Char('0')).arg(month->year);
    }
    reports::Sheet sites{QStringLiteral("Объекты"),
                         title,
                         {{QStringLiteral("Объект"), 44},
                          {QStringLiteral("Заказчик"), 30},
                          {QStringLiteral("Город"), 18},
                          {QStringLiteral("Юрлицо"), 28},
                          {QStringLiteral("Требуется"), 11},
                          {QStringLiteral("Назначено"), 11},
                          {QStringLiteral("Недобор"), 10},
                          {QStringLiteral("Укомплектованность, %"), 14},
                          {QStringLiteral("Норматив, ч"), 13},
                          {QStringLiteral("Факт, ч"), 12},
                          {QStringLiteral("Недобор, ч"), 12}},
                         {},
                         {}};
    for (const SiteRow& row : report.rows) {
        sites.rows.push_back(
            {reports::Cell::text(row.siteName), reports::Cell::text(row.customerName),
             row.city.isNull() ? reports::Cell::empty() : reports::Cell::text(row.city),
             reports::Cell::text(row.legalEntityName), reports::Cell::integer(row.staffing.required),
             reports::Cell::integer(row.staffing.assigned), reports::Cell::integer(row.staffing.deficit()),
             percentCell(row.percentTenths()), hoursCell(row.normHours), hoursCell(row.factHours),
             hoursCell(row.deficitHours())});
    }
    // The totals row has one cell for each of the eleven columns. The text columns and the percent
    // column are left empty, so the counts and hours line up under their headers.
    sites.totals = std::vector<reports::Cell>{reports::Cell::text(QStringLiteral("Итого")),
                                              reports::Cell::empty(),
                                              reports::Cell::empty(),
                                              reports::Cell::empty(),
                                              reports::Cell::integer(report.total.required),
                                              reports::Cell::integer(report.total.assigned),
                                              reports::Cell::integer(report.total.deficit),
                                              reports::Cell::empty(),
                                              hoursCell(report.total.norm.value),
                                              hoursCell(report.total.fact.value),
                                              hoursCell(report.total.deficitHours.value)};
    // All three sheets share one title. The two group sheets are totalled from the same
    // report.total as the site sheet.
    return reports::workbookResponse(
        {sites,
         groupSheet(QStringLiteral("По заказчикам"), title, QStringLiteral("Заказчик"), report.byCustomer,
                    report.total),
         groupSheet(QStringLiteral("По юрлицам"), title, QStringLiteral("Юрлицо"), report.byLegalEntity,
                    report.total)},
        QStringLiteral("Укомплектованность.xlsx"));
}

} // namespace

// Both routes are GET behind Guard::Signed. Each handler then checks its own permission before
// doing any work.
void addStaffingReportRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/reports/staffing"), Guard::Signed, staffingReport);
    router.add("GET", QStringLiteral("/api/v1/reports/staffing/export"), Guard::Signed, staffingExport);
}

} // namespace demo
