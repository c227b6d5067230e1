#pragma once
// What the official contour's reads and commands share: the stored periods, rows and tranches as the
// handlers see them, the answers built from them, and the refusals every command gives the same way.
#include "http/router.h"
#include "rules/official_contour.h"
#include "storage/database.h"
#include "wire/message.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace demo::officialapi {

using official::Kopecks;

inline const QString kView = QStringLiteral("core.official.view");
inline const QString kEdit = QStringLiteral("core.official.edit");
inline const QString kClose = QStringLiteral("core.official.close_period");
inline const QString kReopen = QStringLiteral("core.official.reopen_period");

// The row states with the words people read; the screen takes them from the grid's `states`.
struct StateOption {
    const char* code;
    const char* title;
};
const std::vector<StateOption>& stateOptions();
QString stateTitle(const QString& code);
bool knownState(const QString& code);

struct Period {
    QString id;
    QDate dateFrom;
    QDate dateTo;
    int payrollYear = 0;
    int payrollMonth = 0;
    QString status;
    std::optional<qint64> closedAt;
    QString closedByName;
    qint64 version = 0;

    bool closed() const { return status == QLatin1String("closed"); }
    QDate lastDay() const { return dateTo.addDays(-1); }
    QString title() const;
};

std::optional<Period> findPeriod(Database& db, const QString& id);
// The period named by `id` into `period`, or the 404 refusal when there is none.
std::optional<Response> openPeriod(Call& call, Period& period, const QString& id);
std::optional<Period> periodStartingOn(Database& db, const QDate& from);
// Newest first; only the periods starting in `year` when given.
std::vector<Period> listPeriods(Database& db, std::optional<int> year);

struct TrancheRec {
    QString id;
    QString rowId;
    official::TrancheKind kind = official::TrancheKind::Main;
    std::optional<int> weekNo;
    Kopecks amount = 0;
    std::optional<qint64> paidAt;
    QString reversalOf; // empty: not a reversal record
    QString reversalBasis;
    bool reversed = false;
    qint64 version = 1;
};

struct RowRec {
    QString id;
    QString periodId;
    QString employeeId;
    QString employeeName;
    QString employeeStatus;
    Kopecks gross = 0;
    QString percentText; // empty: no deduction
    QString state;
    QString note;
    bool carriedIn = false;
    QString carriedFromPeriodId;
    QString carriedFromTitle;
    QString carriedFromRowId;
    QString refusedBasis;
    qint64 version = 1;
    std::vector<TrancheRec> tranches;
    official::RowFacts facts;
};

// A period's rows by name, with their tranches and figures.
std::vector<RowRec> loadRows(Database& db, const QString& periodId);
// Rows by id (any period), with the same content.
std::optional<RowRec> findRow(Database& db, const QString& rowId);
std::vector<official::RowFacts> factsOf(const std::vector<RowRec>& rows);

// Stored settings of the contour.
int payrollMonthOffset(Database& db);
std::vector<int> weeklyColumns(Database& db);

QString blockedReason(const Period& period);
// 409 "period_closed" with the period's blocked reason.
Response closedRefusal(const Period& period);

QJsonObject totalsJson(const official::Totals& t);
QJsonObject periodJson(const Period& period, const official::Totals& totals);
QJsonObject periodJson(Database& db, const Period& period); // totals read from the rows
QJsonObject trancheJson(const TrancheRec& t);
QJsonObject rowJson(const RowRec& row);

// The grid answer, written straight into bytes; `state` and `q` select the rows shown, the totals and the
// review always cover the whole period.
QByteArray gridJson(Database& db, const Period& period, const QString& state, const QString& q);
// Wraps a grid into an answer with more fields before it: {"loaded": …, "skipped": …, "grid": {…}}.
QByteArray withGrid(const QJsonObject& head, const QByteArray& grid);
Response bytesAnswer(QByteArray json);

// The next period after `period` (the one starting on its date_to), if any.
std::optional<Period> nextPeriod(Database& db, const Period& period);
// Creates the period starting in (year, month); the caller checked that none starts there.
Period createPeriodRecord(Call& call, int year, int month);

void audit(Call& call, const QString& entity, const QString& id, const QString& action,
           const QJsonObject& changes, const QString& basis = {});

// Steps a record's version inside the caller's transaction: false when the stored version is not `expected`.
bool stepPeriod(Database& db, const QString& id, std::optional<qint64> expected = std::nullopt);
bool stepRow(Database& db, const QString& id, std::optional<qint64> expected = std::nullopt);

// A version as the body sends it: a whole number ≥ 0, else nothing (and `errors` names it).
std::optional<qint64> readVersion(const QJsonValue& value, const QString& field,
                                  QMap<QString, QString>& errors);

} // namespace demo::officialapi
