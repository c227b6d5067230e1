/*
 * Permission checks for starting and answering a transfer of accountable cash.
 */
#include "rules/accountable_transfer.h"

namespace demo {

TransferStart transferStart(bool holdsRight, bool ownMoney, bool confirmNow) {
    // Own money entered as received without the right fails here first, so only holders of the
    // right reach SelfConfirmation.
    if ((!ownMoney || confirmNow) && !holdsRight) {
        return TransferStart::NeedsTransferRight;
    }
    if (confirmNow && ownMoney) {
        return TransferStart::SelfConfirmation;
    }
    return TransferStart::Allowed;
}

TransferAnswer transferAnswer(bool isReceiver, bool seesEither, bool holdsRight, bool isSender) {
    if (isReceiver) {
        return TransferAnswer::Allowed;
    }
    if (!seesEither) {
        return TransferAnswer::Hidden;
    }
    if (!holdsRight) {
        return TransferAnswer::NeedsTransferRight;
    }
    return isSender ? TransferAnswer::SelfConfirmation : TransferAnswer::Allowed;
}

} // namespace demo
