/*
 * Checks the firing rules against a fixed today. firingDate classifies a chosen day against the
 * hire date and a 90-day horizon. firingConflict tells whether an assignment's span contradicts
 * that day, and firingCloses whether the firing must set an end on that assignment.
 */
#include "rules/people_firing.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

const QDate kToday(2026, 6, 15);

TEST(Firing, TheDayIsADateNotBeforeTheHireAndAtMost90DaysAhead) {
    const QDate hired(2024, 2, 1);
    struct Case {
        std::optional<QDate> firedAt;
        std::optional<QDate> hiredAt;
        FiringDate expected;
    };
    // Both limits are inclusive: the hire day itself and today+90 are allowed, and today+91 is too
    // far ahead. A missing day is NotADate.
    const Case cases[] = {
        {std::nullopt, hired, FiringDate::NotADate},
        {hired.addDays(-1), hired, FiringDate::BeforeHire},
        {hired, hired, FiringDate::Allowed},
        {kToday, hired, FiringDate::Allowed},
        {kToday.addDays(90), hired, FiringDate::Allowed},
        {kToday.addDays(91), hired, FiringDate::TooFarAhead},
        // A card without a hiring date checks only the horizon.
        {QDate(2001, 1, 1), std::nullopt, FiringDate::Allowed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firingDate(c.firedAt, c.hiredAt, kToday), c.expected)
            << (c.firedAt ? c.firedAt->toString(Qt::ISODate).toStdString() : "none");
    }
}

TEST(Firing, AnAssignmentStartingAfterTheDayOrEndedAfterItContradictsTheDay) {
    struct Case {
        const char* what;
        QDate from;
        std::optional<QDate> to;
        QDate firedAt;
        FiringConflict conflict;
        bool closes;
    };
    // A start after the day is a conflict. It counts as planned when that start is still ahead of
    // today, as in today+10, and as begun when it has passed, as in June 1 against May 31. A
    // recorded end already past but after the day conflicts too. closes is false only when the
    // assignment ends on or before the day.
    const Case cases[] = {
        {"open, in force", QDate(2026, 1, 1), std::nullopt, kToday, FiringConflict::None, true},
        {"in force till later", QDate(2026, 1, 1), QDate(2026, 12, 31), kToday, FiringConflict::None, true},
        {"ends on the day", QDate(2026, 1, 1), kToday, kToday, FiringConflict::None, false},
        {"over long before", QDate(2025, 1, 1), QDate(2025, 6, 30), kToday, FiringConflict::None, false},
        {"planned after the day", kToday.addDays(10), std::nullopt, kToday,
         FiringConflict::BeforePlannedStart, true},
        {"begun after a past day", QDate(2026, 6, 1), std::nullopt, QDate(2026, 5, 31),
         FiringConflict::BeforeBegunStart, true},
        {"starts on the day", kToday, std::nullopt, kToday, FiringConflict::None, true},
        {"over, but after a past day", QDate(2026, 1, 1), QDate(2026, 5, 31), QDate(2026, 4, 30),
         FiringConflict::BeforeRecordedEnd, true},
        // Not over yet: the firing simply brings its end forward.
        {"ends ahead, fired earlier", QDate(2026, 1, 1), QDate(2026, 8, 31), QDate(2026, 7, 1),
         FiringConflict::None, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firingConflict(c.from, c.to, c.firedAt, kToday), c.conflict) << c.what;
        EXPECT_EQ(firingCloses(c.to, c.firedAt), c.closes) << c.what;
    }
}

} // namespace
} // namespace demo
