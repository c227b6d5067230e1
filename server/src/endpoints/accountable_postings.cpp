// Accountable cash posted by the desk: issues and returns, their lists and their reversals.
#include "endpoints/accountable_common.h"
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/accountable_reversal.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace demo {

namespace {

using namespace accountable;

// The two kinds of posted cash rows differ only in a few columns; one description serves both.
struct Posting {
    QString table;        // cash_issues / cash_returns
    QString dateColumn;   // issued_at / returned_at
    QString auditEntity;  // cash_issue / cash_return
    QString notFoundText; // "Выдача не найдена"
    // Chooses the three extra issue columns, the shape of the reversing insert, and the sign of a
    // reversal's ledger move.
    bool isIssue = true;
};

// Issues and returns are each described once here and passed by reference to the shared list, read
// and reversal code.
const Posting kIssue{QStringLiteral("cash_issues"), QStringLiteral("issued_at"), QStringLiteral("cash_issue"),
                     QStringLiteral("Выдача не найдена"), true};
const Posting kReturn{QStringLiteral("cash_returns"), QStringLiteral("returned_at"),
                      QStringLiteral("cash_return"), QStringLiteral("Возврат не найден"), false};

// Column positions are fixed: 0 id, 1 person, 2 name, 3 amount, 4 method, 5 status, 6 date, 7
// reversal_of_id, 8 basis, 9 created_at, 10 balance_after. Issues append 11 legal entity, 12
// number and 13 purpose. postingJson reads by these positions, so the two must change together.
// For returns %2 is empty.
QString postingColumns(const Posting& kind) {
    return QStringLiteral("SELECT r.id, r.person_id, ") + kEmployeeName +
           QStringLiteral(
               ", r.amount, r.method, r.status, r.%1, r.reversal_of_id, r.reversal_basis, r.created_at,"
               " r.balance_after%2 FROM %3 r JOIN accountable_persons p ON p.id = r.person_id"
               " JOIN employees e ON e.id = p.employee_id")
               .arg(kind.dateColumn,
                    kind.isIssue ? QStringLiteral(", r.legal_entity_id, r.number, r.purpose") : QString(),
                    kind.table);
}

// The date goes out under the table's own column name, issued_at or returned_at. warning starts
// null and idempotent_replay false; the registering calls overwrite warning.
QJsonObject postingJson(const Posting& kind, const QSqlQuery& q) {
    QJsonObject out{{QStringLiteral("id"), q.value(0).toString()},
                    {QStringLiteral("accountable_person_id"), q.value(1).toString()},
                    {QStringLiteral("employee_name"), q.value(2).toString()},
                    {QStringLiteral("amount"), q.value(3).toLongLong()},
                    {QStringLiteral("method"), q.value(4).toString()},
                    {QStringLiteral("status"), q.value(5).toString()},
                    {kind.dateColumn, q.value(6).toString()},
                    {QStringLiteral("reversal_of_id"), textOrNull(q.value(7))},
                    {QStringLiteral("reversal_basis"), textOrNull(q.value(8))},
                    {QStringLiteral("created_at"), isoMoment(q.value(9).toLongLong())},
                    {QStringLiteral("balance_after"), integerOrNull(q.value(10))},
                    {QStringLiteral("warning"), QJsonValue(QJsonValue::Null)},
                    {QStringLiteral("idempotent_replay"), false}};
    if (kind.isIssue) {
        out.insert(QStringLiteral("legal_entity_id"), q.value(11).toString());
        out.insert(QStringLiteral("number"), textOrNull(q.value(12)));
        out.insert(QStringLiteral("purpose"), textOrNull(q.value(13)));
    }
    return out;
}

// Finds the record whoever asks; visibility is left to the callers.
std::optional<QJsonObject> onePosting(Database& db, const Posting& kind, const QString& id) {
    QSqlQuery q =
        db.run(postingColumns(kind) + QStringLiteral(" WHERE r.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return postingJson(kind, q);
}

// Newest first by posting day, then entry moment, with id breaking ties for a stable order. Since
// addPersonScope is ANDed with person_id, a caller who sees only himself and asks for someone else
// gets an empty list, not a refusal.
Response listPostings(Call& call, const Posting& kind) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    // A malformed with_reversed refuses the whole request before any query runs.
    const auto withReversed = boolParam(call.request, QStringLiteral("with_reversed"), errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    QStringList where;
    Binds binds;
    const QString personId = call.request.param(QStringLiteral("person_id"));
    if (!personId.isNull()) {
        where.append(QStringLiteral("r.person_id = :person"));
        binds.emplace_back(QStringLiteral(":person"), personId);
    }
    // By default both reversed records and the reversing entries themselves are hidden.
    // with_reversed=true shows both, the pairs cancelling each other in the amounts.
    if (!withReversed.value_or(false)) {
        where.append(QStringLiteral("r.status = 'posted' AND r.reversal_of_id IS NULL"));
    }
    addPersonScope(*call.caller, where, binds);
    QSqlQuery q =
        call.db().run(postingColumns(kind) + whereClause(where) +
                          QStringLiteral(" ORDER BY r.%1 DESC, r.created_at DESC, r.id").arg(kind.dateColumn),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(postingJson(kind, q));
    }
    return Response::json(listOf(items, call.nowMs));
}

// Reads the fields an issue and a return share; fills person, amount and method or marks the body.
struct PostingIn {
    // Empty when the id was missing or names a person the caller may not see.
    std::optional<Person> person;
    qint64 amount = 0;
    QString method;
};

// Every problem is recorded in the body instead of returning early, so all field errors reach the
// client together. The person is looked up only when an id was given, since an empty id already
// fails as required.
PostingIn readPostingIn(Call& call, BodyReader& body) {
    PostingIn in;
    const QString personId = body.requiredText(QStringLiteral("accountable_person_id"), 100,
                                               QStringLiteral("Выберите подотчётное лицо"));
    if (!personId.isEmpty()) {
        in.person = visiblePerson(call, personId);
        if (!in.person) {
            body.fail(QStringLiteral("accountable_person_id"),
                      QStringLiteral("Нет такого подотчётного лица"));
        }
    }
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    // The range check records its own error for bad values. Only when nothing was sent at all and
    // no error exists yet is the missing-amount message added; in.amount is then 0, used only
    // after body.ok() has been checked.
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    in.amount = amount.value.value_or(0);
    in.method = body.requiredText(QStringLiteral("method"), 20, QStringLiteral("Выберите способ"));
    // An empty method already failed as required; a non-empty one must be exactly "cash" or
    // "transfer".
    if (!in.method.isEmpty() && !kMethods.contains(in.method)) {
        body.fail(QStringLiteral("method"), QStringLiteral("cash или transfer"));
    }
    return in;
}

// All validation finishes before the transaction opens. Inside it, the number, ledger, row, audit
// and notification are written together and committed at the end.
Response registerIssue(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.issue")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    PostingIn in = readPostingIn(call, body);
    const QString entity = body.requiredText(QStringLiteral("legal_entity_id"), 100,
                                             QStringLiteral("Выберите юридическое лицо"));
    Database& db = call.db();
    // The entity must exist and be active; only checked when one was given.
    if (!entity.isEmpty() &&
        db.scalar(QStringLiteral("SELECT count(*) FROM legal_entities WHERE id = :id AND is_active = 1"),
                  {{QStringLiteral(":id"), entity}})
                .toInt() == 0) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    const Sent<QString> purpose = body.text(QStringLiteral("purpose"), 500);
    // Only issues refuse a person whose accountability is switched off; registerReturn has no such
    // check and takes money back from him.
    if (in.person && !in.person->active) {
        body.fail(QStringLiteral("accountable_person_id"),
                  QStringLiteral("Подотчётность человека выключена: сначала включите её в настройках"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // body.ok() means the person field passed, so in.person holds a value here.
    const Person& p = *in.person;

    Transaction tx(db);
    const QString id = crypto::randomUuid();
    // Numbers run per legal entity over issues that are not reversing entries, which are inserted
    // with a NULL number. With four such issues the new one gets 5. The count is taken inside the
    // transaction and stored as text.
    const qint64 number =
        db.scalar(QStringLiteral("SELECT count(*) + 1 FROM cash_issues WHERE legal_entity_id = :le"
                                 " AND reversal_of_id IS NULL"),
                  {{QStringLiteral(":le"), entity}})
            .toLongLong();
    moveLedger(db, p.id, in.amount);
    // The new row is not inserted yet, so its amount is added to the balance loaded: 3 000 on hand
    // plus an issue of 2 000 stores balance_after 5 000.
    const Kopecks balanceAfter = loadBalance(db, p.id).unconfirmedBalance + in.amount;
    db.run(QStringLiteral("INSERT INTO cash_issues (id, person_id, legal_entity_id, number, amount, method,"
                          " purpose, status, issued_at, balance_after, created_at, created_by)"
                          " VALUES (:id, :p, :le, :n, :a, :m, :pu, 'posted', :d, :b, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":p"), p.id},
            {QStringLiteral(":le"), entity},
            {QStringLiteral(":n"), QString::number(number)},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(in.amount)},
            {QStringLiteral(":m"), in.method},
            {QStringLiteral(":pu"), purpose.value ? QVariant(*purpose.value) : QVariant()},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    // Re-read so the answer is the row exactly as stored.
    QJsonObject out = *onePosting(db, kIssue, id);
    // The warning compares the new balance with the person's soft limit and never stops the issue.
    const auto warning = issueWarning(p.name, balanceAfter, p.softLimit);
    out.insert(QStringLiteral("warning"), warning ? QJsonValue(*warning) : QJsonValue(QJsonValue::Null));
    // The audit keeps the stored record without the response-only fields.
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("warning"));
    auditCreation(call, kIssue.auditEntity, id, audited);
    // Sent before commit with the purpose as body, or an empty body when none was given.
    notifyEmployee(call, p.employeeId, QStringLiteral("cash_issue"), QStringLiteral("Выдача под отчёт"),
                   QStringLiteral("Вам выдано под отчёт %1").arg(formatRubles(in.amount)),
                   purpose.value.value_or(QString()), QStringLiteral("cash_issue"), id);
    tx.commit();
    return Response::json(out, 201);
}

// Same reading and ledger order as an issue, but with no legal entity, no number, no active check
// and no notification.
Response registerReturn(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.accountable.return")})) {
        return *refusal;
    }
    BodyReader body(call.body);
    PostingIn in = readPostingIn(call, body);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const Person& p = *in.person;
    Database& db = call.db();
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    moveLedger(db, p.id, -in.amount);
    // A return larger than the balance is taken: the cash is at the desk, and the company now owes him.
    const Kopecks balanceAfter = loadBalance(db, p.id).unconfirmedBalance - in.amount;
    db.run(QStringLiteral("INSERT INTO cash_returns (id, person_id, amount, method, status, returned_at,"
                          " balance_after, created_at, created_by)"
                          " VALUES (:id, :p, :a, :m, 'posted', :d, :b, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":p"), p.id},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(in.amount)},
            {QStringLiteral(":m"), in.method},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    QJsonObject out = *onePosting(db, kReturn, id);
    const auto warning = returnWarning(balanceAfter);
    out.insert(QStringLiteral("warning"), warning ? QJsonValue(*warning) : QJsonValue(QJsonValue::Null));
    QJsonObject audited = out;
    audited.remove(QStringLiteral("idempotent_replay"));
    audited.remove(QStringLiteral("warning"));
    auditCreation(call, kReturn.auditEntity, id, audited);
    tx.commit();
    return Response::json(out, 201);
}

// The refusal of a record that may not be reversed (reversal() in rules/accountable_reversal.h).
std::optional<Response> postingNotReversible(const QJsonObject& record) {
    // reversal() gets whether the record is itself a reversing entry, its status, and the status
    // that counts as in force. AlreadyReversed and NotInForce share the already_reversed refusal.
    switch (reversal(!record.value(QStringLiteral("reversal_of_id")).isNull(),
                     record.value(QStringLiteral("status")).toString(), QStringLiteral("posted"))) {
    case Reversal::Allowed:
        return std::nullopt;
    case Reversal::ReversingEntry:
        return refuse(409,
                      {QStringLiteral("reversal_not_reversible"),
                       QStringLiteral("Обратную запись отменить нельзя"),
                       QStringLiteral("Эта запись сама отменяет другую; отмена отмены в денежной истории "
                                      "не делается."),
                       QStringLiteral("если отменили по ошибке, оформите операцию заново"),
                       {},
                       {}});
    case Reversal::AlreadyReversed:
    case Reversal::NotInForce:
        break;
    }
    return refuse(409, {QStringLiteral("already_reversed"),
                        QStringLiteral("Запись уже отменена"),
                        QStringLiteral("У неё есть обратная запись; второй раз её не отменяют."),
                        QStringLiteral("обновите список"),
                        {},
                        {}});
}

// Adds the negative of the record, dated today, as its reversing entry and returns the entry's id.
QString insertPostingReversal(Call& call, const Posting& kind, const QString& id, const QString& basis,
                              Kopecks balanceAfter) {
    // Copies the original row with INSERT … SELECT: the amount negated, dated today and linked by
    // reversal_of_id. An issue's copy gets a NULL number, so it neither takes a number nor counts
    // toward the next one.
    const QString reversalId = crypto::randomUuid();
    const QString sql =
        kind.isIssue
            ? QStringLiteral(
                  "INSERT INTO cash_issues (id, person_id, legal_entity_id, number, amount, method, purpose,"
                  " status, issued_at, reversal_of_id, reversal_basis, balance_after, created_at, created_by)"
                  " SELECT :nid, person_id, legal_entity_id, NULL, -amount, method, purpose, 'posted', :d, "
                  "id,"
                  " :basis, :b, :t, :u FROM cash_issues WHERE id = :id")
            : QStringLiteral("INSERT INTO cash_returns (id, person_id, amount, method, status, returned_at, "
                             "reversal_of_id,"
                             " reversal_basis, balance_after, created_at, created_by)"
                             " SELECT :nid, person_id, -amount, method, 'posted', :d, id, :basis, :b, :t, :u"
                             " FROM cash_returns WHERE id = :id");
    call.db().run(sql, {{QStringLiteral(":nid"), reversalId},
                        {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
                        {QStringLiteral(":basis"), basis},
                        {QStringLiteral(":b"), QVariant::fromValue<qint64>(balanceAfter)},
                        {QStringLiteral(":t"), call.nowMs},
                        {QStringLiteral(":u"), call.caller->userId},
                        {QStringLiteral(":id"), id}});
    return reversalId;
}

// A reversal adds the negative of the record with a reference to it and marks the record reversed.
Response reversePosting(Call& call, const Posting& kind) {
    // Checks run in order: permission, basis, existence, visibility, reversibility, and only then
    // the transaction.
    if (auto refusal = call.require({QStringLiteral("core.accountable.reverse")})) {
        return *refusal;
    }
    const ReversalBasis reversalBasis = readReversalBasis(call.body);
    if (reversalBasis.refusal) {
        return *reversalBasis.refusal;
    }
    const QString& basis = reversalBasis.text;
    Database& db = call.db();
    const QString id = call.params.at(0);
    const auto record = onePosting(db, kind, id);
    if (!record) {
        return notFound(kind.notFoundText);
    }
    // A record of a person out of sight answers exactly like a missing one.
    const auto p = visiblePerson(call, record->value(QStringLiteral("accountable_person_id")).toString());
    if (!p) {
        return notFound(kind.notFoundText);
    }
    if (auto refusal = postingNotReversible(*record)) {
        return *refusal;
    }
    const qint64 amount = record->value(QStringLiteral("amount")).toInteger();
    Transaction tx(db);
    // An issue reversed lowers the balance, a return reversed raises it again.
    const Kopecks delta = kind.isIssue ? -amount : amount;
    moveLedger(db, p->id, delta);
    // Reversing an issue of 2 000 at a balance of 5 000 gives delta -2 000 and a balance_after of
    // 3 000, stored on the reversing entry.
    const Kopecks balanceAfter = loadBalance(db, p->id).unconfirmedBalance + delta;
    const QString reversalId = insertPostingReversal(call, kind, id, basis, balanceAfter);
    // The original keeps its row, takes status 'reversed' and the same basis; the reversing entry
    // points back to it.
    db.run(QStringLiteral("UPDATE %1 SET status = 'reversed', reversal_basis = :basis WHERE id = :id")
               .arg(kind.table),
           {{QStringLiteral(":basis"), basis}, {QStringLiteral(":id"), id}});
    // The audit is written against the original record, with the status change, the new link and
    // the basis.
    writeAudit(db,
               {call.caller->userId, kind.auditEntity, id, QStringLiteral("reverse"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("posted")},
                                         {QStringLiteral("to"), QStringLiteral("reversed")}}},
                            {QStringLiteral("reversed_by_id"),
                             QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                         {QStringLiteral("to"), reversalId}}}},
                basis},
               call.nowMs);
    // The answer is the cancelled record as it now stands, with the balance the reversal left.
    QJsonObject out = *onePosting(db, kind, id);
    // Overwrites the original's own stored balance_after with the balance after the reversal.
    out.insert(QStringLiteral("balance_after"), balanceAfter);
    // Only a cancelled issue is told to the employee; reversing a return notifies no one.
    if (kind.isIssue) {
        notifyEmployee(call, p->employeeId, QStringLiteral("cash_issue"), QStringLiteral("Выдача под отчёт"),
                       QStringLiteral("Выдача %1 отменена").arg(formatRubles(amount)), basis,
                       QStringLiteral("cash_issue"), id);
    }
    tx.commit();
    return Response::json(out);
}

} // namespace

// Issues and returns share their list and reverse handlers through the two Posting descriptions;
// only creation has a handler of its own.
void addAccountablePostingRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/issues"), Guard::Signed,
               [](Call& call) { return listPostings(call, kIssue); });
    router.add("POST", QStringLiteral("/api/v1/accountable/issues"), Guard::Signed, registerIssue);
    router.add("POST", QStringLiteral("/api/v1/accountable/issues/{id}/reverse"), Guard::Signed,
               [](Call& call) { return reversePosting(call, kIssue); });
    router.add("GET", QStringLiteral("/api/v1/accountable/returns"), Guard::Signed,
               [](Call& call) { return listPostings(call, kReturn); });
    router.add("POST", QStringLiteral("/api/v1/accountable/returns"), Guard::Signed, registerReturn);
    router.add("POST", QStringLiteral("/api/v1/accountable/returns/{id}/reverse"), Guard::Signed,
               [](Call& call) { return reversePosting(call, kReturn); });
}

} // namespace demo
