// Assignments of people to posts: a person's list, putting one or several people on a post, closing, and
// transferring to another post. Tariff changes and their history are in people_tariffs.cpp.
#include "endpoints/assignments_common.h"
#include "endpoints/creation_audit.h"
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

// Serves the HTTP routes that list a person's assignments to posts, put one or many people on a
// post, close an assignment and transfer it to another post. Each write handler first checks the
// edit permission (the constant here), then reads and checks the body, then works inside one
// transaction. Inside it, the handler counts the site's staffing before and after the change on
// the same day, writes the rows and audit entries, and returns the stored row with warnings and
// the staffing delta. Close and transfer also step the row's version to refuse edits made on a
// stale copy.
const QString kEdit = QStringLiteral("core.employee.edit");

// Returns every assignment of one person, newest first. It needs only the view permission, not the
// edit one.
Response listForEmployee(Call& call) {
    if (auto refusal = call.require({QStringLiteral("core.employee.view")})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    const bool exists = call.db()
                            .scalar(QStringLiteral("SELECT count(*) FROM employees WHERE id = :id"),
                                    {{QStringLiteral(":id"), id}})
                            .toInt() > 0;
    // A missing person and one outside the caller's scope get the same not-found answer, so the
    // caller cannot tell which case applies.
    if (!exists || !employeeInScope(call.db(), *call.caller, id, call.today)) {
        return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
    }
    // Rows are ordered by first day, newest first, and ties are broken by id so the order is
    // stable. There is no paging.
    QSqlQuery rows = call.db().run(kAssignmentColumns + QStringLiteral(" WHERE a.employee_id = :e"
                                                                       " ORDER BY a.date_from DESC, a.id"),
                                   {{QStringLiteral(":e"), id}});
    QJsonArray items;
    while (rows.next()) {
        items.append(assignmentJson(rows, *call.caller));
    }
    // The total is the count of rows returned, because the whole list is always sent.
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// The parts of a post that the assignment code needs. requiredCategory is empty when the post sets
// no licence category.
struct PostInfo {
    QString siteId;
    QString siteName;
    QString postName;
    std::optional<int> requiredCategory;
};

// Finds a post only when both the post and its site are active. An inactive site hides all of its
// posts.
std::optional<PostInfo> activePost(Database& db, const QString& postId) {
    QSqlQuery q =
        db.run(QStringLiteral("SELECT p.site_id, s.name, p.name, p.required_guard_category FROM posts p"
                              " JOIN sites s ON s.id = p.site_id"
                              " WHERE p.id = :id AND p.is_active = 1 AND s.is_active = 1"),
               {{QStringLiteral(":id"), postId}});
    if (!q.next()) {
        return std::nullopt;
    }
    return PostInfo{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).isNull() ? std::nullopt : std::optional<int>(q.value(3).toInt())};
}

// True only for an existing, active legal entity.
bool activeLegalEntity(Database& db, const QString& id) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM legal_entities WHERE id = :id AND is_active = 1"),
                     {{QStringLiteral(":id"), id}})
               .toInt() > 0;
}

// What the server notices about a new assignment without refusing it: the person holds another post in the
// same days, owes the company, or lacks the licence category the post asks for.
QJsonArray warningsFor(Database& db, const QString& employeeId, const QString& assignmentId,
                       const PostInfo& post, const QDate& from, const std::optional<QDate>& to,
                       const QString& ignoredId) {
    // Each check adds at most one warning, so the array holds zero to three entries.
    QJsonArray out;
    // Two periods overlap when the other one has not ended before our first day and has not
    // started after our last day. A NULL end means open-ended on either side. Example: another
    // assignment on days 1–10 and a new one from day 10 overlap. LIMIT 1 reports only the earliest
    // such assignment.
    QSqlQuery busy =
        db.run(QStringLiteral(
                   "SELECT s.name, a.date_from FROM assignments a JOIN sites s ON s.id = a.site_id"
                   " WHERE a.employee_id = :e AND a.id <> :self AND a.id <> :ignored"
                   " AND (a.date_to IS NULL OR a.date_to >= :from) AND (:to IS NULL OR a.date_from <= :to)"
                   " ORDER BY a.date_from LIMIT 1"),
               {{QStringLiteral(":e"), employeeId},
                {QStringLiteral(":self"), assignmentId},
                // An empty text, never NULL: "a.id <> NULL" would hide every other assignment.
                {QStringLiteral(":ignored"), ignoredId.isEmpty() ? QStringLiteral("") : ignoredId},
                {QStringLiteral(":from"), from.toString(Qt::ISODate)},
                {QStringLiteral(":to"), to ? QVariant(to->toString(Qt::ISODate)) : QVariant()}});
    if (busy.next()) {
        out.append(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("busy_elsewhere")},
            {QStringLiteral("message"),
             QStringLiteral("Человек уже стоит на объекте «%1» с %2")
                 .arg(busy.value(0).toString(),
                      dmy(QDate::fromString(busy.value(1).toString(), Qt::ISODate)))},
            {QStringLiteral("hint"),
             QStringLiteral(
                 "Если это совмещение — всё в порядке; если он оттуда ушёл, закройте прежнее назначение.")}});
    }
    // Releases the open result before the next query runs on the same connection.
    busy.finish();
    // The debt rule comes from a shared SQL condition. The query runs it for this one person and
    // reads a result of 1 as "owes".
    const bool owes = db.scalar(QStringLiteral("SELECT ") + hasDebtCondition() +
                                    QStringLiteral(" FROM employees e WHERE e.id = :e"),
                                {{QStringLiteral(":e"), employeeId}})
                          .toInt() == 1;
    if (owes) {
        out.append(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("blocking_debt")},
            {QStringLiteral("message"), QStringLiteral("На человеке есть непогашенный долг")},
            {QStringLiteral("hint"),
             QStringLiteral("Постановке это не мешает: долг удерживается по графику из ведомости.")}});
    }
    // The licence is checked only on the first day of the assignment. It uses the highest category
    // among active licences that do not expire before that day. Example: the post requires 4 and
    // the best valid licence has 3, so the warning names both numbers. With no valid licence the
    // query returns NULL and the warning says so.
    if (post.requiredCategory) {
        const QVariant held = db.scalar(
            QStringLiteral("SELECT max(guard_category) FROM employee_documents WHERE employee_id = :e"
                           " AND doc_type = 'guard_license' AND is_active = 1"
                           " AND (expires_at IS NULL OR expires_at >= :day)"),
            {{QStringLiteral(":e"), employeeId}, {QStringLiteral(":day"), from.toString(Qt::ISODate)}});
        if (held.isNull() || held.toInt() < *post.requiredCategory) {
            out.append(QJsonObject{
                {QStringLiteral("code"), QStringLiteral("no_license")},
                {QStringLiteral("message"),
                 held.isNull()
                     ? QStringLiteral("Посту нужен %1 разряд, а действующего удостоверения у человека нет")
                           .arg(*post.requiredCategory)
                     : QStringLiteral("Посту нужен %1 разряд, а у человека %2")
                           .arg(*post.requiredCategory)
                           .arg(held.toInt())},
                {QStringLiteral("hint"),
                 QStringLiteral("Проверьте удостоверение охранника на вкладке «Документы».")}});
        }
    }
    return out;
}

// Staffing moves on the first day the change is in force, and never before today.
QDate staffingDay(const Call& call, const QDate& day) {
    // Example: closing with a last day of yesterday counts staffing from today, which is the day
    // after that last day. Closing with last day 20 in the future counts from day 21.
    return std::max(call.today, day);
}

// The required count comes from the "after" figures. The casts to qint64 give exact JSON integers.
QJsonObject staffingDelta(const QString& siteId, const SiteStaffing& before, const SiteStaffing& after) {
    return {{QStringLiteral("site_id"), siteId},
            {QStringLiteral("required"), static_cast<qint64>(after.required)},
            {QStringLiteral("assigned_before"), static_cast<qint64>(before.assigned)},
            {QStringLiteral("assigned_after"), static_cast<qint64>(after.assigned)}};
}

// One assignment to write. The batch route fills everything but employeeId once and copies it for
// each person. A transfer leaves firstShift false.
struct NewAssignment {
    QString employeeId;
    QString postId;
    PostInfo post;
    QString legalEntityId;
    QDate from;
    std::optional<QDate> to;
    Tariff tariff;
    std::optional<qint64> shiftDays;
    bool firstShift = false;
};

// Writes the row with a fresh random id. Dates are stored as ISO text, date_to is NULL when the
// assignment has no end, and created_at holds the call time in milliseconds. Empty tariff parts
// are stored as NULL.
QString insertAssignment(Database& db, const Call& call, const NewAssignment& a, const QString& basis) {
    const QString id = crypto::randomUuid();
    db.run(
        QStringLiteral(
            "INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id, date_from, date_to,"
            " rate_mode, period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target,"
            " declared_shift_days, is_first_shift, created_at)"
            " VALUES (:id, :e, :p, :s, :le, :f, :to, :m, :pa, :nh, :hr, :ta, :fh, :dsd, :fs, :t)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":e"), a.employeeId},
         {QStringLiteral(":p"), a.postId},
         {QStringLiteral(":s"), a.post.siteId},
         {QStringLiteral(":le"), a.legalEntityId},
         {QStringLiteral(":f"), a.from.toString(Qt::ISODate)},
         {QStringLiteral(":to"), a.to ? QVariant(a.to->toString(Qt::ISODate)) : QVariant()},
         {QStringLiteral(":m"), a.tariff.mode},
         {QStringLiteral(":pa"), orNull(a.tariff.periodAmount)},
         {QStringLiteral(":nh"), orNull(a.tariff.normHours)},
         {QStringLiteral(":hr"), orNull(a.tariff.hourlyRate)},
         {QStringLiteral(":ta"), orNull(a.tariff.targetAmount)},
         {QStringLiteral(":fh"), orNull(a.tariff.factHours)},
         {QStringLiteral(":dsd"), orNull(a.shiftDays)},
         {QStringLiteral(":fs"), a.firstShift ? 1 : 0},
         {QStringLiteral(":t"), call.nowMs}});
    // The audit record is read through a copy of the caller with no hidden fields. This keeps
    // every column in the record, whatever the caller may see.
    Caller everything = *call.caller;
    everything.hiddenFields.clear();
    QJsonObject audited = *findAssignment(db, everything, id);
    // The version is left out of the creation record.
    audited.remove(QStringLiteral("version"));
    auditCreation(call, QStringLiteral("assignment"), id, audited, basis);
    return id;
}

// The keys shared by a single and a batch assignment (everything but who). Refusals go into the reader.
NewAssignment readNewAssignment(const Call& call, BodyReader& body) {
    // Every problem is recorded in the reader rather than returned at once, so one reply lists all
    // bad fields. When the post is invalid, a.post stays empty. Callers must check body.ok()
    // before using the result.
    NewAssignment a;
    Database& db = call.db();
    a.postId = body.requiredText(QStringLiteral("post_id"), 100, QStringLiteral("Выберите пост"));
    if (!a.postId.isEmpty()) {
        if (const auto post = activePost(db, a.postId)) {
            a.post = *post;
        } else {
            body.fail(QStringLiteral("post_id"), QStringLiteral("Нет такого действующего поста"));
        }
    }
    a.legalEntityId =
        body.requiredText(QStringLiteral("legal_entity_id"), 100, QStringLiteral("Выберите юрлицо"));
    if (!a.legalEntityId.isEmpty() && !activeLegalEntity(db, a.legalEntityId)) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    // Two separate checks apply to dates. date_from is required and date_to is optional. Order is
    // checked only when both are readable, and the error is put on date_from.
    const auto from = readDate(body, "date_from", true, QStringLiteral("Укажите первый день"));
    a.to = readDate(body, "date_to", false, {});
    if (from) {
        a.from = *from;
        if (a.to && *a.to < *from) {
            body.fail(QStringLiteral("date_from"),
                      QStringLiteral("Последний день раньше первого: проверьте даты"));
        }
    }
    // When the body gives no tariff mode, by_period is used.
    a.tariff = readTariff(body, call.body, QStringLiteral("by_period"));
    // The declared shift must first be an integer from 1 to 366, and then only 45 or 60 is
    // accepted. Leaving it out is allowed and stores NULL.
    const Sent<qint64> shiftDays = body.integer(QStringLiteral("declared_shift_days"), 1, 366);
    if (shiftDays.value && *shiftDays.value != 45 && *shiftDays.value != 60) {
        body.fail(QStringLiteral("declared_shift_days"), QStringLiteral("Заявленная вахта — 45 или 60 дней"));
    }
    a.shiftDays = shiftDays.value;
    // An absent or null flag means false. Any JSON value that is not a boolean, such as the string
    // "true", is refused.
    const QJsonValue first = call.body.value(QStringLiteral("is_first_shift"));
    if (!first.isUndefined() && !first.isNull() && !first.isBool()) {
        body.fail(QStringLiteral("is_first_shift"), QStringLiteral("Ожидается да или нет"));
    }
    a.firstShift = first.toBool(false);
    return a;
}

// Why a person cannot be put on a post at all (as opposed to a warning), or nothing.
std::optional<QString> cannotAssign(const Call& call, const QString& employeeId) {
    // With no such person, the query gives an invalid value. That case and an out-of-scope person
    // share one message, so the two stay indistinguishable.
    const QVariant status = call.db().scalar(QStringLiteral("SELECT status FROM employees WHERE id = :id"),
                                             {{QStringLiteral(":id"), employeeId}});
    if (!status.isValid() || !employeeInScope(call.db(), *call.caller, employeeId, call.today)) {
        return QStringLiteral("человек не найден или вне вашей области видимости");
    }
    // Only the fired status blocks an assignment. Every other status is allowed.
    if (status.toString() == QLatin1String("fired")) {
        return QStringLiteral("человек уволен: на пост его не поставить");
    }
    return std::nullopt;
}

// Puts one person on a post. Blocking reasons refuse the request with 422-style field errors,
// while warnings come back with the created row.
Response create(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString employeeId =
        body.requiredText(QStringLiteral("employee_id"), 100, QStringLiteral("Выберите человека"));
    NewAssignment a = readNewAssignment(call, body);
    a.employeeId = employeeId;
    // The person's check runs only when an id was sent. A missing id is already an error from
    // requiredText.
    if (!employeeId.isEmpty()) {
        if (const auto why = cannotAssign(call, employeeId)) {
            body.fail(QStringLiteral("employee_id"), *why);
        }
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    // Counting before and after inside the same transaction and on the same day makes the delta
    // show this one insert.
    const QDate day = staffingDay(call, a.from);
    const SiteStaffing before = siteStaffing(db, a.post.siteId, day);
    const QString id = insertAssignment(db, call, a, {});
    const SiteStaffing after = siteStaffing(db, a.post.siteId, day);
    // The reply is read back through the caller's own view, so hidden fields stay hidden. This
    // differs from the audit copy.
    QJsonObject out = *findAssignment(db, *call.caller, id);
    out.insert(QStringLiteral("warnings"),
               warningsFor(db, a.employeeId, id, a.post, a.from, a.to, QString()));
    out.insert(QStringLiteral("staffing"), staffingDelta(a.post.siteId, before, after));
    tx.commit();
    return Response::json(out, 201);
}

// Several people on one post with one tariff. Each requested person gets a row; those who cannot be put on
// the post are skipped with the reason, the rest are created even when they carry warnings.
Response createBulk(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    // The shared fields and the id list are checked together. After that, each person is judged on
    // their own and never fails the whole request.
    NewAssignment a = readNewAssignment(call, body);
    const QStringList ids =
        body.idList(QStringLiteral("employee_ids"), 500, QStringLiteral("Отметьте хотя бы одного человека"),
                    QStringLiteral("Не больше 500 человек за раз"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    const QDate day = staffingDay(call, a.from);
    const SiteStaffing before = siteStaffing(db, a.post.siteId, day);
    QJsonArray rows;
    qint64 created = 0;
    qint64 skipped = 0;
    // Ids are handled in the order sent. If an id appears twice, the first copy inserts a row in
    // this transaction, and the second copy is then skipped as already on this post in these days.
    for (const QString& employeeId : ids) {
        QSqlQuery name =
            db.run(QStringLiteral("SELECT last_name, first_name, middle_name FROM employees WHERE id = :id"),
                   {{QStringLiteral(":id"), employeeId}});
        // The name is read before any checks, so skipped rows can still carry it. An unknown id
        // gives an empty name.
        const QString employeeName =
            name.next() ? displayName(name.value(0).toString(), name.value(1).toString(),
                                      name.value(2).isNull() ? QString() : name.value(2).toString())
                        : QString();
        name.finish();
        std::optional<QString> why = cannotAssign(call, employeeId);
        // This check only stops a second overlapping assignment to the same post. Overlaps with
        // other posts are allowed and appear as busy_elsewhere warnings.
        if (!why &&
            db.scalar(
                  QStringLiteral("SELECT count(*) FROM assignments WHERE employee_id = :e AND post_id = :p"
                                 " AND (date_to IS NULL OR date_to >= :from)"
                                 " AND (:to IS NULL OR date_from <= :to)"),
                  {{QStringLiteral(":e"), employeeId},
                   {QStringLiteral(":p"), a.postId},
                   {QStringLiteral(":from"), a.from.toString(Qt::ISODate)},
                   {QStringLiteral(":to"), a.to ? QVariant(a.to->toString(Qt::ISODate)) : QVariant()}})
                    .toInt() > 0) {
            why = QStringLiteral("уже стоит на этом посту в эти дни");
        }
        // A person outside the caller's scope is not named: his name is not the caller's to see.
        const bool unseen = why && !employeeInScope(db, *call.caller, employeeId, call.today);
        QJsonObject row{{QStringLiteral("employee_id"), employeeId},
                        {QStringLiteral("employee_name"), unseen ? QString() : employeeName}};
        // Each row has the same four keys in both cases. The keys not used by a case are set to
        // null or left empty, so clients can read every row the same way.
        if (why) {
            ++skipped;
            row.insert(QStringLiteral("assignment_id"), QJsonValue(QJsonValue::Null));
            row.insert(QStringLiteral("warnings"), QJsonArray());
            row.insert(QStringLiteral("skipped_reason"), *why);
        } else {
            ++created;
            // Each person gets a copy of the shared fields, and only employeeId differs.
            NewAssignment one = a;
            one.employeeId = employeeId;
            const QString id = insertAssignment(db, call, one, {});
            row.insert(QStringLiteral("assignment_id"), id);
            row.insert(QStringLiteral("warnings"),
                       warningsFor(db, employeeId, id, a.post, a.from, a.to, QString()));
            row.insert(QStringLiteral("skipped_reason"), QJsonValue(QJsonValue::Null));
        }
        rows.append(row);
    }
    // The staffing delta covers the whole batch. It is counted once before the loop and once after
    // it, on the same day.
    const SiteStaffing after = siteStaffing(db, a.post.siteId, day);
    tx.commit();
    return Response::json(
        QJsonObject{{QStringLiteral("created"), created},
                    {QStringLiteral("skipped"), skipped},
                    {QStringLiteral("rows"), rows},
                    {QStringLiteral("staffing"), staffingDelta(a.post.siteId, before, after)}},
        201);
}

// An assignment is still live on a day when it has no end or its last day is that day or later.
bool liveOn(const QJsonObject& assignment, const QDate& day) {
    const QJsonValue to = assignment.value(QStringLiteral("date_to"));
    return to.isNull() || QDate::fromString(to.toString(), Qt::ISODate) >= day;
}

// Sets the last day of a live assignment. The new day may move the end earlier or later, and it
// may fall before today, but not before the first day.
Response close(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    // An assignment that is missing or outside the caller's view gives the same not-found answer.
    const auto before = visibleAssignment(call, id);
    if (!before) {
        return notFound();
    }
    BodyReader body(call.body);
    const auto to = readDate(body, "date_to", true, QStringLiteral("Укажите последний день"));
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    const QDate from = QDate::fromString(before->value(QStringLiteral("date_from")).toString(), Qt::ISODate);
    if (to && *to < from) {
        body.fail(QStringLiteral("date_to"),
                  QStringLiteral("Последний день раньше первого (%1)").arg(dmy(from)));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // The 409 applies only when the assignment had already ended before today. An assignment
    // ending today or later can still be closed again with a new day.
    if (!liveOn(*before, call.today)) {
        return refuse(409, {QStringLiteral("assignment_closed"),
                            QStringLiteral("Назначение уже закрыто"),
                            QStringLiteral("Последний день — %1.")
                                .arg(dmy(QDate::fromString(
                                    before->value(QStringLiteral("date_to")).toString(), Qt::ISODate))),
                            QStringLiteral("обновите карточку"),
                            {},
                            {}});
    }
    Database& db = call.db();
    Transaction tx(db);
    // The version is checked and stepped inside the transaction before any change. A stale copy
    // therefore returns before the row is touched.
    if (auto stale = stepVersion(db, id, version)) {
        return *stale;
    }
    const QString siteId = before->value(QStringLiteral("site_id")).toString();
    // to is set here, because a missing date_to made body.ok() false above. Staffing is counted on
    // the first day the person is gone.
    const QDate day = staffingDay(call, to->addDays(1));
    const SiteStaffing staffBefore = siteStaffing(db, siteId, day);
    db.run(QStringLiteral("UPDATE assignments SET date_to = :d WHERE id = :id"),
           {{QStringLiteral(":d"), to->toString(Qt::ISODate)}, {QStringLiteral(":id"), id}});
    const SiteStaffing staffAfter = siteStaffing(db, siteId, day);
    // The audit records the old end, which may be null, and the new one.
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("assignment"),
                id,
                QStringLiteral("close"),
                QJsonObject{{QStringLiteral("date_to"),
                             QJsonObject{{QStringLiteral("from"), before->value(QStringLiteral("date_to"))},
                                         {QStringLiteral("to"), to->toString(Qt::ISODate)}}}},
                {}},
               call.nowMs);
    QJsonObject out = *findAssignment(db, *call.caller, id);
    out.insert(QStringLiteral("staffing"), staffingDelta(siteId, staffBefore, staffAfter));
    tx.commit();
    return Response::json(out);
}

// The new assignment a transfer asks for; nothing when the body is refused.
std::optional<NewAssignment> readTransferIn(Call& call, const QJsonObject& old, BodyReader& body) {
    Database& db = call.db();
    const QString postId = body.requiredText(QStringLiteral("post_id"), 100, QStringLiteral("Выберите пост"));
    std::optional<PostInfo> post;
    if (!postId.isEmpty()) {
        post = activePost(db, postId);
        if (!post) {
            body.fail(QStringLiteral("post_id"), QStringLiteral("Нет такого действующего поста"));
        }
    }
    const auto from = readDate(body, "date_from", true,
                               QStringLiteral("Укажите день, с которого действует новое назначение"));
    // Unlike a new assignment, the legal entity is optional here. It is validated only when sent.
    const Sent<QString> entity = body.text(QStringLiteral("legal_entity_id"), 100);
    if (entity.value && !activeLegalEntity(db, *entity.value)) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    const QDate oldFrom = QDate::fromString(old.value(QStringLiteral("date_from")).toString(), Qt::ISODate);
    const std::optional<QDate> oldTo = assignmentEnd(old);
    if (from) {
        // Example for NotAfterStart: an old assignment starting on day 5 accepts a transfer from
        // day 6 at the earliest, and the message names day 6. A transfer starting on day 5 would
        // leave the old assignment with no days.
        switch (transferDay(*from, oldFrom, oldTo)) {
        case TransferDay::Allowed:
            break;
        case TransferDay::NotAfterStart:
            body.fail(QStringLiteral("date_from"),
                      QStringLiteral("Перевод возможен не раньше следующего дня после начала назначения (%1)")
                          .arg(dmy(oldFrom.addDays(1))));
            break;
        case TransferDay::AlreadyEnded:
            body.fail(
                QStringLiteral("date_from"),
                QStringLiteral("Прежнее назначение закончилось %1: переводить нечего").arg(dmy(*oldTo)));
            break;
        }
    }
    // Without a post and a first day, no assignment can be built. In both cases the reader already
    // holds an error.
    if (!post || !from) {
        return std::nullopt;
    }
    NewAssignment a;
    a.postId = postId;
    a.post = *post;
    a.legalEntityId = entity.value.value_or(old.value(QStringLiteral("legal_entity_id")).toString());
    a.from = *from;
    // The new assignment's end is derived from its first day and the old assignment's end by
    // transferredUntil.
    a.to = transferredUntil(*from, oldTo);
    return a;
}

// One operation: the old assignment ends the day before, the new one starts that day on the new post with the
// same tariff, so no day falls out of the timesheet.
Response transfer(Call& call) {
    // Needs the edit permission. Visibility of the old assignment is checked separately below.
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    const auto old = visibleAssignment(call, id);
    if (!old) {
        return notFound();
    }
    Database& db = call.db();
    BodyReader body(call.body);
    std::optional<NewAssignment> a = readTransferIn(call, *old, body);
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 1000);
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // Person, tariff and declared shift days come from the stored assignment, not from the body.
    // The transfer therefore keeps the same person and pay.
    const StoredTariff stored = storedTariff(db, id);
    a->employeeId = stored.employeeId;
    a->tariff = stored.tariff;
    a->shiftDays = stored.shiftDays;

    // The old row's end and the new row are written in one transaction. A failure at any step
    // leaves neither change committed.
    Transaction tx(db);
    if (auto stale = stepVersion(db, id, version)) {
        return *stale;
    }
    // Example: a transfer from day 10 ends the old assignment on day 9, so day 10 is counted once,
    // on the new post.
    const QString lastDay = a->from.addDays(-1).toString(Qt::ISODate);
    db.run(QStringLiteral("UPDATE assignments SET date_to = :d WHERE id = :id"),
           {{QStringLiteral(":d"), lastDay}, {QStringLiteral(":id"), id}});
    // The optional basis goes into this audit entry and into the creation record of the new row.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("assignment"), id, QStringLiteral("transfer_out"),
                QJsonObject{{QStringLiteral("date_to"),
                             QJsonObject{{QStringLiteral("from"), old->value(QStringLiteral("date_to"))},
                                         {QStringLiteral("to"), lastDay}}}},
                basis.value.value_or(QString())},
               call.nowMs);
    // Only the destination site's staffing is reported. The old site's change is not counted here.
    const QDate day = staffingDay(call, a->from);
    const SiteStaffing before = siteStaffing(db, a->post.siteId, day);
    const QString newId = insertAssignment(db, call, *a, basis.value.value_or(QString()));
    const SiteStaffing after = siteStaffing(db, a->post.siteId, day);
    QJsonObject out = *findAssignment(db, *call.caller, newId);
    out.insert(QStringLiteral("warnings"),
               warningsFor(db, a->employeeId, newId, a->post, a->from, a->to, id));
    out.insert(QStringLiteral("staffing"), staffingDelta(a->post.siteId, before, after));
    tx.commit();
    return Response::json(out, 201);
}

} // namespace

// Every route needs a signed request. Each handler then checks its own permission.
void addAssignmentRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/employees/{id}/assignments"), Guard::Signed, listForEmployee);
    router.add("POST", QStringLiteral("/api/v1/assignments"), Guard::Signed, create);
    router.add("POST", QStringLiteral("/api/v1/assignments/bulk"), Guard::Signed, createBulk);
    router.add("POST", QStringLiteral("/api/v1/assignments/{id}/close"), Guard::Signed, close);
    router.add("POST", QStringLiteral("/api/v1/assignments/{id}/transfer"), Guard::Signed, transfer);
}

} // namespace demo
