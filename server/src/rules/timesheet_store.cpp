/*
 * Reads timesheet periods and their hours from the store and turns them into the figures other
 * modules show. Hours come from one of two tables, chosen by the period's entry mode: day cells
 * for a by-shift month, month totals for a month-total month. Both queries share one SQL shape
 * with a %1 slot for the period or month filter. periodFact sums one period, monthFacts sums every
 * started site of a month, and understaffedHours joins monthFacts with the site norms through
 * computeTotals. Every stored hour value passes through storedHours, which throws when the text
 * does not read.
 */
#include "rules/timesheet_store.h"

#include "rules/org_figures.h"

#include <stdexcept>

namespace demo::timesheet {

namespace {

// A stored hour value that does not read is a broken database: the request fails instead of counting zero.
std::int64_t storedHours(const QVariant& value) {
    // The column is read as text and parsed with the same decimal rules as any other hours. A
    // value that yields nothing becomes an exception carrying the raw text, so one bad row fails
    // the whole sum instead of quietly lowering it.
    const auto hours = parseHours(value.toString());
    if (!hours) {
        throw std::runtime_error("непонятное число часов в табеле: " + value.toString().toStdString());
    }
    return *hours;
}

// A row counts only when the table matches its period's own mode, so month totals left over in a
// by-shift period, or day cells in a month-total period, never enter the fact. Day cells whose
// hours are NULL (cleared) are not counted. The %1 slot takes either a period filter or a month
// filter.
const QString kFactOfDays = QStringLiteral(
    "SELECT p.site_id, c.hours FROM timesheet_periods p JOIN timesheet_cells c ON c.period_id = p.id"
    " WHERE p.entry_mode = 'by_shift' AND c.hours IS NOT NULL AND %1");
const QString kFactOfTotals = QStringLiteral(
    "SELECT p.site_id, t.hours FROM timesheet_periods p JOIN timesheet_month_totals t ON t.period_id = p.id"
    " WHERE p.entry_mode = 'month_total' AND %1");

} // namespace

std::optional<PeriodRecord> findPeriod(Database& db, const QString& siteId, int year, int month) {
    QSqlQuery q = db.run(
        QStringLiteral("SELECT p.id, p.status, p.entry_mode, p.closed_at, u.display_name, p.reopened_at,"
                       " p.reopen_basis, p.version FROM timesheet_periods p"
                       " LEFT JOIN users u ON u.id = p.closed_by"
                       " WHERE p.site_id = :s AND p.year = :y AND p.month = :m"),
        {{QStringLiteral(":s"), siteId}, {QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    if (!q.next()) {
        return std::nullopt;
    }
    PeriodRecord out;
    out.id = q.value(0).toString();
    out.siteId = siteId;
    out.year = year;
    out.month = month;
    out.status = q.value(1).toString();
    // An entry_mode code that does not read falls back to MonthTotal rather than failing the
    // lookup.
    out.mode = entryModeFromCode(q.value(2).toString()).value_or(EntryMode::MonthTotal);
    // A NULL closed_at stays nothing rather than becoming 0; reopened_at below is handled the same
    // way.
    if (!q.value(3).isNull()) {
        out.closedAt = q.value(3).toLongLong();
    }
    // The LEFT JOIN gives NULL when closed_by is empty or names no user, and toString turns that
    // into the empty string that means unknown.
    out.closedByName = q.value(4).toString();
    if (!q.value(5).isNull()) {
        out.reopenedAt = q.value(5).toLongLong();
    }
    out.reopenBasis = q.value(6).toString();
    out.version = q.value(7).toLongLong();
    return out;
}

bool monthClosed(Database& db, const QString& siteId, int year, int month) {
    // A missing period counts 0 rows, so a month that was never started reads as not closed.
    return db.scalar(QStringLiteral("SELECT count(*) FROM timesheet_periods WHERE site_id = :s AND year = :y"
                                    " AND month = :m AND status = 'closed'"),
                     {{QStringLiteral(":s"), siteId},
                      {QStringLiteral(":y"), year},
                      {QStringLiteral(":m"), month}})
               .toInt() > 0;
}

Fact periodFact(Database& db, const QString& periodId, EntryMode mode) {
    Fact fact;
    // The filter text is fixed here and the period id travels only through the :p bind.
    QSqlQuery q =
        db.run((mode == EntryMode::ByShift ? kFactOfDays : kFactOfTotals).arg(QStringLiteral("p.id = :p")),
               {{QStringLiteral(":p"), periodId}});
    while (q.next()) {
        fact.hours += storedHours(q.value(1));
        // Set for any matching row, even one with 0 hours, so a month with a recorded zero differs
        // from one with nothing recorded.
        fact.anyShift = true;
    }
    return fact;
}

std::map<QString, Fact> monthFacts(Database& db, int year, int month) {
    std::map<QString, Fact> out;
    const Binds binds{{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}};
    QSqlQuery started =
        db.run(QStringLiteral("SELECT site_id FROM timesheet_periods WHERE year = :y AND month = :m"), binds);
    while (started.next()) {
        // operator[] inserts a zero Fact, so a site whose month was started but holds no hours
        // still appears, with hours 0 and anyShift false.
        out[started.value(0).toString()];
    }
    const QString inMonth = QStringLiteral("p.year = :y AND p.month = :m");
    // Both queries run with the same year and month binds. Each keeps only the periods in its own
    // mode, and their rows add into the site's single entry.
    for (const QString& sql : {kFactOfDays.arg(inMonth), kFactOfTotals.arg(inMonth)}) {
        QSqlQuery q = db.run(sql, binds);
        while (q.next()) {
            Fact& fact = out[q.value(0).toString()];
            fact.hours += storedHours(q.value(1));
            fact.anyShift = true;
        }
    }
    return out;
}

std::optional<std::int64_t> understaffedHours(Database& db, int year, int month, const QString& entity) {
    const std::map<QString, Fact> facts = monthFacts(db, year, month);
    const std::map<QString, SiteNorm> norms = allSiteNorms(db, year, month);
    Binds binds;
    QString sql = QStringLiteral("SELECT id FROM sites WHERE is_active = 1");
    // Only a null QString drops the filter; an empty but non-null string still filters, on an
    // empty legal_entity_id.
    if (!entity.isNull()) {
        sql += QStringLiteral(" AND legal_entity_id = :le");
        binds.emplace_back(QStringLiteral(":le"), entity);
    }
    std::optional<std::int64_t> sum;
    QSqlQuery sites = db.run(sql, binds);
    while (sites.next()) {
        const auto fact = facts.find(sites.value(0).toString());
        const auto norm = norms.find(sites.value(0).toString());
        // A site with no started month or no norm is skipped, not counted as a zero fact.
        if (fact == facts.end() || norm == norms.end()) {
            continue;
        }
        const Totals totals = computeTotals(norm->second, fact->second.hours, fact->second.anyShift);
        // shortfall is nothing when the site has no norm, and then the site adds nothing. The sum
        // stays nothing until the first known shortfall. Example: shortfalls of 1200 and −300
        // hundredths sum to 900, which is 9 hours short.
        if (totals.shortfall) {
            sum = sum.value_or(0) + *totals.shortfall;
        }
    }
    return sum;
}

} // namespace demo::timesheet
