/*
 * Computes the directory figures that several answers share: a site's monthly hour norm from its
 * active posts and an optional per-month override, its staffing on a given day, and which
 * pay-sheet template applies to it. Hours stay exact hundredths throughout: parseHours reads them,
 * hoursText writes them, and every hour value read from the database passes through storedHours,
 * so an unreadable one fails the request. Each one-site function has an all-sites twin that runs
 * the same arithmetic or the very same SQL text, so the two cannot give different figures.
 */
#include "rules/org_figures.h"

#include "wire/values.h"

#include <QRegularExpression>

#include <stdexcept>

namespace demo {

std::optional<std::int64_t> parseHours(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,7})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::int64_t whole = match.captured(1).toLongLong();
    QString fraction = match.captured(2);
    // The fraction is padded to two digits so it reads as hundredths: "63.5" captures "5", which
    // becomes "50", giving 6300 + 50 = 6350; with no fraction the empty capture becomes "00".
    // Seven whole digits at most keep the result far inside int64.
    while (fraction.size() < 2) {
        fraction.append(QLatin1Char('0'));
    }
    return whole * 100 + fraction.toLongLong();
}

QString hoursText(std::int64_t hundredths) {
    QString text = scaledToDecimal(hundredths, 2);
    // Zeros are stripped only down to the point: when the decimal text carries both places, 1200
    // as "1200.00" loses "00" and then the bare point, leaving "1200", while 6350 stops at "63.5".
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

int daysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

namespace {

// A stored hour value that does not read is a broken database, not a person's typo: the request fails with
// the internal-error envelope instead of counting it as zero.
std::int64_t storedHours(const QVariant& value, const char* what) {
    // A NULL column reads as an empty string, fails the pattern and throws just like garbled text.
    const auto hours = parseHours(value.toString());
    if (!hours) {
        throw std::runtime_error(std::string("непонятное число часов в базе (") + what +
                                 "): " + value.toString().toStdString());
    }
    return *hours;
}

} // namespace

SiteNorm siteNorm(Database& db, const QString& siteId, int year, int month) {
    SiteNorm norm;
    norm.year = year;
    norm.month = month;
    norm.days = daysInMonth(year, month);
    std::int64_t perDay = 0;
    QSqlQuery posts =
        db.run(QStringLiteral("SELECT hours_per_day FROM posts WHERE site_id = :s AND is_active = 1"),
               {{QStringLiteral(":s"), siteId}});
    while (posts.next()) {
        perDay += storedHours(posts.value(0), "posts.hours_per_day");
    }
    // Hours are summed per day first and then multiplied by the month: posts of 24 and 12 hours
    // give 3600 hundredths a day, and 3600 × 31 = 111600, which is 1116 hours.
    norm.computed = perDay * norm.days;
    const QVariant overridden = db.scalar(
        QStringLiteral("SELECT hours FROM norm_overrides WHERE site_id = :s AND year = :y AND month = :m"),
        {{QStringLiteral(":s"), siteId}, {QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    // Only an existing norm_overrides row sets the override. A stored zero is still an override,
    // and effective() then returns it in place of the computed figure.
    if (overridden.isValid()) {
        norm.overridden = storedHours(overridden, "norm_overrides.hours");
    }
    return norm;
}

std::map<QString, SiteNorm> allSiteNorms(Database& db, int year, int month) {
    std::map<QString, SiteNorm> out;
    const int days = daysInMonth(year, month);
    // Every touch of a site fills year, month and days, so a site that has only an override still
    // gets the month's day count and a computed norm of zero.
    const auto entry = [&](const QString& siteId) -> SiteNorm& {
        SiteNorm& norm = out[siteId];
        norm.year = year;
        norm.month = month;
        norm.days = days;
        return norm;
    };
    QSqlQuery posts = db.run(QStringLiteral("SELECT site_id, hours_per_day FROM posts WHERE is_active = 1"));
    while (posts.next()) {
        // Each post is multiplied by the days on its own; in integers this sum equals siteNorm's
        // sum-then-multiply.
        entry(posts.value(0).toString()).computed +=
            storedHours(posts.value(1), "posts.hours_per_day") * days;
    }
    QSqlQuery overrides =
        db.run(QStringLiteral("SELECT site_id, hours FROM norm_overrides WHERE year = :y AND month = :m"),
               {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    while (overrides.next()) {
        entry(overrides.value(0).toString()).overridden =
            storedHours(overrides.value(1), "norm_overrides.hours");
    }
    return out;
}

namespace {
// %1 takes either the one-site filter or nothing. Because of the grouping, a site without active
// posts yields no row at all, so its required count stays zero.
const QString kRequired = QStringLiteral("SELECT site_id, COALESCE(SUM(simultaneous_guards), 0) FROM posts "
                                         "WHERE is_active = 1%1 GROUP BY site_id");
// People, not assignments: a person with two live assignments on one site stands there once.
const QString kAssigned =
    QStringLiteral("SELECT site_id, COUNT(DISTINCT employee_id) FROM assignments WHERE date_from <= :day"
                   " AND (date_to IS NULL OR date_to >= :day)%1 GROUP BY site_id");
} // namespace

SiteStaffing siteStaffing(Database& db, const QString& siteId, const QDate& day) {
    SiteStaffing staffing;
    const QString one = QStringLiteral(" AND site_id = :s");
    QSqlQuery required = db.run(kRequired.arg(one), {{QStringLiteral(":s"), siteId}});
    // With the site filter the grouped query returns at most one row; when it returns none, the
    // figure stays zero.
    if (required.next()) {
        staffing.required = required.value(1).toLongLong();
    }
    // One ISO-text :day feeds both conditions of kAssigned, so an assignment counts when it
    // started on or before the day and has no end or ends on or after it.
    QSqlQuery assigned = db.run(kAssigned.arg(one), {{QStringLiteral(":s"), siteId},
                                                     {QStringLiteral(":day"), day.toString(Qt::ISODate)}});
    if (assigned.next()) {
        staffing.assigned = assigned.value(1).toLongLong();
    }
    return staffing;
}

std::map<QString, SiteStaffing> allSiteStaffing(Database& db, const QDate& day) {
    std::map<QString, SiteStaffing> out;
    // The map's keys are the union of the sites seen by both queries; a site seen by only one of
    // them keeps zero for the other figure.
    QSqlQuery required = db.run(kRequired.arg(QString()));
    while (required.next()) {
        out[required.value(0).toString()].required = required.value(1).toLongLong();
    }
    QSqlQuery assigned =
        db.run(kAssigned.arg(QString()), {{QStringLiteral(":day"), day.toString(Qt::ISODate)}});
    while (assigned.next()) {
        out[assigned.value(0).toString()].assigned = assigned.value(1).toLongLong();
    }
    return out;
}

std::optional<QString> defaultTemplateId(Database& db) {
    // When several active non-administrative templates are marked default, the lowest sort_order
    // wins, then the lowest id.
    const QVariant id =
        db.scalar(QStringLiteral("SELECT id FROM payroll_templates WHERE is_default = 1 AND is_active = 1"
                                 " AND is_administrative = 0 ORDER BY sort_order, id LIMIT 1"));
    if (!id.isValid()) {
        return std::nullopt;
    }
    return id.toString();
}

std::optional<EffectiveTemplate> effectiveTemplate(Database& db, const QString& siteId) {
    QSqlQuery site =
        db.run(QStringLiteral("SELECT s.own_payroll_template_id, st.payroll_template_id FROM sites s"
                              " LEFT JOIN site_types st ON st.id = s.site_type_id WHERE s.id = :s"),
               {{QStringLiteral(":s"), siteId}});
    if (!site.next()) {
        return std::nullopt;
    }
    if (!site.value(0).isNull()) {
        return EffectiveTemplate{site.value(0).toString(), TemplateSource::Site};
    }
    // The LEFT JOIN keeps a site that has no type; its type column is then null and the chain
    // falls through to the default.
    if (!site.value(1).isNull()) {
        return EffectiveTemplate{site.value(1).toString(), TemplateSource::SiteType};
    }
    // Ends the site query before defaultTemplateId runs its own query on the same database.
    site.finish();
    if (const auto fallback = defaultTemplateId(db)) {
        return EffectiveTemplate{*fallback, TemplateSource::Default};
    }
    // A known site with no template anywhere gives an empty id with source None, unlike an unknown
    // site, which gives nothing.
    return EffectiveTemplate{};
}

QString templateSourceCode(TemplateSource source) {
    switch (source) {
    case TemplateSource::Site:
        return QStringLiteral("site");
    case TemplateSource::SiteType:
        return QStringLiteral("site_type");
    case TemplateSource::Default:
        return QStringLiteral("default");
    case TemplateSource::None:
        // None falls through to a null QString.
        break;
    }
    return {};
}

QString templateSourceTitle(TemplateSource source) {
    switch (source) {
    case TemplateSource::Site:
        return QStringLiteral("задан этому объекту");
    case TemplateSource::SiteType:
        return QStringLiteral("унаследован от типа объекта");
    case TemplateSource::Default:
        return QStringLiteral("шаблон по умолчанию");
    case TemplateSource::None:
        break;
    }
    return {};
}

} // namespace demo
