#pragma once
// The order of the desk of accountable persons.
#include "rules/accountable_balance.h"

#include <QString>

#include <optional>

namespace demo::accountable {

struct DeskPlace {
    std::optional<qint64> oldestUnreportedDays; // nothing when nothing is outstanding
    Kopecks unconfirmedBalance = 0;
    QString name;
};

enum class DeskOrder {
    Age,    // money forgotten longest first, then the larger balance; nothing outstanding goes last
    Amount, // the largest balance first
};

// Whether `a` stands above `b`. The name settles ties, so the order never jitters between two loads.
bool deskBefore(const DeskPlace& a, const DeskPlace& b, DeskOrder order);

} // namespace demo::accountable
