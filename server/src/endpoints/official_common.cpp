/*
 * Loads payroll periods, their rows and each row's tranches from the database and turns them into
 * JSON for the endpoints. Rows and tranches are read by column position, so the column lists and
 * the read functions must stay in step. Tranches are attached to rows before finish computes each
 * row's figures. Every serializer depends on those figures. The grid is streamed through
 * JsonWriter and can be spliced into another response with withGrid. Version stepping and
 * readVersion support edits that only apply when the client saw the current version.
 */
#include "endpoints/official_common.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/people_registry.h"
#include "wire/envelope.h"
#include "wire/json_writer.h"
#include "wire/values.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace demo::officialapi {

using namespace official;

// Built once on first call. The order here is the order the grid's "states" array lists them;
// codes are compared as Latin-1, titles decoded as UTF-8.
const std::vector<StateOption>& stateOptions() {
    static const std::vector<StateOption> options = {
        {"can_pay", "можно выплачивать"},
        {"paid", "выплачено"},
        {"check_details", "уточнить реквизиты"},
        {"via_cashbox", "через кассу"},
        {"check_with_responsible", "уточнить у ответственного"},
    };
    return options;
}

// Linear search over the five options. An unlisted code comes back unchanged, so a stored state
// outside the list still shows as its raw code.
QString stateTitle(const QString& code) {
    for (const StateOption& o : stateOptions()) {
        if (code == QLatin1String(o.code)) {
            return QString::fromUtf8(o.title);
        }
    }
    return code;
}

// True only for the five codes in stateOptions; anything else, including an empty string, is
// rejected.
bool knownState(const QString& code) {
    for (const StateOption& o : stateOptions()) {
        if (code == QLatin1String(o.code)) {
            return true;
        }
    }
    return false;
}

// The end shown is lastDay(), not dateTo. nextPeriod looks up the period whose date_from equals
// this dateTo, so dateTo is the next period's first day.
QString Period::title() const {
    return dateFrom.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" — ") +
           lastDay().toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

// Column positions are fixed and readPeriod reads them by index 0–8. The LEFT JOIN keeps periods
// with no closed_by, giving a null closer name. The trailing space lets WHERE or ORDER BY be
// appended directly.
const QString kPeriodColumns = QStringLiteral(
    "SELECT p.id, p.date_from, p.date_to, p.payroll_year, p.payroll_month, p.status, p.closed_at,"
    " u.display_name, p.version FROM official_periods p LEFT JOIN users u ON u.id = p.closed_by ");

// closedAt stays empty when closed_at is null. A date string that is not ISO yields an invalid
// QDate rather than an error.
Period readPeriod(const QSqlQuery& q) {
    Period p;
    p.id = q.value(0).toString();
    p.dateFrom = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    p.dateTo = QDate::fromString(q.value(2).toString(), Qt::ISODate);
    p.payrollYear = q.value(3).toInt();
    p.payrollMonth = q.value(4).toInt();
    p.status = q.value(5).toString();
    if (!q.value(6).isNull()) {
        p.closedAt = q.value(6).toLongLong();
    }
    p.closedByName = q.value(7).isNull() ? QString() : q.value(7).toString();
    p.version = q.value(8).toLongLong();
    return p;
}

// Empty text becomes JSON null, so clients never see "" for an absent value.
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// A weekly tranche without a week number gets the generic weekly label. A reversal is prefixed, so
// a reversal of week 2 reads "Сторно · Неделя 2".
QString trancheLabel(const TrancheRec& t) {
    QString label;
    switch (t.kind) {
    case TrancheKind::Main:
        label = QStringLiteral("Основная выплата");
        break;
    case TrancheKind::Weekly:
        label = t.weekNo ? QStringLiteral("Неделя %1").arg(*t.weekNo) : QStringLiteral("Недельный транш");
        break;
    case TrancheKind::CarryOver:
        label = QStringLiteral("Перенос остатка");
        break;
    }
    return t.reversalOf.isEmpty() ? label : QStringLiteral("Сторно · ") + label;
}

} // namespace

// Only the first matching row is read; no match gives nullopt.
std::optional<Period> findPeriod(Database& db, const QString& id) {
    QSqlQuery q = db.run(kPeriodColumns + QStringLiteral("WHERE p.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return readPeriod(q);
}

// On a missing id, returns a not-found refusal and leaves period untouched. On success, fills
// period and returns nullopt, so callers continue only when nothing is returned.
std::optional<Response> openPeriod(Call& call, Period& period, const QString& id) {
    auto found = findPeriod(call.db(), id);
    if (!found) {
        return refusals::notFoundRecord(QStringLiteral("Официальный период"));
    }
    period = *found;
    return std::nullopt;
}

// Matches date_from exactly against the ISO string of from.
std::optional<Period> periodStartingOn(Database& db, const QDate& from) {
    QSqlQuery q = db.run(kPeriodColumns + QStringLiteral("WHERE p.date_from = :d"),
                         {{QStringLiteral(":d"), from.toString(Qt::ISODate)}});
    if (!q.next()) {
        return std::nullopt;
    }
    return readPeriod(q);
}

// With a year Y the window is half-open, from Y-01-01 up to but excluding (Y+1)-01-01. The bounds
// are compared as ISO strings, which sort like dates. Without a year every period is returned;
// either way the newest start comes first.
std::vector<Period> listPeriods(Database& db, std::optional<int> year) {
    Binds binds;
    QString where;
    if (year) {
        where = QStringLiteral("WHERE p.date_from >= :a AND p.date_from < :b ");
        binds.emplace_back(QStringLiteral(":a"), QDate(*year, 1, 1).toString(Qt::ISODate));
        binds.emplace_back(QStringLiteral(":b"), QDate(*year + 1, 1, 1).toString(Qt::ISODate));
    }
    QSqlQuery q = db.run(kPeriodColumns + where + QStringLiteral("ORDER BY p.date_from DESC"), binds);
    std::vector<Period> out;
    while (q.next()) {
        out.push_back(readPeriod(q));
    }
    return out;
}

// The following period is the one starting on this period's dateTo; nullopt if it has not been
// created.
std::optional<Period> nextPeriod(Database& db, const Period& period) {
    return periodStartingOn(db, period.dateTo);
}

namespace {

// Positions 0–16 are read by index in readRow. The fp join supplies the source period's start for
// carried-in rows. It is a LEFT JOIN, so rows that were not carried still appear with a null
// there.
const QString kRowColumns = QStringLiteral(
    "SELECT r.id, r.period_id, r.employee_id, e.last_name, e.first_name, e.middle_name, e.status, r.gross,"
    " r.writ_percent, r.state, r.note, r.is_carried_in, r.carried_from_period_id, r.carried_from_row_id,"
    " r.carry_refused_basis, r.version, fp.date_from"
    " FROM official_rows r JOIN employees e ON e.id = r.employee_id"
    " LEFT JOIN official_periods fp ON fp.id = r.carried_from_period_id ");

// The last column is a subquery that yields 1 when some other tranche reverses this one and null
// otherwise; readTranche turns it into the reversed flag.
const QString kTrancheColumns =
    QStringLiteral("SELECT t.id, t.row_id, t.kind, t.week_no, t.amount, t.paid_at, t.reversal_of_id,"
                   " t.reversal_basis, t.version, (SELECT 1 FROM official_tranches x"
                   " WHERE x.reversal_of_id = t.id) FROM official_tranches t ");

// Tranches in the order they were entered; entered together (a carry-over and its reversal, the generated
// history), the main payment before the weeks and the weeks in their order.
const QString kTrancheOrder =
    QStringLiteral("t.created_at, CASE t.kind WHEN 'main' THEN 0 WHEN 'weekly' THEN 1 ELSE 2 END, t.week_no,"
                   " t.reversal_of_id IS NOT NULL, t.id");

// Nullable columns become empty strings, and the rest of the file treats empty as absent.
// carriedFromTitle is set only when the source period's start parses and periodBounds returns
// bounds for its year and month.
RowRec readRow(const QSqlQuery& q) {
    RowRec r;
    r.id = q.value(0).toString();
    r.periodId = q.value(1).toString();
    r.employeeId = q.value(2).toString();
    r.employeeName = displayName(q.value(3).toString(), q.value(4).toString(),
                                 q.value(5).isNull() ? QString() : q.value(5).toString());
    r.employeeStatus = q.value(6).isNull() ? QString() : q.value(6).toString();
    r.gross = q.value(7).toLongLong();
    r.percentText = q.value(8).isNull() ? QString() : q.value(8).toString();
    r.state = q.value(9).toString();
    r.note = q.value(10).isNull() ? QString() : q.value(10).toString();
    r.carriedIn = q.value(11).toInt() != 0;
    r.carriedFromPeriodId = q.value(12).isNull() ? QString() : q.value(12).toString();
    r.carriedFromRowId = q.value(13).isNull() ? QString() : q.value(13).toString();
    r.refusedBasis = q.value(14).isNull() ? QString() : q.value(14).toString();
    r.version = q.value(15).toLongLong();
    if (!q.value(16).isNull()) {
        if (const auto b = QDate::fromString(q.value(16).toString(), Qt::ISODate); b.isValid()) {
            if (const auto bounds = periodBounds(b.year(), b.month())) {
                r.carriedFromTitle = bounds->title;
            }
        }
    }
    return r;
}

// An unrecognised kind code falls back to Main. weekNo and paidAt stay empty when their columns
// are null, and a non-empty reversalOf marks the tranche as a reversal.
TrancheRec readTranche(const QSqlQuery& q) {
    TrancheRec t;
    t.id = q.value(0).toString();
    t.rowId = q.value(1).toString();
    t.kind = trancheKindFromCode(q.value(2).toString()).value_or(TrancheKind::Main);
    if (!q.value(3).isNull()) {
        t.weekNo = q.value(3).toInt();
    }
    t.amount = q.value(4).toLongLong();
    if (!q.value(5).isNull()) {
        t.paidAt = q.value(5).toLongLong();
    }
    t.reversalOf = q.value(6).isNull() ? QString() : q.value(6).toString();
    t.reversalBasis = q.value(7).isNull() ? QString() : q.value(7).toString();
    t.version = q.value(8).toLongLong();
    t.reversed = !q.value(9).isNull();
    return t;
}

// Reduces each tranche to kind, amount, paid, is-reversal and was-reversed, then derives the
// figures with rowFigures. It must run after all tranches are attached, or the figures are
// computed from a partial list. An empty or unparsable percent is passed as nullopt, and noDetails
// follows the check_details state.
void finish(RowRec& r) {
    std::vector<Tranche> tranches;
    tranches.reserve(r.tranches.size());
    for (const TrancheRec& t : r.tranches) {
        tranches.push_back(
            Tranche{t.kind, t.amount, t.paidAt.has_value(), !t.reversalOf.isEmpty(), t.reversed});
    }
    const auto percent = r.percentText.isEmpty() ? std::nullopt : parsePercent(r.percentText);
    r.facts.employeeId = r.employeeId;
    r.facts.employeeName = r.employeeName;
    r.facts.figures = rowFigures(r.gross, percent, tranches);
    r.facts.carriedIn = r.carriedIn;
    r.facts.carryRefused = !r.refusedBasis.isEmpty();
    r.facts.noDetails = r.state == QLatin1String("check_details");
}

} // namespace

// Two queries in total: the period's rows sorted by name, with a row not carried in ahead of a
// carried-in one, then all the period's tranches in kTrancheOrder. Each tranche is appended to its
// row through the id index, so every row keeps that order. A tranche whose row is not in the list
// is skipped.
std::vector<RowRec> loadRows(Database& db, const QString& periodId) {
    const Binds period{{QStringLiteral(":p"), periodId}};
    QSqlQuery q = db.run(kRowColumns + QStringLiteral("WHERE r.period_id = :p ORDER BY e.last_name,"
                                                      " e.first_name, e.middle_name, r.is_carried_in, r.id"),
                         period);
    std::vector<RowRec> rows;
    QHash<QString, std::size_t> index;
    while (q.next()) {
        rows.push_back(readRow(q));
        // Positions are stored rather than pointers, so growth of rows does not invalidate the
        // index.
        index.insert(rows.back().id, rows.size() - 1);
    }
    QSqlQuery t = db.run(kTrancheColumns +
                             QStringLiteral("JOIN official_rows r ON r.id = t.row_id"
                                            " WHERE r.period_id = :p ORDER BY ") +
                             kTrancheOrder,
                         period);
    while (t.next()) {
        TrancheRec rec = readTranche(t);
        const auto found = index.constFind(rec.rowId);
        if (found != index.cend()) {
            rows[*found].tranches.push_back(std::move(rec));
        }
    }
    for (RowRec& r : rows) {
        finish(r);
    }
    return rows;
}

// Same two-step load as loadRows for a single row; nullopt when the id does not exist.
std::optional<RowRec> findRow(Database& db, const QString& rowId) {
    QSqlQuery q = db.run(kRowColumns + QStringLiteral("WHERE r.id = :id"), {{QStringLiteral(":id"), rowId}});
    if (!q.next()) {
        return std::nullopt;
    }
    RowRec r = readRow(q);
    QSqlQuery t = db.run(kTrancheColumns + QStringLiteral("WHERE t.row_id = :id ORDER BY ") + kTrancheOrder,
                         {{QStringLiteral(":id"), rowId}});
    while (t.next()) {
        r.tranches.push_back(readTranche(t));
    }
    finish(r);
    return r;
}

// Copies each row's computed facts in row order for the totals and review calculations.
std::vector<RowFacts> factsOf(const std::vector<RowRec>& rows) {
    std::vector<RowFacts> out;
    out.reserve(rows.size());
    for (const RowRec& r : rows) {
        out.push_back(r.facts);
    }
    return out;
}

namespace {
// An absent key gives an invalid QVariant and so an empty string, which callers then fail to parse
// and replace with their defaults.
QString setting(Database& db, const QString& key) {
    const QVariant v = db.scalar(QStringLiteral("SELECT value FROM official_settings WHERE key = :k"),
                                 {{QStringLiteral(":k"), key}});
    return v.isValid() ? v.toString() : QString();
}
} // namespace

// A missing, non-numeric or out-of-range value falls back to 0. For example "3" gives 3, while
// "20" or "x" gives 0.
int payrollMonthOffset(Database& db) {
    bool ok = false;
    const int offset = setting(db, QStringLiteral("payroll_month_offset")).toInt(&ok);
    return ok && offset >= -12 && offset <= 12 ? offset : 0;
}

// Splits the setting on commas and keeps only integers 1–5, dropping duplicates and junk, then
// sorts. " 3,1,x,3,7" gives [1, 3]; an empty setting gives an empty list.
std::vector<int> weeklyColumns(Database& db) {
    std::vector<int> weeks;
    for (const QString& part : setting(db, QStringLiteral("weekly_columns")).split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 5 && std::find(weeks.begin(), weeks.end(), n) == weeks.end()) {
            weeks.push_back(n);
        }
    }
    std::sort(weeks.begin(), weeks.end());
    return weeks;
}

// An empty result means the period is editable. periodJson and gridJson derive can_edit and
// blocked_reason from this one value, so they cannot disagree.
QString blockedReason(const Period& period) {
    if (!period.closed()) {
        return {};
    }
    return QStringLiteral("Период %1 закрыт: суммы, проценты, состояния и транши в нём не меняются. "
                          "Переоткрыть его может администратор с основанием.")
        .arg(period.title());
}

// HTTP 409 carrying the period_closed code, a title, the blocked reason and what to do next; the
// two trailing fields are left empty.
Response closedRefusal(const Period& period) {
    return refuse(409, {QStringLiteral("period_closed"),
                        QStringLiteral("Официальный период закрыт"),
                        blockedReason(period),
                        QStringLiteral("попросите администратора переоткрыть период с основанием"),
                        {},
                        {}});
}

// Maps every Totals field to its snake_case key, one to one.
QJsonObject totalsJson(const Totals& t) {
    return {{QStringLiteral("rows_count"), t.rowsCount},
            {QStringLiteral("carried_in_rows"), t.carriedInRows},
            {QStringLiteral("gross_official"), t.gross},
            {QStringLiteral("writ_amount"), t.writ},
            {QStringLiteral("payable"), t.payable},
            {QStringLiteral("paid"), t.paid},
            {QStringLiteral("planned"), t.planned},
            {QStringLiteral("carried_out"), t.carriedOut},
            {QStringLiteral("balance"), t.balance},
            {QStringLiteral("unsettled_rows"), t.unsettledRows},
            {QStringLiteral("unsettled_total"), t.unsettledTotal},
            {QStringLiteral("overpaid_rows"), t.overpaidRows},
            {QStringLiteral("overpaid_total"), t.overpaidTotal},
            {QStringLiteral("unpaid_tranches"), t.unpaidTranches},
            {QStringLiteral("unpaid_total"), t.unpaidTotal},
            {QStringLiteral("refused_rows"), t.refusedRows}};
}

// can_edit and blocked_reason both come from blockedReason. closed_at and closed_by_name are null
// for a period that was never closed.
QJsonObject periodJson(const Period& period, const Totals& totals) {
    const QString blocked = blockedReason(period);
    return {{QStringLiteral("id"), period.id},
            {QStringLiteral("date_from"), period.dateFrom.toString(Qt::ISODate)},
            {QStringLiteral("date_to"), period.dateTo.toString(Qt::ISODate)},
            {QStringLiteral("last_day"), period.lastDay().toString(Qt::ISODate)},
            {QStringLiteral("title"), period.title()},
            {QStringLiteral("payroll_year"), period.payrollYear},
            {QStringLiteral("payroll_month"), period.payrollMonth},
            {QStringLiteral("status"), period.status},
            {QStringLiteral("status_title"),
             period.closed() ? QStringLiteral("закрыт") : QStringLiteral("открыт")},
            {QStringLiteral("closed_at"),
             period.closedAt ? QJsonValue(isoMoment(*period.closedAt)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("closed_by_name"), textOrNull(period.closedByName)},
            {QStringLiteral("version"), period.version},
            {QStringLiteral("totals"), totalsJson(totals)},
            {QStringLiteral("can_edit"), blocked.isEmpty()},
            {QStringLiteral("blocked_reason"), textOrNull(blocked)}};
}

// Loads every row and tranche of the period just to compute totals, so it costs two queries on top
// of the serialization.
QJsonObject periodJson(Database& db, const Period& period) {
    return periodJson(period, periodTotals(factsOf(loadRows(db, period.id))));
}

// is_paid is derived from whether paidAt is set, and label comes from trancheLabel, so the client
// needs no labelling rules of its own.
QJsonObject trancheJson(const TrancheRec& t) {
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("official_row_id"), t.rowId},
            {QStringLiteral("kind"), trancheKindCode(t.kind)},
            {QStringLiteral("week_no"), t.weekNo ? QJsonValue(*t.weekNo) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("label"), trancheLabel(t)},
            {QStringLiteral("amount"), t.amount},
            {QStringLiteral("paid_at"),
             t.paidAt ? QJsonValue(isoMoment(*t.paidAt)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("is_paid"), t.paidAt.has_value()},
            {QStringLiteral("is_reversed"), t.reversed},
            {QStringLiteral("reversal_of_id"), textOrNull(t.reversalOf)},
            {QStringLiteral("reversal_basis"), textOrNull(t.reversalBasis)},
            {QStringLiteral("version"), t.version}};
}

namespace {

// Streams one row directly into the writer in a fixed key order. Figures, flags and review_reason
// all come from the facts computed by finish. Tranche objects reuse trancheJson, so they match the
// standalone tranche output.
void writeRow(JsonWriter& w, const RowRec& r) {
    const Figures& f = r.facts.figures;
    w.beginObject();
    w.key(QLatin1StringView("id"));
    w.string(r.id);
    w.key(QLatin1StringView("official_period_id"));
    w.string(r.periodId);
    w.key(QLatin1StringView("employee_id"));
    w.string(r.employeeId);
    w.key(QLatin1StringView("employee_name"));
    w.string(r.employeeName);
    w.key(QLatin1StringView("employee_status"));
    w.textOrNull(r.employeeStatus.isEmpty() ? QString() : r.employeeStatus);
    w.key(QLatin1StringView("gross_official"));
    w.integer(f.gross);
    w.key(QLatin1StringView("writ_percent"));
    w.textOrNull(r.percentText.isEmpty() ? QString() : r.percentText);
    w.key(QLatin1StringView("writ_amount"));
    w.integer(f.writ);
    w.key(QLatin1StringView("payable"));
    w.integer(f.payable);
    w.key(QLatin1StringView("paid"));
    w.integer(f.paid);
    w.key(QLatin1StringView("planned"));
    w.integer(f.planned);
    w.key(QLatin1StringView("carried_out"));
    w.integer(f.carriedOut);
    w.key(QLatin1StringView("balance"));
    w.integer(f.balance);
    w.key(QLatin1StringView("state"));
    w.string(r.state);
    w.key(QLatin1StringView("state_title"));
    w.string(stateTitle(r.state));
    w.key(QLatin1StringView("note"));
    w.textOrNull(r.note.isEmpty() ? QString() : r.note);
    w.key(QLatin1StringView("is_carried_in"));
    w.boolean(r.carriedIn);
    w.key(QLatin1StringView("carried_from_period_id"));
    w.textOrNull(r.carriedFromPeriodId.isEmpty() ? QString() : r.carriedFromPeriodId);
    w.key(QLatin1StringView("carried_from_title"));
    w.textOrNull(r.carriedFromTitle.isEmpty() ? QString() : r.carriedFromTitle);
    w.key(QLatin1StringView("carry_refused_basis"));
    w.textOrNull(r.refusedBasis.isEmpty() ? QString() : r.refusedBasis);
    w.key(QLatin1StringView("flags"));
    w.beginArray();
    for (const QString& flag : rowFlags(r.facts)) {
        w.string(flag);
    }
    w.endArray();
    w.key(QLatin1StringView("review_reason"));
    const QString reason = reviewReason(r.facts);
    w.textOrNull(reason.isEmpty() ? QString() : reason);
    w.key(QLatin1StringView("tranche_count"));
    w.integer(static_cast<qint64>(r.tranches.size()));
    w.key(QLatin1StringView("version"));
    w.integer(r.version);
    w.key(QLatin1StringView("tranches"));
    w.beginArray();
    for (const TrancheRec& t : r.tranches) {
        w.value(trancheJson(t));
    }
    w.endArray();
    w.endObject();
}

// Copies the review counts, totals and summary text under the keys the grid's "review" object
// uses.
QJsonObject reviewJson(const Review& v) {
    return {{QStringLiteral("carried_in_rows"), v.carriedInRows},
            {QStringLiteral("carried_in_total"), v.carriedInTotal},
            {QStringLiteral("overpaid_rows"), v.overpaidRows},
            {QStringLiteral("overpaid_total"), v.overpaidTotal},
            {QStringLiteral("unpaid_tranches"), v.unpaidTranches},
            {QStringLiteral("unpaid_total"), v.unpaidTotal},
            {QStringLiteral("refused_rows"), v.refusedRows},
            {QStringLiteral("refused_total"), v.refusedTotal},
            {QStringLiteral("no_details_rows"), v.noDetailsRows},
            {QStringLiteral("nothing_to_check"), v.nothingToCheck},
            {QStringLiteral("summary"), v.summary}};
}

} // namespace

// Writes through the same writeRow as the grid and parses the bytes back, so a single row has the
// same shape as a grid row.
QJsonObject rowJson(const RowRec& row) {
    JsonWriter w;
    writeRow(w, row);
    return QJsonDocument::fromJson(w.take()).object();
}

// Totals and the review are computed over all rows, but only rows matching the filters are
// written. A non-empty state must match exactly, and q is trimmed and matched case-insensitively
// as a substring of the employee name. With 10 rows of which 3 match, rows_shown is 3, rows_total
// is 10, and the totals still cover all 10.
QByteArray gridJson(Database& db, const Period& period, const QString& state, const QString& q) {
    const std::vector<RowRec> rows = loadRows(db, period.id);
    const std::vector<RowFacts> facts = factsOf(rows);
    const QString needle = q.trimmed().toLower();
    const QString blocked = blockedReason(period);
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("period"));
    w.value(periodJson(period, periodTotals(facts)));
    w.key(QLatin1StringView("rows"));
    w.beginArray();
    qint64 shown = 0;
    for (const RowRec& r : rows) {
        if (!state.isEmpty() && r.state != state) {
            continue;
        }
        if (!needle.isEmpty() && !r.employeeName.toLower().contains(needle)) {
            continue;
        }
        ++shown;
        writeRow(w, r);
    }
    w.endArray();
    w.key(QLatin1StringView("weeks"));
    w.beginArray();
    for (int week : weeklyColumns(db)) {
        w.integer(week);
    }
    w.endArray();
    w.key(QLatin1StringView("states"));
    w.beginArray();
    for (const StateOption& o : stateOptions()) {
        w.beginObject();
        w.key(QLatin1StringView("code"));
        w.string(QString::fromLatin1(o.code));
        w.key(QLatin1StringView("title"));
        w.string(QString::fromUtf8(o.title));
        w.endObject();
    }
    w.endArray();
    w.key(QLatin1StringView("rows_shown"));
    w.integer(shown);
    w.key(QLatin1StringView("rows_total"));
    w.integer(static_cast<qint64>(rows.size()));
    w.key(QLatin1StringView("review"));
    w.value(reviewJson(periodReview(facts)));
    w.key(QLatin1StringView("can_edit"));
    w.boolean(blocked.isEmpty());
    w.key(QLatin1StringView("blocked_reason"));
    w.textOrNull(blocked.isEmpty() ? QString() : blocked);
    w.endObject();
    return w.take();
}

// Splices already-serialized grid bytes into head as a "grid" key without parsing them again.
// {"a":1} becomes {"a":1,"grid":…}. An empty head serializes to "{}", is cut back to "{", and gets
// no comma, which gives {"grid":…}.
QByteArray withGrid(const QJsonObject& head, const QByteArray& grid) {
    QByteArray out = QJsonDocument(head).toJson(QJsonDocument::Compact);
    out.chop(1); // the closing brace
    if (!head.isEmpty()) {
        out.append(',');
    }
    out.append("\"grid\":");
    out.append(grid);
    out.append('}');
    return out;
}

// A 200 response with the bytes as a JSON body.
Response bytesAnswer(QByteArray json) {
    return Response{200, std::move(json), "application/json", {}};
}

// The date bounds come from periodBounds, and the payroll month is shifted by the configured
// offset. The period is inserted as open with version 1 and then read back, so the caller gets the
// closer-name join and column parsing that findPeriod gives.
Period createPeriodRecord(Call& call, int year, int month) {
    const Bounds b = *periodBounds(year, month);
    const YearMonth link = linkedPayrollMonth(year, month, payrollMonthOffset(call.db()));
    const QString id = crypto::randomUuid();
    call.db().run(QStringLiteral("INSERT INTO official_periods (id, date_from, date_to, payroll_year,"
                                 " payroll_month, status, created_at, created_by, version)"
                                 " VALUES (:id, :f, :t, :py, :pm, 'open', :now, :u, 1)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":f"), b.dateFrom.toString(Qt::ISODate)},
                   {QStringLiteral(":t"), b.dateTo.toString(Qt::ISODate)},
                   {QStringLiteral(":py"), link.year},
                   {QStringLiteral(":pm"), link.month},
                   {QStringLiteral(":now"), call.nowMs},
                   {QStringLiteral(":u"), call.caller->userId}});
    return *findPeriod(call.db(), id);
}

// Records the change under the calling user and the call's timestamp.
void audit(Call& call, const QString& entity, const QString& id, const QString& action,
           const QJsonObject& changes, const QString& basis) {
    writeAudit(call.db(), {call.caller->userId, entity, id, action, changes, basis}, call.nowMs);
}

namespace {
// Bumps the version. With an expected value the update only applies when the stored version still
// equals it, so a stale client matches no row. Success means exactly one row changed; a mismatch
// or an unknown id returns false, and without an expected value the bump is unconditional.
bool step(Database& db, const QString& table, const QString& id, std::optional<qint64> expected) {
    Binds binds{{QStringLiteral(":id"), id}};
    QString sql = QStringLiteral("UPDATE %1 SET version = version + 1 WHERE id = :id").arg(table);
    if (expected) {
        sql += QStringLiteral(" AND version = :v");
        binds.emplace_back(QStringLiteral(":v"), *expected);
    }
    db.run(sql, binds);
    return db.changes() == 1;
}
} // namespace

// Version step on a period; see step.
bool stepPeriod(Database& db, const QString& id, std::optional<qint64> expected) {
    return step(db, QStringLiteral("official_periods"), id, expected);
}

// Version step on a row; see step.
bool stepRow(Database& db, const QString& id, std::optional<qint64> expected) {
    return step(db, QStringLiteral("official_rows"), id, expected);
}

// Accepts only a JSON number that is a whole value from 0 to the qint32 maximum. 3 gives 3, while
// 2.5, -1 or the string "3" record an error under field and return nullopt.
std::optional<qint64> readVersion(const QJsonValue& value, const QString& field,
                                  QMap<QString, QString>& errors) {
    if (!value.isDouble() || value.toDouble() < 0 ||
        value.toDouble() > static_cast<double>(std::numeric_limits<qint32>::max()) ||
        value.toDouble() != static_cast<double>(value.toInteger())) {
        errors.insert(field, QStringLiteral("Укажите версию записи, которую вы видели: целое число"));
        return std::nullopt;
    }
    return value.toInteger();
}

} // namespace demo::officialapi
