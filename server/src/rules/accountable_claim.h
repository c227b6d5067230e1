#pragma once
// What an expense claim must carry to be submitted: a spending date that can be checked against a receipt,
// and either a receipt or the word that there is none.
#include <QDate>
#include <QString>

#include <optional>

namespace demo {

// A spending date is taken from the last three years up to today: a later one has not happened, an older
// one no longer matches any receipt the desk could check.
bool spendingDateAllowed(const std::optional<QDate>& spentAt, const QDate& today);

struct FieldProblem {
    QString field;
    QString message;
};

// A claim comes with a snapshot of its receipt or says that there is none, never both and never neither.
std::optional<FieldProblem> receiptProblem(bool hasReceipts, bool saysNoReceipt);

} // namespace demo
