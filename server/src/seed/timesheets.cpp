// Month totals on nearly every site, as the customer's book has them; a handful of sites kept by shift, with
// a schedule from their posts' regimes, some shifts cut short or stretched by half-hours, and a few
// absences, sick days and days off. The current month is filled up to yesterday and only on some rows.
#include "seed/timesheets.h"

#include "rules/org_figures.h"
#include "rules/timesheet.h"
#include "seed/prng.h"

#include <QDateTime>

#include <algorithm>

namespace demo::seed {

namespace {

using timesheet::EntryMode;
using timesheet::Mark;

// Salt of this part's own stream, separate from the Stream enum's small salts; changing it changes
// every timesheet row and nothing else.
constexpr std::uint64_t kTimesheetStream = 0x7461626c; // "tabl"

// One assignment overlapping a month, with its post's schedule type and daily hours in hundredths
// of an hour (1200 is twelve hours).
struct Assignment {
    QString id;
    QString scheduleType;
    std::int64_t postHours = 0;
    timesheet::Span span;
};

// Returns every assignment at the site that starts on or before the month's last day and ends on
// or after its first day or has no end. The ORDER BY keeps the rows, and so the random draws made
// over them, in the same order on every run.
std::vector<Assignment> assignmentsOn(Database& db, const QString& siteId, const QDate& first,
                                      const QDate& last) {
    QSqlQuery q =
        db.run(QStringLiteral("SELECT a.id, p.schedule_type, p.hours_per_day, a.date_from, a.date_to"
                              " FROM assignments a JOIN posts p ON p.id = a.post_id"
                              " WHERE a.site_id = :s AND a.date_from <= :last"
                              " AND (a.date_to IS NULL OR a.date_to >= :first) ORDER BY a.id"),
               {{QStringLiteral(":s"), siteId},
                {QStringLiteral(":first"), first.toString(Qt::ISODate)},
                {QStringLiteral(":last"), last.toString(Qt::ISODate)}});
    std::vector<Assignment> out;
    while (q.next()) {
        Assignment a;
        a.id = q.value(0).toString();
        a.scheduleType = q.value(1).toString();
        // An unreadable hours value falls back to 1200, the same twelve hours as PostInfo's
        // default.
        a.postHours = parseHours(q.value(2).toString()).value_or(1200);
        a.span.from = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        // A NULL end leaves span.to empty, which daysCovered treats as running to the month's end.
        if (!q.value(4).isNull()) {
            a.span.to = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Prepares the three inserts once and rebinds them for each row, since the seeding loop writes one
// cell per shift for every by-shift site.
class Writer {
  public:
    explicit Writer(Database& db)
        : period_(db.prepare(QStringLiteral(
              "INSERT INTO timesheet_periods (id, site_id, year, month, status, entry_mode, closed_at,"
              " closed_by, created_at, version) VALUES (:id, :s, :y, :m, :st, :mode, :ca, :cb, :at, 1)"))),
          cell_(db.prepare(QStringLiteral(
              "INSERT INTO timesheet_cells (period_id, assignment_id, work_date, planned_hours, hours, mark)"
              " VALUES (:p, :a, :d, :pl, :h, :mk)"))),
          total_(db.prepare(QStringLiteral(
              "INSERT INTO timesheet_month_totals (period_id, assignment_id, hours) VALUES (:p, :a, :h)"))) {}

    // A closed period gets closed_at and closed_by; a draft gets NULL in both. created_at is
    // always the given moment.
    void period(const QString& id, const QString& site, const QDate& first, bool closed, EntryMode mode,
                const QVariant& closedBy, qint64 at) {
        Database::exec(period_,
                       {{QStringLiteral(":id"), id},
                        {QStringLiteral(":s"), site},
                        {QStringLiteral(":y"), first.year()},
                        {QStringLiteral(":m"), first.month()},
                        {QStringLiteral(":st"), closed ? QStringLiteral("closed") : QStringLiteral("draft")},
                        {QStringLiteral(":mode"), timesheet::entryModeCode(mode)},
                        {QStringLiteral(":ca"), closed ? QVariant(at) : QVariant()},
                        {QStringLiteral(":cb"), closed ? closedBy : QVariant()},
                        {QStringLiteral(":at"), at}});
    }
    // Hours are NULL for an absence, sick day or day off, and for a day not yet recorded; the
    // planned hours are always written.
    void cell(const QString& period, const QString& assignment, const QDate& day, std::int64_t planned,
              std::optional<std::int64_t> hours, Mark mark) {
        Database::exec(cell_, {{QStringLiteral(":p"), period},
                               {QStringLiteral(":a"), assignment},
                               {QStringLiteral(":d"), day.toString(Qt::ISODate)},
                               {QStringLiteral(":pl"), hoursText(planned)},
                               {QStringLiteral(":h"), hours ? QVariant(hoursText(*hours)) : QVariant()},
                               {QStringLiteral(":mk"), timesheet::markCode(mark)}});
    }
    void total(const QString& period, const QString& assignment, std::int64_t hours) {
        Database::exec(total_, {{QStringLiteral(":p"), period},
                                {QStringLiteral(":a"), assignment},
                                {QStringLiteral(":h"), hoursText(hours)}});
    }

  private:
    QSqlQuery period_;
    QSqlQuery cell_;
    QSqlQuery total_;
};

// One shift as it went: mostly as planned, sometimes half an hour or an hour off, now and then an absence.
std::pair<std::optional<std::int64_t>, Mark> shiftOutcome(Prng& prng, std::int64_t planned) {
    // One roll in 0..99: 0–1 absent, 2–3 sick, 4–5 day off, 6–13 worked with an offset, 14–99 as
    // planned. Example: planned 1200 with offset -100 gives 1100; the result is clamped to
    // 0..kMaxDayHours.
    const int roll = prng.intBetween(0, 99);
    if (roll < 2) {
        return {std::nullopt, Mark::Absent};
    }
    if (roll < 4) {
        return {std::nullopt, Mark::Sick};
    }
    if (roll < 6) {
        return {std::nullopt, Mark::DayOff};
    }
    if (roll < 14) {
        const std::int64_t off = prng.pick(std::vector<std::int64_t>{-100, -50, 50, 25});
        return {std::clamp<std::int64_t>(planned + off, 0, timesheet::kMaxDayHours), Mark::Worked};
    }
    return {planned, Mark::Worked};
}

// Counts the assignment's days inside first..last, both ends included. Example: an open assignment
// starting on the 10th of a 30-day month covers the 10th to the 30th, 21 days; no overlap gives 0.
int daysCovered(const Assignment& a, const QDate& first, const QDate& last) {
    const QDate from = std::max(first, a.span.from);
    const QDate to = a.span.to ? std::min(last, *a.span.to) : last;
    return from > to ? 0 : static_cast<int>(from.daysTo(to)) + 1;
}

// A site's month as its customer's book gives it: the norm shared among the people by the days each stood
// there, most months a little short of it and some a little over, in half-hours. In the current month only
// the days up to yesterday count, and only some people have their figure yet.
void monthTotals(Writer& write, Prng& prng, const QString& periodId, const std::vector<Assignment>& rows,
                 const SiteNorm& norm, const std::optional<QDate>& recordedUntil) {
    const QDate first(norm.year, norm.month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    // allDays counts whole-month days even in the current month, so a row's share there is the
    // norm scaled by days up to yesterday over all the month's days.
    std::int64_t allDays = 0;
    for (const Assignment& a : rows) {
        allDays += daysCovered(a, first, last);
    }
    // Nobody stood at the site this month: no totals, and no division by zero below.
    if (allDays == 0) {
        return;
    }
    // One percentage for the whole site month, 86 to 104, so most months come out short of the
    // norm and a few over.
    const int percent = prng.intBetween(86, 104);
    for (const Assignment& a : rows) {
        // The 45% draw is only made in the current month, so past months consume fewer numbers
        // from the stream.
        if (recordedUntil && !prng.chance(45)) {
            continue;
        }
        const int days = daysCovered(a, first, recordedUntil ? std::min(last, *recordedUntil) : last);
        if (days == 0) {
            continue;
        }
        // Multiplies before dividing so truncation happens once. Example: effective norm 72000, a
        // row with 30 of allDays 90, percent 97: 72000·30·97/9000 = 23280, rounded to the nearest
        // 50 as (23280+25)/50·50 = 23300.
        const std::int64_t share = norm.effective() * days * percent / (allDays * 100);
        const std::int64_t halfHours = (share + 25) / 50 * 50;
        // Also capped by the daily maximum times the days stood and by the monthly maximum.
        write.total(periodId, a.id,
                    std::min({halfHours, days * timesheet::kMaxDayHours, timesheet::kMaxMonthHours}));
    }
}

} // namespace

void seedTimesheets(Database& db, const World& world, const SeedOptions& options) {
    // Seeded from the options alone, so other parts drawing more or fewer numbers leave the
    // timesheets unchanged.
    Prng prng = Prng(options.seed).stream(kTimesheetStream);
    // The lowest user id holding the timekeeper role; with no such user the scalar is empty and
    // closed_by is written as NULL.
    const QVariant closedBy =
        db.scalar(QStringLiteral("SELECT user_id FROM user_roles WHERE role_code = 'timekeeper'"
                                 " ORDER BY user_id LIMIT 1"));
    const QDate thisMonth(options.today.year(), options.today.month(), 1);
    // A handful of sites keep their months by shift; the rest give one number per person.
    std::vector<std::size_t> order(world.sites.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // At least two sites, one fifteenth when that is more, never more than there are: 45 sites
    // give 3, 10 give 2, a single site gives 1.
    const std::size_t byShiftCount =
        std::min<std::size_t>(order.size(), std::max<std::size_t>(2, order.size() / 15));
    // A partial shuffle: each of the first byShiftCount places takes a uniformly chosen index from
    // those not yet placed, so the chosen sites are distinct.
    for (std::size_t i = 0; i < byShiftCount; ++i) {
        std::swap(order[i], order[i + static_cast<std::size_t>(
                                          prng.between(0, static_cast<std::int64_t>(order.size() - i - 1)))]);
    }
    std::vector<bool> byShift(world.sites.size(), false);
    for (std::size_t i = 0; i < byShiftCount; ++i) {
        byShift[order[i]] = true;
    }

    Writer write(db);
    for (std::size_t s = 0; s < world.sites.size(); ++s) {
        const SiteInfo& site = world.sites[s];
        const EntryMode mode = byShift[s] ? EntryMode::ByShift : EntryMode::MonthTotal;
        // Three past months and then the current one, oldest first, each site in turn; this order
        // fixes the sequence of draws.
        for (int back = 3; back >= 0; --back) {
            const QDate first = thisMonth.addMonths(-back);
            const QDate last = first.addMonths(1).addDays(-1);
            const bool current = back == 0;
            // Closed some days into the next month, as the finance department does.
            const qint64 at = last.addDays(prng.intBetween(2, 6)).startOfDay(Qt::UTC).toMSecsSinceEpoch() +
                              10 * 3600 * 1000;
            const QString periodId = prng.uuid();
            // A past month closed by the drawn moment is stamped no later than now, so a month
            // that just ended is never closed in the future; the current month is a draft stamped
            // now.
            write.period(periodId, site.id, first, !current, mode, closedBy,
                         current ? options.nowMs : std::min(at, options.nowMs));
            // The current month is recorded up to yesterday, and only on some rows yet.
            const QDate recordedUntil = current ? options.today.addDays(-1) : last;
            const std::vector<Assignment> rows = assignmentsOn(db, site.id, first, last);
            if (mode == EntryMode::MonthTotal) {
                monthTotals(write, prng, periodId, rows, siteNorm(db, site.id, first.year(), first.month()),
                            current ? std::optional<QDate>(options.today.addDays(-1)) : std::nullopt);
                continue;
            }
            // By-shift rows: in the current month each row is kept with a 45% chance, as in
            // monthTotals.
            for (const Assignment& a : rows) {
                if (current && !prng.chance(45)) {
                    continue;
                }
                // Walks from the later of month start and assignment start until the month ends or
                // the assignment's span stops covering the day.
                for (QDate d = std::max(first, a.span.from); d <= last && a.span.covers(d);
                     d = d.addDays(1)) {
                    // Empty means no shift that day under the schedule, and no cell is written.
                    const auto planned = timesheet::plannedHours(a.scheduleType, a.postHours, a.span.from, d);
                    if (!planned) {
                        continue;
                    }
                    // Days after yesterday get a cell with planned hours only and draw no number.
                    const auto [hours, mark] =
                        d <= recordedUntil
                            ? shiftOutcome(prng, *planned)
                            : std::pair<std::optional<std::int64_t>, Mark>{std::nullopt, Mark::Worked};
                    write.cell(periodId, a.id, d, *planned, hours, mark);
                }
            }
        }
    }
}

} // namespace demo::seed
