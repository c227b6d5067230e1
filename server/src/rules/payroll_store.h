#pragma once
// Pay sheets in the store: making a month's sheets from the assignments, and recalculating one sheet from
// what the rest of the server holds (the tariff rows, the timesheet's hours unless set in the sheet, the
// site's norm, accepted advances, active debts, typed cells and the linked official period). The figures come
// from rules/payroll_calc.h; this file only reads their inputs and writes their results, so the endpoints,
// the generator and the tests all go through the same code.
#include "rules/payroll_calc.h"
#include "storage/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace demo::payroll {

// Makes identifiers for new records; the generator passes its own seeded stream.
using IdSource = std::function<QString()>;

struct GeneratedSite {
    QString siteId;
    QString siteName;
    QString legalEntityId;
    std::optional<QString> payrollId; // the new sheet, or the existing one that made it skip
    bool created = false;
    int employees = 0;
    int rows = 0;
    std::optional<QString> normHours;
    std::optional<QString> templateTitle;
    QString reason; // why it was skipped; empty when created
};

struct GenerateReport {
    int year = 0;
    int month = 0;
    int created = 0;
    int skipped = 0;
    int employees = 0;
    int rows = 0;
    QString summary;
    std::vector<GeneratedSite> sites;
};

struct GenerateRequest {
    int year = 0;
    int month = 0;
    QStringList siteIds;   // empty: every active site
    QString legalEntityId; // empty: every legal entity
    QString userId;        // empty: the system
    qint64 nowMs = 0;
};

// One sheet per active site and legal entity of its month's assignments (the site's own legal entity when it
// has none), in one transaction. A sheet that exists already is skipped with a reason. Nothing is calculated.
GenerateReport generateMonth(Database& db, const GenerateRequest& request, const IdSource& newId);

struct ReviewEntry {
    QString employeeId;
    QString employeeName;
    QStringList notes;
};

struct RecalcReport {
    QString payrollId;
    int employees = 0;
    int rows = 0;
    Kopecks accrued = 0;
    Kopecks totalPayout = 0;
    QString configVersion;
    QString summary;
    std::vector<ReviewEntry> review;
};

// Recalculates every person of the sheet, links it to its month's official period (or unlinks it when there
// is none), writes the figures and one audit entry, in one transaction. The sheet must exist.
RecalcReport recalculate(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs);

// A salary row of an administrative sheet: an amount without hours or a tariff.
struct SalaryRow {
    QString employeeId;
    Kopecks amount = 0;
    QString postName; // empty: none
};

// The administrative sheet of a legal entity and month with its salary rows (one person each), under the
// administrative template; nothing when the entity already has one for the month.
std::optional<QString> createAdministrativeSheet(Database& db, int year, int month,
                                                 const QString& legalEntityId,
                                                 const std::vector<SalaryRow>& rows, const QString& userId,
                                                 qint64 nowMs, const IdSource& newId);

// A row added to a sheet by hand: a tariff row of one of the person's assignments, carrying its tariff in
// force on the month's (or the assignment's) first day, or a salary row with its amount. The person joins the
// sheet when he is not in it yet. The caller has checked the assignment belongs to the sheet's site, legal
// entity, person and month.
struct NewRow {
    QString employeeId;
    QString assignmentId;         // empty: a salary row
    std::optional<QString> hours; // set in the sheet; nothing: read from the timesheet
    std::optional<Kopecks> salaryAmount;
    std::optional<int> sortOrder; // nothing: after the person's rows
};
QString addRow(Database& db, const QString& payrollId, const NewRow& row, qint64 nowMs,
               const IdSource& newId);

// The writes of the life cycle. The caller has decided the step is allowed (state, right, version, the
// expected total) and recalculated where the step asks for it; each runs in one transaction with its audit
// entry.
// draft → review.
void submitSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs);
// review → review with the second approval.
void secondApproveSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs);
// review → approved: the next number of the legal entity and year, the terms frozen, a repayment for every
// amount withheld from a debt (a debt brought to zero becomes "repaid"), and an advance the accruals did not
// cover turned into a debt of its person. Returns the number.
int approveSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs,
                 const IdSource& newId);
// approved → draft, with a basis: every repayment the approval recorded is cancelled by a reversing entry
// (its debt gets the amount back and is active again), and the debt made of an uncovered advance is annulled.
// Refused — nothing written — once a later sheet withheld from that debt: the answer is the refusal naming
// that sheet. The number stays with the sheet for its next approval.
std::optional<QString> returnSheetToWork(Database& db, const QString& payrollId, const QString& basis,
                                         const QString& userId, qint64 nowMs, const IdSource& newId);
// approved → paid: a payout mark dated `paidOn` for every person with a positive total and no mark yet, with
// the last four digits of his current payout application. Returns how many were marked.
int markSheetPaid(Database& db, const QString& payrollId, const QDate& paidOn, const QString& userId,
                  qint64 nowMs, const IdSource& newId);

} // namespace demo::payroll
