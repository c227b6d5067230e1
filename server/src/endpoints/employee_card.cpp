// What is done to one employee and what his card shows beyond the registry row: creation, edit, status
// changes single and in a batch, firing, documents and the status history.
#include "endpoints/creation_audit.h"
#include "endpoints/employees_common.h"
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/people_card.h"
#include "rules/people_firing.h"
#include "rules/people_registry.h"
#include "rules/versions.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

namespace {

using namespace employees;

// Column and value pairs in the order they were read; an empty QVariant means set the column to
// NULL. Column names come only from the fixed names in readEmployeeFields.
struct EmployeeFields {
    std::vector<std::pair<QString, QVariant>> changes;
};

// Reads every editable field of a card; a field absent from the body adds nothing, so a patch
// changes only what it sends. creating makes the required names mandatory even when absent.
EmployeeFields readEmployeeFields(const Call& call, BodyReader& body, bool creating) {
    EmployeeFields out;
    const auto nameField = [&](const char* field, bool required) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 100);
        // A required name sent as null is refused; on creation it is refused also when not sent.
        // Example: a patch without last_name leaves it untouched, one with last_name null fails.
        if (required && (value.isNull() || (creating && !value.present))) {
            body.fail(key, QStringLiteral("Не может быть пустым"));
        } else if (value.present) {
            out.changes.emplace_back(key, value.value ? QVariant(*value.value) : QVariant());
        }
    };
    nameField("last_name", true);
    nameField("first_name", true);
    nameField("middle_name", false);
    nameField("city", false);
    nameField("personnel_no", false);
    // Absent leaves the date; null clears it; otherwise it must parse and lie between earliest and
    // latest inclusive, and it is stored as ISO text.
    const auto dateField = [&](const char* field, const QDate& earliest, const QDate& latest) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 10);
        if (!value.present) {
            return;
        }
        if (!value.value) {
            out.changes.emplace_back(key, QVariant());
            return;
        }
        const auto date = parseIsoDate(*value.value);
        if (!date || *date < earliest || *date > latest) {
            // The bounds are shown in the day.month.year form, whatever range this call was given.
            body.fail(key, QStringLiteral("Дата в виде ГГГГ-ММ-ДД, от %1 до %2")
                               .arg(earliest.toString(QStringLiteral("dd.MM.yyyy")),
                                    latest.toString(QStringLiteral("dd.MM.yyyy"))));
            return;
        }
        out.changes.emplace_back(key, date->toString(Qt::ISODate));
    };
    // A field the caller may not see is not his to write either.
    if (call.body.contains(QStringLiteral("birth_date")) &&
        !call.caller->sees(QStringLiteral("birth_date"))) {
        body.fail(QStringLiteral("birth_date"), QStringLiteral("Это поле вашей роли не видно и не меняется"));
    } else {
        // Birth dates run from 1930 to sixteen years before today, so a person younger than
        // sixteen on the day of the call is refused.
        dateField("birth_date", QDate(1930, 1, 1), call.today.addYears(-16));
    }
    // A hiring date may be planned up to one year ahead.
    dateField("hired_at", QDate(1990, 1, 1), call.today.addYears(1));
    // The error goes under the body key, the value under the column: "phone" is written to
    // phone_normalized, while phone_extra keeps its own name and is normalized as well.
    const auto phoneField = [&](const char* field, const char* column) {
        const QString key = QString::fromLatin1(field);
        const Sent<QString> value = body.text(key, 40);
        if (!value.present) {
            return;
        }
        if (!value.value) {
            out.changes.emplace_back(QString::fromLatin1(column), QVariant());
            return;
        }
        const auto normalized = normalizePhone(*value.value);
        if (!normalized) {
            body.fail(key, QStringLiteral("Телефон из 11 цифр, например +7 912 345-67-89"));
            return;
        }
        out.changes.emplace_back(QString::fromLatin1(column), *normalized);
    };
    phoneField("phone", "phone_normalized");
    phoneField("phone_extra", "phone_extra");
    // A given id must name an employment type that exists and is active; null clears the column.
    const Sent<QString> employmentType = body.text(QStringLiteral("employment_type_id"), 100);
    if (employmentType.present) {
        if (employmentType.value &&
            call.db()
                    .scalar(QStringLiteral(
                                "SELECT count(*) FROM employment_types WHERE id = :id AND is_active = 1"),
                            {{QStringLiteral(":id"), *employmentType.value}})
                    .toInt() == 0) {
            body.fail(QStringLiteral("employment_type_id"),
                      QStringLiteral("Нет такого действующего типа оформления"));
        } else {
            out.changes.emplace_back(QStringLiteral("employment_type_id"),
                                     employmentType.value ? QVariant(*employmentType.value) : QVariant());
        }
    }
    return out;
}

// Lower-cased here, not by SQLite, whose lower() leaves Cyrillic as it is.
void refreshSearchText(Database& db, const QString& id) {
    // Reads the stored row after every write of this call, so the search text also reflects fields
    // the call did not touch.
    QSqlQuery fresh =
        db.run(QStringLiteral("SELECT last_name, first_name, middle_name, personnel_no, phone_normalized"
                              " FROM employees WHERE id = :id"),
               {{QStringLiteral(":id"), id}});
    fresh.next();
    const QString search =
        searchText({fresh.value(0).toString(), fresh.value(1).toString(), fresh.value(2).toString(),
                    fresh.value(3).toString(), fresh.value(4).toString()});
    fresh.finish();
    db.run(QStringLiteral("UPDATE employees SET search_text = :s WHERE id = :id"),
           {{QStringLiteral(":s"), search}, {QStringLiteral(":id"), id}});
}

// from is NULL for a new card; an empty basis is stored as NULL.
void addStatusHistory(Database& db, const QString& employeeId, const QVariant& from, const QString& to,
                      const Call& call, const QString& basis) {
    db.run(QStringLiteral(
               "INSERT INTO employee_status_history (id, employee_id, status_from, status_to, changed_at,"
               " changed_by, basis) VALUES (:id, :e, :f, :t, :at, :by, :b)"),
           {{QStringLiteral(":id"), crypto::randomUuid()},
            {QStringLiteral(":e"), employeeId},
            {QStringLiteral(":f"), from},
            {QStringLiteral(":t"), to},
            {QStringLiteral(":at"), call.nowMs},
            {QStringLiteral(":by"), call.caller->userId},
            {QStringLiteral(":b"), basis.isEmpty() ? QVariant() : QVariant(basis)}});
}

// Firing cannot be undone by a status change: the card, its history and debts stay as those of a fired
// person, and a person who comes back is hired again on a card of his own.
Response firedStays(const QJsonObject& employee) {
    // fired_at is stored as an ISO date and shown here as day.month.year.
    return refuse(
        409, {QStringLiteral("employee_fired"),
              QStringLiteral("Человек уволен: его статус больше не меняется"),
              QStringLiteral("Уволен %1. Увольнение необратимо: история и долги остаются в этой карточке.")
                  .arg(QDate::fromString(employee.value(QStringLiteral("fired_at")).toString(), Qt::ISODate)
                           .toString(QStringLiteral("dd.MM.yyyy"))),
              QStringLiteral("если человек возвращается на работу, заведите его как нового сотрудника"),
              {},
              {}});
}

// Used by both the single and the batch status change whenever "fired" is asked for, sending the
// caller to the firing route, which needs a date and a reason.
Response firingElsewhere() {
    return refusals::invalid(
        {{QStringLiteral("status"),
          QStringLiteral("Увольнение оформляется отдельно: с датой и причиной, и оно закрывает "
                         "назначения")}});
}

// What a new card asks for besides its fields; nothing when the body is refused.
struct CardIn {
    // Column changes read by readEmployeeFields with creating set.
    EmployeeFields fields;
    // The starting status; "reserve" unless the body names another that newCardStatusProblem
    // accepts.
    QString status;
    // The passport number key from passportIn; empty when no passport is given.
    std::optional<QString> passportKey;
};

std::optional<CardIn> readCardIn(const Call& call, BodyReader& body) {
    CardIn in{readEmployeeFields(call, body, true), QStringLiteral("reserve"), std::nullopt};
    const Sent<QString> status = body.text(QStringLiteral("status"), 40);
    if (status.value) {
        in.status = *status.value;
        if (const auto problem = newCardStatusProblem(in.status, employeeStatuses())) {
            body.fail(problem->field, problem->message);
        }
    }
    // Series and number are read as a pair; passportIn reports any problem under the field it
    // names.
    const Sent<QString> series = body.text(QStringLiteral("passport_series"), 16);
    const Sent<QString> number = body.text(QStringLiteral("passport_number"), 32);
    const PassportIn passport = passportIn(series.value, number.value);
    if (passport.problem) {
        body.fail(passport.problem->field, passport.problem->message);
    }
    in.passportKey = passport.key;
    // All field errors, including the passport's, are in body by now; any of them refuses the
    // card.
    if (!body.ok()) {
        return std::nullopt;
    }
    return in;
}

// Writes the card with its passport and returns its id.
QString insertCard(const Call& call, const CardIn& in, const std::optional<QString>& passportDigest) {
    Database& db = call.db();
    const QString id = crypto::randomUuid();
    db.run(
        QStringLiteral("INSERT INTO employees (id, last_name, first_name, status, search_text, created_at)"
                       " VALUES (:id, '', '', :s, '', :t)"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":s"), in.status}, {QStringLiteral(":t"), call.nowMs}});
    // Column names come from the fixed list of readEmployeeFields, never from the body's keys.
    for (const auto& [column, value] : in.fields.changes) {
        db.run(QStringLiteral("UPDATE employees SET %1 = :v WHERE id = :id").arg(column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    refreshSearchText(db, id);
    // Only the last four characters and a digest of the passport number are stored. passportDigest
    // is set exactly when passportKey is, since create computes it from that key.
    if (in.passportKey) {
        db.run(QStringLiteral(
                   "INSERT INTO employee_documents (id, employee_id, doc_type, number_last4, number_digest,"
                   " is_active) VALUES (:id, :e, 'passport', :l4, :dg, 1)"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":e"), id},
                {QStringLiteral(":l4"), documentLast4(*in.passportKey)},
                {QStringLiteral(":dg"), *passportDigest}});
    }
    // The first history entry goes from NULL to the starting status.
    addStatusHistory(db, id, QVariant(), in.status, call, QString());
    return id;
}

Response create(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const std::optional<CardIn> in = readCardIn(call, body);
    if (!in) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    Transaction tx(db);
    std::optional<QString> phone;
    // The normalized phone is found again among the changes by its column name; a null phone does
    // not count.
    for (const auto& [column, value] : in->fields.changes) {
        if (column == QLatin1String("phone_normalized") && !value.isNull()) {
            phone = value.toString();
        }
    }
    // Computed once and used both for the duplicate check and for the stored document.
    const std::optional<QString> passportDigest =
        in->passportKey ? std::optional<QString>(documentDigest(QStringLiteral("passport"), *in->passportKey))
                        : std::nullopt;
    // Checked before the card exists, so it does not find itself. A warning, never a refusal: namesakes and
    // shared family telephones are common, and the person at the desk decides.
    const QJsonValue warning = phone || passportDigest
                                   ? QJsonValue(duplicateReport(call, phone, passportDigest, QString()))
                                   : QJsonValue(QJsonValue::Null);
    const QString id = insertCard(call, *in, passportDigest);
    // Read back inside the transaction for the creation audit; version is removed as
    // creation_audit.h asks.
    const auto created = employeeRecord(call, id, Reach::Anywhere);
    QJsonObject audited = *created;
    audited.remove(QStringLiteral("version"));
    auditCreation(call, QStringLiteral("employee"), id, audited);
    tx.commit();
    // The answer is built after commit; the duplicate warning is added to it and is not part of
    // the stored record.
    QJsonObject answer = changedEmployee(call, id);
    answer.insert(QStringLiteral("duplicate_warning"), warning);
    return Response::json(answer, 201);
}

Response patch(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    // The record before the change, kept for the audit diff.
    const auto before = findEmployee(call, id, true);
    if (!before) {
        return notFound();
    }
    BodyReader body(call.body);
    const EmployeeFields fields = readEmployeeFields(call, body, false);
    // Accepted from 1 to the largest 32-bit integer.
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Database& db = call.db();
    Transaction tx(db);
    // The version is checked and stepped before any column is written, so a stale request changes
    // nothing.
    const VersionResult step = advanceVersion(db, Versioned::Employees, id, version.value);
    // The card can disappear between findEmployee and this step; that is answered as not found.
    if (step.check == VersionCheck::Missing) {
        return notFound();
    }
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    // Column names come from the fixed list of readEmployeeFields, never from the body's keys.
    for (const auto& [column, value] : fields.changes) {
        db.run(QStringLiteral("UPDATE employees SET %1 = :v WHERE id = :id").arg(column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    refreshSearchText(db, id);
    const auto after = employeeRecord(call, id, Reach::Anywhere);
    // Only the fields that differ go into the audit; version is left out because every patch steps
    // it.
    QJsonObject diff = fieldChanges(*before, *after);
    diff.remove(QStringLiteral("version"));
    writeAudit(db, {call.caller->userId, QStringLiteral("employee"), id, QStringLiteral("update"), diff, {}},
               call.nowMs);
    tx.commit();
    return Response::json(changedEmployee(call, id));
}

// Sets a status that is not firing on a person who is not fired, inside the caller's transaction, with its
// history entry and audit.
void applyStatus(Database& db, const Call& call, const QString& id, const QString& from, const QString& to,
                 const QString& basis) {
    db.run(QStringLiteral("UPDATE employees SET status = :s WHERE id = :id"),
           {{QStringLiteral(":s"), to}, {QStringLiteral(":id"), id}});
    addStatusHistory(db, id, from, to, call, basis);
    writeAudit(db,
               {call.caller->userId, QStringLiteral("employee"), id, QStringLiteral("status"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}}},
                basis},
               call.nowMs);
}

Response changeStatus(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    const auto before = findEmployee(call, id, true);
    if (!before) {
        return notFound();
    }
    BodyReader body(call.body);
    const QString status = body.requiredText(QStringLiteral("status"), 40, QStringLiteral("Выберите статус"));
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 1000);
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    // Checked before the other errors are reported, so a body asking for "fired" gets only the
    // firing refusal.
    if (status == QLatin1String("fired")) {
        return firingElsewhere();
    }
    // An empty status was already failed by requiredText; only a non-empty unknown one gets this
    // error.
    if (!status.isEmpty() && !employeeStatuses().contains(status)) {
        body.fail(QStringLiteral("status"), QStringLiteral("Нет такого статуса"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const QString from = before->value(QStringLiteral("status")).toString();
    // A fired card is refused after the body is validated, so a bad body is reported first.
    if (from == QLatin1String("fired")) {
        return firedStays(*before);
    }
    Database& db = call.db();
    Transaction tx(db);
    // The same status again changes nothing and writes no "from A to A" entry, but a stale version is still
    // refused: the person decided on a record that is no longer there.
    const VersionResult step =
        from == status
            ? VersionResult{VersionCheck::Advanced, before->value(QStringLiteral("version")).toInteger()}
            : advanceVersion(db, Versioned::Employees, id, version.value);
    // Example: stored version 5, same status, body version 4 gives a conflict naming 5; the same
    // body without a version passes unchanged.
    if (step.check == VersionCheck::Stale ||
        (from == status && version.value && *version.value != step.current)) {
        return versionConflict(step.current, *version.value);
    }
    if (from != status) {
        applyStatus(db, call, id, from, status, basis.value.value_or(QString()));
    }
    tx.commit();
    return Response::json(changedEmployee(call, id));
}

Response statusHistory(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    if (!findEmployee(call, id)) {
        return notFound();
    }
    // Newest first; rowid orders entries written in the same millisecond.
    QSqlQuery rows =
        call.db().run(QStringLiteral("SELECT id, status_from, status_to, changed_at, changed_by, basis"
                                     " FROM employee_status_history WHERE employee_id = :e"
                                     " ORDER BY changed_at DESC, rowid DESC"),
                      {{QStringLiteral(":e"), id}});
    QJsonArray items;
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
    };
    while (rows.next()) {
        items.append(QJsonObject{{QStringLiteral("id"), rows.value(0).toString()},
                                 {QStringLiteral("status_from"), text(rows.value(1))},
                                 {QStringLiteral("status_to"), rows.value(2).toString()},
                                 {QStringLiteral("changed_at"), isoMoment(rows.value(3).toLongLong())},
                                 {QStringLiteral("changed_by"), text(rows.value(4))},
                                 {QStringLiteral("basis"), text(rows.value(5))}});
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// One assignment of the person being fired, as the firing date is checked against it.
struct HeldAssignment {
    // The assignment's id, the one closeAssignments updates.
    QString id;
    // The first day, parsed from the ISO text of date_from.
    QDate from;
    // The recorded last day; empty while the assignment is open-ended.
    std::optional<QDate> to;
    // Site name and post name, shown in refusals.
    QString place; // "Объект · Пост"
};

std::vector<HeldAssignment> heldAssignments(Database& db, const QString& employeeId) {
    // Every assignment of the person, ended or not, ordered by start day and then id.
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT a.id, a.date_from, a.date_to, s.name, p.name FROM assignments a"
                              " JOIN sites s ON s.id = a.site_id JOIN posts p ON p.id = a.post_id"
                              " WHERE a.employee_id = :e ORDER BY a.date_from, a.id"),
               {{QStringLiteral(":e"), employeeId}});
    std::vector<HeldAssignment> out;
    while (rows.next()) {
        out.push_back({rows.value(0).toString(), QDate::fromString(rows.value(1).toString(), Qt::ISODate),
                       rows.value(2).isNull()
                           ? std::nullopt
                           : std::optional<QDate>(QDate::fromString(rows.value(2).toString(), Qt::ISODate)),
                       rows.value(3).toString() + QStringLiteral(" · ") + rows.value(4).toString()});
    }
    return out;
}

// Day.month.year, the form dates take in these refusals.
QString dmy(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A firing date that the person's assignments contradict, named by the first such assignment
// (firingConflict() in rules/people_firing.h).
std::optional<Response> firingDateConflict(const std::vector<HeldAssignment>& held, const QDate& firedAt,
                                           const QDate& today) {
    // The first assignment in start order that firingConflict rejects decides the refusal; the
    // rest are not reported.
    for (const HeldAssignment& a : held) {
        const FiringConflict conflict = firingConflict(a.from, a.to, firedAt, today);
        switch (conflict) {
        case FiringConflict::None:
            continue;
        case FiringConflict::BeforeBegunStart:
        case FiringConflict::BeforePlannedStart: {
            // Both start cases share one title; an assignment already under way is told the
            // earliest allowed last day, a planned one is told to be settled before the firing.
            const bool begun = conflict == FiringConflict::BeforeBegunStart;
            return refuse(
                422,
                {QStringLiteral("firing_date_conflict"),
                 QStringLiteral("Дата увольнения раньше начала назначения «%1» (с %2)")
                     .arg(a.place, dmy(a.from)),
                 begun
                     ? QStringLiteral(
                           "Назначение уже идёт: по нему человек стоит на посту с %1, а увольнение "
                           "закрывает назначения последним рабочим днём.")
                           .arg(dmy(a.from))
                     : QStringLiteral("Назначение ещё не началось, а закрыть его раньше первого дня нельзя; "
                                      "удалять запланированное назначение увольнение не станет."),
                 begun
                     ? QStringLiteral("проверьте дату: последний рабочий день не раньше %1").arg(dmy(a.from))
                     : QStringLiteral("проверьте дату увольнения и это назначение; если человек на него не "
                                      "выйдет, решите судьбу назначения до увольнения"),
                 {{QStringLiteral("fired_at"),
                   QStringLiteral("Раньше начала назначения «%1» (с %2)").arg(a.place, dmy(a.from))}},
                 {}});
        }
        // The refusal names both ends of the finished assignment and asks for a last day not
        // before its end.
        case FiringConflict::BeforeRecordedEnd:
            return refuse(
                422, {QStringLiteral("firing_date_conflict"),
                      QStringLiteral("Дата увольнения раньше конца закрытого назначения «%1»").arg(a.place),
                      QStringLiteral(
                          "Назначение с %1 по %2 уже закончилось: человек числится на посту и после этой "
                          "даты. Закрытое назначение увольнение не переписывает.")
                          .arg(dmy(a.from), dmy(*a.to)),
                      QStringLiteral("проверьте дату: последний рабочий день не раньше %1").arg(dmy(*a.to)),
                      {{QStringLiteral("fired_at"),
                        QStringLiteral("Раньше конца назначения «%1» (%2)").arg(a.place, dmy(*a.to))}},
                      {}});
        }
    }
    return std::nullopt;
}

// What a firing asks for; nothing when the body is refused.
struct FiringIn {
    // Parsed and allowed by firingDate.
    QDate firedAt;
    // Required; it becomes the basis of the history entry and of each audit line.
    QString reason;
    // The version the caller saw, for advanceVersion.
    Sent<qint64> version;
};

std::optional<FiringIn> readFiringIn(const Call& call, const QJsonObject& employee, BodyReader& body) {
    // Date and reason are both required; the version is optional.
    const QString dateText =
        body.requiredText(QStringLiteral("fired_at"), 10, QStringLiteral("Укажите дату увольнения"));
    const QString reason =
        body.requiredText(QStringLiteral("reason"), 1000, QStringLiteral("Причина обязательна"));
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    std::optional<QDate> firedAt;
    if (!dateText.isEmpty()) {
        firedAt = parseIsoDate(dateText);
        const auto hired = parseIsoDate(employee.value(QStringLiteral("hired_at")).toString());
        // firingDate compares the parsed date with the hiring date and today; hired may be empty
        // when the card has no hiring date.
        switch (firingDate(firedAt, hired, call.today)) {
        case FiringDate::Allowed:
            break;
        case FiringDate::NotADate:
            body.fail(QStringLiteral("fired_at"), QStringLiteral("Дата в виде ГГГГ-ММ-ДД"));
            break;
        case FiringDate::BeforeHire:
            body.fail(QStringLiteral("fired_at"), QStringLiteral("Дата увольнения раньше даты приёма (%1)")
                                                      .arg(hired->toString(QStringLiteral("dd.MM.yyyy"))));
            break;
        case FiringDate::TooFarAhead:
            // Example: a date 91 days after today falls in this case.
            body.fail(QStringLiteral("fired_at"), QStringLiteral("Не позже чем через 90 дней от сегодня"));
            break;
        }
    }
    if (!body.ok()) {
        return std::nullopt;
    }
    // A passing body had a non-empty date that firingDate allowed, so firedAt holds a value here.
    return FiringIn{*firedAt, reason, version};
}

// Ends on the day every assignment still in force (after firingDateConflict, anything reaching past the day
// is in force today) and returns how many it ended.
qint64 closeAssignments(Call& call, const std::vector<HeldAssignment>& held, const FiringIn& f) {
    // Each closed assignment gets the firing day as date_to, its own version step and an audit
    // line with the reason as basis; the count goes into the firing's audit.
    Database& db = call.db();
    const QString last = f.firedAt.toString(Qt::ISODate);
    qint64 closed = 0;
    for (const HeldAssignment& a : held) {
        // firingCloses decides from the recorded end and the firing day; an assignment it leaves
        // out keeps its dates and version.
        if (!firingCloses(a.to, f.firedAt)) {
            continue;
        }
        db.run(QStringLiteral("UPDATE assignments SET date_to = :d, version = version + 1 WHERE id = :id"),
               {{QStringLiteral(":d"), last}, {QStringLiteral(":id"), a.id}});
        writeAudit(
            db,
            {call.caller->userId, QStringLiteral("assignment"), a.id, QStringLiteral("close"),
             QJsonObject{{QStringLiteral("date_to"),
                          QJsonObject{{QStringLiteral("from"), a.to ? QJsonValue(a.to->toString(Qt::ISODate))
                                                                    : QJsonValue(QJsonValue::Null)},
                                      {QStringLiteral("to"), last}}}},
             f.reason},
            call.nowMs);
        ++closed;
    }
    return closed;
}

// Firing: the status, the date and the reason in one step. The date is the last working day: every assignment
// still in force ends on it, and nothing else changes, since a finished assignment is history that timesheets
// and pay sheets were made from. Nothing is ever deleted.
Response fire(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    const auto before = findEmployee(call, id, true);
    if (!before) {
        return notFound();
    }
    BodyReader body(call.body);
    const std::optional<FiringIn> f = readFiringIn(call, *before, body);
    if (!f) {
        return refusals::invalid(body.errors());
    }
    // Checked after the body, so a second firing with a bad body gets the field errors first.
    if (before->value(QStringLiteral("status")).toString() == QLatin1String("fired")) {
        return refuse(409,
                      {QStringLiteral("already_fired"),
                       QStringLiteral("Человек уже уволен"),
                       QStringLiteral("Уволен %1.").arg(before->value(QStringLiteral("fired_at")).toString()),
                       QStringLiteral("обновите карточку"),
                       {},
                       {}});
    }
    Database& db = call.db();
    Transaction tx(db);
    // The version is stepped before the assignments are checked; a refusal after it returns
    // without commit().
    const VersionResult step = advanceVersion(db, Versioned::Employees, id, f->version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *f->version.value);
    }
    // Read inside the transaction, so the check and the closing see the same assignments.
    const std::vector<HeldAssignment> held = heldAssignments(db, id);
    if (auto conflict = firingDateConflict(held, f->firedAt, call.today)) {
        return *conflict;
    }
    // Assignments are closed before the status changes, and the count goes into the firing's
    // audit.
    const qint64 closed = closeAssignments(call, held, *f);
    const QString last = f->firedAt.toString(Qt::ISODate);
    const QString from = before->value(QStringLiteral("status")).toString();
    db.run(QStringLiteral("UPDATE employees SET status = 'fired', fired_at = :d WHERE id = :id"),
           {{QStringLiteral(":d"), last}, {QStringLiteral(":id"), id}});
    // The reason is the basis of the history entry.
    addStatusHistory(db, id, from, QStringLiteral("fired"), call, f->reason);
    // One audit line for the whole firing: the status change, fired_at going from null to the day,
    // and how many assignments were closed.
    writeAudit(
        db,
        {call.caller->userId, QStringLiteral("employee"), id, QStringLiteral("fire"),
         QJsonObject{
             {QStringLiteral("status"),
              QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), QStringLiteral("fired")}}},
             {QStringLiteral("fired_at"), QJsonObject{{QStringLiteral("from"), QJsonValue(QJsonValue::Null)},
                                                      {QStringLiteral("to"), last}}},
             {QStringLiteral("assignments_closed"), closed}},
         f->reason},
        call.nowMs);
    tx.commit();
    return Response::json(changedEmployee(call, id));
}

// Empty when the caller's role sees documents; otherwise a 403 whose extra part names the hidden
// field.
std::optional<Response> refuseDocuments(const Call& call) {
    if (call.caller->sees(QStringLiteral("documents"))) {
        return std::nullopt;
    }
    return refuse(403,
                  {QStringLiteral("forbidden"),
                   QStringLiteral("Документы человека вашей роли не видны"),
                   QStringLiteral("Паспорт, СНИЛС и удостоверения — персональные данные; их видят кадры и "
                                  "руководство."),
                   QStringLiteral("попросите администратора открыть вашей роли персональные данные"),
                   {},
                   QJsonObject{{QStringLiteral("hidden"), QStringLiteral("documents")}}});
}

// Column order matches the indexes documentJson reads; both change together.
const QString kDocumentColumns = QStringLiteral("SELECT id, employee_id, doc_type, number_last4, issued_by, "
                                                "issued_at, expires_at, guard_category, is_active"
                                                " FROM employee_documents");

QJsonObject documentJson(const QSqlQuery& q) {
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
    };
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("employee_id"), q.value(1).toString()},
            {QStringLiteral("doc_type"), q.value(2).toString()},
            {QStringLiteral("number_last4"), text(q.value(3))},
            {QStringLiteral("issued_by"), text(q.value(4))},
            {QStringLiteral("issued_at"), text(q.value(5))},
            {QStringLiteral("expires_at"), text(q.value(6))},
            {QStringLiteral("guard_category"),
             q.value(7).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.value(7).toLongLong())},
            {QStringLiteral("is_active"), q.value(8).toInt() == 1}};
}

// Three gates in order: view permission, visibility of documents for the role, then findEmployee
// for the card itself.
Response documents(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    if (auto refusal = refuseDocuments(call)) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    if (!findEmployee(call, id)) {
        return notFound();
    }
    // Documents in force first, in the order of the document list, the newest of a type first.
    QSqlQuery rows = call.db().run(
        kDocumentColumns +
            QStringLiteral(" WHERE employee_id = :e ORDER BY is_active DESC,"
                           " CASE doc_type WHEN 'passport' THEN 1 WHEN 'snils' THEN 2 WHEN 'inn' THEN 3"
                           " WHEN 'guard_license' THEN 4 ELSE 5 END, issued_at DESC, id"),
        {{QStringLiteral(":e"), id}});
    QJsonArray items;
    while (rows.next()) {
        items.append(documentJson(rows));
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// A new document of a type replaces the one in force: the older one stays on the card as not in force.
// A document as the body gives it; nothing when the body is refused.
struct DocumentIn {
    // One of the five types readDocumentIn accepts.
    QString type;
    QString numberKey; // empty when no number is given
    // Sent as text up to 300 characters; absent or null leaves it empty.
    std::optional<QString> issuedBy;
    // Checked by documentDate and kept as sent.
    std::optional<QString> issuedAt;
    // Checked by documentDate and kept as sent.
    std::optional<QString> expiresAt;
    // Accepted from 4 to 6 when sent.
    std::optional<qint64> guardCategory;
};

// A date field: absent, or a date in the ISO form (kept as it was sent).
std::optional<QString> documentDate(BodyReader& body, const QString& field) {
    // Absent and null both give nothing; a text that is not an ISO date is a field error and also
    // gives nothing.
    const Sent<QString> value = body.text(field, 10);
    if (!value.value) {
        return std::nullopt;
    }
    if (!parseIsoDate(*value.value)) {
        body.fail(field, QStringLiteral("Дата в виде ГГГГ-ММ-ДД"));
        return std::nullopt;
    }
    return *value.value;
}

std::optional<DocumentIn> readDocumentIn(const Call& call, BodyReader& body) {
    static const QStringList kTypes = {QStringLiteral("passport"), QStringLiteral("snils"),
                                       QStringLiteral("inn"), QStringLiteral("guard_license"),
                                       QStringLiteral("medical_check")};
    DocumentIn in;
    // An unknown type is failed here, and documentProblems still sees it.
    in.type = body.requiredText(QStringLiteral("doc_type"), 40, QStringLiteral("Выберите тип документа"));
    if (!in.type.isEmpty() && !kTypes.contains(in.type)) {
        body.fail(QStringLiteral("doc_type"), QStringLiteral("Нет такого типа документа"));
    }
    const Sent<QString> series = body.text(QStringLiteral("series"), 16);
    const Sent<QString> number = body.text(QStringLiteral("number"), 32);
    in.issuedBy = body.text(QStringLiteral("issued_by"), 300).value;
    in.issuedAt = documentDate(body, QStringLiteral("issued_at"));
    in.expiresAt = documentDate(body, QStringLiteral("expires_at"));
    in.guardCategory = body.integer(QStringLiteral("guard_category"), 4, 6).value;
    const auto date = [](const std::optional<QString>& text) {
        return text ? parseIsoDate(*text) : std::nullopt;
    };
    // Type rules that need several fields at once: the dates against each other and today, and
    // whether a guard category was given.
    for (const FieldProblem& problem : documentProblems(in.type, date(in.issuedAt), date(in.expiresAt),
                                                        call.today, in.guardCategory.has_value())) {
        body.fail(problem.field, problem.message);
    }
    // Built from series and number; empty when neither was sent.
    in.numberKey = documentNumberKey(series.value.value_or(QString()), number.value.value_or(QString()));
    if (!body.ok()) {
        return std::nullopt;
    }
    return in;
}

// Writes the document in place of the one of its type the card had, and returns its id.
QString insertDocument(const Call& call, const QString& employeeId, const DocumentIn& d) {
    Database& db = call.db();
    // Every earlier document of this type on the card is marked not in force first, so after the
    // insert only the new one of its type is in force.
    db.run(QStringLiteral(
               "UPDATE employee_documents SET is_active = 0 WHERE employee_id = :e AND doc_type = :t"),
           {{QStringLiteral(":e"), employeeId}, {QStringLiteral(":t"), d.type}});
    const QString documentId = crypto::randomUuid();
    const auto orNull = [](const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); };
    const QString& key = d.numberKey;
    db.run(QStringLiteral(
               "INSERT INTO employee_documents (id, employee_id, doc_type, number_last4, number_digest,"
               " issued_by, issued_at, expires_at, guard_category, is_active)"
               " VALUES (:id, :e, :t, :l4, :dg, :by, :at, :ex, :gc, 1)"),
           {{QStringLiteral(":id"), documentId},
            {QStringLiteral(":e"), employeeId},
            {QStringLiteral(":t"), d.type},
            {QStringLiteral(":l4"), key.isEmpty() ? QVariant() : QVariant(documentLast4(key))},
            {QStringLiteral(":dg"), key.isEmpty() ? QVariant() : QVariant(documentDigest(d.type, key))},
            {QStringLiteral(":by"), orNull(d.issuedBy)},
            {QStringLiteral(":at"), orNull(d.issuedAt)},
            {QStringLiteral(":ex"), orNull(d.expiresAt)},
            {QStringLiteral(":gc"),
             d.guardCategory ? QVariant::fromValue<qint64>(*d.guardCategory) : QVariant()}});
    return documentId;
}

Response addDocument(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    if (auto refusal = refuseDocuments(call)) {
        return *refusal;
    }
    const QString id = call.params.at(0);
    if (!findEmployee(call, id)) {
        return notFound();
    }
    BodyReader body(call.body);
    const std::optional<DocumentIn> in = readDocumentIn(call, body);
    if (!in) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    // The old documents are set aside and the new one written in the same transaction.
    const QString documentId = insertDocument(call, id, *in);
    QSqlQuery row =
        db.run(kDocumentColumns + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), documentId}});
    row.next();
    const QJsonObject created = documentJson(row);
    row.finish();
    // The document is audited as its own record, under its own id.
    auditCreation(call, QStringLiteral("employee_document"), documentId, created);
    // The card's version is stepped with no version check, so a client holding the card's earlier
    // version is refused as stale on its next change.
    db.run(QStringLiteral("UPDATE employees SET version = version + 1 WHERE id = :id"),
           {{QStringLiteral(":id"), id}});
    tx.commit();
    return Response::json(created, 201);
}

// One status for many people. Rows outside the caller's scope (and ids that do not exist) are left untouched
// and counted as skipped, so a senior's batch over a mixed list changes only his own people. Fired people are
// left as they are too but counted apart: the reason differs, and the person must not be told to ask whoever
// is in charge of those sites.
Response bulkStatus(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString status = body.requiredText(QStringLiteral("status"), 40, QStringLiteral("Выберите статус"));
    const Sent<QString> basis = body.text(QStringLiteral("basis"), 1000);
    // Checked before the other errors are reported, as in changeStatus.
    if (status == QLatin1String("fired")) {
        return firingElsewhere();
    }
    if (!status.isEmpty() && !employeeStatuses().contains(status)) {
        body.fail(QStringLiteral("status"), QStringLiteral("Нет такого статуса"));
    }
    // At least one and at most 5000 ids.
    const QStringList ids =
        body.idList(QStringLiteral("employee_ids"), 5000, QStringLiteral("Отметьте хотя бы одного человека"),
                    QStringLiteral("Не больше 5000 человек за раз"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    Transaction tx(db);
    qint64 updated = 0;
    qint64 skipped = 0;
    qint64 skippedFired = 0;
    for (const QString& id : ids) {
        // An id that findEmployee does not return, being out of scope or not there at all, is
        // counted as skipped.
        const auto before = findEmployee(call, id, true);
        if (!before) {
            ++skipped;
            continue;
        }
        const QString from = before->value(QStringLiteral("status")).toString();
        // A fired person is not returned to work by a batch either; he is left as he is.
        if (from == QLatin1String("fired")) {
            ++skippedFired;
            continue;
        }
        // A person already in the asked status is counted as updated but gets no version step and
        // no history entry. Example: ids A already in it, B fired, C unknown give updated 1,
        // skipped_fired 1, skipped 1.
        if (from != status) {
            // Stepped here because applyStatus does not; no version is asked of a batch.
            db.run(QStringLiteral("UPDATE employees SET version = version + 1 WHERE id = :id"),
                   {{QStringLiteral(":id"), id}});
            applyStatus(db, call, id, from, status, basis.value.value_or(QString()));
        }
        ++updated;
    }
    tx.commit();
    return Response::json(QJsonObject{{QStringLiteral("updated"), updated},
                                      {QStringLiteral("skipped"), skipped},
                                      {QStringLiteral("skipped_fired"), skippedFired}});
}

} // namespace

// All routes need only a signed-in caller; each handler checks its own permission and scope.
void addEmployeeCardRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/employees"), Guard::Signed, create);
    router.add("POST", QStringLiteral("/api/v1/employees/bulk-status"), Guard::Signed, bulkStatus);
    router.add("PATCH", QStringLiteral("/api/v1/employees/{id}"), Guard::Signed, patch);
    router.add("POST", QStringLiteral("/api/v1/employees/{id}/status"), Guard::Signed, changeStatus);
    router.add("GET", QStringLiteral("/api/v1/employees/{id}/status-history"), Guard::Signed, statusHistory);
    router.add("POST", QStringLiteral("/api/v1/employees/{id}/fire"), Guard::Signed, fire);
    router.add("GET", QStringLiteral("/api/v1/employees/{id}/documents"), Guard::Signed, documents);
    router.add("POST", QStringLiteral("/api/v1/employees/{id}/documents"), Guard::Signed, addDocument);
}

} // namespace demo
