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

enum class TransferAnswer {
    Allowed,
    Hidden,             // the caller sees neither side: the transfer does not exist for him
    NeedsTransferRight, // answering for the receiver is the finance department's
    SelfConfirmation,   // the sender would answer for the receiver of his own money
};

// The receiver answers his own transfer; anyone else answers for him only with the transfer right, and
// never for a transfer out of his own pocket. seesEither: the caller may see the sender or the receiver.
TransferAnswer transferAnswer(bool isReceiver, bool seesEither, bool holdsRight, bool isSender);

} // namespace demo
