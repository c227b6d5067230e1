#pragma once
// The days an assignment's changes may fall on: a new tariff within the assignment, a transfer to another
// post after its first day.
#include <QDate>

#include <optional>

namespace demo {

enum class DayInAssignment { Inside, BeforeStart, AfterEnd };

// Whether `day` falls within an assignment from `from` to `to` (open-ended without it), both days included.
DayInAssignment dayInAssignment(const QDate& day, const QDate& from, const std::optional<QDate>& to);

enum class TransferDay {
    Allowed,
    NotAfterStart, // the old assignment would be left with no day of its own
    AlreadyEnded,  // the old one ended before the day before the transfer: there is nothing to transfer
};

// A transfer ends the old assignment the day before `newFrom` and starts the new one that day.
TransferDay transferDay(const QDate& newFrom, const QDate& oldFrom, const std::optional<QDate>& oldTo);

// The new assignment inherits the old one's last day when that is still ahead of it, and is open-ended
// otherwise.
std::optional<QDate> transferredUntil(const QDate& newFrom, const std::optional<QDate>& oldTo);

} // namespace demo
