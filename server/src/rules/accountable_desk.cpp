/*
 * Comparator that decides the desk order from age, then balance, then name.
 */
#include "rules/accountable_desk.h"

namespace demo::accountable {

bool deskBefore(const DeskPlace& a, const DeskPlace& b, DeskOrder order) {
    // Ages are compared only when they differ, so two empty ages fall through to the balance.
    if (order == DeskOrder::Age && a.oldestUnreportedDays != b.oldestUnreportedDays) {
        if (!a.oldestUnreportedDays || !b.oldestUnreportedDays) {
            return a.oldestUnreportedDays.has_value();
        }
        return *a.oldestUnreportedDays > *b.oldestUnreportedDays;
    }
    if (a.unconfirmedBalance != b.unconfirmedBalance) {
        return a.unconfirmedBalance > b.unconfirmedBalance;
    }
    return a.name < b.name;
}

} // namespace demo::accountable
