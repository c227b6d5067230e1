// The official contour's reads: the periods, a period's grid with its totals and review, the previews of
// closing and reopening, and the period's workbook. Every one needs the view right: without it nothing of the
// contour appears in any answer.
#include "endpoints/endpoints.h"
#include "endpoints/official_common.h"

#include "reports/workbook.h"
#include "wire/envelope.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace demo {

using namespace officialapi;
using namespace official;

namespace {

// Lists the periods, optionally narrowed to one year from the year query parameter; a blank
// parameter means every year, and anything but a whole number from 2000 to 2100 is refused before
// the database is touched.
Response fetchPeriods(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    std::optional<int> year;
    const QString yearText = call.request.param(QStringLiteral("year")).trimmed();
    if (!yearText.isEmpty()) {
        bool ok = false;
        const int y = yearText.toInt(&ok);
        if (!ok || y < 2000 || y > 2100) {
            return refusals::invalid(
                {{QStringLiteral("year"), QStringLiteral("Год — число от 2000 до 2100")}});
        }
        year = y;
    }
    Database& db = call.db();
    QJsonArray items;
    for (const Period& p : listPeriods(db, year)) {
        items.append(periodJson(db, p));
    }
    // The envelope's count is the number of items returned, and the answer is stamped with the
    // call's own time, call.nowMs.
    return Response::json(listResponse(items, items.size(), QDateTime::fromMSecsSinceEpoch(call.nowMs)));
}

// Returns one period's grid, optionally filtered by row state and by the q search text; an unknown
// state is refused, an empty one means every state.
Response fetchGrid(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    const QString state = call.request.param(QStringLiteral("state")).trimmed();
    if (!state.isEmpty() && !knownState(state)) {
        return refusals::invalid({{QStringLiteral("state"), QStringLiteral("Такого состояния строки нет")}});
    }
    // gridJson hands back the grid already serialized, and it is passed on as bytes.
    return bytesAnswer(gridJson(call.db(), period, state, call.request.param(QStringLiteral("q"))));
}

// The title of the period after `period`, whether it exists or closing would create it.
QString nextTitle(const Period& period) {
    // The next period begins in the year and month of this period's dateTo, the same pair
    // closePeriod gives createPeriodRecord when it has to make that period.
    return periodBounds(period.dateTo.year(), period.dateTo.month())->title;
}

// Runs the same planClose over the same rows, with the same flag for a closed next period, as
// closePeriod does, so the blockers shown are the ones a close would refuse with; a period already
// closed, which closePeriod refuses separately, is added in front.
Response closePreview(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    Database& db = call.db();
    const auto next = nextPeriod(db, period);
    const ClosePlan plan =
        planClose(factsOf(loadRows(db, period.id)), nextTitle(period), next && next->closed());
    QStringList blockers = plan.blockers;
    if (period.closed()) {
        blockers.prepend(QStringLiteral("Период уже закрыт."));
    }
    // The summary picks one of three cases in this order: any blocker, nothing to carry, or the
    // carried amount with its row count, people count and target period.
    QString summary;
    if (!blockers.isEmpty()) {
        summary = QStringLiteral("Закрыть пока нельзя: %1").arg(afterColon(blockers));
    } else if (plan.carry.empty()) {
        summary =
            QStringLiteral("Переносить нечего: все строки погашены, переплачены или от переноса отказались.");
    } else {
        // counted is given three word forms and picks one by the number.
        summary = QStringLiteral("Перенесётся %1 по %2 на %3 в период %4.")
                      .arg(rubles(plan.carryTotal),
                           counted(static_cast<qint64>(plan.carry.size()), QStringLiteral("строке"),
                                   QStringLiteral("строкам"), QStringLiteral("строкам")),
                           counted(plan.carryPeople, QStringLiteral("человека"), QStringLiteral("человек"),
                                   QStringLiteral("человек")),
                           nextTitle(period));
    }
    // next_period_id is null when the next period does not exist yet; next_period_title still
    // names it, since closing would create it.
    return Response::json(QJsonObject{
        {QStringLiteral("rows_total"), plan.rowsTotal},
        {QStringLiteral("settled_rows"), plan.settledRows},
        {QStringLiteral("carry_rows"), static_cast<qint64>(plan.carry.size())},
        {QStringLiteral("carry_total"), plan.carryTotal},
        {QStringLiteral("carry_people"), plan.carryPeople},
        {QStringLiteral("refused_rows"), plan.refusedRows},
        {QStringLiteral("refused_total"), plan.refusedTotal},
        {QStringLiteral("overpaid_rows"), plan.overpaidRows},
        {QStringLiteral("overpaid_total"), plan.overpaidTotal},
        {QStringLiteral("unpaid_tranches"), plan.unpaidTranches},
        {QStringLiteral("unpaid_total"), plan.unpaidTotal},
        {QStringLiteral("next_period_id"), next ? QJsonValue(next->id) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("next_period_title"), nextTitle(period)},
        {QStringLiteral("blockers"), QJsonArray::fromStringList(blockers)},
        {QStringLiteral("summary"), summary}});
}

// Collects the next period's rows carried in from this one with the same filter reopenPeriod uses
// and asks planReopen for the same verdict, so the preview matches what a reopen would do.
Response reopenPreview(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    Database& db = call.db();
    const auto next = nextPeriod(db, period);
    std::vector<CarriedRow> carried;
    if (next) {
        for (const RowRec& r : loadRows(db, next->id)) {
            // A carried-in row with gross 0 is one an earlier reopen already zeroed, so it is left
            // out of what a new reopen would undo.
            if (r.carriedIn && r.carriedFromPeriodId == period.id && r.gross != 0) {
                carried.push_back(
                    {r.employeeName, r.gross, r.facts.figures.paid, r.facts.figures.unpaidTranches});
            }
        }
    }
    ReopenPlan plan = planReopen(carried, nextTitle(period), next && next->closed());
    // An open period gets an extra blocker in front of those from planReopen.
    if (!period.closed()) {
        plan.blockers.prepend(QStringLiteral("Период не закрыт: переоткрывать нечего."));
    }
    return Response::json(
        QJsonObject{{QStringLiteral("carried_rows"), plan.carriedRows},
                    {QStringLiteral("carried_total"), plan.carriedTotal},
                    {QStringLiteral("paid_rows"), plan.paidRows},
                    {QStringLiteral("paid_total"), plan.paidTotal},
                    {QStringLiteral("paid_people"), QJsonArray::fromStringList(plan.paidPeople)},
                    {QStringLiteral("blockers"), QJsonArray::fromStringList(plan.blockers)},
                    {QStringLiteral("summary"), plan.summary}});
}

// Builds a one-sheet workbook of the period: one line per row plus a totals line, twelve columns,
// with each line's cells in the order of the header list.
Response exportPeriod(Call& call) {
    if (auto refusal = call.require({kView})) {
        return *refusal;
    }
    Period period;
    if (auto refusal = openPeriod(call, period, call.params.at(0))) {
        return *refusal;
    }
    const std::vector<RowRec> rows = loadRows(call.db(), period.id);
    reports::Sheet sheet{QStringLiteral("Официальный контур"),
                         QStringLiteral("Официальный контур %1").arg(period.title()),
                         {{QStringLiteral("Фамилия и имя"), 34},
                          {QStringLiteral("Перенос"), 10},
                          {QStringLiteral("Полная официальная"), 16},
                          {QStringLiteral("Процент"), 10},
                          {QStringLiteral("Удержано"), 14},
                          {QStringLiteral("К выдаче"), 14},
                          {QStringLiteral("Выплачено"), 14},
                          {QStringLiteral("Заведено"), 14},
                          {QStringLiteral("Перенесено"), 14},
                          {QStringLiteral("Остаток"), 14},
                          {QStringLiteral("Состояние"), 24},
                          {QStringLiteral("Заметка"), 40}},
                         {},
                         {}};
    // The totals come from periodTotals over the facts of every row listed below.
    Totals totals = periodTotals(factsOf(rows));
    for (const RowRec& r : rows) {
        const Figures& f = r.facts.figures;
        QString note = r.note;
        // For a row whose carry was refused, the refusal basis replaces the note in the sheet.
        if (!r.refusedBasis.isEmpty()) {
            note = QStringLiteral("Перенос отменён: %1").arg(r.refusedBasis);
        }
        sheet.rows.push_back(
            {reports::Cell::text(r.employeeName),
             r.carriedIn ? reports::Cell::text(QStringLiteral("перенос")) : reports::Cell::empty(),
             reports::Cell::money(f.gross), reports::Cell::decimal(r.percentText),
             reports::Cell::money(f.writ), reports::Cell::money(f.payable), reports::Cell::money(f.paid),
             reports::Cell::money(f.planned), reports::Cell::money(f.carriedOut),
             reports::Cell::money(f.balance), reports::Cell::text(stateTitle(r.state)),
             reports::Cell::text(note)});
    }
    // The totals line leaves the carry mark, the percent, the state and the note empty, as those
    // columns are not summed.
    sheet.totals = std::vector<reports::Cell>{reports::Cell::text(QStringLiteral("Итого по периоду")),
                                              reports::Cell::empty(),
                                              reports::Cell::money(totals.gross),
                                              reports::Cell::empty(),
                                              reports::Cell::money(totals.writ),
                                              reports::Cell::money(totals.payable),
                                              reports::Cell::money(totals.paid),
                                              reports::Cell::money(totals.planned),
                                              reports::Cell::money(totals.carriedOut),
                                              reports::Cell::money(totals.balance),
                                              reports::Cell::empty(),
                                              reports::Cell::empty()};
    return reports::workbookResponse({sheet},
                                     QStringLiteral("Официальный контур %1.xlsx").arg(period.title()));
}

} // namespace

// Registers the read routes, all GET and all behind Guard::Signed, then the command routes; the
// rights are checked inside each handler through call.require.
void addOfficialRoutes(Router& router) {
    router.add("GET", QStringLiteral("/api/v1/official/periods"), Guard::Signed, fetchPeriods);
    router.add("GET", QStringLiteral("/api/v1/official/periods/{id}/grid"), Guard::Signed, fetchGrid);
    router.add("GET", QStringLiteral("/api/v1/official/periods/{id}/close-preview"), Guard::Signed,
               closePreview);
    router.add("GET", QStringLiteral("/api/v1/official/periods/{id}/reopen-preview"), Guard::Signed,
               reopenPreview);
    router.add("GET", QStringLiteral("/api/v1/official/periods/{id}/export"), Guard::Signed, exportPeriod);
    addOfficialCommandRoutes(router);
}

} // namespace demo
