// Expense claims: a report by receipt of what accountable money was spent on, and the finance department's
// decisions on it. This file reads them: the list with its filters and one claim. A person submits a claim
// in accountable_claim_submission.cpp; accepting, rejecting, returning and reversing are in
// accountable_claim_decisions.cpp; what they share is in accountable_claims_common.h.
#include "endpoints/accountable_claims_common.h"
#include "endpoints/endpoints.h"

#include "wire/envelope.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QUrl>

namespace demo {

namespace {

using namespace accountable;

// The parts of a WHERE for the claim list: each entry of where is one condition that whereClause
// joins with AND, and binds holds a value for each named placeholder those conditions use.
struct ClaimFilter {
    QStringList where;
    Binds binds;
};

// Turns repeated status parameters into one IN condition with a numbered placeholder per value;
// for example status=draft&status=submitted gives "c.status IN (:s0, :s1)", bound to draft and
// submitted. With no status parameter nothing is added.
void addStatusFilter(const Request& request, ClaimFilter& filter, QMap<QString, QString>& errors) {
    const QStringList statuses =
        request.query.allQueryItemValues(QStringLiteral("status"), QUrl::FullyDecoded);
    if (statuses.isEmpty()) {
        return;
    }
    QStringList marks;
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        // An unknown status is still bound and added; the recorded error makes claims refuse the
        // request before any query runs.
        if (!kClaimStatuses.contains(statuses[i])) {
            errors.insert(QStringLiteral("status"), QStringLiteral("Нет такого состояния заявки"));
        }
        const QString mark = QStringLiteral(":s%1").arg(i);
        marks.append(mark);
        filter.binds.emplace_back(mark, statuses[i]);
    }
    filter.where.append(QStringLiteral("c.status IN (%1)").arg(marks.join(QStringLiteral(", "))));
}

// Reads the list's query parameters into conditions on the aliases of kClaimColumns. Problems go
// into errors instead of stopping the read, so one refusal can name every bad parameter.
ClaimFilter readClaimFilter(const Request& request, QMap<QString, QString>& errors) {
    ClaimFilter filter;
    for (const auto& [param, column] :
         {std::pair{"person_id", "c.person_id"}, std::pair{"category_id", "c.category_id"},
          std::pair{"legal_entity_id", "c.legal_entity_id"}}) {
        const QString value = request.param(QString::fromLatin1(param));
        if (!value.isNull()) {
            const QString mark = QStringLiteral(":") + QString::fromLatin1(param);
            filter.where.append(QStringLiteral("%1 = %2").arg(QString::fromLatin1(column), mark));
            filter.binds.emplace_back(mark, value);
        }
    }
    addStatusFilter(request, filter, errors);
    // A flag that is missing or invalid counts as false; an invalid one also leaves an error.
    const auto flag = [&](const char* name) {
        return boolParam(request, QString::fromLatin1(name), errors).value_or(false);
    };
    if (flag("no_receipt")) {
        filter.where.append(QStringLiteral("c.no_receipt = 1"));
    }
    if (flag("round_only")) {
        // A multiple of a thousand roubles.
        filter.where.append(QStringLiteral("c.amount % 100000 = 0"));
    }
    // By default the list hides reversed claims and the rows that reverse them; with_reversed=true
    // shows both.
    if (!flag("with_reversed")) {
        filter.where.append(QStringLiteral("c.status <> 'reversed' AND c.reversal_of_id IS NULL"));
    }
    const QString amountFrom = request.param(QStringLiteral("amount_from"));
    if (!amountFrom.isNull()) {
        bool ok = false;
        const qint64 value = amountFrom.toLongLong(&ok);
        // Text that fails to parse becomes 0 and is still bound; the error refuses the request
        // first.
        if (!ok || value < 0) {
            errors.insert(QStringLiteral("amount_from"), QStringLiteral("Целое число копеек"));
        }
        filter.where.append(QStringLiteral("c.amount >= :amount_from"));
        filter.binds.emplace_back(QStringLiteral(":amount_from"), value);
    }
    const QString q = request.param(QStringLiteral("q")).trimmed();
    if (!q.isEmpty()) {
        // Lower-cased here: SQLite's own lower() leaves Cyrillic as it is.
        filter.where.append(
            QStringLiteral("(e.search_text LIKE :q ESCAPE '\\' OR c.search_title LIKE :q ESCAPE '\\')"));
        filter.binds.emplace_back(QStringLiteral(":q"), likeContains(q));
    }
    return filter;
}

// The claims of the filter with their receipts, newest first.
QJsonArray findClaims(Database& db, const ClaimFilter& filter) {
    // The conditions follow the FROM and joins of kClaimColumns, so they may use its aliases c, p,
    // e, cat, re and d.
    QSqlQuery rows = db.run(kClaimColumns + whereClause(filter.where) +
                                QStringLiteral(" ORDER BY c.created_at DESC, c.id"),
                            filter.binds);
    std::vector<QJsonObject> found;
    while (rows.next()) {
        found.push_back(claimJson(rows));
    }
    // Ends the read of the claim rows before attachReceipts runs its own queries on the same
    // database.
    rows.finish();
    attachReceipts(db, found);
    QJsonArray items;
    for (const QJsonObject& claim : found) {
        items.append(claim);
    }
    return items;
}

// Lists every claim that matches, with no paging: the reported total is the number of items
// returned.
Response claims(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.view")})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    ClaimFilter filter = readClaimFilter(call.request, errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    // A caller without the All scope gets only claims of the accountable person tied to his own
    // employee; with no employee, an empty string is bound in its place.
    if (call.caller->scope != Scope::All) {
        filter.where.append(QStringLiteral("p.employee_id = :own_employee"));
        filter.binds.emplace_back(QStringLiteral(":own_employee"),
                                  call.caller->employeeId.value_or(QString()));
    }
    const QJsonArray items = findClaims(call.db(), filter);
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

Response claim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.view")})) {
        return *refusal;
    }
    // A claim that doesn't exist and one the caller may not see give the same 404, so the answer
    // doesn't tell them apart.
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    return Response::json(*found);
}

} // namespace

// Registers the two read routes here and then those of submission and decisions, so one call wires
// all the claim endpoints.
void addAccountableClaimRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/claims"), Guard::Signed, claims);
    router.add("GET", QStringLiteral("/api/v1/accountable/claims/{id}"), Guard::Signed, claim);
    addClaimSubmissionRoutes(router);
    addClaimDecisionRoutes(router);
}

} // namespace demo
