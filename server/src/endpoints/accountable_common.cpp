/*
 * Reads accountable persons, sums their cash movements into balances, turns both into JSON and
 * holds helpers the accountable endpoints share. loadMovements runs one grouped SUM per kind of
 * row through addSums into a Movements per person. balanceOf turns that into a Balance, which
 * balanceJson and personJson render. personCardJson rereads the person and compares the computed
 * balance with the stored ledger that moveLedger adjusts. The other helpers convert nullable
 * columns, notify users, check a reversal basis, build refusals, read boolean parameters and add
 * scope and legal entity conditions for whereClause.
 */
#include "endpoints/accountable_common.h"

#include "realtime/notifier.h"
#include "wire/envelope.h"
#include "wire/validation.h"

#include <QJsonArray>

namespace demo::accountable {

// The column positions match readPerson; the name at index 2 comes from kEmployeeName over
// employee e.
const QString kPersonColumns =
    QStringLiteral("SELECT p.id, p.employee_id, ") + kEmployeeName +
    QStringLiteral(", p.level, p.is_active, p.soft_limit, p.ledger_balance"
                   " FROM accountable_persons p JOIN employees e ON e.id = p.employee_id");

// A null soft limit leaves softLimit empty, which personJson shows as null with over_soft_limit
// false.
Person readPerson(const QSqlQuery& q) {
    Person p;
    p.id = q.value(0).toString();
    p.employeeId = q.value(1).toString();
    p.name = q.value(2).toString();
    p.level = q.value(3).toString();
    p.active = q.value(4).toInt() == 1;
    if (!q.value(5).isNull()) {
        p.softLimit = q.value(5).toLongLong();
    }
    p.ledger = q.value(6).toLongLong();
    return p;
}

namespace {

// where must compare against :v, the only value bound.
std::optional<Person> onePerson(Database& db, const QString& where, const QString& value) {
    QSqlQuery q = db.run(kPersonColumns + QStringLiteral(" WHERE ") + where, {{QStringLiteral(":v"), value}});
    if (!q.next()) {
        return std::nullopt;
    }
    return readPerson(q);
}

// Adds SUM(amount) per person of one kind of row into the movements.
void addSums(Database& db, std::map<QString, Movements>& out, const QString& personColumn,
             const QString& table, const QString& condition, Kopecks Movements::*field,
             const QString& onlyPersonId) {
    // personColumn, table and condition are spliced into the SQL text and only the person id is
    // bound; loadMovements passes fixed strings for them.
    QString sql =
        QStringLiteral("SELECT %1, sum(amount) FROM %2 WHERE %3").arg(personColumn, table, condition);
    Binds binds;
    // An empty onlyPersonId sums for every person.
    if (!onlyPersonId.isEmpty()) {
        sql += QStringLiteral(" AND %1 = :p").arg(personColumn);
        binds.emplace_back(QStringLiteral(":p"), onlyPersonId);
    }
    sql += QStringLiteral(" GROUP BY %1").arg(personColumn);
    QSqlQuery q = db.run(sql, binds);
    while (q.next()) {
        // Adds into the member chosen by the pointer, e.g. &Movements::issues. A person with no
        // rows of this kind gets no entry from this call.
        out[q.value(0).toString()].*field += q.value(1).toLongLong();
    }
}

// Sends the same notification to each user in turn; an empty list sends nothing.
void notifyUsers(Call& call, const QStringList& userIds, const QString& typeCode, const QString& typeTitle,
                 const QString& title, const QString& body, const QString& entity, const QString& entityId) {
    for (const QString& userId : userIds) {
        call.services.notifier.notify({userId, typeCode, typeTitle, title, body, entity, entityId, {}},
                                      call.nowMs);
    }
}

} // namespace

std::optional<Person> findPerson(Database& db, const QString& id) {
    return onePerson(db, QStringLiteral("p.id = :v"), id);
}

std::optional<Person> personOfEmployee(Database& db, const QString& employeeId) {
    return onePerson(db, QStringLiteral("p.employee_id = :v"), employeeId);
}

// The All scope sees every person. Otherwise a caller sees only the person of his own employee,
// and a caller with no employee sees none.
bool sees(const Caller& caller, const Person& person) {
    return caller.scope == Scope::All || (caller.employeeId && *caller.employeeId == person.employeeId);
}

// A missing person and a hidden one give the same empty result.
std::optional<Person> visiblePerson(Call& call, const QString& id) {
    auto person = findPerson(call.db(), id);
    if (!person || !sees(*call.caller, *person)) {
        return std::nullopt;
    }
    return person;
}

// Gives nothing when the caller has no employee or that employee has no accountable person.
std::optional<Person> ownPerson(Call& call) {
    if (!call.caller->employeeId) {
        return std::nullopt;
    }
    return personOfEmployee(call.db(), *call.caller->employeeId);
}

// With an empty onlyPersonId the map has an entry for each person with at least one counted row.
std::map<QString, Movements> loadMovements(Database& db, const QString& onlyPersonId) {
    std::map<QString, Movements> out;
    // Every issue and return row counts with its sign: a reversing entry is the negative of the entry it
    // cancels, so the pair adds up to nothing.
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("cash_issues"), QStringLiteral("1"),
            &Movements::issues, onlyPersonId);
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("cash_returns"), QStringLiteral("1"),
            &Movements::returns, onlyPersonId);
    // A transfer counts only once accepted, into the receiver's transfersIn and the sender's
    // transfersOut; pending transfers go to pendingIn and pendingOut instead.
    addSums(db, out, QStringLiteral("to_person_id"), QStringLiteral("cash_transfers"),
            QStringLiteral("status = 'accepted'"), &Movements::transfersIn, onlyPersonId);
    addSums(db, out, QStringLiteral("from_person_id"), QStringLiteral("cash_transfers"),
            QStringLiteral("status = 'accepted'"), &Movements::transfersOut, onlyPersonId);
    addSums(db, out, QStringLiteral("to_person_id"), QStringLiteral("cash_transfers"),
            QStringLiteral("status = 'pending'"), &Movements::pendingIn, onlyPersonId);
    addSums(db, out, QStringLiteral("from_person_id"), QStringLiteral("cash_transfers"),
            QStringLiteral("status = 'pending'"), &Movements::pendingOut, onlyPersonId);
    // A claim counts as confirmed from its acceptance on; a reversed acceptance keeps its row and gets a
    // negative reversing row that was "accepted" at the moment of the reversal.
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("expense_claims"),
            QStringLiteral("accepted_at IS NOT NULL"), &Movements::claimsAccepted, onlyPersonId);
    // The submitted and rejected sums go by current status, unlike the accepted sum, which goes by
    // accepted_at.
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("expense_claims"),
            QStringLiteral("status = 'submitted'"), &Movements::claimsSubmitted, onlyPersonId);
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("expense_claims"),
            QStringLiteral("status = 'rejected'"), &Movements::claimsRejected, onlyPersonId);
    addSums(db, out, QStringLiteral("person_id"), QStringLiteral("accountable_write_offs"),
            QStringLiteral("1"), &Movements::writtenOff, onlyPersonId);
    return out;
}

// all[personId] default-constructs a Movements when the person has no rows at all, so such a
// person still gets a balance.
Balance loadBalance(Database& db, const QString& personId) {
    auto all = loadMovements(db, personId);
    return balanceOf(all[personId]);
}

// The money a person received: posted, non-reversing, positive issues plus accepted incoming
// transfers, each as a date and an amount. The query has no ORDER BY, so the order of rows is not
// fixed.
std::map<QString, std::vector<Receipt>> loadReceipts(Database& db, const QString& onlyPersonId) {
    QString sql = QStringLiteral("SELECT person_id, issued_at, amount FROM cash_issues"
                                 " WHERE status = 'posted' AND reversal_of_id IS NULL AND amount > 0%1"
                                 " UNION ALL SELECT to_person_id, transferred_at, amount FROM cash_transfers"
                                 " WHERE status = 'accepted'%2");
    Binds binds;
    if (onlyPersonId.isEmpty()) {
        // %1 and %2 become nothing or a person condition on each half of the UNION; both halves
        // use the one :p.
        sql = sql.arg(QString(), QString());
    } else {
        sql = sql.arg(QStringLiteral(" AND person_id = :p"), QStringLiteral(" AND to_person_id = :p"));
        binds.emplace_back(QStringLiteral(":p"), onlyPersonId);
    }
    std::map<QString, std::vector<Receipt>> out;
    QSqlQuery q = db.run(sql, binds);
    while (q.next()) {
        // A date that isn't ISO text gives an invalid QDate.
        out[q.value(0).toString()].push_back(
            {QDate::fromString(q.value(1).toString(), Qt::ISODate), q.value(2).toLongLong()});
    }
    return out;
}

// Adds delta in SQL, so a negative delta lowers the ledger; an unknown id changes no row.
void moveLedger(Database& db, const QString& personId, Kopecks delta) {
    db.run(
        QStringLiteral("UPDATE accountable_persons SET ledger_balance = ledger_balance + :d WHERE id = :id"),
        {{QStringLiteral(":d"), QVariant::fromValue<qint64>(delta)}, {QStringLiteral(":id"), personId}});
}

QJsonObject balanceJson(const Balance& b) {
    return {{QStringLiteral("issued"), b.issued},
            {QStringLiteral("written_off"), b.writtenOff},
            {QStringLiteral("confirmed"), b.confirmed},
            {QStringLiteral("under_review"), b.underReview},
            {QStringLiteral("rejected"), b.rejected},
            {QStringLiteral("unconfirmed_balance"), b.unconfirmedBalance},
            {QStringLiteral("not_reported"), b.notReported},
            {QStringLiteral("in_transit_out"), b.inTransitOut},
            {QStringLiteral("in_transit_in"), b.inTransitIn},
            {QStringLiteral("company_owes"), b.companyOwes()},
            {QStringLiteral("explanation"), explanation(b)}};
}

// over_soft_limit is strict: with a limit of 500000, an unconfirmed balance of 500000 gives false
// and 500001 gives true.
QJsonObject personJson(const Person& p, const Balance& b, std::optional<qint64> oldestDays) {
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("employee_id"), p.employeeId},
        {QStringLiteral("employee_name"), p.name},
        {QStringLiteral("level"), p.level},
        {QStringLiteral("is_active"), p.active},
        {QStringLiteral("soft_limit"), p.softLimit ? QJsonValue(*p.softLimit) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("over_soft_limit"), p.softLimit.has_value() && b.unconfirmedBalance > *p.softLimit},
        {QStringLiteral("balance"), balanceJson(b)},
        {QStringLiteral("oldest_unreported_days"),
         oldestDays ? QJsonValue(*oldestDays) : QJsonValue(QJsonValue::Null)},
    };
}

QJsonObject personCardJson(Database& db, const Person& p, const QDate& today) {
    // The ledger is read afresh: the caller's copy may predate the operation that just moved it.
    const auto fresh = findPerson(db, p.id);
    // Falls back to the given copy if the person can no longer be read.
    const Person& person = fresh ? *fresh : p;
    const Balance b = loadBalance(db, person.id);
    auto receipts = loadReceipts(db, person.id);
    // receipts[person.id] gives an empty list for a person with no receipts.
    QJsonObject out = personJson(person, b, oldestUnreportedDays(receipts[person.id], b.notReported, today));
    // Compares the balance computed from the movements with the stored ledger; the card carries
    // the result, its text and the delta.
    const Invariant check = checkInvariant(b, person.ledger);
    out.insert(QStringLiteral("invariant_ok"), check.ok);
    out.insert(QStringLiteral("invariant_text"), check.text);
    out.insert(QStringLiteral("invariant_delta"), check.delta);
    return out;
}

// SQL NULL becomes JSON null instead of an empty string; integerOrNull and momentOrNull do the
// same for numbers and moments.
QJsonValue textOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
}

QJsonValue integerOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toLongLong());
}

QJsonValue momentOrNull(const QVariant& msecs) {
    return msecs.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(isoMoment(msecs.toLongLong()));
}

// Notifies every active user account tied to the employee; an employee with no such user gets
// nothing.
void notifyEmployee(Call& call, const QString& employeeId, const QString& typeCode, const QString& typeTitle,
                    const QString& title, const QString& body, const QString& entity,
                    const QString& entityId) {
    QStringList users;
    QSqlQuery q = call.db().run(
        QStringLiteral("SELECT id FROM users WHERE employee_id = :e AND is_active = 1 ORDER BY id"),
        {{QStringLiteral(":e"), employeeId}});
    while (q.next()) {
        users.append(q.value(0).toString());
    }
    notifyUsers(call, users, typeCode, typeTitle, title, body, entity, entityId);
}

void notifyHolders(Call& call, const QString& permission, const QString& typeCode, const QString& typeTitle,
                   const QString& title, const QString& body, const QString& entity,
                   const QString& entityId) {
    QStringList users;
    // DISTINCT gives a user who holds the permission through several roles only one notification;
    // the caller is left out.
    QSqlQuery q = call.db().run(
        QStringLiteral("SELECT DISTINCT u.id FROM users u JOIN user_roles ur ON ur.user_id = u.id"
                       " JOIN role_permissions rp ON rp.role_code = ur.role_code"
                       " WHERE rp.permission_code = :c AND u.is_active = 1 AND u.id <> :me ORDER BY u.id"),
        {{QStringLiteral(":c"), permission}, {QStringLiteral(":me"), call.caller->userId}});
    while (q.next()) {
        users.append(q.value(0).toString());
    }
    notifyUsers(call, users, typeCode, typeTitle, title, body, entity, entityId);
}

// A 422 that names the field, for a basis shorter than kMinReversalBasis.
Response reversalBasisTooShort(const QString& field) {
    return refuse(422, {QStringLiteral("validation_failed"),
                        QStringLiteral("Основание отмены слишком короткое"),
                        QStringLiteral("Отмена остаётся в истории навсегда; нужно не меньше %1 знаков.")
                            .arg(kMinReversalBasis),
                        QStringLiteral("напишите, почему запись отменяется"),
                        {{field, QStringLiteral("Не короче %1 знаков").arg(kMinReversalBasis)}},
                        {}});
}

// Errors from reading the body give a validation refusal. Otherwise a text shorter than
// kMinReversalBasis, counted in UTF-16 units by QString::size, gives reversalBasisTooShort. No
// refusal is set only when both checks pass.
ReversalBasis readReversalBasis(const QJsonObject& json) {
    BodyReader body(json);
    ReversalBasis basis;
    basis.text = body.requiredText(QStringLiteral("basis"), 1000, QStringLiteral("Напишите основание"));
    if (!body.ok()) {
        basis.refusal = refusals::invalid(body.errors());
    } else if (basis.text.size() < kMinReversalBasis) {
        basis.refusal = reversalBasisTooShort(QStringLiteral("basis"));
    }
    return basis;
}

// A 404 with one explanation for records that are deleted, hidden or stale.
Response notFound(const QString& message) {
    return refuse(404, {QStringLiteral("not_found"),
                        message,
                        QStringLiteral("Запись удалена, недоступна вам или ссылка устарела."),
                        QStringLiteral("обновите список и откройте запись заново"),
                        {},
                        {}});
}

// Only the exact lowercase words count: "1" or "True" records an error and gives nothing, while an
// absent parameter gives nothing without an error.
std::optional<bool> boolParam(const Request& request, const QString& name, QMap<QString, QString>& errors) {
    const QString value = request.param(name);
    if (value.isNull()) {
        return std::nullopt;
    }
    if (value == QLatin1String("true")) {
        return true;
    }
    if (value == QLatin1String("false")) {
        return false;
    }
    errors.insert(name, QStringLiteral("true или false"));
    return std::nullopt;
}

// The same scope rule as sees, written as a condition on alias p, so the query must join
// accountable_persons as p.
void addPersonScope(const Caller& caller, QStringList& where, Binds& binds) {
    if (caller.scope == Scope::All) {
        return;
    }
    where.append(QStringLiteral("p.employee_id = :own_employee"));
    binds.emplace_back(QStringLiteral(":own_employee"), caller.employeeId.value_or(QString()));
}

// A null entity adds nothing. Otherwise a person qualifies by any cash issue from the entity or by
// an assignment to it that covers today; ISO date strings compare as text in date order.
void addEntityMembership(const QString& entity, const QDate& today, QStringList& where, Binds& binds) {
    if (entity.isNull()) {
        return;
    }
    where.append(QStringLiteral(
        "(EXISTS (SELECT 1 FROM cash_issues i WHERE i.person_id = p.id AND i.legal_entity_id = :le)"
        " OR EXISTS (SELECT 1 FROM assignments a WHERE a.employee_id = p.employee_id"
        " AND a.legal_entity_id = :le AND a.date_from <= :today"
        " AND (a.date_to IS NULL OR a.date_to >= :today)))"));
    binds.emplace_back(QStringLiteral(":le"), entity);
    binds.emplace_back(QStringLiteral(":today"), today.toString(Qt::ISODate));
}

// An empty list gives an empty string; otherwise the text starts with a space so it can follow the
// FROM part directly.
QString whereClause(const QStringList& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

// The total is the count of the items given, so callers pass the whole list.
QJsonObject listOf(const QJsonArray& items, qint64 nowMs) {
    return listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(nowMs));
}

} // namespace demo::accountable
