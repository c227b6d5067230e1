// The generator: the same seed gives the same organisation, row for row, and the organisation looks like one.
#include "seed/seed.h"
#include "wire/values.h"

#include <QCryptographicHash>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace demo::seed {
namespace {

// The tables fingerprint() hashes, in this order; a table left out of this list is never compared
// by the determinism test, so a new organisation table has to be added here to be covered.
const QStringList kOrganisationTables = {QStringLiteral("legal_entities"),
                                         QStringLiteral("site_types"),
                                         QStringLiteral("employment_types"),
                                         QStringLiteral("post_schedule_types"),
                                         QStringLiteral("customers"),
                                         QStringLiteral("contracts"),
                                         QStringLiteral("sites"),
                                         QStringLiteral("posts"),
                                         QStringLiteral("employees"),
                                         QStringLiteral("employee_documents"),
                                         QStringLiteral("employee_status_history"),
                                         QStringLiteral("assignments"),
                                         QStringLiteral("roles"),
                                         QStringLiteral("role_permissions"),
                                         QStringLiteral("role_hidden_fields")};

// Builds a new in-memory database for every call and runs the four seeding steps in a fixed order,
// sharing one World and one SeedOptions, so two calls differ only through seed and scale.
std::unique_ptr<Database> generated(std::uint64_t seed, int scale) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    auto db = std::move(opened).value();
    // The date and the numeric value are held constant, so repeated generations see identical
    // inputs apart from seed and scale.
    SeedOptions options{seed, scale, QDate(2026, 7, 21), 1'784'600'000'000};
    World world;
    // Every step writes inside this one transaction, and commit() is reached only after all four
    // have returned.
    Transaction tx(*db);
    seedAccessCatalogue(*db);
    seedCatalogues(*db, world, options);
    seedOrganisation(*db, world, options);
    seedPeople(*db, world, options);
    tx.commit();
    return db;
}

// Every row of every organisation table, in a fixed order, as one digest.
QByteArray fingerprint(Database& db) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : kOrganisationTables) {
        // ORDER BY 1, 2 makes row order independent of insertion or storage order; rows that tie
        // on both of the first two columns would hash in whatever order SQLite returns them.
        QSqlQuery rows = db.run(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
        while (rows.next()) {
            for (int i = 0; i < rows.record().count(); ++i) {
                // Each value is followed by a marker byte that separates NULL from non-NULL and
                // also ends the value: NULL and "" both convert to "" but add "\x01" and "\x02",
                // and the pair "ab","c" hashes as "ab\x02c\x02", unlike "a","bc".
                hash.addData(rows.value(i).toString().toUtf8() + (rows.value(i).isNull() ? "\x01" : "\x02"));
            }
        }
    }
    return hash.result();
}

// Returns the first column of the first row as a 64-bit integer, for the count(*) queries below.
qint64 count(Database& db, const QString& sql) {
    return db.scalar(sql).toLongLong();
}

// Builds the seed-7, scale-1 database once for the whole suite and shares it; the tests only run
// SELECTs on it, so their order does not matter.
class GeneratorTest : public ::testing::Test {
  protected:
    // release() hands ownership to the static pointer, which TearDownTestSuite deletes.
    static void SetUpTestSuite() { standard = generated(7, 1).release(); }
    static void TearDownTestSuite() { delete standard; }
    static Database* standard;
};
Database* GeneratorTest::standard = nullptr;

TEST_F(GeneratorTest, TheSameSeedGivesTheSameOrganisationAndAnotherSeedAnother) {
    // A second generation with seed 7 must hash identically to the shared one, while seed 8 must
    // hash differently.
    EXPECT_EQ(fingerprint(*generated(7, 1)), fingerprint(*standard));
    EXPECT_NE(fingerprint(*generated(8, 1)), fingerprint(*standard));
}

TEST_F(GeneratorTest, SizesAreThoseOfTheDemoCompanyAndGrowWithTheScale) {
    Database& db = *standard;
    // At scale 1 there are 3 legal entities, 60 sites and 600 employees; the scale-3 database
    // below shows that sites and employees multiply by the scale (60 to 180, 600 to 1800) while
    // legal entities stay at 3.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM legal_entities")), 3);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM sites")), 60);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM employees")), 600);
    EXPECT_GE(count(db, QStringLiteral("SELECT count(*) FROM customers")), 10);
    // Every site must have at least one post, and the next query requires every customer to have
    // at least one site.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM sites s WHERE NOT EXISTS"
                                       " (SELECT 1 FROM posts p WHERE p.site_id = s.id)")),
              0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM customers c WHERE NOT EXISTS"
                                       " (SELECT 1 FROM sites s WHERE s.customer_id = c.id)")),
              0);
    // All six distinct employee statuses must each occur at least once.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(DISTINCT status) FROM employees")), 6);

    auto larger = generated(7, 3);
    EXPECT_EQ(count(*larger, QStringLiteral("SELECT count(*) FROM employees")), 1800);
    EXPECT_EQ(count(*larger, QStringLiteral("SELECT count(*) FROM sites")), 180);
    EXPECT_EQ(count(*larger, QStringLiteral("SELECT count(*) FROM legal_entities")), 3);
}

TEST_F(GeneratorTest, SitesLieInRussiaInTheOfferedTimeZones) {
    QSqlQuery sites = standard->run(QStringLiteral("SELECT lat, lon, timezone, geofence_polygon FROM sites"));
    const QStringList zones = {QStringLiteral("Europe/Kaliningrad"), QStringLiteral("Europe/Moscow"),
                               QStringLiteral("Europe/Samara"),      QStringLiteral("Asia/Yekaterinburg"),
                               QStringLiteral("Asia/Omsk"),          QStringLiteral("Asia/Krasnoyarsk"),
                               QStringLiteral("Asia/Tomsk"),         QStringLiteral("Asia/Irkutsk"),
                               QStringLiteral("Asia/Yakutsk"),       QStringLiteral("Asia/Vladivostok")};
    int withPoint = 0;
    while (sites.next()) {
        // Every site, with or without coordinates, must name a time zone from the list.
        EXPECT_TRUE(zones.contains(sites.value(2).toString()));
        if (sites.value(0).isNull()) {
            EXPECT_TRUE(sites.value(3).isNull()) << "no shape without a point";
            continue;
        }
        ++withPoint;
        const QString lat = sites.value(0).toString();
        const QString lon = sites.value(1).toString();
        // A site with a point must store both coordinates as decimal strings with exactly six
        // fractional digits.
        EXPECT_TRUE(isDecimalString(lat) && lat.section(QLatin1Char('.'), 1).size() == 6)
            << lat.toStdString();
        EXPECT_TRUE(isDecimalString(lon) && lon.section(QLatin1Char('.'), 1).size() == 6)
            << lon.toStdString();
        // Only the integer part is bounded: latitude strictly between 41 and 70, longitude between
        // 19 and 170; "55.755800", for example, yields 55.
        EXPECT_GT(lat.section(QLatin1Char('.'), 0, 0).toInt(), 41);
        EXPECT_LT(lat.section(QLatin1Char('.'), 0, 0).toInt(), 70);
        EXPECT_GT(lon.section(QLatin1Char('.'), 0, 0).toInt(), 19);
        EXPECT_LT(lon.section(QLatin1Char('.'), 0, 0).toInt(), 170);
    }
    // More than 50 of the 60 sites must carry a point.
    EXPECT_GT(withPoint, 50);
}

TEST_F(GeneratorTest, TariffsAreKopecksAndExactDecimalStrings) {
    QSqlQuery rows = standard->run(QStringLiteral(
        "SELECT rate_mode, period_amount, norm_hours, hourly_rate, target_amount, fact_hours_for_target,"
        " typeof(period_amount), typeof(target_amount) FROM assignments"));
    int byPeriod = 0;
    while (rows.next()) {
        const QString mode = rows.value(0).toString();
        const QString rate = rows.value(3).toString();
        EXPECT_TRUE(isDecimalString(rate) && rate.section(QLatin1Char('.'), 1).size() == 6)
            << rate.toStdString();
        if (mode == QLatin1String("by_period")) {
            ++byPeriod;
            // typeof confirms that the period amount is stored as an SQLite integer (kopecks), not
            // as real or text.
            EXPECT_EQ(rows.value(6).toString(), QStringLiteral("integer"));
            const QString norm = rows.value(2).toString();
            // Removing the point turns norm_hours into hundredths of an hour, e.g. "168.00"
            // becomes 16800; this depends on the string having exactly two fractional digits.
            const std::int64_t hundredths = QString(norm).remove(QLatin1Char('.')).toLongLong();
            // Kopecks divided by hundredths of an hour gives roubles per hour, since the two
            // factors of 100 cancel: 100000 over 16800 is about 5.95, which must match the stored
            // rate string to six digits.
            EXPECT_EQ(rate, divideToDecimal(rows.value(1).toLongLong(), hundredths, 6))
                << "the rate is derived exactly";
        } else if (mode == QLatin1String("by_target")) {
            EXPECT_EQ(rows.value(7).toString(), QStringLiteral("integer"));
            EXPECT_TRUE(isDecimalString(rows.value(5).toString()));
        } else {
            // Any other mode must be "direct", and a direct assignment has no period amount.
            EXPECT_EQ(mode, QStringLiteral("direct"));
            EXPECT_TRUE(rows.value(1).isNull());
        }
    }
    // More than 100 assignments must use the by-period mode.
    EXPECT_GT(byPeriod, 100);
    // Each person holds at most one post on a given day.
    EXPECT_EQ(
        count(*standard,
              QStringLiteral("SELECT count(*) FROM (SELECT employee_id FROM assignments WHERE date_to IS NULL"
                             " GROUP BY employee_id HAVING count(*) > 1)")),
        0);
}

} // namespace
} // namespace demo::seed
