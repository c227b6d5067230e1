#pragma once
// The timesheet as the rest of the server reads it from the store: a site's month, its hours, whether it is
// closed. The timesheet screen, the site's norm override, the staffing report and the dashboard all count
// the hours here, so they never disagree.
#include "rules/timesheet.h"
#include "storage/database.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace demo::timesheet {

struct PeriodRecord {
    QString id;
    QString siteId;
    int year = 0;
    int month = 0;
    QString status; // draft, review, closed
    EntryMode mode = EntryMode::MonthTotal;
    std::optional<qint64> closedAt;
    QString closedByName; // empty: unknown
    std::optional<qint64> reopenedAt;
    QString reopenBasis; // empty: none
    qint64 version = 0;
    bool closed() const { return status == QLatin1String("closed"); }
};

// The site's month when it was ever started; nothing otherwise.
std::optional<PeriodRecord> findPeriod(Database& db, const QString& siteId, int year, int month);
bool monthClosed(Database& db, const QString& siteId, int year, int month);

// The hours of a month by its entry mode: the worked hours of the day cells, or the month totals.
struct Fact {
    std::int64_t hours = 0; // hundredths
    bool anyShift = false;  // some hours were recorded, zero included
};
Fact periodFact(Database& db, const QString& periodId, EntryMode mode);
// The fact of every site whose month was started, by site id.
std::map<QString, Fact> monthFacts(Database& db, int year, int month);

// Norm minus fact, summed over the active sites (of one legal entity when `entity` is not null) whose month
// was started and that have a norm; nothing when there is no such site. Negative: overtime.
std::optional<std::int64_t> understaffedHours(Database& db, int year, int month, const QString& entity);

} // namespace demo::timesheet
