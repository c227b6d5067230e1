/*
 * Checks how a day relates to an assignment's span, using a fixed March span from kFrom to kTo.
 * dayInAssignment places a day before, inside or after the span. transferDay decides whether a new
 * assignment may start on a day, and transferredUntil gives the end the new one takes over.
 */
#include "rules/people_assignment.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

TEST(AssignmentDays, ANewTariffFallsWithinTheAssignmentBothEndsIncluded) {
    struct Case {
        QDate day;
        std::optional<QDate> to;
        DayInAssignment expected;
    };
    // An absent end is an open span: any day from the start on, even years later, is inside, while
    // the day before the start is still before it.
    const Case cases[] = {
        {kFrom.addDays(-1), kTo, DayInAssignment::BeforeStart},
        {kFrom, kTo, DayInAssignment::Inside},
        {kTo, kTo, DayInAssignment::Inside},
        {kTo.addDays(1), kTo, DayInAssignment::AfterEnd},
        {QDate(2030, 1, 1), std::nullopt, DayInAssignment::Inside},
        {kFrom.addDays(-1), std::nullopt, DayInAssignment::BeforeStart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayInAssignment(c.day, kFrom, c.to), c.expected)
            << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(AssignmentDays, ATransferLeavesTheOldAssignmentADayAndTakesOverItsEnd) {
    struct Case {
        QDate newFrom;
        std::optional<QDate> oldTo;
        TransferDay expected;
        std::optional<QDate> until; // of the new assignment, when allowed
    };
    // A transfer must start at least one day after the old start, so the old assignment keeps a
    // day. Starting on kTo+1 follows straight on from the old end and takes no end of its own.
    // kTo+2 leaves a gap and is refused as already ended.
    const Case cases[] = {
        {kFrom, std::nullopt, TransferDay::NotAfterStart, std::nullopt},
        {kFrom.addDays(-5), kTo, TransferDay::NotAfterStart, std::nullopt},
        {kFrom.addDays(1), std::nullopt, TransferDay::Allowed, std::nullopt},
        {kFrom.addDays(1), kTo, TransferDay::Allowed, kTo},
        {kTo, kTo, TransferDay::Allowed, kTo},
        // The old one ends the day before: the new one goes on with no end of its own.
        {kTo.addDays(1), kTo, TransferDay::Allowed, std::nullopt},
        {kTo.addDays(2), kTo, TransferDay::AlreadyEnded, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string day = c.newFrom.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(transferDay(c.newFrom, kFrom, c.oldTo), c.expected) << day;
        // transferredUntil is only checked when the transfer is allowed.
        if (c.expected == TransferDay::Allowed) {
            EXPECT_EQ(transferredUntil(c.newFrom, c.oldTo), c.until) << day;
        }
    }
}

} // namespace
} // namespace demo
