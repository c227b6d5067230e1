/*
 * Turns stored amounts into the act's two columns and builds the act. Entries are sorted by day
 * and entry moment, and the running balance and column totals are added up in that order.
 */
#include "rules/accountable_act.h"

#include <algorithm>

namespace demo::accountable {

ActEntry actColumns(Kopecks amount, bool raises) {
    ActEntry entry;
    // Sign and kind together pick the column. For example, a reversed issue (amount -500, raises)
    // lands as 500 settled, and a reversed return (-300, not raises) lands as 300 received.
    if ((amount >= 0) == raises) {
        entry.received = raises ? amount : -amount;
    } else {
        entry.settled = raises ? -amount : amount;
    }
    return entry;
}

Act reconciliationAct(std::vector<ActEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const ActEntry& a, const ActEntry& b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    Act act;
    act.lines.reserve(entries.size());
    for (ActEntry& entry : entries) {
        act.balance += entry.received - entry.settled;
        act.received += entry.received;
        act.settled += entry.settled;
        act.lines.push_back({std::move(entry), act.balance});
    }
    return act;
}

} // namespace demo::accountable
