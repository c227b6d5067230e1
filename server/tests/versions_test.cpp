/*
 * Checks the record version step. advanceVersion moves a row's version on only when the version
 * the caller names matches the stored one, and moves it unconditionally when none is named. It
 * reports Missing for an unknown id.
 */
#include "rules/versions.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(RecordVersion, StepsOnlyFromTheVersionTheChangeWasMadeAgainst) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    auto& db = **opened;
    db.run(QStringLiteral("INSERT INTO employment_types (id, code, title) VALUES ('t1', 'staff', 'Штат')"));

    // A freshly inserted row is at version 1, since a step named from 1 succeeds and lands on 2.
    const auto advanced = advanceVersion(db, Versioned::EmploymentTypes, QStringLiteral("t1"), 1);
    EXPECT_EQ(advanced.check, VersionCheck::Advanced);
    EXPECT_EQ(advanced.current, 2);

    const auto stale = advanceVersion(db, Versioned::EmploymentTypes, QStringLiteral("t1"), 1);
    EXPECT_EQ(stale.check, VersionCheck::Stale);
    EXPECT_EQ(stale.current, 2) << "a refused step leaves the version as it was";

    EXPECT_EQ(advanceVersion(db, Versioned::EmploymentTypes, QStringLiteral("t1"), std::nullopt).current, 3)
        << "a change that names no version always steps";
    // An unknown id is Missing whether or not a version is named.
    EXPECT_EQ(advanceVersion(db, Versioned::EmploymentTypes, QStringLiteral("nope"), 1).check,
              VersionCheck::Missing);
    EXPECT_EQ(advanceVersion(db, Versioned::EmploymentTypes, QStringLiteral("nope"), std::nullopt).check,
              VersionCheck::Missing);
}

} // namespace
} // namespace demo
