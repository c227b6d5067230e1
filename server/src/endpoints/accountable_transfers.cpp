// Accountable cash passed from one person to another: the transfer, its list, and the receiver's answer.
#include "endpoints/accountable_common.h"
#include "endpoints/creation_audit.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/accountable_transfer.h"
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

// The only values a status filter in the list may name; any other value refuses the whole list
// request rather than being dropped from the filter.
const QStringList kTransferStatuses = {QStringLiteral("pending"), QStringLiteral("accepted"),
                                       QStringLiteral("declined"), QStringLiteral("reversed")};

// transferJson reads these columns by position, so their order here and the indexes there must
// change together. Each name is last, first and middle joined by spaces; when middle_name is NULL,
// ' ' || NULL is NULL in SQL and coalesce turns it into an empty string, so no trailing space is
// left. Both sides are joined through accountable_persons to employees, so a transfer whose person
// or employee row is missing drops out of every query built on these columns.
const QString kTransferColumns =
    QStringLiteral("SELECT t.id, t.from_person_id, ") +
    QStringLiteral("(fe.last_name || ' ' || fe.first_name || "
                   "coalesce(' ' || fe.middle_name, ''))") +
    QStringLiteral(
        ", t.to_person_id, (te.last_name || ' ' || te.first_name || coalesce(' ' || te.middle_name, ''))"
        ", t.amount, t.status, t.basis, t.transferred_at, t.confirmed_at, t.confirmed_by, t.declined_at,"
        " t.decline_reason, t.created_at, t.sender_balance_after, t.receiver_balance_after"
        " FROM cash_transfers t"
        " JOIN accountable_persons fp ON fp.id = t.from_person_id"
        " JOIN employees fe ON fe.id = fp.employee_id"
        " JOIN accountable_persons tp ON tp.id = t.to_person_id"
        " JOIN employees te ON te.id = tp.employee_id");

// Builds the wire form of one kTransferColumns row: nullable columns become JSON null, created_at
// is stored in milliseconds and turned into an ISO moment, and idempotent_replay is always false
// in what this builds.
QJsonObject transferJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("from_person_id"), q.value(1).toString()},
            {QStringLiteral("from_employee_name"), q.value(2).toString()},
            {QStringLiteral("to_person_id"), q.value(3).toString()},
            {QStringLiteral("to_employee_name"), q.value(4).toString()},
            {QStringLiteral("amount"), q.value(5).toLongLong()},
            {QStringLiteral("status"), q.value(6).toString()},
            {QStringLiteral("basis"), textOrNull(q.value(7))},
            {QStringLiteral("transferred_at"), q.value(8).toString()},
            {QStringLiteral("confirmed_at"), momentOrNull(q.value(9))},
            {QStringLiteral("confirmed_by"), textOrNull(q.value(10))},
            {QStringLiteral("declined_at"), momentOrNull(q.value(11))},
            {QStringLiteral("decline_reason"), textOrNull(q.value(12))},
            {QStringLiteral("created_at"), isoMoment(q.value(13).toLongLong())},
            {QStringLiteral("sender_balance_after"), integerOrNull(q.value(14))},
            {QStringLiteral("receiver_balance_after"), integerOrNull(q.value(15))},
            {QStringLiteral("idempotent_replay"), false}};
}

// Looks a transfer up by id alone, with no scope check, so each caller that answers a user decides
// visibility itself. Returns nothing when no row matches.
std::optional<QJsonObject> oneTransfer(Database& db, const QString& id) {
    QSqlQuery q =
        db.run(kTransferColumns + QStringLiteral(" WHERE t.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return transferJson(q);
}

// Lists transfers with the newest transferred_at first; created_at and then id break ties, so the
// order stays stable between calls.
Response transfers(Call& call) {
    if (auto refusal = call.require({kPermissionView})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    const QString personId = call.request.param(QStringLiteral("person_id"));
    // The person filter matches either side, so one person's list shows both the money he sent and
    // the money he received.
    if (!personId.isNull()) {
        where.append(QStringLiteral("(t.from_person_id = :person OR t.to_person_id = :person)"));
        binds.emplace_back(QStringLiteral(":person"), personId);
    }
    const QStringList statuses =
        call.request.query.allQueryItemValues(QStringLiteral("status"), QUrl::FullyDecoded);
    // Each status gets its own bind name from its position: pending and accepted become :s0 and
    // :s1 and the clause reads t.status IN (:s0, :s1), so the values never enter the SQL text.
    if (!statuses.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            // A single unknown value refuses the request instead of being skipped, so a misspelt
            // status cannot silently widen the result.
            if (!kTransferStatuses.contains(statuses[i])) {
                return refusals::invalid(
                    {{QStringLiteral("status"), QStringLiteral("Нет такого состояния передачи")}});
            }
            const QString mark = QStringLiteral(":s%1").arg(i);
            marks.append(mark);
            binds.emplace_back(mark, statuses[i]);
        }
        where.append(QStringLiteral("t.status IN (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    // A caller without full scope sees only transfers where his own employee is the sender or the
    // receiver; a caller with no employee id has the empty string bound here.
    if (call.caller->scope != Scope::All) {
        where.append(QStringLiteral("(fp.employee_id = :own_employee OR tp.employee_id = :own_employee)"));
        binds.emplace_back(QStringLiteral(":own_employee"), call.caller->employeeId.value_or(QString()));
    }
    QSqlQuery q =
        call.db().run(kTransferColumns + whereClause(where) +
                          QStringLiteral(" ORDER BY t.transferred_at DESC, t.created_at DESC, t.id"),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(transferJson(q));
    }
    return Response::json(listOf(items, call.nowMs));
}

// True only when the caller is linked to an employee and that employee is the person's; a caller
// with no employee owns nobody.
bool isOwn(const Caller& caller, const Person& person) {
    return caller.employeeId && *caller.employeeId == person.employeeId;
}

// What a transfer request names, read and checked against the store; nothing when the body is refused.
struct TransferIn {
    Person sender;
    Person receiver;
    // In kopecks; readTransferIn only accepts values from 1 to kMaxAmount.
    Kopecks amount = 0;
    std::optional<QString> basis;
    // Taken from confirm_immediately; when true the transfer is written as accepted and both
    // ledgers move at once.
    bool confirmNow = false;
};

// Every field is read and checked before returning, so the client gets all field messages in one
// refusal instead of one per attempt.
std::optional<TransferIn> readTransferIn(Call& call, BodyReader& body) {
    const Sent<QString> fromId = body.text(QStringLiteral("from_person_id"), 100);
    const QString toId = body.requiredText(QStringLiteral("to_person_id"), 100,
                                           QStringLiteral("Выберите, кому передают деньги"));
    const Sent<qint64> amount = body.integer(QStringLiteral("amount"), 1, kMaxAmount);
    // body.integer records its own message for a bad value; the missing-amount message is added
    // only when nothing is recorded for amount yet, so a more precise message is never
    // overwritten.
    if (!amount.value && !body.errors().contains(QStringLiteral("amount"))) {
        body.fail(QStringLiteral("amount"), QStringLiteral("Укажите сумму в копейках"));
    }
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 500);
    bool confirmNow = false;
    const QJsonValue confirmValue = call.body.value(QStringLiteral("confirm_immediately"));
    // An absent or null confirm_immediately means false; any other non-boolean value is a field
    // error.
    if (!confirmValue.isUndefined() && !confirmValue.isNull()) {
        if (!confirmValue.isBool()) {
            body.fail(QStringLiteral("confirm_immediately"), QStringLiteral("true или false"));
        }
        confirmNow = confirmValue.toBool();
    }
    std::optional<Person> sender;
    // A named sender must be one the caller can see; with no sender named, the caller's own
    // accountable person is used.
    if (fromId.value) {
        sender = visiblePerson(call, *fromId.value);
        if (!sender) {
            body.fail(QStringLiteral("from_person_id"), QStringLiteral("Нет такого подотчётного лица"));
        }
    } else {
        sender = ownPerson(call);
        if (!sender) {
            body.fail(QStringLiteral("from_person_id"), QStringLiteral("Укажите, от кого передают деньги"));
        }
    }
    // The receiver is looked up whatever the caller's scope: a senior hands his cash to a colleague he does
    // not otherwise see.
    std::optional<Person> receiver;
    if (!toId.isEmpty()) {
        receiver = findPerson(call.db(), toId);
        if (!receiver) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Нет такого подотчётного лица"));
        } else if (!receiver->active) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Подотчётность получателя выключена"));
        } else if (sender && receiver->id == sender->id) {
            body.fail(QStringLiteral("to_person_id"), QStringLiteral("Передать деньги самому себе нельзя"));
        }
    }
    // Past this check both sender and receiver are present, because every path that leaves one
    // empty records a failure (an empty to_person_id through requiredText).
    if (!body.ok()) {
        return std::nullopt;
    }
    return TransferIn{*sender, *receiver, *amount.value, basis.value, confirmNow};
}

// More than the sender's free balance would go negative on one side and double on the other.
Response aboveFreeBalance(const Person& sender, const Balance& before) {
    // A negative free balance is shown as zero, so the refusal never suggests a negative limit:
    // with freeBalance at -500 the limit stated is zero.
    const Kopecks free = std::max<Kopecks>(0, before.freeBalance());
    QString hint =
        QStringLiteral("На %1 сейчас %2").arg(sender.name, formatRubles(before.unconfirmedBalance));
    // The part in transit is mentioned only when there is some, which explains why the free figure
    // is below the balance shown.
    if (before.inTransitOut > 0) {
        hint += QStringLiteral(", из них %1 уже в пути к другим").arg(formatRubles(before.inTransitOut));
    }
    hint += QStringLiteral(": передать можно не больше %1. Иначе сумма уйдёт в минус у одного и задвоится у "
                           "другого.")
                .arg(formatRubles(free));
    // The free balance also goes out as a number under free_balance, so a client can offer it
    // without parsing the text.
    return refuse(422, {QStringLiteral("amount_above_free_balance"),
                        QStringLiteral("Сумма больше свободного остатка"),
                        hint,
                        QStringLiteral("уменьшите сумму"),
                        {{QStringLiteral("amount"),
                          QStringLiteral("Не больше свободного остатка %1").arg(formatRubles(free))}},
                        QJsonObject{{QStringLiteral("free_balance"), free}}});
}

// Writes the transfer, moving both ledgers when it is confirmed at once, and returns its id.
QString insertTransfer(Call& call, const TransferIn& t, const Balance& senderBefore) {
    Database& db = call.db();
    // The id is a fresh random UUID, known before the row is written, so it can be returned, read
    // back and audited.
    const QString id = crypto::randomUuid();
    const Balance receiverBefore = loadBalance(db, t.receiver.id);
    // Both after-figures start from the balances as they stand; a pending transfer stores them
    // unchanged and a confirmed one shifts them by the amount. With the sender at 50000 kopecks,
    // the receiver at 10000 and 20000 sent with confirmation, 30000 and 30000 are stored; without
    // confirmation, 50000 and 10000.
    Kopecks senderAfter = senderBefore.unconfirmedBalance;
    Kopecks receiverAfter = receiverBefore.unconfirmedBalance;
    if (t.confirmNow) {
        senderAfter -= t.amount;
        receiverAfter += t.amount;
        // Ledgers move only for a transfer confirmed at once; a pending one moves them later, in
        // settleTransfer.
        moveLedger(db, t.sender.id, -t.amount);
        moveLedger(db, t.receiver.id, t.amount);
    }
    db.run(QStringLiteral("INSERT INTO cash_transfers (id, from_person_id, to_person_id, amount, status, "
                          "basis, transferred_at,"
                          " confirmed_at, confirmed_by, sender_balance_after, receiver_balance_after, "
                          "created_at, created_by)"
                          " VALUES (:id, :f, :to, :a, :s, :basis, :d, :ct, :cb, :sb, :rb, :t, :u)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":f"), t.sender.id},
            {QStringLiteral(":to"), t.receiver.id},
            {QStringLiteral(":a"), QVariant::fromValue<qint64>(t.amount)},
            {QStringLiteral(":s"), t.confirmNow ? QStringLiteral("accepted") : QStringLiteral("pending")},
            {QStringLiteral(":basis"), t.basis ? QVariant(*t.basis) : QVariant()},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":ct"), t.confirmNow ? QVariant::fromValue<qint64>(call.nowMs) : QVariant()},
            {QStringLiteral(":cb"), t.confirmNow ? QVariant(call.caller->displayName) : QVariant()},
            {QStringLiteral(":sb"), QVariant::fromValue<qint64>(senderAfter)},
            {QStringLiteral(":rb"), QVariant::fromValue<qint64>(receiverAfter)},
            {QStringLiteral(":t"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId}});
    return id;
}

// A transfer is entered by the finance department for both sides (confirmed at once: it enters a hand-over
// that already happened) or by the sender himself from his own balance (it then waits for the receiver).
// The rule of who may do which is transferStart() in rules/accountable_transfer.h.
Response startTransfer(Call& call) {
    const QString right = QStringLiteral("core.accountable.transfer");
    // Without the right one may only hand over one's own money; said before the body is looked at, so that
    // a stranger's form is not checked field by field.
    if (!call.caller->can(right)) {
        // Only clear cases are refused here: a caller with no accountable person, or a
        // from_person_id that is a non-empty string naming someone else. A missing or non-string
        // value goes on to readTransferIn, which defaults the sender or records the error.
        const auto own = ownPerson(call);
        const QJsonValue from = call.body.value(QStringLiteral("from_person_id"));
        if (!own || (from.isString() && !from.toString().trimmed().isEmpty() &&
                     from.toString().trimmed() != own->id)) {
            return *call.require({right});
        }
    }
    BodyReader body(call.body);
    const std::optional<TransferIn> t = readTransferIn(call, body);
    if (!t) {
        return refusals::invalid(body.errors());
    }
    // Once the body is read, the full rule decides from three facts: whether the caller holds the
    // right, whether he owns the sender, and whether immediate confirmation was asked.
    switch (transferStart(call.caller->can(right), isOwn(*call.caller, t->sender), t->confirmNow)) {
    case TransferStart::Allowed:
        break;
    case TransferStart::NeedsTransferRight:
        return *call.require({right});
    case TransferStart::SelfConfirmation:
        return refuse(403, {QStringLiteral("self_confirmation"),
                            QStringLiteral("Подтвердить получение за получателя нельзя"),
                            QStringLiteral("Вы передаёте деньги со своего остатка, а получение подтверждает "
                                           "тот, кто их взял."),
                            QStringLiteral("отправьте передачу без подтверждения — получатель подтвердит её "
                                           "сам, либо попросите оформить её финансовый отдел"),
                            {},
                            {}});
    }

    Database& db = call.db();
    // The balance read, the insert, the audit and the notice share one transaction that is
    // committed only at the end.
    Transaction tx(db);
    const Balance senderBefore = loadBalance(db, t->sender.id);
    // The check uses freeBalance, the same figure the refusal reports: with 10000 free, 10001 is
    // refused and 10000 goes through.
    if (t->amount > senderBefore.freeBalance()) {
        return aboveFreeBalance(t->sender, senderBefore);
    }
    const QString id = insertTransfer(call, *t, senderBefore);
    // Read back so the response carries the joined names and stored values; the row was written in
    // this same transaction, so it is found.
    QJsonObject out = *oneTransfer(db, id);
    QJsonObject audited = out;
    // idempotent_replay belongs to the response only, so the audited copy leaves it out.
    audited.remove(QStringLiteral("idempotent_replay"));
    auditCreation(call, QStringLiteral("cash_transfer"), id, audited, t->basis.value_or(QString()));
    const QString money = formatRubles(t->amount);
    // The receiver is told in both cases; the wording depends on whether he still has to confirm.
    notifyEmployee(
        call, t->receiver.employeeId, QStringLiteral("cash_transfer"), QStringLiteral("Передача подотчёта"),
        t->confirmNow
            ? QStringLiteral("%1 передал(а) вам %2 под отчёт").arg(t->sender.name, money)
            : QStringLiteral("%1 передаёт вам %2 — подтвердите получение").arg(t->sender.name, money),
        t->basis.value_or(QString()), QStringLiteral("cash_transfer"), id);
    tx.commit();
    return Response::json(out, 201);
}

// The receiver's answer to a transfer that waits for him (the field application asks these). The receiver
// himself answers, or the finance department for him when it is not the sender's own money.
// Moves the amount from the sender's balance to the receiver's and marks the transfer received.
void settleTransfer(Call& call, const QString& id, const Person& sender, const Person& receiver,
                    Kopecks amount) {
    Database& db = call.db();
    // The same ledger moves that insertTransfer makes for a transfer confirmed at once, made here
    // when the answer comes later.
    moveLedger(db, sender.id, -amount);
    moveLedger(db, receiver.id, amount);
    const Kopecks senderAfter = loadBalance(db, sender.id).unconfirmedBalance - amount;
    const Kopecks receiverAfter = loadBalance(db, receiver.id).unconfirmedBalance + amount;
    // confirmed_by is the answering caller's display name, which may be the receiver or finance
    // acting for him.
    db.run(
        QStringLiteral("UPDATE cash_transfers SET status = 'accepted', confirmed_at = :t, confirmed_by = :n,"
                       " sender_balance_after = :sb, receiver_balance_after = :rb WHERE id = :id"),
        {{QStringLiteral(":t"), call.nowMs},
         {QStringLiteral(":n"), call.caller->displayName},
         {QStringLiteral(":sb"), QVariant::fromValue<qint64>(senderAfter)},
         {QStringLiteral(":rb"), QVariant::fromValue<qint64>(receiverAfter)},
         {QStringLiteral(":id"), id}});
}

// A decline leaves both ledgers untouched; only the status, its moment and the reason are written.
void declineTransfer(Call& call, const QString& id, const QString& reason) {
    call.db().run(
        QStringLiteral("UPDATE cash_transfers SET status = 'declined', declined_at = :t,"
                       " decline_reason = :r WHERE id = :id"),
        {{QStringLiteral(":t"), call.nowMs}, {QStringLiteral(":r"), reason}, {QStringLiteral(":id"), id}});
}

// Who may answer is transferAnswer() in rules/accountable_transfer.h.
std::optional<Response> refuseAnswer(Call& call, const Person& sender, const Person& receiver) {
    const QString right = QStringLiteral("core.accountable.transfer");
    // The rule takes its facts by position: caller owns the receiver, caller sees either side,
    // caller holds the right, caller owns the sender; swapping two of them changes who may answer.
    switch (transferAnswer(isOwn(*call.caller, receiver),
                           sees(*call.caller, receiver) || sees(*call.caller, sender),
                           call.caller->can(right), isOwn(*call.caller, sender))) {
    case TransferAnswer::Allowed:
        return std::nullopt;
    // Callers who see neither side get the same not-found reply as for an unknown id, so the
    // transfer's existence is not revealed.
    case TransferAnswer::Hidden:
        return notFound(QStringLiteral("Передача не найдена"));
    case TransferAnswer::NeedsTransferRight:
        return call.require({right});
    case TransferAnswer::SelfConfirmation:
        return refuse(403,
                      {QStringLiteral("self_confirmation"),
                       QStringLiteral("Ответить за получателя нельзя"),
                       QStringLiteral("Это передача с вашего остатка; получение подтверждает тот, кто взял "
                                      "деньги."),
                       QStringLiteral("попросите получателя подтвердить передачу"),
                       {},
                       {}});
    }
    // Reached only if the rule returns a value not handled above.
    return std::nullopt;
}

// Checks run in order: the transfer exists, the caller may answer, the body is valid, the transfer
// still waits; so a caller who may not answer gets no field messages about the body.
Response answerTransfer(Call& call, bool confirm) {
    // The {id} segment of the confirm or decline route.
    const QString id = call.params.at(0);
    Database& db = call.db();
    const auto transfer = oneTransfer(db, id);
    if (!transfer) {
        return notFound(QStringLiteral("Передача не найдена"));
    }
    const auto sender = findPerson(db, transfer->value(QStringLiteral("from_person_id")).toString());
    const auto receiver = findPerson(db, transfer->value(QStringLiteral("to_person_id")).toString());
    if (auto refusal = refuseAnswer(call, *sender, *receiver)) {
        return *refusal;
    }
    BodyReader body(call.body);
    const Sent<QString> reason = body.text(QStringLiteral("reason"), 500);
    // A reason is required only for a decline; on confirm it stays optional and is passed on to
    // the audit and the notice.
    if (!confirm && !reason.value) {
        body.fail(QStringLiteral("reason"), QStringLiteral("Напишите, почему передача отклонена"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // Only a pending transfer can be answered: a second confirm, or a decline after a confirm,
    // gets 409 and moves no money.
    if (transfer->value(QStringLiteral("status")).toString() != QLatin1String("pending")) {
        return refuse(409, {QStringLiteral("transfer_not_pending"),
                            QStringLiteral("Передача уже не ждёт ответа"),
                            QStringLiteral("Её уже подтвердили или отклонили."),
                            QStringLiteral("обновите список"),
                            {},
                            {}});
    }
    const qint64 amount = transfer->value(QStringLiteral("amount")).toInteger();
    Transaction tx(db);
    if (confirm) {
        settleTransfer(call, id, *sender, *receiver, amount);
    } else {
        declineTransfer(call, id, *reason.value);
    }
    const QString status = confirm ? QStringLiteral("accepted") : QStringLiteral("declined");
    // The audit records the status change from pending to the new value, with the reason when one
    // was sent.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("cash_transfer"), id,
                confirm ? QStringLiteral("confirm") : QStringLiteral("decline"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("pending")},
                                         {QStringLiteral("to"), status}}}},
                reason.value.value_or(QString())},
               call.nowMs);
    // The sender is told of the answer, and the message names the receiver even when finance
    // answered for him.
    notifyEmployee(
        call, sender->employeeId, QStringLiteral("cash_transfer"), QStringLiteral("Передача подотчёта"),
        confirm ? QStringLiteral("%1 подтвердил(а) получение %2").arg(receiver->name, formatRubles(amount))
                : QStringLiteral("%1 отклонил(а) передачу %2").arg(receiver->name, formatRubles(amount)),
        reason.value.value_or(QString()), QStringLiteral("cash_transfer"), id);
    // Read back inside the transaction, so the response shows the new status and the stored
    // after-balances.
    QJsonObject out = *oneTransfer(db, id);
    tx.commit();
    return Response::json(out);
}

} // namespace

// All four routes require a signed call; confirm and decline share answerTransfer and differ only
// by its flag.
void addAccountableTransferRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/accountable/transfers"), Guard::Signed, transfers);
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers"), Guard::Signed, startTransfer);
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers/{id}/confirm"), Guard::Signed,
               [](Call& call) { return answerTransfer(call, true); });
    router.add("POST", QStringLiteral("/api/v1/accountable/transfers/{id}/decline"), Guard::Signed,
               [](Call& call) { return answerTransfer(call, false); });
}

} // namespace demo
