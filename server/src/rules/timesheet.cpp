/*
 * Validates and computes a monthly timesheet. Hours typed as text become hundredths of an hour;
 * one day's cell or a month total is read from JSON; a site's norm, shortfall and staffing percent
 * are worked out. The readers share readHours and add faults to an errors map keyed by field, so
 * every problem can be reported in one reply. plannedHours lays a regime from kRegimes over the
 * calendar, and the cell helpers say what a plan may fill and what a mode switch erases.
 */
#include "rules/timesheet.h"

#include "wire/values.h"

#include <QRegularExpression>

#include <algorithm>

namespace demo::timesheet {

namespace {

const QString kNotHours =
    QStringLiteral("Ожидались часы числом (12, 7,5) либо отметка буквой: Н невыход, Б больничный, О отгул.");
const QString kNegative = QStringLiteral("Часы не бывают отрицательными.");
const QString kAboveDay = QStringLiteral("В сутках не бывает больше 24 часов.");
const QString kAboveMonth = QStringLiteral("В месяце не бывает больше 744 часов.");

// A working regime as a cycle counted from the assignment's first day: `on` days at work, then `off` days
// at rest; or the working week (Monday to Friday) when `weekdays` is set. Shift length: `hours` when fixed,
// else the post's own hours per day, never above a day.
struct Regime {
    const char* code;
    int on;
    int off;
    bool weekdays;
    std::int64_t hours; // hundredths; 0: the post's hours per day
    // Cap on the shift length in hundredths. The rotations cap the post's hours at 12.
    std::int64_t atMost;
};

// round_24 works one day and rests three, 24 hours each. two_two has day_12's cycle but takes the
// post's hours. five_two ignores on and off.
const Regime kRegimes[] = {
    {"day_12", 2, 2, false, 1200, kMaxDayHours}, {"round_24", 1, 3, false, 2400, kMaxDayHours},
    {"two_two", 2, 2, false, 0, kMaxDayHours},   {"rotation_15", 15, 15, false, 0, 1200},
    {"rotation_30", 30, 30, false, 0, 1200},     {"five_two", 0, 0, true, 0, kMaxDayHours},
};

const Regime* regime(const QString& code) {
    const auto* found = std::find_if(std::begin(kRegimes), std::end(kRegimes),
                                     [&](const Regime& r) { return code == QLatin1String(r.code); });
    // An unknown code gives null, which both knownRegime and plannedHours test for.
    return found == std::end(kRegimes) ? nullptr : found;
}

} // namespace

QString markCode(Mark mark) {
    switch (mark) {
    case Mark::Worked:
        return QStringLiteral("worked");
    case Mark::Absent:
        return QStringLiteral("absent");
    case Mark::Sick:
        return QStringLiteral("sick");
    case Mark::DayOff:
        return QStringLiteral("day_off");
    }
    return {};
}

std::optional<Mark> markFromCode(const QString& code) {
    // Goes through markCode so each code string is written once. The match is exact and
    // case-sensitive.
    for (const Mark mark : {Mark::Worked, Mark::Absent, Mark::Sick, Mark::DayOff}) {
        if (markCode(mark) == code) {
            return mark;
        }
    }
    return std::nullopt;
}

QString entryModeCode(EntryMode mode) {
    return mode == EntryMode::ByShift ? QStringLiteral("by_shift") : QStringLiteral("month_total");
}

std::optional<EntryMode> entryModeFromCode(const QString& code) {
    if (code == QLatin1String("by_shift")) {
        return EntryMode::ByShift;
    }
    if (code == QLatin1String("month_total")) {
        return EntryMode::MonthTotal;
    }
    return std::nullopt;
}

tarvel::Result<std::int64_t> readHours(const QString& text, std::int64_t ceiling) {
    // Takes an optional minus, whole digits and at most two decimals after a point or a comma, so
    // "7,5" and "7.5" read alike.
    static const QRegularExpression pattern(QStringLiteral("^(-?)([0-9]+)(?:[.,]([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return tarvel::fail(kNotHours);
    }
    QString whole = match.captured(2);
    // Leading zeros are dropped before the length test, so "00000000012" counts as two digits and
    // reads 1200.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    QString fraction = match.captured(3);
    // One decimal is padded to hundredths: "7,5" becomes 7 × 100 + 50 = 750, and "12" becomes
    // 1200.
    while (fraction.size() < 2) {
        fraction.append(QLatin1Char('0'));
    }
    // Seven digits before the point are already far above any ceiling; longer ones are not even converted.
    const std::int64_t value =
        whole.size() > 7 ? ceiling + 1 : whole.toLongLong() * 100 + fraction.toLongLong();
    // A minus is refused only with a non-zero value, so "-0" and "-0,00" read as zero.
    if (!match.captured(1).isEmpty() && value != 0) {
        return tarvel::fail(kNegative);
    }
    if (value > ceiling) {
        // The ceiling chooses the message: one up to kMaxDayHours gets the day text, a larger one
        // the month text.
        return tarvel::fail(ceiling <= kMaxDayHours ? kAboveDay : kAboveMonth);
    }
    return value;
}

std::optional<DayCell> readDayCell(const QJsonValue& workDate, const QJsonValue& hours,
                                   const QJsonValue& mark, int year, int month, const Span& span,
                                   QMap<QString, QString>& errors) {
    DayCell cell;
    bool ok = true;
    const auto date = workDate.isString() ? parseIsoDate(workDate.toString()) : std::nullopt;
    if (!date) {
        errors.insert(QStringLiteral("work_date"), QStringLiteral("День пишется датой: «2026-08-15»"));
        ok = false;
    } else if (date->year() != year || date->month() != month) {
        errors.insert(QStringLiteral("work_date"), QStringLiteral("Этот день не из месяца табеля"));
        ok = false;
    } else if (!span.covers(*date)) {
        errors.insert(QStringLiteral("work_date"),
                      *date < span.from
                          ? QStringLiteral("Человек заступил %1: раньше его на объекте не было.")
                                .arg(span.from.toString(QStringLiteral("dd.MM")))
                          : QStringLiteral("Человек уехал %1: позже его на объекте не было.")
                                .arg(span.to->toString(QStringLiteral("dd.MM"))));
        ok = false;
    } else {
        // The date enters the cell only when all three date checks pass.
        cell.date = *date;
    }
    const auto code = mark.isString() ? markFromCode(mark.toString()) : std::nullopt;
    if (!code) {
        errors.insert(QStringLiteral("mark"),
                      QStringLiteral("Отметка — одна из: worked, absent, sick, day_off"));
        ok = false;
    } else {
        cell.mark = *code;
    }
    // Hours are read after the mark because whether they are allowed depends on it.
    if (hours.isString()) {
        const auto read = readHours(hours.toString(), kMaxDayHours);
        if (!read) {
            errors.insert(QStringLiteral("hours"), read.error());
            ok = false;
        } else if (cell.mark != Mark::Worked) {
            errors.insert(
                QStringLiteral("hours"),
                QStringLiteral("Часы ставятся только на отработанный день: у невыхода, больничного и "
                               "отгула часов нет."));
            ok = false;
        } else {
            cell.hours = *read;
        }
    } else if (!hours.isNull() && !hours.isUndefined()) {
        // A JSON number has been through floating point on the way: hours travel as text.
        errors.insert(QStringLiteral("hours"), kNotHours);
        ok = false;
    }
    // Date, mark and hours are all checked before this, so one call reports every bad field of the
    // cell.
    return ok ? std::optional<DayCell>(cell) : std::nullopt;
}

std::optional<std::optional<std::int64_t>> readMonthTotal(const QJsonValue& hours,
                                                          QMap<QString, QString>& errors) {
    // Three outcomes: outer empty for a fault already put in errors, inner empty for a cleared
    // total, or the total in hundredths.
    if (hours.isNull() || hours.isUndefined()) {
        return std::optional<std::int64_t>();
    }
    if (!hours.isString()) {
        errors.insert(QStringLiteral("hours"), kNotHours);
        return std::nullopt;
    }
    const auto read = readHours(hours.toString(), kMaxMonthHours);
    if (!read) {
        errors.insert(QStringLiteral("hours"), read.error());
        return std::nullopt;
    }
    return std::optional<std::int64_t>(*read);
}

std::optional<std::int64_t> staffingPercent(std::int64_t fact, std::optional<std::int64_t> norm) {
    if (!norm || *norm <= 0) {
        return std::nullopt;
    }
    // fact × 10000 ÷ norm hundredths of a percent, the half rounded up; hours are never negative.
    return (fact * 10000 * 2 + *norm) / (*norm * 2);
}

QString percentText(std::int64_t hundredths) {
    return scaledToDecimal(hundredths, 2);
}

Totals computeTotals(const SiteNorm& norm, std::int64_t fact, bool hasAnyShift) {
    Totals out;
    out.days = norm.days;
    out.fact = fact;
    out.hasAnyShift = hasAnyShift;
    // A computed norm of zero or less counts as no computed norm.
    if (norm.computed > 0) {
        out.normComputed = norm.computed;
    }
    out.normOverride = norm.overridden;
    // An override, when present, takes the place of the computed norm.
    out.norm = norm.overridden ? norm.overridden : out.normComputed;
    if (out.norm) {
        // Shortfall goes negative when more hours were worked than the norm.
        out.shortfall = *out.norm - fact;
    }
    out.percentHundreds = staffingPercent(fact, out.norm);
    // The reason names whatever is missing. With both a norm and a shift marked, it stays unset.
    if (!out.norm && !hasAnyShift) {
        out.unknownReason = QStringLiteral(
            "Норматива нет и смен за месяц не отмечено: считать не из чего. Норматив задаётся в карточке "
            "объекта, смены проставляет табельщик.");
    } else if (!out.norm) {
        out.unknownReason =
            QStringLiteral("Норматив за месяц не задан: недобор и укомплектованность считать не "
                           "от чего. Задайте его в карточке объекта.");
    } else if (!hasAnyShift) {
        out.unknownReason = QStringLiteral("Смен за месяц не отмечено: вышло, недобор и укомплектованность "
                                           "считать не из чего. Ждём табельщика.");
    }
    return out;
}

bool knownRegime(const QString& scheduleType) {
    return regime(scheduleType) != nullptr;
}

std::optional<std::int64_t> plannedHours(const QString& scheduleType, std::int64_t postHoursPerDay,
                                         const QDate& assignmentFrom, const QDate& day) {
    const Regime* r = regime(scheduleType);
    // No plan for an unknown regime, or for a day before the assignment starts.
    if (r == nullptr || day < assignmentFrom) {
        return std::nullopt;
    }
    // rotation_15 on a post of 1600 hundredths a day plans min(1600, 1200) = 1200. day_12 plans
    // 1200 whatever the post says.
    const std::int64_t hours = std::min(r->hours > 0 ? r->hours : postHoursPerDay, r->atMost);
    // A regime that takes the post's hours plans nothing when the post has zero or fewer.
    if (hours <= 0) {
        return std::nullopt;
    }
    if (r->weekdays) {
        // QDate numbers Monday 1 to Sunday 7, so 1 to 5 are the weekdays. The assignment's start
        // plays no part here.
        return day.dayOfWeek() <= 5 ? std::optional<std::int64_t>(hours) : std::nullopt;
    }
    // Position in the cycle counted from the first day. round_24 started on the 1st works the 1st,
    // 5th and 9th. two_two works the 1st and 2nd and rests the 3rd and 4th.
    const std::int64_t position = assignmentFrom.daysTo(day) % (r->on + r->off);
    return position < r->on ? std::optional<std::int64_t>(hours) : std::nullopt;
}

bool fillableByPlan(const CellState& cell) {
    // Only a planned cell with no hours and a Worked mark may be filled, so typed hours and other
    // marks are never overwritten.
    return cell.planned && !cell.hours && cell.mark == Mark::Worked;
}

bool carriesAnything(const CellState& cell) {
    // A plan, hours, or any mark other than Worked each makes the cell carry something.
    return cell.planned || cell.hours || cell.mark != Mark::Worked;
}

std::int64_t erasedBySwitch(EntryMode to, const std::vector<CellState>& cells,
                            const std::vector<std::optional<std::int64_t>>& monthTotals) {
    // Switching to month totals counts the day cells with hours; switching to by-shift counts the
    // month totals that are set. Marks and plans are not counted.
    if (to == EntryMode::MonthTotal) {
        return std::count_if(cells.begin(), cells.end(),
                             [](const CellState& c) { return c.hours.has_value(); });
    }
    return std::count_if(monthTotals.begin(), monthTotals.end(),
                         [](const std::optional<std::int64_t>& t) { return t.has_value(); });
}

std::int64_t wholeHours(std::int64_t hundredths) {
    // Rounds half away from zero: 750 gives 8, 749 gives 7, -750 gives -8.
    return hundredths >= 0 ? (hundredths + 50) / 100 : -((-hundredths + 50) / 100);
}

} // namespace demo::timesheet
