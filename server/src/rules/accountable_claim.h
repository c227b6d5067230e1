#pragma once
// What an expense claim must carry to be submitted: a spending date that can be checked against a receipt,
// and either a receipt or the word that there is none.
#include "rules/field_problem.h"

#include <QDate>
#include <QString>

#include <optional>

namespace demo {

// A spending date is taken from the last three years up to today: a later one has not happened, an older
// one no longer matches any receipt the desk could check.
bool spendingDateAllowed(const std::optional<QDate>& spentAt, const QDate& today);

// A claim comes with a snapshot of its receipt or says that there is none, never both and never neither.
std::optional<FieldProblem> receiptProblem(bool hasReceipts, bool saysNoReceipt);

// What accepting a claim does. The claim must be waiting for a decision, and a category that concerns a
// recipient must name one. With a recipient, the category decides whether the amount becomes his debt and
// whether it goes into his pay sheet as an advance; without one, neither can land on anybody.
enum class ClaimAcceptanceOutcome { Accept, NotSubmitted, RecipientRequired };
struct ClaimAcceptance {
    ClaimAcceptanceOutcome outcome = ClaimAcceptanceOutcome::Accept;
    bool createsDebt = false;
    bool linksAdvance = false;
};
struct ClaimCategoryRules {
    bool needsRecipient = false;
    bool createsDebt = false;
    bool linksAdvance = false;
};
ClaimAcceptance claimAcceptance(const QString& status, const ClaimCategoryRules& category, bool hasRecipient);

} // namespace demo
