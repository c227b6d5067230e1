#pragma once
// Rules of the staff registry shared by the people endpoints: who counts as owing, how a search text is
// matched (names, personnel number, telephone in any writing), how document numbers are kept, and whether a
// person lies within a caller's scope.
#include "auth/access.h"
#include "storage/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo {

// The employee codes, in the order of the registry's status list.
const QStringList& employeeStatuses();

// An SQL condition on the employees row aliased `e`: true when the person has an unpaid debt, that is a debt
// with a rest that is still owed (not repaid, written off or annulled).
QString hasDebtCondition();

// The person's live assignment today, as a join onto `employees e` under the alias `la` (the latest one when
// two overlap); the bind ":today" carries the local calendar date.
QString liveAssignmentJoin();

// The digit strings a telephone-looking search may stand for, as they would appear inside the stored
// 11-digit form ("8 900 123" → "8900123" and "7900123"); nothing when the text is not a telephone fragment
// (letters, or fewer than three digits).
std::optional<QStringList> phoneSearchDigits(const QString& text);

// The conditions (joined by AND) and binds that find `text` in the registry: every word of it in the
// person's names and personnel number, or, for a telephone fragment, its digits in the telephone. Bind
// names begin with `prefix`.
struct SearchFilter {
    QStringList conditions;
    Binds binds;
};
SearchFilter registrySearch(const QString& text, const QString& prefix = QStringLiteral(":q"));

// "Фамилия Имя Отчество", the middle name left out when there is none.
QString displayName(const QString& last, const QString& first, const QString& middle);

// Document numbers never leave the server and are not kept in clear: the comparable form (letters and
// digits only, upper case), its last four characters for display, and its digest for finding the same
// document on another card.
QString documentNumberKey(const QString& series, const QString& number);
QString documentLast4(const QString& key);
QString documentDigest(const QString& docType, const QString& key);

// Whether the caller's scope reaches the person: everybody, the people with a live assignment today at one of
// his sites, or only himself.
bool employeeInScope(Database& db, const Caller& caller, const QString& employeeId, const QDate& today);

} // namespace demo
