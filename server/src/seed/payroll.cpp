/*
 * Seeds four months of pay sheets, oldest first, by calling the same payroll store functions the
 * pay-sheet commands use, so every sheet goes through generate, recalculate, submit and approve as
 * a real one would. One generator stream feeds the salaried office rows, the payout applications
 * and every id the store creates. Because they share it, the order of the calls here (office
 * staff, then applications, then the months) fixes every later draw. Months further back are
 * pushed further through the approval chain, and their timestamps are capped at the seeding
 * moment.
 */
#include "seed/payroll.h"

#include "rules/payroll_store.h"
#include "seed/prng.h"

#include <QSqlQuery>

#include <map>

namespace demo::seed {

namespace {

// Picks a stream of the seed's generator for this part alone, so pay draws do not shift when other
// seed parts draw more or fewer numbers.
constexpr std::uint64_t kPayrollStream = 0x70617972; // "payr"

// Office rows take posts by their index modulo six, so row 0 and row 6 share the first post, row 1
// and row 7 the second.
const char* const kOfficePosts[] = {"Бухгалтер",
                                    "Кадровик",
                                    "Диспетчер",
                                    "Юрист",
                                    "Инженер по охране труда",
                                    "Менеджер по работе с заказчиками"};

// Orders by user_id and takes the first, so the same user is chosen on every run when several hold
// the role.
QString userWithRole(Database& db, const char* role) {
    return db
        .scalar(
            QStringLiteral("SELECT user_id FROM user_roles WHERE role_code = :r ORDER BY user_id LIMIT 1"),
            {{QStringLiteral(":r"), QString::fromLatin1(role)}})
        .toString();
}

// Most working people have told where to pay them: a card mostly, a phone for fast payments sometimes; a few
// changed their card, and the older application is kept as not current.
void seedPayoutApplications(Database& db, Prng& prng, const World& world, const SeedOptions& options) {
    // Prepared once and re-bound for every row.
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO payout_applications (id, employee_id, method, last4, bank_name, is_current, created_at)"
        " VALUES (:id, :e, :m, :l, :b, :c, :at)"));
    // The bank is drawn anew on each call of the lambda, so an old card and the current one may
    // name different banks.
    const char* const banks[] = {"Северный банк", "Приокский банк", "Банк «Гранит»", "Волжский кредит"};
    const auto bank = [&] {
        return QString::fromUtf8(banks[prng.between(0, static_cast<std::int64_t>(std::size(banks)) - 1)]);
    };
    // People without a current application get no row, so the list of payout methods has gaps to
    // show.
    for (const EmployeeInfo& person : world.employees) {
        // Fired people never get an application. The others get one with 88% chance, drawn only
        // after the status check passes.
        if (person.status == QLatin1String("fired") || !prng.chance(88)) {
            continue;
        }
        // Pads to four digits: a draw of 42 gives "0042".
        const auto last4 = [&prng] {
            return QStringLiteral("%1").arg(prng.intBetween(0, 9999), 4, 10, QLatin1Char('0'));
        };
        // The current application dates from 20 to 700 days before now.
        const qint64 at = options.nowMs - prng.between(20, 700) * 86'400'000LL;
        // One applicant in ten also gets an older card, dated 200 days before the current one and
        // stored with is_current 0, so each person keeps exactly one current row.
        if (prng.chance(10)) {
            Database::exec(insert, {{QStringLiteral(":id"), prng.uuid()},
                                    {QStringLiteral(":e"), person.id},
                                    {QStringLiteral(":m"), QStringLiteral("card")},
                                    {QStringLiteral(":l"), last4()},
                                    {QStringLiteral(":b"), bank()},
                                    {QStringLiteral(":c"), 0},
                                    {QStringLiteral(":at"), at - 200 * 86'400'000LL}});
        }
        // 80% pay to a card with a bank name. The rest use fast payments by phone, which carry no
        // bank, so the bank column stays NULL for them.
        const bool card = prng.chance(80);
        Database::exec(insert, {{QStringLiteral(":id"), prng.uuid()},
                                {QStringLiteral(":e"), person.id},
                                {QStringLiteral(":m"), card ? QStringLiteral("card") : QStringLiteral("sbp")},
                                {QStringLiteral(":l"), last4()},
                                {QStringLiteral(":b"), card ? QVariant(bank()) : QVariant()},
                                {QStringLiteral(":c"), 1},
                                {QStringLiteral(":at"), at}});
    }
}

// The administrative sheets pay a dozen people on salary. The generated company has no office staff of its
// own (the people registry is sized to the guards), so they are taken from the people without a site today
// who have not left.
std::map<QString, std::vector<payroll::SalaryRow>> officeStaff(Prng& prng, const World& world) {
    // Candidates are people with no open post today who have not left; each is picked at most once
    // because the chosen one is erased.
    std::vector<const EmployeeInfo*> free;
    for (const EmployeeInfo& person : world.employees) {
        if (person.siteId.isEmpty() && person.status != QLatin1String("fired")) {
            free.push_back(&person);
        }
    }
    std::map<QString, std::vector<payroll::SalaryRow>> byEntity;
    // Stops early when fewer than twelve candidates exist.
    for (std::size_t i = 0; i < 12 && !free.empty(); ++i) {
        const std::size_t at =
            static_cast<std::size_t>(prng.between(0, static_cast<std::int64_t>(free.size()) - 1));
        const EmployeeInfo& person = *free[at];
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
        // Entities are taken round-robin: with three entities, rows 0, 3, 6 and 9 go to the first.
        const QString& entity = world.legalEntityIds[i % world.legalEntityIds.size()];
        // Salary is 45 to 120 in thousand steps, on the same 100'000 scale as the assignment
        // tariffs.
        byEntity[entity].push_back({person.id, prng.between(45, 120) * 1'000'00,
                                    QString::fromUtf8(kOfficePosts[i % std::size(kOfficePosts)])});
    }
    return byEntity;
}

} // namespace

void seedPayroll(Database& db, const World& world, const SeedOptions& options) {
    // Every payroll draw below comes from this one stream, including the ids the store asks for
    // through ids.
    Prng prng = Prng(options.seed).stream(kPayrollStream);
    // Passed into every store call, so the number of ids the store makes also moves the draws that
    // follow.
    const payroll::IdSource ids = [&prng] { return prng.uuid(); };
    const QString finance = userWithRole(db, "accountant");
    const QString deputy = userWithRole(db, "deputy");
    const QString director = userWithRole(db, "finance");

    // Must run before the applications and months: both draw from the shared stream, and swapping
    // them would change every later value.
    const auto office = officeStaff(prng, world);
    seedPayoutApplications(db, prng, world, options);

    const QDate thisMonth(options.today.year(), options.today.month(), 1);
    // Runs from three months back to the current month.
    for (int back = 3; back >= 0; --back) {
        const QDate first = thisMonth.addMonths(-back);
        // The last day of the month: the first day of the next month minus one.
        const QDate last = first.addMonths(1).addDays(-1);
        // The sheets of a past month are made in its last days and decided in the first days of the next.
        const auto dayMs = [&](const QDate& d, int hour) {
            // Capped at now, so a month whose decision days are still ahead never gets a timestamp
            // in the future.
            return std::min(options.nowMs, d.startOfDay(Qt::UTC).toMSecsSinceEpoch() + hour * 3'600'000LL);
        };
        // A past month is made two days before its end at 09:00. The current month is made three
        // days before now.
        const qint64 made = back == 0 ? options.nowMs - 3 * 86'400'000LL : dayMs(last.addDays(-2), 9);
        payroll::generateMonth(db, {first.year(), first.month(), {}, {}, finance, made}, ids);
        for (const auto& [entity, rows] : office) {
            payroll::createAdministrativeSheet(db, first.year(), first.month(), entity, rows, finance, made,
                                               ids);
        }
        std::vector<QString> sheets;
        // Ordered by kind and id so the sheets, and with them the per-sheet draws, come in the
        // same order on every run.
        QSqlQuery q = db.run(QStringLiteral("SELECT id FROM payrolls WHERE year = :y AND month = :m ORDER BY"
                                            " kind DESC, id"),
                             {{QStringLiteral(":y"), first.year()}, {QStringLiteral(":m"), first.month()}});
        while (q.next()) {
            sheets.push_back(q.value(0).toString());
        }
        for (const QString& sheet : sheets) {
            if (back == 0) {
                // The current month: some sheets were looked at already, most not yet.
                if (prng.chance(40)) {
                    // About 40% of the current month's sheets are recalculated 1 to 40 hours after
                    // they were made; the rest stay as generated.
                    payroll::recalculate(db, sheet, finance, made + prng.between(1, 40) * 3'600'000LL);
                }
                continue;
            }
            // Decided 3 to 6 days after month end at 10:00; for example the 31st plus 4 gives the
            // 4th of the next month.
            const qint64 decided = dayMs(last.addDays(prng.intBetween(3, 6)), 10);
            payroll::recalculate(db, sheet, finance, decided);
            // Submitted ten minutes after the recalculation. The second approval follows an hour
            // after it, and the final one two hours after it.
            payroll::submitSheet(db, sheet, finance, decided + 600'000);
            // Only last month's sheets may stop here; older months always go on.
            if (back == 1 && prng.chance(35)) {
                continue; // waits for the second approval
            }
            payroll::secondApproveSheet(db, sheet, deputy, decided + 3'600'000);
            if (back == 1 && prng.chance(30)) {
                continue; // waits for the director
            }
            payroll::approveSheet(db, sheet, director, decided + 7'200'000, ids);
            // Only sheets two or more months back are paid, 7 to 10 days after month end at 15:00,
            // and only after the final approval.
            if (back >= 2) {
                const QDate paidOn = last.addDays(prng.intBetween(7, 10));
                payroll::markSheetPaid(db, sheet, paidOn, finance, dayMs(paidOn, 15), ids);
            }
        }
    }
}

} // namespace demo::seed
