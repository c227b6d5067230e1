// People: employees with statuses, employment types, documents, status history and assignments to posts with
// their tariffs; each active site gets a senior among the people assigned to it.
#include "rules/people_rate.h"
#include "rules/people_registry.h"
#include "seed/names.h"
#include "seed/seed.h"
#include "wire/values.h"

#include <map>

namespace demo::seed {

namespace {

// One status with its share of the roll. The shares in kStatuses add up to 100.
struct StatusShare {
    const char* status;
    int percent;
};
// The shape of a working guard company: most people on shift or between rotations, a reserve, a few away.
const StatusShare kStatuses[] = {{"on_shift", 40}, {"between_shifts", 24}, {"reserve", 14}, {"leave", 7},
                                 {"sick", 5},      {"fired", 10}};

// Subtracts each share from a roll of 1 to 100 until it reaches zero. For a roll of 70: 70−40=30,
// 30−24=6, 6−14=−8, so the result is reserve. Because the shares sum to 100, the loop always
// returns before the final line.
QString pickStatus(Prng& prng) {
    int roll = prng.intBetween(1, 100);
    for (const StatusShare& s : kStatuses) {
        roll -= s.percent;
        if (roll <= 0) {
            return QString::fromLatin1(s.status);
        }
    }
    return QStringLiteral("reserve");
}

// ISO dates (yyyy-MM-dd) are the text form the date columns are given here.
QString iso(const QDate& date) {
    return date.toString(Qt::ISODate);
}

// Builds a string of count random decimal digits, one draw per digit, so each call moves the
// stream by count draws.
QString digits(Prng& prng, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        out.append(QChar(u'0' + static_cast<char16_t>(prng.between(0, 9))));
    }
    return out;
}

// These statuses keep an open assignment. Reserve and fired people hold no post today.
bool holdsPost(const QString& status) {
    return status == QLatin1String("on_shift") || status == QLatin1String("between_shifts") ||
           status == QLatin1String("leave") || status == QLatin1String("sick");
}

// Holds one assignment's pay terms. Fields a mode does not use stay as invalid QVariants and are
// bound as NULL.
struct Tariff {
    QString mode;
    QVariant periodAmount; // kopecks
    QVariant normHours;
    QVariant hourlyRate;
    QVariant targetAmount; // kopecks
    QVariant factHours;
};

// Monthly pay between 45 and 120 thousand roubles in whole thousands; the hourly rate is derived by the
// same rule the assignment endpoints use (six decimals, half away from zero).
Tariff randomTariff(Prng& prng, int hoursPerDay) {
    // The roll splits the modes: 1–60 gives by period (60%), 61–90 gives direct (30%), 91–100
    // gives by target (10%).
    Tariff t;
    const int roll = prng.intBetween(1, 100);
    // Norm hours are kept in hundredths: 12 hours a day gives 12*15*100 = 18000, that is 180.00
    // hours.
    const std::int64_t normHundredths =
        static_cast<std::int64_t>(hoursPerDay) * 15 * 100; // a 15-day rotation
    if (roll <= 60) {
        // In kopecks: a draw of 45 gives 4 500 000, that is 45 000 roubles.
        const std::int64_t amount = prng.between(45, 120) * 100'000;
        t.mode = QStringLiteral("by_period");
        t.periodAmount = QVariant::fromValue<qint64>(amount);
        t.normHours = scaledToDecimal(normHundredths, 2);
        // If the rate cannot be derived, an empty string is stored rather than no value.
        t.hourlyRate = hourlyRateFrom(amount, t.normHours.toString()).value_or(QString());
    } else if (roll <= 90) {
        t.mode = QStringLiteral("direct");
        // 180 to 450 roubles an hour in 50-kopeck steps.
        t.hourlyRate = scaledToDecimal(prng.between(360, 900) * 500'000, 6);
    } else {
        // Target pay runs from 80 to 150 thousand roubles, and the hourly rate comes from it over
        // the same norm hours.
        const std::int64_t amount = prng.between(80, 150) * 100'000;
        t.mode = QStringLiteral("by_target");
        t.targetAmount = QVariant::fromValue<qint64>(amount);
        t.factHours = scaledToDecimal(normHundredths, 2);
        t.hourlyRate = hourlyRateFrom(amount, t.factHours.toString()).value_or(QString());
    }
    return t;
}

} // namespace

// Writes each person's card, documents, status history and assignments in one pass, then picks
// site seniors. It appends to world.employees in insert order, and later parts rely on that list
// and its siteId.
void seedPeople(Database& db, World& world, const SeedOptions& options) {
    // People draw from their own stream of the seed.
    Prng prng = Prng(options.seed).stream(kPeople);
    // Documents are personal data as a birth date is: a role that may not see birth dates may not see
    // passports, licences and the rest either.
    db.run(
        QStringLiteral("INSERT OR IGNORE INTO role_hidden_fields (role_code, field)"
                       " SELECT role_code, 'documents' FROM role_hidden_fields WHERE field = 'birth_date'"));
    // Every statement is prepared once before the loop and re-bound for each person.
    QSqlQuery employee = db.prepare(QStringLiteral(
        "INSERT INTO employees (id, last_name, first_name, middle_name, personnel_no, phone_normalized, "
        "phone_extra,"
        " city, status, hired_at, fired_at, employment_type_id, birth_date, ticket_compensation_used, "
        "search_text,"
        " created_at) VALUES (:id, :ln, :fn, :mn, :no, :ph, :px, :c, :s, :h, :f, :et, :b, :tc, :st, :t)"));
    QSqlQuery document = db.prepare(QStringLiteral(
        "INSERT INTO employee_documents (id, employee_id, doc_type, number_last4, number_digest, issued_by, "
        "issued_at,"
        " expires_at, guard_category, is_active) VALUES (:id, :e, :d, :l4, :dg, :by, :at, :ex, :gc, :a)"));
    // changed_by is always NULL: generated changes have no acting user.
    QSqlQuery history = db.prepare(QStringLiteral("INSERT INTO employee_status_history (id, employee_id, "
                                                  "status_from, status_to, changed_at, changed_by, basis)"
                                                  " VALUES (:id, :e, :f, :t, :at, NULL, :b)"));
    QSqlQuery assignment = db.prepare(QStringLiteral(
        "INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id, date_from, date_to, "
        "rate_mode,"
        " period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target, declared_shift_days,"
        " created_at) VALUES (:id, :e, :p, :s, :le, :f, :to, :m, :pa, :nh, :hr, :ta, :fh, :dsd, :t)"));

    // 600 people per unit of scale.
    const int count = 600 * options.scale;
    // Every phone and passport made so far, kept so a later person can reuse one as a duplicate.
    std::vector<QString> phones;
    std::vector<QString> passports;
    // Hire dates fall between eight years ago and twenty days before today.
    const QDate earliestHire = options.today.addYears(-8);
    // Maps a site to the indexes, in world.employees, of people with an open assignment there. It
    // feeds the choice of seniors.
    std::map<QString, std::vector<std::size_t>> staffBySite;
    for (int i = 0; i < count; ++i) {
        // A name is drawn for every person, even one whose other fields are later left empty.
        const PersonName name = randomPerson(prng, 12);
        const QString id = prng.uuid();
        const QString status = pickStatus(prng);
        // Age 19 to 63 whole years, less up to 364 days, so birth days spread over the year.
        const QDate birth = options.today.addYears(-prng.intBetween(19, 63)).addDays(-prng.between(0, 364));
        const QDate hired = earliestHire.addDays(prng.between(0, earliestHire.daysTo(options.today) - 20));
        // Fired people leave at least 20 days after hire, and not later than about today.
        const QDate fired =
            status == QLatin1String("fired")
                ? hired.addDays(prng.between(20, std::max<qint64>(21, hired.daysTo(options.today))))
                : QDate();
        // 70% get the first employment type, 15% the second, 10% the third; 5% have none and store
        // NULL. At least three type ids must exist.
        const int typeRoll = prng.intBetween(1, 100);
        const QVariant employmentType = typeRoll <= 70   ? QVariant(world.employmentTypeIds[0])
                                        : typeRoll <= 85 ? QVariant(world.employmentTypeIds[1])
                                        : typeRoll <= 95 ? QVariant(world.employmentTypeIds[2])
                                                         : QVariant();
        // A site is drawn for everyone. It gives the city and document issuers, and for those who
        // hold a post, the open assignment.
        const SiteInfo& site = prng.pick(world.sites);
        // About one card in a hundred shares its telephone with an earlier one (the same person entered
        // twice, or a family telephone), which the duplicate check is there to catch.
        QString phone = QStringLiteral("79") + digits(prng, 9);
        // The check on phones.empty() keeps the first person from picking from an empty list.
        if (!phones.empty() && prng.chance(1)) {
            phone = prng.pick(phones);
        }
        phones.push_back(phone);
        // Numbered from the loop index and zero-padded to five digits: i = 0 gives ТН-00001.
        const QString personnelNo = QStringLiteral("ТН-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        // About 3% lack a middle name or a mobile phone. The empty value both stores NULL and is
        // left out of the search text.
        const QString middle = prng.chance(97) ? name.middle : QString();
        const QString mobile = prng.chance(97) ? phone : QString();
        Database::exec(
            employee,
            {{QStringLiteral(":id"), id},
             {QStringLiteral(":ln"), name.last},
             {QStringLiteral(":fn"), name.first},
             {QStringLiteral(":mn"), middle.isEmpty() ? QVariant() : QVariant(middle)},
             {QStringLiteral(":no"), personnelNo},
             {QStringLiteral(":ph"), mobile.isEmpty() ? QVariant() : QVariant(mobile)},
             {QStringLiteral(":px"),
              prng.chance(15) ? QVariant(QStringLiteral("79") + digits(prng, 9)) : QVariant()},
             {QStringLiteral(":c"), site.city},
             {QStringLiteral(":s"), status},
             {QStringLiteral(":h"), iso(hired)},
             {QStringLiteral(":f"), fired.isValid() ? QVariant(iso(fired)) : QVariant()},
             {QStringLiteral(":et"), employmentType},
             {QStringLiteral(":b"), prng.chance(98) ? QVariant(iso(birth)) : QVariant()},
             {QStringLiteral(":tc"), prng.chance(10) ? 1 : 0},
             {QStringLiteral(":st"), searchText({name.last, name.first, middle, personnelNo, mobile})},
             {QStringLiteral(":t"), options.nowMs}});

        // Documents. Numbers are invented and kept as the last four digits plus a digest, as real ones would
        // be.
        const auto addDocument = [&](const char* type, const QString& number, const QDate& issued,
                                     const QDate& expires, const QVariant& category,
                                     const QString& issuedBy) {
            // Only the last four digits and a digest of type and number reach the table; the full
            // number does not.
            Database::exec(document,
                           {{QStringLiteral(":id"), prng.uuid()},
                            {QStringLiteral(":e"), id},
                            {QStringLiteral(":d"), QString::fromLatin1(type)},
                            {QStringLiteral(":l4"), documentLast4(number)},
                            {QStringLiteral(":dg"), documentDigest(QString::fromLatin1(type), number)},
                            {QStringLiteral(":by"), issuedBy.isEmpty() ? QVariant() : QVariant(issuedBy)},
                            {QStringLiteral(":at"), iso(issued)},
                            {QStringLiteral(":ex"), expires.isValid() ? QVariant(iso(expires)) : QVariant()},
                            {QStringLiteral(":gc"), category},
                            {QStringLiteral(":a"), 1}});
        };
        const QDate passportIssued =
            std::max(birth.addYears(20), options.today.addYears(-15)).addDays(prng.between(0, 300));
        // A few passports are entered a second time on another card.
        QString passport = digits(prng, 10);
        // Same rule as phones: about 1% reuse an earlier passport number, so two cards hold the
        // same document.
        if (!passports.empty() && prng.chance(1)) {
            passport = prng.pick(passports);
        }
        passports.push_back(passport);
        addDocument("passport", passport, std::min(passportIssued, options.today.addDays(-1)), QDate(),
                    QVariant(), QStringLiteral("ГУ МВД России по г. %1").arg(site.city));
        // SNILS and INN, when present, are dated on the hire day and have no expiry.
        if (prng.chance(92)) {
            addDocument("snils", digits(prng, 11), hired, QDate(), QVariant(), QString());
        }
        if (prng.chance(85)) {
            addDocument("inn", digits(prng, 12), hired, QDate(), QVariant(), QString());
        }
        if (prng.chance(88)) {
            // Category 4 for half, 5 for 30%, 6 for 20%.
            const int categoryRoll = prng.intBetween(1, 100);
            const int category = categoryRoll <= 50 ? 4 : categoryRoll <= 80 ? 5 : 6;
            // Licences run five years; some have lapsed and need renewing, which the cases queue shows.
            const QDate issued = options.today.addDays(-prng.between(30, 5 * 365 + 120));
            addDocument("guard_license", digits(prng, 8), issued, issued.addYears(5), category,
                        QStringLiteral("Управление Росгвардии по %1").arg(site.region));
        }
        // Medical checks are 10 to 400 days old and valid a year, so up to 35 days can be overdue.
        if (prng.chance(75)) {
            const QDate issued = options.today.addDays(-prng.between(10, 400));
            addDocument("medical_check", digits(prng, 6), issued, issued.addYears(1), QVariant(), QString());
        }

        // Every person starts with a row from nothing to reserve at midnight UTC of the hire day.
        Database::exec(history, {{QStringLiteral(":id"), prng.uuid()},
                                 {QStringLiteral(":e"), id},
                                 {QStringLiteral(":f"), QVariant()},
                                 {QStringLiteral(":t"), QStringLiteral("reserve")},
                                 {QStringLiteral(":at"), hired.startOfDay(Qt::UTC).toMSecsSinceEpoch()},
                                 {QStringLiteral(":b"), QStringLiteral("Приём на работу")}});
        // The way to today's status: for people who have worked a while, a few rotations between shift and
        // rest first (some with a basis, some without, as happens), then the last change.
        const QDate lastChange =
            std::max(fired.isValid() ? fired : options.today.addDays(-prng.between(0, 20)), hired);
        QString previous = QStringLiteral("reserve");
        if (status != QLatin1String("reserve")) {
            // Rotations are drawn only when more than 120 days lie between hire and the last
            // change.
            const int rotations = hired.daysTo(lastChange) > 120 ? prng.intBetween(0, 3) : 0;
            // Starts 15*(2r+1) days back so that 2r steps of 15 days end 15 days before the last
            // change. With r = 2 the changes fall at −75, −60, −45 and −30 days.
            QDate day = lastChange.addDays(-15 * (2 * rotations + 1));
            // Starting from reserve, the changes alternate on_shift, between_shifts, and so on, so
            // an even count ends on between_shifts.
            for (int r = 0; r < rotations * 2; ++r, day = day.addDays(15)) {
                const QString next = previous == QLatin1String("on_shift") ? QStringLiteral("between_shifts")
                                                                           : QStringLiteral("on_shift");
                // Dates earlier than hire are clamped to the hire day.
                Database::exec(
                    history,
                    {{QStringLiteral(":id"), prng.uuid()},
                     {QStringLiteral(":e"), id},
                     {QStringLiteral(":f"), previous},
                     {QStringLiteral(":t"), next},
                     {QStringLiteral(":at"), std::max(day, hired).startOfDay(Qt::UTC).toMSecsSinceEpoch()},
                     {QStringLiteral(":b"),
                      prng.chance(60) ? QVariant(QStringLiteral("График вахты")) : QVariant()}});
                previous = next;
            }
        }
        // Skipped when the rotations already end on the status, or when a reserve person never
        // left reserve, so no row goes from a status to itself.
        if (status != previous) {
            Database::exec(
                history, {{QStringLiteral(":id"), prng.uuid()},
                          {QStringLiteral(":e"), id},
                          {QStringLiteral(":f"), previous},
                          {QStringLiteral(":t"), status},
                          {QStringLiteral(":at"), lastChange.startOfDay(Qt::UTC).toMSecsSinceEpoch()},
                          {QStringLiteral(":b"),
                           fired.isValid() ? QVariant(QStringLiteral("Приказ об увольнении")) : QVariant()}});
        }

        // Assignments: one in force today for people who hold a post; a closed earlier one for some.
        const auto addAssignment = [&](const SiteInfo& where, const QDate& from, const QDate& to) {
            // Needs at least one post on the site. The post's hours per day set the tariff's norm
            // hours.
            const PostInfo& post = prng.pick(where.posts);
            const Tariff tariff = randomTariff(prng, post.hoursPerDay);
            // 30% declare shift days, half of them 45 and half 60; the rest store NULL.
            Database::exec(
                assignment,
                {{QStringLiteral(":id"), prng.uuid()},
                 {QStringLiteral(":e"), id},
                 {QStringLiteral(":p"), post.id},
                 {QStringLiteral(":s"), where.id},
                 {QStringLiteral(":le"), where.legalEntityId},
                 {QStringLiteral(":f"), iso(from)},
                 {QStringLiteral(":to"), to.isValid() ? QVariant(iso(to)) : QVariant()},
                 {QStringLiteral(":m"), tariff.mode},
                 {QStringLiteral(":pa"), tariff.periodAmount},
                 {QStringLiteral(":nh"), tariff.normHours},
                 {QStringLiteral(":hr"), tariff.hourlyRate},
                 {QStringLiteral(":ta"), tariff.targetAmount},
                 {QStringLiteral(":fh"), tariff.factHours},
                 {QStringLiteral(":dsd"), prng.chance(30) ? QVariant(prng.chance(50) ? 45 : 60) : QVariant()},
                 {QStringLiteral(":t"), options.nowMs}});
        };
        // Tenure counts days from hire to the fire date, or to today for people still employed.
        const qint64 tenure = hired.daysTo(fired.isValid() ? fired : options.today);
        QDate currentFrom = hired;
        // Only tenures over 200 days can switch. The switch falls 90 days after hire to 60 before
        // the end, so the range stays valid (at least 90 to 141).
        if (tenure > 200 && prng.chance(25)) {
            const QDate switched = hired.addDays(prng.between(90, tenure - 60));
            // The earlier post is on any site and closes the day before the switch, so the two
            // assignments do not overlap.
            addAssignment(prng.pick(world.sites), hired, switched.addDays(-1));
            currentFrom = switched;
        }
        QString liveSite;
        // Holders get an open-ended assignment on their drawn site. Their index is recorded before
        // the push below, so it equals this person's position in world.employees.
        if (holdsPost(status)) {
            addAssignment(site, currentFrom, QDate());
            liveSite = site.id;
            staffBySite[site.id].push_back(world.employees.size());
        } else if (fired.isValid() || prng.chance(40)) {
            const QDate end = fired.isValid() ? fired : options.today.addDays(-prng.between(5, 60));
            // The end is clamped to the start, so date_to is never before date_from.
            addAssignment(site, currentFrom, std::max(end, currentFrom));
        }
        // liveSite stays empty for anyone without an open assignment. Payroll office staff and
        // debt entities read it that way.
        world.employees.push_back({id, name.full(), status, liveSite});
    }

    // A senior for each site among those working there.
    QSqlQuery manager =
        db.prepare(QStringLiteral("UPDATE sites SET field_manager_employee_id = :e WHERE id = :s"));
    // Sites with nobody assigned keep their manager as it was.
    for (const SiteInfo& site : world.sites) {
        const auto found = staffBySite.find(site.id);
        if (found == staffBySite.end() || found->second.empty()) {
            continue;
        }
        // The senior is drawn from the indexes recorded in staffBySite.
        const EmployeeInfo& senior = world.employees[prng.pick(found->second)];
        Database::exec(manager, {{QStringLiteral(":e"), senior.id}, {QStringLiteral(":s"), site.id}});
    }
}

void seedPeopleDebts(Database& db, World& world, const SeedOptions& options) {
    // Its own stream, so debts can change without moving anything generated before them.
    Prng prng = Prng(options.seed).stream(kPeople + 300);
    struct DebtKind {
        const char* code;
        const char* title;
        const char* origin;
        const char* description;
        std::int64_t minRoubles;
        std::int64_t maxRoubles;
    };
    // Bounds are in roubles. The amounts stored later are in kopecks.
    static const DebtKind kinds[] = {
        {"uniform", "Форма", "uniform", "Зимний комплект формы", 3'000, 12'000},
        {"ticket", "Билет", "ticket", "Билет до объекта", 6'000, 25'000},
        {"training", "Обучение", "manual", "Курсы охранника", 5'000, 15'000},
        {"license", "Удостоверение охранника", "manual", "Оформление удостоверения", 3'000, 6'000},
        {"fine", "Штраф", "manual", "Штраф заказчика за нарушение на посту", 1'000, 5'000},
    };
    // Sort orders come out 101 to 105, in list order.
    int order = 100;
    for (const DebtKind& kind : kinds) {
        // Other parts of the generator may have named the same types already; their titles stay.
        db.run(
            QStringLiteral("INSERT OR IGNORE INTO debt_types (code, title, sort_order) VALUES (:c, :t, :o)"),
            {{QStringLiteral(":c"), QString::fromLatin1(kind.code)},
             {QStringLiteral(":t"), QString::fromUtf8(kind.title)},
             {QStringLiteral(":o"), ++order}});
    }
    // Maps each site to its legal entity, so a person's debt goes to the entity of the site they
    // work on.
    std::map<QString, QString> entityOfSite;
    for (const SiteInfo& site : world.sites) {
        entityOfSite[site.id] = site.legalEntityId;
    }
    QSqlQuery debt =
        db.prepare(QStringLiteral("INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, "
                                  "description, initial_amount, outstanding,"
                                  " schedule_value, status, origin, basis, created_at, created_by)"
                                  " VALUES (:id, :e, :le, :ty, :d, :a, :o, :sv, :s, :or, :b, :t, NULL)"));
    for (const EmployeeInfo& person : world.employees) {
        // One person in seven owes something; people who left owe more often (a ticket or the uniform they
        // did not give back).
        const bool fired = person.status == QLatin1String("fired");
        if (!prng.chance(fired ? 30 : 14)) {
            continue;
        }
        // A quarter of debtors get two debts, which may be of the same kind.
        const int debts = prng.chance(25) ? 2 : 1;
        for (int i = 0; i < debts; ++i) {
            const DebtKind& kind = kinds[prng.between(0, static_cast<std::int64_t>(std::size(kinds)) - 1)];
            // Amounts are whole 500-rouble steps: uniform gives 6 to 24 steps of 50'000, that is 3
            // 000 to 12 000 roubles.
            const std::int64_t initial = prng.between(kind.minRoubles / 500, kind.maxRoubles / 500) * 50'000;
            // Most debts are being withheld; some are paid off, a few are handed over or written off.
            const int roll = prng.intBetween(1, 100);
            QString status = QStringLiteral("active");
            // Takes off up to half the debt in 500-rouble steps: for 300 000, k is 0 to 3, leaving
            // 300 000 down to 150 000.
            std::int64_t outstanding = initial - prng.between(0, initial / 100'000) * 100'000 / 2;
            // Rolls 1–25 are repaid. For fired people, 26–35 go to external collection and 36–38
            // are restructured. For others, 26–30 are written off, 31–34 suspended and 35–38
            // restructured. Higher rolls stay active.
            if (roll <= 25) {
                status = QStringLiteral("repaid");
                outstanding = 0;
            } else if (fired && roll <= 35) {
                status = QStringLiteral("external_collection");
            } else if (roll <= 30) {
                status = QStringLiteral("written_off");
            } else if (roll <= 34) {
                // Paused while the person is away, or spread over more months: neither is withheld now.
                status = QStringLiteral("suspended");
            } else if (roll <= 38) {
                status = QStringLiteral("restructured");
            }
            // People with no open post get a random legal entity.
            const QString entity =
                person.siteId.isEmpty() ? prng.pick(world.legalEntityIds) : entityOfSite[person.siteId];
            // Created 5 to 400 days ago. The same date appears in the basis text and the
            // timestamp.
            const QDate created = options.today.addDays(-prng.between(5, 400));
            Database::exec(
                debt,
                {{QStringLiteral(":id"), prng.uuid()},
                 {QStringLiteral(":e"), person.id},
                 {QStringLiteral(":le"), entity},
                 {QStringLiteral(":ty"), QString::fromLatin1(kind.code)},
                 {QStringLiteral(":d"), QString::fromUtf8(kind.description)},
                 {QStringLiteral(":a"), QVariant::fromValue<qint64>(initial)},
                 {QStringLiteral(":o"), QVariant::fromValue<qint64>(std::max<std::int64_t>(outstanding, 0))},
                 {QStringLiteral(":sv"), prng.chance(70) ? QVariant::fromValue<qint64>(100'000) : QVariant()},
                 {QStringLiteral(":s"), status},
                 {QStringLiteral(":or"), QString::fromLatin1(kind.origin)},
                 {QStringLiteral(":b"), QStringLiteral("Служебная записка от %1")
                                            .arg(created.toString(QStringLiteral("dd.MM.yyyy")))},
                 {QStringLiteral(":t"), created.startOfDay(Qt::UTC).toMSecsSinceEpoch()}});
        }
    }
}

} // namespace demo::seed
