#include "rules/accountable_claim.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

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

} // namespace
} // namespace demo
