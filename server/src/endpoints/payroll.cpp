// Pay sheets over HTTP: the month's registry, one sheet's grid in one answer, a person's sheets by legal
// entity, generation, recalculation, the administrative sheet and the five steps of the life cycle. The
// figures come from rules/payroll_store.h; this file checks rights, states and versions and shapes answers.
// The official part of a person is shown only to those who may see the official contour: for the others
// `official_paid` and `official_rest` are null everywhere.
#include "endpoints/endpoints.h"

#include "auth/crypto.h"
#include "reports/workbook.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/payroll_store.h"
#include "rules/report_month.h"
#include "rules/versions.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/json_writer.h"
#include "wire/validation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <vector>

namespace demo {

namespace {

using payroll::Kopecks;

// Serves the pay sheets and payout marks over HTTP: each handler checks the caller's rights, reads
// a sheet's head through kSheetSelect into Sheet, checks its status and, when one is sent, the
// version the screen showed, then calls the payroll store and shapes the answer. Small answers are
// built as QJsonObject; the grid and one person's answer are streamed through JsonWriter by
// writeColumns, writeEmployees and writeRow. Edits of a draft recalculate the whole sheet. Most
// writes run inside a Transaction and read back their answer before commit. Payout marks are never
// changed in place: a reversal is a new row pointing at the mark it cancels.
const QString kView = QStringLiteral("core.payroll.view");
const QString kEdit = QStringLiteral("core.payroll.edit");
// Every life-cycle step is gated by its own right and also by kView; openStep asks for both.
const QString kSubmit = QStringLiteral("core.payroll.submit");
const QString kSecondApprove = QStringLiteral("core.payroll.second_approve");
const QString kApprove = QStringLiteral("core.payroll.approve");
// Separate from kSubmit and kSecondApprove, so one person can hold the final approval without
// holding the earlier steps.
const QString kMarkPaid = QStringLiteral("core.payroll.mark_paid");
const QString kReverse = QStringLiteral("core.payroll.reverse_approval");
// Controls only what is shown, never what is computed: without it official_paid and official_rest
// are written as null, explain steps whose code starts with "official" are masked, and the
// workbook leaves official cells and their totals empty.
const QString kOfficialView = QStringLiteral("core.official.view");

// Length bounds of a written basis, counted in characters after trimming. Only returnToWork
// applies kMinBasis; cell, row, rate and reversal bases are checked against kMaxBasis alone.
constexpr qsizetype kMinBasis = 10;
constexpr qsizetype kMaxBasis = 2'000;
// Upper bound on the salary_rows array that createSheet accepts for an administrative sheet; a
// longer list is refused whole, before any row is checked.
constexpr qsizetype kMaxSalaryRows = 500;
// A hundred million roubles: above any monthly salary, far below any overflow.
constexpr Kopecks kMaxSalary = 10'000'000'000;

// One state of a sheet: the code stored in payrolls.status and the title shown to people.
struct StatusWord {
    const char* code;
    const char* title;
};
// The single table behind statusTitle, knownStatus and statusOptions, so a state added here
// reaches the titles, the registry filter check and the options sent with the grid together. Its
// order follows the life cycle.
const StatusWord kStatuses[] = {{"draft", "Черновик"},
                                {"review", "На согласовании"},
                                {"approved", "Утверждена"},
                                {"paid", "Выплачена"},
                                {"closed", "Закрыта"}};

// Linear search over kStatuses. An unknown code is returned as it stands, so a stored state
// missing from the table shows its raw code instead of failing the answer.
QString statusTitle(const QString& code) {
    for (const StatusWord& s : kStatuses) {
        if (code == QLatin1String(s.code)) {
            return QString::fromUtf8(s.title);
        }
    }
    return code;
}

// Used to validate the registry's status filter: an unknown code is refused with a field error
// rather than giving an empty list that would look like a real answer.
bool knownStatus(const QString& code) {
    for (const StatusWord& s : kStatuses) {
        if (code == QLatin1String(s.code)) {
            return true;
        }
    }
    return false;
}

// Code-to-title map sent with the grid. QJsonObject keeps its keys sorted, so the client receives
// them alphabetically, not in life-cycle order.
QJsonObject statusOptions() {
    QJsonObject out;
    for (const StatusWord& s : kStatuses) {
        out.insert(QLatin1String(s.code), QString::fromUtf8(s.title));
    }
    return out;
}

// Lowercases ReportMonth's title; the registry, a person's sheets and the workbook title all use
// this form.
QString periodTitle(int year, int month) {
    return ReportMonth{year, month}.title().toLower();
}

// "1 284 300,00 ₽": the figure named in a refusal, as the person reads it on screen.
QString moneyWords(Kopecks amount) {
    // Works on the magnitude and puts the sign back in front: -150 kopecks gives whole 1 and cents
    // 50, printed as −1,50 ₽ with the typographic minus.
    const bool negative = amount < 0;
    const qint64 whole = (negative ? -amount : amount) / 100;
    const qint64 cents = (negative ? -amount : amount) % 100;
    QString digits = QString::number(whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Inserts a no-break space before each digit that starts a group of three counted from the
        // right. For "1284300" (size 7) that is before index 1 (7−1=6) and index 4 (7−4=3), giving
        // 1 284 300.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += QChar(0x00A0);
        }
        grouped += digits.at(i);
    }
    // Cents are zero-padded to two digits (5 becomes "05"), and a no-break space keeps the rouble
    // sign on the same line as the figure.
    return QStringLiteral("%1%2,%3\u00A0₽")
        .arg(negative ? QStringLiteral("−") : QString(), grouped,
             QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0')));
}

// SQL NULL becomes JSON null rather than an empty string, so the client can tell an unset value
// from a blank one.
QJsonValue textOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
}
// The column must hold an integer moment, read with toLongLong and formatted by isoMoment; NULL
// stays null.
QJsonValue momentOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(isoMoment(v.toLongLong()));
}

// ---- a sheet's head ----

struct Sheet {
    // Each field below is filled by sheetFrom from the column of the same position in
    // kSheetSelect.
    QString id;
    QString kind;
    // Null for an administrative sheet, which has no site; the registry's customer filter and the
    // workbook's place name both depend on this.
    QVariant siteId;
    QVariant siteName;
    QString entityId;
    QString entityName;
    int year = 0;
    int month = 0;
    // Null when the sheet has no template: the grid then sends an empty columns list, the workbook
    // has only its fixed columns, and setCells accepts no cell.
    QVariant templateId;
    QVariant templateTitle;
    QVariant templateCode;
    // Taken from the template, with COALESCE giving false when there is no template; independent
    // of kind, which administrative() reads.
    bool templateAdministrative = false;
    // One of the kStatuses codes; every command compares it against a literal code before acting.
    QString status;
    QVariant number;
    // Passed through to the client as text or null; nothing in this file acts on it.
    QVariant officialPeriodId;
    QVariant normHours;
    QVariant factHours;
    qint64 employees = 0;
    qint64 rows = 0;
    qint64 excluded = 0;
    // Sums in kopecks; a NULL column reads as 0 through toLongLong.
    Kopecks accrued = 0;
    Kopecks total = 0;
    // Null until the first calculation; the grid reports "calculated" from whether it is set.
    QVariant calculatedAt;
    QVariant preparedAt;
    // Set inside the review state by the second approval: secondApprove refuses when it is already
    // set, approve refuses while it is null.
    QVariant secondApprovedAt;
    QVariant approvedAt;
    QVariant paidAt;
    // Compared by checkVersion against the version the client sends, so a stale screen cannot push
    // a life-cycle step.
    qint64 version = 1;

    // Decided by the sheet's kind, not by templateAdministrative; both are sent, and they come
    // from different tables.
    bool administrative() const { return kind == QLatin1String("admin"); }
    // Only a draft may be edited or recalculated; openForEdit and recalculate refuse everything
    // else with blockedReason.
    bool editable() const { return status == QLatin1String("draft"); }
};

// Column order is fixed because sheetFrom reads by index. The inner join on legal_entities drops a
// sheet whose entity row is missing; the left joins keep sheets without a site or template.
// Callers append their own WHERE, and the registry's customer filter relies on the alias s.
const QString kSheetSelect = QStringLiteral(
    "SELECT p.id, p.kind, p.site_id, s.name, p.legal_entity_id, COALESCE(le.short_name, le.name), p.year,"
    " p.month, p.template_id, t.title, t.code, COALESCE(t.is_administrative, 0), p.status, p.number,"
    " p.official_period_id, p.norm_hours, p.fact_hours, p.employees_count, p.rows_count, p.excluded_rows,"
    " p.accrued, p.total_payout, p.calculated_at, p.prepared_at, p.second_approved_at, p.approved_at,"
    " p.paid_at, p.version FROM payrolls p JOIN legal_entities le ON le.id = p.legal_entity_id"
    " LEFT JOIN sites s ON s.id = p.site_id LEFT JOIN payroll_templates t ON t.id = p.template_id");

// Indexes 0 to 27 must match kSheetSelect's select list one for one; a column added there must be
// added here at the same position.
Sheet sheetFrom(const QSqlQuery& q) {
    Sheet s;
    s.id = q.value(0).toString();
    s.kind = q.value(1).toString();
    s.siteId = q.value(2);
    s.siteName = q.value(3);
    s.entityId = q.value(4).toString();
    s.entityName = q.value(5).toString();
    s.year = q.value(6).toInt();
    s.month = q.value(7).toInt();
    s.templateId = q.value(8);
    s.templateTitle = q.value(9);
    s.templateCode = q.value(10);
    s.templateAdministrative = q.value(11).toInt() == 1;
    s.status = q.value(12).toString();
    s.number = q.value(13);
    s.officialPeriodId = q.value(14);
    s.normHours = q.value(15);
    s.factHours = q.value(16);
    s.employees = q.value(17).toLongLong();
    s.rows = q.value(18).toLongLong();
    s.excluded = q.value(19).toLongLong();
    s.accrued = q.value(20).toLongLong();
    s.total = q.value(21).toLongLong();
    s.calculatedAt = q.value(22);
    s.preparedAt = q.value(23);
    s.secondApprovedAt = q.value(24);
    s.approvedAt = q.value(25);
    s.paidAt = q.value(26);
    s.version = q.value(27).toLongLong();
    return s;
}

// Returns nothing when no sheet has this id; callers decide whether that is a 404 or a field
// error.
std::optional<Sheet> findSheet(Database& db, const QString& id) {
    QSqlQuery q = db.run(kSheetSelect + QStringLiteral(" WHERE p.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return sheetFrom(q);
}

// The pattern used across the file: a returned Response means stop and send it, nullopt means the
// out-parameter was filled and the handler continues.
std::optional<Response> openSheet(Call& call, Sheet& sheet, const QString& id) {
    auto found = findSheet(call.db(), id);
    if (!found) {
        return refusals::notFoundRecord(QStringLiteral("Ведомость"));
    }
    sheet = *found;
    return std::nullopt;
}

// Returns an empty string for a draft and for any state not listed, which sheetJson turns into a
// null blocked_reason.
QString blockedReason(const Sheet& s) {
    if (s.status == QLatin1String("review")) {
        return QStringLiteral("Ведомость на согласовании: правки закрыты, пока её не вернут в работу.");
    }
    if (s.status == QLatin1String("approved")) {
        return QStringLiteral(
            "Ведомость утверждена: суммы зафиксированы. Чтобы править, верните её в работу.");
    }
    if (s.status == QLatin1String("paid")) {
        return QStringLiteral("Ведомость выплачена: суммы больше не меняются.");
    }
    if (s.status == QLatin1String("closed")) {
        return QStringLiteral("Ведомость закрыта: суммы больше не меняются.");
    }
    return {};
}

// The same totals object appears inside sheetJson and at the top level of the grid answer.
QJsonObject totalsJson(const Sheet& s) {
    return {{QStringLiteral("employees_count"), s.employees},
            {QStringLiteral("rows_count"), s.rows},
            {QStringLiteral("excluded_rows"), s.excluded},
            {QStringLiteral("accrued"), s.accrued},
            {QStringLiteral("total_payout"), s.total}};
}

// can_edit and blocked_reason are derived from the status here, so the client does not need its
// own copy of the editing rules.
QJsonObject sheetJson(const Sheet& s) {
    const QString reason = blockedReason(s);
    return {{QStringLiteral("id"), s.id},
            {QStringLiteral("site_id"), textOrNull(s.siteId)},
            {QStringLiteral("site_name"), textOrNull(s.siteName)},
            {QStringLiteral("legal_entity_id"), s.entityId},
            {QStringLiteral("legal_entity_name"), s.entityName},
            {QStringLiteral("period_year"), s.year},
            {QStringLiteral("period_month"), s.month},
            {QStringLiteral("period_title"), periodTitle(s.year, s.month)},
            {QStringLiteral("number"), textOrNull(s.number)},
            {QStringLiteral("status"), s.status},
            {QStringLiteral("status_title"), statusTitle(s.status)},
            {QStringLiteral("is_administrative"), s.administrative()},
            {QStringLiteral("template_id"), textOrNull(s.templateId)},
            {QStringLiteral("template_title"), textOrNull(s.templateTitle)},
            {QStringLiteral("totals"), totalsJson(s)},
            {QStringLiteral("version"), s.version},
            {QStringLiteral("can_edit"), s.editable()},
            {QStringLiteral("blocked_reason"), reason.isEmpty() ? QJsonValue(QJsonValue::Null) : reason},
            {QStringLiteral("norm_hours"), textOrNull(s.normHours)},
            {QStringLiteral("fact_hours"), textOrNull(s.factHours)},
            {QStringLiteral("official_period_id"), textOrNull(s.officialPeriodId)},
            {QStringLiteral("prepared_at"), momentOrNull(s.preparedAt)},
            {QStringLiteral("second_approved_at"), momentOrNull(s.secondApprovedAt)},
            {QStringLiteral("approved_at"), momentOrNull(s.approvedAt)},
            {QStringLiteral("paid_at"), momentOrNull(s.paidAt)}};
}

// Dereferences findSheet directly: callers use it only after creating or changing the sheet with
// this id in the same transaction, so the sheet must exist.
Response sheetAnswer(Database& db, const QString& id, int status = 200) {
    return Response::json(sheetJson(*findSheet(db, id)), status);
}

// ---- query values ----

// A whole number of the query in [min, max]; nothing when absent. A malformed one is noted in `errors`.
std::optional<int> queryInt(const Call& call, const char* name, int min, int max, const QString& message,
                            QMap<QString, QString>& errors) {
    // Surrounding spaces are trimmed before the value is read, so " 2024 " counts as 2024.
    const QString text = call.request.param(QLatin1String(name)).trimmed();
    // An empty or missing parameter means no filter, not an error.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    // A non-number and an out-of-range number are treated alike: month=13 or year=20x4 put the
    // given message under the parameter's name and yield nothing.
    if (!ok || value < min || value > max) {
        errors.insert(QLatin1String(name), message);
        return std::nullopt;
    }
    return value;
}

// Shared by the registry, a person's sheets, generate and createSheet, so all of them report a bad
// year or month in the same words.
const QString kYearMessage = QStringLiteral("Год — целое число от 2000 до 2100");
const QString kMonthMessage = QStringLiteral("Месяц — целое число от 1 до 12");

// ---- the registry ----

Response fetchRegistry(Call& call) {
    // Only the view right is needed to list; the official part is not part of the registry rows.
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    // Errors of all parameters are collected before refusing, so the client sees every bad field
    // in one answer.
    QMap<QString, QString> errors;
    const auto year = queryInt(call, "year", 2000, 2100, kYearMessage, errors);
    const auto month = queryInt(call, "month", 1, 12, kMonthMessage, errors);
    const QString status = call.request.param(QStringLiteral("status")).trimmed();
    if (!status.isEmpty() && !knownStatus(status)) {
        errors.insert(QStringLiteral("status"), QStringLiteral("Такого состояния ведомости нет"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    QStringList where;
    Binds binds;
    // Keeps each condition and its bound value together; values are bound, never spliced into the
    // SQL text.
    auto filter = [&](const QString& condition, const QString& name, const QVariant& value) {
        where << condition;
        binds.emplace_back(name, value);
    };
    if (year) {
        filter(QStringLiteral("p.year = :y"), QStringLiteral(":y"), *year);
    }
    if (month) {
        filter(QStringLiteral("p.month = :m"), QStringLiteral(":m"), *month);
    }
    if (!status.isEmpty()) {
        filter(QStringLiteral("p.status = :st"), QStringLiteral(":st"), status);
    }
    const QString entity = call.request.param(QStringLiteral("legal_entity_id")).trimmed();
    if (!entity.isEmpty()) {
        filter(QStringLiteral("p.legal_entity_id = :le"), QStringLiteral(":le"), entity);
    }
    const QString site = call.request.param(QStringLiteral("site_id")).trimmed();
    if (!site.isEmpty()) {
        filter(QStringLiteral("p.site_id = :s"), QStringLiteral(":s"), site);
    }
    // A sheet keeps no customer: the customer is reached through its site. An administrative sheet has
    // none, so a customer filter leaves it out.
    const QString customer = call.request.param(QStringLiteral("customer_id")).trimmed();
    if (!customer.isEmpty()) {
        filter(QStringLiteral("s.customer_id = :c"), QStringLiteral(":c"), customer);
    }
    const QString adminOnly = call.request.param(QStringLiteral("administrative_only")).trimmed();
    // Only "true" or "1" turn the filter on; any other value is ignored rather than refused.
    if (adminOnly == QLatin1String("true") || adminOnly == QLatin1String("1")) {
        where << QStringLiteral("p.kind = 'admin'");
    }
    // With no filter at all, every sheet of every period is returned.
    QString sql = kSheetSelect;
    if (!where.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    // Newest period first. Within a month, p.kind = 'site' is false (0) for an administrative
    // sheet, so administrative sheets sort before site sheets; then site name, entity name and id
    // give a stable order.
    sql += QStringLiteral(" ORDER BY p.year DESC, p.month DESC, p.kind = 'site', s.name, le.name, p.id");
    QSqlQuery q = call.db().run(sql, binds);
    QJsonArray items;
    while (q.next()) {
        items.append(sheetJson(sheetFrom(q)));
    }
    // The whole matching list is sent: the total equals the number of items.
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// ---- the grid ----

QString rowTypeTitle(const QString& code) {
    // Any code other than "salary" is titled as hourly.
    return code == QLatin1String("salary") ? QStringLiteral("Оклад") : QStringLiteral("Почасовая");
}

// An unknown mode is returned raw rather than refused, so a stored value missing here still shows.
QString rateModeTitle(const QString& code) {
    if (code == QLatin1String("by_period")) {
        return QStringLiteral("Сумма за период");
    }
    if (code == QLatin1String("by_target")) {
        return QStringLiteral("Целевая сумма");
    }
    if (code == QLatin1String("direct")) {
        return QStringLiteral("Ставка в час");
    }
    return code;
}

// Streamed counterpart of textOrNull for answers written through JsonWriter.
void writeTextOrNull(JsonWriter& w, const char* name, const QVariant& v) {
    w.key(QLatin1StringView(name));
    if (v.isNull()) {
        w.null();
    } else {
        w.string(v.toString());
    }
}
// Integer columns that may be NULL, written as JSON null rather than 0.
void writeIntOrNull(JsonWriter& w, const char* name, const QVariant& v) {
    w.key(QLatin1StringView(name));
    if (v.isNull()) {
        w.null();
    } else {
        w.integer(v.toLongLong());
    }
}
// The column holds JSON text. An object or array is embedded as JSON; an empty, malformed or
// scalar value becomes null, so one bad stored value does not break the surrounding answer.
void writeStoredJson(JsonWriter& w, const char* name, const QVariant& v) {
    w.key(QLatin1StringView(name));
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    if (doc.isObject()) {
        w.value(doc.object());
    } else if (doc.isArray()) {
        w.value(doc.array());
    } else {
        w.null();
    }
}

// The person's current payout mark: the latest one that is neither a reversal nor reversed.
struct Mark {
    // Id of the payout_facts row, sent as payout_fact_id.
    QString id;
    // Stored date text of the payment, passed through as it stands.
    QString paidAt;
    Kopecks amount = 0;
    // Method recorded on the mark itself, which can differ from the person's current payout
    // application.
    QVariant method;
};

// The query leaves out reversal rows and every fact that has a reversal, ordered oldest first.
// Assigning in that order overwrites earlier marks, so the map keeps the latest: facts A on day 1
// and B on day 5, neither reversed, leave B.
std::map<QString, Mark> currentMarks(Database& db, const QString& payrollId) {
    QSqlQuery q = db.run(
        QStringLiteral("SELECT f.payroll_employee_id, f.id, f.paid_at, f.amount, f.method_used"
                       " FROM payout_facts f JOIN payroll_employees pe ON pe.id = f.payroll_employee_id"
                       " WHERE pe.payroll_id = :p AND f.reversal_of_id IS NULL AND NOT EXISTS"
                       " (SELECT 1 FROM payout_facts r WHERE r.reversal_of_id = f.id)"
                       " ORDER BY f.paid_at, f.created_at, f.id"),
        {{QStringLiteral(":p"), payrollId}});
    // Keyed by payroll_employees id; a person with no live mark has no entry.
    std::map<QString, Mark> out;
    while (q.next()) {
        out[q.value(0).toString()] = {q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                                      q.value(4)};
    }
    return out;
}

// Writes the "columns" key and its array; with no template the array is empty.
void writeColumns(JsonWriter& w, Database& db, const QVariant& templateId) {
    w.key(QLatin1StringView("columns"));
    w.beginArray();
    if (!templateId.isNull()) {
        // Only visible template columns are read, ordered by their position in the template.
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT c.code, c.title, tc.title_override, c.kind, c.behaviour, c.behaviour_hint,"
                       " c.lock_reason, c.source_note, c.requires_basis, c.schedule_default, tc.position"
                       " FROM payroll_template_columns tc JOIN payroll_columns c ON c.code = tc.column_code"
                       " WHERE tc.template_id = :t AND tc.is_visible = 1 ORDER BY tc.position"),
                   {{QStringLiteral(":t"), templateId}});
        while (q.next()) {
            const QString catalogTitle = q.value(1).toString();
            const QVariant override = q.value(2);
            w.beginObject();
            w.key(QLatin1StringView("code"));
            w.string(q.value(0).toString());
            w.key(QLatin1StringView("title"));
            // The override replaces the catalog title when set; the catalog title is still sent
            // beside it.
            w.string(override.isNull() ? catalogTitle : override.toString());
            w.key(QLatin1StringView("catalog_title"));
            w.string(catalogTitle);
            w.key(QLatin1StringView("is_overridden"));
            // False when the override repeats the catalog title word for word, so only a real
            // rename is flagged.
            w.boolean(!override.isNull() && override.toString() != catalogTitle);
            writeTextOrNull(w, "title_override", override);
            w.key(QLatin1StringView("kind"));
            w.string(q.value(3).toString());
            w.key(QLatin1StringView("behaviour"));
            w.string(q.value(4).toString());
            writeTextOrNull(w, "behaviour_hint", q.value(5));
            writeTextOrNull(w, "lock_reason", q.value(6));
            writeTextOrNull(w, "source_note", q.value(7));
            w.key(QLatin1StringView("requires_basis"));
            w.boolean(q.value(8).toInt() == 1);
            writeIntOrNull(w, "schedule_default", q.value(9));
            w.key(QLatin1StringView("sort_order"));
            w.integer(q.value(10).toLongLong());
            w.key(QLatin1StringView("is_visible"));
            // Always true here because the query reads only visible columns.
            w.boolean(true);
            w.endObject();
        }
    }
    w.endArray();
}

using RowValues = std::vector<QVariant>;

// The columns of kRowSelect, in its order.
constexpr int kRowColumns = 21;

// Copies all the values of the current record, because the query moves on before the rows are
// written; index 0 is payroll_employee_id, used for grouping and not written out.
RowValues rowValues(const QSqlQuery& q) {
    RowValues values;
    values.reserve(kRowColumns);
    for (int i = 0; i < kRowColumns; ++i) {
        values.push_back(q.value(i));
    }
    return values;
}

void writeRow(JsonWriter& w, const RowValues& v) {
    // Columns: see kRowSelect.
    w.beginObject();
    w.key(QLatin1StringView("id"));
    // v[1] is the row id; v[0], the owner, is skipped.
    w.string(v[1].toString());
    writeTextOrNull(w, "assignment_id", v[2]);
    writeTextOrNull(w, "post_name", v[3]);
    const QString type = v[4].toString();
    w.key(QLatin1StringView("row_type"));
    w.string(type);
    w.key(QLatin1StringView("row_type_title"));
    w.string(rowTypeTitle(type));
    // Hours set in the sheet win over the ones the last calculation read from the timesheet.
    writeTextOrNull(w, "hours", v[5].isNull() ? v[6] : v[5]);
    writeTextOrNull(w, "rate", v[7]);
    writeIntOrNull(w, "period_amount", v[8]);
    // Same rule as hours: norm_used, when set, wins over norm_hours.
    writeTextOrNull(w, "norm_hours", v[9].isNull() ? v[10] : v[9]);
    w.key(QLatin1StringView("accrued"));
    w.integer(v[11].toLongLong());
    writeIntOrNull(w, "accrued_before_penalty", v[12]);
    const QVariant mode = v[13];
    writeTextOrNull(w, "rate_mode", mode);
    writeTextOrNull(w, "rate_mode_title",
                    mode.isNull() ? QVariant() : QVariant(rateModeTitle(mode.toString())));
    writeIntOrNull(w, "target_amount", v[14]);
    writeTextOrNull(w, "rate_change_basis", v[15]);
    w.key(QLatin1StringView("rate_displayed"));
    // Derived by payroll::rateDisplayed from the stored rate text; null when the rate is null or
    // the function yields nothing.
    const auto displayed = v[7].isNull() ? std::nullopt : payroll::rateDisplayed(v[7].toString());
    if (displayed) {
        w.integer(*displayed);
    } else {
        w.null();
    }
    w.key(QLatin1StringView("is_excluded"));
    // Stored as 0 or 1; only 1 reads as excluded.
    w.boolean(v[16].toInt() == 1);
    writeTextOrNull(w, "exclusion_basis", v[17]);
    writeStoredJson(w, "amounts", v[18]);
    w.key(QLatin1StringView("sort_order"));
    w.integer(v[19].toLongLong());
    w.key(QLatin1StringView("version"));
    w.integer(v[20].toLongLong());
    w.endObject();
}

// No WHERE clause: writeEmployees and rowAnswer append their own. The order is fixed because
// rowValues and writeRow read by index, and kRowColumns must equal the count of columns here.
const QString kRowSelect = QStringLiteral(
    "SELECT payroll_employee_id, id, assignment_id, post_name, row_type, hours_set, hours_used, rate,"
    " period_amount, norm_used, norm_hours, accrued, accrued_before_penalty, rate_mode, target_amount,"
    " rate_change_basis, is_excluded, exclusion_basis, amounts, sort_order, version FROM payroll_rows");

// The people of a sheet, each with his rows; `onlyPerson` narrows it to one calculation record.
void writeEmployees(JsonWriter& w, Database& db, const QString& payrollId, bool seesOfficial,
                    bool withExplain, const QString& onlyPerson = {}) {
    // Rows are read once for the sheet and laid out by person: a query per person would cost a 200-person
    // sheet two hundred round trips.
    std::map<QString, std::vector<RowValues>> rowsOf;
    {
        // Without onlyPerson, all rows of the sheet are read; with it, only that person's rows.
        QString sql = kRowSelect + QStringLiteral(" WHERE payroll_id = :p");
        Binds binds{{QStringLiteral(":p"), payrollId}};
        if (!onlyPerson.isEmpty()) {
            sql += QStringLiteral(" AND payroll_employee_id = :pe");
            binds.emplace_back(QStringLiteral(":pe"), onlyPerson);
        }
        // Sort order, then creation time, then id, so rows with equal sort_order still come out in
        // a stable order.
        QSqlQuery q = db.run(sql + QStringLiteral(" ORDER BY sort_order, created_at, id"), binds);
        while (q.next()) {
            // Rows are grouped by their owner in a map, looked up later per person.
            rowsOf[q.value(0).toString()].push_back(rowValues(q));
        }
    }
    // The marks of the whole sheet are read even for one person; only the entry of each written
    // person is used.
    const std::map<QString, Mark> marks = currentMarks(db, payrollId);
    // ' ' || NULL is NULL in SQL, so COALESCE adds the middle name with its space only when it
    // exists. The left join keeps a person without a current payout application; last4 and method
    // then come out null.
    QString sql = QStringLiteral(
        "SELECT pe.id, pe.employee_id, e.last_name || ' ' || e.first_name ||"
        " COALESCE(' ' || e.middle_name, ''), e.status, pe.accruals_total, pe.official_paid, "
        "pe.official_rest,"
        " pe.unofficial_base, pe.advance_total, pe.after_advance, pe.total_payout, pe.flag_zeroed_by_cascade,"
        " pe.no_official_row, pe.flags, pe.review_notes, pe.explain, pe.amounts, pe.calculated_at, "
        "pe.version,"
        " pa.last4, pa.method FROM payroll_employees pe JOIN employees e ON e.id = pe.employee_id"
        " LEFT JOIN payout_applications pa ON pa.employee_id = pe.employee_id AND pa.is_current = 1"
        " WHERE pe.payroll_id = :p");
    // The caller opens and closes the array around this function; each person is written as a bare
    // object.
    Binds binds{{QStringLiteral(":p"), payrollId}};
    if (!onlyPerson.isEmpty()) {
        sql += QStringLiteral(" AND pe.id = :pe");
        binds.emplace_back(QStringLiteral(":pe"), onlyPerson);
    }
    QSqlQuery q =
        db.run(sql + QStringLiteral(" ORDER BY e.last_name, e.first_name, e.middle_name, pe.id"), binds);
    while (q.next()) {
        const QString id = q.value(0).toString();
        w.beginObject();
        w.key(QLatin1StringView("id"));
        w.string(id);
        w.key(QLatin1StringView("employee_id"));
        w.string(q.value(1).toString());
        w.key(QLatin1StringView("employee_name"));
        w.string(q.value(2).toString());
        writeTextOrNull(w, "employee_status", q.value(3));
        w.key(QLatin1StringView("accruals_total"));
        w.integer(q.value(4).toLongLong());
        w.key(QLatin1StringView("official_paid"));
        // The stored figure is read only for callers who may see it; for the others the key is
        // still written, with null, so the shape stays the same.
        seesOfficial ? w.integer(q.value(5).toLongLong()) : w.null();
        w.key(QLatin1StringView("official_rest"));
        seesOfficial ? w.integer(q.value(6).toLongLong()) : w.null();
        w.key(QLatin1StringView("unofficial_base"));
        w.integer(q.value(7).toLongLong());
        w.key(QLatin1StringView("advance_total"));
        w.integer(q.value(8).toLongLong());
        w.key(QLatin1StringView("after_advance"));
        w.integer(q.value(9).toLongLong());
        w.key(QLatin1StringView("total_payout"));
        w.integer(q.value(10).toLongLong());
        w.key(QLatin1StringView("flag_zeroed_by_cascade"));
        w.boolean(q.value(11).toInt() == 1);
        w.key(QLatin1StringView("no_official_row"));
        w.boolean(q.value(12).toInt() == 1);
        writeStoredJson(w, "flags", q.value(13));
        writeStoredJson(w, "review_notes", q.value(14));
        // The grid passes false and sends an empty explain array to keep the shape; the one-person
        // answer passes true.
        if (withExplain) {
            QJsonArray steps = QJsonDocument::fromJson(q.value(15).toString().toUtf8()).array();
            if (!seesOfficial) {
                // The official step's figures are the official part itself.
                for (qsizetype i = 0; i < steps.size(); ++i) {
                    QJsonObject step = steps.at(i).toObject();
                    // Matched by prefix, so every step whose code starts with "official" loses its
                    // amount and gets a fixed text, while other steps stay as stored.
                    if (step.value(QStringLiteral("code")).toString().startsWith(QLatin1String("official"))) {
                        step.insert(QStringLiteral("amount"), QJsonValue::Null);
                        step.insert(QStringLiteral("text"),
                                    QStringLiteral("Официальная часть вам не показывается."));
                        steps.replace(i, step);
                    }
                }
            }
            w.key(QLatin1StringView("explain"));
            w.value(steps);
        } else {
            w.key(QLatin1StringView("explain"));
            w.beginArray();
            w.endArray();
        }
        writeStoredJson(w, "amounts", q.value(16));
        w.key(QLatin1StringView("rows"));
        w.beginArray();
        // operator[] gives an empty vector for a person with no rows, which writes an empty rows
        // array.
        for (const RowValues& row : rowsOf[id]) {
            writeRow(w, row);
        }
        w.endArray();
        w.key(QLatin1StringView("calculated_at"));
        // Stored as an integer moment and formatted with isoMoment; null before the first
        // calculation.
        q.value(17).isNull() ? w.null() : w.string(isoMoment(q.value(17).toLongLong()));
        const auto mark = marks.find(id);
        const bool marked = mark != marks.end();
        w.key(QLatin1StringView("payout_fact_id"));
        marked ? w.string(mark->second.id) : w.null();
        // Last four digits and method of the person's current payout application, which may differ
        // from those on the mark below.
        writeTextOrNull(w, "payout_last4", q.value(19));
        writeTextOrNull(w, "payout_method", q.value(20));
        w.key(QLatin1StringView("paid_at"));
        marked ? w.string(mark->second.paidAt) : w.null();
        w.key(QLatin1StringView("paid_amount"));
        marked ? w.integer(mark->second.amount) : w.null();
        // Null when the person has no live mark; an empty QVariant writes null through
        // writeTextOrNull.
        writeTextOrNull(w, "paid_method", marked ? mark->second.method : QVariant());
        w.key(QLatin1StringView("version"));
        // Index 18 is the person's record version, which setCells compares with the version the
        // client sends.
        w.integer(q.value(18).toLongLong());
        w.endObject();
    }
}

// The answer is streamed: the sheet head, its template, the visible columns, the people with their
// rows but without explain, the totals, whether a calculation ran and the status options.
Response fetchGrid(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    Database& db = call.db();
    // Read once and passed down, so every person in the answer is masked the same way.
    const bool seesOfficial = call.caller->can(kOfficialView);
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("payroll"));
    w.value(sheetJson(sheet));
    w.key(QLatin1StringView("template"));
    // A sheet without a template sends null here and an empty columns list.
    if (sheet.templateId.isNull()) {
        w.null();
    } else {
        w.value(QJsonObject{{QStringLiteral("id"), sheet.templateId.toString()},
                            {QStringLiteral("code"), sheet.templateCode.toString()},
                            {QStringLiteral("title"), sheet.templateTitle.toString()},
                            {QStringLiteral("is_administrative"), sheet.templateAdministrative}});
    }
    writeColumns(w, db, sheet.templateId);
    w.key(QLatin1StringView("employees"));
    w.beginArray();
    // Explain is left out of the grid; it comes with the one-person answer after a cell edit.
    writeEmployees(w, db, sheet.id, seesOfficial, false);
    w.endArray();
    w.key(QLatin1StringView("totals"));
    w.value(totalsJson(sheet));
    w.key(QLatin1StringView("calculated"));
    w.boolean(!sheet.calculatedAt.isNull());
    w.key(QLatin1StringView("status_options"));
    w.value(statusOptions());
    w.endObject();
    // The writer's bytes are sent as they are, without being parsed back into a QJsonObject.
    return Response{200, w.take(), "application/json", {}};
}

// ---- a person's sheets ----

Response fetchEmployeeSheets(Call& call) {
    // Only the view right is needed; official figures are not part of this answer.
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto year = queryInt(call, "year", 2000, 2100, kYearMessage, errors);
    const auto month = queryInt(call, "month", 1, 12, kMonthMessage, errors);
    // Year and month must come together. This is checked only when both parsed cleanly, so a
    // malformed value is not reported twice: year=2024 alone puts the error on month.
    if (year.has_value() != month.has_value() && errors.isEmpty()) {
        errors.insert(year ? QStringLiteral("month") : QStringLiteral("year"),
                      QStringLiteral("Месяц задаётся годом и месяцем вместе"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    const QString employeeId = call.params.at(0);
    QSqlQuery person = db.run(QStringLiteral("SELECT last_name || ' ' || first_name ||"
                                             " COALESCE(' ' || middle_name, ''), status FROM employees"
                                             " WHERE id = :e"),
                              {{QStringLiteral(":e"), employeeId}});
    // An unknown employee is a 404, while a known employee with no sheets gives an empty entities
    // list.
    if (!person.next()) {
        return refusals::notFoundRecord(QStringLiteral("Сотрудник"));
    }
    // The correlated count gives each sheet's number of rows for this person.
    QString sql = QStringLiteral(
        "SELECT p.legal_entity_id, COALESCE(le.short_name, le.name), p.id, p.site_id, s.name, p.year,"
        " p.month, p.status, p.number, pe.accruals_total, pe.total_payout,"
        " (SELECT count(*) FROM payroll_rows r WHERE r.payroll_employee_id = pe.id)"
        " FROM payroll_employees pe JOIN payrolls p ON p.id = pe.payroll_id"
        " JOIN legal_entities le ON le.id = p.legal_entity_id LEFT JOIN sites s ON s.id = p.site_id"
        " WHERE pe.employee_id = :e");
    Binds binds{{QStringLiteral(":e"), employeeId}};
    // Year and month are known to come together here, so testing year alone is enough.
    if (year) {
        sql += QStringLiteral(" AND p.year = :y AND p.month = :m");
        binds.emplace_back(QStringLiteral(":y"), *year);
        binds.emplace_back(QStringLiteral(":m"), *month);
    }
    // Sorting by name and then by id keeps each legal entity's sheets contiguous even when two
    // entities share a name, which the grouping loop below needs.
    QSqlQuery q = db.run(
        sql + QStringLiteral(" ORDER BY le.name, p.legal_entity_id, p.year DESC, p.month DESC, s.name, p.id"),
        binds);
    QJsonArray entities;
    QJsonObject entity;
    QJsonArray briefs;
    Kopecks accrued = 0;
    Kopecks total = 0;
    // Appends the current group with its sums and resets the accumulators. The first call finds
    // the entity empty and appends nothing.
    auto flush = [&] {
        if (!entity.isEmpty()) {
            entity.insert(QStringLiteral("accrued"), accrued);
            entity.insert(QStringLiteral("total_payout"), total);
            entity.insert(QStringLiteral("payrolls"), briefs);
            entities.append(entity);
        }
        entity = {};
        briefs = {};
        accrued = 0;
        total = 0;
    };
    while (q.next()) {
        const QString entityId = q.value(0).toString();
        // A change of entity id closes the previous group; rows of one entity arrive together
        // because of the ORDER BY.
        if (entity.value(QStringLiteral("legal_entity_id")).toString() != entityId) {
            flush();
            entity = {{QStringLiteral("legal_entity_id"), entityId},
                      {QStringLiteral("legal_entity_name"), q.value(1).toString()}};
        }
        const QString status = q.value(7).toString();
        // Sums run per legal entity only; they are never added across entities.
        accrued += q.value(9).toLongLong();
        total += q.value(10).toLongLong();
        briefs.append(
            QJsonObject{{QStringLiteral("payroll_id"), q.value(2).toString()},
                        {QStringLiteral("site_id"), textOrNull(q.value(3))},
                        {QStringLiteral("site_name"), textOrNull(q.value(4))},
                        {QStringLiteral("period_year"), q.value(5).toInt()},
                        {QStringLiteral("period_month"), q.value(6).toInt()},
                        {QStringLiteral("period_title"), periodTitle(q.value(5).toInt(), q.value(6).toInt())},
                        {QStringLiteral("status"), status},
                        {QStringLiteral("status_title"), statusTitle(status)},
                        {QStringLiteral("number"), textOrNull(q.value(8))},
                        {QStringLiteral("accrued"), q.value(9).toLongLong()},
                        {QStringLiteral("total_payout"), q.value(10).toLongLong()},
                        {QStringLiteral("rows_count"), q.value(11).toLongLong()}});
    }
    // Closes the last group, which the loop itself never reaches.
    flush();
    QJsonObject out{
        {QStringLiteral("employee_id"), employeeId},
        {QStringLiteral("employee_name"), person.value(0).toString()},
        {QStringLiteral("employee_status"), textOrNull(person.value(1))},
        {QStringLiteral("period_year"), year ? QJsonValue(*year) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("period_month"), month ? QJsonValue(*month) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("entities"), entities},
        {QStringLiteral("entities_count"), entities.size()},
        {QStringLiteral("note"),
         entities.size() > 1 ? QJsonValue(QStringLiteral(
                                   "Общего итога нет: расчёты по разным юрлицам независимы, их суммы не "
                                   "складываются."))
                             : QJsonValue(QJsonValue::Null)}};
    return Response::json(out);
}

// ---- commands: shared checks ----

Response conflict(const QString& code, const QString& message, const QString& hint = {}) {
    // A 409 carrying a code, a message and an optional hint; the other error fields stay empty.
    return refuse(409, {code, message, hint, {}, {}, {}});
}

Response stateRefusal(const Sheet& s, const QString& what) {
    // The message names the step refused and the sheet's current state by title, and the hint asks
    // the client to reload it.
    return conflict(QStringLiteral("payroll_state"),
                    QStringLiteral("%1: ведомость сейчас в состоянии «%2»").arg(what, statusTitle(s.status)),
                    QStringLiteral("обновите ведомость: её состояние могли изменить"));
}

// The version the screen showed, when sent: another person's change in between refuses the step.
std::optional<Response> checkVersion(const Call& call, const Sheet& sheet) {
    const QJsonValue v = call.body.value(QStringLiteral("version"));
    // Sending no version skips the check; the step then runs against whatever the sheet holds now.
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    // A non-number or a fractional number such as 3.5 is refused as invalid before any comparison.
    if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInteger())) {
        return refusals::invalid({{QStringLiteral("version"), QStringLiteral("Версия — целое число")}});
    }
    // A sent version that differs from the stored one refuses with both values, so the client can
    // tell the change came from elsewhere.
    if (v.toInteger() != sheet.version) {
        return versionConflict(sheet.version, v.toInteger());
    }
    return std::nullopt;
}

payroll::IdSource newIds() {
    // Each call makes a fresh random UUID; the store receives this as its source of new ids.
    return [] { return crypto::randomUuid(); };
}

// Review notes are grouped per person; the other fields are passed through from the store's
// report.
QJsonObject recalcJson(const payroll::RecalcReport& r) {
    QJsonArray review;
    for (const payroll::ReviewEntry& e : r.review) {
        review.append(QJsonObject{{QStringLiteral("employee_id"), e.employeeId},
                                  {QStringLiteral("employee_name"), e.employeeName},
                                  {QStringLiteral("notes"), QJsonArray::fromStringList(e.notes)}});
    }
    return {{QStringLiteral("payroll_id"), r.payrollId},
            {QStringLiteral("employees"), r.employees},
            {QStringLiteral("rows"), r.rows},
            {QStringLiteral("accrued"), r.accrued},
            {QStringLiteral("total_payout"), r.totalPayout},
            {QStringLiteral("config_version"), r.configVersion},
            {QStringLiteral("summary"), r.summary},
            {QStringLiteral("review"), review}};
}

// ---- generation ----

Response generate(Call& call) {
    // Generation needs both the view and the edit right.
    if (auto refusal = call.require({kView, kEdit})) {
        return *refusal;
    }
    // A second press of the wizard must not make a second batch: the key tells a repeat from a new command,
    // and the router answers a repeat with the first report.
    if (call.request.header("idempotency-key").trimmed().isEmpty()) {
        return refusals::invalid({{QStringLiteral("Idempotency-Key"),
                                   QStringLiteral("Создание ведомостей отправляется с ключом повтора")}});
    }
    // BodyReader collects the field errors; they are all sent together when body.ok() fails.
    BodyReader body(call.body);
    const auto year = body.integer(QStringLiteral("year"), 2000, 2100);
    const auto month = body.integer(QStringLiteral("month"), 1, 12);
    if (!year.value) {
        body.fail(QStringLiteral("year"), kYearMessage);
    }
    if (!month.value) {
        body.fail(QStringLiteral("month"), kMonthMessage);
    }
    const auto entity = body.text(QStringLiteral("legal_entity_id"), 100);
    QStringList siteIds;
    const QJsonValue sites = call.body.value(QStringLiteral("site_ids"));
    // site_ids is optional. A non-array, or any element that is not a string, gives one field
    // error and stops reading the list.
    if (!sites.isUndefined() && !sites.isNull()) {
        if (!sites.isArray()) {
            body.fail(QStringLiteral("site_ids"), QStringLiteral("Объекты — список идентификаторов"));
        } else {
            for (const QJsonValue& s : sites.toArray()) {
                if (!s.isString()) {
                    body.fail(QStringLiteral("site_ids"), QStringLiteral("Объекты — список идентификаторов"));
                    break;
                }
                siteIds << s.toString();
            }
        }
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    // Each listed site must exist; the first unknown one refuses the whole command before anything
    // is generated.
    for (const QString& site : siteIds) {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM sites WHERE id = :s"), {{QStringLiteral(":s"), site}})
                 .isValid()) {
            return refusals::invalid({{QStringLiteral("site_ids"), QStringLiteral("Такого объекта нет")}});
        }
    }
    if (entity.value && !db.scalar(QStringLiteral("SELECT 1 FROM legal_entities WHERE id = :e"),
                                   {{QStringLiteral(":e"), *entity.value}})
                             .isValid()) {
        return refusals::invalid({{QStringLiteral("legal_entity_id"), QStringLiteral("Такого юрлица нет")}});
    }
    payroll::GenerateRequest rq;
    rq.year = static_cast<int>(*year.value);
    rq.month = static_cast<int>(*month.value);
    rq.siteIds = siteIds;
    // An absent entity is passed to the store as an empty string.
    rq.legalEntityId = entity.value.value_or(QString());
    rq.userId = call.caller->userId;
    rq.nowMs = call.nowMs;
    // The month's sheets are made by the store; this handler only checks the input and shapes the
    // store's report.
    const payroll::GenerateReport report = payroll::generateMonth(db, rq, newIds());
    QJsonArray list;
    for (const payroll::GeneratedSite& s : report.sites) {
        list.append(
            QJsonObject{{QStringLiteral("site_id"), s.siteId},
                        {QStringLiteral("site_name"), s.siteName},
                        {QStringLiteral("payroll_id"),
                         s.payrollId ? QJsonValue(*s.payrollId) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("created"), s.created},
                        {QStringLiteral("employees"), s.employees},
                        {QStringLiteral("rows"), s.rows},
                        {QStringLiteral("norm_hours"),
                         s.normHours ? QJsonValue(*s.normHours) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("template_title"),
                         s.templateTitle ? QJsonValue(*s.templateTitle) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("reason"),
                         s.reason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.reason)}});
    }
    // This handler's own answer always says repeated is false.
    return Response::json(QJsonObject{{QStringLiteral("year"), report.year},
                                      {QStringLiteral("month"), report.month},
                                      {QStringLiteral("created"), report.created},
                                      {QStringLiteral("skipped"), report.skipped},
                                      {QStringLiteral("employees"), report.employees},
                                      {QStringLiteral("rows"), report.rows},
                                      {QStringLiteral("repeated"), false},
                                      {QStringLiteral("summary"), report.summary},
                                      {QStringLiteral("sites"), list}});
}

// ---- one sheet: the administrative one, or one site's ----

const QString kAdminDuplicate = QStringLiteral("Ведомость аппарата управления за этот месяц уже заведена");

// Makes one sheet: a site's sheet through the store's month generation narrowed to that site, or
// the administrative sheet of a legal entity when no site is given.
Response createSheet(Call& call) {
    if (auto refusal = call.require({kView, kEdit})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const auto year = body.integer(QStringLiteral("year"), 2000, 2100);
    const auto month = body.integer(QStringLiteral("month"), 1, 12);
    if (!year.value) {
        body.fail(QStringLiteral("year"), kYearMessage);
    }
    if (!month.value) {
        body.fail(QStringLiteral("month"), kMonthMessage);
    }
    const auto site = body.text(QStringLiteral("site_id"), 100);
    const auto entity = body.text(QStringLiteral("legal_entity_id"), 100);
    const auto templateId = body.text(QStringLiteral("payroll_template_id"), 100);
    Database& db = call.db();
    // Without a site the sheet is administrative, and that needs a legal entity.
    if (!site.value && !entity.value) {
        body.fail(QStringLiteral("legal_entity_id"),
                  QStringLiteral("Для ведомости аппарата управления укажите юрлицо"));
    }
    if (entity.value && !db.scalar(QStringLiteral("SELECT 1 FROM legal_entities WHERE id = :e"),
                                   {{QStringLiteral(":e"), *entity.value}})
                             .isValid()) {
        body.fail(QStringLiteral("legal_entity_id"), QStringLiteral("Такого юрлица нет"));
    }
    if (site.value &&
        !db.scalar(QStringLiteral("SELECT 1 FROM sites WHERE id = :s"), {{QStringLiteral(":s"), *site.value}})
             .isValid()) {
        body.fail(QStringLiteral("site_id"), QStringLiteral("Такого объекта нет"));
    }
    // The template must exist and be active; an inactive one is refused like a missing one.
    if (templateId.value && !db.scalar(QStringLiteral("SELECT 1 FROM payroll_templates WHERE id = :t AND"
                                                      " is_active = 1"),
                                       {{QStringLiteral(":t"), *templateId.value}})
                                 .isValid()) {
        body.fail(QStringLiteral("payroll_template_id"), QStringLiteral("Такого действующего шаблона нет"));
    }
    std::vector<payroll::SalaryRow> rows;
    const QJsonValue salary = call.body.value(QStringLiteral("salary_rows"));
    if (!salary.isUndefined() && !salary.isNull()) {
        // A non-array or a list longer than kMaxSalaryRows is refused whole, before any row is
        // checked.
        if (!salary.isArray() || salary.toArray().size() > kMaxSalaryRows) {
            body.fail(QStringLiteral("salary_rows"),
                      QStringLiteral("Строки окладов — список не длиннее %1").arg(kMaxSalaryRows));
        } else if (site.value && !salary.toArray().isEmpty()) {
            body.fail(QStringLiteral("salary_rows"),
                      QStringLiteral("Строки окладов бывают только в ведомости аппарата управления"));
        } else {
            const QJsonArray list = salary.toArray();
            QSet<QString> seen;
            // Errors carry an indexed prefix, for example salary_rows[2].amount, so the form can
            // point at the exact row.
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QString prefix = QStringLiteral("salary_rows[%1].").arg(i);
                const QJsonObject in = list.at(i).toObject();
                const QString employee = in.value(QStringLiteral("employee_id")).toString();
                const QJsonValue amount = in.value(QStringLiteral("amount"));
                if (employee.isEmpty() || !db.scalar(QStringLiteral("SELECT 1 FROM employees WHERE id = :e"),
                                                     {{QStringLiteral(":e"), employee}})
                                               .isValid()) {
                    body.fail(prefix + QStringLiteral("employee_id"),
                              QStringLiteral("Такого сотрудника нет"));
                } else if (seen.contains(employee)) {
                    body.fail(prefix + QStringLiteral("employee_id"),
                              QStringLiteral("У человека одна строка оклада в ведомости"));
                }
                // The id is recorded even after an error, so a later repeat of the same person is
                // still flagged.
                seen.insert(employee);
                // Whole non-negative kopecks up to kMaxSalary: 150000 passes, while -1, 1.5 and a
                // string are refused.
                if (!amount.isDouble() || amount.toDouble() != static_cast<double>(amount.toInteger()) ||
                    amount.toInteger() < 0 || amount.toInteger() > kMaxSalary) {
                    body.fail(prefix + QStringLiteral("amount"),
                              QStringLiteral("Оклад — целое неотрицательное число копеек"));
                }
                const QJsonValue post = in.value(QStringLiteral("post_name"));
                if (!post.isUndefined() && !post.isNull() && !post.isString()) {
                    body.fail(prefix + QStringLiteral("post_name"),
                              QStringLiteral("Должность — текст или null"));
                }
                // Rows are collected even when some fields failed; the whole list is dropped when
                // body.ok() refuses.
                rows.push_back({employee, amount.toInteger(), post.toString().trimmed()});
            }
        }
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    const int y = static_cast<int>(*year.value);
    const int m = static_cast<int>(*month.value);
    // Creation, the optional template change and the read-back answer are committed together.
    Transaction tx(db);
    QString id;
    if (site.value) {
        // The site's own legal entity is the default when the body names none.
        const QString siteEntity =
            db.scalar(QStringLiteral("SELECT legal_entity_id FROM sites WHERE id = :s"),
                      {{QStringLiteral(":s"), *site.value}})
                .toString();
        payroll::GenerateRequest rq;
        rq.year = y;
        rq.month = m;
        rq.siteIds = {*site.value};
        // An entity given in the body replaces the site's own.
        rq.legalEntityId = entity.value.value_or(siteEntity);
        rq.userId = call.caller->userId;
        rq.nowMs = call.nowMs;
        const payroll::GenerateReport report = payroll::generateMonth(db, rq, newIds());
        for (const payroll::GeneratedSite& s : report.sites) {
            // Only the report entry for the requested entity with a sheet id counts. created false
            // means the sheet already existed, which is a conflict carrying the store's reason as
            // its hint.
            if (s.legalEntityId == rq.legalEntityId && s.payrollId) {
                if (!s.created) {
                    return conflict(QStringLiteral("payroll_exists"),
                                    QStringLiteral("Ведомость этого объекта за этот месяц уже заведена"),
                                    s.reason);
                }
                id = *s.payrollId;
            }
        }
        // No matching entry means the store made no sheet for this site and entity.
        if (id.isEmpty()) {
            return conflict(QStringLiteral("payroll_not_created"),
                            QStringLiteral("Ведомость по этому объекту не завелась"),
                            QStringLiteral("объект должен действовать в этом месяце"));
        }
    } else {
        const auto made = payroll::createAdministrativeSheet(db, y, m, *entity.value, rows,
                                                             call.caller->userId, call.nowMs, newIds());
        // Nothing returned from the store means an administrative sheet for this entity and month
        // already exists.
        if (!made) {
            return conflict(QStringLiteral("payroll_exists"), kAdminDuplicate,
                            QStringLiteral("откройте её в реестре месяца"));
        }
        id = *made;
    }
    // A template chosen in the form replaces the one the site (or the administrative default) gives.
    if (templateId.value) {
        // Written after creation, inside the same transaction, so the answer read back shows the
        // chosen template.
        db.run(QStringLiteral("UPDATE payrolls SET template_id = :t WHERE id = :id"),
               {{QStringLiteral(":t"), *templateId.value}, {QStringLiteral(":id"), id}});
    }
    // 201, with the head read inside the transaction.
    Response answer = sheetAnswer(db, id, 201);
    tx.commit();
    return answer;
}

// ---- recalculation and the life cycle ----

Response recalculate(Call& call) {
    if (auto refusal = call.require({kView, kEdit})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    // Only a draft is recalculated; any other state refuses with its blocked reason.
    if (!sheet.editable()) {
        return conflict(QStringLiteral("payroll_locked"),
                        QStringLiteral("Пересчитать нельзя: %1").arg(blockedReason(sheet)));
    }
    // No version check here: recalculation changes only computed figures, which the store rebuilds
    // from the current data.
    const payroll::RecalcReport report =
        payroll::recalculate(call.db(), sheet.id, call.caller->userId, call.nowMs);
    return Response::json(recalcJson(report));
}

// The opening every life-cycle step shares: its right, the sheet, and the one state the step starts from.
std::optional<Response> openStep(Call& call, Sheet& sheet, const QString& right, const QString& from,
                                 const QString& wrongState) {
    // The rights come first, so a caller without them never learns whether the sheet exists.
    if (auto refusal = call.require({kView, right})) {
        return refusal;
    }
    if (auto refusal = openSheet(call, sheet, call.params.at(0))) {
        return refusal;
    }
    // Each step starts from exactly one state; any other refuses with stateRefusal and the step's
    // own message.
    if (sheet.status != from) {
        return stateRefusal(sheet, wrongState);
    }
    return std::nullopt;
}

// draft → review.
Response submit(Call& call) {
    Sheet sheet;
    if (auto refusal = openStep(call, sheet, kSubmit, QStringLiteral("draft"),
                                QStringLiteral("На согласование отправляется только черновик"))) {
        return *refusal;
    }
    if (auto refusal = checkVersion(call, sheet)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    // The sheet is recalculated before it is submitted, in the same transaction, so the figures
    // under review are the ones computed at submission.
    payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    payroll::submitSheet(db, sheet.id, call.caller->userId, call.nowMs);
    Response answer = sheetAnswer(db, sheet.id);
    tx.commit();
    return answer;
}

// The first approval inside review; approve requires it before it will run.
Response secondApprove(Call& call) {
    Sheet sheet;
    if (auto refusal = openStep(call, sheet, kSecondApprove, QStringLiteral("review"),
                                QStringLiteral("Согласовать можно только ведомость на согласовании"))) {
        return *refusal;
    }
    // The state stays review after this step, so secondApprovedAt is what tells a second press
    // from a first.
    if (!sheet.secondApprovedAt.isNull()) {
        return conflict(QStringLiteral("payroll_state"), QStringLiteral("Ведомость уже согласована"),
                        QStringLiteral("следующий шаг — утверждение"));
    }
    if (auto refusal = checkVersion(call, sheet)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    payroll::secondApproveSheet(db, sheet.id, call.caller->userId, call.nowMs);
    Response answer = sheetAnswer(db, sheet.id);
    tx.commit();
    return answer;
}

// review → approved, only after the second approval.
Response approve(Call& call) {
    Sheet sheet;
    if (auto refusal = openStep(call, sheet, kApprove, QStringLiteral("review"),
                                QStringLiteral("Утвердить можно только ведомость на согласовании"))) {
        return *refusal;
    }
    if (sheet.secondApprovedAt.isNull()) {
        return conflict(QStringLiteral("payroll_state"),
                        QStringLiteral("Ведомость ещё не согласована операционным руководством"),
                        QStringLiteral("сначала нужно второе согласование"));
    }
    if (auto refusal = checkVersion(call, sheet)) {
        return *refusal;
    }
    // Optional: when sent, it must be a whole number of kopecks, and approval happens only if the
    // fresh recalculation gives exactly this total.
    const QJsonValue expected = call.body.value(QStringLiteral("expected_total_payout"));
    if (!expected.isUndefined() && !expected.isNull() &&
        (!expected.isDouble() || expected.toDouble() != static_cast<double>(expected.toInteger()))) {
        return refusals::invalid({{QStringLiteral("expected_total_payout"),
                                   QStringLiteral("Итог к выплате — целое число копеек")}});
    }
    Database& db = call.db();
    Transaction tx(db);
    // Recalculated inside the transaction, so what gets approved is the figure just checked
    // against the screen.
    const payroll::RecalcReport report = payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    // For example, a screen that showed 12 843 000 kopecks while the recalculation gives 12 900
    // 000 gets a 409 naming both sums in moneyWords, with the new total_payout added as an extra
    // field.
    if (!expected.isUndefined() && !expected.isNull() && expected.toInteger() != report.totalPayout) {
        // Nothing is written: the recalculation is rolled back with the refusal, and the screen shows the new
        // figure after it reloads the sheet.
        return refuse(409, {QStringLiteral("total_changed"),
                            QStringLiteral("Итог ведомости изменился: теперь к выплате %1, а не %2")
                                .arg(moneyWords(report.totalPayout), moneyWords(expected.toInteger())),
                            QStringLiteral("проверьте новые суммы и утвердите ещё раз"),
                            {},
                            {},
                            {{QStringLiteral("total_payout"), report.totalPayout}}});
    }
    // Runs only after the totals check; the store receives an id source for any records it writes.
    payroll::approveSheet(db, sheet.id, call.caller->userId, call.nowMs, newIds());
    Response answer = sheetAnswer(db, sheet.id);
    tx.commit();
    return answer;
}

// approved → paid, with today's date from the call.
Response markPaid(Call& call) {
    Sheet sheet;
    if (auto refusal = openStep(call, sheet, kMarkPaid, QStringLiteral("approved"),
                                QStringLiteral("Отметить выплату можно только по утверждённой ведомости"))) {
        return *refusal;
    }
    if (auto refusal = checkVersion(call, sheet)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    payroll::markSheetPaid(db, sheet.id, call.today, call.caller->userId, call.nowMs, newIds());
    Response answer = sheetAnswer(db, sheet.id);
    tx.commit();
    return answer;
}

// approved → draft, with a written basis.
Response returnToWork(Call& call) {
    if (auto refusal = call.require({kView, kReverse})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    const QJsonValue basisValue = call.body.value(QStringLiteral("basis"));
    const QString basis = basisValue.toString().trimmed();
    // The basis is checked before the state, so a short basis is refused even for a sheet that is
    // not approved. Length is counted after trimming: a six-character basis is refused.
    if (!basisValue.isString() || basis.size() < kMinBasis || basis.size() > kMaxBasis) {
        return refusals::invalid({{QStringLiteral("basis"),
                                   QStringLiteral("Напишите причину словами: не меньше десяти знаков.")}});
    }
    if (sheet.status != QLatin1String("approved")) {
        return stateRefusal(sheet, QStringLiteral("Вернуть в работу можно только утверждённую ведомость"));
    }
    if (auto refusal = checkVersion(call, sheet)) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    // The store may refuse with its own message, which becomes a 409 payroll_return_refused; a
    // refusal is not committed.
    if (const auto refused =
            payroll::returnSheetToWork(db, sheet.id, basis, call.caller->userId, call.nowMs, newIds())) {
        return conflict(QStringLiteral("payroll_return_refused"), *refused);
    }
    Response answer = sheetAnswer(db, sheet.id);
    tx.commit();
    return answer;
}

// ---- edits of a draft: typed cells, a row's hours and exclusion, a row's tariff for the month ----

// The sheet of an edit, refused unless it is a draft the caller may edit.
std::optional<Response> openForEdit(Call& call, Sheet& sheet, const QString& id) {
    // Rights first, then the sheet, then the draft check; every edit of cells, rows and tariffs
    // passes through here.
    if (auto refusal = call.require({kView, kEdit})) {
        return refusal;
    }
    if (auto refusal = openSheet(call, sheet, id)) {
        return refusal;
    }
    if (!sheet.editable()) {
        return conflict(QStringLiteral("payroll_locked"), blockedReason(sheet));
    }
    return std::nullopt;
}

// Same rules as checkVersion, but against the version of a person's record or a row rather than
// the sheet's.
std::optional<Response> checkRecordVersion(const Call& call, qint64 current) {
    const QJsonValue v = call.body.value(QStringLiteral("version"));
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInteger())) {
        return refusals::invalid({{QStringLiteral("version"), QStringLiteral("Версия — целое число")}});
    }
    if (v.toInteger() != current) {
        return versionConflict(current, v.toInteger());
    }
    return std::nullopt;
}

// writeEmployees writes bare objects, so one person is written into an array, parsed back and the
// first element sent. The person must exist on the sheet; setCells found it just before.
Response personAnswer(Database& db, const QString& payrollId, const QString& personId, bool seesOfficial) {
    JsonWriter w;
    w.beginArray();
    writeEmployees(w, db, payrollId, seesOfficial, true, personId);
    w.endArray();
    const QJsonArray list = QJsonDocument::fromJson(w.take()).array();
    return Response::json(list.first().toObject());
}

// The row must exist: callers pass a row they have just read or created.
Response rowAnswer(Database& db, const QString& rowId) {
    QSqlQuery q = db.run(kRowSelect + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), rowId}});
    q.next();
    JsonWriter w;
    writeRow(w, rowValues(q));
    return Response{200, w.take(), "application/json", {}};
}

Response setCells(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    Database& db = call.db();
    // The second path parameter is the employee id; the person's record on this sheet is looked up
    // from it.
    QSqlQuery person =
        db.run(QStringLiteral("SELECT id, version FROM payroll_employees WHERE payroll_id = :p AND"
                              " employee_id = :e"),
               {{QStringLiteral(":p"), sheet.id}, {QStringLiteral(":e"), call.params.at(1)}});
    if (!person.next()) {
        return refusals::notFoundRecord(QStringLiteral("Человек в этой ведомости"));
    }
    const QString personId = person.value(0).toString();
    // Checked against the person's record version, so an edit made in between refuses the cells.
    if (auto refusal = checkRecordVersion(call, person.value(1).toLongLong())) {
        return *refusal;
    }
    // The columns a person may type into: the input columns of the sheet's template.
    std::map<QString, bool> inputs; // code → requires a basis
    // Only columns the template marks as 'input' may be typed into. With no template, :t binds
    // NULL and matches nothing, so every cell is refused.
    QSqlQuery cols =
        db.run(QStringLiteral("SELECT c.code, c.requires_basis FROM payroll_template_columns tc JOIN"
                              " payroll_columns c ON c.code = tc.column_code WHERE tc.template_id = :t"
                              " AND c.behaviour = 'input'"),
               {{QStringLiteral(":t"), sheet.templateId}});
    while (cols.next()) {
        inputs[cols.value(0).toString()] = cols.value(1).toInt() == 1;
    }
    const QJsonValue list = call.body.value(QStringLiteral("cells"));
    // Between one and fifty cells per call; a non-array or empty list is refused.
    if (!list.isArray() || list.toArray().isEmpty() || list.toArray().size() > 50) {
        return refusals::invalid(
            {{QStringLiteral("cells"), QStringLiteral("Передайте от одной до 50 ячеек списком")}});
    }
    // One validated cell: the column, the whole amount and the trimmed basis.
    struct CellWrite {
        QString code;
        Kopecks amount = 0;
        QString basis;
    };
    std::vector<CellWrite> writes;
    QMap<QString, QString> errors;
    QSet<QString> seen;
    const QJsonArray cells = list.toArray();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString prefix = QStringLiteral("cells[%1].").arg(i);
        const QJsonObject in = cells.at(i).toObject();
        const QString code = in.value(QStringLiteral("column_code")).toString();
        const QJsonValue amount = in.value(QStringLiteral("amount"));
        const QString basis = in.value(QStringLiteral("basis")).toString().trimmed();
        const auto column = inputs.find(code);
        // A column that is not an input of the template is reported and skipped; its other fields
        // are not checked.
        if (column == inputs.end()) {
            errors.insert(prefix + QStringLiteral("column_code"),
                          QStringLiteral("В эту колонку сумма не вводится: её считает программа"));
            continue;
        }
        // A second cell for the same column is flagged; since any error refuses the call, nothing
        // is written twice.
        if (seen.contains(code)) {
            errors.insert(prefix + QStringLiteral("column_code"), QStringLiteral("Колонка указана дважды"));
        }
        seen.insert(code);
        if (!amount.isDouble() || amount.toDouble() != static_cast<double>(amount.toInteger()) ||
            amount.toInteger() < 0 || amount.toInteger() > kMaxSalary) {
            errors.insert(prefix + QStringLiteral("amount"),
                          QStringLiteral("Сумма — целое неотрицательное число копеек"));
        }
        // A basis is required only for a positive amount in a column that asks for one; setting
        // zero needs none.
        if (column->second && amount.toInteger() > 0 && basis.isEmpty()) {
            errors.insert(prefix + QStringLiteral("basis"),
                          QStringLiteral("Для этой колонки нужно основание"));
        }
        // An empty basis is allowed wherever the column does not require one.
        if (basis.size() > kMaxBasis) {
            errors.insert(prefix + QStringLiteral("basis"), QStringLiteral("Основание длиннее 2000 знаков"));
        }
        writes.push_back({code, amount.toInteger(), basis});
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Transaction tx(db);
    QJsonObject changes;
    for (const CellWrite& c : writes) {
        // The previous amount is read first, so the audit records from and to for each cell.
        const QVariant before =
            db.scalar(QStringLiteral("SELECT amount FROM payroll_cells WHERE payroll_employee_id = :pe AND"
                                     " column_code = :c"),
                      {{QStringLiteral(":pe"), personId}, {QStringLiteral(":c"), c.code}});
        // Zero deletes the cell rather than storing 0, so an absent cell and a zero cell read the
        // same.
        if (c.amount == 0) {
            db.run(QStringLiteral(
                       "DELETE FROM payroll_cells WHERE payroll_employee_id = :pe AND column_code = :c"),
                   {{QStringLiteral(":pe"), personId}, {QStringLiteral(":c"), c.code}});
        } else {
            // One cell per person and column: the conflict clause replaces the amount and basis of
            // an existing cell. An empty basis is stored as NULL.
            db.run(
                QStringLiteral("INSERT INTO payroll_cells (payroll_employee_id, column_code, amount, basis,"
                               " updated_at, updated_by) VALUES (:pe, :c, :a, :b, :at, :by)"
                               " ON CONFLICT (payroll_employee_id, column_code) DO UPDATE SET amount = :a,"
                               " basis = :b, updated_at = :at, updated_by = :by"),
                {{QStringLiteral(":pe"), personId},
                 {QStringLiteral(":c"), c.code},
                 {QStringLiteral(":a"), c.amount},
                 {QStringLiteral(":b"), c.basis.isEmpty() ? QVariant() : QVariant(c.basis)},
                 {QStringLiteral(":at"), call.nowMs},
                 {QStringLiteral(":by"), call.caller->userId}});
        }
        // from is null when no cell existed before.
        changes.insert(c.code,
                       QJsonObject{{QStringLiteral("from"), before.isValid() ? QJsonValue(before.toLongLong())
                                                                             : QJsonValue(QJsonValue::Null)},
                                   {QStringLiteral("to"), c.amount}});
    }
    // One audit entry for the whole batch, carrying the first cell's basis.
    writeAudit(db,
               {call.caller->userId, QStringLiteral("payroll_employee"), personId,
                QStringLiteral("set_cells"), changes, writes.front().basis},
               call.nowMs);
    // The cascade applies to the person as a whole, and his other sheets may depend on him: the sheet is
    // recalculated, not the one cell.
    payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    // The person's answer includes explain, masked for callers without the official right.
    Response answer = personAnswer(db, sheet.id, personId, call.caller->can(kOfficialView));
    tx.commit();
    return answer;
}

// The identity and owner of a row, read before any check that depends on its sheet.
struct RowRecord {
    QString id;
    QString payrollId;
    QString type;
    qint64 version = 1;
};

std::optional<Response> openRow(Call& call, RowRecord& row, Sheet& sheet) {
    QSqlQuery q =
        call.db().run(QStringLiteral("SELECT id, payroll_id, row_type, version FROM payroll_rows WHERE"
                                     " id = :id"),
                      {{QStringLiteral(":id"), call.params.at(0)}});
    // For a missing row the rights are still checked first, so a caller without them gets the
    // rights refusal instead of a not-found answer; for an existing row openForEdit checks them.
    if (!q.next()) {
        if (auto refusal = call.require({kView, kEdit})) {
            return refusal;
        }
        return refusals::notFoundRecord(QStringLiteral("Строка ведомости"));
    }
    row = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()};
    if (auto refusal = openForEdit(call, sheet, row.payrollId)) {
        return refusal;
    }
    // The last check's result is returned as it is: nullopt lets the caller go on.
    return checkRecordVersion(call, row.version);
}

// Builds the SET fragments from the fields sent; a field left out of the body keeps its stored
// value.
Response updateRow(Call& call) {
    RowRecord row;
    Sheet sheet;
    if (auto refusal = openRow(call, row, sheet)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    QStringList sets;
    Binds binds{{QStringLiteral(":id"), row.id}};
    QJsonObject changes;
    const QJsonValue hours = call.body.value(QStringLiteral("hours"));
    // hours: absent leaves the override as it is; null clears it, so the hours read by the
    // calculation apply again.
    if (!hours.isUndefined()) {
        if (hours.isNull()) {
            sets << QStringLiteral("hours_set = NULL");
            changes.insert(QStringLiteral("hours"), QJsonValue::Null);
        } else if (const auto h = parseHours(hours.toString());
                   hours.isString() && h && *h >= 0 && *h <= 74'400) {
            sets << QStringLiteral("hours_set = :h");
            binds.emplace_back(QStringLiteral(":h"), hoursText(*h));
            changes.insert(QStringLiteral("hours"), hoursText(*h));
        } else {
            errors.insert(QStringLiteral("hours"),
                          QStringLiteral("Часы — число от 0 до 744, например \"186.00\""));
        }
    }
    const QJsonValue accrued = call.body.value(QStringLiteral("accrued"));
    if (!accrued.isUndefined() && !accrued.isNull()) {
        // Only a salary row takes a typed amount; it goes to salary_amount, and hourly rows are
        // computed.
        if (row.type != QLatin1String("salary")) {
            errors.insert(
                QStringLiteral("accrued"),
                QStringLiteral("Сумма вводится только в строке оклада: почасовую считает программа"));
        } else if (!accrued.isDouble() || accrued.toDouble() != static_cast<double>(accrued.toInteger()) ||
                   accrued.toInteger() < 0 || accrued.toInteger() > kMaxSalary) {
            errors.insert(QStringLiteral("accrued"),
                          QStringLiteral("Оклад — целое неотрицательное число копеек"));
        } else {
            sets << QStringLiteral("salary_amount = :s");
            binds.emplace_back(QStringLiteral(":s"), accrued.toInteger());
            changes.insert(QStringLiteral("accrued"), accrued.toInteger());
        }
    }
    const QJsonValue excluded = call.body.value(QStringLiteral("is_excluded"));
    // The basis is read whether or not exclusion is sent, and cleared when a row is brought back,
    // so that audit entry carries no basis.
    QString basis = call.body.value(QStringLiteral("exclusion_basis")).toString().trimmed();
    if (!excluded.isUndefined() && !excluded.isNull()) {
        if (!excluded.isBool()) {
            errors.insert(QStringLiteral("is_excluded"), QStringLiteral("Да или нет"));
        } else if (excluded.toBool()) {
            // Excluding needs a basis of at most kMaxBasis characters.
            if (basis.isEmpty() || basis.size() > kMaxBasis) {
                errors.insert(QStringLiteral("exclusion_basis"),
                              QStringLiteral("Напишите, почему строка не входит в расчёт"));
            } else {
                sets << QStringLiteral("is_excluded = 1, exclusion_basis = :xb");
                binds.emplace_back(QStringLiteral(":xb"), basis);
                changes.insert(QStringLiteral("is_excluded"), true);
            }
        } else {
            sets << QStringLiteral("is_excluded = 0, exclusion_basis = NULL");
            changes.insert(QStringLiteral("is_excluded"), false);
            basis.clear();
        }
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    Transaction tx(db);
    // A body with no recognised field writes nothing, leaves no audit and does not recalculate;
    // the row is still sent back.
    if (!sets.isEmpty()) {
        // Every update raises the row's version, so another screen holding the old version is
        // refused on its next edit.
        db.run(QStringLiteral("UPDATE payroll_rows SET ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(", version = version + 1 WHERE id = :id"),
               binds);
        writeAudit(db,
                   {call.caller->userId, QStringLiteral("payroll_row"), row.id, QStringLiteral("update"),
                    changes, basis},
                   call.nowMs);
        payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    }
    Response answer = rowAnswer(db, row.id);
    tx.commit();
    return answer;
}

Response setRowRate(Call& call) {
    RowRecord row;
    Sheet sheet;
    if (auto refusal = openRow(call, row, sheet)) {
        return *refusal;
    }
    // A salary row has no tariff; its amount is changed through updateRow.
    if (row.type == QLatin1String("salary")) {
        return conflict(QStringLiteral("row_is_salary"),
                        QStringLiteral("У строки оклада нет тарифа: поправьте её сумму"));
    }
    BodyReader body(call.body);
    const QString basis = body.requiredText(QStringLiteral("basis"), kMaxBasis,
                                            QStringLiteral("Напишите, на каком основании меняется тариф"));
    const auto modeText = body.text(QStringLiteral("rate_mode"), 20);
    const auto period = body.integer(QStringLiteral("period_amount"), 0, kMaxSalary);
    const auto target = body.integer(QStringLiteral("target_amount"), 0, kMaxSalary);
    const auto normText = body.text(QStringLiteral("norm_hours"), 20);
    const auto rateText = body.text(QStringLiteral("hourly_rate"), 30);
    Database& db = call.db();
    QSqlQuery current =
        db.run(QStringLiteral("SELECT rate_mode, period_amount, norm_hours, target_amount, hourly_rate"
                              " FROM payroll_rows WHERE id = :id"),
               {{QStringLiteral(":id"), row.id}});
    current.next();
    // A mode left out of the body keeps the stored one.
    const QString mode = modeText.value.value_or(current.value(0).toString());
    if (!payroll::rateModeFromCode(mode)) {
        body.fail(QStringLiteral("rate_mode"),
                  QStringLiteral("Способ оплаты — by_period, by_target или direct"));
    }
    std::optional<std::int64_t> norm;
    if (normText.value) {
        norm = parseHours(*normText.value);
        // The norm must be a positive number of hours; zero is refused.
        if (!norm || *norm <= 0) {
            body.fail(QStringLiteral("norm_hours"),
                      QStringLiteral("Норма — положительное число часов, например \"558.0\""));
        }
    }
    // An hourly rate is accepted only with the direct mode and only when payroll::directAccrual
    // accepts it.
    if (rateText.value &&
        (mode != QLatin1String("direct") || !payroll::directAccrual(*rateText.value, 100))) {
        body.fail(
            QStringLiteral("hourly_rate"),
            QStringLiteral("Ставка в час вводится только для способа «Ставка в час», числом: \"165.00\""));
    }
    // Switching mode needs that mode's own figure, sent now or already stored: switching to
    // by_target with no target_amount in the body and none stored is refused.
    if (mode == QLatin1String("direct") && !rateText.value && current.value(4).isNull()) {
        body.fail(QStringLiteral("hourly_rate"), QStringLiteral("Укажите ставку в час"));
    }
    if (mode == QLatin1String("by_target") && !target.value && current.value(3).isNull()) {
        body.fail(QStringLiteral("target_amount"), QStringLiteral("Укажите целевую сумму"));
    }
    if (mode == QLatin1String("by_period") && !period.value && current.value(1).isNull()) {
        body.fail(QStringLiteral("period_amount"), QStringLiteral("Укажите сумму за период"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    // Snapshot of the tariff before the change, for the audit's field-by-field difference.
    const QJsonObject before{{QStringLiteral("rate_mode"), QJsonValue::fromVariant(current.value(0))},
                             {QStringLiteral("period_amount"), QJsonValue::fromVariant(current.value(1))},
                             {QStringLiteral("norm_hours"), QJsonValue::fromVariant(current.value(2))},
                             {QStringLiteral("target_amount"), QJsonValue::fromVariant(current.value(3))},
                             {QStringLiteral("hourly_rate"), QJsonValue::fromVariant(current.value(4))}};
    // COALESCE keeps every figure not sent, so this call can set tariff values but not clear them.
    db.run(QStringLiteral(
               "UPDATE payroll_rows SET rate_mode = :m, period_amount = COALESCE(:pa, period_amount),"
               " norm_hours = COALESCE(:n, norm_hours), target_amount = COALESCE(:ta, target_amount),"
               " hourly_rate = COALESCE(:r, hourly_rate), rate_change_basis = :b, version = version + 1"
               " WHERE id = :id"),
           {{QStringLiteral(":m"), mode},
            {QStringLiteral(":pa"), period.value ? QVariant(*period.value) : QVariant()},
            {QStringLiteral(":n"), norm ? QVariant(hoursText(*norm)) : QVariant()},
            {QStringLiteral(":ta"), target.value ? QVariant(*target.value) : QVariant()},
            {QStringLiteral(":r"), rateText.value ? QVariant(*rateText.value) : QVariant()},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":id"), row.id}});
    // Read back after the update so the audit records the values actually stored, including those
    // kept by COALESCE.
    QSqlQuery after =
        db.run(QStringLiteral("SELECT rate_mode, period_amount, norm_hours, target_amount, hourly_rate"
                              " FROM payroll_rows WHERE id = :id"),
               {{QStringLiteral(":id"), row.id}});
    after.next();
    const QJsonObject now{{QStringLiteral("rate_mode"), QJsonValue::fromVariant(after.value(0))},
                          {QStringLiteral("period_amount"), QJsonValue::fromVariant(after.value(1))},
                          {QStringLiteral("norm_hours"), QJsonValue::fromVariant(after.value(2))},
                          {QStringLiteral("target_amount"), QJsonValue::fromVariant(after.value(3))},
                          {QStringLiteral("hourly_rate"), QJsonValue::fromVariant(after.value(4))}};
    writeAudit(db,
               {call.caller->userId, QStringLiteral("payroll_row"), row.id, QStringLiteral("set_rate"),
                fieldChanges(before, now), basis},
               call.nowMs);
    // Recalculated in the same transaction, so the row sent back carries its new accrual.
    payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    Response answer = rowAnswer(db, row.id);
    tx.commit();
    return answer;
}

// Adds one row to a person on a draft, after checking the type, the employee, the hours and, for
// an hourly row, the assignment.
Response addRow(Call& call) {
    Sheet sheet;
    if (auto refusal = openForEdit(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString employee =
        body.requiredText(QStringLiteral("employee_id"), 100, QStringLiteral("Укажите сотрудника"));
    const auto typeText = body.text(QStringLiteral("row_type"), 20);
    const auto assignment = body.text(QStringLiteral("assignment_id"), 100);
    const auto hoursText_ = body.text(QStringLiteral("hours"), 20);
    const auto accrued = body.integer(QStringLiteral("accrued"), 0, kMaxSalary);
    const auto sortOrder = body.integer(QStringLiteral("sort_order"), 0, 1'000);
    // Without an explicit type the row is hourly when an assignment is given and salary otherwise.
    const QString type =
        typeText.value.value_or(assignment.value ? QStringLiteral("hourly") : QStringLiteral("salary"));
    Database& db = call.db();
    if (type != QLatin1String("hourly") && type != QLatin1String("salary")) {
        body.fail(QStringLiteral("row_type"),
                  QStringLiteral("Строка бывает почасовая (hourly) или оклад (salary)"));
    }
    if (!employee.isEmpty() && !db.scalar(QStringLiteral("SELECT 1 FROM employees WHERE id = :e"),
                                          {{QStringLiteral(":e"), employee}})
                                    .isValid()) {
        body.fail(QStringLiteral("employee_id"), QStringLiteral("Такого сотрудника нет"));
    }
    std::optional<QString> hours;
    if (hoursText_.value) {
        const auto h = parseHours(*hoursText_.value);
        // Hours are stored in the text form produced by hoursText, the same form updateRow writes.
        if (!h || *h < 0 || *h > 74'400) {
            body.fail(QStringLiteral("hours"),
                      QStringLiteral("Часы — число от 0 до 744, например \"186.00\""));
        } else {
            hours = hoursText(*h);
        }
    }
    if (type == QLatin1String("hourly")) {
        if (!assignment.value) {
            body.fail(QStringLiteral("assignment_id"),
                      QStringLiteral("Почасовая строка берёт тариф назначения: укажите его"));
        } else {
            // The assignment must be the person's, on this sheet's site and legal entity, in its month.
            const QDate first(sheet.year, sheet.month, 1);
            // site_id IS :s matches NULL to NULL, so on an administrative sheet the assignment
            // must have no site either. ISO dates compare as text; the month's last day comes from
            // adding a month and subtracting a day, so February 2024 runs from 2024-02-01 to
            // 2024-02-29, and any overlap with the month fits.
            const bool fits =
                db.scalar(QStringLiteral(
                              "SELECT 1 FROM assignments WHERE id = :a AND employee_id = :e AND site_id"
                              " IS :s AND legal_entity_id = :le AND date_from <= :last AND"
                              " (date_to IS NULL OR date_to >= :first)"),
                          {{QStringLiteral(":a"), *assignment.value},
                           {QStringLiteral(":e"), employee},
                           {QStringLiteral(":s"), sheet.siteId},
                           {QStringLiteral(":le"), sheet.entityId},
                           {QStringLiteral(":first"), first.toString(Qt::ISODate)},
                           {QStringLiteral(":last"), first.addMonths(1).addDays(-1).toString(Qt::ISODate)}})
                    .isValid();
            if (!fits) {
                body.fail(
                    QStringLiteral("assignment_id"),
                    QStringLiteral(
                        "Это назначение не относится к человеку, объекту, юрлицу или месяцу ведомости"));
            }
        }
        // An hourly row is computed, so a typed amount is refused.
        if (accrued.value) {
            body.fail(QStringLiteral("accrued"), QStringLiteral("Сумма вводится только в строке оклада"));
        }
    } else if (assignment.value) {
        body.fail(QStringLiteral("assignment_id"), QStringLiteral("У строки оклада нет назначения"));
    }
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Transaction tx(db);
    payroll::NewRow in;
    in.employeeId = employee;
    // A salary row is stored with an empty assignment.
    in.assignmentId = type == QLatin1String("hourly") ? *assignment.value : QString();
    in.hours = hours;
    if (accrued.value) {
        in.salaryAmount = *accrued.value;
    }
    if (sortOrder.value) {
        in.sortOrder = static_cast<int>(*sortOrder.value);
    }
    // The store makes the row and returns its id; the audit then records who it belongs to.
    const QString rowId = payroll::addRow(db, sheet.id, in, call.nowMs, newIds());
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("payroll_row"),
                rowId,
                QStringLiteral("create"),
                {{QStringLiteral("employee_id"),
                  QJsonObject{{QStringLiteral("from"), QJsonValue::Null}, {QStringLiteral("to"), employee}}}},
                {}},
               call.nowMs);
    payroll::recalculate(db, sheet.id, call.caller->userId, call.nowMs);
    Response answer = rowAnswer(db, rowId);
    // The row is read back with status 200 and turned into 201 for a creation.
    answer.status = 201;
    tx.commit();
    return answer;
}

// ---- the workbook of a sheet ----

struct ExportColumn {
    // A visible template column: its code and the title that wins, the override or the catalog's.
    QString code;
    QString title;
};

// The value of a column for one person: the dedicated fields first, then his own amounts (deductions and
// typed accruals), then his rows' amounts by column. Nothing: an empty cell, never a zero.
struct ExportPerson {
    QString name;
    // Sum of the hours of all the person's rows that are not excluded; hasHours tells an empty
    // cell from a real zero.
    std::int64_t hours = 0;
    bool hasHours = false;
    // One entry per row that has a rate, not per distinct rate.
    QStringList rates;
    Kopecks accrued = 0;
    Kopecks advance = 0;
    // Filled only for callers who may see the official part; left empty, they give empty cells and
    // add nothing to the totals.
    std::optional<Kopecks> officialPaid;
    std::optional<Kopecks> officialRest;
    Kopecks total = 0;
    QString payout; // "карта ··1234": the last four digits only
    QJsonObject amounts;
    // Amounts of all the person's rows that are not excluded, summed by column code.
    std::map<QString, Kopecks> rowAmounts;
};

// Every money value shown is also added to sums under its column, which feeds the totals line;
// empty cells add nothing.
reports::Cell exportCell(const ExportColumn& c, const ExportPerson& p, std::map<QString, Kopecks>& sums) {
    auto money = [&](std::optional<Kopecks> v) {
        if (v) {
            sums[c.code] += *v;
        }
        return reports::Cell::money(v);
    };
    if (c.code == QLatin1String("hours")) {
        return p.hasHours ? reports::Cell::decimal(hoursText(p.hours)) : reports::Cell::empty();
    }
    if (c.code == QLatin1String("rate")) {
        // Shown only when exactly one row carries a rate; two rows give an empty cell even when
        // their rates are equal.
        return p.rates.size() == 1 ? reports::Cell::decimal(p.rates.front()) : reports::Cell::empty();
    }
    if (c.code == QLatin1String("accrued")) {
        return money(p.accrued);
    }
    if (c.code == QLatin1String("advance")) {
        return money(p.advance);
    }
    if (c.code == QLatin1String("official_paid")) {
        return money(p.officialPaid);
    }
    if (c.code == QLatin1String("official_rest")) {
        return money(p.officialRest);
    }
    if (c.code == QLatin1String("total")) {
        return money(p.total);
    }
    if (c.code == QLatin1String("payout_details")) {
        return p.payout.isEmpty() ? reports::Cell::empty() : reports::Cell::text(p.payout);
    }
    // The person's own amounts win over the sums from his rows when both have the column.
    if (p.amounts.contains(c.code)) {
        return money(p.amounts.value(c.code).toInteger());
    }
    const auto row = p.rowAmounts.find(c.code);
    return row == p.rowAmounts.end() ? reports::Cell::empty() : money(row->second);
}

Response exportSheet(Call& call) {
    // Both the view right and the export right are needed.
    if (auto refusal = call.require({kView, QStringLiteral("core.report.export")})) {
        return *refusal;
    }
    Sheet sheet;
    if (auto refusal = openSheet(call, sheet, call.params.at(0))) {
        return *refusal;
    }
    const QString form = call.request.param(QStringLiteral("form")).trimmed();
    // Only "sheet" or "signing"; any other value, or none, is refused.
    if (form != QLatin1String("sheet") && form != QLatin1String("signing")) {
        return refusals::invalid(
            {{QStringLiteral("form"), QStringLiteral("Форма выгрузки — sheet или signing")}});
    }
    const bool signing = form == QLatin1String("signing");
    const bool seesOfficial = call.caller->can(kOfficialView);
    Database& db = call.db();

    std::vector<ExportColumn> columns;
    // With no template the workbook has only the number and name columns.
    if (!sheet.templateId.isNull()) {
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT c.code, COALESCE(tc.title_override, c.title) FROM payroll_template_columns tc"
                       " JOIN payroll_columns c ON c.code = tc.column_code WHERE tc.template_id = :t"
                       " AND tc.is_visible = 1 ORDER BY tc.position"),
                   {{QStringLiteral(":t"), sheet.templateId}});
        while (q.next()) {
            columns.push_back({q.value(0).toString(), q.value(1).toString()});
        }
    }

    // The map gives lookup by person while order keeps the query's name order for the output.
    std::map<QString, ExportPerson> byId;
    std::vector<QString> order;
    QSqlQuery people =
        db.run(QStringLiteral(
                   "SELECT pe.id, e.last_name || ' ' || e.first_name || COALESCE(' ' || e.middle_name, ''),"
                   " pe.advance_total, pe.official_paid, pe.official_rest, pe.total_payout, pe.amounts,"
                   " pa.method, pa.last4 FROM payroll_employees pe JOIN employees e ON e.id = pe.employee_id"
                   " LEFT JOIN payout_applications pa ON pa.employee_id = pe.employee_id AND"
                   " pa.is_current = 1 WHERE pe.payroll_id = :p"
                   " ORDER BY e.last_name, e.first_name, e.middle_name, pe.id"),
               {{QStringLiteral(":p"), sheet.id}});
    while (people.next()) {
        ExportPerson p;
        p.name = people.value(1).toString();
        p.advance = people.value(2).toLongLong();
        if (seesOfficial) {
            p.officialPaid = people.value(3).toLongLong();
            p.officialRest = people.value(4).toLongLong();
        }
        p.total = people.value(5).toLongLong();
        p.amounts = QJsonDocument::fromJson(people.value(6).toString().toUtf8()).object();
        // Payout details appear only when last4 is stored; method "sbp" gets its own label and
        // every other method is labelled as a card, followed by the last four characters.
        if (!people.value(8).isNull()) {
            p.payout = QStringLiteral("%1 ··%2").arg(people.value(7).toString() == QLatin1String("sbp")
                                                         ? QStringLiteral("СБП")
                                                         : QStringLiteral("карта"),
                                                     people.value(8).toString().right(4));
        }
        order.push_back(people.value(0).toString());
        byId.emplace(people.value(0).toString(), std::move(p));
    }
    // Excluded rows are left out, so their hours, rates and amounts reach no cell.
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT payroll_employee_id, COALESCE(hours_set, hours_used), rate,"
                              " accrued, amounts FROM payroll_rows WHERE payroll_id = :p AND"
                              " is_excluded = 0 ORDER BY sort_order, id"),
               {{QStringLiteral(":p"), sheet.id}});
    while (rows.next()) {
        auto found = byId.find(rows.value(0).toString());
        // A row whose owner is not among the sheet's people is skipped.
        if (found == byId.end()) {
            continue;
        }
        ExportPerson& p = found->second;
        // The hours set in the sheet win over the calculated ones, as in the grid; a row with
        // neither adds nothing.
        if (const auto h = parseHours(rows.value(1).toString()); h && !rows.value(1).isNull()) {
            p.hours += *h;
            p.hasHours = true;
        }
        if (!rows.value(2).isNull()) {
            p.rates << rows.value(2).toString();
        }
        p.accrued += rows.value(3).toLongLong();
        const QJsonObject amounts = QJsonDocument::fromJson(rows.value(4).toString().toUtf8()).object();
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            p.rowAmounts[it.key()] += it.value().toInteger();
        }
    }

    // A sheet without a site is administrative and is named as such.
    const QString place =
        sheet.siteName.isNull() ? QStringLiteral("Аппарат управления") : sheet.siteName.toString();
    reports::Sheet out;
    out.name = QStringLiteral("Ведомость");
    // The first two columns have fixed widths; template columns get width 0.
    out.columns.push_back({QStringLiteral("№"), 5});
    out.columns.push_back({QStringLiteral("Сотрудник"), 34});
    for (const ExportColumn& c : columns) {
        out.columns.push_back({c.title, 0});
    }
    // The number part is left out when the sheet has no number.
    QString title =
        QStringLiteral("Ведомость%1: %2, %3 — %4")
            .arg(sheet.number.isNull() ? QString() : QStringLiteral(" № ") + sheet.number.toString(), place,
                 sheet.entityName, periodTitle(sheet.year, sheet.month));
    // The signing form adds two empty columns for a date and a signature.
    if (signing) {
        out.name = QStringLiteral("Под подпись");
        out.columns.push_back({QStringLiteral("Дата"), 12});
        out.columns.push_back({QStringLiteral("Подпись"), 20});
        // The printed form carries the requisites of the legal entity that pays.
        QSqlQuery le =
            db.run(QStringLiteral("SELECT name, inn, kpp, address FROM legal_entities WHERE id = :e"),
                   {{QStringLiteral(":e"), sheet.entityId}});
        if (le.next()) {
            QStringList parts{le.value(0).toString()};
            // Each requisite is added only when present, so missing ones leave no empty labels.
            if (!le.value(1).toString().isEmpty()) {
                parts << QStringLiteral("ИНН ") + le.value(1).toString();
            }
            if (!le.value(2).toString().isEmpty()) {
                parts << QStringLiteral("КПП ") + le.value(2).toString();
            }
            if (!le.value(3).toString().isEmpty()) {
                parts << le.value(3).toString();
            }
            title += QStringLiteral(". ") + parts.join(QStringLiteral(", "));
        }
    }
    out.title = title;
    std::map<QString, Kopecks> sums;
    int n = 0;
    for (const QString& id : order) {
        const ExportPerson& p = byId.at(id);
        // Lines are numbered from 1 in name order.
        std::vector<reports::Cell> line{reports::Cell::integer(++n), reports::Cell::text(p.name)};
        for (const ExportColumn& c : columns) {
            line.push_back(exportCell(c, p, sums));
        }
        if (signing) {
            line.push_back(reports::Cell::empty());
            line.push_back(reports::Cell::empty());
        }
        out.rows.push_back(std::move(line));
    }
    std::vector<reports::Cell> totals{reports::Cell::empty(), reports::Cell::text(QStringLiteral("Итого"))};
    for (const ExportColumn& c : columns) {
        const auto sum = sums.find(c.code);
        // Official totals stay empty for a caller without the official right, whatever the sums
        // hold.
        const bool hidden = !seesOfficial && c.code.startsWith(QLatin1String("official_"));
        totals.push_back(sum == sums.end() || hidden ? reports::Cell::empty()
                                                     : reports::Cell::money(sum->second));
    }
    if (signing) {
        totals.push_back(reports::Cell::empty());
        totals.push_back(reports::Cell::empty());
    }
    out.totals = totals;
    // The month is zero-padded: March 2024 gives "03.2024". The fourth argument is an empty
    // string.
    const QString file =
        QStringLiteral("%1 %2 %3%4.xlsx")
            .arg(signing ? QStringLiteral("Ведомость под подпись") : QStringLiteral("Ведомость"), place,
                 QStringLiteral("%1.%2").arg(sheet.month, 2, 10, QLatin1Char('0')).arg(sheet.year),
                 QString());
    return reports::workbookResponse({out}, file);
}

// ---- payout marks ----

const QString kMarkFact = QStringLiteral("core.payout.mark_fact");
// Reversing a mark needs only this right; markFact and markFactsBulk need kMarkFact instead.
const QString kReverseFact = QStringLiteral("core.payout.reverse");

// Reads by index in factFrom; reversal rows are selected too, with their negative amount and the
// id they cancel.
const QString kFactSelect = QStringLiteral(
    "SELECT f.id, f.payroll_employee_id, f.employee_id, e.last_name || ' ' || e.first_name ||"
    " COALESCE(' ' || e.middle_name, ''), f.amount, f.paid_at, f.method_used, f.last4, f.proof_file_id,"
    " f.reversal_of_id, f.reversal_basis FROM payout_facts f JOIN employees e ON e.id = f.employee_id");

QJsonObject factFrom(const QSqlQuery& q) {
    return {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("payroll_employee_id"), q.value(1).toString()},
            {QStringLiteral("employee_id"), q.value(2).toString()},
            {QStringLiteral("employee_name"), q.value(3).toString()},
            {QStringLiteral("amount"), q.value(4).toLongLong()},
            {QStringLiteral("paid_at"), q.value(5).toString()},
            {QStringLiteral("method_used"), textOrNull(q.value(6))},
            {QStringLiteral("last4"), textOrNull(q.value(7))},
            {QStringLiteral("proof_file_id"), textOrNull(q.value(8))},
            {QStringLiteral("reversal_of_id"), textOrNull(q.value(9))},
            {QStringLiteral("reversal_basis"), textOrNull(q.value(10))}};
}

// The fact must exist: callers pass the id they just inserted.
QJsonObject factJson(Database& db, const QString& id) {
    QSqlQuery q = db.run(kFactSelect + QStringLiteral(" WHERE f.id = :id"), {{QStringLiteral(":id"), id}});
    q.next();
    return factFrom(q);
}

// Any one of three rights lets a caller list marks; when none is held, require gives the standard
// refusal for kView.
std::optional<Response> requireFactsView(const Call& call) {
    for (const QString& code : {kView, kMarkFact, QStringLiteral("core.payout.edit")}) {
        if (call.caller->can(code)) {
            return std::nullopt;
        }
    }
    return call.require({kView});
}

Response fetchFacts(Call& call) {
    if (auto refusal = requireFactsView(call)) {
        return *refusal;
    }
    const QString employee = call.request.param(QStringLiteral("employee_id")).trimmed();
    const QString person = call.request.param(QStringLiteral("payroll_employee_id")).trimmed();
    // At least one filter is required; with both, a mark must match both.
    if (employee.isEmpty() && person.isEmpty()) {
        return refusals::invalid(
            {{QStringLiteral("employee_id"), QStringLiteral("Укажите сотрудника или строку ведомости")}});
    }
    QStringList where;
    Binds binds;
    if (!employee.isEmpty()) {
        where << QStringLiteral("f.employee_id = :e");
        binds.emplace_back(QStringLiteral(":e"), employee);
    }
    if (!person.isEmpty()) {
        where << QStringLiteral("f.payroll_employee_id = :pe");
        binds.emplace_back(QStringLiteral(":pe"), person);
    }
    // Newest first, and reversals are included, so the client sees each mark beside its
    // cancellation.
    QSqlQuery q =
        call.db().run(kFactSelect + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                          QStringLiteral(" ORDER BY f.paid_at DESC, f.created_at DESC, f.id"),
                      binds);
    QJsonArray items;
    while (q.next()) {
        items.append(factFrom(q));
    }
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// Payout is marked only on an approved or paid sheet: before approval the figures can still change.
std::optional<Response> payableSheet(const Sheet& sheet) {
    // A paid sheet still takes marks, so a late or partial payment can be recorded after
    // mark-paid.
    if (sheet.status != QLatin1String("approved") && sheet.status != QLatin1String("paid")) {
        return stateRefusal(sheet, QStringLiteral("Выплату отмечают только по утверждённой ведомости"));
    }
    return std::nullopt;
}

// An unknown file is reported into the body's errors, so the caller's body.ok() check refuses it
// together with the other field errors.
std::optional<Response> checkProofFile(Call& call, BodyReader& body, Sent<QString>& proof) {
    proof = body.text(QStringLiteral("proof_file_id"), 100);
    if (proof.value && !call.db()
                            .scalar(QStringLiteral("SELECT 1 FROM files WHERE id = :f"),
                                    {{QStringLiteral(":f"), *proof.value}})
                            .isValid()) {
        body.fail(QStringLiteral("proof_file_id"), QStringLiteral("Такого файла нет"));
    }
    return std::nullopt;
}

Response markFact(Call& call) {
    // Only kMarkFact is needed; the view right is not asked for.
    if (auto refusal = call.require({kMarkFact})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString person = body.requiredText(QStringLiteral("payroll_employee_id"), 100,
                                             QStringLiteral("Укажите строку ведомости"));
    // From one kopeck up to kMaxSalary; zero and negative amounts are refused, since a negative
    // fact is what a reversal writes.
    const auto amount = body.integer(QStringLiteral("amount"), 1, kMaxSalary);
    if (!amount.value) {
        body.fail(QStringLiteral("amount"),
                  QStringLiteral("Сумма выплаты — целое положительное число копеек"));
    }
    const auto method = body.text(QStringLiteral("method_used"), 20);
    // Optional; when absent, the method of the person's current payout application is used.
    if (method.value && *method.value != QLatin1String("card") && *method.value != QLatin1String("sbp")) {
        body.fail(QStringLiteral("method_used"), QStringLiteral("Способ выплаты — card или sbp"));
    }
    Sent<QString> proof;
    checkProofFile(call, body, proof);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    QSqlQuery row = db.run(QStringLiteral("SELECT pe.payroll_id, pe.employee_id, pa.method, pa.last4 FROM"
                                          " payroll_employees pe LEFT JOIN payout_applications pa ON"
                                          " pa.employee_id = pe.employee_id AND pa.is_current = 1"
                                          " WHERE pe.id = :pe"),
                           {{QStringLiteral(":pe"), person}});
    // An unknown person is a field error (400), not a 404, because it arrives in the body.
    if (!row.next()) {
        return refusals::invalid(
            {{QStringLiteral("payroll_employee_id"), QStringLiteral("Такой строки ведомости нет")}});
    }
    const Sheet sheet = *findSheet(db, row.value(0).toString());
    // The sheet the person belongs to decides whether marks may be made.
    if (auto refusal = payableSheet(sheet)) {
        return *refusal;
    }
    Transaction tx(db);
    const QString id = crypto::randomUuid();
    // Any live mark of the person is not checked here, so a typed mark adds to one already made.
    // paid_at is today, and last4 always comes from the current application.
    db.run(QStringLiteral("INSERT INTO payout_facts (id, payroll_employee_id, employee_id, amount, paid_at,"
                          " method_used, last4, proof_file_id, created_at, created_by) VALUES (:id, :pe, :e,"
                          " :a, :d, :m, :l, :pf, :at, :by)"),
           {{QStringLiteral(":id"), id},
            {QStringLiteral(":pe"), person},
            {QStringLiteral(":e"), row.value(1)},
            {QStringLiteral(":a"), *amount.value},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":m"), method.value ? QVariant(*method.value) : row.value(2)},
            {QStringLiteral(":l"), row.value(3)},
            {QStringLiteral(":pf"), proof.value ? QVariant(*proof.value) : QVariant()},
            {QStringLiteral(":at"), call.nowMs},
            {QStringLiteral(":by"), call.caller->userId}});
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("payout_fact"),
                id,
                QStringLiteral("create"),
                {{QStringLiteral("amount"), QJsonObject{{QStringLiteral("from"), QJsonValue::Null},
                                                        {QStringLiteral("to"), *amount.value}}}},
                {}},
               call.nowMs);
    // Read back inside the transaction so the answer matches what was written.
    const QJsonObject answer = factJson(db, id);
    tx.commit();
    return Response::json(answer, 201);
}

// Marks every person of one sheet with his full total_payout; who is skipped and why is reported
// per person.
Response markFactsBulk(Call& call) {
    if (auto refusal = call.require({kMarkFact})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString payrollId =
        body.requiredText(QStringLiteral("payroll_id"), 100, QStringLiteral("Укажите ведомость"));
    Sent<QString> proof;
    checkProofFile(call, body, proof);
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    const auto sheet = findSheet(db, payrollId);
    if (!sheet) {
        return refusals::invalid({{QStringLiteral("payroll_id"), QStringLiteral("Такой ведомости нет")}});
    }
    if (auto refusal = payableSheet(*sheet)) {
        return *refusal;
    }
    Transaction tx(db);
    // The live marks are read inside the transaction, before any insert, so people marked by this
    // call are not seen as already marked.
    const std::map<QString, Mark> marks = currentMarks(db, payrollId);
    QSqlQuery people =
        db.run(QStringLiteral(
                   "SELECT pe.id, pe.employee_id, e.last_name || ' ' || e.first_name ||"
                   " COALESCE(' ' || e.middle_name, ''), pe.total_payout, pa.method, pa.last4"
                   " FROM payroll_employees pe JOIN employees e ON e.id = pe.employee_id"
                   " LEFT JOIN payout_applications pa ON pa.employee_id = pe.employee_id AND"
                   " pa.is_current = 1 WHERE pe.payroll_id = :p ORDER BY e.last_name, e.first_name, pe.id"),
               {{QStringLiteral(":p"), payrollId}});
    // Prepared once and run for each person.
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO payout_facts (id, payroll_employee_id, employee_id, amount, paid_at, method_used, last4,"
        " proof_file_id, created_at, created_by) VALUES (:id, :pe, :e, :a, :d, :m, :l, :pf, :at, :by)"));
    QJsonArray rows;
    int created = 0;
    int skipped = 0;
    Kopecks totalAmount = 0;
    while (people.next()) {
        const QString person = people.value(0).toString();
        const Kopecks amount = people.value(3).toLongLong();
        QString reason;
        // A second mark of the same person is what a double press would make: only a single mark, typed by
        // hand with its own amount, adds to a person already marked.
        if (marks.count(person) > 0) {
            reason = QStringLiteral("Выплата уже отмечена");
        } else if (amount <= 0) {
            reason = QStringLiteral("К выплате ноль");
        }
        if (reason.isEmpty()) {
            Database::exec(insert,
                           {{QStringLiteral(":id"), crypto::randomUuid()},
                            {QStringLiteral(":pe"), person},
                            {QStringLiteral(":e"), people.value(1)},
                            {QStringLiteral(":a"), amount},
                            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
                            {QStringLiteral(":m"), people.value(4)},
                            {QStringLiteral(":l"), people.value(5)},
                            {QStringLiteral(":pf"), proof.value ? QVariant(*proof.value) : QVariant()},
                            {QStringLiteral(":at"), call.nowMs},
                            {QStringLiteral(":by"), call.caller->userId}});
            ++created;
            totalAmount += amount;
        } else {
            ++skipped;
        }
        // Every person is listed, marked or not; skipped_reason is null for those marked. With
        // three people, one already marked and one at zero, created is 1 and skipped is 2.
        rows.append(QJsonObject{{QStringLiteral("payroll_employee_id"), person},
                                {QStringLiteral("employee_id"), people.value(1).toString()},
                                {QStringLiteral("employee_name"), people.value(2).toString()},
                                {QStringLiteral("amount"), amount},
                                {QStringLiteral("skipped_reason"),
                                 reason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(reason)}});
    }
    // One audit entry for the sheet with the count and the sum, instead of one per mark.
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("payroll"),
                payrollId,
                QStringLiteral("mark_facts"),
                {{QStringLiteral("marked"),
                  QJsonObject{{QStringLiteral("from"), QJsonValue::Null}, {QStringLiteral("to"), created}}},
                 {QStringLiteral("amount"), QJsonObject{{QStringLiteral("from"), QJsonValue::Null},
                                                        {QStringLiteral("to"), totalAmount}}}},
                {}},
               call.nowMs);
    tx.commit();
    return Response::json(QJsonObject{{QStringLiteral("created"), created},
                                      {QStringLiteral("skipped"), skipped},
                                      {QStringLiteral("total_amount"), totalAmount},
                                      {QStringLiteral("rows"), rows}});
}

// Cancels a mark by adding a negative mark that points at it; the original row stays.
Response reverseFact(Call& call) {
    if (auto refusal = call.require({kReverseFact})) {
        return *refusal;
    }
    BodyReader body(call.body);
    const QString basis = body.requiredText(QStringLiteral("basis"), kMaxBasis,
                                            QStringLiteral("Напишите, почему отметка отменяется"));
    if (!body.ok()) {
        return refusals::invalid(body.errors());
    }
    Database& db = call.db();
    const QString id = call.params.at(0);
    // The subquery gives 1 when a reversal of this fact exists and NULL otherwise.
    QSqlQuery q =
        db.run(QStringLiteral("SELECT payroll_employee_id, employee_id, amount, method_used, last4,"
                              " reversal_of_id, (SELECT 1 FROM payout_facts r WHERE r.reversal_of_id ="
                              " f.id) FROM payout_facts f WHERE id = :id"),
               {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return refusals::notFoundRecord(QStringLiteral("Отметка выплаты"));
    }
    // A reversal cannot itself be reversed; a payment that did happen is marked again instead.
    if (!q.value(5).isNull()) {
        return conflict(QStringLiteral("fact_is_reversal"),
                        QStringLiteral("Это уже сторно: его самого не отменяют"),
                        QStringLiteral("если выплата всё же была, отметьте её заново"));
    }
    // A fact can be reversed only once.
    if (!q.value(6).isNull()) {
        return conflict(QStringLiteral("fact_reversed"), QStringLiteral("Эта отметка уже отменена"));
    }
    Transaction tx(db);
    const QString reversal = crypto::randomUuid();
    // Same person, method and last4, with the amount negated: a mark of 5 000 000 gets −5 000 000,
    // dated today, without a proof file. currentMarks then drops both.
    db.run(QStringLiteral("INSERT INTO payout_facts (id, payroll_employee_id, employee_id, amount, paid_at,"
                          " method_used, last4, reversal_of_id, reversal_basis, created_at, created_by)"
                          " VALUES (:id, :pe, :e, :a, :d, :m, :l, :r, :b, :at, :by)"),
           {{QStringLiteral(":id"), reversal},
            {QStringLiteral(":pe"), q.value(0)},
            {QStringLiteral(":e"), q.value(1)},
            {QStringLiteral(":a"), -q.value(2).toLongLong()},
            {QStringLiteral(":d"), call.today.toString(Qt::ISODate)},
            {QStringLiteral(":m"), q.value(3)},
            {QStringLiteral(":l"), q.value(4)},
            {QStringLiteral(":r"), id},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":at"), call.nowMs},
            {QStringLiteral(":by"), call.caller->userId}});
    // The audit entry belongs to the original fact and names its reversal.
    writeAudit(db,
               {call.caller->userId,
                QStringLiteral("payout_fact"),
                id,
                QStringLiteral("reverse"),
                {{QStringLiteral("reversal_id"),
                  QJsonObject{{QStringLiteral("from"), QJsonValue::Null}, {QStringLiteral("to"), reversal}}}},
                basis},
               call.nowMs);
    // The answer is the new reversal row, not the original.
    const QJsonObject answer = factJson(db, reversal);
    tx.commit();
    return Response::json(answer, 201);
}

} // namespace

// Every route requires a signed call; rights are checked inside each handler.
void addPayrollRoutes(Router& router) {
    const QString base = QStringLiteral("/api/v1/payroll");
    router.add("GET", base, Guard::Signed, fetchRegistry);
    router.add("POST", base, Guard::Signed, createSheet);
    // Fixed paths before "/{id}", which would otherwise take "generate" and "employees" for a sheet.
    router.add("POST", base + QStringLiteral("/generate"), Guard::Signed, generate);
    router.add("GET", base + QStringLiteral("/employees/{id}"), Guard::Signed, fetchEmployeeSheets);
    router.add("GET", base + QStringLiteral("/{id}"), Guard::Signed, fetchGrid);
    // Row routes start with "/rows/", so a row id is never read as a sheet id.
    router.add("PUT", base + QStringLiteral("/rows/{id}"), Guard::Signed, updateRow);
    router.add("POST", base + QStringLiteral("/{id}/rows"), Guard::Signed, addRow);
    router.add("PUT", base + QStringLiteral("/rows/{id}/rate"), Guard::Signed, setRowRate);
    router.add("PUT", base + QStringLiteral("/{id}/employees/{employee}/cells"), Guard::Signed, setCells);
    router.add("GET", base + QStringLiteral("/{id}/export"), Guard::Signed, exportSheet);
    router.add("POST", base + QStringLiteral("/{id}/recalculate"), Guard::Signed, recalculate);
    router.add("POST", base + QStringLiteral("/{id}/submit"), Guard::Signed, submit);
    router.add("POST", base + QStringLiteral("/{id}/second-approve"), Guard::Signed, secondApprove);
    router.add("POST", base + QStringLiteral("/{id}/approve"), Guard::Signed, approve);
    router.add("POST", base + QStringLiteral("/{id}/mark-paid"), Guard::Signed, markPaid);
    router.add("POST", base + QStringLiteral("/{id}/return-to-work"), Guard::Signed, returnToWork);

    // Payout marks live under their own base path.
    const QString facts = QStringLiteral("/api/v1/payouts/facts");
    router.add("GET", facts, Guard::Signed, fetchFacts);
    router.add("POST", facts, Guard::Signed, markFact);
    router.add("POST", facts + QStringLiteral("/bulk"), Guard::Signed, markFactsBulk);
    router.add("POST", facts + QStringLiteral("/{id}/reverse"), Guard::Signed, reverseFact);
}

} // namespace demo
