// Tariffs of an assignment: changing the tariff from a date, and the history of those changes. The hourly
// rate is derived from the pair a person typed (people_rate.h); it is typed only in the direct mode.
#include "endpoints/assignments_common.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/people_assignment.h"
#include "rules/people_rate.h"
#include "rules/people_registry.h"
#include "rules/versions.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>

namespace demo {

namespace {

using namespace assignments;

// Both the 201 reply and the history list select these columns, and rateChangeJson reads them by
// position 0 to 11, so a column added or moved here must move there too. The norm hours, the fact
// hours and the old mode that writeRateChange stores are not read back here.
const QString kRateChangeColumns = QStringLiteral(
    "SELECT id, assignment_id, effective_from, rate_mode, old_hourly_rate, hourly_rate, old_period_amount,"
    " period_amount, target_amount, changed_at, changed_by, basis FROM assignment_rate_changes");

// Turns one row of kRateChangeColumns into a history entry. Null numbers stay JSON null through
// textOrNull and integerOrNull, and changed_at, stored as epoch milliseconds, goes out as an ISO
// moment. The stored hourly_rate and period_amount columns go out under the keys new_hourly_rate
// and new_period_amount.
QJsonObject rateChangeJson(const QSqlQuery& q, const Caller& caller) {
    QJsonObject out{{QStringLiteral("id"), q.value(0).toString()},
                    {QStringLiteral("assignment_id"), q.value(1).toString()},
                    {QStringLiteral("effective_from"), q.value(2).toString()},
                    {QStringLiteral("rate_mode"), q.value(3).toString()},
                    {QStringLiteral("old_hourly_rate"), textOrNull(q.value(4))},
                    {QStringLiteral("new_hourly_rate"), textOrNull(q.value(5))},
                    {QStringLiteral("old_period_amount"), integerOrNull(q.value(6))},
                    {QStringLiteral("new_period_amount"), integerOrNull(q.value(7))},
                    {QStringLiteral("target_amount"), integerOrNull(q.value(8))},
                    {QStringLiteral("changed_at"), isoMoment(q.value(9).toLongLong())},
                    {QStringLiteral("changed_by"), textOrNull(q.value(10))},
                    {QStringLiteral("basis"), textOrNull(q.value(11))}};
    // The old and new values are pay as much as the assignment's own fields are.
    if (!caller.sees(QStringLiteral("hourly_rate"))) {
        // Both sides of the pair go together, so a caller who may not see the rate learns neither
        // the old value nor the new one.
        out.remove(QStringLiteral("old_hourly_rate"));
        out.remove(QStringLiteral("new_hourly_rate"));
    }
    if (!caller.sees(QStringLiteral("period_amount"))) {
        out.remove(QStringLiteral("old_period_amount"));
        out.remove(QStringLiteral("new_period_amount"));
    }
    // Only the new target is selected, so a single key goes.
    if (!caller.sees(QStringLiteral("target_amount"))) {
        out.remove(QStringLiteral("target_amount"));
    }
    return out;
}

// What a tariff change asks for; nothing when the body is refused.
struct RateChangeIn {
    // The day the new tariff starts. readRateChange refuses a day outside the assignment's dates.
    QDate effective;
    QString basis;
    Tariff tariff;
    // The assignment version the client saw. stepVersion checks it in changeRate before anything
    // is written.
    Sent<qint64> version;
};

// Every field is read before any decision, so the body's errors name all faults at once.
// currentMode is passed to readTariff so the new tariff is read against the mode the assignment
// has now. Nothing is returned when any field or the date check failed.
std::optional<RateChangeIn> readRateChange(const Call& call, const QJsonObject& assignment,
                                           const QString& currentMode, BodyReader& body) {
    const auto effective =
        readDate(body, "effective_from", true, QStringLiteral("Укажите, с какого дня действует новый тариф"));
    const QString basis =
        body.requiredText(QStringLiteral("basis"), 1000, QStringLiteral("Основание обязательно"));
    const Tariff t = readTariff(body, call.body, currentMode);
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    const QDate from =
        QDate::fromString(assignment.value(QStringLiteral("date_from")).toString(), Qt::ISODate);
    const std::optional<QDate> to = assignmentEnd(assignment);
    // The range check runs only when a date was read. A missing or unreadable date has already
    // failed in readDate.
    if (effective) {
        // The refusal quotes the boundary day through dmy: the assignment's start for BeforeStart,
        // its last day for AfterEnd.
        switch (dayInAssignment(*effective, from, to)) {
        case DayInAssignment::Inside:
            break;
        case DayInAssignment::BeforeStart:
            body.fail(QStringLiteral("effective_from"),
                      QStringLiteral("Раньше начала назначения (%1)").arg(dmy(from)));
            break;
        case DayInAssignment::AfterEnd:
            body.fail(QStringLiteral("effective_from"),
                      QStringLiteral("Позже последнего дня назначения (%1)").arg(dmy(*to)));
            break;
        }
    }
    if (!body.ok()) {
        return std::nullopt;
    }
    return RateChangeIn{*effective, basis, t, version};
}

// Keeps the change in the history with the tariff before and after, and puts the new one on the assignment.
QString writeRateChange(Call& call, const QString& id, const Tariff& old, const RateChangeIn& change) {
    Database& db = call.db();
    const Tariff& t = change.tariff;
    // A fresh id for each change. It is returned so changeRate can read back exactly this row for
    // the reply.
    const QString changeId = crypto::randomUuid();
    // The row keeps all six tariff fields of both the new tariff and the one it replaces,
    // including fields the reply never shows. Absent optional parts bind as SQL NULL through
    // orNull.
    db.run(QStringLiteral(
               "INSERT INTO assignment_rate_changes (id, assignment_id, effective_from, rate_mode, "
               "period_amount,"
               " norm_hours, hourly_rate, target_amount, fact_hours_for_target, old_rate_mode, "
               "old_period_amount,"
               " old_norm_hours, old_hourly_rate, old_target_amount, old_fact_hours_for_target, changed_at,"
               " changed_by, basis) VALUES (:id, :a, :ef, :m, :pa, :nh, :hr, :ta, :fh, :om, :opa, :onh, :ohr,"
               " :ota, :ofh, :at, :by, :b)"),
           {{QStringLiteral(":id"), changeId},
            {QStringLiteral(":a"), id},
            {QStringLiteral(":ef"), change.effective.toString(Qt::ISODate)},
            {QStringLiteral(":m"), t.mode},
            {QStringLiteral(":pa"), orNull(t.periodAmount)},
            {QStringLiteral(":nh"), orNull(t.normHours)},
            {QStringLiteral(":hr"), orNull(t.hourlyRate)},
            {QStringLiteral(":ta"), orNull(t.targetAmount)},
            {QStringLiteral(":fh"), orNull(t.factHours)},
            {QStringLiteral(":om"), old.mode},
            {QStringLiteral(":opa"), orNull(old.periodAmount)},
            {QStringLiteral(":onh"), orNull(old.normHours)},
            {QStringLiteral(":ohr"), orNull(old.hourlyRate)},
            {QStringLiteral(":ota"), orNull(old.targetAmount)},
            {QStringLiteral(":ofh"), orNull(old.factHours)},
            {QStringLiteral(":at"), call.nowMs},
            {QStringLiteral(":by"), call.caller->userId},
            {QStringLiteral(":b"), change.basis}});
    // All six fields are overwritten, so a field the new tariff lacks becomes NULL on the
    // assignment rather than keeping its old value.
    db.run(
        QStringLiteral("UPDATE assignments SET rate_mode = :m, period_amount = :pa, norm_hours = :nh,"
                       " hourly_rate = :hr, target_amount = :ta, fact_hours_for_target = :fh WHERE id = :id"),
        {{QStringLiteral(":m"), t.mode},
         {QStringLiteral(":pa"), orNull(t.periodAmount)},
         {QStringLiteral(":nh"), orNull(t.normHours)},
         {QStringLiteral(":hr"), orNull(t.hourlyRate)},
         {QStringLiteral(":ta"), orNull(t.targetAmount)},
         {QStringLiteral(":fh"), orNull(t.factHours)},
         {QStringLiteral(":id"), id}});
    return changeId;
}

// A new tariff from a date. The assignment carries the latest tariff; the history keeps every change with the
// values before and after, so a past period is still computed with the tariff it had.
Response changeRate(Call& call) {
    // Only core.rate.edit may change a tariff.
    if (auto refusal = call.require({QStringLiteral("core.rate.edit")})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    // A missing assignment and one outside the caller's view give the same 404.
    const auto before = visibleAssignment(call, id);
    if (!before) {
        return notFound();
    }
    Database& db = call.db();
    // The current tariff is read first for two reasons. readRateChange judges the new tariff
    // against its mode, and writeRateChange records it as the before values.
    const Tariff old = storedTariff(db, id).tariff;
    BodyReader body(call.body);
    const std::optional<RateChangeIn> change = readRateChange(call, *before, old.mode, body);
    if (!change) {
        return refusals::invalid(body.errors());
    }
    // The transaction starts only after the body has passed, so a refused body writes nothing. A
    // stale version returns here, before either write.
    Transaction tx(db);
    if (auto stale = stepVersion(db, id, change->version)) {
        return *stale;
    }
    const QString changeId = writeRateChange(call, id, old, *change);
    const Tariff& t = change->tariff;
    // The log keeps the hourly rate, the mode and the effective day, with the basis as the reason.
    // Period and target amounts are kept only in the history row.
    writeAudit(
        db,
        {call.caller->userId, QStringLiteral("assignment"), id, QStringLiteral("rate_change"),
         QJsonObject{{QStringLiteral("hourly_rate"),
                      QJsonObject{{QStringLiteral("from"), old.hourlyRate ? QJsonValue(*old.hourlyRate)
                                                                          : QJsonValue(QJsonValue::Null)},
                                  {QStringLiteral("to"),
                                   t.hourlyRate ? QJsonValue(*t.hourlyRate) : QJsonValue(QJsonValue::Null)}}},
                     {QStringLiteral("rate_mode"),
                      QJsonObject{{QStringLiteral("from"), old.mode}, {QStringLiteral("to"), t.mode}}},
                     {QStringLiteral("effective_from"), change->effective.toString(Qt::ISODate)}},
         change->basis},
        call.nowMs);
    // The new row is read back inside the same transaction. The 201 reply then has the history's
    // shape and the caller's field masking.
    QSqlQuery row =
        db.run(kRateChangeColumns + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), changeId}});
    row.next();
    const QJsonObject out = rateChangeJson(row, *call.caller);
    // The query is released before the commit.
    row.finish();
    tx.commit();
    return Response::json(out, 201);
}

// Needs core.rate.view and a visible assignment. The history comes newest effective day first, and
// on the same day the later change comes first. There is no paging, so the total equals the number
// of items.
Response rateChanges(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.rate.view")})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    if (!visibleAssignment(call, id)) {
        return notFound();
    }
    QSqlQuery rows =
        call.db().run(kRateChangeColumns + QStringLiteral(" WHERE assignment_id = :a"
                                                          " ORDER BY effective_from DESC, changed_at DESC"),
                      {{QStringLiteral(":a"), id}});
    QJsonArray items;
    while (rows.next()) {
        items.append(rateChangeJson(rows, *call.caller));
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

} // namespace

// Both routes need a signed call, and {id} reaches the handlers as call.params.at(0).
void addAssignmentTariffRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/assignments/{id}/rate-change"), Guard::Signed, changeRate);
    router.add("GET", QStringLiteral("/api/v1/assignments/{id}/rate-changes"), Guard::Signed, rateChanges);
}

} // namespace demo
