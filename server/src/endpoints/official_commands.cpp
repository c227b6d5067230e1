// The official contour's commands: creating a period, loading rows, applying writ orders, a row's percent
// and state, the states of several rows, closing with the carry-over and reopening with its reversal. Each
// checks its right, the versions it was made against and a period still open, and leaves an audit entry.
#include "endpoints/endpoints.h"
#include "endpoints/official_common.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/versions.h"
#include "wire/envelope.h"

#include <QJsonArray>
#include <QSet>

#include <map>

namespace demo {

using namespace officialapi;
using namespace official;

namespace {

// Upper bound on the entries of one load in upsertRows and on row_ids in setStates.
constexpr qsizetype kMaxRows = 5'000;
// Longest note upsertRows accepts, counted in QString characters.
constexpr qsizetype kMaxNote = 2'000;
// Ten billion roubles: far above any salary, far below anything the writ's product could overflow.
constexpr Kopecks kMaxGross = 1'000'000'000'000;

// Reason given for an entry skipped as stale in upsertRows.
const QString kStale = QStringLiteral("Строку успели изменить: обновите период и загрузите её заново.");
const QString kPercentForm =
    QStringLiteral("Процент пишется числом: 25, 50, 70. Знак процента добавлять не нужно.");
const QString kPercentRange = QStringLiteral("Процент удержания бывает от 0 до 100.");
// Reason given when a percent is put on a carried-in row, in upsertRows and setRowWrit alike.
const QString kCarriedPercent =
    QStringLiteral("У перенесённой строки процента нет: удержание уже применили в том периоде, где деньги "
                   "начислялись. Применить его второй раз значит отнять их дважды.");

// Why a percent text is refused, or an empty text when it is a percent.
QString percentProblem(const QString& text) {
    // A text parsePercent accepts is fine; otherwise the expression picks the message: a plain
    // number of up to three digits and two decimals, such as "150", is shaped right and so must be
    // out of range, while "25%" or "abc" is misshaped.
    if (parsePercent(text)) {
        return {};
    }
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,2})?$"));
    return form.match(text).hasMatch() ? kPercentRange : kPercentForm;
}

// Gate for period-level edits: the view and edit rights first, so a caller without them is refused
// whether or not the id exists, then the period from the given id, then a refusal if it is closed;
// on success the period is filled in and nothing is returned.
std::optional<Response> openForEdit(Call& call, Period& period, const QString& id) {
    if (auto refusal = call.require({kView, kEdit})) {
        return refusal;
    }
    if (auto refusal = openPeriod(call, period, id)) {
        return refusal;
    }
    if (period.closed()) {
        return closedRefusal(period);
    }
    return std::nullopt;
}

// The same gate for one row: the row from the route id, then its own period, which must be open;
// both out-parameters are filled on success.
std::optional<Response> openRowForEdit(Call& call, RowRec& row, Period& period) {
    if (auto refusal = call.require({kView, kEdit})) {
        return refusal;
    }
    auto found = findRow(call.db(), call.params.at(0));
    if (!found) {
        return refusals::notFoundRecord(QStringLiteral("Строка официального периода"));
    }
    row = *found;
    period = *findPeriod(call.db(), row.periodId);
    if (period.closed()) {
        return closedRefusal(period);
    }
    return std::nullopt;
}

// The from/to pair every audit change in this file is written as.
QJsonObject change(const QJsonValue& from, const QJsonValue& to) {
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

// Empty text becomes JSON null, so a cleared percent or note reads as null in audit and skipped
// entries.
QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// One entry of a skipped list; an unknown or unsent row id comes out as null.
QJsonObject skippedJson(const QString& id, const QString& label, const QString& reason) {
    return {{QStringLiteral("id"), orNull(id)},
            {QStringLiteral("label"), label},
            {QStringLiteral("reason"), reason}};
}

// ---- creating a period ----

Response createPeriod(Call& call) {
    // Year and month must both be JSON numbers with no fraction (2025.5 fails the equality with
    // its integer part); both errors are collected before a single refusal.
    if (auto refusal = call.require({kView, kEdit})) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const QJsonValue y = call.body.value(QStringLiteral("year"));
    const QJsonValue m = call.body.value(QStringLiteral("month"));
    const bool yearOk = y.isDouble() && y.toDouble() == static_cast<double>(y.toInteger());
    const bool monthOk = m.isDouble() && m.toDouble() == static_cast<double>(m.toInteger());
    std::optional<Bounds> bounds;
    if (!yearOk || y.toInteger() < 2000 || y.toInteger() > 2100) {
        errors.insert(QStringLiteral("year"), QStringLiteral("Год — целое число от 2000 до 2100"));
    }
    if (!monthOk || m.toInteger() < 1 || m.toInteger() > 12) {
        errors.insert(QStringLiteral("month"), QStringLiteral("Месяц начала периода — число от 1 до 12"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    const int year = static_cast<int>(y.toInteger());
    const int month = static_cast<int>(m.toInteger());
    bounds = periodBounds(year, month);
    Database& db = call.db();
    // The lookup for a period with the same start and the insert share one transaction.
    Transaction tx(db);
    // Periods are told apart by their first day: a second period with the same start is refused
    // with 409.
    if (periodStartingOn(db, bounds->dateFrom)) {
        return refuse(
            409,
            {QStringLiteral("period_exists"),
             QStringLiteral("Такой период уже заведён"),
             QStringLiteral("Период %1 уже есть: второй с тем же началом не заводится.").arg(bounds->title),
             QStringLiteral("выберите его в списке периодов"),
             {},
             {}});
    }
    const Period period = createPeriodRecord(call, year, month);
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("create"),
          {{QStringLiteral("date_from"), change(QJsonValue::Null, period.dateFrom.toString(Qt::ISODate))},
           {QStringLiteral("date_to"), change(QJsonValue::Null, period.dateTo.toString(Qt::ISODate))}});
    // The answer is built from the created record before the commit.
    const QJsonObject answer = periodJson(db, period);
    tx.commit();
    return Response::json(answer, 201);
}

// ---- loading rows ----

struct RowWrite {
    QString employeeId;
    // The person's full name from employees, or the raw id when none is found; used in skipped
    // entries.
    QString label;
    Kopecks gross = 0;
    QString percent; // empty: none
    QString state;   // empty: unchanged
    QString note;
    std::optional<qint64> version;  // nothing: the client has no row yet
    // Points into the rows vector loaded in upsertRows, which must stay alive and unchanged while
    // the writes are applied.
    const RowRec* target = nullptr; // nothing: a new row of the person's own
};

// Loads many rows in two passes: first every entry's shape is checked and any error refuses the
// whole body; then each entry is checked against the period and either queued in writes or listed
// in skipped with a reason. Only the queued entries are written, and the answer reports both lists
// together with the fresh grid.
Response upsertRows(Call& call) {
    Period period;
    if (auto refusal = openForEdit(call, period, call.params.at(0))) {
        return *refusal;
    }
    const QJsonValue rowsValue = call.body.value(QStringLiteral("rows"));
    // From one to kMaxRows entries.
    if (!rowsValue.isArray() || rowsValue.toArray().isEmpty() || rowsValue.toArray().size() > kMaxRows) {
        return refusals::invalid(
            {{QStringLiteral("rows"),
              QStringLiteral("Передайте от одной до %1 строк списком rows").arg(kMaxRows)}});
    }
    const QJsonArray list = rowsValue.toArray();
    // The shape first, all at once: a body that is not a list of RowIn is refused whole.
    QMap<QString, QString> errors;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString prefix = QStringLiteral("rows[%1].").arg(i);
        // A non-object entry gets its error under the index itself, without the trailing dot.
        if (!list.at(i).isObject()) {
            errors.insert(prefix.chopped(1), QStringLiteral("Строка — объект с employee_id, gross_official, "
                                                            "writ_percent, state, note и version"));
            continue;
        }
        const QJsonObject in = list.at(i).toObject();
        if (!in.value(QStringLiteral("employee_id")).isString()) {
            errors.insert(prefix + QStringLiteral("employee_id"), QStringLiteral("Укажите человека"));
        }
        const QJsonValue gross = in.value(QStringLiteral("gross_official"));
        // gross_official must be a JSON number equal to its integer part, i.e. whole kopecks.
        if (!gross.isDouble() || gross.toDouble() != static_cast<double>(gross.toInteger())) {
            errors.insert(prefix + QStringLiteral("gross_official"),
                          QStringLiteral("Полная официальная сумма — целое число копеек"));
        }
        // These may be absent, null or text; any other JSON type is a shape error.
        for (const char* name : {"id", "writ_percent", "state", "note"}) {
            const QJsonValue v = in.value(QLatin1String(name));
            if (!v.isUndefined() && !v.isNull() && !v.isString()) {
                errors.insert(prefix + QLatin1String(name), QStringLiteral("Текст или null"));
            }
        }
        const QJsonValue version = in.value(QStringLiteral("version"));
        // version must be present: null is the explicit way to say the client has no row yet, and
        // a number is checked by readVersion.
        if (version.isUndefined()) {
            errors.insert(prefix + QStringLiteral("version"),
                          QStringLiteral("Укажите версию строки, которую вы видели (null — строки ещё нет)"));
        } else if (!version.isNull()) {
            readVersion(version, prefix + QStringLiteral("version"), errors);
        }
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    Transaction tx(db);
    // A body names a person; it lands on his own row of the period. A body may also name the row itself
    // (`id`), which is how a carried-in row's amount or note is corrected without touching his own row.
    std::map<QString, const RowRec*> own;
    std::map<QString, const RowRec*> byId;
    // rows lives for the whole call: own, byId and every RowWrite::target point into it.
    const std::vector<RowRec> rows = loadRows(db, period.id);
    for (const RowRec& r : rows) {
        byId[r.id] = &r;
        // Carried-in rows are reachable only by id, never as the person's own row.
        if (!r.carriedIn) {
            own[r.employeeId] = &r;
        }
    }
    QJsonArray skipped;
    std::vector<RowWrite> writes;
    QSet<QString> seen;
    for (const QJsonValue& value : list) {
        const QJsonObject in = value.toObject();
        RowWrite w;
        w.employeeId = in.value(QStringLiteral("employee_id")).toString();
        // The lookup both checks that the person exists and gives the label for skipped entries;
        // the middle name is added only when present.
        const QVariant name = db.scalar(
            QStringLiteral("SELECT last_name || ' ' || first_name || coalesce(' ' || middle_name, '')"
                           " FROM employees WHERE id = :id"),
            {{QStringLiteral(":id"), w.employeeId}});
        w.label = name.isValid() ? name.toString() : w.employeeId;
        const QString rowId = in.value(QStringLiteral("id")).toString();
        // Without an id the entry aims at the person's own row, or at none, meaning a new row.
        // With an id the row must be in this period and belong to the same person; otherwise
        // target stays null and the entry is skipped below.
        if (rowId.isEmpty()) {
            const auto mine = own.find(w.employeeId);
            w.target = mine == own.end() ? nullptr : mine->second;
        } else if (const auto named = byId.find(rowId);
                   named != byId.end() && named->second->employeeId == w.employeeId) {
            w.target = named->second;
        }
        const auto reject = [&](const QString& reason) {
            // Reports the target row's id when known, else the id the client sent, which may be
            // empty and then shows as null.
            skipped.append(skippedJson(w.target ? w.target->id : rowId, w.label, reason));
        };
        if (!name.isValid()) {
            reject(QStringLiteral("Такого человека в справочнике нет."));
            continue;
        }
        if (!rowId.isEmpty() && !w.target) {
            reject(QStringLiteral("Такой строки этого человека в периоде нет."));
            continue;
        }
        // Duplicates are keyed by target row, or by person for a new row: two entries for the same
        // person without id aim at one row, and the second is skipped.
        const QString key = w.target ? w.target->id : w.employeeId;
        if (seen.contains(key)) {
            reject(QStringLiteral("Строка этого человека уже есть в загрузке выше."));
            continue;
        }
        // The first pass already proved gross integral; only its range is checked here.
        w.gross = in.value(QStringLiteral("gross_official")).toInteger();
        if (w.gross < 0) {
            reject(QStringLiteral("Полная официальная сумма не бывает отрицательной."));
            continue;
        }
        if (w.gross > kMaxGross) {
            reject(
                QStringLiteral("Полная официальная сумма больше десяти миллиардов рублей — это опечатка."));
            continue;
        }
        w.percent = in.value(QStringLiteral("writ_percent")).toString();
        if (!w.percent.isEmpty()) {
            if (const QString problem = percentProblem(w.percent); !problem.isEmpty()) {
                reject(problem);
                continue;
            }
            // The percent is stored as percentText of the parsed value; the form is checked before
            // the carried-in rule, so a bad percent on a carried row reports the form problem.
            w.percent = percentText(*parsePercent(w.percent));
            if (w.target && w.target->carriedIn) {
                reject(kCarriedPercent);
                continue;
            }
        }
        // An empty state keeps the row's state on update and becomes can_pay on insert.
        w.state = in.value(QStringLiteral("state")).toString();
        if (!w.state.isEmpty() && !knownState(w.state)) {
            reject(QStringLiteral("Такого состояния строки нет."));
            continue;
        }
        w.note = in.value(QStringLiteral("note")).toString();
        if (w.note.size() > kMaxNote) {
            reject(QStringLiteral("Заметка длиннее двух тысяч знаков не сохранится."));
            continue;
        }
        const QJsonValue version = in.value(QStringLiteral("version"));
        if (!version.isNull()) {
            w.version = version.toInteger();
        }
        // A row changed since the client read it, or made by someone else meanwhile, is left out: a load
        // never overwrites a concurrent change.
        const bool stale = w.target ? (!w.version || *w.version != w.target->version) : w.version.has_value();
        // E.g. a client that read version 3 of a row now at 4 is skipped, and so is one sending
        // version 2 for a person who has no row yet.
        if (stale) {
            reject(kStale);
            continue;
        }
        // Only accepted entries mark their key, so a rejected entry does not block a later one for
        // the same row.
        seen.insert(key);
        writes.push_back(std::move(w));
    }
    QJsonObject changes;
    for (const RowWrite& w : writes) {
        const QJsonValue percent = orNull(w.percent);
        const QJsonValue note = orNull(w.note);
        // New rows start at version 1 and are never carried in; their audit entry is keyed by the
        // person's id.
        if (!w.target) {
            const QString id = crypto::randomUuid();
            db.run(
                QStringLiteral("INSERT INTO official_rows (id, period_id, employee_id, gross, writ_percent,"
                               " state, note, is_carried_in, created_at, version)"
                               " VALUES (:id, :p, :e, :g, :w, :s, :n, 0, :now, 1)"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":p"), period.id},
                 {QStringLiteral(":e"), w.employeeId},
                 {QStringLiteral(":g"), w.gross},
                 {QStringLiteral(":w"), w.percent.isEmpty() ? QVariant() : QVariant(w.percent)},
                 {QStringLiteral(":s"), w.state.isEmpty() ? QStringLiteral("can_pay") : w.state},
                 {QStringLiteral(":n"), w.note.isEmpty() ? QVariant() : QVariant(w.note)},
                 {QStringLiteral(":now"), call.nowMs}});
            changes.insert(w.employeeId,
                           QJsonObject{{QStringLiteral("gross"), change(QJsonValue::Null, w.gross)},
                                       {QStringLiteral("writ_percent"), change(QJsonValue::Null, percent)}});
            continue;
        }
        // An update writes gross, percent and note as sent, so leaving percent or note out clears
        // it; only an empty state keeps the old value. The version is raised in the same
        // statement.
        const RowRec& r = *w.target;
        const QString state = w.state.isEmpty() ? r.state : w.state;
        db.run(QStringLiteral("UPDATE official_rows SET gross = :g, writ_percent = :w, state = :s, note = :n,"
                              " version = version + 1 WHERE id = :id"),
               {{QStringLiteral(":g"), w.gross},
                {QStringLiteral(":w"), w.percent.isEmpty() ? QVariant() : QVariant(w.percent)},
                {QStringLiteral(":s"), state},
                {QStringLiteral(":n"), w.note.isEmpty() ? QVariant() : QVariant(w.note)},
                {QStringLiteral(":id"), r.id}});
        const QJsonObject diff = fieldChanges({{QStringLiteral("gross"), r.gross},
                                               {QStringLiteral("writ_percent"), orNull(r.percentText)},
                                               {QStringLiteral("state"), r.state},
                                               {QStringLiteral("note"), orNull(r.note)}},
                                              {{QStringLiteral("gross"), w.gross},
                                               {QStringLiteral("writ_percent"), percent},
                                               {QStringLiteral("state"), state},
                                               {QStringLiteral("note"), note}});
        // The row goes into the audit only when fieldChanges finds a difference.
        if (!diff.isEmpty()) {
            changes.insert(r.id, diff);
        }
    }
    // The period is stepped once per load, and only when some row was written.
    if (!writes.empty()) {
        stepPeriod(db, period.id);
    }
    // The audit entry is written even when every entry was skipped; the skipped count is recorded
    // as a change from null.
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("rows_load"),
          {{QStringLiteral("rows"), changes},
           {QStringLiteral("skipped"), change(QJsonValue::Null, skipped.size())}});
    // Reloaded so the grid carries the period as it is after stepPeriod.
    period = *findPeriod(db, period.id);
    QByteArray answer = withGrid({{QStringLiteral("loaded"), static_cast<qint64>(writes.size())},
                                  {QStringLiteral("skipped"), skipped}},
                                 gridJson(db, period, {}, {}));
    tx.commit();
    return bytesAnswer(std::move(answer));
}

// ---- writ orders into rows ----

Response applyWrits(Call& call) {
    // Sets each row's percent to the sum of the writ orders in force during the period.
    Period period;
    if (auto refusal = openForEdit(call, period, call.params.at(0))) {
        return *refusal;
    }
    Database& db = call.db();
    Transaction tx(db);
    // The orders in force at any day of the period, summed per person.
    QSqlQuery q =
        db.run(QStringLiteral("SELECT employee_id, percent FROM official_writ_orders"
                              " WHERE date_from <= :last AND (date_to IS NULL OR date_to >= :first)"),
               {{QStringLiteral(":first"), period.dateFrom.toString(Qt::ISODate)},
                {QStringLiteral(":last"), period.lastDay().toString(Qt::ISODate)}});
    // The query takes an order when it starts by the last day and has no end or ends on or after
    // the first day; the dates are compared as ISO text, whose order matches calendar order.
    std::map<QString, int> sums;
    while (q.next()) {
        // Percents parsePercent refuses are dropped; the rest are added per person, e.g. orders of
        // 25 and 50 give 75.
        const auto p = parsePercent(q.value(1).toString());
        if (p) {
            sums[q.value(0).toString()] += *p;
        }
    }
    QJsonObject changes;
    for (const RowRec& r : loadRows(db, period.id)) {
        const auto sum = sums.find(r.employeeId);
        // Carried-in rows never take a percent, and a row whose person has no order keeps whatever
        // percent it has.
        if (r.carriedIn || sum == sums.end()) {
            continue;
        }
        // The sum is capped at 10000 in parsePercent's units and stored as percentText; a row
        // already at that text is not touched, so its version stays.
        const QString percent = percentText(std::min(sum->second, 10000));
        if (percent == r.percentText) {
            continue;
        }
        db.run(QStringLiteral(
                   "UPDATE official_rows SET writ_percent = :w, version = version + 1 WHERE id = :id"),
               {{QStringLiteral(":w"), percent}, {QStringLiteral(":id"), r.id}});
        // The audit holds the old percent, null when there was none, and the new one.
        changes.insert(r.id, change(orNull(r.percentText), percent));
    }
    if (!changes.isEmpty()) {
        stepPeriod(db, period.id);
    }
    // Audited even when nothing changed.
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("apply_writs"), changes);
    period = *findPeriod(db, period.id);
    QByteArray answer = gridJson(db, period, {}, {});
    tx.commit();
    return bytesAnswer(std::move(answer));
}

// ---- one row: percent and state ----

Response setRowWrit(Call& call) {
    // Sets or clears one row's percent, checked against the version the client read.
    RowRec row;
    Period period;
    if (auto refusal = openRowForEdit(call, row, period)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto version =
        readVersion(call.body.value(QStringLiteral("version")), QStringLiteral("version"), errors);
    const QJsonValue value = call.body.value(QStringLiteral("percent"));
    QString percent;
    // A non-empty string is validated and normalized; an empty string or null clears the percent;
    // any other JSON type is a form error.
    if (value.isString() && !value.toString().isEmpty()) {
        if (const QString problem = percentProblem(value.toString()); !problem.isEmpty()) {
            errors.insert(QStringLiteral("percent"), problem);
        } else {
            percent = percentText(*parsePercent(value.toString()));
        }
    } else if (!value.isNull() && !value.isString()) {
        errors.insert(QStringLiteral("percent"), kPercentForm);
    }
    // Clearing is allowed on a carried-in row; only setting a percent is refused.
    if (row.carriedIn && !percent.isEmpty()) {
        errors.insert(QStringLiteral("percent"), kCarriedPercent);
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    Transaction tx(db);
    // The row's version check and step go through stepRow, and a false result is answered as a
    // conflict; the UPDATE below leaves version alone, unlike the bulk updates that add 1 in their
    // SQL.
    if (!stepRow(db, row.id, version)) {
        return versionConflict(row.version, *version);
    }
    db.run(QStringLiteral("UPDATE official_rows SET writ_percent = :w WHERE id = :id"),
           {{QStringLiteral(":w"), percent.isEmpty() ? QVariant() : QVariant(percent)},
            {QStringLiteral(":id"), row.id}});
    stepPeriod(db, period.id);
    audit(call, QStringLiteral("official_row"), row.id, QStringLiteral("writ_percent"),
          {{QStringLiteral("writ_percent"), change(orNull(row.percentText), orNull(percent))}});
    // Read back so the answer shows the row with its new version.
    const QJsonObject answer = rowJson(*findRow(db, row.id));
    tx.commit();
    return Response::json(answer);
}

// Sets one row's state; as in setRowWrit the client's version must pass stepRow before the write.
Response setRowState(Call& call) {
    RowRec row;
    Period period;
    if (auto refusal = openRowForEdit(call, row, period)) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto version =
        readVersion(call.body.value(QStringLiteral("version")), QStringLiteral("version"), errors);
    const QString state = call.body.value(QStringLiteral("state")).toString();
    if (!knownState(state)) {
        errors.insert(QStringLiteral("state"), QStringLiteral("Такого состояния строки нет"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    Transaction tx(db);
    if (!stepRow(db, row.id, version)) {
        return versionConflict(row.version, *version);
    }
    db.run(QStringLiteral("UPDATE official_rows SET state = :s WHERE id = :id"),
           {{QStringLiteral(":s"), state}, {QStringLiteral(":id"), row.id}});
    stepPeriod(db, period.id);
    audit(call, QStringLiteral("official_row"), row.id, QStringLiteral("state"),
          {{QStringLiteral("state"), change(row.state, state)}});
    const QJsonObject answer = rowJson(*findRow(db, row.id));
    tx.commit();
    return Response::json(answer);
}

// Sets one state on many rows of an open period; no row version is checked, and each changed row
// gets version + 1 in its UPDATE.
Response setStates(Call& call) {
    Period period;
    if (auto refusal = openForEdit(call, period, call.params.at(0))) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const QJsonValue ids = call.body.value(QStringLiteral("row_ids"));
    if (!ids.isArray() || ids.toArray().isEmpty() || ids.toArray().size() > kMaxRows) {
        errors.insert(QStringLiteral("row_ids"),
                      QStringLiteral("Передайте от одной до %1 строк").arg(kMaxRows));
    } else {
        // The first non-string id ends the check with a single error.
        for (const QJsonValue& id : ids.toArray()) {
            if (!id.isString()) {
                errors.insert(QStringLiteral("row_ids"), QStringLiteral("Строки передаются их id — текстом"));
                break;
            }
        }
    }
    const QString state = call.body.value(QStringLiteral("state")).toString();
    if (!knownState(state)) {
        errors.insert(QStringLiteral("state"), QStringLiteral("Такого состояния строки нет"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    Database& db = call.db();
    Transaction tx(db);
    std::map<QString, const RowRec*> byId;
    const std::vector<RowRec> rows = loadRows(db, period.id);
    for (const RowRec& r : rows) {
        byId[r.id] = &r;
    }
    QJsonArray skipped;
    QJsonObject changes;
    qint64 changed = 0;
    QSet<QString> seen;
    for (const QJsonValue& value : ids.toArray()) {
        const QString id = value.toString();
        // A repeated id is passed over silently, not listed as skipped.
        if (seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        const auto found = byId.find(id);
        // An id outside this period is listed as skipped, with the id also as its label.
        if (found == byId.end()) {
            skipped.append(skippedJson(id, id, QStringLiteral("Такой строки в этом периоде нет.")));
            continue;
        }
        const RowRec& r = *found->second;
        // A row already in the requested state is neither written nor counted.
        if (r.state == state) {
            continue;
        }
        db.run(QStringLiteral("UPDATE official_rows SET state = :s, version = version + 1 WHERE id = :id"),
               {{QStringLiteral(":s"), state}, {QStringLiteral(":id"), id}});
        changes.insert(id, change(r.state, state));
        ++changed;
    }
    // The period is stepped only when at least one row changed.
    if (changed > 0) {
        stepPeriod(db, period.id);
    }
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("states"), changes);
    period = *findPeriod(db, period.id);
    QByteArray answer = withGrid({{QStringLiteral("changed"), changed}, {QStringLiteral("skipped"), skipped}},
                                 gridJson(db, period, {}, {}));
    tx.commit();
    return bytesAnswer(std::move(answer));
}

// ---- closing and reopening ----

Response blockedRefusal(const QString& code, const QString& message, const QStringList& blockers,
                        const QString& next) {
    // A 409 whose detail is the blockers joined by spaces and whose extra data carries them as a
    // list.
    return refuse(409, {code,
                        message,
                        blockers.join(QLatin1Char(' ')),
                        next,
                        {},
                        QJsonObject{{QStringLiteral("blockers"), QJsonArray::fromStringList(blockers)}}});
}

// Closes an open period in one transaction: checks the view and close rights and the period
// version, and refuses while planClose reports blockers. It creates the next period when missing,
// carries each row planClose selects into it and marks this period closed.
Response closePeriod(Call& call) {
    if (auto refusal = call.require({kView, kClose})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    // The version is validated before the closed check, so a malformed body is refused first even
    // on a closed period.
    const auto version =
        readVersion(call.body.value(QStringLiteral("version")), QStringLiteral("version"), errors);
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    if (period.closed()) {
        return closedRefusal(period);
    }
    Database& db = call.db();
    Transaction tx(db);
    if (!stepPeriod(db, period.id, version)) {
        return versionConflict(period.version, *version);
    }
    std::optional<Period> next = nextPeriod(db, period);
    const std::vector<RowRec> rows = loadRows(db, period.id);
    // The rows come from after the version step within the same transaction; the title passed is
    // the next period's, worked out as in nextTitle.
    const ClosePlan plan =
        planClose(factsOf(rows), periodBounds(period.dateTo.year(), period.dateTo.month())->title,
                  next && next->closed());
    if (!plan.blockers.isEmpty()) {
        return blockedRefusal(QStringLiteral("close_blocked"), QStringLiteral("Период пока не закрыть"),
                              plan.blockers,
                              QStringLiteral("разберите замечания периода и закройте его снова"));
    }
    if (!next) {
        // The new period starts at the year and month of dateTo; its audit entry is marked as made
        // by this close.
        next = createPeriodRecord(call, period.dateTo.year(), period.dateTo.month());
        audit(call, QStringLiteral("official_period"), next->id, QStringLiteral("create"),
              {{QStringLiteral("date_from"), change(QJsonValue::Null, next->dateFrom.toString(Qt::ISODate))}},
              QStringLiteral("Заведён закрытием периода %1").arg(period.title()));
    }
    QJsonObject carried;
    for (std::size_t index : plan.carry) {
        // plan.carry holds positions in rows, the vector whose facts were handed to planClose.
        const RowRec& r = rows[index];
        // The row's balance is carried: it is booked as a carry_over tranche on the source row and
        // becomes the gross of a new carried-in row in the next period, e.g. a balance of 15000
        // kopecks leaves a tranche of 15000 here and a row with gross 15000 there.
        const Kopecks amount = r.facts.figures.balance;
        db.run(
            QStringLiteral("INSERT INTO official_tranches (id, row_id, kind, week_no, amount, paid_at,"
                           " created_at, created_by, version) VALUES (:id, :r, 'carry_over', NULL, :a, :now,"
                           " :now, :u, 1)"),
            {{QStringLiteral(":id"), crypto::randomUuid()},
             {QStringLiteral(":r"), r.id},
             {QStringLiteral(":a"), amount},
             {QStringLiteral(":now"), call.nowMs},
             {QStringLiteral(":u"), call.caller->userId}});
        // The source row is stepped, as a tranche was added to it.
        stepRow(db, r.id);
        // The carried-in row has no percent, starts as can_pay and points back to both source
        // period and source row; reopenPeriod finds it through carried_from_period_id.
        db.run(QStringLiteral(
                   "INSERT INTO official_rows (id, period_id, employee_id, gross, writ_percent, state,"
                   " note, is_carried_in, carried_from_period_id, carried_from_row_id, created_at,"
                   " version) VALUES (:id, :p, :e, :g, NULL, 'can_pay', NULL, 1, :fp, :fr, :now, 1)"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":p"), next->id},
                {QStringLiteral(":e"), r.employeeId},
                {QStringLiteral(":g"), amount},
                {QStringLiteral(":fp"), period.id},
                {QStringLiteral(":fr"), r.id},
                {QStringLiteral(":now"), call.nowMs}});
        carried.insert(r.id, change(QJsonValue::Null, amount));
    }
    // The period is marked closed after the carries, with who closed it and when.
    db.run(QStringLiteral("UPDATE official_periods SET status = 'closed', closed_at = :now, closed_by = :u"
                          " WHERE id = :id"),
           {{QStringLiteral(":now"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId},
            {QStringLiteral(":id"), period.id}});
    // The next period is stepped only when it received rows.
    if (!plan.carry.empty()) {
        stepPeriod(db, next->id);
    }
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("close"),
          {{QStringLiteral("status"), change(QStringLiteral("open"), QStringLiteral("closed"))},
           {QStringLiteral("carried"), carried}});
    period = *findPeriod(db, period.id);
    // next_period_id is always set here, since a missing next period was created above.
    const QJsonObject answer{{QStringLiteral("period"), periodJson(db, period)},
                             {QStringLiteral("carried_rows"), static_cast<qint64>(plan.carry.size())},
                             {QStringLiteral("carried_total"), plan.carryTotal},
                             {QStringLiteral("carried_people"), plan.carryPeople},
                             {QStringLiteral("next_period_id"), next->id},
                             {QStringLiteral("next_period_title"), next->title()}};
    tx.commit();
    return Response::json(answer);
}

// Reopens a closed period: needs the reopen right, the period version and a basis, and refuses
// while planReopen reports blockers. It then reverses every unreversed carry_over tranche of the
// period, zeroes the carried-in rows the close made in the next period and marks the period open
// again.
Response reopenPeriod(Call& call) {
    if (auto refusal = call.require({kView, kReopen})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    QMap<QString, QString> errors;
    const auto version =
        readVersion(call.body.value(QStringLiteral("version")), QStringLiteral("version"), errors);
    const QJsonValue basisValue = call.body.value(QStringLiteral("basis"));
    // A basis that is not a string counts as empty; after trimming it must be 3 to 1000
    // characters.
    const QString basis = basisValue.isString() ? basisValue.toString().trimmed() : QString();
    if (basis.size() < 3) {
        errors.insert(QStringLiteral("basis"),
                      QStringLiteral("Основание обязательно: без него в журнале останется откат переноса без "
                                     "единого слова о том, почему."));
    } else if (basis.size() > 1000) {
        errors.insert(QStringLiteral("basis"), QStringLiteral("Основание — не длиннее 1000 знаков"));
    }
    if (!errors.isEmpty()) {
        return refusals::invalid(errors);
    }
    // An open period is refused with 409 after the body checks and before any write.
    if (!period.closed()) {
        return refuse(409, {QStringLiteral("period_not_closed"),
                            QStringLiteral("Период не закрыт"),
                            QStringLiteral("Период %1 и так открыт для правки.").arg(period.title()),
                            QStringLiteral("обновите период"),
                            {},
                            {}});
    }
    Database& db = call.db();
    Transaction tx(db);
    if (!stepPeriod(db, period.id, version)) {
        return versionConflict(period.version, *version);
    }
    const std::optional<Period> next = nextPeriod(db, period);
    std::vector<CarriedRow> carried;
    std::vector<RowRec> carriedRows;
    if (next) {
        for (RowRec& r : loadRows(db, next->id)) {
            // The same filter as reopenPreview: rows carried from this period and not yet zeroed
            // by an earlier reopen.
            if (r.carriedIn && r.carriedFromPeriodId == period.id && r.gross != 0) {
                carried.push_back(
                    {r.employeeName, r.gross, r.facts.figures.paid, r.facts.figures.unpaidTranches});
                carriedRows.push_back(std::move(r));
            }
        }
    }
    const QString nextName = periodBounds(period.dateTo.year(), period.dateTo.month())->title;
    const ReopenPlan plan = planReopen(carried, nextName, next && next->closed());
    if (!plan.blockers.isEmpty()) {
        return blockedRefusal(QStringLiteral("reopen_blocked"), QStringLiteral("Период не переоткрыть"),
                              plan.blockers, QStringLiteral("снимите выплаты сторно там, куда ушёл перенос"));
    }
    // The carry-over is undone by reversal records, never by deleting it: the journal keeps both.
    QSqlQuery carries = db.run(
        QStringLiteral(
            "SELECT t.id, t.row_id, t.amount FROM official_tranches t JOIN official_rows r ON r.id = t.row_id"
            " WHERE r.period_id = :p AND t.kind = 'carry_over' AND t.reversal_of_id IS NULL"
            " AND NOT EXISTS (SELECT 1 FROM official_tranches x WHERE x.reversal_of_id = t.id)"),
        {{QStringLiteral(":p"), period.id}});
    // Only carry_over tranches that are not reversals themselves and have no reversal yet are
    // picked, so after a second close only the new carries are undone; they are read out in full
    // before any insert into the same table.
    std::vector<std::tuple<QString, QString, Kopecks>> toReverse;
    while (carries.next()) {
        toReverse.emplace_back(carries.value(0).toString(), carries.value(1).toString(),
                               carries.value(2).toLongLong());
    }
    for (const auto& [id, rowId, amount] : toReverse) {
        // Each reversal is a carry_over tranche of the negated amount on the same source row,
        // linked by reversal_of_id and holding the basis, e.g. 15000 is answered by -15000.
        db.run(QStringLiteral("INSERT INTO official_tranches (id, row_id, kind, week_no, amount, paid_at,"
                              " reversal_of_id, reversal_basis, created_at, created_by, version)"
                              " VALUES (:id, :r, 'carry_over', NULL, :a, :now, :of, :b, :now, :u, 1)"),
               {{QStringLiteral(":id"), crypto::randomUuid()},
                {QStringLiteral(":r"), rowId},
                {QStringLiteral(":a"), -amount},
                {QStringLiteral(":now"), call.nowMs},
                {QStringLiteral(":of"), id},
                {QStringLiteral(":b"), basis},
                {QStringLiteral(":u"), call.caller->userId}});
        // The source row is stepped, as it gained a tranche.
        stepRow(db, rowId);
    }
    QJsonObject reverted;
    for (const RowRec& r : carriedRows) {
        // Carried-in rows are kept but set to gross 0, with the basis and a note naming this
        // period; gross 0 is what the filters above use to leave them out next time.
        db.run(QStringLiteral("UPDATE official_rows SET gross = 0, carry_reverted_basis = :b, note = :n,"
                              " version = version + 1 WHERE id = :id"),
               {{QStringLiteral(":b"), basis},
                {QStringLiteral(":n"),
                 QStringLiteral("Перенос отменён переоткрытием периода %1: %2").arg(period.title(), basis)},
                {QStringLiteral(":id"), r.id}});
        reverted.insert(r.id, change(r.gross, 0));
    }
    // next is tested too, though carriedRows can only be filled when it exists.
    if (next && !carriedRows.empty()) {
        stepPeriod(db, next->id);
    }
    // The closing fields are cleared and the reopening fields record who, when and on what basis.
    db.run(QStringLiteral("UPDATE official_periods SET status = 'open', closed_at = NULL, closed_by = NULL,"
                          " reopened_at = :now, reopened_by = :u, reopen_basis = :b WHERE id = :id"),
           {{QStringLiteral(":now"), call.nowMs},
            {QStringLiteral(":u"), call.caller->userId},
            {QStringLiteral(":b"), basis},
            {QStringLiteral(":id"), period.id}});
    audit(call, QStringLiteral("official_period"), period.id, QStringLiteral("reopen"),
          {{QStringLiteral("status"), change(QStringLiteral("closed"), QStringLiteral("open"))},
           {QStringLiteral("reverted"), reverted}},
          basis);
    period = *findPeriod(db, period.id);
    // The reverted counts come from the plan, computed before the writes over the same carried
    // rows.
    const QJsonObject answer{{QStringLiteral("period"), periodJson(db, period)},
                             {QStringLiteral("reverted_rows"), plan.carriedRows},
                             {QStringLiteral("reverted_total"), plan.carriedTotal}};
    tx.commit();
    return Response::json(answer);
}

} // namespace

// Registers the commands, all behind Guard::Signed; the period routes take the period id, and the
// two row routes take the row id, which openRowForEdit reads as params.at(0).
void addOfficialCommandRoutes(Router& router) {
    router.add("POST", QStringLiteral("/api/v1/official/periods"), Guard::Signed, createPeriod);
    router.add("PUT", QStringLiteral("/api/v1/official/periods/{id}/rows"), Guard::Signed, upsertRows);
    router.add("POST", QStringLiteral("/api/v1/official/periods/{id}/apply-writs"), Guard::Signed,
               applyWrits);
    router.add("POST", QStringLiteral("/api/v1/official/periods/{id}/states"), Guard::Signed, setStates);
    router.add("POST", QStringLiteral("/api/v1/official/periods/{id}/close"), Guard::Signed, closePeriod);
    router.add("POST", QStringLiteral("/api/v1/official/periods/{id}/reopen"), Guard::Signed, reopenPeriod);
    router.add("PUT", QStringLiteral("/api/v1/official/rows/{id}/writ"), Guard::Signed, setRowWrit);
    router.add("PUT", QStringLiteral("/api/v1/official/rows/{id}/state"), Guard::Signed, setRowState);
}

} // namespace demo
