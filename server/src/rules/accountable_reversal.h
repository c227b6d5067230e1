#pragma once
// Which money records may be reversed. A reversal adds the negative of the record with a reference to it
// and marks the record reversed; neither can be reversed again: the record is no longer in force, and a
// reversing entry is never a target (a reversal of a reversal would leave the history unreadable).
#include <QString>

namespace demo::accountable {

enum class Reversal {
    Allowed,
    ReversingEntry,  // the record itself reverses another one
    AlreadyReversed, // it has its reversing entry already
    NotInForce,      // it never counted (a claim not accepted yet, rejected or returned)
};

// `inForce`: the status in which the record counts in the balance ("posted" for issues and returns,
// "accepted" for claims).
Reversal reversal(bool isReversingEntry, const QString& status, const QString& inForce);

} // namespace demo::accountable
