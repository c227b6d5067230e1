/*
 * Tests the reconciliation act of accountable cash: how one signed amount is split into the
 * received and settled columns, and how reconciliationAct orders entries and carries a running
 * balance.
 */
#include "rules/accountable_act.h"

#include <gtest/gtest.h>

namespace demo::accountable {
namespace {

// The flag picks the column, and a negative amount, a reversal, moves to the other column as a
// positive figure. For example, -50000 with raises set lands in settled as 50000. A zero amount
// lands in neither column.
TEST(ReconciliationAct, AnAmountLandsInItsColumnAndAReversalInTheOtherAsAPositiveFigure) {
    struct Case {
        const char* what;
        Kopecks amount;
        bool raises;
        Kopecks received;
        Kopecks settled;
    };
    const Case cases[] = {
        {"issue", 50000, true, 50000, 0},         {"issue reversed", -50000, true, 0, 50000},
        {"return", 30000, false, 0, 30000},       {"return reversed", -30000, false, 30000, 0},
        {"claim accepted", 1250, false, 0, 1250}, {"claim acceptance reversed", -1250, false, 1250, 0},
        {"nothing raised", 0, true, 0, 0},        {"nothing settled", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const ActEntry entry = actColumns(c.amount, c.raises);
        EXPECT_EQ(entry.received, c.received) << c.what;
        EXPECT_EQ(entry.settled, c.settled) << c.what;
    }
}

ActEntry entry(const QDate& date, qint64 order, const char* what, Kopecks received, Kopecks settled) {
    return {date, order, QString::fromLatin1(what), received, settled};
}

TEST(ReconciliationAct, OperationsRunByDayThenByEntryWithTheBalanceAfterEach) {
    const QDate monday(2026, 3, 2);
    const QDate tuesday(2026, 3, 3);
    // Given out of order: a claim entered on Tuesday, an issue and a return entered on Monday in the reverse
    // of their moments, and two transfers entered at the very same moment, which keep their given order.
    const Act act = reconciliationAct({
        entry(tuesday, 10, "claim", 0, 2000),
        entry(monday, 90, "return", 0, 3000),
        entry(monday, 20, "issue", 10000, 0),
        entry(tuesday, 50, "transfer out", 0, 1000),
        entry(tuesday, 50, "transfer in", 500, 0),
    });
    struct Expected {
        const char* what;
        Kopecks balance;
    };
    const Expected expected[] = {
        {"issue", 10000}, {"return", 7000}, {"claim", 5000}, {"transfer out", 4000}, {"transfer in", 4500},
    };
    ASSERT_EQ(act.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < act.lines.size(); ++i) {
        EXPECT_EQ(act.lines[i].entry.what, QString::fromLatin1(expected[i].what)) << i;
        EXPECT_EQ(act.lines[i].balance, expected[i].balance) << i;
    }
    EXPECT_EQ(act.received, 10500);
    EXPECT_EQ(act.settled, 6000);
    EXPECT_EQ(act.balance, 4500);
}

} // namespace
} // namespace demo::accountable
