/*
 * Checks switchOff, which decides what switching an accountable person off does with his balance,
 * given an optional written basis.
 */
#include "rules/accountable_person.h"

#include <gtest/gtest.h>

namespace demo::accountable {
namespace {

// A zero balance gives Nothing whatever the basis, and any negative balance gives
// CompanyOwesPerson. A positive balance needs an acceptable basis: a missing, empty or two-letter
// basis gives BasisMissing, while a three-letter one already gives CarryToDebt. One kopeck is
// enough to need the basis.
TEST(SwitchOff, OnlyAPositiveBalanceWithABasisBecomesAPersonalDebt) {
    struct Case {
        Kopecks balance;
        std::optional<QString> basis;
        SwitchOff expected;
    };
    const Case cases[] = {
        {0, std::nullopt, SwitchOff::Nothing},
        {0, QStringLiteral("увольнение"), SwitchOff::Nothing},
        // A negative balance is the company's debt to him: no basis makes writing it off right.
        {-100, QStringLiteral("увольнение"), SwitchOff::CompanyOwesPerson},
        {-100, std::nullopt, SwitchOff::CompanyOwesPerson},
        {100, std::nullopt, SwitchOff::BasisMissing},
        {100, QString(), SwitchOff::BasisMissing},
        {100, QStringLiteral("ув"), SwitchOff::BasisMissing},
        {100, QStringLiteral("акт"), SwitchOff::CarryToDebt},
        {1, QStringLiteral("увольнение"), SwitchOff::CarryToDebt},
    };
    for (const Case& c : cases) {
        // The failure message prints the balance and the basis, or a marker when there is no
        // basis.
        EXPECT_EQ(switchOff(c.balance, c.basis), c.expected)
            << c.balance << " " << c.basis.value_or(QStringLiteral("(none)")).toStdString();
    }
}

} // namespace
} // namespace demo::accountable
