// One account per role. Names and links come from the seed; pass phrases are fresh random ones.
#include "auth/crypto.h"
#include "seed/names.h"
#include "seed/seed.h"

#include <future>

namespace demo::seed {

namespace {

struct AccountDef {
    const char* login;
    const char* role;
};

const AccountDef kAccountDefs[] = {
    {"finance", "finance"},
    {"admin", "admin"},
    {"timekeeper", "timekeeper"},
    {"accountant", "accountant"},
    {"hr", "hr"},
    {"recruiter", "recruiter"},
    {"deputy", "deputy"},
    {"senior", "field_manager"},
    {"guard", "guard"},
};

} // namespace

std::vector<DemoAccount> seedAccounts(Database& db, World& world, const SeedOptions& options) {
    // All draws come from the seed's kAccounts stream, so a given seed gives the same ids, names
    // and choice of senior.
    Prng prng = Prng(options.seed).stream(kAccounts);
    QSqlQuery user = db.prepare(
        QStringLiteral("INSERT INTO users (id, login, display_name, password_hash, employee_id, created_at)"
                       " VALUES (:id, :l, :d, :h, :e, :t)"));
    QSqlQuery role =
        db.prepare(QStringLiteral("INSERT INTO user_roles (user_id, role_code) VALUES (:u, :r)"));
    QSqlQuery site = db.prepare(QStringLiteral("INSERT INTO user_sites (user_id, site_id) VALUES (:u, :s)"));

    // The senior: the senior of one site, given two more sites of the same city (or fewer, if there are
    // none).
    QString seniorId;
    QString seniorName;
    QStringList seniorSites;
    {
        // Ordering by city and id gives pick and the scan below a fixed order, so the chosen sites
        // depend only on the seed and the data.
        QSqlQuery managed = db.run(QStringLiteral(
            "SELECT s.id, s.city, s.field_manager_employee_id FROM sites s"
            " WHERE s.is_active = 1 AND s.field_manager_employee_id IS NOT NULL ORDER BY s.city, s.id"));
        std::vector<std::tuple<QString, QString, QString>> rows;
        while (managed.next()) {
            rows.emplace_back(managed.value(0).toString(), managed.value(1).toString(),
                              managed.value(2).toString());
        }
        if (!rows.empty()) {
            // A random managed site is chosen, and its manager becomes the senior.
            const auto& [firstSite, city, employee] = prng.pick(rows);
            seniorId = employee;
            seniorSites.append(firstSite);
            for (const auto& [siteId, siteCity, other] : rows) {
                // The senior gets at most three sites: the picked one plus the first two others of
                // the same city in id order. Example: if the city has one other site, the senior
                // gets two.
                if (seniorSites.size() < 3 && siteCity == city && siteId != firstSite) {
                    seniorSites.append(siteId);
                }
            }
            for (const QString& siteId : seniorSites) {
                // Every chosen site is handed to the senior. This runs before the guard search,
                // which counts managed sites and so must see the reassignment.
                db.run(QStringLiteral("UPDATE sites SET field_manager_employee_id = :e WHERE id = :s"),
                       {{QStringLiteral(":e"), seniorId}, {QStringLiteral(":s"), siteId}});
            }
        }
    }
    // The guard: somebody on shift today who is nobody's senior.
    QString guardId;
    QString guardName;
    for (const EmployeeInfo& e : world.employees) {
        // The first on-shift employee with a site who is not the senior and manages no site is
        // taken. When there is none, guardId stays empty and the guard account is left unlinked,
        // with a random name.
        if (e.status == QLatin1String("on_shift") && !e.siteId.isEmpty() && e.id != seniorId &&
            db.scalar(QStringLiteral("SELECT count(*) FROM sites WHERE field_manager_employee_id = :e"),
                      {{QStringLiteral(":e"), e.id}})
                    .toInt() == 0) {
            guardId = e.id;
            guardName = e.displayName;
            break;
        }
    }
    for (const EmployeeInfo& e : world.employees) {
        if (e.id == seniorId) {
            seniorName = e.displayName;
        }
    }

    // Hashing is the slow part of a first start (tens of milliseconds and 64 MiB each); the phrases are
    // hashed side by side, one thread each.
    std::vector<QString> phrases;
    std::vector<std::future<QString>> hashes;
    // One async task is started per account before the insert loop, so all the hashes are computed
    // at once. The shared index pairs each phrase with its future.
    for (std::size_t i = 0; i < std::size(kAccountDefs); ++i) {
        phrases.push_back(crypto::generatePassphrase());
        hashes.push_back(std::async(std::launch::async, crypto::hashPassphrase, phrases.back()));
    }

    std::vector<DemoAccount> out;
    std::size_t index = 0;
    for (const AccountDef& def : kAccountDefs) {
        const QString login = QString::fromLatin1(def.login);
        const QString roleCode = QString::fromLatin1(def.role);
        const QString id = prng.uuid();
        // A name is drawn for every account, even when the guard's or senior's name replaces it.
        // The stream therefore advances the same way whether or not they were found.
        const PersonName name = randomPerson(prng, 45);
        // Left null, it writes NULL employee_id for the accounts not tied to an employee.
        QVariant employee;
        QString displayName = name.shortForm();
        if (roleCode == QLatin1String("guard") && !guardId.isEmpty()) {
            employee = guardId;
            displayName = guardName;
        } else if (roleCode == QLatin1String("field_manager") && !seniorId.isEmpty()) {
            employee = seniorId;
            displayName = seniorName;
        }
        const QString phrase = phrases[index];
        // get blocks until this account's hash is done. An empty result counts as a failed hash.
        const QString hash = hashes[index++].get();
        if (hash.isEmpty()) {
            throw DatabaseError("a pass phrase could not be hashed (out of memory?)");
        }
        Database::exec(user, {{QStringLiteral(":id"), id},
                              {QStringLiteral(":l"), login},
                              {QStringLiteral(":d"), displayName},
                              {QStringLiteral(":h"), hash},
                              {QStringLiteral(":e"), employee},
                              {QStringLiteral(":t"), options.nowMs}});
        Database::exec(role, {{QStringLiteral(":u"), id}, {QStringLiteral(":r"), roleCode}});
        // Only the field manager account gets site scope rows, and none when no senior was found.
        if (roleCode == QLatin1String("field_manager")) {
            for (const QString& siteId : seniorSites) {
                Database::exec(site, {{QStringLiteral(":u"), id}, {QStringLiteral(":s"), siteId}});
            }
        }
        // The title is read from the roles table filled by seedAccessCatalogue. A code missing
        // there gives an empty title.
        const QString roleTitle = db.scalar(QStringLiteral("SELECT title FROM roles WHERE code = :c"),
                                            {{QStringLiteral(":c"), roleCode}})
                                      .toString();
        // The returned list is where each plain pass phrase ends up; the users table receives only
        // its hash.
        out.push_back({login, phrase, roleTitle, displayName});
    }
    return out;
}

} // namespace demo::seed
