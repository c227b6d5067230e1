// Pay-sheet templates: which money columns a pay sheet has, in which order, under which captions, and which
// template a site uses. A column keeps two captions: the catalogue's word and, per template, the customer's
// printed one; the meaning always follows the column code, never the caption.
#include "endpoints/endpoints.h"
#include "endpoints/org_common.h"

#include "auth/access.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/payroll_template.h"
#include "rules/versions.h"
#include "wire/envelope.h"
#include "wire/validation.h"

#include <QJsonArray>
#include <QSet>

#include <limits>
#include <map>

namespace demo {

namespace {

using org::textOrNull;

// Sent when columns is missing, is not an array, or is an empty array.
const QString kColumnsMessage = QStringLiteral("Список колонок шаблона — по порядку, хотя бы одна колонка");

// Maps a column kind code to its caption. Any other code, including an empty one, gets
// «Служебная».
QString kindTitle(const QString& kind) {
    if (kind == QLatin1String("accrual")) {
        return QStringLiteral("Начисление");
    }
    if (kind == QLatin1String("deduction")) {
        return QStringLiteral("Удержание");
    }
    if (kind == QLatin1String("official_split")) {
        return QStringLiteral("Официальная часть");
    }
    if (kind == QLatin1String("total")) {
        return QStringLiteral("Итог");
    }
    return QStringLiteral("Служебная");
}

// Columns of the given templates, in each template's order.
std::map<QString, QJsonArray> templateColumns(Database& db, const QString& onlyTemplate = {}) {
    // With the default null onlyTemplate there is no filter, and all templates' columns come in
    // one query for selectTemplates to share out.
    Binds binds;
    QString condition;
    if (!onlyTemplate.isNull()) {
        condition = QStringLiteral(" WHERE tc.template_id = :t");
        binds.emplace_back(QStringLiteral(":t"), onlyTemplate);
    }
    QSqlQuery q =
        db.run(QStringLiteral(
                   "SELECT tc.template_id, c.code, c.title, tc.title_override, c.kind, c.behaviour,"
                   " c.behaviour_hint, c.lock_reason, c.source_note, c.requires_basis, c.schedule_default,"
                   " tc.position, tc.is_visible FROM payroll_template_columns tc"
                   " JOIN payroll_columns c ON c.code = tc.column_code") +
                   condition + QStringLiteral(" ORDER BY tc.template_id, tc.position"),
               binds);
    // Keyed by template id. A template with no columns gets no key, and selectTemplates'
    // columns[id] then yields an empty array.
    std::map<QString, QJsonArray> out;
    while (q.next()) {
        const QString catalogTitle = q.value(2).toString();
        const QVariant titleOverride = q.value(3);
        const QString kind = q.value(4).toString();
        // title is the template's override when one is stored, otherwise the catalogue word.
        // is_overridden is false for an override identical to the catalogue word, even though
        // title_override still carries it.
        out[q.value(0).toString()].append(QJsonObject{
            {QStringLiteral("code"), q.value(1).toString()},
            {QStringLiteral("title"), titleOverride.isNull() ? catalogTitle : titleOverride.toString()},
            {QStringLiteral("catalog_title"), catalogTitle},
            {QStringLiteral("is_overridden"),
             !titleOverride.isNull() && titleOverride.toString() != catalogTitle},
            {QStringLiteral("title_override"), textOrNull(titleOverride)},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("kind_title"), kindTitle(kind)},
            {QStringLiteral("behaviour"), q.value(5).toString()},
            {QStringLiteral("behaviour_hint"), textOrNull(q.value(6))},
            {QStringLiteral("lock_reason"), textOrNull(q.value(7))},
            {QStringLiteral("source_note"), textOrNull(q.value(8))},
            {QStringLiteral("requires_basis"), q.value(9).toInt() == 1},
            {QStringLiteral("schedule_default"), org::integerOrNull(q.value(10))},
            {QStringLiteral("sort_order"), q.value(11).toLongLong()},
            {QStringLiteral("is_visible"), q.value(12).toInt() == 1}});
    }
    return out;
}

// One query returns each template with three counts: its columns, the active sites using it as
// their own template, and the active site types using it. An empty array means onlyTemplate
// matched nothing, which oneTemplate and setColumns read as not found.
QJsonArray selectTemplates(Database& db, const QString& onlyTemplate = {}) {
    Binds binds;
    QString condition;
    if (!onlyTemplate.isNull()) {
        condition = QStringLiteral(" WHERE t.id = :t");
        binds.emplace_back(QStringLiteral(":t"), onlyTemplate);
    }
    QSqlQuery q = db.run(
        QStringLiteral(
            "SELECT t.id, t.code, t.title, t.is_administrative, t.is_default, t.is_active, t.version,"
            " (SELECT count(*) FROM payroll_template_columns tc WHERE tc.template_id = t.id),"
            " (SELECT count(*) FROM sites s WHERE s.own_payroll_template_id = t.id AND s.is_active = 1),"
            " (SELECT count(*) FROM site_types st WHERE st.payroll_template_id = t.id"
            "  AND st.is_active = 1) FROM payroll_templates t") +
            condition + QStringLiteral(" ORDER BY t.sort_order, t.title, t.id"),
        binds);
    // Columns come from a second query with the same filter and are joined by id here, rather than
    // one query per template.
    std::map<QString, QJsonArray> columns = templateColumns(db, onlyTemplate);
    QJsonArray items;
    while (q.next()) {
        const QString id = q.value(0).toString();
        items.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("code"), q.value(1).toString()},
                                 {QStringLiteral("title"), q.value(2).toString()},
                                 {QStringLiteral("is_administrative"), q.value(3).toInt() == 1},
                                 {QStringLiteral("is_default"), q.value(4).toInt() == 1},
                                 {QStringLiteral("is_active"), q.value(5).toInt() == 1},
                                 {QStringLiteral("version"), q.value(6).toLongLong()},
                                 {QStringLiteral("columns"), columns[id]},
                                 {QStringLiteral("columns_count"), q.value(7).toLongLong()},
                                 {QStringLiteral("sites_count"), q.value(8).toLongLong()},
                                 {QStringLiteral("site_types_count"), q.value(9).toLongLong()}});
    }
    return items;
}

// Any one of the three view rights is enough.
std::optional<Response> requireTemplateView(const Call& call) {
    return org::requireAny(call, {QStringLiteral("core.dictionary.view"), QStringLiteral("core.payroll.view"),
                                  QStringLiteral("core.setting.view")});
}

// Either the edit right or the manage right on dictionaries is enough.
std::optional<Response> requireTemplateEdit(const Call& call) {
    return org::requireAny(
        call, {QStringLiteral("core.dictionary.edit"), QStringLiteral("core.dictionary.manage")});
}

// There is no paging, so the total equals the number of items.
Response listTemplates(Call& call) {
    if (auto refusal = requireTemplateView(call)) {
        return *refusal;
    }
    const QJsonArray items = selectTemplates(call.db());
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// Reuses selectTemplates filtered to one id, so the single answer has exactly the shape of a list
// item.
Response oneTemplate(Call& call) {
    if (auto refusal = requireTemplateView(call)) {
        return *refusal;
    }
    const QJsonArray found = selectTemplates(call.db(), call.params.at(0));
    if (found.isEmpty()) {
        return refusals::notFoundRecord(QStringLiteral("Шаблон ведомости"));
    }
    return Response::json(found.first().toObject());
}

// The code plus what the body asked to change for it. What the body leaves out is settled later by
// changedColumn against the stored column.
struct ColumnIn {
    QString code;
    ColumnChange change;
};

// The catalogue is read once per request, so checking each item is a set lookup.
QSet<QString> catalogueCodes(Database& db) {
    QSet<QString> known;
    QSqlQuery catalogue = db.run(QStringLiteral("SELECT code FROM payroll_columns"));
    while (catalogue.next()) {
        known.insert(catalogue.value(0).toString());
    }
    return known;
}

// One column of the list; nothing when it is refused (its message is in the body's errors).
std::optional<ColumnIn> readColumn(const QJsonValue& item, const QSet<QString>& known, QSet<QString>& seen,
                                   BodyReader& body) {
    // toObject of a non-object gives an empty object and so an empty code. One check then refuses
    // both a non-object and an unknown code, with the same message.
    const QJsonObject column = item.toObject();
    ColumnIn in;
    in.code = column.value(QStringLiteral("column_code")).toString();
    if (!item.isObject() || !known.contains(in.code)) {
        body.fail(QStringLiteral("columns"),
                  QStringLiteral("Колонки «%1» нет в каталоге колонок").arg(in.code));
        return std::nullopt;
    }
    // seen is shared across the whole list. A second appearance of a code is refused, and its
    // first appearance stays in the list.
    if (seen.contains(in.code)) {
        body.fail(QStringLiteral("columns"), QStringLiteral("Колонка «%1» указана дважды").arg(in.code));
        return std::nullopt;
    }
    seen.insert(in.code);
    // Only a boolean sets visibility. Absent or null leaves it unset for changedColumn. A wrong
    // type fails the body but still returns the column, and setColumns then refuses the whole
    // request through body.ok().
    const QJsonValue visible = column.value(QStringLiteral("is_visible"));
    if (visible.isBool()) {
        in.change.visible = visible.toBool();
    } else if (!visible.isUndefined() && !visible.isNull()) {
        body.fail(QStringLiteral("columns"), QStringLiteral("is_visible — true или false"));
    }
    // An absent key leaves the caption alone. Any present key sets overrideSent, so a null
    // (titleOverride left empty) can be told apart from the key being missing. A string passes
    // through typedCaption, which may refuse it.
    const QJsonValue caption = column.value(QStringLiteral("title_override"));
    if (!caption.isUndefined()) {
        in.change.overrideSent = true;
        if (caption.isString()) {
            const auto typed = typedCaption(caption.toString());
            if (typed) {
                in.change.titleOverride = *typed;
            } else {
                body.fail(QStringLiteral("columns"), typed.error());
            }
        } else if (!caption.isNull()) {
            body.fail(QStringLiteral("columns"), QStringLiteral("title_override — текст или null"));
        }
    }
    return in;
}

// Every item is read even after one fails, so all faults are reported together.
std::vector<ColumnIn> readColumns(Database& db, const QJsonValue& list, BodyReader& body) {
    std::vector<ColumnIn> columns;
    if (!list.isArray() || list.toArray().isEmpty()) {
        body.fail(QStringLiteral("columns"), kColumnsMessage);
        return columns;
    }
    const QSet<QString> known = catalogueCodes(db);
    QSet<QString> seen;
    for (const QJsonValue& item : list.toArray()) {
        if (auto column = readColumn(item, known, seen, body)) {
            columns.push_back(std::move(*column));
        }
    }
    return columns;
}

// Writes the list in its new order; each column keeps what the body leaves out (changedColumn() in
// rules/payroll_template.h).
void writeColumns(Database& db, const QString& id, const std::vector<ColumnIn>& columns) {
    // Visibility and caption of every stored column are captured before the delete, so a
    // re-inserted column can keep what the body omitted.
    std::map<QString, TemplateColumn> previous;
    QSqlQuery stored = db.run(QStringLiteral("SELECT column_code, is_visible, title_override FROM "
                                             "payroll_template_columns WHERE template_id = :t"),
                              {{QStringLiteral(":t"), id}});
    while (stored.next()) {
        const QVariant caption = stored.value(2);
        previous[stored.value(0).toString()] = {
            stored.value(1).toInt() == 1,
            caption.isNull() ? std::nullopt : std::optional<QString>(caption.toString())};
    }
    // Delete then re-insert renumbers positions in list order. Any stored column left out of the
    // list leaves the template.
    db.run(QStringLiteral("DELETE FROM payroll_template_columns WHERE template_id = :t"),
           {{QStringLiteral(":t"), id}});
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO payroll_template_columns (template_id, column_code, position, is_visible,"
                       " title_override) VALUES (:t, :c, :p, :v, :o)"));
    // Pre-increment makes positions 1-based: the list [A, B, C] is stored as 1, 2, 3.
    int position = 0;
    for (const ColumnIn& column : columns) {
        const auto was = previous.find(column.code);
        // A column new to this template passes nullopt, so changedColumn alone decides its
        // visibility and caption.
        const TemplateColumn kept = changedColumn(
            column.change, was == previous.end() ? std::nullopt : std::optional<TemplateColumn>(was->second));
        Database::exec(insert, {{QStringLiteral(":t"), id},
                                {QStringLiteral(":c"), column.code},
                                {QStringLiteral(":p"), ++position},
                                {QStringLiteral(":v"), kept.visible ? 1 : 0},
                                {QStringLiteral(":o"),
                                 kept.titleOverride ? QVariant(*kept.titleOverride) : QVariant()}});
    }
}

// The log keeps the columns as a person reads them: code, shown or not, and the customer's caption.
QJsonObject columnsBrief(const QJsonObject& record) {
    // Position is not copied, but the array follows column order, so a reorder alone still changes
    // the brief.
    QJsonArray out;
    for (const QJsonValue& column : record.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = column.toObject();
        out.append(
            QJsonObject{{QStringLiteral("code"), c.value(QStringLiteral("code"))},
                        {QStringLiteral("is_visible"), c.value(QStringLiteral("is_visible"))},
                        {QStringLiteral("title_override"), c.value(QStringLiteral("title_override"))}});
    }
    return QJsonObject{{QStringLiteral("columns"), out}};
}

// Columns and version are both checked before the transaction opens, so an invalid body touches
// nothing.
Response setColumns(Call& call) {
    if (auto refusal = requireTemplateEdit(call)) {
        return *refusal;
    }
    Database& db = call.db();
    const QString id = call.params.at(0);
    const QJsonArray before = selectTemplates(db, id);
    if (before.isEmpty()) {
        return refusals::notFoundRecord(QStringLiteral("Шаблон ведомости"));
    }
    BodyReader body(call.body);
    const std::vector<ColumnIn> columns = readColumns(db, call.body.value(QStringLiteral("columns")), body);
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }

    Transaction tx(db);
    // advanceVersion checks the sent version against the stored one and steps it. A stale one
    // answers with the current version and writes nothing.
    const VersionResult step = advanceVersion(db, Versioned::PayrollTemplates, id, version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    writeColumns(db, id, columns);
    // Read again after the write, so the reply and the audit show the stored columns and fresh
    // counts.
    const QJsonObject after = selectTemplates(db, id).first().toObject();
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("payroll_template"),
                id,
                QStringLiteral("set_columns"),
                fieldChanges(columnsBrief(before.first().toObject()), columnsBrief(after)),
                {}},
               call.nowMs);
    tx.commit();
    return Response::json(after);
}

// Starts with null template fields and the site's name and version. They stay null when the site
// has no effective template or that template's row is not found.
QJsonObject siteTemplateJson(Database& db, const QString& siteId) {
    const EffectiveTemplate effective = *effectiveTemplate(db, siteId);
    QSqlQuery site = db.run(QStringLiteral("SELECT name, version FROM sites WHERE id = :id"),
                            {{QStringLiteral(":id"), siteId}});
    site.next();
    QJsonObject out{{QStringLiteral("site_id"), siteId},
                    {QStringLiteral("site_name"), site.value(0).toString()},
                    {QStringLiteral("payroll_template_id"), QJsonValue::Null},
                    {QStringLiteral("template_code"), QJsonValue::Null},
                    {QStringLiteral("template_title"), QJsonValue::Null},
                    {QStringLiteral("source"), QJsonValue::Null},
                    {QStringLiteral("source_title"), QJsonValue::Null},
                    {QStringLiteral("version"), site.value(1).toLongLong()}};
    site.finish();
    if (effective.id) {
        QSqlQuery t = db.run(QStringLiteral("SELECT code, title FROM payroll_templates WHERE id = :id"),
                             {{QStringLiteral(":id"), *effective.id}});
        if (t.next()) {
            out.insert(QStringLiteral("payroll_template_id"), *effective.id);
            out.insert(QStringLiteral("template_code"), t.value(0).toString());
            out.insert(QStringLiteral("template_title"), t.value(1).toString());
            out.insert(QStringLiteral("source"), templateSourceCode(effective.source));
            out.insert(QStringLiteral("source_title"), templateSourceTitle(effective.source));
        }
    }
    return out;
}

// payroll_template_id must be present. Null removes the site's own template, while an id must name
// an active, non-administrative template.
Response setSiteTemplate(Call& call) {
    if (auto refusal = requireTemplateEdit(call)) {
        return *refusal;
    }
    const QString siteId = call.params.at(0);
    if (!org::findSite(call, siteId)) {
        return refusals::notFoundRecord(QStringLiteral("Объект"));
    }
    Database& db = call.db();
    BodyReader body(call.body);
    const Sent<QString> templateId = body.text(QStringLiteral("payroll_template_id"), 100);
    if (!templateId.present) {
        body.fail(QStringLiteral("payroll_template_id"),
                  QStringLiteral("Укажите шаблон — или null, чтобы объект вернулся к шаблону своего типа"));
    } else if (templateId.value) {
        QSqlQuery t = db.run(
            QStringLiteral("SELECT is_active, is_administrative FROM payroll_templates WHERE id = :id"),
            {{QStringLiteral(":id"), *templateId.value}});
        if (!t.next()) {
            body.fail(QStringLiteral("payroll_template_id"), QStringLiteral("Нет такого шаблона ведомости"));
        } else if (t.value(0).toInt() != 1) {
            body.fail(QStringLiteral("payroll_template_id"),
                      QStringLiteral("Шаблон отключён: выберите действующий"));
        } else if (t.value(1).toInt() == 1) {
            body.fail(
                QStringLiteral("payroll_template_id"),
                QStringLiteral(
                    "Административный шаблон — для ведомости аппарата управления, объекту он не подходит"));
        }
    }
    const Sent<qint64> version =
        body.integer(QStringLiteral("version"), 1, std::numeric_limits<qint32>::max());
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    // Both the effective view and the stored own id are read before the update. Own and inherited
    // templates can show the same effective template, so the own id is added to the diff
    // explicitly.
    const QJsonObject before = siteTemplateJson(db, siteId);
    const QVariant own = db.scalar(QStringLiteral("SELECT own_payroll_template_id FROM sites WHERE id = :id"),
                                   {{QStringLiteral(":id"), siteId}});
    const VersionResult step = advanceVersion(db, Versioned::Sites, siteId, version.value);
    if (step.check == VersionCheck::Stale) {
        return versionConflict(step.current, *version.value);
    }
    db.run(QStringLiteral("UPDATE sites SET own_payroll_template_id = :t WHERE id = :id"),
           {{QStringLiteral(":t"), templateId.value ? QVariant(*templateId.value) : QVariant()},
            {QStringLiteral(":id"), siteId}});
    const QJsonObject after = siteTemplateJson(db, siteId);
    QJsonObject diff = fieldChanges(before, after);
    // The version key is dropped so the entry lists only template fields.
    diff.remove(QStringLiteral("version"));
    diff.insert(
        QStringLiteral("own_payroll_template_id"),
        QJsonObject{{QStringLiteral("from"), textOrNull(own)},
                    {QStringLiteral("to"), templateId.value ? QJsonValue(*templateId.value) : QJsonValue()}});
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("site"),
                siteId,
                QStringLiteral("set_payroll_template"),
                diff,
                {}},
               call.nowMs);
    tx.commit();
    return Response::json(after);
}

} // namespace

// All four routes need a signed call. {id} in the site route is the site's id.
void addPayrollTemplateRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/payroll/templates"), Guard::Signed, listTemplates);
    router.add("GET", QStringLiteral("/api/v1/payroll/templates/{id}"), Guard::Signed, oneTemplate);
    router.add("PUT", QStringLiteral("/api/v1/payroll/templates/{id}/columns"), Guard::Signed, setColumns);
    router.add("PUT", QStringLiteral("/api/v1/payroll/sites/{id}/template"), Guard::Signed, setSiteTemplate);
}

} // namespace demo
