#pragma once
// Who may start a transfer of accountable cash, and whether it may be confirmed at once.
namespace demo {

enum class TransferStart {
    Allowed,
    NeedsTransferRight, // another person's money, or a confirmation on the receiver's behalf
    SelfConfirmation,   // the sender would confirm for the receiver a transfer out of his own pocket
};

// holdsRight: the caller holds the finance department's transfer right; ownMoney: the sender is the caller
// himself; confirmNow: the transfer is to be entered as already received. Nobody confirms for the receiver
// a transfer out of his own pocket, whatever his rights: the receiver's word that the money arrived is the
// only evidence the hand-over has.
TransferStart transferStart(bool holdsRight, bool ownMoney, bool confirmNow);

} // namespace demo
