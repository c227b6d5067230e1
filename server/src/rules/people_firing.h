#pragma once
// Firing a person: the day it may fall on, what it does to his assignments, and which assignments make the
// day wrong. The day is the last working day: every assignment still in force ends on it.
#include <QDate>

#include <optional>

namespace demo {

enum class FiringDate {
    Allowed,
    NotADate,
    BeforeHire,
    TooFarAhead, // more than kFiringDaysAhead from today: a plan, not a firing
};

inline constexpr qint64 kFiringDaysAhead = 90;

FiringDate firingDate(const std::optional<QDate>& firedAt, const std::optional<QDate>& hiredAt,
                      const QDate& today);

// How one of his assignments, from `from` to `to` (open-ended without it), contradicts the day. Closing it
// on that day would rewrite a period that is on record or drop one that is planned, so the person settles
// which date is wrong.
enum class FiringConflict {
    None,
    BeforePlannedStart, // starts after the day and has not begun yet
    BeforeBegunStart,   // starts after the day and has begun already
    BeforeRecordedEnd,  // over already, with its last day after the day
};
FiringConflict firingConflict(const QDate& from, const std::optional<QDate>& to, const QDate& firedAt,
                              const QDate& today);

// Whether the firing ends the assignment on the day: whatever ends on the day or before it stays as it is.
bool firingCloses(const std::optional<QDate>& to, const QDate& firedAt);

} // namespace demo
