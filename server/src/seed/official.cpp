// Every row's figures come from the contour's own rule, so payable = paid + carried_out + balance holds for
// each of them by construction; a carry-over is made the way closing makes it (a carry record in the closed
// period, a carried-in row without a percent in the next one).
//
// A person's official part is a share of what he earns in the month, as a company would pay it: from 30 to
// 70 % of what his pay sheet will accrue, estimated here (the pay sheets are generated later) from his
// tariffs and the timesheet's hours, or from his tariffs at the full norm while the month has no hours for
// him yet. So most people keep an unofficial remainder; a few are zeroed by the cascade on purpose (their
// official part and an accepted advance together exceed the month), and one person a month is paid all he
// earned officially, so his pay sheet ends at an ordinary zero equal to his official part.
#include "seed/official.h"

#include "rules/official_contour.h"
#include "rules/org_figures.h"
#include "rules/payroll_calc.h"
#include "seed/prng.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <map>
#include <set>

namespace demo::seed {

namespace {

using official::Kopecks;
using official::Tranche;
using official::TrancheKind;

constexpr std::uint64_t kOfficialStream = 0x6f666963; // "ofic"

qint64 moment(const QDate& day, int hour) {
    return QDateTime(day, QTime(hour, 0), Qt::UTC).toMSecsSinceEpoch();
}

const char* const kNotes[] = {
    "Просил перечислять на новую карту с следующего месяца",
    "Часть выдали наличными на объекте, расписка у старшего",
    "Сверить сумму с табелем — в книге две строки",
    "Уточнить у бухгалтерии удержание за форму",
    "Звонил, ждёт остаток до конца недели",
};

const char* const kRefusals[] = {
    "Уволился, рассчитан наличными при увольнении",
    "Остаток зачтён в счёт долга за форму по заявлению",
    "Ошибка начисления в книге, переносить нечего",
};

struct Writ {
    QString employeeId;
    int percent = 0; // hundredths
    QDate from;
    std::optional<QDate> to;
};

class Writer {
  public:
    Writer(Database& db, qint64 nowMs, QVariant user)
        : db_(db), now_(nowMs), user_(std::move(user)),
          period_(db.prepare(QStringLiteral(
              "INSERT INTO official_periods (id, date_from, date_to, payroll_year, payroll_month, status,"
              " closed_at, closed_by, created_at, created_by, version) VALUES (:id, :f, :t, :py, :pm, :s, "
              ":ca,"
              " :cb, :at, :cb2, 1)"))),
          row_(db.prepare(QStringLiteral(
              "INSERT INTO official_rows (id, period_id, employee_id, gross, writ_percent, state, note,"
              " is_carried_in, carried_from_period_id, carried_from_row_id, carry_refused_basis, created_at,"
              " version) VALUES (:id, :p, :e, :g, :w, :s, :n, :ci, :fp, :fr, :rb, :at, 1)"))),
          tranche_(db.prepare(QStringLiteral(
              "INSERT INTO official_tranches (id, row_id, kind, week_no, amount, paid_at, created_at,"
              " created_by, version) VALUES (:id, :r, :k, :w, :a, :pa, :at, :u, 1)"))) {}

    void period(const QString& id, const official::Bounds& b, bool closed, qint64 closedAt) {
        Database::exec(period_,
                       {{QStringLiteral(":id"), id},
                        {QStringLiteral(":f"), b.dateFrom.toString(Qt::ISODate)},
                        {QStringLiteral(":t"), b.dateTo.toString(Qt::ISODate)},
                        {QStringLiteral(":py"), b.dateFrom.year()},
                        {QStringLiteral(":pm"), b.dateFrom.month()},
                        {QStringLiteral(":s"), closed ? QStringLiteral("closed") : QStringLiteral("open")},
                        {QStringLiteral(":ca"), closed ? QVariant(closedAt) : QVariant()},
                        {QStringLiteral(":cb"), closed ? user_ : QVariant()},
                        {QStringLiteral(":at"), std::min(moment(b.dateFrom, 8), now_)},
                        {QStringLiteral(":cb2"), user_}});
    }
    void row(const QString& id, const QString& period, const QString& employee, Kopecks gross, int percent,
             const QString& state, const QString& note, const QString& fromPeriod, const QString& fromRow,
             const QString& refused, qint64 at) {
        Database::exec(
            row_,
            {{QStringLiteral(":id"), id},
             {QStringLiteral(":p"), period},
             {QStringLiteral(":e"), employee},
             {QStringLiteral(":g"), gross},
             {QStringLiteral(":w"), percent > 0 ? QVariant(official::percentText(percent)) : QVariant()},
             {QStringLiteral(":s"), state},
             {QStringLiteral(":n"), note.isEmpty() ? QVariant() : QVariant(note)},
             {QStringLiteral(":ci"), fromPeriod.isEmpty() ? 0 : 1},
             {QStringLiteral(":fp"), fromPeriod.isEmpty() ? QVariant() : QVariant(fromPeriod)},
             {QStringLiteral(":fr"), fromRow.isEmpty() ? QVariant() : QVariant(fromRow)},
             {QStringLiteral(":rb"), refused.isEmpty() ? QVariant() : QVariant(refused)},
             {QStringLiteral(":at"), at}});
    }
    void tranche(const QString& id, const QString& row, TrancheKind kind, std::optional<int> week,
                 Kopecks amount, std::optional<qint64> paidAt, qint64 at) {
        Database::exec(tranche_, {{QStringLiteral(":id"), id},
                                  {QStringLiteral(":r"), row},
                                  {QStringLiteral(":k"), official::trancheKindCode(kind)},
                                  {QStringLiteral(":w"), week ? QVariant(*week) : QVariant()},
                                  {QStringLiteral(":a"), amount},
                                  {QStringLiteral(":pa"), paidAt ? QVariant(*paidAt) : QVariant()},
                                  {QStringLiteral(":at"), at},
                                  {QStringLiteral(":u"), user_}});
    }
    void finish() {
        period_.finish();
        row_.finish();
        tranche_.finish();
    }

  private:
    Database& db_;
    qint64 now_;
    QVariant user_;
    QSqlQuery period_;
    QSqlQuery row_;
    QSqlQuery tranche_;
};

// A balance carried into the next period: the row it came from and how much.
struct Carry {
    QString employeeId;
    QString fromRow;
    Kopecks amount = 0;
};

// What a person earns in a month, taken over the rows of the sheet his official part will be subtracted in:
// the sheet of his latest assignment of the month (same site and legal entity).
struct Earning {
    QString legalEntityId;
    Kopecks accrued = 0;  // by the timesheet's hours, as the sheet's rows will accrue them
    Kopecks fullNorm = 0; // the same rows at the full norm of their tariffs
    bool hours = false;   // the timesheet has hours for at least one of those rows
    bool onlyRow = false; // his one row of the month in any sheet: that sheet accrues exactly `accrued`
};

// The tariff rows of the month as generation will make them (the assignment's own tariff: nothing changes
// a tariff before the pay sheets are generated) and the hours a recalculation reads for each.
std::map<QString, Earning> earningsOf(Database& db, int year, int month) {
    using payroll::RateMode;
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    std::map<QString, std::int64_t> hours;
    {
        QSqlQuery q =
            db.run(QStringLiteral(
                       "SELECT t.assignment_id, t.hours FROM timesheet_month_totals t"
                       " JOIN timesheet_periods p ON p.id = t.period_id WHERE p.year = :y AND p.month = :m"
                       " UNION ALL SELECT c.assignment_id, c.hours FROM timesheet_cells c"
                       " JOIN timesheet_periods p ON p.id = c.period_id WHERE p.year = :y AND p.month = :m"
                       " AND c.hours IS NOT NULL"),
                   {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
        while (q.next()) {
            hours[q.value(0).toString()] += parseHours(q.value(1).toString()).value_or(0);
        }
    }
    const std::map<QString, SiteNorm> norms = allSiteNorms(db, year, month);
    struct Row {
        QString id;
        QString siteId;
        QString entity;
        payroll::RowInput input;
    };
    std::map<QString, std::vector<Row>> byPerson; // each person's rows, the latest assignment last
    QSqlQuery q =
        db.run(QStringLiteral(
                   "SELECT a.id, a.employee_id, a.site_id, a.legal_entity_id, a.rate_mode, a.period_amount,"
                   " a.norm_hours, a.hourly_rate, a.target_amount, a.fact_hours_for_target"
                   " FROM assignments a JOIN sites s ON s.id = a.site_id AND s.is_active = 1"
                   " WHERE a.date_from <= :last AND (a.date_to IS NULL OR a.date_to >= :first)"
                   " ORDER BY a.employee_id, a.date_from, a.id"),
               {{QStringLiteral(":first"), first.toString(Qt::ISODate)},
                {QStringLiteral(":last"), last.toString(Qt::ISODate)}});
    while (q.next()) {
        Row r{q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), {}};
        r.input.mode = payroll::rateModeFromCode(q.value(4).toString()).value_or(RateMode::ByPeriod);
        r.input.periodAmount =
            q.value(5).isNull() ? std::nullopt : std::optional<Kopecks>(q.value(5).toLongLong());
        r.input.normHours = q.value(6).isNull() ? std::nullopt : parseHours(q.value(6).toString());
        r.input.hourlyRate =
            q.value(7).isNull() ? std::nullopt : std::optional<QString>(q.value(7).toString());
        r.input.targetAmount =
            q.value(8).isNull() ? std::nullopt : std::optional<Kopecks>(q.value(8).toLongLong());
        r.input.targetHours = q.value(9).isNull() ? std::nullopt : parseHours(q.value(9).toString());
        byPerson[q.value(1).toString()].push_back(std::move(r));
    }
    // A direct rate has no norm of its own; the site's norm is all its posts' hours, which the timesheet
    // shares among the site's people, so a full month of one of them is his share of it.
    std::map<QString, std::int64_t> heads;
    for (const auto& [employee, rows] : byPerson) {
        for (const Row& r : rows) {
            ++heads[r.siteId];
        }
    }
    std::map<QString, Earning> out;
    for (const auto& [employee, rows] : byPerson) {
        const Row& latest = rows.back();
        Earning e;
        e.legalEntityId = latest.entity;
        e.onlyRow = rows.size() == 1;
        for (const Row& r : rows) {
            if (r.siteId != latest.siteId || r.entity != latest.entity) {
                continue;
            }
            const auto norm = norms.find(r.siteId);
            const std::int64_t siteNormHours = norm == norms.end() ? 0 : norm->second.effective();
            payroll::RowInput full = r.input;
            full.hours = r.input.mode == RateMode::ByPeriod   ? r.input.normHours.value_or(siteNormHours)
                         : r.input.mode == RateMode::ByTarget ? r.input.targetHours.value_or(siteNormHours)
                                                              : siteNormHours / heads[r.siteId];
            e.fullNorm += payroll::accrueRow(full, siteNormHours).accrued;
            const auto found = hours.find(r.id);
            if (found != hours.end() && found->second > 0) {
                payroll::RowInput worked = r.input;
                worked.hours = found->second;
                e.accrued += payroll::accrueRow(worked, siteNormHours).accrued;
                e.hours = true;
            }
        }
        out[employee] = e;
    }
    return out;
}

// Accepted advances of the month by person and legal entity, as the pay sheets subtract them.
std::map<std::pair<QString, QString>, Kopecks> advancesOf(Database& db, int year, int month) {
    std::map<std::pair<QString, QString>, Kopecks> out;
    QSqlQuery q =
        db.run(QStringLiteral("SELECT employee_id, legal_entity_id, SUM(amount) FROM recipient_advances"
                              " WHERE year = :y AND month = :m AND cancelled_at IS NULL"
                              " GROUP BY employee_id, legal_entity_id"),
               {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    while (q.next()) {
        out[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toLongLong();
    }
    return out;
}

} // namespace

void seedOfficial(Database& db, const World& world, const SeedOptions& options) {
    Prng prng = Prng(options.seed).stream(kOfficialStream);
    const QVariant finance =
        db.scalar(QStringLiteral("SELECT id FROM users WHERE login = 'finance' ORDER BY id LIMIT 1"));
    Writer write(db, options.nowMs, finance);

    // The working staff first, then people who left (their last official part is still paid out).
    std::vector<const EmployeeInfo*> people;
    for (const bool fired : {false, true}) {
        for (const EmployeeInfo& e : world.employees) {
            if ((e.status == QLatin1String("fired")) == fired) {
                people.push_back(&e);
            }
        }
    }
    const std::size_t count =
        std::min<std::size_t>(people.size(), 550 * static_cast<std::size_t>(options.scale));
    people.resize(count);

    // The current period is the one today falls in; the four before it.
    const QDate today = options.today;
    const QDate currentStart = today.day() >= 15 ? QDate(today.year(), today.month(), 15)
                                                 : QDate(today.year(), today.month(), 15).addMonths(-1);
    const QDate oldestStart = currentStart.addMonths(-4);

    // Fifteen writ orders on fourteen people: the first of them has two, whose percents add up.
    std::vector<Writ> writs;
    const int writPercents[] = {2500, 5000, 7000, 3333, 2000, 5000, 2500};
    const std::size_t writPeople = std::min<std::size_t>(14, count);
    for (std::size_t i = 0; i < writPeople; ++i) {
        const QString id = people[i * (count / std::max<std::size_t>(writPeople, 1))]->id;
        Writ w{id, writPercents[i % 7], oldestStart.addMonths(-prng.intBetween(1, 12)), std::nullopt};
        if (i == 3) {
            w.to = currentStart.addMonths(-2).addDays(3); // ended two periods ago
        }
        writs.push_back(w);
        if (i == 0) {
            writs.push_back(Writ{id, 2000, oldestStart.addMonths(-1).addDays(7), std::nullopt});
        }
    }
    QSqlQuery writInsert =
        db.prepare(QStringLiteral("INSERT INTO official_writ_orders (id, employee_id, percent, "
                                  "document_number, basis, date_from, date_to,"
                                  " created_at, created_by) VALUES (:id, :e, :p, :n, :b, :f, :t, :at, :u)"));
    const char* const bases[] = {"Постановление судебного пристава об удержании алиментов",
                                 "Исполнительный лист о взыскании задолженности по кредиту",
                                 "Постановление пристава о взыскании штрафов ГИБДД"};
    for (std::size_t i = 0; i < writs.size(); ++i) {
        const Writ& w = writs[i];
        Database::exec(
            writInsert,
            {{QStringLiteral(":id"), prng.uuid()},
             {QStringLiteral(":e"), w.employeeId},
             {QStringLiteral(":p"), official::percentText(w.percent)},
             {QStringLiteral(":n"),
              i % 4 == 2
                  ? QVariant()
                  : QVariant(
                        QStringLiteral("%1/%2/77-ИП").arg(prng.intBetween(10000, 99999)).arg(w.from.year()))},
             {QStringLiteral(":b"), QString::fromUtf8(bases[i % 3])},
             {QStringLiteral(":f"), w.from.toString(Qt::ISODate)},
             {QStringLiteral(":t"), w.to ? QVariant(w.to->toString(Qt::ISODate)) : QVariant()},
             {QStringLiteral(":at"), std::min(moment(w.from, 10), options.nowMs)},
             {QStringLiteral(":u"), finance}});
    }
    writInsert.finish();

    // Each person's usual share of his month paid officially, varied a little from period to period; for a
    // month without any row of his in a pay sheet (he left, or has no site) a usual amount instead.
    std::map<QString, int> usualShare;
    std::map<QString, Kopecks> usualAmount;
    std::set<QString> withWrit;
    for (const Writ& w : writs) {
        withWrit.insert(w.employeeId);
    }
    for (const EmployeeInfo* e : people) {
        usualShare[e->id] = prng.intBetween(30, 70);
        usualAmount[e->id] = prng.between(10'000, 40'000) * 100;
    }

    std::vector<Carry> carriedIn;
    QString previousId;
    for (int step = 0; step < 5; ++step) {
        const QDate start = oldestStart.addMonths(step);
        const official::Bounds b = *official::periodBounds(start.year(), start.month());
        const bool current = step == 4;
        const bool closed = step < 3;
        const QString periodId = prng.uuid();
        const qint64 closedAt = std::min(moment(b.dateTo.addDays(prng.intBetween(1, 4)), 12), options.nowMs);
        write.period(periodId, b, closed, closedAt);
        const qint64 createdAt = std::min(moment(b.dateFrom, 9), options.nowMs);
        // Payment moments: the main one between the 15th and the 30th, weeks one after another; in the
        // current period only what has already come, and a few entered without a date.
        const auto paidOn = [&](const QDate& day) -> std::optional<qint64> {
            if (day > today) {
                return std::nullopt;
            }
            return std::min(moment(day, 9), options.nowMs);
        };
        std::vector<Carry> carryNext;
        int overpaid = 0;
        int refused = 0;
        int undated = 0;

        const auto payRow = [&](const QString& rowId, Kopecks payable, Kopecks target) {
            // Pays `target` of `payable`: a main tranche and weekly ones.
            std::vector<Tranche> tranches;
            Kopecks left = target;
            if (left <= 0) {
                return tranches;
            }
            const Kopecks main = current ? std::min<Kopecks>(left, payable * prng.between(40, 70) / 100)
                                         : left * prng.between(50, 100) / 100;
            const QDate mainDay = b.dateFrom.addDays(prng.intBetween(0, 15));
            std::optional<qint64> mainPaid = paidOn(mainDay);
            // Some main payments are entered ahead of their day (early in a period that is all there is), so
            // the current period always has tranches entered without a date.
            const bool ahead = mainDay > today;
            if (current && undated < 12 * options.scale && prng.chance(ahead ? 10 : 4)) {
                mainPaid.reset(); // entered, not yet paid out
                ++undated;
            } else if (current && ahead) {
                return tranches; // not yet paid, not yet entered
            }
            write.tranche(prng.uuid(), rowId, TrancheKind::Main, std::nullopt, main, mainPaid, createdAt);
            tranches.push_back({TrancheKind::Main, main, mainPaid.has_value(), false, false});
            left -= main;
            for (int week = 1; week <= 5 && left > 0; ++week) {
                const QDate day = b.dateFrom.addDays(7 * (week - 1) + prng.intBetween(2, 6));
                if (day >= b.dateTo || (current && day > today)) {
                    break;
                }
                const Kopecks amount = week == 5 || prng.chance(45)
                                           ? left
                                           : std::min<Kopecks>(left, prng.between(2'000, 8'000) * 100);
                write.tranche(prng.uuid(), rowId, TrancheKind::Weekly, week, amount, paidOn(day), createdAt);
                tranches.push_back({TrancheKind::Weekly, amount, true, false, false});
                left -= amount;
            }
            if (left > 0 && !current) {
                // The last of it in the last week of the period.
                const QDate day = b.dateTo.addDays(-2);
                write.tranche(prng.uuid(), rowId, TrancheKind::Weekly, 5, left, moment(day, 9), createdAt);
                tranches.push_back({TrancheKind::Weekly, left, true, false, false});
            }
            return tranches;
        };

        // The rows the previous closing carried in: paid out in full in the periods that followed.
        for (const Carry& c : carriedIn) {
            const QString rowId = prng.uuid();
            write.row(rowId, periodId, c.employeeId, c.amount, 0,
                      closed || step == 3 ? QStringLiteral("paid") : QStringLiteral("can_pay"), {},
                      previousId, c.fromRow, {}, createdAt);
            if (!current) {
                write.tranche(prng.uuid(), rowId, TrancheKind::Main, std::nullopt, c.amount,
                              moment(b.dateFrom.addDays(prng.intBetween(0, 10)), 9), createdAt);
            }
        }

        // The month of pay sheets this period is subtracted in.
        const std::map<QString, Earning> earnings = earningsOf(db, b.dateFrom.year(), b.dateFrom.month());
        const auto advances = advancesOf(db, b.dateFrom.year(), b.dateFrom.month());
        bool paidAllOfficially = false;
        int zeroedOnPurpose = 0;
        for (const EmployeeInfo* e : people) {
            const QString rowId = prng.uuid();
            int percent = 0;
            for (const Writ& w : writs) {
                if (w.employeeId == e->id && w.from <= b.lastDay && (!w.to || *w.to >= b.dateFrom)) {
                    percent += w.percent;
                }
            }
            percent = std::min(percent, 10000);
            Kopecks gross = 0;
            const auto earning = earnings.find(e->id);
            if (earning == earnings.end() || earning->second.fullNorm + earning->second.accrued == 0) {
                gross = usualAmount[e->id] + prng.between(-2'000, 2'000) * 100 + prng.between(0, 99);
            } else {
                const Earning& m = earning->second;
                const int share = std::clamp(usualShare[e->id] + prng.intBetween(-4, 4), 30, 70);
                gross = std::max<Kopecks>(payroll::mulDivHalfUp(m.hours ? m.accrued : m.fullNorm, share, 100),
                                          1'00);
                // The exact cases need a sheet whose figures are known now: one row, its hours in, no writ.
                const auto advance = advances.find({e->id, m.legalEntityId});
                const bool exact = m.hours && m.onlyRow && percent == 0 && !withWrit.contains(e->id);
                if (exact && advance == advances.end() && !paidAllOfficially) {
                    gross = m.accrued; // all he earned went officially: his sheet ends at 0
                    paidAllOfficially = true;
                } else if (exact && advance != advances.end() && zeroedOnPurpose < 2 * options.scale) {
                    // Paid officially as in a full month while he worked less and took an advance: half
                    // of the advance stays uncovered, and approval turns it into a debt.
                    gross = std::max(gross, m.accrued - advance->second / 2);
                    ++zeroedOnPurpose;
                }
            }
            const Kopecks payable = gross - (percent > 0 ? official::writAmount(gross, percent) : 0);
            // How much of it goes out: in full mostly; some balances carried; a few overpaid.
            Kopecks target = payable;
            bool refuse = false;
            if (!current) {
                const int roll = prng.intBetween(1, 100);
                if (roll <= 5) {
                    target = payable - prng.between(1'000, 15'000) * 100; // left for the next period
                    if (refused < 3 && prng.chance(35)) {
                        refuse = true;
                        ++refused;
                    }
                } else if (roll <= 7 && overpaid < 4 * options.scale) {
                    target = payable + prng.between(300, 3'000) * 100 + prng.between(0, 99);
                    ++overpaid;
                }
            }
            target = std::max<Kopecks>(target, 0);
            QString state = QStringLiteral("can_pay");
            const int stateRoll = prng.intBetween(1, 100);
            if (stateRoll <= 3) {
                state = QStringLiteral("check_details");
            } else if (stateRoll <= 6) {
                state = QStringLiteral("via_cashbox");
            } else if (stateRoll <= 7) {
                state = QStringLiteral("check_with_responsible");
            } else if (!current && target == payable) {
                state = QStringLiteral("paid");
            }
            const QString note = prng.chance(3) ? QString::fromUtf8(kNotes[prng.between(0, 4)]) : QString();
            const QString refusal = refuse ? QString::fromUtf8(kRefusals[prng.between(0, 2)]) : QString();
            write.row(rowId, periodId, e->id, gross, percent, state, note, {}, {}, refusal, createdAt);
            const std::vector<Tranche> tranches = payRow(rowId, payable, target);
            const official::Figures f = official::rowFigures(
                gross, percent > 0 ? std::optional<int>(percent) : std::nullopt, tranches);
            if (closed && f.balance > 0 && !refuse) {
                write.tranche(prng.uuid(), rowId, TrancheKind::CarryOver, std::nullopt, f.balance, closedAt,
                              closedAt);
                carryNext.push_back({e->id, rowId, f.balance});
            }
        }
        carriedIn = closed ? carryNext : std::vector<Carry>{};
        previousId = periodId;
    }
    write.finish();
}

} // namespace demo::seed
