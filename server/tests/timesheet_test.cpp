// The timesheet's rules as values: which hour texts pass (by their text, never a number parser), what a day
// cell may carry, totals against the norm with the percent's half, the working regimes' planned days, what
// filling and a mode switch touch, and the dashboard's understaffing over a small hand-made store.
#include "rules/timesheet.h"
#include "rules/timesheet_store.h"
#include "seed/timesheets.h"

#include <QJsonValue>

#include <gtest/gtest.h>

namespace demo::timesheet {
namespace {

// This is the single refusal shared by every malformed text, whatever is wrong with it. The cases
// name it through the notHours sentinel instead of repeating it.
const QString kNotHours =
    QStringLiteral("Ожидались часы числом (12, 7,5) либо отметка буквой: Н невыход, Б больничный, О отгул.");

// readHours turns a text into hundredths of an hour under a ceiling, or refuses it with a message.
// Comma and point both mark the fraction, so "7,5" and "7.5" each give 750. At most two places are
// taken, so "12.345" is refused. The ceiling itself passes: "24" gives 2400 while "24.01" is
// refused. A twenty-digit text gets the ceiling's message rather than the malformed one, and a
// leading minus gets the negative message.
TEST(TimesheetHours, ReadByTheTextualRuleUnderEachCeiling) {
    struct Case {
        const char* text;
        std::int64_t ceiling;
        std::optional<std::int64_t> hundredths;
        // A null pointer means the text is accepted. Otherwise it is the expected message, or the
        // notHours sentinel for the shared one.
        const char* refusal; // nullptr: accepted
    };
    // This is compared by address in the check below, so only cases holding this very pointer
    // expect kNotHours; its own text is never shown.
    const char* notHours = "not hours";
    for (const Case& c : {
             Case{"12", kMaxDayHours, 1200, nullptr},
             Case{"7,5", kMaxDayHours, 750, nullptr},
             Case{"7.5", kMaxDayHours, 750, nullptr},
             Case{"12.25", kMaxDayHours, 1225, nullptr},
             Case{"0", kMaxDayHours, 0, nullptr},
             Case{"24", kMaxDayHours, 2400, nullptr},
             Case{"24.01", kMaxDayHours, std::nullopt, "В сутках не бывает больше 24 часов."},
             Case{"25", kMaxDayHours, std::nullopt, "В сутках не бывает больше 24 часов."},
             Case{"744", kMaxMonthHours, 74400, nullptr},
             Case{"745", kMaxMonthHours, std::nullopt, "В месяце не бывает больше 744 часов."},
             Case{"99999999999999999999", kMaxMonthHours, std::nullopt,
                  "В месяце не бывает больше 744 часов."},
             Case{"-1", kMaxMonthHours, std::nullopt, "Часы не бывают отрицательными."},
             Case{"-0,5", kMaxDayHours, std::nullopt, "Часы не бывают отрицательными."},
             // What a general number parser would take, and the wire must never carry.
             Case{"1e2", kMaxMonthHours, std::nullopt, notHours},
             Case{"0x1A", kMaxMonthHours, std::nullopt, notHours},
             Case{".5", kMaxMonthHours, std::nullopt, notHours},
             Case{"5.", kMaxMonthHours, std::nullopt, notHours},
             Case{"12.345", kMaxMonthHours, std::nullopt, notHours},
             Case{" 12", kMaxMonthHours, std::nullopt, notHours},
             Case{"+3", kMaxMonthHours, std::nullopt, notHours},
             Case{"Infinity", kMaxMonthHours, std::nullopt, notHours},
             Case{"Н", kMaxMonthHours, std::nullopt, notHours},
             Case{"", kMaxMonthHours, std::nullopt, notHours},
         }) {
        // Tags any failure in this iteration with the text being read.
        SCOPED_TRACE(c.text);
        const auto read = readHours(QString::fromUtf8(c.text), c.ceiling);
        // A fatal assertion here ends the whole test at the first case read the wrong way. That
        // happens before the value or the error of the wrong side is touched.
        ASSERT_EQ(read.ok(), c.hundredths.has_value());
        if (read.ok()) {
            EXPECT_EQ(*read, *c.hundredths);
        } else {
            // The sentinel is swapped for the shared message; every other refusal is compared as
            // its own UTF-8 text.
            EXPECT_EQ(read.error(), c.refusal == notHours ? kNotHours : QString::fromUtf8(c.refusal));
        }
    }
}

// readDayCell checks one day against the month, the person's stay and the mark. It returns the
// cell or nothing and files each refusal under the field it concerns: hours, mark or work_date.
// The stay counts both ends, so the 10th passes while the 9th and the 21st are refused. Hours must
// arrive as a JSON string, a sick mark may not carry hours, and marks pass by their codes, not
// their letters.
TEST(TimesheetCells, ADayCellIsCheckedAgainstTheMonthTheAssignmentAndItsMark) {
    // Arrived on the 10th of August, left on the 20th.
    const Span span{QDate(2026, 8, 10), QDate(2026, 8, 20)};
    // A JSON null, for the cases where the hours are cleared or never given.
    const QJsonValue null(QJsonValue::Null);
    struct Case {
        const char* name;
        QJsonValue date;
        QJsonValue hours;
        QJsonValue mark;
        // The field expected to carry the refusal; null when the cell should be accepted.
        const char* faultyField; // nullptr: accepted
        // Where given, this is the exact message under that field; refusals without one are
        // checked only by their field.
        const char* message;     // checked when not nullptr
    };
    for (const Case& c : {
             // The narrow strings convert to JSON strings and the bare 12 to a JSON number, which
             // is what the hours-as-number case depends on.
             Case{"hours on a worked day", "2026-08-12", "11.5", "worked", nullptr, nullptr},
             Case{"a cleared worked day", "2026-08-12", null, "worked", nullptr, nullptr},
             Case{"an absence without hours", "2026-08-12", null, "absent", nullptr, nullptr},
             Case{"the first and last days", "2026-08-10", "0", "worked", nullptr, nullptr},
             Case{"hours with a sick mark", "2026-08-12", "8", "sick", "hours", nullptr},
             Case{"an unknown mark", "2026-08-12", null, "vacation", "mark", nullptr},
             Case{"the mark's letter instead of its code", "2026-08-12", null, "Н", "mark", nullptr},
             Case{"hours as a JSON number", "2026-08-12", 12, "worked", "hours", nullptr},
             Case{"a day above 24 hours", "2026-08-12", "24.5", "worked", "hours",
                  "В сутках не бывает больше 24 часов."},
             Case{"before the arrival", "2026-08-09", "12", "worked", "work_date",
                  "Человек заступил 10.08: раньше его на объекте не было."},
             Case{"after the leaving", "2026-08-21", "12", "worked", "work_date",
                  "Человек уехал 20.08: позже его на объекте не было."},
             Case{"another month", "2026-09-01", "12", "worked", "work_date", nullptr},
             Case{"not a real date", "2026-08-32", "12", "worked", "work_date", nullptr},
         }) {
        SCOPED_TRACE(c.name);
        QMap<QString, QString> errors;
        // Year and month are fixed to August 2026, so the September date and the 32nd are both
        // refused under work_date.
        const auto cell = readDayCell(c.date, c.hours, c.mark, 2026, 8, span, errors);
        // A cell comes back exactly when no field is expected to fail.
        EXPECT_EQ(cell.has_value(), c.faultyField == nullptr);
        if (c.faultyField != nullptr) {
            // This is fatal, so a missing key stops the test; the failure lists the fields that
            // did get errors.
            ASSERT_TRUE(errors.contains(QString::fromLatin1(c.faultyField)))
                << errors.keys().join(u',').toStdString();
            if (c.message != nullptr) {
                EXPECT_EQ(errors.value(QString::fromLatin1(c.faultyField)), QString::fromUtf8(c.message));
            }
        }
    }
    // One accepted cell is also read through for its contents, which the table above checks only
    // for presence.
    QMap<QString, QString> errors;
    const auto cell =
        readDayCell(QJsonValue("2026-08-12"), QJsonValue("7,5"), QJsonValue("worked"), 2026, 8, span, errors);
    ASSERT_TRUE(cell);
    // The comma form is stored as 750 hundredths.
    EXPECT_EQ(cell->hours, 750);
    EXPECT_EQ(cell->date, QDate(2026, 8, 12));
}

// readMonthTotal takes a month's hours as a JSON string up to the 744-hour ceiling, or null to
// clear them. The outer optional says whether the value was accepted and the inner one what is
// stored. So null gives an accepted empty total and "168,5" gives 16850. A JSON number or a mark
// letter is refused under hours.
TEST(TimesheetCells, AMonthTotalIsHoursUpTo744OrNothing) {
    struct Case {
        QJsonValue hours;
        bool accepted;
        std::optional<std::int64_t> stored;
    };
    for (const Case& c :
         {Case{QJsonValue("744"), true, 74400}, Case{QJsonValue("168,5"), true, 16850},
          Case{QJsonValue(QJsonValue::Null), true, std::nullopt},
          Case{QJsonValue("745"), false, std::nullopt}, Case{QJsonValue(168), false, std::nullopt},
          Case{QJsonValue("Н"), false, std::nullopt}}) {
        // toVariant gives a printable form for strings, numbers and null alike.
        SCOPED_TRACE(c.hours.toVariant().toString().toStdString());
        QMap<QString, QString> errors;
        const auto read = readMonthTotal(c.hours, errors);
        // This is fatal, since the value is only read for accepted cases.
        ASSERT_EQ(read.has_value(), c.accepted);
        // An error under hours appears exactly when the total is refused.
        EXPECT_EQ(errors.contains(QStringLiteral("hours")), !c.accepted);
        if (read) {
            // Compares the stored optional itself, so an accepted null must come back empty and
            // not as zero.
            EXPECT_EQ(*read, c.stored);
        }
    }
}

// Builds a norm for August 2026 with 31 days; both the computed norm and the override are in
// hundredths of an hour.
SiteNorm norm(std::int64_t computed, std::optional<std::int64_t> overridden) {
    SiteNorm n;
    n.year = 2026;
    n.month = 8;
    n.days = 31;
    n.computed = computed;
    n.overridden = overridden;
    return n;
}

// computeTotals uses the override when there is one and the computed norm otherwise; a computed
// zero with no override means no norm at all. The shortfall is norm minus fact, and the percent is
// fact over norm with a half rounding up. In the first case 69600 of 74400 is 93.548…%, written
// "93.55". A zero override keeps norm 0 and a shortfall of −1200 but gives no percent.
TEST(TimesheetTotals, ShortfallAndPercentAgainstTheNormInForce) {
    struct Case {
        const char* name;
        SiteNorm norm;
        std::int64_t fact;
        std::optional<std::int64_t> expectedNorm;
        std::optional<std::int64_t> shortfall;
        const char* percent; // nullptr: null
    };
    for (const Case& c : {
             // 74400 hundredths is 744 hours, 24 for each of the 31 days.
             Case{"computed norm", norm(74400, std::nullopt), 69600, 74400, 4800, "93.55"},
             Case{"the override wins", norm(74400, 60000), 69600, 60000, -9600, "116.00"},
             Case{"overtime is negative, not an error", norm(1000, std::nullopt), 1200, 1000, -200, "120.00"},
             // 0.01 of 200 hours is 0.005 %: exactly half of the last place, which goes up.
             Case{"a half rounds up", norm(20000, std::nullopt), 1, 20000, 19999, "0.01"},
             Case{"just below a half rounds down", norm(20001, std::nullopt), 1, 20001, 20000, "0.00"},
             Case{"two thirds", norm(300, std::nullopt), 200, 300, 100, "66.67"},
             Case{"no posts and no override: no norm", norm(0, std::nullopt), 1200, std::nullopt,
                  std::nullopt, nullptr},
             Case{"a zero override: norm 0, no percent", norm(74400, 0), 1200, 0, -1200, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        // The third argument is true throughout this table; the next test varies it.
        const Totals t = computeTotals(c.norm, c.fact, true);
        EXPECT_EQ(t.norm, c.expectedNorm);
        EXPECT_EQ(t.fact, c.fact);
        EXPECT_EQ(t.shortfall, c.shortfall);
        if (c.percent == nullptr) {
            // There is no percent when there is no norm or the norm is zero.
            EXPECT_FALSE(t.percentHundreds);
        } else {
            ASSERT_TRUE(t.percentHundreds);
            // percentText writes the percent with two decimal places and a point.
            EXPECT_EQ(percentText(*t.percentHundreds), QString::fromLatin1(c.percent));
        }
        // The day count is carried over from the norm in every case.
        EXPECT_EQ(t.days, 31);
    }
    // With no fact and the third argument false, the computed norm and the override are still
    // reported side by side.
    const Totals overridden = computeTotals(norm(74400, 60000), 0, false);
    EXPECT_EQ(overridden.normComputed, 74400);
    EXPECT_EQ(overridden.normOverride, 60000);
    // A computed norm of zero is reported as absent, not as 0.
    EXPECT_FALSE(computeTotals(norm(0, std::nullopt), 0, false).normComputed);
}

// unknownReason is empty when a norm and a fact both exist. Otherwise one line names what is
// missing. The line is chosen by whether a norm exists and whether the third argument is true:
// neither, only the norm, or only the shifts.
TEST(TimesheetTotals, OneReasonLineSaysWhatIsMissing) {
    EXPECT_TRUE(computeTotals(norm(100, std::nullopt), 50, true).unknownReason.isEmpty());
    EXPECT_TRUE(
        computeTotals(norm(0, std::nullopt), 0, false).unknownReason.startsWith(u"Норматива нет и смен"));
    EXPECT_TRUE(computeTotals(norm(0, std::nullopt), 10, true)
                    .unknownReason.startsWith(u"Норматив за месяц не задан"));
    EXPECT_TRUE(
        computeTotals(norm(100, std::nullopt), 0, false).unknownReason.startsWith(u"Смен за месяц не"));
}

// plannedHours lays a regime's days out from the assignment's first day and gives the hours
// planned on a date, or nothing on a rest day. From a Monday, round_24 plans every fourth day at
// the post's full 2400. day_12 and two_two plan two days on and two off; day_12 gives 1200 even on
// a 24-hour post. five_two rests on the sixth and seventh days. Both rotations plan all eight
// days, rotation_15 at 1200 on a 24-hour post.
TEST(TimesheetSchedule, EachRegimeLaysOutItsDaysFromTheAssignmentsFirstDay) {
    // From Monday 3 August 2026, the first eight days: which are planned, and for how long.
    const QDate from(2026, 8, 3);
    struct Case {
        const char* regime;
        std::int64_t postHours;
        // One character per day from the first; '-' marks a day with nothing planned.
        const char* pattern; // per day: '-' off, else planned
        std::int64_t hours;
    };
    for (const Case& c : {
             Case{"round_24", 2400, "x---x---", 2400},
             Case{"day_12", 2400, "xx--xx--", 1200},
             Case{"two_two", 1100, "xx--xx--", 1100},
             Case{"five_two", 800, "xxxxx--x", 800},
             Case{"rotation_15", 2400, "xxxxxxxx", 1200},
             Case{"rotation_30", 1000, "xxxxxxxx", 1000},
         }) {
        SCOPED_TRACE(c.regime);
        // Every regime in the table is one that knownRegime accepts.
        EXPECT_TRUE(knownRegime(QString::fromLatin1(c.regime)));
        for (int i = 0; i < 8; ++i) {
            const auto planned =
                plannedHours(QString::fromLatin1(c.regime), c.postHours, from, from.addDays(i));
            // A date is planned exactly where the pattern shows something other than '-'.
            EXPECT_EQ(planned.has_value(), c.pattern[i] != '-') << "day " << i;
            if (planned) {
                EXPECT_EQ(*planned, c.hours);
            }
        }
    }
    // The rotation's rest begins on its 16th day; nothing is planned before the assignment or without a
    // regime.
    EXPECT_TRUE(plannedHours(QStringLiteral("rotation_15"), 1200, from, from.addDays(14)));
    EXPECT_FALSE(plannedHours(QStringLiteral("rotation_15"), 1200, from, from.addDays(15)));
    // The day before the assignment starts gets nothing, even in a regime that plans its first
    // day.
    EXPECT_FALSE(plannedHours(QStringLiteral("round_24"), 2400, from, from.addDays(-1)));
    // An empty regime is unknown and plans nothing, even on the first day.
    EXPECT_FALSE(knownRegime(QString()));
    EXPECT_FALSE(plannedHours(QString(), 2400, from, from));
}

// CellState holds a day's planned hours, recorded hours and mark, in that order. In the table
// fillableByPlan is true only for a plan with no hours and the worked mark, so a recorded zero or
// an absence is not fillable. carriesAnything is false only for no plan, no hours and the worked
// mark, so a day-off mark alone still counts.
TEST(TimesheetCells, FillingSchedulingAndSwitchingTouchOnlyTheirCells) {
    struct Case {
        const char* name;
        CellState cell;
        bool fillable;
        bool carries;
    };
    for (const Case& c : {
             Case{"plan only", {1200, std::nullopt, Mark::Worked}, true, true},
             Case{"plan and recorded zero", {1200, 0, Mark::Worked}, false, true},
             Case{"plan and an absence", {1200, std::nullopt, Mark::Absent}, false, true},
             Case{"hours without a plan", {std::nullopt, 800, Mark::Worked}, false, true},
             Case{"a day off without a plan", {std::nullopt, std::nullopt, Mark::DayOff}, false, true},
             Case{"nothing", {std::nullopt, std::nullopt, Mark::Worked}, false, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fillableByPlan(c.cell), c.fillable);
        EXPECT_EQ(carriesAnything(c.cell), c.carries);
    }
    // erasedBySwitch counts what a change of entry mode would wipe. Turning to month totals counts
    // the cells with recorded hours, here the 1200 and the 0; plans and a bare sick mark are not
    // counted.
    const std::vector<CellState> cells = {{1200, 1200, Mark::Worked},
                                          {1200, 0, Mark::Worked},
                                          {1200, std::nullopt, Mark::Worked},
                                          {std::nullopt, std::nullopt, Mark::Sick}};
    // Three month totals: one value, one empty and one zero.
    const std::vector<std::optional<std::int64_t>> totals = {16800, std::nullopt, 0};
    // Recorded zeros are hours too: both go when the month turns to totals.
    EXPECT_EQ(erasedBySwitch(EntryMode::MonthTotal, cells, totals), 2);
    // Turning to shifts counts the month totals holding a value, the 16800 and the 0, and skips
    // the empty one. With no totals nothing is wiped.
    EXPECT_EQ(erasedBySwitch(EntryMode::ByShift, cells, totals), 2);
    EXPECT_EQ(erasedBySwitch(EntryMode::ByShift, cells, {}), 0);
}

// Each mark's code reads back to the same mark, and a mark's letter is not a code. The two entry
// modes read from their codes, and an unknown mode such as daily reads as nothing. wholeHours
// rounds hundredths with halves away from zero: 1249 gives 12, 1250 gives 13 and −1250 gives −13.
TEST(TimesheetCodes, MarksAndModesRoundTripAndWholeHoursRoundHalfAway) {
    for (const Mark m : {Mark::Worked, Mark::Absent, Mark::Sick, Mark::DayOff}) {
        EXPECT_EQ(markFromCode(markCode(m)), m);
    }
    EXPECT_FALSE(markFromCode(QStringLiteral("Б")));
    EXPECT_EQ(entryModeFromCode(QStringLiteral("by_shift")), EntryMode::ByShift);
    EXPECT_EQ(entryModeFromCode(QStringLiteral("month_total")), EntryMode::MonthTotal);
    EXPECT_FALSE(entryModeFromCode(QStringLiteral("daily")));
    struct Case {
        std::int64_t hundredths;
        std::int64_t whole;
    };
    for (const Case& c : {Case{1249, 12}, Case{1250, 13}, Case{-1250, -13}, Case{-1249, -12}, Case{0, 0}}) {
        EXPECT_EQ(wholeHours(c.hundredths), c.whole) << c.hundredths;
    }
}

// Builds a tiny store and checks monthFacts and understaffedHours against it. Each of the five
// sites takes a different way out. Shift keeps days; total keeps a closed month total under the
// second legal entity; bare has no posts of its own. Shut is inactive, and idle has a post but no
// period for the month.
TEST(TimesheetStore, UnderstaffingSumsTheStartedMonthsOfActiveSitesWithANorm) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    // This is fatal, since the database is dereferenced on the next line.
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    for (const char* sql : {
             "INSERT INTO legal_entities (id, name) VALUES ('le', 'ООО ЧОО'), ('le2', 'ООО Другое')",
             "INSERT INTO customers (id, name, search_text, created_at) VALUES ('c', 'Заказчик', 'з', 0)",
             "INSERT INTO sites (id, name, customer_id, legal_entity_id, search_text, is_active) VALUES"
             " ('shift', 'По сменам', 'c', 'le', '', 1), ('total', 'Итогом', 'c', 'le2', '', 1),"
             " ('bare', 'Без постов', 'c', 'le', '', 1), ('shut', 'Закрытый объект', 'c', 'le', '', 0),"
             " ('idle', 'Не начат', 'c', 'le', '', 1)",
             "INSERT INTO posts (id, site_id, name, hours_per_day) VALUES ('p1', 'shift', 'КПП', '12'),"
             " ('p2', 'total', 'Пост', '24'), ('p3', 'shut', 'Пост', '24'), ('p4', 'idle', 'Пост', '24')",
             "INSERT INTO employees (id, last_name, first_name, status, search_text, created_at) VALUES"
             " ('e', 'Иванов', 'Иван', 'on_shift', 'и', 0)",
             "INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id, date_from, "
             "rate_mode,"
             " created_at) VALUES ('a1', 'e', 'p1', 'shift', 'le', '2026-01-01', 'direct', 0),"
             " ('a2', 'e', 'p2', 'total', 'le2', '2026-01-01', 'direct', 0),"
             " ('a3', 'e', 'p3', 'bare', 'le', '2026-01-01', 'direct', 0),"
             " ('a4', 'e', 'p3', 'shut', 'le', '2026-01-01', 'direct', 0)",
             "INSERT INTO timesheet_periods (id, site_id, year, month, status, entry_mode, created_at) VALUES"
             " ('t1', 'shift', 2026, 8, 'draft', 'by_shift', 0), ('t2', 'total', 2026, 8, 'closed',"
             " 'month_total', 0), ('t3', 'bare', 2026, 8, 'draft', 'month_total', 0),"
             " ('t4', 'shut', 2026, 8, 'draft', 'month_total', 0)",
             // The month-total row of the shift site does not count: that site keeps days.
             "INSERT INTO timesheet_cells (period_id, assignment_id, work_date, planned_hours, hours, mark) "
             "VALUES"
             " ('t1', 'a1', '2026-08-01', '12', '11.5', 'worked'), ('t1', 'a1', '2026-08-02', '12', '0', "
             "'worked'),"
             " ('t1', 'a1', '2026-08-03', '12', NULL, 'sick')",
             "INSERT INTO timesheet_month_totals (period_id, assignment_id, hours) VALUES ('t1', 'a1', "
             "'500'),"
             " ('t2', 'a2', '700.25'), ('t3', 'a3', '10'), ('t4', 'a4', '1')",
         }) {
        // The inserts run in this order so that the rows each one points to already exist.
        db.run(QString::fromUtf8(sql));
    }
    // monthFacts maps each site with a period in the month to its hours in hundredths and an
    // anyShift flag.
    const auto facts = monthFacts(db, 2026, 8);
    ASSERT_EQ(facts.count(QStringLiteral("shift")), 1u);
    // 11.5 hours is 1150; the recorded zero and the sick day with no hours add nothing.
    EXPECT_EQ(facts.at(QStringLiteral("shift")).hours, 1150);
    EXPECT_TRUE(facts.at(QStringLiteral("shift")).anyShift);
    // 700.25 hours from the closed month total reads as 70025.
    EXPECT_EQ(facts.at(QStringLiteral("total")).hours, 70025);
    EXPECT_EQ(facts.count(QStringLiteral("idle")), 0u) << "never started: no fact at all";
    // 372 − 11.5 on the shift site and 744 − 700.25 on the other; the site without posts has no norm, the
    // closed site is not active, the idle site never started its month.
    EXPECT_EQ(understaffedHours(db, 2026, 8, QString()), 36050 + 4375);
    // 372 hours is 12 × 31, so 37200 − 1150 = 36050; 744 is 24 × 31, so 74400 − 70025 = 4375.
    // Filtering by le keeps only the shift site, since the total site belongs to le2.
    EXPECT_EQ(understaffedHours(db, 2026, 8, QStringLiteral("le")), 36050);
    // With no period at all in July, the sum is absent rather than zero.
    EXPECT_FALSE(understaffedHours(db, 2026, 7, QString()));
    // monthClosed goes by the period's status: closed for total, draft for shift.
    EXPECT_TRUE(monthClosed(db, QStringLiteral("total"), 2026, 8));
    EXPECT_FALSE(monthClosed(db, QStringLiteral("shift"), 2026, 8));
}

// Seeds a whole world into an empty store and checks the timesheets it leaves. Each site has three
// closed months before July and a draft July, and a few sites are kept by shift in every month.
// Each non-worked mark and fractional hours appear, nothing is recorded from the seed date on, and
// every stored hour text reads.
TEST(TimesheetSeed, EverySiteHasThreeClosedMonthsAndTheCurrentOneBeingKept) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    // The date 21 July 2026 is the one that splits recorded days from planned-only ones in the
    // checks below.
    const seed::SeedOptions options{7, 1, QDate(2026, 7, 21), 1'784'600'000'000};
    seed::World world;
    // All seeding runs in one transaction, which is committed before any query.
    Transaction tx(db);
    // The earlier steps fill world, whose sites the counts below rely on; the timesheets are
    // seeded last.
    seed::seedAccessCatalogue(db);
    seed::seedCatalogues(db, world, options);
    seed::seedOrganisation(db, world, options);
    seed::seedPeople(db, world, options);
    seed::seedTimesheets(db, world, options);
    tx.commit();
    // Runs a query and reads its single value as a count.
    const auto count = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); };
    const auto sites = static_cast<qint64>(world.sites.size());
    // This is fatal, so the per-site products below cannot pass trivially with zero sites.
    ASSERT_GT(sites, 0);
    EXPECT_EQ(count("SELECT count(*) FROM timesheet_periods WHERE status = 'closed' AND year = 2026"
                    " AND month IN (4, 5, 6)"),
              sites * 3);
    EXPECT_EQ(
        count("SELECT count(*) FROM timesheet_periods WHERE status = 'draft' AND year = 2026 AND month = 7"),
        sites);
    // A handful of sites by shift, the same in every month; the rest by month totals.
    const qint64 byShift =
        count("SELECT count(DISTINCT site_id) FROM timesheet_periods WHERE entry_mode = 'by_shift'");
    // Between two and six sites keep days by shift.
    EXPECT_GE(byShift, 2);
    EXPECT_LE(byShift, 6);
    // Four periods each, April to July, so a by-shift site uses that mode in every seeded month.
    EXPECT_EQ(count("SELECT count(*) FROM timesheet_periods WHERE entry_mode = 'by_shift'"), byShift * 4);
    for (const char* mark : {"absent", "sick", "day_off"}) {
        EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM timesheet_cells WHERE mark = :m"),
                            {{QStringLiteral(":m"), QString::fromLatin1(mark)}})
                      .toLongLong(),
                  0)
            << mark;
    }
    // Hours are stored as text with a point, so any point marks a fractional value.
    EXPECT_GT(count("SELECT count(*) FROM timesheet_cells WHERE hours LIKE '%.%'"), 0) << "fractional hours";
    // The current month: planned ahead, recorded only up to yesterday.
    EXPECT_EQ(
        count("SELECT count(*) FROM timesheet_cells WHERE work_date >= '2026-07-21' AND hours IS NOT NULL"),
        0);
    // Cells from the seed date on still exist as plans; ISO dates compare correctly as text.
    EXPECT_GT(count("SELECT count(*) FROM timesheet_cells WHERE work_date >= '2026-07-21'"), 0);
    EXPECT_GT(
        count("SELECT count(*) FROM timesheet_month_totals t JOIN timesheet_periods p ON p.id = t.period_id"
              " WHERE p.month = 7"),
        0);
    // Every stored hour value reads, and no month total passes the ceiling.
    QSqlQuery hours = db.run(QStringLiteral("SELECT hours FROM timesheet_month_totals UNION ALL"
                                            " SELECT hours FROM timesheet_cells WHERE hours IS NOT NULL"));
    // Each stored value, from a cell or a total, must pass the textual rule the wire uses, under
    // the month ceiling.
    while (hours.next()) {
        const auto read = readHours(hours.value(0).toString(), kMaxMonthHours);
        ASSERT_TRUE(read.ok()) << hours.value(0).toString().toStdString();
    }
}

} // namespace
} // namespace demo::timesheet
