#pragma once
// The figures of the organisation directory that several answers share: a site's monthly hour norm, its
// staffing, and which pay-sheet template applies to it. The site card, the staffing report, the people
// section and pay-sheet generation all read them from here, so one site never has two norms.
//
// Hours are exact: they are kept as whole hundredths of an hour (the smallest step an hour value has on the
// wire) and written back as decimal strings. Nothing here goes through floating point.
#include "storage/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

namespace demo {

// Hours as hundredths: "63.5" → 6350, "12" → 1200. Nothing for anything but a non-negative decimal string
// with at most two decimals and at most seven digits before the point.
std::optional<std::int64_t> parseHours(const QString& text);
// Hundredths as the shortest exact decimal string: 6350 → "63.5", 1200 → "12", 5 → "0.05".
QString hoursText(std::int64_t hundredths);

int daysInMonth(int year, int month);

struct SiteNorm {
    int year = 0;
    int month = 0;
    int days = 0;
    std::int64_t computed = 0;              // hundredths: active posts' hours per day × days
    std::optional<std::int64_t> overridden; // hundredths, when a manual value is set for the month
    std::int64_t effective() const { return overridden.value_or(computed); }
};

// The norm of one site for one month. The site is not checked to exist: an unknown site has no posts and a
// norm of zero.
SiteNorm siteNorm(Database& db, const QString& siteId, int year, int month);
// The norms of every site that has posts or an override in the month, by site id (the others are zero).
std::map<QString, SiteNorm> allSiteNorms(Database& db, int year, int month);

struct SiteStaffing {
    qint64 required = 0; // simultaneous guards over active posts
    qint64 assigned = 0; // people with an assignment to the site in force on the day
    qint64 deficit() const { return required > assigned ? required - assigned : 0; }
};

SiteStaffing siteStaffing(Database& db, const QString& siteId, const QDate& day);
// Every site that has active posts or live assignments, by site id (the others are zero).
std::map<QString, SiteStaffing> allSiteStaffing(Database& db, const QDate& day);

// Where the pay-sheet template of a site comes from.
enum class TemplateSource { None, Site, SiteType, Default };

struct EffectiveTemplate {
    std::optional<QString> id;
    TemplateSource source = TemplateSource::None;
};

// The site's own template, else its site type's, else the default template; nothing for an unknown site.
std::optional<EffectiveTemplate> effectiveTemplate(Database& db, const QString& siteId);
// The id of the default site template, when there is one.
std::optional<QString> defaultTemplateId(Database& db);

// The wire words of a source: "site", "site_type", "default" (null for None) and their Russian titles.
QString templateSourceCode(TemplateSource source);
QString templateSourceTitle(TemplateSource source);

} // namespace demo
