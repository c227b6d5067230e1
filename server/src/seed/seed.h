#pragma once
// The demo organisation generator. The same seed, scale and reference date give the same organisation, row
// for row. Each part (catalogues, organisation, people, accounts) draws from its own stream and writes its
// own tables, and leaves what later parts need in the World; parts of later features (money, pay sheets,
// hiring) are added the same way.
#include "storage/database.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace demo::seed {

struct SeedOptions {
    std::uint64_t seed = 1;
    int scale = 1;
    QDate today; // the generated history ends here; dates are laid out backwards from it
    qint64 nowMs = 0;
};

struct PostInfo {
    QString id;
    int hoursPerDay = 12;
    int simultaneousGuards = 1;
};

struct SiteInfo {
    QString id;
    QString city;
    QString region;
    QString legalEntityId;
    std::vector<PostInfo> posts;
};

struct EmployeeInfo {
    QString id;
    QString displayName;
    QString status;
    QString siteId; // live assignment today, empty when none
};

// What the parts hand on to each other.
struct World {
    std::vector<QString> legalEntityIds;
    std::vector<QString> employmentTypeIds; // staff, contract, self-employed
    std::vector<QString> siteTypeIds;
    // Pay-sheet templates: the default site template, the administrative one, the rotation one and a
    // customer's own print form, in this order.
    std::vector<QString> payrollTemplateIds;
    std::vector<QString> scheduleCodes;
    std::vector<QString> customerIds;
    std::vector<SiteInfo> sites;
    std::vector<EmployeeInfo> employees;
};

struct DemoAccount {
    QString login;
    QString passphrase;
    QString roleTitle;
    QString displayName;
};

// Fills an empty database: access catalogue, organisation, people, and one account per role. Pass phrases
// are random (never from the seed) and returned once, for the accounts file; the database keeps only hashes.
std::vector<DemoAccount> generate(Database& db, const SeedOptions& options);

// The parts, in the order generate() runs them.
void seedAccessCatalogue(Database& db);
void seedCatalogues(Database& db, World& world, const SeedOptions& options);
void seedOrganisation(Database& db, World& world, const SeedOptions& options);
void seedPeople(Database& db, World& world, const SeedOptions& options);
std::vector<DemoAccount> seedAccounts(Database& db, World& world, const SeedOptions& options);
// Accountable cash: persons from the site seniors (the demo senior among them), a year of operations.
void seedMoney(Database& db, World& world, const SeedOptions& options);
// Debts of employees (uniform, tickets, training, fines), some repaid; after the money part, whose debt
// types they share.
void seedPeopleDebts(Database& db, World& world, const SeedOptions& options);

} // namespace demo::seed
