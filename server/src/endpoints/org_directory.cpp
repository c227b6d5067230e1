// The small directories of the organisation: legal entities with their requisites, site types, employment
// types, post regimes and contracts. Nothing here is deleted: a type is switched off, an entity closed.
#include "endpoints/creation_audit.h"
#include "endpoints/org_common.h"

#include "auth/access.h"
#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/org_places.h"
#include "rules/versions.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <limits>
#include <map>

namespace demo::org {

namespace {

// Permission names passed to call.require. kView guards every list in this file. kEdit guards only
// contract creation. kManage guards the legal-entity edit and the creation and editing of site and
// employment types.
const QString kView = QStringLiteral("core.dictionary.view");
const QString kEdit = QStringLiteral("core.dictionary.edit");
const QString kManage = QStringLiteral("core.dictionary.manage");

// Wraps the rows in the list envelope, with the total set to the row count because these
// directories are returned whole, not paged. The timestamp is taken from the call's clock.
Response listOf(const QJsonArray& items, const Call& call) {
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// A yes/no field of an edit body: absent, or a boolean (null is refused: "closed" has no third state).
Sent<bool> readFlag(const QJsonObject& body, BodyReader& reader, const QString& field) {
    // An empty Sent means the field was absent. A wrong type records the error and also returns
    // empty, so a caller that looks only at value adds no change for it, and body.ok() still
    // fails.
    const QJsonValue value = body.value(field);
    if (value.isUndefined()) {
        return {};
    }
    if (!value.isBool()) {
        reader.fail(field, QStringLiteral("Ожидается true или false"));
        return {};
    }
    // present is true and the value is the boolean itself, so false still counts as sent and can
    // switch a record off.
    return {true, value.toBool()};
}

// An absent field and an explicit null both become an invalid QVariant, which binds as SQL NULL.
// Callers check present first when absence must mean "leave as is".
QVariant orNull(const Sent<QString>& value) {
    return value.value ? QVariant(*value.value) : QVariant();
}

// ---- legal entities ----

const QString kEntitySelect =
    QStringLiteral("SELECT id, name, short_name, inn, kpp, ogrn, address, bank_details, signer_name,"
                   " signer_position, signer_basis, is_active, version FROM legal_entities");

// Column indices follow the order of kEntitySelect, so reordering that SELECT means renumbering
// here. is_active is stored as an integer and reported as true only for 1.
QJsonObject entityJson(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("short_name"), textOrNull(q.value(2))},
            {QStringLiteral("inn"), textOrNull(q.value(3))},
            {QStringLiteral("kpp"), textOrNull(q.value(4))},
            {QStringLiteral("ogrn"), textOrNull(q.value(5))},
            {QStringLiteral("address"), textOrNull(q.value(6))},
            {QStringLiteral("bank_details"), textOrNull(q.value(7))},
            {QStringLiteral("signer_name"), textOrNull(q.value(8))},
            {QStringLiteral("signer_position"), textOrNull(q.value(9))},
            {QStringLiteral("signer_basis"), textOrNull(q.value(10))},
            {QStringLiteral("is_active"), q.value(11).toInt() == 1},
            {QStringLiteral("version"), q.value(12).toLongLong()}};
}

// Returns nullopt when no row has this id. patchEntity calls it before and after its updates and
// compares the two results for the audit diff.
std::optional<QJsonObject> findEntity(Database& db, const QString& id) {
    QSqlQuery q = db.run(kEntitySelect + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return entityJson(q);
}

Response listEntities(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // is_active DESC lists the active entities (1) before the closed ones (0). Inside each group
    // the order is by name, and id breaks ties so equal names keep a stable order.
    QSqlQuery q = call.db().run(kEntitySelect + QStringLiteral(" ORDER BY is_active DESC, name, id"));
    QJsonArray items;
    while (q.next()) {
        items.append(entityJson(q));
    }
    return listOf(items, call);
}

Response patchEntity(Call& call) {
    if (auto refusal = call.require({kManage})) {
        return *refusal;
    }
    // params.at(0) is the {id} segment of the route path.
    const QString id = call.params.at(0);
    Database& db = call.db();
    // The entity is loaded before the body is read, so an unknown id answers "not found" even when
    // the body is also invalid.
    const auto before = findEntity(db, id);
    if (!before) {
        return refusals::notFoundRecord(QStringLiteral("Юрлицо"));
    }
    BodyReader body(call.body);
    // Holds (column, value) pairs in field order. Only columns that the body actually sent are
    // added, so omitted fields keep their stored values.
    std::vector<std::pair<QString, QVariant>> changes;
    // One row per editable column: the column name, the longest accepted text, and an optional
    // digits-only pattern with the message shown when the pattern does not match.
    struct Field {
        const char* name;
        qsizetype maxLength;
        const char* pattern; // digits only, when set
        const char* patternMessage;
    };
    // The lengths agree with the patterns: inn allows 12 characters and matches 10 or 12 digits,
    // so a 10-digit value passes and an 11-digit value fails the pattern. The kpp pattern allows
    // exactly 9 digits, and the ogrn pattern 13 or 15.
    const Field fields[] = {
        {"name", 500, nullptr, nullptr},
        {"short_name", 200, nullptr, nullptr},
        {"inn", 12, "^([0-9]{10}|[0-9]{12})$", "ИНН — 10 цифр у организации или 12 у предпринимателя"},
        {"kpp", 9, "^[0-9]{9}$", "КПП — 9 цифр"},
        {"ogrn", 15, "^([0-9]{13}|[0-9]{15})$", "ОГРН — 13 цифр (у предпринимателя 15)"},
        {"address", 500, nullptr, nullptr},
        {"bank_details", 1000, nullptr, nullptr},
        {"signer_name", 200, nullptr, nullptr},
        {"signer_position", 200, nullptr, nullptr},
        {"signer_basis", 300, nullptr, nullptr},
    };
    for (const Field& field : fields) {
        const QString key = QString::fromLatin1(field.name);
        // body.text enforces the maximum length. present tells an absent field from a sent one,
        // and a sent field without a value is an explicit null, which clears the column.
        const Sent<QString> value = body.text(key, field.maxLength);
        if (!value.present) {
            continue;
        }
        // Of all the entity's columns, only name may not be cleared with null.
        if (key == QLatin1String("name") && !value.value) {
            body.fail(key, QStringLiteral("Название обязательно: с него начинается шапка каждой ведомости"));
            continue;
        }
        // Patterns are checked only when a value is present, so a null still clears inn, kpp or
        // ogrn. The regular expression is built on each loop pass, only for the three fields that
        // have one.
        if (value.value && field.pattern != nullptr &&
            !QRegularExpression(QString::fromLatin1(field.pattern)).match(*value.value).hasMatch()) {
            body.fail(key, QString::fromUtf8(field.patternMessage));
            continue;
        }
        // A field that failed validation was skipped by continue above, so every pair collected
        // here is valid. Any failure still stops the whole request at the ok() check.
        changes.emplace_back(key, orNull(value));
    }
    // The client's version is read last, so its error sits with the field errors. It is bounded to
    // 1…int32 max.
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    // Every field is validated before anything is written, so all errors come back together and an
    // invalid body changes nothing.
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // The version step, the column updates and the audit entry sit in one transaction. Commit
    // happens only at the end, so an early return here leaves nothing committed.
    Transaction tx(db);
    // advanceVersion compares the client's version with the stored one. Stale means another edit
    // moved it first, and the conflict answer carries the current value.
    const VersionResult step = advanceVersion(db, Versioned::LegalEntities, id, version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    // Column names come from the fixed list above, never from the body's keys.
    for (const auto& [column, value] : changes) {
        // Runs one UPDATE per sent column. A body with only a version runs none, but the version
        // step above has already run.
        db.run(QStringLiteral("UPDATE legal_entities SET %1 = :v WHERE id = :id").arg(column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    // Reads the row back inside the same transaction, so the response and the audit show exactly
    // what is stored.
    const QJsonObject after = *findEntity(db, id);
    QJsonObject diff = fieldChanges(*before, after);
    // version changes on every successful edit, so it is dropped from the diff and only real field
    // changes are audited.
    diff.remove(QStringLiteral("version"));
    writeAudit(db,
               {call.caller->userId, QStringLiteral("legal_entity"), id, QStringLiteral("update"), diff, {}},
               call.nowMs);
    tx.commit();
    return Response::json(after);
}

// ---- site types and employment types: one shape, two tables ----

struct TypeTable {
    // The table holding this kind of type. It is spliced into SQL, so it must come only from the
    // two constants below.
    QString table;
    // Tells advanceVersion which versioned kind the edited row belongs to.
    Versioned versioned;
    QString entity;   // audit entity
    QString what;     // "Тип объекта" for not-found
    bool hasTemplate; // site types carry a pay-sheet template
};

// Site types carry a pay-sheet template, so typeSelect adds that column and createType and
// patchType read payroll_template_id for them.
const TypeTable kSiteTypes{QStringLiteral("site_types"), Versioned::SiteTypes, QStringLiteral("site_type"),
                           QStringLiteral("Тип объекта"), true};
// Employment types have no template column. The payroll_template_id field is never read for them,
// even if a body sends it.
const TypeTable kEmploymentTypes{QStringLiteral("employment_types"), Versioned::EmploymentTypes,
                                 QStringLiteral("employment_type"), QStringLiteral("Тип оформления"), false};

// For site types the query becomes "SELECT id, code, title, is_active, version,
// payroll_template_id FROM site_types". The template therefore sits at index 5, which typeJson
// relies on.
QString typeSelect(const TypeTable& t) {
    return QStringLiteral("SELECT id, code, title, is_active, version%1 FROM %2")
        .arg(t.hasTemplate ? QStringLiteral(", payroll_template_id") : QString(), t.table);
}

// Indices 0–4 are the same for both tables. Index 5 exists only when hasTemplate is set.
QJsonObject typeJson(const TypeTable& t, const QSqlQuery& q) {
    QJsonObject out{{QStringLiteral("id"), q.value(0).toString()},
                    {QStringLiteral("code"), q.value(1).toString()},
                    {QStringLiteral("title"), q.value(2).toString()},
                    {QStringLiteral("is_active"), q.value(3).toInt() == 1},
                    {QStringLiteral("version"), q.value(4).toLongLong()}};
    if (t.hasTemplate) {
        out.insert(QStringLiteral("payroll_template_id"), textOrNull(q.value(5)));
    }
    return out;
}

std::optional<QJsonObject> findType(Database& db, const TypeTable& t, const QString& id) {
    QSqlQuery q = db.run(typeSelect(t) + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return typeJson(t, q);
}

Response listTypes(Call& call, const TypeTable& t) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // Lists by sort_order, with title and then id breaking ties. Both active and switched-off
    // types are listed.
    QSqlQuery q = call.db().run(typeSelect(t) + QStringLiteral(" ORDER BY sort_order, title, id"));
    QJsonArray items;
    while (q.next()) {
        items.append(typeJson(t, q));
    }
    return listOf(items, call);
}

// Another type of the same table already has this title (letter case aside: SQLite's lower() leaves
// Cyrillic as it is, so titles are compared here).
bool titleTaken(Database& db, const TypeTable& t, const QString& title, const QString& exceptId) {
    // Reads every row and compares lower-cased titles in C++, so the cost grows with the table.
    // Switched-off types count too. patchType passes the type's own id as exceptId, so keeping or
    // re-casing its own title is not a clash.
    QSqlQuery q = db.run(QStringLiteral("SELECT id, title FROM %1").arg(t.table));
    while (q.next()) {
        if (q.value(0).toString() != exceptId && q.value(1).toString().toLower() == title.toLower()) {
            return true;
        }
    }
    return false;
}

// A template a site type or a site may point at: existing, in use, and not the administrative sheet's.
QString templateProblem(Database& db, const QString& templateId) {
    // An empty return means the template can be used. Otherwise the first failed check gives the
    // message: missing, then switched off, then administrative.
    QSqlQuery q =
        db.run(QStringLiteral("SELECT is_active, is_administrative FROM payroll_templates WHERE id = :id"),
               {{QStringLiteral(":id"), templateId}});
    if (!q.next()) {
        return QStringLiteral("Нет такого шаблона ведомости");
    }
    if (q.value(0).toInt() != 1) {
        return QStringLiteral("Шаблон отключён: выберите действующий");
    }
    if (q.value(1).toInt() == 1) {
        return QStringLiteral(
            "Административный шаблон — для ведомости аппарата управления, объектам он не подходит");
    }
    return {};
}

Response createType(Call& call, const TypeTable& t) {
    if (auto refusal = call.require({kManage})) {
        return *refusal;
    }
    Database& db = call.db();
    BodyReader body(call.body);
    // The title is limited to 100 characters. The message for a missing title differs between site
    // types and employment types.
    const QString title = body.requiredText(
        QStringLiteral("title"), 100,
        t.hasTemplate ? QStringLiteral("Название обязательно: по нему тип выбирают в карточке объекта")
                      : QStringLiteral("Название обязательно: его человек видит в карточке и в реестре"));
    // titleTaken is skipped when the title already failed, so a missing title gets one error, not
    // two.
    if (!title.isEmpty() && titleTaken(db, t, title, {})) {
        body.fail(QStringLiteral("title"), QStringLiteral("Такой тип уже есть"));
    }
    const Sent<QString> code = body.text(QStringLiteral("code"), 40);
    // Compiled once per process. A code must start with a lowercase Latin letter, so "night_2"
    // passes while "2night" and "Night" fail.
    static const QRegularExpression codePattern(QStringLiteral("^[a-z][a-z0-9_]*$"));
    if (code.value) {
        if (!codePattern.match(*code.value).hasMatch()) {
            body.fail(QStringLiteral("code"), QStringLiteral("Код — латинские строчные буквы, цифры и «_»"));
        } else if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE code = :c").arg(t.table),
                             {{QStringLiteral(":c"), *code.value}})
                       .toInt() > 0) {
            body.fail(QStringLiteral("code"), QStringLiteral("Такой код уже занят"));
        }
    }
    Sent<QString> templateId;
    if (t.hasTemplate) {
        templateId = body.text(QStringLiteral("payroll_template_id"), 100);
        if (templateId.value) {
            if (const QString problem = templateProblem(db, *templateId.value); !problem.isEmpty()) {
                body.fail(QStringLiteral("payroll_template_id"), problem);
            }
        }
    }
    // sort_order is optional and bounded to 0…100000. When it is absent, one is computed inside
    // the transaction.
    const Sent<qint64> sortOrder = body.integer(QStringLiteral("sort_order"), 0, 100000);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    // finalCode is empty when the body sent no code or a null one, and is then derived from the
    // title.
    QString finalCode = code.value.value_or(QString());
    if (finalCode.isEmpty()) {
        // Derived from the title; a clash gets a number, so two similar titles never share a code.
        const QString base = codeFromTitle(title);
        finalCode = base;
        // Tries the base first, then base_2, base_3 and so on until no row has that code. For
        // example, with "office" and "office_2" already taken, the new type gets "office_3".
        for (int n = 2; db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE code = :c").arg(t.table),
                                  {{QStringLiteral(":c"), finalCode}})
                            .toInt() > 0;
             ++n) {
            finalCode = base + QStringLiteral("_%1").arg(n);
        }
    }
    // value_or evaluates its argument before the call, so the MAX query runs even when sort_order
    // was sent. The default is one past the largest order, or 1 in an empty table, because
    // COALESCE turns the NULL maximum into 0.
    const qint64 order = sortOrder.value.value_or(
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM %1").arg(t.table))
            .toLongLong());
    const QString id = crypto::randomUuid();
    // The two tables have different column sets, so each gets its own INSERT. An absent template
    // is bound as NULL.
    if (t.hasTemplate) {
        db.run(QStringLiteral("INSERT INTO site_types (id, code, title, payroll_template_id, sort_order)"
                              " VALUES (:id, :c, :t, :tpl, :o)"),
               {{QStringLiteral(":id"), id},
                {QStringLiteral(":c"), finalCode},
                {QStringLiteral(":t"), title},
                {QStringLiteral(":tpl"), orNull(templateId)},
                {QStringLiteral(":o"), order}});
    } else {
        db.run(QStringLiteral(
                   "INSERT INTO employment_types (id, code, title, sort_order) VALUES (:id, :c, :t, :o)"),
               {{QStringLiteral(":id"), id},
                {QStringLiteral(":c"), finalCode},
                {QStringLiteral(":t"), title},
                {QStringLiteral(":o"), order}});
    }
    // Read back through the same SELECT as the list, so the 201 body has the shape a list item
    // has.
    const QJsonObject created = *findType(db, t, id);
    // Records the full created object as a creation entry in the same transaction, so the type and
    // its audit entry are committed together.
    auditCreation(call, t.entity, id, created);
    tx.commit();
    return Response::json(created, 201);
}

Response patchType(Call& call, const TypeTable& t) {
    if (auto refusal = call.require({kManage})) {
        return *refusal;
    }
    Database& db = call.db();
    const QString id = call.params.at(0);
    const auto before = findType(db, t, id);
    if (!before) {
        return refusals::notFoundRecord(t.what);
    }
    BodyReader body(call.body);
    std::vector<std::pair<QString, QVariant>> changes;
    // Title is optional in an edit. An explicit null is refused rather than clearing it, since a
    // type without a title could not be picked.
    const Sent<QString> title = body.text(QStringLiteral("title"), 100);
    if (title.isNull()) {
        body.fail(QStringLiteral("title"), QStringLiteral("Название стереть нельзя"));
    } else if (title.value) {
        if (titleTaken(db, t, *title.value, id)) {
            body.fail(QStringLiteral("title"), QStringLiteral("Такой тип уже есть"));
        }
        // The change is queued even when the title clashes. The failure recorded above stops the
        // request at ok() before anything is written.
        changes.emplace_back(QStringLiteral("title"), *title.value);
    }
    if (t.hasTemplate) {
        const Sent<QString> templateId = body.text(QStringLiteral("payroll_template_id"), 100);
        if (templateId.value) {
            if (const QString problem = templateProblem(db, *templateId.value); !problem.isEmpty()) {
                body.fail(QStringLiteral("payroll_template_id"), problem);
            }
        }
        // A sent null clears the template. A sent id is stored only if templateProblem found
        // nothing wrong, again through the ok() check.
        if (templateId.present) {
            changes.emplace_back(QStringLiteral("payroll_template_id"), orNull(templateId));
        }
    }
    const Sent<qint64> sortOrder = body.integer(QStringLiteral("sort_order"), 0, 100000);
    // Sending sort_order as null is refused with the full range message. Absent leaves the order
    // as it is.
    if (sortOrder.isNull()) {
        body.fail(QStringLiteral("sort_order"), QStringLiteral("Ожидается целое число от 0 до 100000"));
    } else if (sortOrder.value) {
        changes.emplace_back(QStringLiteral("sort_order"), *sortOrder.value);
    }
    // Switching a type off with is_active false is how a type is retired. No route deletes one.
    const Sent<bool> active = readFlag(call.body, body, QStringLiteral("is_active"));
    if (active.value) {
        changes.emplace_back(QStringLiteral("is_active"), *active.value ? 1 : 0);
    }
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    const VersionResult step = advanceVersion(db, t.versioned, id, version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    for (const auto& [column, value] : changes) {
        // Both the table and the column come from constants in this file, never from the request,
        // so splicing them into the SQL text is limited to known names.
        db.run(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(t.table, column),
               {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), id}});
    }
    const QJsonObject after = *findType(db, t, id);
    QJsonObject diff = fieldChanges(*before, after);
    diff.remove(QStringLiteral("version"));
    writeAudit(db, {call.caller->userId, t.entity, id, QStringLiteral("update"), diff, {}}, call.nowMs);
    tx.commit();
    return Response::json(after);
}

// ---- post regimes ----

Response listScheduleTypes(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // Regimes are read-only here. Only code and title are returned, ordered by sort_order and then
    // code.
    QSqlQuery q = call.db().run(
        QStringLiteral("SELECT code, title FROM post_schedule_types ORDER BY sort_order, code"));
    QJsonArray items;
    while (q.next()) {
        items.append(QJsonObject{{QStringLiteral("code"), q.value(0).toString()},
                                 {QStringLiteral("title"), q.value(1).toString()}});
    }
    return listOf(items, call);
}

// ---- contracts ----

const QString kContractSelect = QStringLiteral(
    "SELECT k.id, k.number, k.customer_id, c.name, k.legal_entity_id, COALESCE(le.short_name, le.name),"
    " k.signed_at, k.date_from, k.date_to, k.status,"
    " (SELECT group_concat(id, ',') FROM sites WHERE contract_id = k.id)"
    " FROM contracts k JOIN customers c ON c.id = k.customer_id"
    " JOIN legal_entities le ON le.id = k.legal_entity_id");

// A contract's state follows its dates: the stored status says only whether it was ended early.
QString contractStatus(const QString& stored, const QVariant& dateFrom, const QVariant& dateTo,
                       const QDate& today) {
    if (stored == QLatin1String("terminated")) {
        return stored;
    }
    const QString day = today.toString(Qt::ISODate);
    if (!dateTo.isNull() && dateTo.toString() < day) {
        return QStringLiteral("expired");
    }
    if (!dateFrom.isNull() && dateFrom.toString() > day) {
        return QStringLiteral("pending");
    }
    return QStringLiteral("active");
}

// Any status other than the three named falls through to the terminated title.
QString contractStatusTitle(const QString& status) {
    if (status == QLatin1String("active")) {
        return QStringLiteral("Действует");
    }
    if (status == QLatin1String("expired")) {
        return QStringLiteral("Срок истёк");
    }
    if (status == QLatin1String("pending")) {
        return QStringLiteral("Ещё не начал действовать");
    }
    return QStringLiteral("Расторгнут");
}

// status is computed from columns 9, 7 and 8 for the given day, so the same row can read
// differently on different days.
QJsonObject contractJson(const QSqlQuery& q, const QDate& today) {
    const QString status = contractStatus(q.value(9).toString(), q.value(7), q.value(8), today);
    // Holds the comma-joined ids from the subquery. A contract with no sites gets NULL there,
    // which becomes an empty string and then an empty array below.
    const QString sites = q.value(10).toString();
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("number"), textOrNull(q.value(1))},
            {QStringLiteral("customer_id"), q.value(2).toString()},
            {QStringLiteral("customer_name"), q.value(3).toString()},
            {QStringLiteral("legal_entity_id"), q.value(4).toString()},
            {QStringLiteral("legal_entity_name"), q.value(5).toString()},
            {QStringLiteral("signed_at"), textOrNull(q.value(6))},
            {QStringLiteral("date_from"), textOrNull(q.value(7))},
            {QStringLiteral("date_to"), textOrNull(q.value(8))},
            {QStringLiteral("status"), status},
            {QStringLiteral("status_title"), contractStatusTitle(status)},
            {QStringLiteral("is_active"),
             status == QLatin1String("active") || status == QLatin1String("pending")},
            {QStringLiteral("site_ids"),
             QJsonArray::fromStringList(sites.isEmpty() ? QStringList() : sites.split(QLatin1Char(',')))}};
}

Response listContracts(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    QStringList where;
    Binds binds;
    // The customer filter applies only when the parameter is present. Its bind name :customer sits
    // in the same list as the scope binds.
    const QString customer = call.request.param(QStringLiteral("customer_id"));
    if (!customer.isNull()) {
        where.append(QStringLiteral("k.customer_id = :customer"));
        binds.emplace_back(QStringLiteral(":customer"), customer);
    }
    // Callers without full scope see only contracts of customers that own at least one site within
    // their scope. scopeSites fills both the conditions and the binds, and the conditions are
    // joined inside the subquery.
    if (call.caller->scope != Scope::All) {
        // Contracts of the customers whose sites this person sees.
        QStringList siteScope;
        scopeSites(*call.caller, siteScope, binds);
        where.append(QStringLiteral("k.customer_id IN (SELECT s.customer_id FROM sites s WHERE %1)")
                         .arg(siteScope.join(QStringLiteral(" AND "))));
    }
    const QString condition =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Signed contracts come first, because IS NULL is 0 for them, with the newest signature first.
    // Number and id then give a stable order.
    QSqlQuery q =
        call.db().run(kContractSelect + condition +
                          QStringLiteral(" ORDER BY k.signed_at IS NULL, k.signed_at DESC, k.number, k.id"),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(contractJson(q, call.today));
    }
    return listOf(items, call);
}

Response createContract(Call& call) {
    if (auto refusal = call.require({kEdit})) {
        return *refusal;
    }
    Database& db = call.db();
    BodyReader body(call.body);
    const QString customer =
        body.requiredText(QStringLiteral("customer_id"), 100, QStringLiteral("Выберите заказчика"));
    // The customer is checked with the last argument false and the legal entity below with true.
    // The entity's message speaks of an active entity.
    if (!customer.isEmpty() && !exists(db, QStringLiteral("customers"), customer, false)) {
        body.fail(QStringLiteral("customer_id"), QStringLiteral("Нет такого заказчика"));
    }
    const QString entity = body.requiredText(
        QStringLiteral("legal_entity_id"), 100,
        QStringLiteral(
            "Для договора нужно юрлицо-исполнитель: от него зависит, в чью ведомость попадут люди объекта"));
    if (!entity.isEmpty() && !exists(db, QStringLiteral("legal_entities"), entity, true)) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Нет такого действующего юрлица"));
    }
    const Sent<QString> number = body.text(QStringLiteral("number"), 50);
    // Each of the three fields gets an entry, nullopt when absent or null. An unparsable date is
    // stored too, but its error stops the request.
    std::map<QString, std::optional<QDate>> dates;
    for (const QString& field :
         {QStringLiteral("signed_at"), QStringLiteral("date_from"), QStringLiteral("date_to")}) {
        const Sent<QString> text = body.text(field, 10);
        if (!text.value) {
            dates[field] = std::nullopt;
            continue;
        }
        const auto date = parseIsoDate(*text.value);
        // Only years 1990 to 2100 are accepted. A date outside that range gets the same format
        // message as a malformed one.
        if (!date || date->year() < 1990 || date->year() > 2100) {
            body.fail(field, QStringLiteral("Дата в виде ГГГГ-ММ-ДД"));
        }
        dates[field] = date;
    }
    // A contract may start and end on the same day. Only an end strictly before the start is
    // refused.
    if (dates[QStringLiteral("date_from")] && dates[QStringLiteral("date_to")] &&
        *dates[QStringLiteral("date_to")] < *dates[QStringLiteral("date_from")]) {
        body.fail(QStringLiteral("date_to"), QStringLiteral("Окончание раньше начала"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    // Turns a parsed date back into ISO text, or NULL when it is missing. Stored dates are
    // therefore always YYYY-MM-DD, which the string comparison in contractStatus relies on.
    const auto iso = [&](const QString& field) {
        const auto& date = dates[field];
        return date ? QVariant(date->toString(Qt::ISODate)) : QVariant();
    };
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    // status is always stored as 'active'. The state shown to clients is derived from the dates on
    // each read, and only 'terminated' in storage overrides them.
    db.run(QStringLiteral(
               "INSERT INTO contracts (id, number, customer_id, legal_entity_id, signed_at, date_from,"
               " date_to, status, is_active) VALUES (:id, :no, :c, :le, :s, :f, :to, 'active', 1)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":no"), orNull(number)},
            {QStringLiteral(":c"), customer},
            {QStringLiteral(":le"), entity},
            {QStringLiteral(":s"), iso(QStringLiteral("signed_at"))},
            {QStringLiteral(":f"), iso(QStringLiteral("date_from"))},
            {QStringLiteral(":to"), iso(QStringLiteral("date_to"))}});
    // Read back through the list SELECT, with its joins, so the 201 body carries the customer and
    // entity names.
    QSqlQuery row =
        db.run(kContractSelect + QStringLiteral(" WHERE k.id = :id"), {{QStringLiteral(":id"), id}});
    row.next();
    const QJsonObject created = contractJson(row, call.today);
    // finish ends the read statement before auditCreation runs more statements in the same
    // transaction.
    row.finish();
    auditCreation(call, QStringLiteral("contract"), id, created);
    tx.commit();
    return Response::json(created, 201);
}

} // namespace

// Every route needs a signed caller. Permission checks happen inside the handlers. Site and
// employment types share three handlers and are told apart by the TypeTable that each lambda
// passes. No route deletes anything.
void addDirectoryRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/legal-entities"), Guard::Signed, listEntities);
    router.add("PATCH", QStringLiteral("/api/v1/legal-entities/{id}"), Guard::Signed, patchEntity);
    router.add("GET", QStringLiteral("/api/v1/site-types"), Guard::Signed,
               [](Call& call) { return listTypes(call, kSiteTypes); });
    router.add("POST", QStringLiteral("/api/v1/site-types"), Guard::Signed,
               [](Call& call) { return createType(call, kSiteTypes); });
    router.add("PATCH", QStringLiteral("/api/v1/site-types/{id}"), Guard::Signed,
               [](Call& call) { return patchType(call, kSiteTypes); });
    router.add("GET", QStringLiteral("/api/v1/employment-types"), Guard::Signed,
               [](Call& call) { return listTypes(call, kEmploymentTypes); });
    router.add("POST", QStringLiteral("/api/v1/employment-types"), Guard::Signed,
               [](Call& call) { return createType(call, kEmploymentTypes); });
    router.add("PATCH", QStringLiteral("/api/v1/employment-types/{id}"), Guard::Signed,
               [](Call& call) { return patchType(call, kEmploymentTypes); });
    router.add("GET", QStringLiteral("/api/v1/post-schedule-types"), Guard::Signed, listScheduleTypes);
    router.add("GET", QStringLiteral("/api/v1/contracts"), Guard::Signed, listContracts);
    router.add("POST", QStringLiteral("/api/v1/contracts"), Guard::Signed, createContract);
}

} // namespace demo::org
