// The directory's figures on a small hand-made organisation: hours as exact hundredths, the monthly norm from
// the active posts, its override, staffing, and where a site's pay-sheet template comes from.
#include "rules/org_figures.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace demo {
namespace {

// Hours are integers in hundredths. "63.5" reads as 6350, and writing drops trailing zeros, so
// "558.00" reads as 55800 and writes back as "558". More than two decimals, a minus sign, a
// decimal comma or empty text all read as nullopt.
TEST(Hours, ReadAndWriteExactly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> hundredths;
        const char* written;
    };
    for (const Case& c : {Case{"63.5", 6350, "63.5"}, Case{"12", 1200, "12"}, Case{"0.05", 5, "0.05"},
                          Case{"558.00", 55800, "558"}, Case{"12.345", std::nullopt, nullptr},
                          Case{"-1", std::nullopt, nullptr}, Case{"1,5", std::nullopt, nullptr},
                          Case{"", std::nullopt, nullptr}}) {
        EXPECT_EQ(parseHours(QString::fromLatin1(c.text)), c.hundredths) << c.text;
        // Only cases that parse are written back; refusals have no written text.
        if (c.hundredths) {
            EXPECT_EQ(hoursText(*c.hundredths), QString::fromLatin1(c.written)) << c.text;
        }
    }
}

class FiguresTest : public ::testing::Test {
  protected:
    // Each test gets a fresh in-memory database. The rows build one site with three posts: p1 is
    // 24 h with 2 guards, p2 is closed (is_active 0), and p3 is 63.5 h with no guard count given.
    // Staffing below expects 3 required, so p3 counts one guard. The site starts with neither its
    // own template nor a site type.
    void SetUp() override {
        auto opened = Database::open(QStringLiteral(":memory:"));
        ASSERT_TRUE(opened.ok());
        db = std::move(opened).value();
        for (const char* sql : {
                 "INSERT INTO legal_entities (id, name) VALUES ('le', 'ООО ЧОО')",
                 "INSERT INTO customers (id, name, search_text, created_at) VALUES ('c', 'Заказчик', "
                 "'заказчик', 0)",
                 "INSERT INTO payroll_templates (id, code, title, is_default) VALUES ('t-default', 'd', 'По "
                 "умолчанию', 1)",
                 "INSERT INTO payroll_templates (id, code, title) VALUES ('t-type', 'y', 'Типовой')",
                 "INSERT INTO payroll_templates (id, code, title) VALUES ('t-own', 'o', 'Свой')",
                 "INSERT INTO site_types (id, code, title, payroll_template_id) VALUES ('st', 'st', 'Склад', "
                 "'t-type')",
                 "INSERT INTO sites (id, name, customer_id, legal_entity_id, search_text) VALUES ('s', "
                 "'Склад', 'c', 'le', '')",
                 "INSERT INTO posts (id, site_id, name, hours_per_day, simultaneous_guards) VALUES ('p1', "
                 "'s', 'КПП', '24', 2)",
                 "INSERT INTO posts (id, site_id, name, hours_per_day, simultaneous_guards, is_active)"
                 " VALUES ('p2', 's', 'Закрытый', '12', 1, 0)",
                 "INSERT INTO posts (id, site_id, name, hours_per_day) VALUES ('p3', 's', 'Периметр', "
                 "'63.5')",
                 "INSERT INTO employees (id, last_name, first_name, status, search_text, created_at)"
                 " VALUES ('e1', 'А', 'А', 'on_shift', 'а', 0), ('e2', 'Б', 'Б', 'on_shift', 'б', 0)",
                 // e1 has two live assignments on the site: one person; e2's ended yesterday.
                 "INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id, date_from, "
                 "date_to,"
                 " rate_mode, created_at) VALUES ('a1', 'e1', 'p1', 's', 'le', '2026-01-01', NULL, 'direct', "
                 "0),"
                 " ('a2', 'e1', 'p3', 's', 'le', '2026-03-01', '2026-12-31', 'direct', 0),"
                 " ('a3', 'e2', 'p1', 's', 'le', '2026-01-01', '2026-07-20', 'direct', 0)",
             }) {
            db->run(QString::fromUtf8(sql));
        }
    }
    std::unique_ptr<Database> db;
};

TEST_F(FiguresTest, TheNormIsActivePostsHoursTimesDaysAndAnOverrideTakesOver) {
    // 24 + 63.5 = 87.5 hours a day: the 12-hour post is closed.
    EXPECT_EQ(siteNorm(*db, QStringLiteral("s"), 2026, 2).computed, 8750 * 28);
    // 24 + 63.5 = 87.5 h is 8750 hundredths a day. July 2026 has 31 days, so the computed norm is
    // 271250; February has 28.
    EXPECT_EQ(siteNorm(*db, QStringLiteral("s"), 2026, 7).computed, 8750 * 31);
    // The override is stored as the text '2625' and comes back as 262500 hundredths. effective()
    // then prefers it over the computed norm.
    db->run(QStringLiteral(
        "INSERT INTO norm_overrides (site_id, year, month, hours) VALUES ('s', 2026, 7, '2625')"));
    const SiteNorm july = siteNorm(*db, QStringLiteral("s"), 2026, 7);
    EXPECT_EQ(july.overridden, 262500);
    EXPECT_EQ(july.effective(), 262500);
    // An override applies to its own month only, so June keeps the computed 8750 × 30.
    EXPECT_EQ(siteNorm(*db, QStringLiteral("s"), 2026, 6).effective(), 8750 * 30);
    // allSiteNorms is keyed by site id and must agree with the single-site query.
    EXPECT_EQ(allSiteNorms(*db, 2026, 7).at(QStringLiteral("s")).effective(), july.effective());
}

TEST_F(FiguresTest, StaffingCountsGuardsOfActivePostsAndPeopleOnTheDay) {
    // On 21 July a3 has ended (date_to 20 July), so only e1 counts. e1's two live assignments
    // count as one person. Required is 2 + 1 guards from the active posts, and the deficit is 3 −
    // 1.
    const SiteStaffing today = siteStaffing(*db, QStringLiteral("s"), QDate(2026, 7, 21));
    EXPECT_EQ(today.required, 3);
    EXPECT_EQ(today.assigned, 1);
    EXPECT_EQ(today.deficit(), 2);
    // date_to is inclusive: on 20 July e2 still counts, giving 2.
    EXPECT_EQ(siteStaffing(*db, QStringLiteral("s"), QDate(2026, 7, 20)).assigned, 2);
    EXPECT_EQ(allSiteStaffing(*db, QDate(2026, 7, 21)).at(QStringLiteral("s")).assigned, 1);
}

TEST_F(FiguresTest, TheTemplateIsTheSitesOwnElseItsTypesElseTheDefault) {
    // The lambda re-reads the database, so each check sees the updates made before it.
    const auto source = [&] { return effectiveTemplate(*db, QStringLiteral("s")); };
    // With no own template and no site type, the row marked is_default is used.
    EXPECT_EQ(source()->id, QStringLiteral("t-default"));
    EXPECT_EQ(source()->source, TemplateSource::Default);
    db->run(QStringLiteral("UPDATE sites SET site_type_id = 'st'"));
    EXPECT_EQ(source()->id, QStringLiteral("t-type"));
    EXPECT_EQ(source()->source, TemplateSource::SiteType);
    // The site's own template wins even though the site type is still set.
    db->run(QStringLiteral("UPDATE sites SET own_payroll_template_id = 't-own'"));
    EXPECT_EQ(source()->id, QStringLiteral("t-own"));
    EXPECT_EQ(source()->source, TemplateSource::Site);
    // An unknown site yields no template at all, not the default.
    EXPECT_FALSE(effectiveTemplate(*db, QStringLiteral("nowhere")).has_value());
}

} // namespace
} // namespace demo
