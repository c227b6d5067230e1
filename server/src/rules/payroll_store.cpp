/*
 * Keeps monthly pay sheets in the database and moves them through their life: generating draft
 * site sheets from the month's assignments, recalculating one sheet from timesheet hours, official
 * figures, advances, debts and typed cells, adding rows, and stepping status through draft,
 * 'review', approved and paid, or back to draft. Each public function works inside one Transaction
 * and commits as its last step. Rows copy an assignment's tariff as tariffOn resolves it from the
 * rate-change history, and that copy is also kept as the row's base. Recalculation writes
 * withholdings and uncovered advances; approval turns them into debt repayments and advance debts,
 * and returning to work reverses them.
 */
#include "rules/payroll_store.h"

#include "rules/audit.h"
#include "rules/official_contour.h"
#include "rules/org_figures.h"
#include "rules/timesheet_store.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

namespace demo::payroll {

namespace {

// An empty optional becomes a null QVariant rather than an empty string, so a missing template or
// rate reaches the bound column as no value at all.
QVariant textOrNull(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Anything that is not an array is serialised through toObject, so a scalar or null value turns
// into an empty object; callers here only pass arrays and objects built just before the call.
QString compact(const QJsonValue& v) {
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// A null column stays absent; any other value goes through toLongLong, so text that is not a
// number becomes 0 rather than absent.
std::optional<qint64> optInt(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// Null stays absent, and text that parseHours rejects is absent too, since parseHours itself
// returns an optional.
std::optional<std::int64_t> optHours(const QVariant& v) {
    return v.isNull() ? std::nullopt : parseHours(v.toString());
}

// A tariff as a row copies it: the stored values passed through untouched.
struct StoredTariff {
    // Every brace initialiser in this file fills these six fields in column order rate_mode,
    // period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target, so reordering
    // them would silently shift values between columns.
    QVariant mode;
    QVariant periodAmount;
    QVariant normHours;
    QVariant hourlyRate;
    QVariant targetAmount;
    QVariant factHours;
};

// One row of assignment_rate_changes: the date it takes effect, the tariff from that date on in
// `now`, and the tariff it replaced in `old`.
struct RateChange {
    QDate effective;
    StoredTariff now;
    StoredTariff old;
};

// The tariff in force on `day`: the latest change that took effect by then, else — when every change is
// later — the tariff the first change replaced, else the assignment's own (it never changed).
StoredTariff tariffOn(const StoredTariff& current, const std::vector<RateChange>& changes, const QDate& day) {
    // The loop keeps the last matching change, so `changes` must be sorted by effective date
    // ascending, as both queries that build it order them. Example: changes effective on the 10th
    // and the 20th with day the 15th yield the first change's `now`; day the 5th matches none and
    // yields the first change's `old`.
    const RateChange* inForce = nullptr;
    for (const RateChange& c : changes) {
        if (c.effective <= day) {
            inForce = &c;
        }
    }
    if (inForce != nullptr) {
        return inForce->now;
    }
    return changes.empty() ? current : changes.front().old;
}

// Reads three consecutive columns starting at `first` as last, first and middle name; the middle
// name is added only when it is non-null and non-empty, so a person without one gets no trailing
// space.
QString personName(const QSqlQuery& q, int first) {
    QStringList parts{q.value(first).toString(), q.value(first + 1).toString()};
    if (!q.value(first + 2).isNull() && !q.value(first + 2).toString().isEmpty()) {
        parts << q.value(first + 2).toString();
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Creates one draft site sheet for each active site and legal entity with assignments overlapping
// the month, optionally limited to rq.siteIds and rq.legalEntityId, and skips pairs that already
// have a site sheet for the month. Everything is written in one transaction, so an error on any
// sheet leaves none of them created.
GenerateReport generateMonth(Database& db, const GenerateRequest& rq, const IdSource& newId) {
    Transaction tx(db);
    GenerateReport report;
    report.year = rq.year;
    report.month = rq.month;
    const QDate first(rq.year, rq.month, 1);
    // Last day of the month: one month on from the 1st, minus a day; for month 2 of a leap year
    // this is the 29th.
    const QDate last = first.addMonths(1).addDays(-1);
    // The bounds are ISO text, which compares in date order, so the queries below test overlap as
    // date_from <= last and date_to either open or >= first.
    const Binds month{{QStringLiteral(":first"), first.toString(Qt::ISODate)},
                      {QStringLiteral(":last"), last.toString(Qt::ISODate)}};

    // Entity display names are used only in the reason text of skipped sheets.
    std::map<QString, QString> entityNames;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT id, COALESCE(short_name, name) FROM legal_entities"));
        while (q.next()) {
            entityNames[q.value(0).toString()] = q.value(1).toString();
        }
    }
    // Template titles by id, used only to fill the report for each sheet.
    std::map<QString, QString> templateTitles;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT id, title FROM payroll_templates"));
        while (q.next()) {
            templateTitles[q.value(0).toString()] = q.value(1).toString();
        }
    }
    // The tariff history of the month's assignments.
    std::map<QString, std::vector<RateChange>> changes;
    {
        // The ORDER BY puts each assignment's changes in effective order, with changed_at and id
        // breaking ties on the same day, which tariffOn relies on to pick the latest one in force.
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT c.assignment_id, c.effective_from, c.rate_mode, c.period_amount, c.norm_hours,"
                       " c.hourly_rate, c.target_amount, c.fact_hours_for_target, c.old_rate_mode,"
                       " c.old_period_amount, c.old_norm_hours, c.old_hourly_rate, c.old_target_amount,"
                       " c.old_fact_hours_for_target FROM assignment_rate_changes c"
                       " JOIN assignments a ON a.id = c.assignment_id"
                       " WHERE a.date_from <= :last AND (a.date_to IS NULL OR a.date_to >= :first)"
                       " ORDER BY c.assignment_id, c.effective_from, c.changed_at, c.id"),
                   month);
        while (q.next()) {
            // Columns 2 to 7 are the new tariff and 8 to 13 the tariff it replaced, matching the
            // StoredTariff field order.
            changes[q.value(0).toString()].push_back(
                {QDate::fromString(q.value(1).toString(), Qt::ISODate),
                 {q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)},
                 {q.value(8), q.value(9), q.value(10), q.value(11), q.value(12), q.value(13)}});
        }
    }
    // An assignment of the month with its tariff already resolved for the month and the post name
    // to copy into the row.
    struct Assignment {
        QString id;
        QString employeeId;
        QDate from;
        QString postName;
        StoredTariff tariff;
    };
    // site → legal entity → assignments, people in name order.
    std::map<QString, std::map<QString, std::vector<Assignment>>> bySite;
    {
        // Sorting by employee name, then id, then start date makes each (site, entity) list
        // name-ordered with a person's several assignments adjacent; the first appearance of each
        // person below decides their place in the sheet.
        QSqlQuery q = db.run(
            QStringLiteral("SELECT a.id, a.site_id, a.legal_entity_id, a.employee_id, a.date_from, p.name,"
                           " a.rate_mode, a.period_amount, a.norm_hours, a.hourly_rate, a.target_amount,"
                           " a.fact_hours_for_target FROM assignments a JOIN posts p ON p.id = a.post_id"
                           " JOIN employees e ON e.id = a.employee_id"
                           " WHERE a.date_from <= :last AND (a.date_to IS NULL OR a.date_to >= :first)"
                           " ORDER BY e.last_name, e.first_name, e.middle_name, e.id, a.date_from, a.id"),
            month);
        while (q.next()) {
            Assignment a{q.value(0).toString(),
                         q.value(3).toString(),
                         QDate::fromString(q.value(4).toString(), Qt::ISODate),
                         q.value(5).toString(),
                         {q.value(6), q.value(7), q.value(8), q.value(9), q.value(10), q.value(11)}};
            const auto found = changes.find(a.id);
            if (found != changes.end()) {
                // The tariff is taken on the later of the month's 1st and the assignment's start.
                // Example: an assignment starting on the 12th with a change effective on the 15th
                // uses the 12th, finds no change in force yet, and so gets the tariff that change
                // replaced.
                a.tariff = tariffOn(a.tariff, found->second, std::max(first, a.from));
            }
            // Grouped by site id, then legal entity id; std::map iterates entities in id order,
            // which sets the order of sheets within a site.
            bySite[q.value(1).toString()][q.value(2).toString()].push_back(std::move(a));
        }
    }
    // Only sheets with a site are loaded, so an administrative sheet for the same entity and month
    // never causes a site sheet to be skipped.
    std::map<std::pair<QString, QString>, QString> existing; // (site, entity) → sheet
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT id, site_id, legal_entity_id FROM payrolls"
                                            " WHERE year = :y AND month = :m AND site_id IS NOT NULL"),
                             {{QStringLiteral(":y"), rq.year}, {QStringLiteral(":m"), rq.month}});
        while (q.next()) {
            existing[{q.value(1).toString(), q.value(2).toString()}] = q.value(0).toString();
        }
    }
    // Norms for every site of the month, looked up per site below; a site missing from the map
    // gets a norm of 0.
    const std::map<QString, SiteNorm> norms = allSiteNorms(db, rq.year, rq.month);

    // The three inserts are prepared once and re-executed for every sheet, person and row.
    QSqlQuery insertSheet = db.prepare(QStringLiteral(
        "INSERT INTO payrolls (id, kind, site_id, legal_entity_id, year, month, template_id, status, "
        "norm_hours,"
        " employees_count, rows_count, created_at, created_by) VALUES (:id, 'site', :s, :le, :y, :m, :t,"
        " 'draft', :n, :ec, :rc, :at, :by)"));
    QSqlQuery insertPerson =
        db.prepare(QStringLiteral("INSERT INTO payroll_employees (id, payroll_id, employee_id, created_at)"
                                  " VALUES (:id, :p, :e, :at)"));
    QSqlQuery insertRow = db.prepare(QStringLiteral(
        "INSERT INTO payroll_rows (id, payroll_id, payroll_employee_id, employee_id, assignment_id, "
        "post_name,"
        " row_type, rate_mode, period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target,"
        " sort_order, created_at) VALUES (:id, :p, :pe, :e, :a, :post, 'hourly', :m, :pa, :nh, :hr, :ta, :fh,"
        " :o, :at)"));
    // An empty user id is stored as no creator rather than as empty text.
    const QVariant by = rq.userId.isEmpty() ? QVariant() : QVariant(rq.userId);

    // Only active sites get sheets, so assignments at an inactive site are loaded but never
    // written.
    QSqlQuery sites = db.run(QStringLiteral("SELECT id, name, legal_entity_id FROM sites WHERE is_active = 1"
                                            " ORDER BY name, id"));
    // An empty request list means every active site is wanted.
    const QSet<QString> wanted(rq.siteIds.begin(), rq.siteIds.end());
    while (sites.next()) {
        const QString siteId = sites.value(0).toString();
        if (!wanted.isEmpty() && !wanted.contains(siteId)) {
            continue;
        }
        const QString siteName = sites.value(1).toString();
        std::map<QString, std::vector<Assignment>> groups;
        const auto found = bySite.find(siteId);
        if (found != bySite.end()) {
            groups = found->second;
        } else {
            // A site with no assignments in the month still gets one empty sheet under the site's
            // own legal entity, with zero people and rows.
            groups[sites.value(2).toString()] = {};
        }
        const auto norm = norms.find(siteId);
        const std::int64_t normHundredths = norm == norms.end() ? 0 : norm->second.effective();
        // The site's effective template, if any; without one the sheet stores no template and the
        // report shows an empty title.
        const std::optional<EffectiveTemplate> effective = effectiveTemplate(db, siteId);
        const std::optional<QString> templateId = effective ? effective->id : std::nullopt;
        for (const auto& [entity, assignments] : groups) {
            // The entity filter also applies to the empty fallback group, so a filtered request
            // can produce nothing for a site.
            if (!rq.legalEntityId.isEmpty() && entity != rq.legalEntityId) {
                continue;
            }
            GeneratedSite out;
            out.siteId = siteId;
            out.siteName = siteName;
            out.legalEntityId = entity;
            out.normHours = hoursText(normHundredths);
            if (templateId) {
                // operator[] on the title map gives an empty title for a template id that is not
                // in payroll_templates.
                out.templateTitle = templateTitles[*templateId];
            }
            // A (site, entity) pair that already has a sheet is reported with that sheet's id and
            // a reason naming the entity, counted as skipped, and nothing is written for it.
            const auto already = existing.find({siteId, entity});
            if (already != existing.end()) {
                out.payrollId = already->second;
                out.reason = QStringLiteral("ведомость объекта по юрлицу «%1» за этот месяц уже заведена")
                                 .arg(entityNames[entity]);
                ++report.skipped;
                report.sites.push_back(std::move(out));
                continue;
            }
            // The sheet id is taken before any insert because the person and row inserts reference
            // it.
            const QString payrollId = newId();
            // Builds the sheet's distinct employees in first-appearance order, which follows the
            // name order of the query; rowsOf starts each at 0 to number their rows later.
            std::vector<QString> people;
            std::map<QString, int> rowsOf;
            for (const Assignment& a : assignments) {
                if (rowsOf.find(a.employeeId) == rowsOf.end()) {
                    people.push_back(a.employeeId);
                    rowsOf[a.employeeId] = 0;
                }
            }
            // employees_count is the number of distinct people and rows_count the number of
            // assignments, since each assignment becomes exactly one row.
            Database::exec(insertSheet, {{QStringLiteral(":id"), payrollId},
                                         {QStringLiteral(":s"), siteId},
                                         {QStringLiteral(":le"), entity},
                                         {QStringLiteral(":y"), rq.year},
                                         {QStringLiteral(":m"), rq.month},
                                         {QStringLiteral(":t"), textOrNull(templateId)},
                                         {QStringLiteral(":n"), hoursText(normHundredths)},
                                         {QStringLiteral(":ec"), static_cast<int>(people.size())},
                                         {QStringLiteral(":rc"), static_cast<int>(assignments.size())},
                                         {QStringLiteral(":at"), rq.nowMs},
                                         {QStringLiteral(":by"), by}});
            // One payroll_employees entry per person; personIds maps each employee to the entry
            // their rows must point at.
            std::map<QString, QString> personIds;
            for (const QString& employee : people) {
                const QString id = newId();
                personIds[employee] = id;
                Database::exec(insertPerson, {{QStringLiteral(":id"), id},
                                              {QStringLiteral(":p"), payrollId},
                                              {QStringLiteral(":e"), employee},
                                              {QStringLiteral(":at"), rq.nowMs}});
            }
            // Each assignment becomes one 'hourly' row carrying the resolved tariff; sort_order
            // counts up per person, so someone with two assignments gets rows 1 and 2 in
            // start-date order.
            for (const Assignment& a : assignments) {
                Database::exec(insertRow, {{QStringLiteral(":id"), newId()},
                                           {QStringLiteral(":p"), payrollId},
                                           {QStringLiteral(":pe"), personIds[a.employeeId]},
                                           {QStringLiteral(":e"), a.employeeId},
                                           {QStringLiteral(":a"), a.id},
                                           {QStringLiteral(":post"), a.postName},
                                           {QStringLiteral(":m"), a.tariff.mode},
                                           {QStringLiteral(":pa"), a.tariff.periodAmount},
                                           {QStringLiteral(":nh"), a.tariff.normHours},
                                           {QStringLiteral(":hr"), a.tariff.hourlyRate},
                                           {QStringLiteral(":ta"), a.tariff.targetAmount},
                                           {QStringLiteral(":fh"), a.tariff.factHours},
                                           {QStringLiteral(":o"), ++rowsOf[a.employeeId]},
                                           {QStringLiteral(":at"), rq.nowMs}});
            }
            // The tariff each row starts with is also its base: a change in the sheet later leaves it behind.
            db.run(
                QStringLiteral("UPDATE payroll_rows SET base_rate_mode = rate_mode, base_period_amount ="
                               " period_amount, base_norm_hours = norm_hours, base_hourly_rate = hourly_rate,"
                               " base_target_amount = target_amount, base_fact_hours_for_target ="
                               " fact_hours_for_target WHERE payroll_id = :p"),
                {{QStringLiteral(":p"), payrollId}});
            // The audit entry records the status moving from nothing to draft.
            writeAudit(db,
                       {rq.userId, QStringLiteral("payroll"), payrollId, QStringLiteral("generate"),
                        QJsonObject{{QStringLiteral("status"),
                                     QJsonObject{{QStringLiteral("from"), QJsonValue()},
                                                 {QStringLiteral("to"), QStringLiteral("draft")}}}},
                        QString()},
                       rq.nowMs);
            // Counts go both to the sheet's own entry and to the report totals, which only include
            // created sheets.
            out.payrollId = payrollId;
            out.created = true;
            out.employees = static_cast<int>(people.size());
            out.rows = static_cast<int>(assignments.size());
            ++report.created;
            report.employees += out.employees;
            report.rows += out.rows;
            report.sites.push_back(std::move(out));
        }
    }
    // The summary uses official::counted to pick the right word form for each count of created
    // sheets and skipped sites.
    report.summary = QStringLiteral("Заведено: %1, пропущено: %2")
                         .arg(official::counted(report.created, QStringLiteral("ведомость"),
                                                QStringLiteral("ведомости"), QStringLiteral("ведомостей")),
                              official::counted(report.skipped, QStringLiteral("объект"),
                                                QStringLiteral("объекта"), QStringLiteral("объектов")));
    // Committing after the loop makes the whole month's generation one unit.
    tx.commit();
    return report;
}

// Recomputes every row and person of one sheet and writes the results, the sheet totals and an
// audit of the changed totals. The inputs for each person are gathered into a PersonInput first;
// calculatePerson does the arithmetic, and this function only reads and writes.
RecalcReport recalculate(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs) {
    Transaction tx(db);
    const Binds self{{QStringLiteral(":p"), payrollId}};
    QSqlQuery head =
        db.run(QStringLiteral("SELECT site_id, legal_entity_id, year, month, template_id, accrued,"
                              " total_payout, config_version, official_period_id"
                              " FROM payrolls WHERE id = :p"),
               self);
    // An unknown sheet id throws, so nothing after this point runs for it.
    if (!head.next()) {
        throw DatabaseError("recalculating a pay sheet that does not exist");
    }
    // A sheet without a site, as created by createAdministrativeSheet, keeps an empty site id,
    // which later skips the norm and timesheet lookups.
    const QString siteId = head.value(0).isNull() ? QString() : head.value(0).toString();
    const QString entity = head.value(1).toString();
    const int year = head.value(2).toInt();
    const int month = head.value(3).toInt();
    const QVariant templateId = head.value(4);
    // The totals before recalculation, kept to audit what this run changes.
    const QJsonObject before{{QStringLiteral("accrued"), head.value(5).toLongLong()},
                             {QStringLiteral("total_payout"), head.value(6).toLongLong()},
                             {QStringLiteral("config_version"), QJsonValue::fromVariant(head.value(7))},
                             {QStringLiteral("official_period_id"), QJsonValue::fromVariant(head.value(8))}};
    // Binds for the advances query: the sheet, its year and month, and its legal entity.
    const Binds period{{QStringLiteral(":p"), payrollId},
                       {QStringLiteral(":y"), year},
                       {QStringLiteral(":m"), month},
                       {QStringLiteral(":le"), entity}};

    // The site's norm and the timesheet's hours of each assignment.
    std::optional<std::int64_t> siteNormHours;
    std::map<QString, std::int64_t> timesheetHours;
    if (!siteId.isEmpty()) {
        // Only site sheets get a norm; for others it stays absent and the sheet's norm_hours is
        // written as null below.
        siteNormHours = siteNorm(db, siteId, year, month).effective();
        if (const auto ts = timesheet::findPeriod(db, siteId, year, month)) {
            // By-shift timesheets are read cell by cell, skipping cells without hours; other
            // timesheets are read from their month totals.
            const QString sql =
                ts->mode == timesheet::EntryMode::ByShift
                    ? QStringLiteral("SELECT assignment_id, hours FROM timesheet_cells"
                                     " WHERE period_id = :t AND hours IS NOT NULL")
                    : QStringLiteral(
                          "SELECT assignment_id, hours FROM timesheet_month_totals WHERE period_id = :t");
            QSqlQuery q = db.run(sql, {{QStringLiteral(":t"), ts->id}});
            while (q.next()) {
                // Hours add up per assignment across all its cells; text parseHours rejects counts
                // as 0 rather than failing the sum.
                timesheetHours[q.value(0).toString()] += parseHours(q.value(1).toString()).value_or(0);
            }
        }
    }

    // The month's official period and the own rows of the sheet's people in it.
    QVariant officialPeriod = db.scalar(
        QStringLiteral("SELECT id FROM official_periods WHERE payroll_year = :y AND payroll_month = :m"
                       " ORDER BY date_from LIMIT 1"),
        {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    std::map<QString, Official> officialOf;
    if (officialPeriod.isValid()) {
        // Own rows are those of the official period that were not carried in and belong to an
        // employee of this sheet; this condition is shared by the tranche and row queries.
        const Binds rowsOf{{QStringLiteral(":o"), officialPeriod}, {QStringLiteral(":p"), payrollId}};
        const QString own =
            QStringLiteral(" r.period_id = :o AND r.is_carried_in = 0 AND r.employee_id IN"
                           " (SELECT employee_id FROM payroll_employees WHERE payroll_id = :p)");
        std::map<QString, std::vector<official::Tranche>> tranches;
        // Per tranche: its kind, amount, whether it is paid, whether it is itself a reversal and
        // whether another tranche reverses it, which official::rowFigures uses to build the row's
        // figures.
        QSqlQuery t =
            db.run(QStringLiteral("SELECT t.row_id, t.kind, t.amount, t.paid_at IS NOT NULL,"
                                  " t.reversal_of_id IS NOT NULL, EXISTS (SELECT 1 FROM"
                                  " official_tranches x WHERE x.reversal_of_id = t.id)"
                                  " FROM official_tranches t JOIN official_rows r ON r.id = t.row_id"
                                  " WHERE") +
                       own,
                   rowsOf);
        while (t.next()) {
            tranches[t.value(0).toString()].push_back(
                {official::trancheKindFromCode(t.value(1).toString()).value_or(official::TrancheKind::Main),
                 t.value(2).toLongLong(), t.value(3).toBool(), t.value(4).toBool(), t.value(5).toBool()});
        }
        QSqlQuery r = db.run(
            QStringLiteral("SELECT r.id, r.employee_id, r.gross, r.writ_percent FROM official_rows r WHERE") +
                own,
            rowsOf);
        while (r.next()) {
            // A null writ percent means none; otherwise the text goes through
            // official::parsePercent.
            const std::optional<int> percent =
                r.value(3).isNull() ? std::nullopt : official::parsePercent(r.value(3).toString());
            const official::Figures f =
                official::rowFigures(r.value(2).toLongLong(), percent, tranches[r.value(0).toString()]);
            // The stored rest is what is payable minus what is already paid, from the figures
            // official::rowFigures computed.
            officialOf[r.value(1).toString()] = Official{true, true, f.paid, f.payable - f.paid};
        }
    }

    // The people of the sheet and every sheet of theirs in the month, for the home decisions.
    struct Person {
        QString id;
        QString employeeId;
        QString name;
        PersonInput in;
        std::vector<QString> rowIds;
        std::vector<bool> hourlyRows;
        std::vector<PersonSheet> sheets;
    };
    std::vector<Person> people;
    std::map<QString, std::size_t> byPersonId;
    std::map<QString, std::size_t> byEmployee;
    {
        QSqlQuery q =
            db.run(QStringLiteral("SELECT pe.id, pe.employee_id, e.last_name, e.first_name, e.middle_name"
                                  " FROM payroll_employees pe JOIN employees e ON e.id = pe.employee_id"
                                  " WHERE pe.payroll_id = :p"
                                  " ORDER BY e.last_name, e.first_name, e.middle_name, e.id"),
                   self);
        while (q.next()) {
            Person p;
            p.id = q.value(0).toString();
            p.employeeId = q.value(1).toString();
            p.name = personName(q, 2);
            p.in.legalEntityId = entity;
            p.in.siteNorm = siteNormHours;
            // Every person is marked as linked when the month has an official period, even without
            // an own official row; a person who has one gets the whole entry found above instead.
            p.in.official.linked = officialPeriod.isValid();
            const auto official = officialOf.find(p.employeeId);
            if (official != officialOf.end()) {
                p.in.official = official->second;
            }
            // Both maps point into `people` by index, taken before the push so the index is that
            // of the element being added.
            byPersonId[p.id] = people.size();
            byEmployee[p.employeeId] = people.size();
            people.push_back(std::move(p));
        }
    }
    {
        // Rows come in sort order, then id, which is the order they reach calculatePerson and are
        // written back.
        QSqlQuery q = db.run(
            QStringLiteral("SELECT id, payroll_employee_id, assignment_id, post_name, row_type, rate_mode,"
                           " period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target,"
                           " salary_amount, hours_set, is_excluded, rate_change_basis, base_rate_mode,"
                           " base_period_amount, base_norm_hours, base_hourly_rate, base_target_amount,"
                           " base_fact_hours_for_target FROM payroll_rows WHERE payroll_id = :p"
                           " ORDER BY sort_order, id"),
            self);
        while (q.next()) {
            const auto owner = byPersonId.find(q.value(1).toString());
            // A row whose person entry is not one of this sheet's is ignored.
            if (owner == byPersonId.end()) {
                continue;
            }
            RowInput row;
            // Any row type other than "salary" is treated as hourly.
            row.type = q.value(4).toString() == QLatin1String("salary") ? RowType::Salary : RowType::Hourly;
            // The label is the stored post name when present, otherwise a fixed title depending on
            // the row type.
            row.label = !q.value(3).isNull()          ? q.value(3).toString()
                        : row.type == RowType::Salary ? QStringLiteral("Оклад")
                                                      : QStringLiteral("Почасовая строка");
            // A missing or unknown rate mode falls back to ByPeriod.
            row.mode = rateModeFromCode(q.value(5).toString()).value_or(RateMode::ByPeriod);
            row.periodAmount = optInt(q.value(6));
            row.normHours = optHours(q.value(7));
            row.hourlyRate =
                q.value(8).isNull() ? std::nullopt : std::optional<QString>(q.value(8).toString());
            row.targetAmount = optInt(q.value(9));
            row.targetHours = optHours(q.value(10));
            row.salaryAmount = optInt(q.value(11));
            // Hours set on the row win; only when none are set are the timesheet hours of its
            // assignment used. Set hours that parseHours rejects leave the row without hours and
            // do not fall back to the timesheet.
            if (!q.value(12).isNull()) {
                row.hours = parseHours(q.value(12).toString());
            } else if (!q.value(2).isNull()) {
                const auto found = timesheetHours.find(q.value(2).toString());
                if (found != timesheetHours.end()) {
                    row.hours = found->second;
                }
            }
            row.excluded = q.value(13).toInt() != 0;
            // The base tariff is passed only when the row has a rate-change basis and a base mode;
            // the hourly rate, column 18, comes last in the BaseTariff initialiser, after the
            // target columns 19 and 20.
            if (!q.value(14).isNull() && !q.value(15).isNull()) {
                row.beforeChange = BaseTariff{
                    rateModeFromCode(q.value(15).toString()).value_or(RateMode::ByPeriod),
                    optInt(q.value(16)),
                    optHours(q.value(17)),
                    optInt(q.value(19)),
                    optHours(q.value(20)),
                    q.value(18).isNull() ? std::nullopt : std::optional<QString>(q.value(18).toString())};
            }
            Person& p = people[owner->second];
            p.in.rows.push_back(row);
            p.rowIds.push_back(q.value(0).toString());
            p.hourlyRows.push_back(row.type == RowType::Hourly);
        }
    }
    {
        // Advances of the sheet's people for the same month and legal entity, excluding cancelled
        // ones, summed per employee.
        QSqlQuery q = db.run(
            QStringLiteral(
                "SELECT employee_id, SUM(amount) FROM recipient_advances WHERE year = :y AND month = :m"
                " AND legal_entity_id = :le AND cancelled_at IS NULL AND employee_id IN"
                " (SELECT employee_id FROM payroll_employees WHERE payroll_id = :p) GROUP BY employee_id"),
            period);
        while (q.next()) {
            people[byEmployee[q.value(0).toString()]].in.advances = q.value(1).toLongLong();
        }
    }
    {
        // Active debts of the sheet's people owed to this legal entity, with the type's title
        // where debt_types has one, else the type code.
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT d.id, d.employee_id, d.debt_type, COALESCE(t.title, d.debt_type), d.status,"
                       " d.legal_entity_id, d.outstanding, d.schedule_value, d.created_at FROM debts d"
                       " LEFT JOIN debt_types t ON t.code = d.debt_type WHERE d.status = 'active'"
                       " AND d.legal_entity_id = :le AND d.employee_id IN"
                       " (SELECT employee_id FROM payroll_employees WHERE payroll_id = :p)"),
                   {{QStringLiteral(":le"), entity}, {QStringLiteral(":p"), payrollId}});
        while (q.next()) {
            Debt d;
            d.id = q.value(0).toString();
            d.type = q.value(2).toString();
            d.title = q.value(3).toString();
            d.status = q.value(4).toString();
            d.legalEntityId = q.value(5).toString();
            d.outstanding = q.value(6).toLongLong();
            d.schedule = optInt(q.value(7));
            d.createdAt = q.value(8).toLongLong();
            people[byEmployee[q.value(1).toString()]].in.debts.push_back(std::move(d));
        }
    }
    {
        // Typed cells in the order of the sheet's template (columns it does not show last, by the catalogue).
        QSqlQuery q =
            db.run(QStringLiteral("SELECT pc.payroll_employee_id, pc.column_code, pc.amount, c.kind,"
                                  " COALESCE(tc.title_override, c.title) FROM payroll_cells pc"
                                  " JOIN payroll_employees pe ON pe.id = pc.payroll_employee_id"
                                  " JOIN payroll_columns c ON c.code = pc.column_code"
                                  " LEFT JOIN payroll_template_columns tc ON tc.template_id = :t"
                                  " AND tc.column_code = pc.column_code WHERE pe.payroll_id = :p"
                                  " ORDER BY COALESCE(tc.position, 1000 + c.sort_order), pc.column_code"),
                   {{QStringLiteral(":t"), templateId}, {QStringLiteral(":p"), payrollId}});
        // The sort key puts template columns by their position and all others after them by
        // catalogue order: a template column at position 3 comes before a column outside the
        // template with sort order 5, which sorts as 1005.
        while (q.next()) {
            const auto owner = byPersonId.find(q.value(0).toString());
            if (owner == byPersonId.end()) {
                continue;
            }
            const TypedCell cell{q.value(1).toString(), q.value(4).toString(), q.value(2).toLongLong()};
            const QString kind = q.value(3).toString();
            // Only accrual and deduction cells reach the calculation; cells of any other column
            // kind are dropped.
            if (kind == QLatin1String("accrual")) {
                people[owner->second].in.accrualCells.push_back(cell);
            } else if (kind == QLatin1String("deduction")) {
                people[owner->second].in.deductionCells.push_back(cell);
            }
        }
    }
    {
        // Every person entry in any sheet of the month, of any legal entity, for employees of this
        // sheet, this sheet included, with the latest start date among the assignments behind that
        // entry's rows; a sheet without a site gets a fixed name instead of a site name.
        QSqlQuery q = db.run(
            QStringLiteral(
                "SELECT pe.employee_id, p.id, p.legal_entity_id, COALESCE(s.name, 'Аппарат управления'),"
                " COALESCE(le.short_name, le.name), MAX(a.date_from) FROM payroll_employees pe"
                " JOIN payrolls p ON p.id = pe.payroll_id LEFT JOIN sites s ON s.id = p.site_id"
                " JOIN legal_entities le ON le.id = p.legal_entity_id"
                " LEFT JOIN payroll_rows r ON r.payroll_id = p.id AND r.payroll_employee_id = pe.id"
                " LEFT JOIN assignments a ON a.id = r.assignment_id"
                " WHERE p.year = :y AND p.month = :m AND pe.employee_id IN"
                " (SELECT employee_id FROM payroll_employees WHERE payroll_id = :p)"
                " GROUP BY pe.id"),
            {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}, {QStringLiteral(":p"), payrollId}});
        while (q.next()) {
            PersonSheet s;
            s.payrollId = q.value(1).toString();
            s.legalEntityId = q.value(2).toString();
            // The display name joins the site name and the entity name with a comma.
            s.name = QStringLiteral("%1, %2").arg(q.value(3).toString(), q.value(4).toString());
            if (!q.value(5).isNull()) {
                s.latestAssignment = QDate::fromString(q.value(5).toString(), Qt::ISODate);
            }
            people[byEmployee[q.value(0).toString()]].sheets.push_back(std::move(s));
        }
    }

    // Calculate and write.
    QSqlQuery writeRow = db.prepare(
        QStringLiteral("UPDATE payroll_rows SET hours_used = :h, rate = :r, norm_used = :n, accrued = :a,"
                       " accrued_before_penalty = :bp WHERE id = :id"));
    QSqlQuery writePerson = db.prepare(QStringLiteral(
        "UPDATE payroll_employees SET accruals_total = :acc, official_paid = :op, official_rest = :or,"
        " no_official_row = :nor, unofficial_base = :base, advance_total = :adv, after_advance = :aa,"
        " deductions_total = :ded, total_payout = :tot, advance_uncovered = :unc, flag_zeroed_by_cascade = "
        ":z,"
        " amounts = :am, withholdings = :w, flags = :f, review_notes = :rn, explain = :ex,"
        " is_entity_home = :eh, entity_home_payroll_id = :ehp, is_official_home = :oh,"
        " official_home_payroll_id = :ohp, calculated_at = :at, version = version + 1 WHERE id = :id"));
    RecalcReport report;
    report.payrollId = payrollId;
    report.configVersion = QString::fromLatin1(kConfigVersion);
    // Excluded rows are counted for the sheet but left out of its accrued total and fact hours.
    int excluded = 0;
    // Stays absent when no counted hourly row has hours, so the sheet's fact_hours is written as
    // null rather than zero.
    std::optional<std::int64_t> factHours;
    for (Person& p : people) {
        // homeSheets decides from all of the person's sheets of the month whether this sheet is
        // their home for the entity and for the official part; that decision is part of the input
        // to calculatePerson.
        p.in.home = homeSheets(p.sheets, payrollId);
        const PersonResult r = calculatePerson(p.in);
        // Row results are taken by position, so r.rows must be in the same order as p.rowIds.
        for (std::size_t i = 0; i < p.rowIds.size(); ++i) {
            const RowResult& row = r.rows[i];
            Database::exec(
                writeRow,
                {{QStringLiteral(":h"), row.hoursUsed ? QVariant(hoursText(*row.hoursUsed)) : QVariant()},
                 {QStringLiteral(":r"), textOrNull(row.rate)},
                 {QStringLiteral(":n"), row.normUsed ? QVariant(hoursText(*row.normUsed)) : QVariant()},
                 {QStringLiteral(":a"), row.accrued},
                 {QStringLiteral(":bp"), row.accruedBeforePenalty
                                             ? QVariant::fromValue<qint64>(*row.accruedBeforePenalty)
                                             : QVariant()},
                 {QStringLiteral(":id"), p.rowIds[i]}});
            // An excluded row still gets its computed values written; it only stays out of the
            // sheet totals.
            if (p.in.rows[i].excluded) {
                ++excluded;
                continue;
            }
            // Sheet accrued totals the counted rows' accruals; hours are added only for hourly
            // rows that produced hours.
            report.accrued += row.accrued;
            if (p.hourlyRows[i] && row.hoursUsed) {
                factHours = factHours.value_or(0) + *row.hoursUsed;
            }
        }
        QJsonObject amounts;
        // Amounts are stored as one JSON object keyed by column code.
        for (const auto& [code, amount] : r.amounts) {
            amounts.insert(code, amount);
        }
        QJsonArray withholdings;
        for (const Withholding& w : r.withholdings) {
            withholdings.append(QJsonObject{{QStringLiteral("debt_id"), w.debtId},
                                            {QStringLiteral("column"), w.column},
                                            {QStringLiteral("amount"), w.amount}});
        }
        // The person's results are stored, their list parts as compact JSON, and version is bumped
        // on each write.
        Database::exec(
            writePerson,
            {{QStringLiteral(":acc"), r.accrualsTotal},
             {QStringLiteral(":op"), r.officialPaid},
             {QStringLiteral(":or"), r.officialRest},
             {QStringLiteral(":nor"), r.noOfficialRow ? 1 : 0},
             {QStringLiteral(":base"), r.base},
             {QStringLiteral(":adv"), r.advanceTotal},
             {QStringLiteral(":aa"), r.afterAdvance},
             {QStringLiteral(":ded"), r.deductionsTotal},
             {QStringLiteral(":tot"), r.totalPayout},
             {QStringLiteral(":unc"), r.advanceUncovered},
             {QStringLiteral(":z"), r.zeroedByCascade ? 1 : 0},
             {QStringLiteral(":am"), compact(amounts)},
             {QStringLiteral(":w"), compact(withholdings)},
             {QStringLiteral(":f"), compact(QJsonArray::fromStringList(r.flags))},
             {QStringLiteral(":rn"), compact(QJsonArray::fromStringList(r.reviewNotes))},
             {QStringLiteral(":ex"), compact(explainJson(r.explain))},
             {QStringLiteral(":eh"), p.in.home.entity ? 1 : 0},
             {QStringLiteral(":ehp"), p.in.home.entity ? QVariant() : QVariant(p.in.home.entitySheetId)},
             {QStringLiteral(":oh"), p.in.home.official ? 1 : 0},
             {QStringLiteral(":ohp"), p.in.home.official ? QVariant() : QVariant(p.in.home.officialSheetId)},
             {QStringLiteral(":at"), nowMs},
             {QStringLiteral(":id"), p.id}});
        // Sheet payout is the sum of every person's payout; rows counts all rows, excluded ones
        // included.
        report.totalPayout += r.totalPayout;
        report.rows += static_cast<int>(p.rowIds.size());
        // People with notes from calculatePerson are listed in the report by employee id and name.
        if (!r.reviewNotes.isEmpty()) {
            report.review.push_back({p.employeeId, p.name, r.reviewNotes});
        }
    }
    report.employees = static_cast<int>(people.size());

    // The sheet's official period, norm, fact hours, counts and totals are replaced with this
    // run's values, and its version is bumped.
    db.run(
        QStringLiteral("UPDATE payrolls SET official_period_id = :o, norm_hours = :n, fact_hours = :f,"
                       " employees_count = :ec, rows_count = :rc, excluded_rows = :x, accrued = :a,"
                       " total_payout = :t, calculated_at = :at, config_version = :cv, version = version + 1"
                       " WHERE id = :p"),
        {{QStringLiteral(":o"), officialPeriod.isValid() ? officialPeriod : QVariant()},
         {QStringLiteral(":n"), siteNormHours ? QVariant(hoursText(*siteNormHours)) : QVariant()},
         {QStringLiteral(":f"), factHours ? QVariant(hoursText(*factHours)) : QVariant()},
         {QStringLiteral(":ec"), report.employees},
         {QStringLiteral(":rc"), report.rows},
         {QStringLiteral(":x"), excluded},
         {QStringLiteral(":a"), report.accrued},
         {QStringLiteral(":t"), report.totalPayout},
         {QStringLiteral(":at"), nowMs},
         {QStringLiteral(":cv"), report.configVersion},
         {QStringLiteral(":p"), payrollId}});
    // Audited changes are worked out by fieldChanges from the totals read at the start and the
    // ones just written.
    const QJsonObject after{{QStringLiteral("accrued"), report.accrued},
                            {QStringLiteral("total_payout"), report.totalPayout},
                            {QStringLiteral("config_version"), report.configVersion},
                            {QStringLiteral("official_period_id"), QJsonValue::fromVariant(officialPeriod)}};
    writeAudit(db,
               {userId, QStringLiteral("payroll"), payrollId, QStringLiteral("recalculate"),
                fieldChanges(before, after), QString()},
               nowMs);

    // official::counted picks the word form for the head count and official::rubles formats the
    // payout.
    report.summary = QStringLiteral("Пересчитано: %1, к выплате %2")
                         .arg(official::counted(report.employees, QStringLiteral("человек"),
                                                QStringLiteral("человека"), QStringLiteral("человек")),
                              official::rubles(report.totalPayout));
    // The number of people with notes is appended only when there are any.
    if (!report.review.empty()) {
        report.summary += QStringLiteral("; в разбор попало %1").arg(report.review.size());
    }
    tx.commit();
    return report;
}

namespace {

// Audits a status step as a from/to pair with no basis text.
void stepAudit(Database& db, const QString& payrollId, const QString& action, const QString& from,
               const QString& to, const QString& userId, qint64 nowMs) {
    writeAudit(db,
               {userId, QStringLiteral("payroll"), payrollId, action,
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}}},
                QString()},
               nowMs);
}

// An empty user id becomes a null variant, so who-columns get no value instead of empty text.
QVariant userOrNull(const QString& userId) {
    return userId.isEmpty() ? QVariant() : QVariant(userId);
}

} // namespace

// Creates the one administrative sheet of a legal entity for a month, with one salary row per
// SalaryRow. It returns nothing and writes nothing when that sheet already exists, else the new
// sheet's id.
std::optional<QString> createAdministrativeSheet(Database& db, int year, int month,
                                                 const QString& legalEntityId,
                                                 const std::vector<SalaryRow>& rows, const QString& userId,
                                                 qint64 nowMs, const IdSource& newId) {
    Transaction tx(db);
    const Binds key{
        {QStringLiteral(":le"), legalEntityId}, {QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}};
    // The existence check and the insert run in the same transaction.
    if (db.scalar(QStringLiteral("SELECT 1 FROM payrolls WHERE kind = 'admin' AND legal_entity_id = :le"
                                 " AND year = :y AND month = :m"),
                  key)
            .isValid()) {
        return std::nullopt;
    }
    // The first active administrative template by sort order, or no template when none exists.
    const QVariant templateId =
        db.scalar(QStringLiteral("SELECT id FROM payroll_templates WHERE is_administrative = 1 AND is_active "
                                 "= 1 ORDER BY sort_order LIMIT 1"));
    const QString id = newId();
    db.run(
        QStringLiteral("INSERT INTO payrolls (id, kind, site_id, legal_entity_id, year, month, template_id,"
                       " status, employees_count, rows_count, created_at, created_by) VALUES (:id, 'admin',"
                       " NULL, :le, :y, :m, :t, 'draft', :n, :r, :at, :by)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":le"), legalEntityId},
         {QStringLiteral(":y"), year},
         {QStringLiteral(":m"), month},
         {QStringLiteral(":t"), templateId.isValid() ? templateId : QVariant()},
         {QStringLiteral(":n"), static_cast<int>(rows.size())},
         {QStringLiteral(":r"), static_cast<int>(rows.size())},
         {QStringLiteral(":at"), nowMs},
         {QStringLiteral(":by"), userOrNull(userId)}});
    QSqlQuery person = db.prepare(QStringLiteral(
        "INSERT INTO payroll_employees (id, payroll_id, employee_id, created_at) VALUES (:id, :p, :e, :at)"));
    QSqlQuery row = db.prepare(QStringLiteral(
        "INSERT INTO payroll_rows (id, payroll_id, payroll_employee_id, employee_id, post_name, row_type,"
        " salary_amount, sort_order, created_at) VALUES (:id, :p, :pe, :e, :post, 'salary', :a, 1, :at)"));
    // Each SalaryRow gets a new payroll_employees entry, even when two rows name the same
    // employee.
    for (const SalaryRow& r : rows) {
        const QString personId = newId();
        Database::exec(person, {{QStringLiteral(":id"), personId},
                                {QStringLiteral(":p"), id},
                                {QStringLiteral(":e"), r.employeeId},
                                {QStringLiteral(":at"), nowMs}});
        Database::exec(row,
                       {{QStringLiteral(":id"), newId()},
                        {QStringLiteral(":p"), id},
                        {QStringLiteral(":pe"), personId},
                        {QStringLiteral(":e"), r.employeeId},
                        {QStringLiteral(":post"), r.postName.isEmpty() ? QVariant() : QVariant(r.postName)},
                        {QStringLiteral(":a"), r.amount},
                        {QStringLiteral(":at"), nowMs}});
    }
    // Audited as created with no prior status to draft.
    stepAudit(db, id, QStringLiteral("create"), QString(), QStringLiteral("draft"), userId, nowMs);
    tx.commit();
    return id;
}

// Adds one row to an existing sheet, creating the employee's entry in the sheet when missing, and
// returns the new row's id. Without an assignment the row is a salary row; with one, it is an
// hourly row with the tariff in force for the month, copied both as the row's tariff and as its
// base.
QString addRow(Database& db, const QString& payrollId, const NewRow& row, qint64 nowMs,
               const IdSource& newId) {
    Transaction tx(db);
    QSqlQuery head = db.run(QStringLiteral("SELECT year, month FROM payrolls WHERE id = :p"),
                            {{QStringLiteral(":p"), payrollId}});
    // An unknown sheet throws, so nothing is written.
    if (!head.next()) {
        throw DatabaseError("adding a row to a pay sheet that does not exist");
    }
    // The sheet's first day, used as the earliest date the tariff is looked up on.
    const QDate first(head.value(0).toInt(), head.value(1).toInt(), 1);
    QVariant personId = db.scalar(
        QStringLiteral("SELECT id FROM payroll_employees WHERE payroll_id = :p AND employee_id = :e"),
        {{QStringLiteral(":p"), payrollId}, {QStringLiteral(":e"), row.employeeId}});
    // The employee's existing entry is reused, so the sheet keeps one entry per employee when rows
    // are added through this function.
    if (!personId.isValid()) {
        personId = newId();
        db.run(QStringLiteral("INSERT INTO payroll_employees (id, payroll_id, employee_id, created_at)"
                              " VALUES (:id, :p, :e, :at)"),
               {{QStringLiteral(":id"), personId},
                {QStringLiteral(":p"), payrollId},
                {QStringLiteral(":e"), row.employeeId},
                {QStringLiteral(":at"), nowMs}});
    }
    // The next sort order is one past the person's largest, or 1 when they have no rows; the query
    // runs even when a sort order was given, because value_or evaluates its argument first.
    const int sortOrder = row.sortOrder.value_or(
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM payroll_rows"
                                 " WHERE payroll_employee_id = :pe"),
                  {{QStringLiteral(":pe"), personId}})
            .toInt());
    const QString id = newId();
    // A row without an assignment is a salary row; a missing salary amount is stored as 0, and the
    // hours are stored as set hours when given.
    if (row.assignmentId.isEmpty()) {
        db.run(QStringLiteral(
                   "INSERT INTO payroll_rows (id, payroll_id, payroll_employee_id, employee_id, row_type,"
                   " salary_amount, hours_set, sort_order, created_at) VALUES (:id, :p, :pe, :e,"
                   " 'salary', :a, :h, :o, :at)"),
               {{QStringLiteral(":id"), id},
                {QStringLiteral(":p"), payrollId},
                {QStringLiteral(":pe"), personId},
                {QStringLiteral(":e"), row.employeeId},
                {QStringLiteral(":a"), row.salaryAmount ? QVariant(*row.salaryAmount) : QVariant(0)},
                {QStringLiteral(":h"), row.hours ? QVariant(*row.hours) : QVariant()},
                {QStringLiteral(":o"), sortOrder},
                {QStringLiteral(":at"), nowMs}});
    } else {
        // The assignment's start, post name and current stored tariff; an unknown assignment
        // throws.
        QSqlQuery a =
            db.run(QStringLiteral("SELECT a.date_from, p.name, a.rate_mode, a.period_amount, a.norm_hours,"
                                  " a.hourly_rate, a.target_amount, a.fact_hours_for_target FROM assignments"
                                  " a JOIN posts p ON p.id = a.post_id WHERE a.id = :a"),
                   {{QStringLiteral(":a"), row.assignmentId}});
        if (!a.next()) {
            throw DatabaseError("adding a row of an assignment that does not exist");
        }
        const QDate from = QDate::fromString(a.value(0).toString(), Qt::ISODate);
        StoredTariff tariff{a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7)};
        std::vector<RateChange> history;
        // The assignment's full change history in effective order, as tariffOn requires.
        QSqlQuery c =
            db.run(QStringLiteral("SELECT effective_from, rate_mode, period_amount, norm_hours, hourly_rate,"
                                  " target_amount, fact_hours_for_target, old_rate_mode, old_period_amount,"
                                  " old_norm_hours, old_hourly_rate, old_target_amount,"
                                  " old_fact_hours_for_target FROM assignment_rate_changes WHERE"
                                  " assignment_id = :a ORDER BY effective_from, changed_at, id"),
                   {{QStringLiteral(":a"), row.assignmentId}});
        while (c.next()) {
            history.push_back({QDate::fromString(c.value(0).toString(), Qt::ISODate),
                               {c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6)},
                               {c.value(7), c.value(8), c.value(9), c.value(10), c.value(11), c.value(12)}});
        }
        // Resolved as generateMonth does, on the later of the month's 1st and the assignment's
        // start.
        tariff = tariffOn(tariff, history, std::max(first, from));
        // The tariff it starts with is also its base, as for a generated row.
        db.run(QStringLiteral(
                   "INSERT INTO payroll_rows (id, payroll_id, payroll_employee_id, employee_id,"
                   " assignment_id, post_name, row_type, rate_mode, period_amount, norm_hours, hourly_rate,"
                   " target_amount, fact_hours_for_target, base_rate_mode, base_period_amount,"
                   " base_norm_hours, base_hourly_rate, base_target_amount, base_fact_hours_for_target,"
                   " hours_set, sort_order, created_at) VALUES (:id, :p, :pe, :e, :a, :post, 'hourly',"
                   " :m, :pa, :nh, :hr, :ta, :fh, :m, :pa, :nh, :hr, :ta, :fh, :h, :o, :at)"),
               {{QStringLiteral(":id"), id},
                {QStringLiteral(":p"), payrollId},
                {QStringLiteral(":pe"), personId},
                {QStringLiteral(":e"), row.employeeId},
                {QStringLiteral(":a"), row.assignmentId},
                {QStringLiteral(":post"), a.value(1)},
                {QStringLiteral(":m"), tariff.mode},
                {QStringLiteral(":pa"), tariff.periodAmount},
                {QStringLiteral(":nh"), tariff.normHours},
                {QStringLiteral(":hr"), tariff.hourlyRate},
                {QStringLiteral(":ta"), tariff.targetAmount},
                {QStringLiteral(":fh"), tariff.factHours},
                {QStringLiteral(":h"), row.hours ? QVariant(*row.hours) : QVariant()},
                {QStringLiteral(":o"), sortOrder},
                {QStringLiteral(":at"), nowMs}});
    }
    // Commits the person entry and the row together.
    tx.commit();
    return id;
}

// Moves a sheet to 'review', records who prepared it and when, and clears any second approval, so
// each submission needs a new second approval. The audit always records draft to 'review'; the
// current status is not read.
void submitSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs) {
    Transaction tx(db);
    db.run(QStringLiteral("UPDATE payrolls SET status = 'review', prepared_at = :at, prepared_by = :by,"
                          " second_approved_at = NULL, second_approved_by = NULL, version = version + 1"
                          " WHERE id = :p"),
           {{QStringLiteral(":at"), nowMs},
            {QStringLiteral(":by"), userOrNull(userId)},
            {QStringLiteral(":p"), payrollId}});
    stepAudit(db, payrollId, QStringLiteral("submit"), QStringLiteral("draft"), QStringLiteral("review"),
              userId, nowMs);
    tx.commit();
}

// Records a second approval while the status stays 'review', which is why the audit records
// 'review' on both sides.
void secondApproveSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs) {
    Transaction tx(db);
    db.run(QStringLiteral("UPDATE payrolls SET second_approved_at = :at, second_approved_by = :by,"
                          " version = version + 1 WHERE id = :p"),
           {{QStringLiteral(":at"), nowMs},
            {QStringLiteral(":by"), userOrNull(userId)},
            {QStringLiteral(":p"), payrollId}});
    stepAudit(db, payrollId, QStringLiteral("second_approve"), QStringLiteral("review"),
              QStringLiteral("review"), userId, nowMs);
    tx.commit();
}

// Approves a sheet: gives it a number, freezes its terms, books the withholdings from the last
// recalculation as debt repayments, opens an advance debt for each uncovered advance, and returns
// the number.
int approveSheet(Database& db, const QString& payrollId, const QString& userId, qint64 nowMs,
                 const IdSource& newId) {
    Transaction tx(db);
    const Binds self{{QStringLiteral(":p"), payrollId}};
    QSqlQuery head =
        db.run(QStringLiteral("SELECT legal_entity_id, year, month, config_version, official_period_id,"
                              " norm_hours, accrued, total_payout FROM payrolls WHERE id = :p"),
               self);
    // An unknown sheet throws, so nothing is written.
    if (!head.next()) {
        throw DatabaseError("approving a pay sheet that does not exist");
    }
    const QString entity = head.value(0).toString();
    const int year = head.value(1).toInt();
    const int month = head.value(2).toInt();
    // A sheet returned to work and approved again keeps the number it was given the first time.
    const QVariant given = db.scalar(QStringLiteral("SELECT number FROM payrolls WHERE id = :p"), self);
    // A new number is one past the largest number of that legal entity in that year across all
    // months and kinds: with sheets 1 to 4 already numbered, the next is 5; with none, 1.
    const int number = !given.isNull()
                           ? given.toInt()
                           : db.scalar(QStringLiteral("SELECT COALESCE(MAX(number), 0) + 1 FROM payrolls"
                                                      " WHERE legal_entity_id = :le AND year = :y"),
                                       {{QStringLiteral(":le"), entity}, {QStringLiteral(":y"), year}})
                                 .toInt();
    // The terms the sheet was approved under, stored as compact JSON on the sheet.
    const QJsonObject frozen{{QStringLiteral("config_version"), QJsonValue::fromVariant(head.value(3))},
                             {QStringLiteral("official_period_id"), QJsonValue::fromVariant(head.value(4))},
                             {QStringLiteral("norm_hours"), QJsonValue::fromVariant(head.value(5))},
                             {QStringLiteral("accrued"), head.value(6).toLongLong()},
                             {QStringLiteral("total_payout"), head.value(7).toLongLong()}};

    QSqlQuery repayment = db.prepare(QStringLiteral("INSERT INTO debt_repayments (id, debt_id, payroll_id, "
                                                    "payroll_employee_id, amount, created_at, created_by)"
                                                    " VALUES (:id, :d, :p, :pe, :a, :at, :by)"));
    // A debt becomes repaid when the amount covers what is outstanding, and outstanding never
    // drops below zero: 3000 outstanding with 5000 withheld gives repaid and 0, while 8000
    // outstanding gives 3000 and stays active. The amount is bound under two names because it
    // appears twice.
    QSqlQuery repay = db.prepare(
        QStringLiteral("UPDATE debts SET status = CASE WHEN outstanding <= :a1 THEN 'repaid' ELSE status END,"
                       " outstanding = MAX(outstanding - :a2, 0) WHERE id = :d"));
    QSqlQuery advanceDebt =
        db.prepare(QStringLiteral("INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, "
                                  "description, initial_amount, outstanding,"
                                  " schedule_value, status, origin, basis, created_at, created_by, "
                                  "origin_payroll_id) VALUES (:id, :e, :le,"
                                  " 'advance', :d, :a, :o, NULL, 'active', 'payroll', :b, :at, :by, :p)"));
    // The basis quoted on advance debts: the sheet number and the month as two digits with the
    // year, so month 3 prints as 03.
    const QString basis =
        QStringLiteral("Ведомость № %1 за %2.%3").arg(number).arg(month, 2, 10, QLatin1Char('0')).arg(year);
    QSqlQuery people = db.run(QStringLiteral("SELECT id, employee_id, withholdings, advance_uncovered"
                                             " FROM payroll_employees WHERE payroll_id = :p ORDER BY id"),
                              self);
    while (people.next()) {
        const QString personId = people.value(0).toString();
        // Withholdings are the JSON array recalculate wrote; text that does not parse as an array
        // yields no withholdings.
        for (const QJsonValue& w : QJsonDocument::fromJson(people.value(2).toByteArray()).array()) {
            const QJsonObject o = w.toObject();
            // Each withholding gives a repayment record tied to the person's entry and a decrease
            // of the debt it names.
            const qint64 amount = o.value(QStringLiteral("amount")).toInteger();
            const QString debtId = o.value(QStringLiteral("debt_id")).toString();
            Database::exec(repayment, {{QStringLiteral(":id"), newId()},
                                       {QStringLiteral(":d"), debtId},
                                       {QStringLiteral(":p"), payrollId},
                                       {QStringLiteral(":pe"), personId},
                                       {QStringLiteral(":a"), amount},
                                       {QStringLiteral(":at"), nowMs},
                                       {QStringLiteral(":by"), userOrNull(userId)}});
            Database::exec(repay, {{QStringLiteral(":a1"), amount},
                                   {QStringLiteral(":a2"), amount},
                                   {QStringLiteral(":d"), debtId}});
        }
        // A positive uncovered advance becomes a new active debt of the employee to this legal
        // entity, marked as coming from this sheet, so returnSheetToWork can find and annul it.
        const qint64 uncovered = people.value(3).toLongLong();
        if (uncovered > 0) {
            Database::exec(advanceDebt, {{QStringLiteral(":id"), newId()},
                                         {QStringLiteral(":e"), people.value(1).toString()},
                                         {QStringLiteral(":le"), entity},
                                         {QStringLiteral(":d"), QStringLiteral("Неудержанный аванс")},
                                         {QStringLiteral(":a"), uncovered},
                                         {QStringLiteral(":o"), uncovered},
                                         {QStringLiteral(":b"), basis},
                                         {QStringLiteral(":at"), nowMs},
                                         {QStringLiteral(":by"), userOrNull(userId)},
                                         {QStringLiteral(":p"), payrollId}});
        }
    }
    // The status, number and frozen terms are written after all debts so they land in the same
    // commit.
    db.run(QStringLiteral("UPDATE payrolls SET status = 'approved', number = :n, frozen_terms = :f,"
                          " approved_at = :at, approved_by = :by, version = version + 1 WHERE id = :p"),
           {{QStringLiteral(":n"), number},
            {QStringLiteral(":f"), compact(frozen)},
            {QStringLiteral(":at"), nowMs},
            {QStringLiteral(":by"), userOrNull(userId)},
            {QStringLiteral(":p"), payrollId}});
    stepAudit(db, payrollId, QStringLiteral("approve"), QStringLiteral("review"), QStringLiteral("approved"),
              userId, nowMs);
    tx.commit();
    return number;
}

// Returns an approved sheet to draft: reverses its debt repayments, annuls advance debts it
// created and clears its approval fields. When blocked, returns a message naming the later sheet
// and writes nothing; otherwise returns nothing.
std::optional<QString> returnSheetToWork(Database& db, const QString& payrollId, const QString& basis,
                                         const QString& userId, qint64 nowMs, const IdSource& newId) {
    Transaction tx(db);
    const Binds self{{QStringLiteral(":p"), payrollId}};
    // A later sheet that withheld from the advance debt of this one keeps the return from happening: its
    // withholding would be left without a debt.
    QSqlQuery later = db.run(
        QStringLiteral(
            "SELECT COALESCE(s.name, 'Аппарат управления'), p.month, p.year, p.number"
            " FROM debts d JOIN debt_repayments r ON r.debt_id = d.id JOIN payrolls p ON p.id = r.payroll_id"
            " LEFT JOIN sites s ON s.id = p.site_id WHERE d.origin_payroll_id = :p AND r.amount > 0"
            " AND NOT EXISTS (SELECT 1 FROM debt_repayments x WHERE x.reversal_of_id = r.id)"
            " ORDER BY p.year, p.month, p.id LIMIT 1"),
        self);
    if (later.next()) {
        // The number part is left out when the later sheet has no number yet.
        const QString number =
            later.value(3).isNull() ? QString() : QStringLiteral(" № %1").arg(later.value(3).toInt());
        return QStringLiteral(
                   "Вернуть нельзя: неудержанный аванс этой ведомости уже удерживается в ведомости%1 «%2»"
                   " за %3.%4. Сначала верните в работу её.")
            .arg(number, later.value(0).toString())
            .arg(later.value(1).toInt(), 2, 10, QLatin1Char('0'))
            .arg(later.value(2).toInt());
    }
    // Repayments of this sheet with a positive amount that no other repayment already reverses.
    QSqlQuery repayments =
        db.run(QStringLiteral("SELECT id, debt_id, payroll_employee_id, amount FROM debt_repayments r"
                              " WHERE payroll_id = :p AND amount > 0 AND NOT EXISTS (SELECT 1 FROM"
                              " debt_repayments x WHERE x.reversal_of_id = r.id) ORDER BY id"),
               self);
    // Each reversal is a new repayment with the negated amount, linked to the one it reverses and
    // carrying the basis.
    QSqlQuery reverse = db.prepare(QStringLiteral(
        "INSERT INTO debt_repayments (id, debt_id, payroll_id, payroll_employee_id, amount, reversal_of_id,"
        " reversal_basis, created_at, created_by) VALUES (:id, :d, :p, :pe, :a, :r, :b, :at, :by)"));
    // The debt gets the amount back, and a repaid debt becomes active again: a 500 reversal on a
    // repaid debt at 0 leaves it active at 500.
    QSqlQuery restore = db.prepare(
        QStringLiteral("UPDATE debts SET outstanding = outstanding + :a,"
                       " status = CASE WHEN status = 'repaid' THEN 'active' ELSE status END WHERE id = :d"));
    while (repayments.next()) {
        const qint64 amount = repayments.value(3).toLongLong();
        Database::exec(reverse, {{QStringLiteral(":id"), newId()},
                                 {QStringLiteral(":d"), repayments.value(1)},
                                 {QStringLiteral(":p"), payrollId},
                                 {QStringLiteral(":pe"), repayments.value(2)},
                                 {QStringLiteral(":a"), -amount},
                                 {QStringLiteral(":r"), repayments.value(0)},
                                 {QStringLiteral(":b"), basis},
                                 {QStringLiteral(":at"), nowMs},
                                 {QStringLiteral(":by"), userOrNull(userId)}});
        Database::exec(restore,
                       {{QStringLiteral(":a"), amount}, {QStringLiteral(":d"), repayments.value(1)}});
    }
    // Every advance debt created by this sheet's approval is annulled with nothing outstanding;
    // the check at the start ensures no later sheet still withholds from them.
    db.run(QStringLiteral("UPDATE debts SET status = 'annulled', outstanding = 0, annulled_at = :at"
                          " WHERE origin_payroll_id = :p AND status <> 'annulled'"),
           {{QStringLiteral(":at"), nowMs}, {QStringLiteral(":p"), payrollId}});
    // Approval, preparation and second approval are cleared, but the number is kept, so
    // approveSheet gives the sheet the same number again.
    db.run(
        QStringLiteral(
            "UPDATE payrolls SET status = 'draft', frozen_terms = NULL, prepared_at = NULL,"
            " prepared_by = NULL, second_approved_at = NULL, second_approved_by = NULL, approved_at = NULL,"
            " approved_by = NULL, returned_at = :at, returned_by = :by, return_basis = :b,"
            " version = version + 1 WHERE id = :p"),
        {{QStringLiteral(":at"), nowMs},
         {QStringLiteral(":by"), userOrNull(userId)},
         {QStringLiteral(":b"), basis},
         {QStringLiteral(":p"), payrollId}});
    // Unlike the other steps, this audit entry carries the basis text given for the return.
    writeAudit(db,
               {userId, QStringLiteral("payroll"), payrollId, QStringLiteral("return_to_work"),
                QJsonObject{{QStringLiteral("status"),
                             QJsonObject{{QStringLiteral("from"), QStringLiteral("approved")},
                                         {QStringLiteral("to"), QStringLiteral("draft")}}}},
                basis},
               nowMs);
    tx.commit();
    return std::nullopt;
}

// Records a payout fact for each person of the sheet with a positive payout who has no standing
// payout fact, marks the sheet paid, and returns how many facts were written.
int markSheetPaid(Database& db, const QString& payrollId, const QDate& paidOn, const QString& userId,
                  qint64 nowMs, const IdSource& newId) {
    Transaction tx(db);
    // A fact counts as standing when it is not a reversal and nothing reverses it, so people
    // already paid are skipped on a repeat call. Method and last four digits come from the
    // employee's current payout application, or stay null without one.
    QSqlQuery people = db.run(
        QStringLiteral("SELECT pe.id, pe.employee_id, pe.total_payout, pa.method, pa.last4"
                       " FROM payroll_employees pe LEFT JOIN payout_applications pa"
                       " ON pa.employee_id = pe.employee_id AND pa.is_current = 1"
                       " WHERE pe.payroll_id = :p AND pe.total_payout > 0 AND NOT EXISTS (SELECT 1 FROM"
                       " payout_facts f WHERE f.payroll_employee_id = pe.id AND f.reversal_of_id IS NULL"
                       " AND NOT EXISTS (SELECT 1 FROM payout_facts r WHERE r.reversal_of_id = f.id))"
                       " ORDER BY pe.id"),
        {{QStringLiteral(":p"), payrollId}});
    QSqlQuery fact = db.prepare(QStringLiteral(
        "INSERT INTO payout_facts (id, payroll_employee_id, employee_id, amount, paid_at, method_used, last4,"
        " created_at, created_by) VALUES (:id, :pe, :e, :a, :d, :m, :l, :at, :by)"));
    int marked = 0;
    while (people.next()) {
        Database::exec(fact, {{QStringLiteral(":id"), newId()},
                              {QStringLiteral(":pe"), people.value(0)},
                              {QStringLiteral(":e"), people.value(1)},
                              {QStringLiteral(":a"), people.value(2)},
                              {QStringLiteral(":d"), paidOn.toString(Qt::ISODate)},
                              {QStringLiteral(":m"), people.value(3)},
                              {QStringLiteral(":l"), people.value(4)},
                              {QStringLiteral(":at"), nowMs},
                              {QStringLiteral(":by"), userOrNull(userId)}});
        // The count covers new facts only, so a repeat call returns 0 for people already marked.
        ++marked;
    }
    // The sheet becomes paid even when no new fact was written.
    db.run(QStringLiteral(
               "UPDATE payrolls SET status = 'paid', paid_at = :at, paid_by = :by, version = version + 1"
               " WHERE id = :p"),
           {{QStringLiteral(":at"), nowMs},
            {QStringLiteral(":by"), userOrNull(userId)},
            {QStringLiteral(":p"), payrollId}});
    stepAudit(db, payrollId, QStringLiteral("mark_paid"), QStringLiteral("approved"), QStringLiteral("paid"),
              userId, nowMs);
    tx.commit();
    return marked;
}

} // namespace demo::payroll
