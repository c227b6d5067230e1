// The reconciliation act of accountable cash as a workbook: without a person, the general list of every
// person's baskets with room for signatures; with a person, his own operations in date order with the
// running balance, the total and the signature lines.
#include "endpoints/accountable_common.h"
#include "endpoints/endpoints.h"

#include "reports/workbook.h"
#include "rules/accountable_act.h"
#include "wire/envelope.h"

#include <vector>

namespace demo {

namespace {

using namespace accountable;
using reports::Cell;

// Turns the stored level code into the column's wording: "primary" and "field" get their Russian
// titles, and any other code is shown as stored rather than left blank.
QString levelTitle(const QString& level) {
    if (level == QLatin1String("primary")) {
        return QStringLiteral("от кассы");
    }
    if (level == QLatin1String("field")) {
        return QStringLiteral("в поле");
    }
    return level;
}

// Prefers the short name over the full one. An unknown id gives an invalid QVariant and so an
// empty string, which leaves the title ending in " · " with no name.
QString entityName(Database& db, const QString& id) {
    const QVariant name =
        db.scalar(QStringLiteral("SELECT coalesce(short_name, name) FROM legal_entities WHERE id = :id"),
                  {{QStringLiteral(":id"), id}});
    return name.isValid() ? name.toString() : QString();
}

// The day as it is written in the act's titles and file names: two-digit day and month, four-digit
// year, separated by dots.
QString day(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Builds the general list. It takes only active persons, optionally narrowed to one legal entity,
// sorted by surname, first name, patronymic and then id so that namesakes keep a fixed order. Each
// row's figures come from balanceOf over that person's movements.
Response generalAct(Call& call, const QString& entity) {
    Database& db = call.db();
    QStringList where{QStringLiteral("p.is_active = 1")};
    Binds binds;
    addEntityMembership(entity, call.today, where, binds);
    const QString sql =
        QStringLiteral("SELECT p.id, ") + kEmployeeName +
        QStringLiteral(", p.level FROM accountable_persons p JOIN employees e ON e.id = p.employee_id") +
        whereClause(where) + QStringLiteral(" ORDER BY e.last_name, e.first_name, e.middle_name, p.id");
    // Loads the movements of every person in one pass and looks each listed person up by id. The
    // query cost does not grow with the number of rows; the entity filter lives only in the person
    // query.
    const auto movements = loadMovements(db);
    reports::Sheet sheet;
    sheet.name = QStringLiteral("Сверка");
    sheet.title = QStringLiteral("Сверка подотчётных сумм на %1").arg(day(call.today));
    // A null entity means the request named none, so the title carries no entity name.
    if (!entity.isNull()) {
        sheet.title += QStringLiteral(" · %1").arg(entityName(db, entity));
    }
    sheet.columns = {
        {QStringLiteral("Подотчётное лицо"), 34}, {QStringLiteral("Уровень"), 10},
        {QStringLiteral("Получено"), 15},         {QStringLiteral("Возвращено"), 15},
        {QStringLiteral("Передано"), 15},         {QStringLiteral("Подтверждено чеками"), 15},
        {QStringLiteral("Списано в долг"), 15},   {QStringLiteral("На рассмотрении"), 15},
        {QStringLiteral("Не отчитано"), 15},      {QStringLiteral("Неподтверждённый остаток"), 17},
        {QStringLiteral("Подпись"), 20}};
    // Summed field by field from the rows actually listed, so the totals row always equals the sum
    // of the column above it.
    Balance total;
    QSqlQuery q = db.run(sql, binds);
    while (q.next()) {
        const auto m = movements.find(q.value(0).toString());
        // A person with no movements at all gets the balance of an empty Movements and still
        // appears, as a row of zeros.
        const Balance b = balanceOf(m == movements.end() ? Movements{} : m->second);
        total.issued += b.issued;
        total.returned += b.returned;
        total.transferredOut += b.transferredOut;
        total.confirmed += b.confirmed;
        total.writtenOff += b.writtenOff;
        total.underReview += b.underReview;
        total.notReported += b.notReported;
        total.unconfirmedBalance += b.unconfirmedBalance;
        sheet.rows.push_back({Cell::text(q.value(1).toString()),
                              Cell::text(levelTitle(q.value(2).toString())), Cell::money(b.issued),
                              Cell::money(b.returned), Cell::money(b.transferredOut),
                              Cell::money(b.confirmed), Cell::money(b.writtenOff), Cell::money(b.underReview),
                              Cell::money(b.notReported), Cell::money(b.unconfirmedBalance), Cell::empty()});
    }
    // Follows the column order exactly: a label under the name, then blanks under the level and
    // signature columns.
    sheet.totals = std::vector<Cell>{Cell::text(QStringLiteral("Итого")),
                                     Cell::empty(),
                                     Cell::money(total.issued),
                                     Cell::money(total.returned),
                                     Cell::money(total.transferredOut),
                                     Cell::money(total.confirmed),
                                     Cell::money(total.writtenOff),
                                     Cell::money(total.underReview),
                                     Cell::money(total.notReported),
                                     Cell::money(total.unconfirmedBalance),
                                     Cell::empty()};
    // One sheet in the workbook; the file is named after today's day.
    return reports::workbookResponse({sheet},
                                     QStringLiteral("Сверка подотчёта %1.xlsx").arg(day(call.today)));
}

// One kind of operation in a person's act. Each query answers the day (an ISO date, or the moment in
// milliseconds when `dayFromMoment`), the moment it was entered and the amount as stored, then what `what`
// reads to describe it.
struct ActSource {
    QString sql;
    // True for rows that bring money to the person; it is handed to actColumns to decide which
    // side the stored amount falls on.
    bool raises = false;
    // Set for tables that keep the operation's time in milliseconds rather than an ISO day
    // (accepted claims, write-offs).
    bool dayFromMoment = false;
    // Reads from column 3 on of the same query, so its column positions must match that source's
    // SELECT.
    QString (*what)(const QSqlQuery&) = nullptr;
};

// Column 5 is reversal_of_id, and a non-null value marks a reversing entry, described by its basis
// in column 6. Otherwise number (3) and purpose (4) are appended only when present: number 7 with
// purpose "бензин" gives "Выдача под отчёт №7: бензин".
QString issueWhat(const QSqlQuery& q) {
    if (!q.value(5).isNull()) {
        return QStringLiteral("Сторно выдачи: %1").arg(q.value(6).toString());
    }
    return QStringLiteral("Выдача под отчёт") +
           (q.value(3).isNull() ? QString() : QStringLiteral(" №%1").arg(q.value(3).toString())) +
           (q.value(4).isNull() ? QString() : QStringLiteral(": %1").arg(q.value(4).toString()));
}

// Unlike issues, a return's reversal_of_id is column 3 and its basis column 4.
QString returnWhat(const QSqlQuery& q) {
    return q.value(3).isNull() ? QStringLiteral("Возврат в кассу")
                               : QStringLiteral("Сторно возврата: %1").arg(q.value(4).toString());
}

// Column 3 is the sender's name, taken from the transfer query's join on the other party.
QString transferInWhat(const QSqlQuery& q) {
    return QStringLiteral("Передача от %1").arg(q.value(3).toString());
}

// Column 3 is the receiver's name.
QString transferOutWhat(const QSqlQuery& q) {
    return QStringLiteral("Передача %1").arg(q.value(3).toString());
}

// Columns: 3 category title, 4 claim title, 5 reversal_of_id, 6 reversal basis.
QString claimWhat(const QSqlQuery& q) {
    return q.value(5).isNull()
               ? QStringLiteral("Принят чек: %1 · %2").arg(q.value(3).toString(), q.value(4).toString())
               : QStringLiteral("Сторно приёма чека: %1").arg(q.value(6).toString());
}

// Column 3 is the write-off's basis.
QString writeOffWhat(const QSqlQuery& q) {
    return QStringLiteral("Остаток переведён в личный долг: %1").arg(q.value(3).toString());
}

// The transfer template is filled twice. %1 is the side joined as the other party o, %2 the
// person's own side bound to :p. ("from", "to") gives money received from someone, which raises
// the balance; ("to", "from") gives money passed on. Only accepted transfers enter the act.
std::vector<ActSource> actSources() {
    const QString transfers =
        QStringLiteral("SELECT t.transferred_at, t.created_at, t.amount,"
                       " (oe.last_name || ' ' || oe.first_name || coalesce(' ' || oe.middle_name, ''))"
                       " FROM cash_transfers t JOIN accountable_persons o ON o.id = t.%1_person_id"
                       " JOIN employees oe ON oe.id = o.employee_id"
                       " WHERE t.%2_person_id = :p AND t.status = 'accepted'");
    return {
        {QStringLiteral(
             "SELECT issued_at, created_at, amount, number, purpose, reversal_of_id, reversal_basis"
             " FROM cash_issues WHERE person_id = :p"),
         true, false, issueWhat},
        {QStringLiteral(
             "SELECT returned_at, created_at, amount, reversal_of_id, reversal_basis FROM cash_returns"
             " WHERE person_id = :p"),
         false, false, returnWhat},
        {transfers.arg(QStringLiteral("from"), QStringLiteral("to")), true, false, transferInWhat},
        {transfers.arg(QStringLiteral("to"), QStringLiteral("from")), false, false, transferOutWhat},
        {QStringLiteral("SELECT c.accepted_at, c.accepted_at, c.amount, cat.title, c.title, c.reversal_of_id,"
                        " c.reversal_basis FROM expense_claims c"
                        " JOIN expense_categories cat ON cat.id = c.category_id"
                        " WHERE c.person_id = :p AND c.accepted_at IS NOT NULL"),
         false, true, claimWhat},
        {QStringLiteral("SELECT created_at, created_at, amount, basis FROM accountable_write_offs"
                        " WHERE person_id = :p"),
         false, true, writeOffWhat},
    };
}

// Runs each source with the person bound to :p. Entries come out grouped by source, each carrying
// its day and its entry moment in order for reconciliationAct.
std::vector<ActEntry> loadActEntries(Database& db, const QString& personId) {
    std::vector<ActEntry> entries;
    for (const ActSource& source : actSources()) {
        QSqlQuery q = db.run(source.sql, {{QStringLiteral(":p"), personId}});
        while (q.next()) {
            // The stored amount goes to actColumns together with the source's direction. Reversing
            // rows store a negative amount, so they arrive signed.
            ActEntry entry = actColumns(q.value(2).toLongLong(), source.raises);
            // Millisecond sources are read as a moment and cut to its date. ISO strings are
            // parsed, and an unparsable string yields an invalid QDate.
            entry.date = source.dayFromMoment ? QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()).date()
                                              : QDate::fromString(q.value(0).toString(), Qt::ISODate);
            entry.order = q.value(1).toLongLong();
            entry.what = source.what(q);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// One row per act line. A zero on either money side is left blank so a line shows only the side it
// moved, while the running balance is always printed.
reports::Sheet actSheet(const Act& act, const QString& title) {
    reports::Sheet sheet;
    sheet.name = QStringLiteral("Акт сверки");
    sheet.title = title;
    sheet.columns = {{QStringLiteral("Дата"), 12},
                     {QStringLiteral("Операция"), 60},
                     {QStringLiteral("Получено"), 15},
                     {QStringLiteral("Израсходовано, возвращено, передано"), 18},
                     {QStringLiteral("Остаток"), 15}};
    for (const ActLine& line : act.lines) {
        const ActEntry& op = line.entry;
        sheet.rows.push_back({Cell::date(op.date), Cell::text(op.what),
                              op.received != 0 ? Cell::money(op.received) : Cell::empty(),
                              op.settled != 0 ? Cell::money(op.settled) : Cell::empty(),
                              Cell::money(line.balance)});
    }
    // The totals are taken from the act itself, not re-summed from the rows here.
    sheet.totals =
        std::vector<Cell>{Cell::empty(), Cell::text(QStringLiteral("Итого, неподтверждённый остаток")),
                          Cell::money(act.received), Cell::money(act.settled), Cell::money(act.balance)};
    return sheet;
}

// The figures a signer checks against his own: what is awaiting acceptance and what is not reported.
reports::Sheet signaturesSheet(const Balance& b, const Person& p, const QString& title) {
    // The breakdown rows are parts of the unconfirmed balance; money in transit to others is
    // listed separately. The empty row separates the figures from the two signature lines.
    reports::Sheet summary;
    summary.name = QStringLiteral("Итог и подписи");
    summary.title = title;
    summary.columns = {{QStringLiteral("Показатель"), 40}, {QStringLiteral("Сумма"), 18}};
    summary.rows = {
        {Cell::text(QStringLiteral("Неподтверждённый остаток")), Cell::money(b.unconfirmedBalance)},
        {Cell::text(QStringLiteral("из него на рассмотрении")), Cell::money(b.underReview)},
        {Cell::text(QStringLiteral("из него не отчитано")), Cell::money(b.notReported)},
        {Cell::text(QStringLiteral("Передаётся другим, не подтверждено получателем")),
         Cell::money(b.inTransitOut)},
        {Cell::empty(), Cell::empty()},
        {Cell::text(QStringLiteral("Подотчётное лицо: %1").arg(p.name)),
         Cell::text(QStringLiteral("______________"))},
        {Cell::text(QStringLiteral("Финансовый отдел")), Cell::text(QStringLiteral("______________"))},
    };
    return summary;
}

// The act's lines and the summary's figures are computed independently: one from the operations by
// reconciliationAct, the other by the balance rule in loadBalance. Both sheets share one title.
Response personAct(Call& call, const Person& p) {
    Database& db = call.db();
    const Act act = reconciliationAct(loadActEntries(db, p.id));
    const Balance b = loadBalance(db, p.id);
    const QString title =
        QStringLiteral("Акт сверки подотчётных сумм: %1 на %2").arg(p.name, day(call.today));
    return reports::workbookResponse({actSheet(act, title), signaturesSheet(b, p, title)},
                                     QStringLiteral("Акт сверки %1 %2.xlsx").arg(p.name, day(call.today)));
}

// Needs both the view and the export permission. An explicit person id goes through visiblePerson,
// so a hidden person and a missing one both get the same "not found".
Response exportReconciliation(Call& call) {
    if (auto refusal =
            call.require({QStringLiteral("core.accountable.view"), QStringLiteral("core.report.export")})) {
        return *refusal;
    }
    const QString personId = call.request.param(QStringLiteral("accountable_person_id"));
    if (!personId.isNull()) {
        const auto p = visiblePerson(call, personId);
        if (!p) {
            return notFound(QStringLiteral("Подотчётное лицо не найдено"));
        }
        return personAct(call, *p);
    }
    // Someone who sees only himself gets his own act rather than a list of one.
    if (call.caller->scope != Scope::All) {
        // A caller limited to himself who is not an accountable person has no act to get.
        const auto own = ownPerson(call);
        if (!own) {
            return notFound(QStringLiteral("Подотчётное лицо не найдено"));
        }
        return personAct(call, *own);
    }
    // Only callers seeing everyone reach the general list; a missing legal_entity_id leaves the
    // entity null and lists all persons.
    return generalAct(call, call.request.param(QStringLiteral("legal_entity_id")));
}

} // namespace

// A single GET serves both forms of the act; the query parameters decide which one is built.
void addAccountableExportRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/reports/accountable/export"), Guard::Signed,
               exportReconciliation);
}

} // namespace demo
