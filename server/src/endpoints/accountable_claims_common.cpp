/*
 * Shared reading of expense claims: one SELECT with its joins, the mapping of its row to JSON by
 * column position, and the receipts added afterwards. A caller runs kClaimColumns with its own
 * WHERE, turns each row into an object with claimJson, finishes the query, then passes the objects
 * to attachReceipts, which fills their empty receipts lists. oneClaim does this for a single id
 * and visibleClaim adds the caller's person check. findCategory reads one expense category's
 * flags.
 */
#include "endpoints/accountable_claims_common.h"

#include "wire/envelope.h"

#include <QJsonArray>

#include <map>

namespace demo::accountable {

// The six statuses a claim can have; the list filter refuses any status parameter not among them.
const QStringList kClaimStatuses = {QStringLiteral("draft"),    QStringLiteral("submitted"),
                                    QStringLiteral("accepted"), QStringLiteral("rejected"),
                                    QStringLiteral("returned"), QStringLiteral("reversed")};

// Returns the status itself when it has no title, so an unknown status shows as its code, not as
// empty text.
QString statusTitle(const QString& status) {
    static const std::map<QString, QString> titles = {
        {QStringLiteral("draft"), QStringLiteral("черновик")},
        {QStringLiteral("submitted"), QStringLiteral("подана")},
        {QStringLiteral("accepted"), QStringLiteral("принята")},
        {QStringLiteral("rejected"), QStringLiteral("отклонена")},
        {QStringLiteral("returned"), QStringLiteral("возвращена")},
        {QStringLiteral("reversed"), QStringLiteral("сторнирована")}};
    const auto it = titles.find(status);
    return it == titles.end() ? status : it->second;
}

// The column order is shared with claimJson, which reads by index 0 to 28, so inserting a column
// shifts every later field. A null middle name gives "Last First" through coalesce. The recipient
// name is null when there is no recipient, and the annulled flag is 0 when the claim has no debt.
const QString kClaimColumns = QStringLiteral(
    "SELECT c.id, c.person_id, (e.last_name || ' ' || e.first_name || coalesce(' ' || e.middle_name, '')),"
    " c.category_id, cat.code, cat.title, c.legal_entity_id, c.site_id, c.recipient_employee_id,"
    " CASE WHEN re.id IS NULL THEN NULL ELSE"
    "  (re.last_name || ' ' || re.first_name || coalesce(' ' || re.middle_name, '')) END,"
    " c.title, c.amount, c.spent_at, c.status, c.no_receipt, c.submitted_at, c.accepted_at, c.decided_at,"
    " c.decided_by, c.reject_reason, c.supersedes_claim_id, c.reversal_of_id, c.reversal_basis, c.created_at,"
    " c.debt_id, coalesce(d.status = 'annulled', 0), c.debt_repaid, c.advance_linked, c.balance_after"
    " FROM expense_claims c"
    " JOIN accountable_persons p ON p.id = c.person_id JOIN employees e ON e.id = p.employee_id"
    " JOIN expense_categories cat ON cat.id = c.category_id"
    " LEFT JOIN employees re ON re.id = c.recipient_employee_id"
    " LEFT JOIN debts d ON d.id = c.debt_id");

// Each claim starts with an empty receipts list and idempotent_replay false; attachReceipts fills
// the list later. Amounts are whole kopecks.
QJsonObject claimJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("accountable_person_id"), q.value(1).toString()},
            {QStringLiteral("person_name"), q.value(2).toString()},
            {QStringLiteral("expense_category_id"), q.value(3).toString()},
            {QStringLiteral("category_code"), q.value(4).toString()},
            {QStringLiteral("category_title"), q.value(5).toString()},
            {QStringLiteral("legal_entity_id"), q.value(6).toString()},
            {QStringLiteral("site_id"), textOrNull(q.value(7))},
            {QStringLiteral("recipient_employee_id"), textOrNull(q.value(8))},
            {QStringLiteral("recipient_name"), textOrNull(q.value(9))},
            {QStringLiteral("title"), q.value(10).toString()},
            {QStringLiteral("amount"), q.value(11).toLongLong()},
            {QStringLiteral("spent_at"), textOrNull(q.value(12))},
            {QStringLiteral("status"), q.value(13).toString()},
            {QStringLiteral("no_receipt"), q.value(14).toInt() == 1},
            {QStringLiteral("receipts"), QJsonArray()},
            {QStringLiteral("submitted_at"), momentOrNull(q.value(15))},
            {QStringLiteral("accepted_at"), momentOrNull(q.value(16))},
            {QStringLiteral("decided_at"), momentOrNull(q.value(17))},
            {QStringLiteral("decided_by"), textOrNull(q.value(18))},
            {QStringLiteral("reject_reason"), textOrNull(q.value(19))},
            {QStringLiteral("supersedes_claim_id"), textOrNull(q.value(20))},
            {QStringLiteral("reversal_of_id"), textOrNull(q.value(21))},
            {QStringLiteral("reversal_basis"), textOrNull(q.value(22))},
            {QStringLiteral("created_at"), isoMoment(q.value(23).toLongLong())},
            {QStringLiteral("debt_id"), textOrNull(q.value(24))},
            {QStringLiteral("debt_annulled"), q.value(25).toInt() == 1},
            {QStringLiteral("debt_repaid"), integerOrNull(q.value(26))},
            {QStringLiteral("advance_linked"), q.value(27).toInt() == 1},
            {QStringLiteral("balance_after"), integerOrNull(q.value(28))},
            {QStringLiteral("idempotent_replay"), false}};
}

// Fills the receipts by claim id. A claim without receipts keeps its empty list, and an empty
// vector runs no query.
void attachReceipts(Database& db, std::vector<QJsonObject>& claims) {
    if (claims.empty()) {
        return;
    }
    std::map<QString, QJsonArray> byClaim;
    // Every receipt at once is cheaper than one query per claim, and the list is the whole visible set.
    QStringList marks;
    Binds binds;
    // marks and binds grow in the same order, so index i of one matches index i of the other; the
    // paging below relies on this.
    for (std::size_t i = 0; i < claims.size(); ++i) {
        const QString mark = QStringLiteral(":c%1").arg(i);
        marks.append(mark);
        binds.emplace_back(mark, claims[i].value(QStringLiteral("id")).toString());
    }
    // SQLite allows 32766 bound values; the claim lists of one installation stay far below in pages of 500.
    for (qsizetype start = 0; start < marks.size(); start += 500) {
        const QStringList page = marks.mid(start, 500);
        Binds pageBinds(binds.begin() + start, binds.begin() + start + page.size());
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT id, claim_id, file_id, fiscal_fingerprint, fiscal_sum, fiscal_at, uploaded_at"
                       " FROM claim_receipts WHERE claim_id IN (%1) ORDER BY uploaded_at, id")
                       .arg(page.join(QStringLiteral(", "))),
                   pageBinds);
        // A claim's receipts come oldest upload first, because the query orders them so and append
        // keeps that order.
        while (q.next()) {
            const QString fileId = q.value(2).toString();
            byClaim[q.value(1).toString()].append(QJsonObject{
                {QStringLiteral("id"), q.value(0).toString()},
                {QStringLiteral("expense_claim_id"), q.value(1).toString()},
                {QStringLiteral("file_id"), fileId},
                {QStringLiteral("url"), QStringLiteral("/api/v1/files/%1").arg(fileId)},
                {QStringLiteral("thumb_url"), QStringLiteral("/api/v1/files/%1/thumb").arg(fileId)},
                {QStringLiteral("fiscal_fingerprint"), textOrNull(q.value(3))},
                {QStringLiteral("fiscal_sum"), integerOrNull(q.value(4))},
                {QStringLiteral("fiscal_at"), textOrNull(q.value(5))},
                {QStringLiteral("uploaded_at"), isoMoment(q.value(6).toLongLong())}});
        }
    }
    for (QJsonObject& claim : claims) {
        const auto it = byClaim.find(claim.value(QStringLiteral("id")).toString());
        if (it != byClaim.end()) {
            claim.insert(QStringLiteral("receipts"), it->second);
        }
    }
}

// Reads one claim by id with its receipts, or nothing when no row has that id.
std::optional<QJsonObject> oneClaim(Database& db, const QString& id) {
    QSqlQuery q = db.run(kClaimColumns + QStringLiteral(" WHERE c.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    std::vector<QJsonObject> one{claimJson(q)};
    // Ends the claim read before attachReceipts queries the same database.
    q.finish();
    attachReceipts(db, one);
    return one.front();
}

// A missing claim and a claim of a person the caller can't see both give nothing, so callers
// answer both in the same way.
std::optional<QJsonObject> visibleClaim(Call& call, const QString& id) {
    auto claim = oneClaim(call.db(), id);
    if (!claim || !visiblePerson(call, claim->value(QStringLiteral("accountable_person_id")).toString())) {
        return std::nullopt;
    }
    return claim;
}

// The conditions of the claim list, as its query string gives them.
std::optional<Category> findCategory(Database& db, const QString& id) {
    // Returns the category whether it is active or not; for the flags, 1 reads as true and any
    // other value as false.
    QSqlQuery q = db.run(QStringLiteral("SELECT id, title, needs_recipient, creates_debt, creates_debt_type,"
                                        " link_to_advance, is_active FROM expense_categories WHERE id = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    // The values follow the declaration order of Category's fields because the struct is built by
    // aggregate initialisation; reordering the struct needs the same change here.
    return Category{q.value(0).toString(),   q.value(1).toString(), q.value(2).toInt() == 1,
                    q.value(3).toInt() == 1, q.value(4).toString(), q.value(5).toInt() == 1,
                    q.value(6).toInt() == 1};
}

} // namespace demo::accountable
