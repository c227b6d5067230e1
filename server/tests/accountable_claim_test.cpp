/*
 * Tests the rules for expense claims of accountable cash: which spending dates are allowed, how
 * receipts and the no-receipt mark must agree, and what accepting a claim does for each category
 * depending on its status and whether a recipient is named.
 */
#include "rules/accountable_claim.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Both ends are inclusive. Today and exactly three calendar years back are allowed, while tomorrow
// and the day before that earliest date are not. A missing date is refused.
TEST(ClaimRules, ASpendingDateIsFromTheLastThreeYearsUpToToday) {
    const QDate today(2026, 7, 21);
    struct Case {
        std::optional<QDate> spentAt;
        bool allowed;
    };
    const Case cases[] = {
        {today, true},
        {today.addDays(1), false},
        {QDate(2023, 7, 21), true},
        {QDate(2023, 7, 20), false},
        {std::nullopt, false}, // not a date at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spendingDateAllowed(c.spentAt, today), c.allowed)
            << (c.spentAt ? c.spentAt->toString(Qt::ISODate).toStdString() : "none");
    }
}

// Exactly one of the two is required. The problem names the field a form should mark:
// receipt_file_ids when neither is given, and no_receipt when both are.
TEST(ClaimRules, AClaimHasAReceiptOrSaysThereIsNoneButNotBoth) {
    struct Case {
        bool hasReceipts;
        bool saysNoReceipt;
        const char* field; // nullptr: accepted
    };
    const Case cases[] = {
        {true, false, nullptr},
        {false, true, nullptr},
        {false, false, "receipt_file_ids"},
        {true, true, "no_receipt"},
    };
    for (const Case& c : cases) {
        const auto problem = receiptProblem(c.hasReceipts, c.saysNoReceipt);
        if (c.field == nullptr) {
            EXPECT_FALSE(problem) << c.hasReceipts << c.saysNoReceipt;
        } else {
            ASSERT_TRUE(problem) << c.hasReceipts << c.saysNoReceipt;
            EXPECT_EQ(problem->field, QString::fromLatin1(c.field));
            EXPECT_FALSE(problem->message.isEmpty());
        }
    }
}

// Only a claim in "submitted" can be accepted. Debts and advances come only from the category's
// flags, and only when a recipient is named. A category with its first flag set refuses acceptance
// without a recipient, while the loan category accepts without one and simply creates nothing.
TEST(ClaimRules, AnAcceptanceNeedsASubmittedClaimAndPutsDebtsAndAdvancesOnlyOnARecipient) {
    using O = ClaimAcceptanceOutcome;
    const ClaimCategoryRules fuel{false, false, false};
    const ClaimCategoryRules uniform{true, true, false}; // handed to a guard, withheld from his pay
    const ClaimCategoryRules advance{true, false, true}; // cash handed over, paid out as an advance
    const ClaimCategoryRules loan{false, true, true};    // a recipient is optional
    struct Case {
        const char* what;
        const char* status;
        ClaimCategoryRules category;
        bool hasRecipient;
        ClaimAcceptance expected;
    };
    const Case cases[] = {
        {"plain expense", "submitted", fuel, false, {O::Accept, false, false}},
        {"plain expense, recipient kept anyway", "submitted", fuel, true, {O::Accept, false, false}},
        {"uniform to a guard", "submitted", uniform, true, {O::Accept, true, false}},
        {"uniform to nobody", "submitted", uniform, false, {O::RecipientRequired, false, false}},
        {"advance to a guard", "submitted", advance, true, {O::Accept, false, true}},
        {"loan with a recipient", "submitted", loan, true, {O::Accept, true, true}},
        {"loan without one", "submitted", loan, false, {O::Accept, false, false}},
        {"already accepted", "accepted", uniform, true, {O::NotSubmitted, false, false}},
        {"rejected", "rejected", fuel, false, {O::NotSubmitted, false, false}},
        {"returned for rework", "returned", uniform, false, {O::NotSubmitted, false, false}},
    };
    for (const Case& c : cases) {
        const ClaimAcceptance got =
            claimAcceptance(QString::fromLatin1(c.status), c.category, c.hasRecipient);
        EXPECT_EQ(got.outcome, c.expected.outcome) << c.what;
        EXPECT_EQ(got.createsDebt, c.expected.createsDebt) << c.what;
        EXPECT_EQ(got.linksAdvance, c.expected.linksAdvance) << c.what;
    }
}

} // namespace
} // namespace demo
