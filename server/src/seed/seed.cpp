/*
 * Builds the whole demo organisation inside one transaction: each part reads and extends the
 * shared World in the fixed order below, then the seed, scale and reference date are written to
 * the install table. The commit is reached only after every part has returned, so a part that
 * throws leaves nothing committed.
 */
#include "seed/seed.h"
#include "seed/official.h"
#include "seed/payroll.h"
#include "seed/timesheets.h"

namespace demo::seed {

std::vector<DemoAccount> generate(Database& db, const SeedOptions& options) {
    Transaction tx(db);
    World world;
    seedAccessCatalogue(db);
    seedCatalogues(db, world, options);
    seedOrganisation(db, world, options);
    seedPeople(db, world, options);
    std::vector<DemoAccount> accounts = seedAccounts(db, world, options);
    seedMoney(db, world, options);
    seedPeopleDebts(db, world, options);
    seedTimesheets(db, world, options);
    seedOfficial(db, world, options);
    seedPayroll(db, world, options);
    // Kept beside the data so the run that made this database can be told from its three inputs;
    // nowMs is not among them.
    const std::vector<std::pair<QString, QString>> facts = {
        {QStringLiteral("seed"), QString::number(options.seed)},
        {QStringLiteral("scale"), QString::number(options.scale)},
        {QStringLiteral("generated_on"), options.today.toString(Qt::ISODate)},
    };
    for (const auto& [key, value] : facts) {
        db.run(QStringLiteral("INSERT INTO install (key, value) VALUES (:k, :v)"),
               {{QStringLiteral(":k"), key}, {QStringLiteral(":v"), value}});
    }
    tx.commit();
    return accounts;
}

} // namespace demo::seed
