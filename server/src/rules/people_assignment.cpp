/*
 * Places a day against an assignment's span and checks a transfer day. Both ends of a span are
 * included, and a missing end means open-ended.
 */
#include "rules/people_assignment.h"

namespace demo {

DayInAssignment dayInAssignment(const QDate& day, const QDate& from, const std::optional<QDate>& to) {
    if (day < from) {
        return DayInAssignment::BeforeStart;
    }
    if (to && day > *to) {
        return DayInAssignment::AfterEnd;
    }
    return DayInAssignment::Inside;
}

TransferDay transferDay(const QDate& newFrom, const QDate& oldFrom, const std::optional<QDate>& oldTo) {
    if (newFrom <= oldFrom) {
        return TransferDay::NotAfterStart;
    }
    // With the old end on 10 March, a transfer on 11 March is allowed because 10 is not before 10.
    // A transfer on 12 March is refused.
    if (oldTo && *oldTo < newFrom.addDays(-1)) {
        return TransferDay::AlreadyEnded;
    }
    return TransferDay::Allowed;
}

std::optional<QDate> transferredUntil(const QDate& newFrom, const std::optional<QDate>& oldTo) {
    // When the old assignment ends exactly the day before newFrom, which transferDay allows, the
    // new one is open-ended.
    return oldTo && *oldTo >= newFrom ? oldTo : std::nullopt;
}

} // namespace demo
