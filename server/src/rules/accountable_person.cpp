/*
 * Sorts a switch-off by the sign of the unconfirmed balance.
 */
#include "rules/accountable_person.h"

namespace demo::accountable {

SwitchOff switchOff(Kopecks unconfirmedBalance, const std::optional<QString>& basis) {
    if (unconfirmedBalance == 0) {
        return SwitchOff::Nothing;
    }
    if (unconfirmedBalance < 0) {
        return SwitchOff::CompanyOwesPerson;
    }
    // A basis is checked only for a positive balance; "ok" (two characters) is too short.
    if (!basis || basis->size() < kMinSwitchOffBasis) {
        return SwitchOff::BasisMissing;
    }
    return SwitchOff::CarryToDebt;
}

} // namespace demo::accountable
