/*
 * Pure checks for an expense claim: its spending date window, its receipt fields and what
 * accepting it leads to. Nothing is read or stored here.
 */
#include "rules/accountable_claim.h"

namespace demo {

bool spendingDateAllowed(const std::optional<QDate>& spentAt, const QDate& today) {
    // An absent date fails. Both ends are inclusive, so today and the day exactly three years back
    // both pass.
    return spentAt && *spentAt <= today && *spentAt >= today.addYears(-3);
}

std::optional<FieldProblem> receiptProblem(bool hasReceipts, bool saysNoReceipt) {
    if (!hasReceipts && !saysNoReceipt) {
        return FieldProblem{QStringLiteral("receipt_file_ids"),
                            QStringLiteral("Приложите снимок чека либо отметьте, что чека нет")};
    }
    if (hasReceipts && saysNoReceipt) {
        return FieldProblem{QStringLiteral("no_receipt"),
                            QStringLiteral("Чек приложен — «чека нет» отмечать не нужно")};
    }
    return std::nullopt;
}

ClaimAcceptance claimAcceptance(const QString& status, const ClaimCategoryRules& category,
                                bool hasRecipient) {
    // Status is checked first, so a claim not waiting for a decision never reports a missing
    // recipient.
    if (status != QLatin1String("submitted")) {
        return {ClaimAcceptanceOutcome::NotSubmitted};
    }
    if (category.needsRecipient && !hasRecipient) {
        return {ClaimAcceptanceOutcome::RecipientRequired};
    }
    return {ClaimAcceptanceOutcome::Accept, category.createsDebt && hasRecipient,
            category.linksAdvance && hasRecipient};
}

} // namespace demo
