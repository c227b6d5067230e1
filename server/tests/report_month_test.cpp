/*
 * Checks how a report month is read from optional year and month texts, defaulting to today's
 * month, and how a ReportMonth spans and names its month. reportMonth writes one message per
 * faulty field into the errors map, and the test compares that map's keys.
 */
#include "rules/report_month.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(ReportMonth, APairOrTodayAndEveryFaultNamedByItsField) {
    const QDate today(2026, 7, 21);
    struct Case {
        QString year;
        QString month;
        int wantYear; // 0: refused
        int wantMonth;
        QStringList faulty;
    };
    const QString none;
    // Only the month decides: with no month, today's pair is used even when a year is given. A
    // month without a year is a year fault. 1999 is refused as a year and 13 as a month. Both
    // faults are reported together, and QMap keeps the keys sorted, month before year.
    const Case cases[] = {
        {none, none, 2026, 7, {}},
        {QStringLiteral("2025"), QStringLiteral("2"), 2025, 2, {}},
        // A year alone says nothing about the month.
        {QStringLiteral("2025"), none, 2026, 7, {}},
        {none, QStringLiteral("3"), 0, 0, {QStringLiteral("year")}},
        {QStringLiteral("1999"), QStringLiteral("3"), 0, 0, {QStringLiteral("year")}},
        {QStringLiteral("2025"), QStringLiteral("13"), 0, 0, {QStringLiteral("month")}},
        {QStringLiteral("год"), QStringLiteral("0"), 0, 0, {QStringLiteral("month"), QStringLiteral("year")}},
    };
    for (const Case& c : cases) {
        QMap<QString, QString> errors;
        const ReportMonth got = reportMonth(c.year, c.month, today, errors);
        const std::string what = c.year.toStdString() + "/" + c.month.toStdString();
        EXPECT_EQ(errors.keys(), c.faulty) << what;
        // The returned pair is checked only for accepted cases.
        if (c.wantYear != 0) {
            EXPECT_EQ(got.year, c.wantYear) << what;
            EXPECT_EQ(got.month, c.wantMonth) << what;
        }
    }
}

TEST(ReportMonth, SpansTheWholeMonthAndNamesIt) {
    // 2028 is a leap year, so last() falls on the 29th. title joins the Russian month name and the
    // year.
    const ReportMonth february{2028, 2};
    EXPECT_EQ(february.first(), QDate(2028, 2, 1));
    EXPECT_EQ(february.last(), QDate(2028, 2, 29));
    EXPECT_EQ(february.title(), QStringLiteral("Февраль 2028"));
    EXPECT_EQ((ReportMonth{2026, 12}).title(), QStringLiteral("Декабрь 2026"));
}

} // namespace
} // namespace demo
