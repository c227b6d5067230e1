#pragma once
// What an employee's card takes when it is made, and the documents added to it.
#include "rules/field_problem.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace demo {

// A new card's status: any of `known` but "fired" (nobody is entered as fired: first the card, then the
// firing, so that the firing is on record).
std::optional<FieldProblem> newCardStatusProblem(const QString& status, const QStringList& known);

// A passport given with a new card, as the key its number is kept by (documentNumberKey() of
// rules/people_registry.h), or the problem with it.
struct PassportIn {
    std::optional<QString> key; // nothing when no passport is given
    std::optional<FieldProblem> problem;
};

// Both parts or neither: half a passport identifies nobody, and a duplicate check over it finds nothing.
// Fewer than six characters in both is a typing error, not a passport.
PassportIn passportIn(const std::optional<QString>& series, const std::optional<QString>& number);

// The dates and the category of a document, each problem once, in the order a person reads the form.
std::vector<FieldProblem> documentProblems(const QString& type, const std::optional<QDate>& issuedAt,
                                           const std::optional<QDate>& expiresAt, const QDate& today,
                                           bool hasGuardCategory);

} // namespace demo
