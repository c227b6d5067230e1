#pragma once
// The official payroll contour: the journal of paying out the official part of salaries. The rule, as the
// figures below compute it (plain functions over values; money in whole kopecks, never floating point):
//
// - A period starts on the 15th of its start month (inclusive) and runs to the 15th of the next month,
//   exclusive (`date_to`); the last day people see is the 14th (`last_day`); the title is
//   "15.07.2026 — 14.08.2026". The pay-sheet month a period is linked to is the start month shifted by a
//   stored setting (0 months by default).
// - A writ percent is a decimal text: one to three digits, optionally a point and one or two digits, from 0
//   to 100. Nothing else is a percent: "1e2", "0x10" or "12,5" are refused, because a general number parser
//   would accept forms the screen never sends. It is kept as hundredths of a percent.
// - writ = gross × percent ÷ 100 rounded half up to the kopeck, in integers (5 525 226 × 25 % =
//   1 381 306,5 → 1 381 307); payable = gross − writ.
// - paid = Σ amounts of payment tranches (not carry-overs) with a payment date, reversal records counting
//   with their minus; planned = Σ undated payment tranches that are neither reversed nor reversal records
//   (planned never reduces the balance); carried_out = Σ carry-over records (a carry and its reversal);
//   balance = payable − paid − carried_out, negative = overpayment. So payable = paid + carried_out + balance
//   always holds.
// - A tranche is "unpaid" while it has no payment date and is not reversed; a reversal record without a date
//   is unpaid too (it is open work). Any unpaid tranche blocks closing.
// - Totals of a period: unsettled = rows with a positive balance and the sum of those balances; overpaid =
//   rows with a negative balance and the sum of their magnitudes. The two are never netted into one figure.
// - Closing carries every positive balance without a refusal into the next period as a carried-in row
//   without a percent (the deduction was made where the money was accrued); overpayments and refusals stay.
// - Reopening is refused while a carried row was already paid from or holds an entered tranche; otherwise
//   every carry-over is reversed by a reversal record and the carried rows are zeroed and marked.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo::official {

using Kopecks = qint64; // qint64 so that it goes into Qt's JSON and SQL values as it is

// ---- periods ----

struct Bounds {
    QDate dateFrom; // the 15th, inclusive
    QDate dateTo;   // the next 15th, exclusive
    QDate lastDay;  // the 14th, inclusive
    QString title;  // "15.07.2026 — 14.08.2026"
};

// Nothing for a month outside 1–12 or a year outside 2000–2100.
std::optional<Bounds> periodBounds(int year, int month);

struct YearMonth {
    int year = 0;
    int month = 0;
};

// The pay-sheet month a period starting in (year, month) is linked to, `offset` months away.
YearMonth linkedPayrollMonth(int year, int month, int offset);

// ---- percents and the writ ----

// Hundredths of a percent from its text ("12.5" → 1250, "70.00" → 7000), or nothing when the text is not a
// percent in the textual form described above.
std::optional<int> parsePercent(const QString& text);
// Hundredths written as the wire carries a percent: always two places ("70.00", "12.50").
QString percentText(int hundredths);
// round(gross × percent ÷ 100), halves up, in integers.
Kopecks writAmount(Kopecks gross, int percentHundredths);

// ---- a row's figures ----

enum class TrancheKind { Main, Weekly, CarryOver };
QString trancheKindCode(TrancheKind kind);
std::optional<TrancheKind> trancheKindFromCode(const QString& code);

struct Tranche {
    TrancheKind kind = TrancheKind::Main;
    Kopecks amount = 0;    // negative on a reversal record
    bool paid = false;     // has a payment date
    bool reversal = false; // is itself a reversal record
    bool reversed = false; // a reversal record of it exists
};

struct Figures {
    Kopecks gross = 0;
    Kopecks writ = 0;
    Kopecks payable = 0;
    Kopecks paid = 0;
    Kopecks planned = 0;
    Kopecks carriedOut = 0;
    Kopecks balance = 0;
    int unpaidTranches = 0;
    Kopecks unpaidTotal = 0;
};

// `percent` in hundredths, or nothing for no deduction.
Figures rowFigures(Kopecks gross, std::optional<int> percent, const std::vector<Tranche>& tranches);

bool trancheUnpaid(const Tranche& t);

// ---- a period's totals, review and the decisions of closing and reopening ----

struct RowFacts {
    QString employeeId;
    QString employeeName;
    Figures figures;
    bool carriedIn = false;
    bool carryRefused = false;
    bool noDetails = false; // state check_details
};

struct Totals {
    int rowsCount = 0;
    int carriedInRows = 0;
    Kopecks gross = 0;
    Kopecks writ = 0;
    Kopecks payable = 0;
    Kopecks paid = 0;
    Kopecks planned = 0;
    Kopecks carriedOut = 0;
    Kopecks balance = 0;
    int unsettledRows = 0;
    Kopecks unsettledTotal = 0;
    int overpaidRows = 0;
    Kopecks overpaidTotal = 0; // positive
    int unpaidTranches = 0;
    Kopecks unpaidTotal = 0;
    int refusedRows = 0;
};

Totals periodTotals(const std::vector<RowFacts>& rows);

struct Review {
    int carriedInRows = 0;
    Kopecks carriedInTotal = 0;
    int overpaidRows = 0;
    Kopecks overpaidTotal = 0;
    int unpaidTranches = 0;
    Kopecks unpaidTotal = 0;
    int refusedRows = 0;
    Kopecks refusedTotal = 0;
    int noDetailsRows = 0;
    bool nothingToCheck = true;
    QString summary;
};

Review periodReview(const std::vector<RowFacts>& rows);

// The row flags, in the order the wire lists them: carried_in, overpaid, unpaid_tranches, carry_refused.
QStringList rowFlags(const RowFacts& row);
// One sentence on why the row is in the review, or an empty text.
QString reviewReason(const RowFacts& row);

// What goes where when a period is closed.
struct ClosePlan {
    int rowsTotal = 0;
    int settledRows = 0;
    std::vector<std::size_t> carry; // indexes of the rows carried
    Kopecks carryTotal = 0;
    int carryPeople = 0;
    int refusedRows = 0;
    Kopecks refusedTotal = 0;
    int overpaidRows = 0;
    Kopecks overpaidTotal = 0;
    int unpaidTranches = 0;
    Kopecks unpaidTotal = 0;
    QStringList blockers;
};

// `nextClosed`: the next period exists and is closed, so nothing can be carried into it.
ClosePlan planClose(const std::vector<RowFacts>& rows, const QString& nextTitle, bool nextClosed);

// A row the period's carry-over created in the next period.
struct CarriedRow {
    QString employeeName;
    Kopecks carried = 0; // its gross
    Kopecks paid = 0;    // paid from it already
    int unpaidTranches = 0;
};

struct ReopenPlan {
    int carriedRows = 0;
    Kopecks carriedTotal = 0;
    int paidRows = 0;
    Kopecks paidTotal = 0;
    QStringList paidPeople;
    QStringList blockers;
    QString summary;
};

ReopenPlan planReopen(const std::vector<CarriedRow>& rows, const QString& nextTitle, bool nextClosed);

// Sentences joined after a colon: "Закрыть пока нельзя: не проведено …".
QString afterColon(const QStringList& sentences);

// "1 234,56 ₽" as the server's sentences write amounts.
QString rubles(Kopecks kopecks);
// "1 строка", "2 строки", "5 строк".
QString counted(qint64 n, const QString& one, const QString& few, const QString& many);

} // namespace demo::official
