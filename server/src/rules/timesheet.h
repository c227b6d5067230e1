#pragma once
// The rules of a site's monthly timesheet as plain functions over values: which hour texts a person may
// send, what a day cell becomes, the month's totals against its norm, the planned days of a working regime,
// and what switching the entry mode would erase. Hours are whole hundredths, as in rules/org_figures.h; no
// floating point anywhere, because pay is computed from these hours.
#include "rules/org_figures.h"

#include <QDate>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo::timesheet {

enum class Mark { Worked, Absent, Sick, DayOff };
enum class EntryMode { MonthTotal, ByShift };

// Wire codes: "worked", "absent", "sick", "day_off"; "month_total", "by_shift".
QString markCode(Mark mark);
std::optional<Mark> markFromCode(const QString& code);
QString entryModeCode(EntryMode mode);
std::optional<EntryMode> entryModeFromCode(const QString& code);

// A day holds at most 24 hours and a month at most 744 (31 × 24).
constexpr std::int64_t kMaxDayHours = 24 * 100;
constexpr std::int64_t kMaxMonthHours = 744 * 100;

// Hours as a person typed them, read by the text itself: digits, then optionally a comma or point and one or
// two digits. Nothing else is a number here ("1e2", "0x1A", ".5", " 12" are refused), so a general number
// parser's leniency never lets an odd spelling reach the pay calculation. Refused above `ceiling`
// (hundredths), with the ceiling's own wording.
tarvel::Result<std::int64_t> readHours(const QString& text, std::int64_t ceiling);

// The time span of an assignment: the first day and, when it ends, the last.
struct Span {
    QDate from;
    std::optional<QDate> to;
    bool covers(const QDate& day) const { return day >= from && (!to || day <= *to); }
};

// A day cell as sent (`CellIn` without its assignment): checked against the month and the assignment's span.
// Faults go to `errors` under the body's own field names ("work_date", "hours", "mark").
struct DayCell {
    QDate date;
    Mark mark = Mark::Worked;
    std::optional<std::int64_t> hours; // nothing: not recorded (cleared)
};
std::optional<DayCell> readDayCell(const QJsonValue& workDate, const QJsonValue& hours,
                                   const QJsonValue& mark, int year, int month, const Span& span,
                                   QMap<QString, QString>& errors);

// A month total as sent: a decimal string up to 744 hours, or null to clear it.
std::optional<std::optional<std::int64_t>> readMonthTotal(const QJsonValue& hours,
                                                          QMap<QString, QString>& errors);

// The totals of a month against the site's norm.
struct Totals {
    std::optional<std::int64_t> norm;         // the override when set, else the computed norm when above 0
    std::optional<std::int64_t> normComputed; // nothing when no active post gives the site a norm
    std::optional<std::int64_t> normOverride;
    std::int64_t fact = 0;
    std::optional<std::int64_t> shortfall;       // norm − fact; negative = overtime
    std::optional<std::int64_t> percentHundreds; // fact × 100 ÷ norm in hundredths of a percent, half up
    int days = 0;
    bool hasAnyShift = false;
    QString unknownReason; // empty: every figure is known
};
Totals computeTotals(const SiteNorm& norm, std::int64_t fact, bool hasAnyShift);
// fact × 100 ÷ norm to two places, half up, in hundredths of a percent; nothing without a positive norm.
std::optional<std::int64_t> staffingPercent(std::int64_t fact, std::optional<std::int64_t> norm);
// Hundredths of a percent as the wire's decimal string with two places: 9355 → "93.55", 5000 → "50.00".
QString percentText(std::int64_t hundredths);

// Planned hours of one day under a post's working regime, counted from the assignment's first day; nothing
// on a day off. `known` tells a regime this server can lay out from one it cannot (then no day is planned).
bool knownRegime(const QString& scheduleType);
std::optional<std::int64_t> plannedHours(const QString& scheduleType, std::int64_t postHoursPerDay,
                                         const QDate& assignmentFrom, const QDate& day);

// A stored day cell, as far as the rules below look at it.
struct CellState {
    std::optional<std::int64_t> planned;
    std::optional<std::int64_t> hours;
    Mark mark = Mark::Worked;
};
// Filling by plan touches a day that has a plan, no recorded hours and no absence mark.
bool fillableByPlan(const CellState& cell);
// A schedule skips a day that already carries anything.
bool carriesAnything(const CellState& cell);
// What switching to `to` would erase: to month total, the day cells with recorded hours; to by shift, the
// rows with a month total.
std::int64_t erasedBySwitch(EntryMode to, const std::vector<CellState>& cells,
                            const std::vector<std::optional<std::int64_t>>& monthTotals);

// Hundredths to whole hours, half away from zero: the dashboard shows understaffing in whole hours.
std::int64_t wholeHours(std::int64_t hundredths);

} // namespace demo::timesheet
