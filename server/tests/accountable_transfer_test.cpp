/*
 * Checks the two permission rules for hand-overs of accountable cash: transferStart for entering a
 * hand-over and transferAnswer for answering one that waits. Both take plain booleans and return
 * Allowed or the reason for refusal. The start table covers all eight combinations of its three
 * flags.
 */
#include "rules/accountable_transfer.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Without the right, only sending one's own money unconfirmed passes. With the right everything
// passes except confirming one's own money, which gives SelfConfirmation. Someone without the
// right who asks to confirm his own money gets NeedsTransferRight, not SelfConfirmation, so the
// missing right is reported first.
TEST(TransferStart, OnlyTheRightMovesOthersMoneyAndNobodyConfirmsForHisOwnReceiver) {
    struct Case {
        bool holdsRight;
        bool ownMoney;
        bool confirmNow;
        TransferStart expected;
    };
    const Case cases[] = {
        // A guard or a senior hands over his own cash; the receiver confirms later.
        {false, true, false, TransferStart::Allowed},
        {false, true, true, TransferStart::NeedsTransferRight},
        {false, false, false, TransferStart::NeedsTransferRight},
        {false, false, true, TransferStart::NeedsTransferRight},
        // The finance department enters a hand-over between two others, waiting or already received.
        {true, false, false, TransferStart::Allowed},
        {true, false, true, TransferStart::Allowed},
        // Its own money it may send, but not confirm as received for the other side.
        {true, true, false, TransferStart::Allowed},
        {true, true, true, TransferStart::SelfConfirmation},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transferStart(c.holdsRight, c.ownMoney, c.confirmNow), c.expected)
            << "right " << c.holdsRight << ", own " << c.ownMoney << ", confirm " << c.confirmNow;
    }
}

// The receiver may always answer. Anyone who sees neither side gets Hidden even with the right, so
// visibility is judged before the right. Seeing a side without the right gives NeedsTransferRight.
// The sender with the right gets SelfConfirmation, and someone else with the right who sees a side
// gets Allowed.
TEST(TransferAnswer, TheReceiverAnswersHimselfAndOthersOnlyWithTheRightAndNotForTheirOwnMoney) {
    struct Case {
        const char* who;
        bool isReceiver;
        bool seesEither;
        bool holdsRight;
        bool isSender;
        TransferAnswer expected;
    };
    const Case cases[] = {
        {"the receiver, a guard", true, true, false, false, TransferAnswer::Allowed},
        {"the receiver with the right", true, true, true, false, TransferAnswer::Allowed},
        {"a stranger", false, false, false, false, TransferAnswer::Hidden},
        {"a stranger with the right but out of scope", false, false, true, false, TransferAnswer::Hidden},
        {"the sender without the right", false, true, false, true, TransferAnswer::NeedsTransferRight},
        {"the sender with the right", false, true, true, true, TransferAnswer::SelfConfirmation},
        {"the finance department", false, true, true, false, TransferAnswer::Allowed},
        {"a senior who sees the receiver", false, true, false, false, TransferAnswer::NeedsTransferRight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transferAnswer(c.isReceiver, c.seesEither, c.holdsRight, c.isSender), c.expected) << c.who;
    }
}

} // namespace
} // namespace demo
