/*
 * Checks reversal, which decides whether a record may be reversed. It looks at whether the record
 * is itself a reversing entry, at its status, and at the status that counts as in force for its
 * kind.
 */
#include "rules/accountable_reversal.h"

#include <gtest/gtest.h>

namespace demo::accountable {
namespace {

// The third argument is the in-force status, posted or accepted. A record in exactly that status
// gives Allowed, and a reversed one gives AlreadyReversed. Any other status, such as submitted,
// rejected or returned, gives NotInForce. A reversing entry gives ReversingEntry even though its
// own status is the in-force one, so that check comes before the status.
TEST(Reversal, OnlyARecordInForceIsReversedAndAReversingEntryNever) {
    struct Case {
        bool isReversingEntry;
        const char* status;
        const char* inForce;
        Reversal expected;
    };
    const Case cases[] = {
        {false, "posted", "posted", Reversal::Allowed},
        {false, "reversed", "posted", Reversal::AlreadyReversed},
        // A reversing entry is itself posted, and still no target.
        {true, "posted", "posted", Reversal::ReversingEntry},
        {false, "accepted", "accepted", Reversal::Allowed},
        {false, "reversed", "accepted", Reversal::AlreadyReversed},
        {true, "accepted", "accepted", Reversal::ReversingEntry},
        {false, "submitted", "accepted", Reversal::NotInForce},
        {false, "rejected", "accepted", Reversal::NotInForce},
        {false, "returned", "accepted", Reversal::NotInForce},
    };
    for (const Case& c : cases) {
        // Statuses are plain ASCII literals here, so they are read as Latin-1.
        EXPECT_EQ(reversal(c.isReversingEntry, QString::fromLatin1(c.status), QString::fromLatin1(c.inForce)),
                  c.expected)
            << c.status << " of " << c.inForce << (c.isReversingEntry ? ", reversing entry" : "");
    }
}

} // namespace
} // namespace demo::accountable
