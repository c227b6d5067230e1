#pragma once
// What the expense claim endpoints share: the claim's wire form with its receipts, finding a claim as the
// caller may see it, and the expense categories that decide what an acceptance does.
#include "endpoints/accountable_common.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace demo::accountable {

extern const QStringList kClaimStatuses;
// "подана", "принята"…: a status as a sentence names it.
QString statusTitle(const QString& status);

// The columns claimJson reads, from the claim c with its person p, employee e, category cat, recipient re and
// debt d.
extern const QString kClaimColumns;
// ExpenseClaimOut with an empty list of receipts.
QJsonObject claimJson(const QSqlQuery& q);
// Puts the receipts of the claims into their `receipts` lists, in one query.
void attachReceipts(Database& db, std::vector<QJsonObject>& claims);
std::optional<QJsonObject> oneClaim(Database& db, const QString& id);
// The claim as this caller may see it.
std::optional<QJsonObject> visibleClaim(Call& call, const QString& id);

struct Category {
    QString id;
    QString title;
    bool needsRecipient = false;
    bool createsDebt = false;
    QString debtType;
    bool linkToAdvance = false;
    bool active = true;
};
std::optional<Category> findCategory(Database& db, const QString& id);

// A person's claim as he submits it (accountable_claim_submission.cpp).
void addClaimSubmissionRoutes(Router& router);
// The finance department's decisions: accepting, one by one or in a batch, rejecting, returning for rework
// and reversing an acceptance (accountable_claim_decisions.cpp).
void addClaimDecisionRoutes(Router& router);

} // namespace demo::accountable
