// The finance department's decisions on expense claims. Accepting a claim confirms the amount (it leaves
// the person's unconfirmed balance), may create a debt for the person the money or goods were handed to, and
// may put an advance into that person's pay sheet. A reversal of an accepted claim adds a negative
// reversing claim, annuls the debt and cancels the advance, so that the history stays whole.
#include "endpoints/accountable_claims_common.h"
#include "endpoints/creation_audit.h"

#include "auth/crypto.h"
#include "rules/accountable_claim.h"
#include "rules/accountable_reversal.h"
#include "rules/audit.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

namespace demo::accountable {

namespace {

// Outcome of acceptOne: done is true only after every write for the claim has run; on a refusal
// status is 409 or 422 and code and reason say why, and no write has happened yet. debtCreated
// counts toward the bulk total.
struct Acceptance {
    bool done = false;
    bool debtCreated = false;
    int status = 200;
    QString code;
    QString reason;
};

// The recipient's debt for what the claim handed him; returns its id.
QString insertRecipientDebt(Call& call, const QJsonObject& claim, const Category& category, Kopecks amount) {
    // The debt gets a fresh id, which is both returned and put on the claim row by acceptOne.
    const QString debtId = crypto::randomUuid();
    const QString id = claim.value(QStringLiteral("id")).toString();
    // initial_amount and outstanding both take the claim amount, so a new debt starts fully
    // unpaid; a category with an empty debtType falls back to the type "other".
    call.db().run(
        QStringLiteral(
            "INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, description, initial_amount,"
            " outstanding, status, origin, basis, created_at, created_by)"
            " VALUES (:id, :e, :le, :ty, :d, :a, :a, 'active', 'expense_claim', :b, :t, :u)"),
        {{QStringLiteral(":id"), debtId},
         {QStringLiteral(":e"), claim.value(QStringLiteral("recipient_employee_id")).toString()},
         {QStringLiteral(":le"), claim.value(QStringLiteral("legal_entity_id")).toString()},
         {QStringLiteral(":ty"), category.debtType.isEmpty() ? QStringLiteral("other") : category.debtType},
         {QStringLiteral(":d"), claim.value(QStringLiteral("title")).toString()},
         {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
         {QStringLiteral(":b"), QStringLiteral("Принят отчёт по чеку %1").arg(id)},
         {QStringLiteral(":t"), call.nowMs},
         {QStringLiteral(":u"), call.caller->userId}});
    // Only initial_amount goes into the creation audit record, beside the debt id.
    auditCreation(call, QStringLiteral("debt"), debtId, {{QStringLiteral("initial_amount"), amount}});
    return debtId;
}

// The advance the recipient's pay sheet of this month takes.
void insertRecipientAdvance(Call& call, const QJsonObject& claim, Kopecks amount) {
    // Year and month come from call.today, so the advance falls into the pay sheet of the month
    // the claim is accepted, not the month of spending.
    call.db().run(
        QStringLiteral("INSERT INTO recipient_advances (id, claim_id, employee_id, legal_entity_id, amount,"
                       " year, month, created_at) VALUES (:id, :c, :e, :le, :a, :y, :m, :t)"),
        {{QStringLiteral(":id"), crypto::randomUuid()},
         {QStringLiteral(":c"), claim.value(QStringLiteral("id")).toString()},
         {QStringLiteral(":e"), claim.value(QStringLiteral("recipient_employee_id")).toString()},
         {QStringLiteral(":le"), claim.value(QStringLiteral("legal_entity_id")).toString()},
         {QStringLiteral(":a"), QVariant::fromValue<qint64>(amount)},
         {QStringLiteral(":y"), call.today.year()},
         {QStringLiteral(":m"), call.today.month()},
         {QStringLiteral(":t"), call.nowMs}});
}

// Accepts one claim inside the caller's transaction; what it does is claimAcceptance() in
// rules/accountable_claim.h.
Acceptance acceptOne(Call& call, const QJsonObject& claim) {
    // Refusals return before the first write, so a skipped claim in bulkAccept leaves the shared
    // transaction untouched.
    Database& db = call.db();
    const QString id = claim.value(QStringLiteral("id")).toString();
    const QString status = claim.value(QStringLiteral("status")).toString();
    // The category supplies three flags to claimAcceptance: needsRecipient, createsDebt and
    // linkToAdvance. Together with the claim's status and whether it names a recipient, they
    // decide the outcome and what acceptance creates.
    const auto category = findCategory(db, claim.value(QStringLiteral("expense_category_id")).toString());
    const bool hasRecipient = !claim.value(QStringLiteral("recipient_employee_id")).toString().isEmpty();
    const ClaimAcceptance decision = claimAcceptance(
        status, {category->needsRecipient, category->createsDebt, category->linkToAdvance}, hasRecipient);
    switch (decision.outcome) {
    case ClaimAcceptanceOutcome::NotSubmitted:
        // 409 makes refusalOf tell the caller to refresh the queue.
        return {false, false, 409, QStringLiteral("claim_not_submitted"),
                QStringLiteral("заявка уже %1").arg(statusTitle(status))};
    case ClaimAcceptanceOutcome::RecipientRequired:
        // 422 makes refusalOf suggest returning the claim for rework with a request to name the
        // recipient.
        return {false, false, 422, QStringLiteral("recipient_required"),
                QStringLiteral("категория «%1» требует получателя, а он не указан").arg(category->title)};
    case ClaimAcceptanceOutcome::Accept:
        break;
    }
    const QString personId = claim.value(QStringLiteral("accountable_person_id")).toString();
    const qint64 amount = claim.value(QStringLiteral("amount")).toInteger();
    // The steps below run in order inside the caller's transaction: ledger move, debt, advance,
    // claim row, audit and notice. Any throw leaves the transaction uncommitted.
    moveLedger(db, personId, -amount);
    // balance_after is the balance loaded here less the amount. For example, a loaded 50 000 with
    // an amount of 12 000 stores 38 000.
    const Kopecks balanceAfter = loadBalance(db, personId).unconfirmedBalance - amount;
    // A null QVariant writes debt_id as NULL and makes debtCreated false in the result.
    const QVariant debtId =
        decision.createsDebt ? QVariant(insertRecipientDebt(call, claim, *category, amount)) : QVariant();
    if (decision.linksAdvance) {
        insertRecipientAdvance(call, claim, amount);
    }
    // accepted_at and decided_at get the same timestamp. advance_linked is stored as 1 or 0 so a
    // reversal can find the advance through recipient_advances.claim_id.
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = 'accepted', accepted_at = :t, decided_at = :t,"
               " decided_by = :n, debt_id = :d, advance_linked = :adv, balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":n"), call.caller->displayName},
            {QStringLiteral(":d"), debtId},
            {QStringLiteral(":adv"), decision.linksAdvance ? 1 : 0},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":id"), id}});
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("expense_claim"),
                id,
                QStringLiteral("accept"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), status},
                                         {QStringLiteral("to"), QStringLiteral("accepted")}}}},
                {}},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   QStringLiteral("Чек принят: %1").arg(formatRubles(amount)),
                   claim.value(QStringLiteral("title")).toString(), QStringLiteral("expense_claim"), id);
    // code and reason stay empty on success, since only refusalOf reads them.
    return {true, !debtId.isNull(), 200, {}, {}};
}

// Builds the refusal body from an Acceptance; the title and hint depend only on whether status is
// 409. The reason gets its first letter upper-cased and a full stop added, so a lower-case reason
// such as "abc" reads "Abc.".
Response refusalOf(const Acceptance& a) {
    return refuse(
        a.status,
        {a.code,
         a.status == 409 ? QStringLiteral("Заявку уже не принять") : QStringLiteral("Заявку нельзя принять"),
         a.reason.left(1).toUpper() + a.reason.mid(1) + QLatin1Char('.'),
         a.status == 409 ? QStringLiteral("обновите очередь")
                         : QStringLiteral("верните заявку на доработку с просьбой указать получателя"),
         {},
         {}});
}

// Accepts a single claim; the claim must be visible to the caller or the answer is not found.
Response acceptClaim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_accept")})) {
        return *refusal;
    }
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    Database& db = call.db();
    // The transaction opens before acceptOne, and a refusal returns without commit, so nothing it
    // might have begun persists.
    Transaction tx(db);
    const Acceptance a = acceptOne(call, *found);
    if (!a.done) {
        return refusalOf(a);
    }
    // The response is read back inside the transaction, before commit, so it shows the claim as
    // just accepted.
    QJsonObject out = *oneClaim(db, call.params.at(0));
    tx.commit();
    return Response::json(out);
}

// Rejecting and returning for rework need a reason: the person in the field must know what to fix.
Response decideClaim(Call& call, const QString& decision) {
    // Rejecting and returning share one permission; decision is the new status string, "rejected"
    // or "returned", fixed by the two routes.
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_reject")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    // The reason is checked first, up to 1000 characters, so a missing reason is refused before
    // the claim is even looked up.
    const QString reason =
        body.requiredText(QStringLiteral("reason"), 1000, QStringLiteral("Напишите причину"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const auto found = visibleClaim(call, call.params.at(0));
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    const QString status = found->value(QStringLiteral("status")).toString();
    // Only a submitted claim can be rejected or returned. Any other status gets the same 409
    // refusal that acceptance uses.
    if (status != QLatin1String("submitted")) {
        return refusalOf({false, false, 409, QStringLiteral("claim_not_submitted"),
                          QStringLiteral("заявка уже %1").arg(statusTitle(status))});
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString id = call.params.at(0);
    const QString personId = found->value(QStringLiteral("accountable_person_id")).toString();
    // No ledger move happens here, so balance_after just records the person's unconfirmed balance
    // as it stands.
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = :s, decided_at = :t, decided_by = :n, reject_reason = :r,"
               " balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":s"), decision},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":n"), call.caller->displayName},
            {QStringLiteral(":r"), reason},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(loadBalance(db, personId).unconfirmedBalance)},
            {QStringLiteral(":id"), id}});
    // The audit action is "reject" for rejected and "return" otherwise, and the reason rides along
    // as the audit note.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("expense_claim"), id,
                decision == QLatin1String("rejected") ? QStringLiteral("reject") : QStringLiteral("return"),
                QJsonObject{{QStringLiteral("status"), QJsonObject{{QStringLiteral("from"), status},
                                                                   {QStringLiteral("to"), decision}}}},
                reason},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   decision == QLatin1String("rejected")
                       ? QStringLiteral("Чек отклонён: %1")
                             .arg(formatRubles(found->value(QStringLiteral("amount")).toInteger()))
                       : QStringLiteral("Чек возвращён на доработку: %1")
                             .arg(formatRubles(found->value(QStringLiteral("amount")).toInteger())),
                   reason, QStringLiteral("expense_claim"), id);
    QJsonObject out = *oneClaim(db, id);
    tx.commit();
    return Response::json(out);
}

// The refusal of a claim that may not be reversed (reversal() in rules/accountable_reversal.h).
std::optional<Response> claimNotReversible(const QJsonObject& claim) {
    // reversal() is told whether the claim is itself a reversing entry (reversal_of_id set), its
    // status, and the status that may be reversed.
    const QString status = claim.value(QStringLiteral("status")).toString();
    switch (reversal(!claim.value(QStringLiteral("reversal_of_id")).isNull(), status,
                     QStringLiteral("accepted"))) {
    case Reversal::Allowed:
        return std::nullopt;
    // A reversing entry gets its own refusal, pointing the person to submit the claim anew.
    case Reversal::ReversingEntry:
        return refuse(409, {QStringLiteral("reversal_not_reversible"),
                            QStringLiteral("Обратную запись отменить нельзя"),
                            QStringLiteral("Эта запись сама отменяет приём другой заявки."),
                            QStringLiteral("если отменили по ошибке, пусть человек подаст заявку заново"),
                            {},
                            {}});
    case Reversal::AlreadyReversed:
    case Reversal::NotInForce:
        break;
    }
    // AlreadyReversed and NotInForce share one refusal. Its code and title depend only on whether
    // the status is literally "reversed", and the message names the current status.
    const bool reversed = status == QLatin1String("reversed");
    return refuse(409, {reversed ? QStringLiteral("already_reversed") : QStringLiteral("claim_not_accepted"),
                        reversed ? QStringLiteral("Приём заявки уже отменён")
                                 : QStringLiteral("Отменить можно только принятую заявку"),
                        QStringLiteral("Заявка сейчас %1.").arg(statusTitle(status)),
                        QStringLiteral("обновите список"),
                        {},
                        {}});
}

// Adds the negative of the claim as its reversing entry and returns the entry's id.
QString insertClaimReversal(Call& call, const QString& id, const QString& basis, Kopecks balanceAfter) {
    const QString reversalId = crypto::randomUuid();
    // INSERT…SELECT copies the original row and negates amount. The copy is accepted at once,
    // points back through reversal_of_id, and has submitted, accepted and decided times all set to
    // now. If no row matches id, nothing is inserted, but the new id is still returned.
    call.db().run(
        QStringLiteral(
            "INSERT INTO expense_claims (id, person_id, category_id, legal_entity_id, site_id,"
            " recipient_employee_id, title, search_title, amount, spent_at, status, no_receipt, submitted_at,"
            " accepted_at, decided_at, decided_by, reversal_of_id, reversal_basis, balance_after, created_at,"
            " created_by)"
            " SELECT :nid, person_id, category_id, legal_entity_id, site_id, recipient_employee_id, title,"
            " search_title, -amount, spent_at, 'accepted', no_receipt, :t, :t, :t, :n, id, :basis, :b, :t, :u"
            " FROM expense_claims WHERE id = :id"),
        {{QStringLiteral(":nid"), reversalId},
         {QStringLiteral(":t"), call.nowMs},
         {QStringLiteral(":n"), call.caller->displayName},
         {QStringLiteral(":basis"), basis},
         {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
         {QStringLiteral(":u"), call.caller->userId},
         {QStringLiteral(":id"), id}});
    return reversalId;
}

// The debt the acceptance created is annulled; what was already withheld on it is returned, to be recorded
// on the claim, since its return to the person is a separate matter.
QVariant annulClaimDebt(Call& call, const QString& debtId, const QString& basis) {
    // A claim accepted without a debt has an empty debt_id; the null result then stores
    // debt_repaid as NULL.
    if (debtId.isEmpty()) {
        return {};
    }
    Database& db = call.db();
    // The repaid part is read before outstanding is zeroed; reading it after would always give the
    // full initial amount. For example, initial 10 000 with outstanding 4 000 gives 6 000 repaid.
    const QVariant repaid =
        db.scalar(QStringLiteral("SELECT initial_amount - outstanding FROM debts WHERE id = :id"),
                  {{QStringLiteral(":id"), debtId}});
    db.run(QStringLiteral("UPDATE debts SET status = 'annulled', outstanding = 0 WHERE id = :id"),
           {{QStringLiteral(":id"), debtId}});
    // The audit always records the move as from active to annulled, with the reversal basis as its
    // note.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("debt"), debtId, QStringLiteral("annul"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("active")},
                                         {QStringLiteral("to"), QStringLiteral("annulled")}}}},
                basis},
               call.nowMs);
    return repaid;
}

// Reverses an accepted claim. All checks (permission, basis, visibility, reversibility) run before
// the transaction opens.
Response reverseClaim(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.reverse")})) {
        return *refusal;
    }
    const ReversalBasis basis = readReversalBasis(call.body);
    if (basis.refusal) {
        return *basis.refusal;
    }
    const QString id = call.params.at(0);
    const auto found = visibleClaim(call, id);
    if (!found) {
        return notFound(QStringLiteral("Заявка не найдена"));
    }
    if (auto refusal = claimNotReversible(*found)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    const QString personId = found->value(QStringLiteral("accountable_person_id")).toString();
    const qint64 amount = found->value(QStringLiteral("amount")).toInteger();
    // The ledger moves by +amount, the opposite of acceptOne's -amount, and balance_after is the
    // loaded balance plus the amount. For example, a loaded 38 000 with an amount of 12 000 gives
    // 50 000.
    moveLedger(db, personId, amount);
    const Kopecks balanceAfter = loadBalance(db, personId).unconfirmedBalance + amount;
    // The reversing entry and the original claim both carry the same balanceAfter.
    const QString reversalId = insertClaimReversal(call, id, basis.text, balanceAfter);
    const QVariant repaid =
        annulClaimDebt(call, found->value(QStringLiteral("debt_id")).toString(), basis.text);
    // Only advances not yet cancelled are stamped, so earlier cancellation times are kept.
    db.run(
        QStringLiteral(
            "UPDATE recipient_advances SET cancelled_at = :t WHERE claim_id = :id AND cancelled_at IS NULL"),
        {{QStringLiteral(":t"), call.nowMs}, {QStringLiteral(":id"), id}});
    db.run(QStringLiteral(
               "UPDATE expense_claims SET status = 'reversed', reversal_basis = :basis, debt_repaid = :r,"
               " balance_after = :b WHERE id = :id"),
           {{QStringLiteral(":basis"), basis.text},
            {QStringLiteral(":r"), repaid},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":id"), id}});
    // The audit records both the status change and the new reversed_by_id link to the reversing
    // entry.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("expense_claim"), id, QStringLiteral("reverse"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("accepted")},
                                         {QStringLiteral("to"), QStringLiteral("reversed")}}},
                            {QStringLiteral("reversed_by_id"),
                             QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                         {QStringLiteral("to"), reversalId}}}},
                basis.text},
               call.nowMs);
    const auto p = findPerson(db, personId);
    notifyEmployee(call, p->employeeId, QStringLiteral("expense_claim"), QStringLiteral("Отчёт по чеку"),
                   QStringLiteral("Приём чека на %1 отменён").arg(formatRubles(amount)), basis.text,
                   QStringLiteral("expense_claim"), id);
    QJsonObject out = *oneClaim(db, id);
    tx.commit();
    return Response::json(out);
}

// Accepts a list of claims in one transaction. Each claim that is missing or refused is skipped
// with its reason, and the rest are still committed.
Response bulkAccept(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.claim_accept")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString sizeMessage = QStringLiteral("Список заявок, от 1 до 500");
    // The same message serves both list errors, an empty list and one over 500 ids.
    const QStringList ids = body.idList(QStringLiteral("claim_ids"), 500, sizeMessage, sizeMessage);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    qint64 accepted = 0;
    qint64 acceptedAmount = 0;
    qint64 debts = 0;
    // Keyed by claim id, so a repeated id keeps only its last reason, and "skipped" counts
    // distinct ids.
    QJsonObject skipped;
    for (const QString& id : ids) {
        const auto found = visibleClaim(call, id);
        if (!found) {
            skipped.insert(id, QStringLiteral("заявка не найдена"));
            continue;
        }
        const Acceptance a = acceptOne(call, *found);
        if (!a.done) {
            skipped.insert(
                id,
                QStringLiteral("«%1»: %2").arg(found->value(QStringLiteral("title")).toString(), a.reason));
            continue;
        }
        ++accepted;
        // The sum uses the amount read before acceptance, in kopecks, as stored on the claim.
        acceptedAmount += found->value(QStringLiteral("amount")).toInteger();
        debts += a.debtCreated ? 1 : 0;
    }
    // The commit happens even when every claim was skipped; the counts then are all zero.
    tx.commit();
    return Response::json(QJsonObject{{QStringLiteral("accepted"), accepted},
                                      {QStringLiteral("accepted_amount"), acceptedAmount},
                                      {QStringLiteral("skipped"), skipped.size()},
                                      {QStringLiteral("skipped_reasons"), skipped},
                                      {QStringLiteral("debts_created"), debts}});
}

} // namespace

void addClaimDecisionRoutes(Router& router) {
    // All five routes need a signed call; the permission checks happen inside each handler.
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/bulk-accept"), Guard::Signed, bulkAccept);
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/accept"), Guard::Signed, acceptClaim);
    // Reject and return differ only in the status string passed to decideClaim, which is stored as
    // is.
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/reject"), Guard::Signed,
               [](Call& call) { return decideClaim(call, QStringLiteral("rejected")); });
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/return"), Guard::Signed,
               [](Call& call) { return decideClaim(call, QStringLiteral("returned")); });
    router.add("POST", QStringLiteral("/api/v1/accountable/claims/{id}/reverse"), Guard::Signed,
               reverseClaim);
}

} // namespace demo::accountable
