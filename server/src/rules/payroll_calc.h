#pragma once
// The calculation of a pay sheet, as plain functions over values. Money is whole kopecks and hours whole
// hundredths of an hour; nothing goes through floating point. The rule, in the order it is applied:
//
// Generation (rules/payroll_store.h): each active site gets one sheet per legal entity of its month's
// assignments (its own legal entity when it has none: an empty sheet is still a sheet), with its effective
// template and one tariff row per assignment overlapping the month, carrying the tariff in force on the
// month's first day (or the assignment's, when it starts later). A sheet of that site, entity and month that
// already exists is skipped with a reason. Nothing is calculated at generation.
//
// A tariff row (`accrueRow`):
// - by_period: period amount × fact ÷ norm; by_target: target amount × fact ÷ norm. The norm is the tariff's
//   own (its norm hours, or for a target the hours the target is meant for), else the site's norm of the
//   month. direct: hourly rate × fact.
// - Each accrual is rounded half up to the kopeck once, from the amount and the hours themselves, never
//   from a rounded rate (85 000 over 558 hours for 558 hours is 85 000,00; 152,33 × 558 would be 85 000,14).
// - `rate` is shown by hourlyRateFrom (six places); a direct rate is the typed one. `rateDisplayed` rounds it
//   to whole roubles for cross-checking only.
// - Hours are the ones set in the sheet, else the timesheet's fact of the assignment, re-read at every
//   calculation. No hours (a recorded zero included), or a zero norm, accrue 0 with a review note.
// - A row whose tariff was lowered in the sheet also shows what the tariff it was made with would have
//   accrued for the same hours (`accruedBeforePenalty`).
// - A salary row accrues its amount as it is.
// - An excluded row is computed for display but enters no total.
//
// A person (`calculatePerson`), once over all his rows in the sheet:
// 1. accruals = non-excluded rows + typed accrual cells of the person.
// 2. official = paid + rest (rest = payable − paid) of his own, not carried-in row in the linked official
//    period. No period linked: 0. Linked but he has no row there: 0 and `no_official_row`.
// 3. base = accruals − official.
// 4. after_advance = base − his accepted advances of the month and the sheet's legal entity.
// 5. after_advance negative: the total is 0 and nothing else is withheld. When an advance went uncovered the
//    person is flagged `zeroed_by_cascade` and the uncovered part is remembered (approval turns it into a
//    debt); an official part above the accruals alone gives a review note instead of the flag.
// 6. Otherwise, each taking no more than what is left: his typed deductions in column order (what is not
//    covered stays owed, with a review note), then his ACTIVE debts of the sheet's legal entity, oldest
//    first (by creation, then id), each by its schedule (the whole outstanding when it has none). Suspended,
//    restructured, collected or written-off debts are never withheld.
// 7. total = what is left, never negative. A zero total equal to the official part is an ordinary zero.
//
// Debts land in the column of their type by `debtColumn` (a licence debt is "license" and its column is
// "certificate"); anything unmapped lands in "debt_other".
//
// Two sheets of one person in a month (`homeSheets`): each amount of his is taken once. Advances and debts
// of a legal entity only in his home sheet of that entity — the sheet of his latest assignment in the month
// within it (ties go to the smaller sheet id); the official part only in the home sheet of his latest
// assignment overall. His other sheets carry a review note naming where. Typed cells stay where they were
// typed.
#include <QDate>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace demo::payroll {

using Kopecks = qint64;

// The name of this rule set, written on every calculated sheet.
inline constexpr const char* kConfigVersion = "payroll-rules-1";

enum class RateMode { ByPeriod, Direct, ByTarget };
enum class RowType { Hourly, Salary };

// Wire codes: "by_period", "direct", "by_target"; "hourly", "salary".
QString rateModeCode(RateMode mode);
std::optional<RateMode> rateModeFromCode(const QString& code);
QString rowTypeCode(RowType type);

// ---- a tariff row ----

// A row's tariff as it was copied from the assignment, before a one-off change in the sheet.
struct BaseTariff {
    RateMode mode = RateMode::ByPeriod;
    std::optional<Kopecks> periodAmount;
    std::optional<std::int64_t> normHours;
    std::optional<Kopecks> targetAmount;
    std::optional<std::int64_t> targetHours;
    std::optional<QString> hourlyRate;
};

struct RowInput {
    QString label; // the post or the row type word, for notes and explain steps
    RowType type = RowType::Hourly;
    RateMode mode = RateMode::ByPeriod;
    std::optional<Kopecks> periodAmount;
    std::optional<std::int64_t> normHours; // hundredths: the tariff's own norm (by_period)
    std::optional<Kopecks> targetAmount;
    std::optional<std::int64_t> targetHours; // hundredths: the hours a target is meant for
    std::optional<QString> hourlyRate;       // direct: six places
    std::optional<std::int64_t> hours;       // hundredths; nothing: no hours for the month
    std::optional<Kopecks> salaryAmount;     // salary rows
    bool excluded = false;
    // Set when the row's tariff was changed in the sheet (a penalty against the customer): the tariff it
    // replaced, from which `accruedBeforePenalty` is computed with the same hours.
    std::optional<BaseTariff> beforeChange;
};

struct RowResult {
    Kopecks accrued = 0;
    std::optional<QString> rate;           // six places
    std::optional<std::int64_t> normUsed;  // hundredths
    std::optional<std::int64_t> hoursUsed; // hundredths
    QString formula;                       // "85 000,00 ₽ × 186 ч ÷ 558 ч" (empty when nothing accrued)
    QStringList notes;                     // in words; empty when the row is in order
    QStringList flags;                     // "no_hours", "zero_norm", "no_tariff"
    std::optional<Kopecks> accruedBeforePenalty; // only for a row whose tariff was changed in the sheet
};

// `siteNorm`: the site's norm of the month in hundredths (nothing for an administrative sheet).
RowResult accrueRow(const RowInput& row, std::optional<std::int64_t> siteNorm);

// A six-place rate rounded half up to whole roubles, for cross-checking on screen: "152.329749" → 152,
// "214.5" → 215. Nothing for a text that is not such a rate.
std::optional<qint64> rateDisplayed(const QString& rate);

// round(amount × numerator ÷ denominator), halves up; the denominator is above zero.
Kopecks mulDivHalfUp(Kopecks amount, std::int64_t numerator, std::int64_t denominator);
// kopecks = rate (six places) × hours (hundredths), halves up; nothing for a rate that is not such a text.
std::optional<Kopecks> directAccrual(const QString& rate, std::int64_t hours);

// ---- debts ----

// The column a debt of `debtType` is withheld under.
QString debtColumn(const QString& debtType);

struct Debt {
    QString id;
    QString type;
    QString title; // the type's words, for explain steps
    QString status;
    QString legalEntityId;
    Kopecks outstanding = 0;
    std::optional<Kopecks> schedule; // a month's instalment; nothing: the whole outstanding
    qint64 createdAt = 0;
};

// ---- a person ----

struct TypedCell {
    QString column;
    QString title; // the column's caption
    Kopecks amount = 0;
};

// What the linked official period says of the person.
struct Official {
    bool linked = false;    // the sheet has an official period
    bool hasOwnRow = false; // he has his own (not carried-in) row there
    Kopecks paid = 0;
    Kopecks rest = 0; // payable − paid
};

// Where the amounts of a person with two sheets in the month are taken (see `homeSheets`).
struct Home {
    bool entity = true;  // advances and debts of this legal entity are taken here
    QString entitySheet; // otherwise: the words naming the sheet where they are
    QString entitySheetId;
    bool official = true; // the official part is taken here
    QString officialSheet;
    QString officialSheetId;
};

struct PersonInput {
    QString legalEntityId;                // the sheet's
    std::optional<std::int64_t> siteNorm; // hundredths; nothing for an administrative sheet
    std::vector<RowInput> rows;
    std::vector<TypedCell> accrualCells;
    std::vector<TypedCell> deductionCells; // in column order
    Official official;
    Kopecks advances = 0; // accepted advances of the month and legal entity
    std::vector<Debt> debts;
    Home home;
};

struct Withholding {
    QString debtId;
    QString column;
    Kopecks amount = 0;
};

struct ExplainStep {
    int step = 0;
    QString code;
    QString title;
    QString text;
    std::optional<Kopecks> amount;
    std::optional<Kopecks> runningTotal;
    QString direction; // accrual, deduction, total, info
};

struct PersonResult {
    std::vector<RowResult> rows;
    Kopecks accrualsTotal = 0;
    Kopecks officialPaid = 0;
    Kopecks officialRest = 0;
    bool noOfficialRow = false;
    Kopecks base = 0;
    Kopecks advanceTotal = 0;
    Kopecks afterAdvance = 0;
    Kopecks advanceUncovered = 0;
    Kopecks deductionsTotal = 0; // typed deductions and debts withheld
    Kopecks totalPayout = 0;
    bool zeroedByCascade = false;
    std::map<QString, Kopecks> amounts; // person-level amounts by column: typed cells as withheld, debts
    std::vector<Withholding> withholdings;
    QStringList flags;
    QStringList reviewNotes;
    std::vector<ExplainStep> explain;
};

PersonResult calculatePerson(const PersonInput& in);

QJsonArray explainJson(const std::vector<ExplainStep>& steps);

// ---- the home sheet ----

// One of a person's sheets in the month.
struct PersonSheet {
    QString payrollId;
    QString legalEntityId;
    QString name; // the words naming it in a note: the site's name or "Аппарат управления"
    // The first day of his latest assignment among the rows of this sheet; nothing: no assignment (a salary
    // row), which counts as the earliest.
    std::optional<QDate> latestAssignment;
};

// The decisions for sheet `payrollId` among all of the person's sheets of the month.
Home homeSheets(const std::vector<PersonSheet>& sheets, const QString& payrollId);

} // namespace demo::payroll
