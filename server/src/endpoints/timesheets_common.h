#pragma once
// What other endpoint families take from the timesheet: the refusal for a closed month and the dashboard's
// understaffing figure.
#include "storage/database.h"
#include "wire/message.h"

#include <QJsonObject>
#include <QString>

namespace demo {

// 409 "period_closed": the site's month is closed, so neither its cells nor its norm change.
Response timesheetClosedRefusal(int year, int month);

// The dashboard's "understaffed_hours" indicator (a KpiOut counting whole hours, negative = overtime): norm
// minus fact over the started months of the active sites with a norm, of one legal entity when `entity` is
// not null; "unknown" while no such month exists. `periodTitle` is the month in words ("Июль 2026").
QJsonObject understaffedHoursKpi(Database& db, int year, int month, const QString& entity,
                                 const QString& periodTitle);

} // namespace demo
