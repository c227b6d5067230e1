#include "rules/accountable_transfer.h"

namespace demo {

TransferStart transferStart(bool holdsRight, bool ownMoney, bool confirmNow) {
    if ((!ownMoney || confirmNow) && !holdsRight) {
        return TransferStart::NeedsTransferRight;
    }
    if (confirmNow && ownMoney) {
        return TransferStart::SelfConfirmation;
    }
    return TransferStart::Allowed;
}

} // namespace demo
