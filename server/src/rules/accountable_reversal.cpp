/*
 * Classifies whether a money record may be reversed.
 */
#include "rules/accountable_reversal.h"

namespace demo::accountable {

Reversal reversal(bool isReversingEntry, const QString& status, const QString& inForce) {
    if (isReversingEntry) {
        return Reversal::ReversingEntry;
    }
    if (status == inForce) {
        return Reversal::Allowed;
    }
    // Any status other than the in-force one or "reversed" counts as NotInForce.
    return status == QLatin1String("reversed") ? Reversal::AlreadyReversed : Reversal::NotInForce;
}

} // namespace demo::accountable
