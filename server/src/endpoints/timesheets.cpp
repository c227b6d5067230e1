// The timesheet: a site's hours for a month, per assignment, kept as month totals or by shift; schedules
// from the posts' working regimes; closing the month for the pay sheets and reopening it with a basis.
// Every command answers with the whole grid, so the screen shows what was stored without asking again.
#include "endpoints/endpoints.h"
#include "endpoints/org_common.h"
#include "endpoints/timesheets_common.h"

#include "auth/access.h"
#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/people_registry.h"
#include "rules/timesheet.h"
#include "rules/timesheet_store.h"
#include "rules/versions.h"
#include "wire/envelope.h"
#include "wire/json_writer.h"
#include "wire/values.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <map>

namespace demo {

using namespace timesheet;

// The one 409 for writing to a closed month, used by openForEdit and closePeriod. The month is
// padded to two digits, so month 3 reads 03.
Response timesheetClosedRefusal(int year, int month) {
    return refuse(409, {QStringLiteral("period_closed"),
                        QStringLiteral("Табель закрыт"),
                        QStringLiteral("Табель за %1.%2 закрыт: часы этого месяца уже идут в расчёт и не "
                                       "правятся ни в табеле, ни через норматив объекта.")
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(year),
                        QStringLiteral("попросите администратора переоткрыть табель с основанием"),
                        {},
                        {}});
}

// Understaffed hours for a month's KPI. understaffedHours gives nothing when the month has no
// timesheets yet; the state is then unknown, and expected_from names the period in lower case.
// Otherwise count is the whole hours and amount stays null, because this figure is hours, not
// money.
QJsonObject understaffedHoursKpi(Database& db, int year, int month, const QString& entity,
                                 const QString& periodTitle) {
    const auto hours = understaffedHours(db, year, month, entity);
    if (!hours) {
        return {{QStringLiteral("state"), QStringLiteral("unknown")},
                {QStringLiteral("amount"), QJsonValue(QJsonValue::Null)},
                {QStringLiteral("count"), QJsonValue(QJsonValue::Null)},
                {QStringLiteral("reason"), QStringLiteral("Недобор в часах считается по табелям месяца")},
                {QStringLiteral("expected_from"),
                 QStringLiteral("табели за %1 ещё не заполнены").arg(periodTitle.toLower())}};
    }
    const qint64 whole = wholeHours(*hours);
    return {{QStringLiteral("state"), whole == 0 ? QStringLiteral("zero") : QStringLiteral("value")},
            {QStringLiteral("amount"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), whole},
            {QStringLiteral("reason"),
             whole == 0 ? QJsonValue(QStringLiteral("Часы табелей закрывают норматив объектов"))
                        : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("expected_from"), QJsonValue(QJsonValue::Null)}};
}

namespace {

// The four rights: viewing, editing cells, closing, reopening.
const QString kView = QStringLiteral("core.timesheet.view");
const QString kEdit = QStringLiteral("core.timesheet.edit");
const QString kClose = QStringLiteral("core.timesheet.close");
const QString kReopen = QStringLiteral("core.timesheet.reopen");
// A pasted month of a large site: 600 rows of 31 days, with room to spare.
constexpr qsizetype kMaxCells = 40'000;
// Upper bound for one month-totals list.
constexpr qsizetype kMaxTotals = 5'000;

// Empty text goes out as JSON null, for names, bases and the blocked reason.
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Hours are carried as hundredths and go out as text through hoursText.
QJsonValue hoursOrNull(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? QJsonValue(hoursText(*hundredths)) : QJsonValue(QJsonValue::Null);
}

// A NULL column means no value. Stored text that parseHours cannot read throws rather than
// counting as zero, which ends the request with an error.
std::optional<std::int64_t> storedHours(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    const auto hours = parseHours(value.toString());
    if (!hours) {
        throw std::runtime_error("непонятное число часов в табеле: " + value.toString().toStdString());
    }
    return hours;
}

// Month then year, month padded: month 3 gives "03" before the year.
QString monthTitle(const org::Month& m) {
    return QStringLiteral("%1.%2").arg(m.month, 2, 10, QLatin1Char('0')).arg(m.year);
}

// ---- the site's month as the handlers see it ----

struct Sheet {
    QString siteId;
    QString siteName;
    org::Month month;
    std::optional<PeriodRecord> period; // nothing: never started

    // Day 1 of the month.
    QDate first() const { return QDate(month.year, month.month, 1); }
    // The next month's first day minus one, so leap years come from QDate: February of a leap year
    // ends on the 29th.
    QDate last() const { return first().addMonths(1).addDays(-1); }
    // An unstarted month reports version 0, the value clients send back to setEntryMode and
    // closePeriod.
    qint64 version() const { return period ? period->version : 0; }
    // Matches the mode ensurePeriod writes when it starts a month.
    EntryMode mode() const { return period ? period->mode : EntryMode::MonthTotal; }
    bool closed() const { return period && period->closed(); }
};

// Reads the month from the query and the site within the caller's scope: a site-scoped person never
// reaches another site's timesheet, not even to learn that it exists.
std::optional<Response> openSheet(Call& call, Sheet& sheet) {
    // The month is checked first, so a bad query string is refused before any site lookup. On
    // success the sheet is filled, and period stays empty when the month has no record.
    QMap<QString, QString> errors;
    const auto month = org::requiredMonth(call.request, errors);
    if (!month) {
        return refusals::invalid(errors);
    }
    const auto site = org::findSite(call, call.params.at(0));
    if (!site) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    sheet.siteId = call.params.at(0);
    sheet.siteName = site->value(QStringLiteral("name")).toString();
    sheet.month = *month;
    sheet.period = findPeriod(call.db(), sheet.siteId, month->year, month->month);
    return std::nullopt;
}

// The first write of a month starts it, kept as month totals (the common case).
QString ensurePeriod(Call& call, Sheet& sheet) {
    // Re-read after the insert so sheet.period holds the stored record with its id, version and
    // mode. Callers run this inside their transaction.
    if (!sheet.period) {
        call.db().run(
            QStringLiteral("INSERT INTO timesheet_periods (id, site_id, year, month, status, entry_mode,"
                           " created_at) VALUES (:id, :s, :y, :m, 'draft', 'month_total', :now)"),
            {{QStringLiteral(":id"), crypto::randomUuid()},
             {QStringLiteral(":s"), sheet.siteId},
             {QStringLiteral(":y"), sheet.month.year},
             {QStringLiteral(":m"), sheet.month.month},
             {QStringLiteral(":now"), call.nowMs}});
        sheet.period = findPeriod(call.db(), sheet.siteId, sheet.month.year, sheet.month.month);
    }
    return sheet.period->id;
}

// Every change of a month steps its version, the cells' included.
void stepVersion(Database& db, const QString& periodId) {
    // Incremented in SQL, relative to the stored value.
    db.run(QStringLiteral("UPDATE timesheet_periods SET version = version + 1 WHERE id = :id"),
           {{QStringLiteral(":id"), periodId}});
}

// Every timesheet entry is logged against the period id. basis is empty except for reopening.
void audit(Call& call, const QString& periodId, const QString& action, const QJsonObject& changes,
           const QString& basis = {}) {
    writeAudit(call.db(),
               {call.caller->userId, QStringLiteral("timesheet"), periodId, action, changes, basis},
               call.nowMs);
}

// The message depends on the mode the month is kept in and says which mode to switch to.
Response modeMismatch(EntryMode mode) {
    if (mode == EntryMode::MonthTotal) {
        return refuse(409, {QStringLiteral("entry_mode_mismatch"),
                            QStringLiteral("Табель ведётся итогом за месяц"),
                            QStringLiteral("По дням часы ставятся только в посменном режиме."),
                            QStringLiteral("переключите способ табеля на «По сменам»"),
                            {},
                            {}});
    }
    return refuse(409, {QStringLiteral("entry_mode_mismatch"),
                        QStringLiteral("Табель ведётся по сменам"),
                        QStringLiteral("Итог за месяц вводится только в режиме «Итог за месяц»."),
                        QStringLiteral("переключите способ табеля на «Итог за месяц»"),
                        {},
                        {}});
}

// ---- rows and cells ----

struct Row {
    QString assignmentId;
    QString employeeId;
    QString employeeName;
    QString postId;
    QString postName;
    QString scheduleType; // empty: the post has no working regime
    // Hours per day in hundredths. NULL or unreadable text becomes 0.
    std::int64_t postHours = 0;
    Span span;
};

// The assignments on the site that overlap the month: a transfer within it gives the person two rows.
std::vector<Row> loadRows(Database& db, const Sheet& sheet) {
    // Overlap test: the assignment starts on or before the month's last day, and it has no end or
    // ends on or after the first. ISO date text compares in date order. Ordering by name, then
    // start date, keeps the grid rows stable.
    QSqlQuery q =
        db.run(QStringLiteral(
                   "SELECT a.id, a.employee_id, e.last_name, e.first_name, e.middle_name, a.post_id, p.name,"
                   " p.schedule_type, p.hours_per_day, a.date_from, a.date_to FROM assignments a"
                   " JOIN employees e ON e.id = a.employee_id JOIN posts p ON p.id = a.post_id"
                   " WHERE a.site_id = :s AND a.date_from <= :last"
                   " AND (a.date_to IS NULL OR a.date_to >= :first)"
                   " ORDER BY e.last_name, e.first_name, e.middle_name, e.id, a.date_from, a.id"),
               {{QStringLiteral(":s"), sheet.siteId},
                {QStringLiteral(":first"), sheet.first().toString(Qt::ISODate)},
                {QStringLiteral(":last"), sheet.last().toString(Qt::ISODate)}});
    std::vector<Row> rows;
    while (q.next()) {
        Row row;
        row.assignmentId = q.value(0).toString();
        row.employeeId = q.value(1).toString();
        row.employeeName = displayName(q.value(2).toString(), q.value(3).toString(),
                                       q.value(4).isNull() ? QString() : q.value(4).toString());
        row.postId = q.value(5).toString();
        row.postName = q.value(6).toString();
        row.scheduleType = q.value(7).isNull() ? QString() : q.value(7).toString();
        row.postHours = parseHours(q.value(8).toString()).value_or(0);
        row.span.from = QDate::fromString(q.value(9).toString(), Qt::ISODate);
        if (!q.value(10).isNull()) {
            row.span.to = QDate::fromString(q.value(10).toString(), Qt::ISODate);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

using CellKey = std::pair<QString, QString>; // assignment id, date text

// Keyed by (assignment, date text). An unknown mark code is read as Worked.
std::map<CellKey, CellState> loadCells(Database& db, const Sheet& sheet) {
    std::map<CellKey, CellState> cells;
    if (!sheet.period) {
        return cells;
    }
    QSqlQuery q = db.run(QStringLiteral("SELECT assignment_id, work_date, planned_hours, hours, mark"
                                        " FROM timesheet_cells WHERE period_id = :p"),
                         {{QStringLiteral(":p"), sheet.period->id}});
    while (q.next()) {
        cells[{q.value(0).toString(), q.value(1).toString()}] =
            CellState{storedHours(q.value(2)), storedHours(q.value(3)),
                      markFromCode(q.value(4).toString()).value_or(Mark::Worked)};
    }
    return cells;
}

std::map<QString, std::int64_t> loadMonthTotals(Database& db, const Sheet& sheet) {
    std::map<QString, std::int64_t> totals;
    if (!sheet.period) {
        return totals;
    }
    QSqlQuery q =
        db.run(QStringLiteral("SELECT assignment_id, hours FROM timesheet_month_totals WHERE period_id = :p"),
               {{QStringLiteral(":p"), sheet.period->id}});
    while (q.next()) {
        totals[q.value(0).toString()] = *storedHours(q.value(1));
    }
    return totals;
}

// ---- answers ----

QJsonObject totalsJson(const Totals& t) {
    // norm, shortfall and percent may be null when Totals lacks them. fact is always sent as text.
    return {{QStringLiteral("norm"), hoursOrNull(t.norm)},
            {QStringLiteral("norm_computed"), hoursOrNull(t.normComputed)},
            {QStringLiteral("norm_override"), hoursOrNull(t.normOverride)},
            {QStringLiteral("fact"), hoursText(t.fact)},
            {QStringLiteral("shortfall"), hoursOrNull(t.shortfall)},
            {QStringLiteral("percent"),
             t.percentHundreds ? QJsonValue(percentText(*t.percentHundreds)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("days"), t.days},
            {QStringLiteral("has_any_shift"), t.hasAnyShift},
            {QStringLiteral("unknown_reason"), textOrNull(t.unknownReason)}};
}

// A fact already computed can be passed in. Otherwise it is read from the period, and an unstarted
// month uses a default Fact.
Totals sheetTotals(Database& db, const Sheet& sheet, const std::optional<Fact>& known = std::nullopt) {
    Fact fact;
    if (known) {
        fact = *known;
    } else if (sheet.period) {
        fact = periodFact(db, sheet.period->id, sheet.period->mode);
    }
    return computeTotals(siteNorm(db, sheet.siteId, sheet.month.year, sheet.month.month), fact.hours,
                         fact.anyShift);
}

QJsonValue momentOrNull(const std::optional<qint64>& ms) {
    return ms ? QJsonValue(isoMoment(*ms)) : QJsonValue(QJsonValue::Null);
}

// An unstarted month still answers with the full shape: null id, status draft, version 0.
QJsonObject periodJson(const Sheet& sheet, const Totals& totals) {
    const std::optional<PeriodRecord>& p = sheet.period;
    return {{QStringLiteral("id"), p ? QJsonValue(p->id) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("site_id"), sheet.siteId},
            {QStringLiteral("site_name"), sheet.siteName},
            {QStringLiteral("year"), sheet.month.year},
            {QStringLiteral("month"), sheet.month.month},
            {QStringLiteral("status"), p ? p->status : QStringLiteral("draft")},
            {QStringLiteral("entry_mode"), entryModeCode(sheet.mode())},
            {QStringLiteral("totals"), totalsJson(totals)},
            {QStringLiteral("closed_at"), momentOrNull(p ? p->closedAt : std::nullopt)},
            {QStringLiteral("closed_by_name"), textOrNull(p ? p->closedByName : QString())},
            {QStringLiteral("reopened_at"), momentOrNull(p ? p->reopenedAt : std::nullopt)},
            {QStringLiteral("reopen_basis"), textOrNull(p ? p->reopenBasis : QString())},
            {QStringLiteral("version"), sheet.version()}};
}

// Empty text means the month may be edited. gridJson derives can_edit from that.
QString blockedReason(const Sheet& sheet) {
    if (!sheet.closed()) {
        return {};
    }
    return QStringLiteral("Табель за %1 закрыт: часы этого месяца уже идут в расчёт. Править их можно после "
                          "переоткрытия — его делает администратор с основанием.")
        .arg(monthTitle(sheet.month));
}

// One day cell as the grid answer carries it; the date text is the one the database gave.
struct GridCell {
    QString date;
    std::optional<std::int64_t> planned;
    std::optional<std::int64_t> hours;
    Mark mark = Mark::Worked;
};

// The month's cells grouped by assignment, each group in date order.
QHash<QString, std::vector<GridCell>> cellsByAssignment(Database& db, const Sheet& sheet) {
    QHash<QString, std::vector<GridCell>> cells;
    if (!sheet.period) {
        return cells;
    }
    QSqlQuery q = db.run(QStringLiteral("SELECT assignment_id, work_date, planned_hours, hours, mark"
                                        " FROM timesheet_cells WHERE period_id = :p"
                                        " ORDER BY assignment_id, work_date"),
                         {{QStringLiteral(":p"), sheet.period->id}});
    QString current;
    std::vector<GridCell>* group = nullptr;
    while (q.next()) {
        const QString assignment = q.value(0).toString();
        if (group == nullptr || assignment != current) {
            current = assignment;
            group = &cells[assignment];
        }
        group->push_back(GridCell{q.value(1).toString(), storedHours(q.value(2)), storedHours(q.value(3)),
                                  markFromCode(q.value(4).toString()).value_or(Mark::Worked)});
    }
    return cells;
}

void writeHoursOrNull(JsonWriter& w, const std::optional<std::int64_t>& hundredths) {
    if (hundredths) {
        w.string(hoursText(*hundredths));
    } else {
        w.null();
    }
}

// The grid answer, written straight into bytes: a site of several hundred people kept by shift is tens of
// thousands of cells, and building them as a JSON tree first cost more than reading them.
QByteArray gridJson(Database& db, const Sheet& sheet) {
    // All data is loaded before writing starts.
    const std::vector<Row> rows = loadRows(db, sheet);
    const QHash<QString, std::vector<GridCell>> cells = cellsByAssignment(db, sheet);
    const std::map<QString, std::int64_t> monthTotals = loadMonthTotals(db, sheet);
    const QString blocked = blockedReason(sheet);
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("period"));
    w.value(periodJson(sheet, sheetTotals(db, sheet)));
    w.key(QLatin1StringView("days"));
    w.beginArray();
    // Lists every day of the month, whether or not any cell exists for it.
    for (QDate d = sheet.first(); d <= sheet.last(); d = d.addDays(1)) {
        w.string(d.toString(Qt::ISODate));
    }
    w.endArray();
    w.key(QLatin1StringView("rows"));
    w.beginArray();
    // Gives the loop an empty range for an assignment with no cells.
    static const std::vector<GridCell> none;
    for (const Row& row : rows) {
        w.beginObject();
        w.key(QLatin1StringView("assignment_id"));
        w.string(row.assignmentId);
        w.key(QLatin1StringView("employee_id"));
        w.string(row.employeeId);
        w.key(QLatin1StringView("employee_name"));
        w.string(row.employeeName);
        w.key(QLatin1StringView("post_id"));
        w.string(row.postId);
        w.key(QLatin1StringView("post_name"));
        w.string(row.postName);
        w.key(QLatin1StringView("schedule_type"));
        w.textOrNull(row.scheduleType.isEmpty() ? QString() : row.scheduleType);
        w.key(QLatin1StringView("date_from"));
        w.string(row.span.from.toString(Qt::ISODate));
        w.key(QLatin1StringView("date_to"));
        w.textOrNull(row.span.to ? row.span.to->toString(Qt::ISODate) : QString());
        w.key(QLatin1StringView("cells"));
        w.beginArray();
        // Only entered hours are summed; plans and marks add nothing. Cells of 800 hundredths, no
        // hours and 450 hundredths sum to 1250.
        std::int64_t total = 0;
        const auto found = cells.constFind(row.assignmentId);
        for (const GridCell& c : found == cells.cend() ? none : *found) {
            total += c.hours.value_or(0);
            w.beginObject();
            w.key(QLatin1StringView("work_date"));
            w.string(c.date);
            w.key(QLatin1StringView("planned_hours"));
            writeHoursOrNull(w, c.planned);
            w.key(QLatin1StringView("hours"));
            writeHoursOrNull(w, c.hours);
            w.key(QLatin1StringView("mark"));
            w.string(markCode(c.mark));
            // Always false here; a month total goes under month_total_hours instead.
            w.key(QLatin1StringView("is_month_total"));
            w.boolean(false);
            w.endObject();
        }
        w.endArray();
        w.key(QLatin1StringView("total_hours"));
        w.string(hoursText(total));
        w.key(QLatin1StringView("month_total_hours"));
        // Null when no total is stored for this assignment.
        const auto monthTotal = monthTotals.find(row.assignmentId);
        writeHoursOrNull(w, monthTotal == monthTotals.end()
                                ? std::nullopt
                                : std::optional<std::int64_t>(monthTotal->second));
        w.endObject();
    }
    w.endArray();
    w.key(QLatin1StringView("can_edit"));
    // Reflects only whether the month is closed, not the caller's rights.
    w.boolean(blocked.isEmpty());
    w.key(QLatin1StringView("blocked_reason"));
    w.textOrNull(blocked.isEmpty() ? QString() : blocked);
    w.endObject();
    return w.take();
}

// The bytes are already serialised, so they go out as-is with status 200.
Response gridAnswer(QByteArray json) {
    return Response{200, std::move(json), "application/json", {}};
}

// The grid after a command: the month read again, so the answer is exactly what was stored.
QByteArray freshGrid(Database& db, Sheet& sheet) {
    // The period is re-read so the answer's version and status are those after the command.
    sheet.period = findPeriod(db, sheet.siteId, sheet.month.year, sheet.month.month);
    return gridJson(db, sheet);
}

// ---- reads ----

Response listPeriods(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto month = org::requiredMonth(call.request, errors);
    if (!month) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    QStringList where{QStringLiteral("s.is_active = 1")};
    Binds binds;
    const QString q = call.request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        where.append(QStringLiteral("s.search_text LIKE :q ESCAPE '\\'"));
        binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    // Restricts the list to the sites within the caller's scope.
    org::scopeSites(*call.caller, where, binds);
    const std::map<QString, Fact> facts = monthFacts(db, month->year, month->month);
    const std::map<QString, SiteNorm> norms = allSiteNorms(db, month->year, month->month);
    QSqlQuery sites =
        db.run(QStringLiteral("SELECT s.id, s.name FROM sites s WHERE ") +
                   where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY s.name, s.id"),
               binds);
    std::vector<Sheet> sheets;
    while (sites.next()) {
        sheets.push_back(Sheet{sites.value(0).toString(), sites.value(1).toString(), *month, std::nullopt});
    }
    QJsonArray items;
    for (Sheet& sheet : sheets) {
        sheet.period = findPeriod(db, sheet.siteId, month->year, month->month);
        const auto fact = facts.find(sheet.siteId);
        auto norm = norms.find(sheet.siteId);
        // A site with no norm record gets an empty norm for the month, carrying only the number of
        // days.
        SiteNorm none;
        none.year = month->year;
        none.month = month->month;
        none.days = daysInMonth(month->year, month->month);
        const Fact known = fact == facts.end() ? Fact{} : fact->second;
        const Totals totals =
            computeTotals(norm == norms.end() ? none : norm->second, known.hours, known.anyShift);
        items.append(periodJson(sheet, totals));
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// Read-only, so only the view right and the site's scope are checked. A closed month is still
// shown.
Response grid(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet)) {
        return *refusal;
    }
    return gridAnswer(gridJson(call.db(), sheet));
}

// ---- commands on cells ----

// The opening every editing command shares: the right, the site and month, a month still open and, for a
// command of one entry mode, the month kept in it.
std::optional<Response> openForEdit(Call& call, Sheet& sheet, std::optional<EntryMode> mode = std::nullopt) {
    // The order of checks decides which refusal wins: right, site, closed month, then mode.
    // Without a mode the last check is skipped; the cell commands check the mode in applyCells,
    // and setMonthTotals checks it after its size check.
    if (auto refusal = call.require({kEdit})) {
        return refusal;
    }
    if (auto refusal = openSheet(call, sheet)) {
        return refusal;
    }
    if (sheet.closed()) {
        return timesheetClosedRefusal(sheet.month.year, sheet.month.month);
    }
    if (mode && sheet.mode() != *mode) {
        return modeMismatch(sheet.mode());
    }
    return std::nullopt;
}

// A cell's value as the log shows it. No cell, or a Worked mark with no hours, is null; hours win
// over the mark; otherwise the mark's code. A cell of 800 hundredths shows hoursText(800).
QJsonValue cellText(const std::optional<CellState>& c) {
    if (!c || (!c->hours && c->mark == Mark::Worked)) {
        return QJsonValue(QJsonValue::Null);
    }
    return c->hours ? hoursText(*c->hours) : markCode(c->mark);
}

struct CellWrite {
    QString assignmentId;
    DayCell cell;
};

// Reads one CellIn; its faults go to `errors` under `prefix` + the field name.
std::optional<CellWrite> readCellIn(const QJsonValue& value, const QString& prefix, const Sheet& sheet,
                                    const std::map<QString, Span>& spans, QMap<QString, QString>& errors) {
    // A single cell has an empty prefix, so its error goes under "cells". For a list item,
    // chopped(1) turns "cells[3]." into "cells[3]".
    if (!value.isObject()) {
        errors.insert(prefix.isEmpty() ? QStringLiteral("cells") : prefix.chopped(1),
                      QStringLiteral("Ячейка — объект с assignment_id, work_date, hours и mark"));
        return std::nullopt;
    }
    const QJsonObject in = value.toObject();
    const QString assignmentId = in.value(QStringLiteral("assignment_id")).toString();
    // spans holds only assignments on this site that overlap this month, so any other id is
    // refused.
    const auto span = spans.find(assignmentId);
    if (span == spans.end()) {
        errors.insert(prefix + QStringLiteral("assignment_id"),
                      QStringLiteral("Такого назначения на этом объекте в этом месяце нет"));
        return std::nullopt;
    }
    QMap<QString, QString> own;
    // readDayCell gets the month and the assignment's span, so a date outside either is its fault
    // to report. Its field names are re-keyed with the prefix.
    const auto cell =
        readDayCell(in.value(QStringLiteral("work_date")), in.value(QStringLiteral("hours")),
                    in.value(QStringLiteral("mark")), sheet.month.year, sheet.month.month, span->second, own);
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        errors.insert(prefix + it.key(), it.value());
    }
    if (!cell) {
        return std::nullopt;
    }
    return CellWrite{assignmentId, *cell};
}

std::map<QString, Span> spansOf(const std::vector<Row>& rows) {
    std::map<QString, Span> spans;
    for (const Row& row : rows) {
        spans[row.assignmentId] = row.span;
    }
    return spans;
}

// Writes day cells: hours and mark change, the plan stays; a cell left with nothing at all is removed.
// Audited as one entry with each changed cell as "assignment/date": from → to.
void writeCells(Call& call, Sheet& sheet, const std::vector<CellWrite>& writes) {
    Database& db = call.db();
    // The state before the write is read for the log's from values.
    const std::map<CellKey, CellState> before = loadCells(db, sheet);
    const QString periodId = sheet.period->id;
    // A new cell starts with no plan. On conflict only hours and mark change, so an existing plan
    // survives.
    QSqlQuery upsert = db.prepare(QStringLiteral(
        "INSERT INTO timesheet_cells (period_id, assignment_id, work_date, planned_hours, hours, mark)"
        " VALUES (:p, :a, :d, NULL, :h, :m) ON CONFLICT (period_id, assignment_id, work_date)"
        " DO UPDATE SET hours = excluded.hours, mark = excluded.mark"));
    QJsonObject changes;
    for (const CellWrite& w : writes) {
        const QString date = w.cell.date.toString(Qt::ISODate);
        Database::exec(
            upsert, {{QStringLiteral(":p"), periodId},
                     {QStringLiteral(":a"), w.assignmentId},
                     {QStringLiteral(":d"), date},
                     {QStringLiteral(":h"), w.cell.hours ? QVariant(hoursText(*w.cell.hours)) : QVariant()},
                     {QStringLiteral(":m"), markCode(w.cell.mark)}});
        // An unchanged value leaves no log entry. A later write to the same cell in one call is
        // compared with the state before the call.
        const auto was = before.find({w.assignmentId, date});
        const QJsonValue from = cellText(was == before.end() ? std::optional<CellState>()
                                                             : std::optional<CellState>(was->second));
        const QJsonValue to = cellText(CellState{std::nullopt, w.cell.hours, w.cell.mark});
        if (from != to) {
            changes.insert(w.assignmentId + QLatin1Char('/') + date,
                           QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        }
    }
    // The prepared statement is released before the next query.
    upsert.finish();
    // Runs over the whole period, so any cell without plan, hours or a non-default mark is
    // removed, not only those just written.
    db.run(QStringLiteral("DELETE FROM timesheet_cells WHERE period_id = :p AND planned_hours IS NULL"
                          " AND hours IS NULL AND mark = 'worked'"),
           {{QStringLiteral(":p"), periodId}});
    stepVersion(db, periodId);
    audit(call, periodId, QStringLiteral("cells_set"), changes);
}

// openForEdit was called without a mode, so the by-shift check happens here.
Response applyCells(Call& call, Sheet& sheet, const QJsonArray& list, bool single) {
    if (sheet.mode() != EntryMode::ByShift) {
        return modeMismatch(sheet.mode());
    }
    Database& db = call.db();
    const std::map<QString, Span> spans = spansOf(loadRows(db, sheet));
    QMap<QString, QString> errors;
    std::vector<CellWrite> writes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // List items get a "cells[i]." prefix so each fault names its position.
        const QString prefix = single ? QString() : QStringLiteral("cells[%1].").arg(i);
        if (auto w = readCellIn(list.at(i), prefix, sheet, spans, errors)) {
            writes.push_back(std::move(*w));
        }
    }
    // All or nothing: a paste with one bad value writes none, and every bad value is named at once.
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Transaction tx(db);
    writeCells(call, sheet, writes);
    // The grid is built before the commit, inside the same transaction as the write.
    QByteArray answer = freshGrid(db, sheet);
    tx.commit();
    return gridAnswer(std::move(answer));
}

// The body itself is one cell. single makes its errors use bare field names.
Response setCell(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet)) {
        return *refusal;
    }
    return applyCells(call, sheet, QJsonArray{call.body}, true);
}

// Between 1 and kMaxCells cells are accepted; more or none is refused before any cell is read.
Response setCells(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet)) {
        return *refusal;
    }
    const QJsonValue cells = call.body.value(QStringLiteral("cells"));
    if (!cells.isArray() || cells.toArray().isEmpty() || cells.toArray().size() > kMaxCells) {
        return refusals::invalid(
            {{QStringLiteral("cells"),
              QStringLiteral("Передайте от одной до %1 ячеек списком cells").arg(kMaxCells)}});
    }
    return applyCells(call, sheet, cells.toArray(), false);
}

Response setMonthTotals(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet)) {
        return *refusal;
    }
    // A bare list of MonthTotalIn: the route is registered with Body::List, so the router has parsed it.
    const QJsonArray& list = call.list;
    // Between 1 and kMaxTotals items are accepted.
    if (list.isEmpty() || list.size() > kMaxTotals) {
        return refusals::invalid(
            {{QStringLiteral("items"),
              QStringLiteral("Передайте списком от одного до %1 итогов").arg(kMaxTotals)}});
    }
    // Checked after the size, so an oversized list is refused as invalid even in the wrong mode.
    if (sheet.mode() != EntryMode::MonthTotal) {
        return modeMismatch(sheet.mode());
    }
    Database& db = call.db();
    const std::map<QString, Span> spans = spansOf(loadRows(db, sheet));
    QMap<QString, QString> errors;
    std::vector<std::pair<QString, std::optional<std::int64_t>>> writes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString prefix = QStringLiteral("[%1].").arg(i);
        // A non-object item becomes an empty object with an empty id, and is refused as an unknown
        // assignment.
        const QJsonObject in = list.at(i).toObject();
        const QString assignmentId = in.value(QStringLiteral("assignment_id")).toString();
        if (spans.find(assignmentId) == spans.end()) {
            errors.insert(prefix + QStringLiteral("assignment_id"),
                          QStringLiteral("Такого назначения на этом объекте в этом месяце нет"));
            continue;
        }
        QMap<QString, QString> own;
        // An empty outer value is a fault. An empty inner value asks to clear the total, and such
        // an item deletes its row below.
        const auto hours = readMonthTotal(in.value(QStringLiteral("hours")), own);
        if (!hours) {
            errors.insert(prefix + QStringLiteral("hours"), own.value(QStringLiteral("hours")));
            continue;
        }
        writes.emplace_back(assignmentId, *hours);
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Transaction tx(db);
    // The first total starts an unstarted month. The before values are read after that, from the
    // same period.
    const QString periodId = ensurePeriod(call, sheet);
    const std::map<QString, std::int64_t> before = loadMonthTotals(db, sheet);
    QJsonObject changes;
    // When an assignment appears twice, the later item wins in the table and in its log entry.
    for (const auto& [assignmentId, hours] : writes) {
        const Binds key{{QStringLiteral(":p"), periodId}, {QStringLiteral(":a"), assignmentId}};
        if (hours) {
            Binds binds = key;
            binds.emplace_back(QStringLiteral(":h"), hoursText(*hours));
            db.run(QStringLiteral("INSERT INTO timesheet_month_totals (period_id, assignment_id, hours)"
                                  " VALUES (:p, :a, :h) ON CONFLICT (period_id, assignment_id)"
                                  " DO UPDATE SET hours = excluded.hours"),
                   binds);
        } else {
            db.run(QStringLiteral(
                       "DELETE FROM timesheet_month_totals WHERE period_id = :p AND assignment_id = :a"),
                   key);
        }
        const auto was = before.find(assignmentId);
        const QJsonValue from = was == before.end() ? QJsonValue(QJsonValue::Null) : hoursText(was->second);
        const QJsonValue to = hours ? QJsonValue(hoursText(*hours)) : QJsonValue(QJsonValue::Null);
        if (from != to) {
            changes.insert(assignmentId,
                           QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        }
    }
    stepVersion(db, periodId);
    audit(call, periodId, QStringLiteral("month_totals_set"), changes);
    QByteArray answer = freshGrid(db, sheet);
    tx.commit();
    return gridAnswer(std::move(answer));
}

// ---- the entry mode, schedules, filling ----

std::optional<qint64> versionParam(const Request& request, const QString& name) {
    // A missing, non-numeric or negative value gives nothing. 0 is accepted for an unstarted
    // month.
    bool ok = false;
    const qint64 value = request.param(name).toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// Mode and version come from the query string, not the body.
Response setEntryMode(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto mode = entryModeFromCode(call.request.param(QStringLiteral("mode")));
    if (!mode) {
        errors.insert(QStringLiteral("mode"), QStringLiteral("Способ табеля — month_total или by_shift"));
    }
    // The switch erases the other mode's hours, and the person agreed to erase as many as his screen showed:
    // a month changed since then is refused whole, with nothing erased.
    const auto version = versionParam(call.request, QStringLiteral("version"));
    if (!version) {
        errors.insert(QStringLiteral("version"),
                      QStringLiteral("Укажите версию табеля, которую вы видели (0 — табель ещё не начат)"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    // Checked before the transaction. Any change since the screen was loaded refuses the switch.
    if (*version != sheet.version()) {
        return versionConflict(sheet.version(), *version);
    }
    Database& db = call.db();
    // Choosing the current mode writes nothing: no version step, no log entry.
    if (*mode == sheet.mode()) {
        return gridAnswer(gridJson(db, sheet));
    }
    Transaction tx(db);
    const EntryMode from = sheet.mode();
    // An unstarted month is first created as month_total, then switched below.
    const QString periodId = ensurePeriod(call, sheet);
    const Binds period{{QStringLiteral(":p"), periodId}};
    qint64 erased = 0;
    if (*mode == EntryMode::MonthTotal) {
        // The day hours go; plans and absence marks stay, so a schedule is there when the month comes back.
        db.run(QStringLiteral(
                   "UPDATE timesheet_cells SET hours = NULL WHERE period_id = :p AND hours IS NOT NULL"),
               period);
        // Counts the cells whose hours were cleared.
        erased = db.changes();
        db.run(QStringLiteral("DELETE FROM timesheet_cells WHERE period_id = :p AND planned_hours IS NULL"
                              " AND hours IS NULL AND mark = 'worked'"),
               period);
    } else {
        db.run(QStringLiteral("DELETE FROM timesheet_month_totals WHERE period_id = :p"), period);
        // Counts the month-total rows removed.
        erased = db.changes();
    }
    db.run(QStringLiteral("UPDATE timesheet_periods SET entry_mode = :m WHERE id = :p"),
           {{QStringLiteral(":m"), entryModeCode(*mode)}, {QStringLiteral(":p"), periodId}});
    stepVersion(db, periodId);
    audit(call, periodId, QStringLiteral("entry_mode"),
          {{QStringLiteral("entry_mode"), QJsonObject{{QStringLiteral("from"), entryModeCode(from)},
                                                      {QStringLiteral("to"), entryModeCode(*mode)}}},
           {QStringLiteral("erased"),
            QJsonObject{{QStringLiteral("from"), erased}, {QStringLiteral("to"), 0}}}});
    QByteArray answer = freshGrid(db, sheet);
    tx.commit();
    return gridAnswer(std::move(answer));
}

// Only for a month kept by shift. Existing cells are read once. The loop visits each (assignment,
// date) only once, so the map never needs the rows it inserts.
Response generateSchedule(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet, EntryMode::ByShift)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString periodId = ensurePeriod(call, sheet);
    const std::map<CellKey, CellState> cells = loadCells(db, sheet);
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO timesheet_cells (period_id, assignment_id, work_date, planned_hours, hours,"
        " mark) VALUES (:p, :a, :d, :h, NULL, 'worked')"));
    qint64 created = 0;
    qint64 skipped = 0;
    QJsonArray withoutSchedule;
    for (const Row& row : loadRows(db, sheet)) {
        // A post with no known regime gets no plan. Its person and post are listed in the answer
        // instead.
        if (!knownRegime(row.scheduleType)) {
            withoutSchedule.append(QStringLiteral("%1 (%2)").arg(row.employeeName, row.postName));
            continue;
        }
        // Starts at the later of the month's first day and the assignment's start, and stops at
        // month end or where the assignment no longer covers the day.
        for (QDate d = std::max(sheet.first(), row.span.from); d <= sheet.last() && row.span.covers(d);
             d = d.addDays(1)) {
            // The pattern is counted from the assignment's start, not the month's. No value means
            // no shift that day.
            const auto planned = plannedHours(row.scheduleType, row.postHours, row.span.from, d);
            if (!planned) {
                continue;
            }
            const QString date = d.toString(Qt::ISODate);
            const auto existing = cells.find({row.assignmentId, date});
            // A cell that already carries anything is counted as skipped and never overwritten.
            if (existing != cells.end() && carriesAnything(existing->second)) {
                ++skipped;
                continue;
            }
            Database::exec(insert, {{QStringLiteral(":p"), periodId},
                                    {QStringLiteral(":a"), row.assignmentId},
                                    {QStringLiteral(":d"), date},
                                    {QStringLiteral(":h"), hoursText(*planned)}});
            ++created;
        }
    }
    insert.finish();
    // The version steps even when nothing was created.
    stepVersion(db, periodId);
    audit(call, periodId, QStringLiteral("schedule_generate"),
          {{QStringLiteral("created"),
            QJsonObject{{QStringLiteral("from"), 0}, {QStringLiteral("to"), created}}}});
    // Re-read for the totals. The answer is a summary, not the grid.
    sheet.period = findPeriod(db, sheet.siteId, sheet.month.year, sheet.month.month);
    const QJsonObject totals = totalsJson(sheetTotals(db, sheet));
    tx.commit();
    return Response::json(QJsonObject{{QStringLiteral("created"), created},
                                      {QStringLiteral("skipped"), skipped},
                                      {QStringLiteral("rows_without_schedule"), withoutSchedule},
                                      {QStringLiteral("totals"), totals}});
}

// Only for a month kept by shift. An unstarted month has no cells, so nothing is written or logged
// and filled stays 0.
Response fillByPlan(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet, EntryMode::ByShift)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    qint64 filled = 0;
    if (sheet.period) {
        // Only where nothing is recorded and no mark stands: exceptions typed by hand are never overwritten.
        db.run(QStringLiteral("UPDATE timesheet_cells SET hours = planned_hours WHERE period_id = :p"
                              " AND planned_hours IS NOT NULL AND hours IS NULL AND mark = 'worked'"),
               {{QStringLiteral(":p"), sheet.period->id}});
        filled = db.changes();
        // The version steps only when some cell changed, yet the log entry is written either way.
        if (filled > 0) {
            stepVersion(db, sheet.period->id);
        }
        audit(call, sheet.period->id, QStringLiteral("fill_by_plan"),
              {{QStringLiteral("filled"),
                QJsonObject{{QStringLiteral("from"), 0}, {QStringLiteral("to"), filled}}}});
        sheet.period = findPeriod(db, sheet.siteId, sheet.month.year, sheet.month.month);
    }
    const QJsonObject totals = totalsJson(sheetTotals(db, sheet));
    tx.commit();
    return Response::json(
        QJsonObject{{QStringLiteral("filled"), filled}, {QStringLiteral("totals"), totals}});
}

// ---- closing and reopening ----

std::optional<qint64> readVersion(const Call& call, QMap<QString, QString>& errors) {
    // Must be a JSON number that is whole and within 0 to qint32 max. 3.5 fails because toInteger
    // differs, and a string fails isDouble.
    const QJsonValue value = call.body.value(QStringLiteral("version"));
    if (!value.isDouble() || value.toDouble() < 0 ||
        value.toDouble() > static_cast<double>(std::numeric_limits<qint32>::max()) ||
        value.toDouble() != static_cast<double>(value.toInteger())) {
        errors.insert(QStringLiteral("version"),
                      QStringLiteral("Укажите версию табеля, которую вы видели (0 — табель ещё не начат)"));
        return std::nullopt;
    }
    return value.toInteger();
}

// Order: right, site, version format, already closed (409), version conflict. An unstarted month
// closed with version 0 is created first.
Response closePeriod(Call& call) {
    if (auto refusal = call.require({kClose})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto version = readVersion(call, errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    if (sheet.closed()) {
        return timesheetClosedRefusal(sheet.month.year, sheet.month.month);
    }
    if (*version != sheet.version()) {
        return versionConflict(sheet.version(), *version);
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString periodId = ensurePeriod(call, sheet);
    db.run(QStringLiteral("UPDATE timesheet_periods SET status = 'closed', closed_at = :now, closed_by = :u"
                          " WHERE id = :p"),
           {{QStringLiteral(":now"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId},
            {QStringLiteral(":p"), periodId}});
    stepVersion(db, periodId);
    // Totals are read after closing. Their fact goes into the log as the hours the month closed
    // with.
    const Totals totals = sheetTotals(db, sheet);
    audit(call, periodId, QStringLiteral("close"),
          {{QStringLiteral("status"), QJsonObject{{QStringLiteral("from"), sheet.period->status},
                                                  {QStringLiteral("to"), QStringLiteral("closed")}}},
           {QStringLiteral("fact"), QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                                {QStringLiteral("to"), hoursText(totals.fact)}}}});
    QByteArray answer = freshGrid(db, sheet);
    tx.commit();
    return gridAnswer(std::move(answer));
}

// The basis is trimmed and must be 3 to 1000 characters. A missing or non-string basis becomes
// empty and counts as too short.
Response reopenPeriod(Call& call) {
    if (auto refusal = call.require({kReopen})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto version = readVersion(call, errors);
    const QJsonValue basisValue = call.body.value(QStringLiteral("basis"));
    const QString basis = basisValue.isString() ? basisValue.toString().trimmed() : QString();
    // Without a reason the journal would keep a cancellation with not one word of why.
    if (basis.size() < 3) {
        errors.insert(QStringLiteral("basis"),
                      QStringLiteral("Основание обязательно: без него в журнале останется отмена без единого "
                                     "слова о том, почему."));
    } else if (basis.size() > 1000) {
        errors.insert(QStringLiteral("basis"), QStringLiteral("Основание — не длиннее 1000 знаков"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    // Covers an unstarted month too, so sheet.period exists past this check.
    if (!sheet.closed()) {
        return refuse(409,
                      {QStringLiteral("period_not_closed"),
                       QStringLiteral("Табель не закрыт"),
                       QStringLiteral("Табель за %1 и так открыт для правки.").arg(monthTitle(sheet.month)),
                       QStringLiteral("обновите табель"),
                       {},
                       {}});
    }
    if (*version != sheet.version()) {
        return versionConflict(sheet.version(), *version);
    }
    Database& db = call.db();
    Transaction tx(db);
    // Clears the closing stamp and records who reopened, when and why. The basis also goes to the
    // log as the reason.
    db.run(QStringLiteral("UPDATE timesheet_periods SET status = 'draft', closed_at = NULL, closed_by = NULL,"
                          " reopened_at = :now, reopened_by = :u, reopen_basis = :b WHERE id = :p"),
           {{QStringLiteral(":now"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":p"), sheet.period->id}});
    stepVersion(db, sheet.period->id);
    audit(call, sheet.period->id, QStringLiteral("reopen"),
          {{QStringLiteral("status"), QJsonObject{{QStringLiteral("from"), QStringLiteral("closed")},
                                                  {QStringLiteral("to"), QStringLiteral("draft")}}}},
          basis);
    QByteArray answer = freshGrid(db, sheet);
    tx.commit();
    return gridAnswer(std::move(answer));
}

} // namespace

// All routes need a signed call, and {site} arrives as call.params.at(0). Only month-totals is
// registered with Body::List, which fills call.list.
void addTimesheetRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/timesheets"), Guard::Signed, listPeriods);
    router.add("GET", QStringLiteral("/api/v1/timesheets/{site}/grid"), Guard::Signed, grid);
    router.add("POST", QStringLiteral("/api/v1/timesheets/{site}/generate"), Guard::Signed, generateSchedule);
    router.add("POST", QStringLiteral("/api/v1/timesheets/{site}/fill-by-plan"), Guard::Signed, fillByPlan);
    router.add("PUT", QStringLiteral("/api/v1/timesheets/{site}/cell"), Guard::Signed, setCell);
    router.add("PUT", QStringLiteral("/api/v1/timesheets/{site}/cells"), Guard::Signed, setCells);
    router.add("PUT", QStringLiteral("/api/v1/timesheets/{site}/month-totals"), Guard::Signed, setMonthTotals,
               Body::List);
    router.add("PUT", QStringLiteral("/api/v1/timesheets/{site}/entry-mode"), Guard::Signed, setEntryMode);
    router.add("POST", QStringLiteral("/api/v1/timesheets/{site}/close"), Guard::Signed, closePeriod);
    router.add("POST", QStringLiteral("/api/v1/timesheets/{site}/reopen"), Guard::Signed, reopenPeriod);
}

} // namespace demo
