#pragma once
// Switching a person's accountability off: what happens to the money still on him.
#include "rules/accountable_balance.h"

#include <QString>

#include <optional>

namespace demo::accountable {

// The shortest basis a carried-over balance is written off with.
inline constexpr qsizetype kMinSwitchOffBasis = 3;

enum class SwitchOff {
    Nothing,           // no unconfirmed money on him: accountability simply goes off
    CompanyOwesPerson, // he spent more than he received; writing that off would cancel the company's debt
    BasisMissing,      // his balance becomes his personal debt, and that needs a written basis
    CarryToDebt,       // the balance goes over to his personal debt
};

SwitchOff switchOff(Kopecks unconfirmedBalance, const std::optional<QString>& basis);

} // namespace demo::accountable
