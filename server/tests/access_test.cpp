/*
 * Tests access rules. One test checks how the hidden-field lists of several roles combine. The
 * others load callers from a fresh in-memory database seeded with the access catalogue, then check
 * permissions, scope, field visibility, redaction and the 403 refusal that names what is missing.
 */
#include "auth/access.h"
#include "seed/seed.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// A field stays hidden only when every list hides it, so the lists intersect. No lists at all hide
// nothing, and adding an empty list makes everything visible. The single-list case also shows the
// result comes back sorted.
TEST(HiddenFields, AFieldStaysHiddenOnlyWhileNoRoleMaySeeIt) {
    const QStringList pay{QStringLiteral("hourly_rate"), QStringLiteral("birth_date")};
    const QStringList rates{QStringLiteral("hourly_rate")};
    EXPECT_EQ(combineHiddenFields({}), QStringList());
    EXPECT_EQ(combineHiddenFields({pay}),
              (QStringList{QStringLiteral("birth_date"), QStringLiteral("hourly_rate")}));
    EXPECT_EQ(combineHiddenFields({pay, rates}), rates);
    EXPECT_EQ(combineHiddenFields({pay, {}}), QStringList());
}

class CallerTest : public ::testing::Test {
  protected:
    // Each test opens its own in-memory database, so users added in one test never reach another.
    // The test assumes the open succeeds.
    void SetUp() override {
        auto opened = Database::open(QStringLiteral(":memory:"));
        db = std::move(opened).value();
        seed::seedAccessCatalogue(*db);
    }
    // The id doubles as login and display name. Roles are linked by their code, which must exist
    // in the seeded catalogue.
    void addUser(const QString& id, const QStringList& roles) {
        db->run(QStringLiteral(
                    "INSERT INTO users (id, login, display_name, created_at) VALUES (:id, :id, :id, 0)"),
                {{QStringLiteral(":id"), id}});
        for (const QString& role : roles) {
            db->run(QStringLiteral("INSERT INTO user_roles (user_id, role_code) VALUES (:u, :r)"),
                    {{QStringLiteral(":u"), id}, {QStringLiteral(":r"), role}});
        }
    }
    std::unique_ptr<Database> db;
};

// Rights from both roles add up, and the scope taken is the wider one. birth_date is visible
// because one role may see it, while hourly_rate stays hidden because neither role may.
TEST_F(CallerTest, RolesAddUpInRightsScopeAndVisibility) {
    addUser(QStringLiteral("both"), {QStringLiteral("field_manager"), QStringLiteral("hr")});
    const Caller caller = *loadCaller(*db, QStringLiteral("both"));
    EXPECT_TRUE(caller.can(QStringLiteral("core.employee.edit")));  // from hr
    EXPECT_TRUE(caller.can(QStringLiteral("core.timesheet.edit"))); // from the field manager
    EXPECT_FALSE(caller.can(QStringLiteral("core.user.manage")));
    EXPECT_EQ(caller.scope, Scope::All);
    EXPECT_TRUE(caller.sees(QStringLiteral("birth_date"))) << "hr may see it, so the person may";
    EXPECT_FALSE(caller.sees(QStringLiteral("hourly_rate"))) << "neither role sees pay";
    EXPECT_TRUE(std::is_sorted(caller.permissions.begin(), caller.permissions.end()));

    QJsonObject record{{QStringLiteral("id"), QStringLiteral("e1")},
                       {QStringLiteral("hourly_rate"), QStringLiteral("200.000000")},
                       {QStringLiteral("birth_date"), QJsonValue::Null}};
    // Redaction removes only hourly_rate. birth_date stays although its value is null, so
    // visibility, not content, decides what is kept.
    caller.redact(record);
    EXPECT_FALSE(record.contains(QStringLiteral("hourly_rate")));
    EXPECT_TRUE(record.contains(QStringLiteral("birth_date")));

    // A user with no roles ends with no permissions and Own scope. An id with no user row gives an
    // empty result rather than a caller.
    addUser(QStringLiteral("nobody"), {});
    const Caller none = *loadCaller(*db, QStringLiteral("nobody"));
    EXPECT_TRUE(none.permissions.isEmpty());
    EXPECT_EQ(none.scope, Scope::Own);
    EXPECT_FALSE(loadCaller(*db, QStringLiteral("ghost")));
}

TEST_F(CallerTest, ARefusalNamesEveryMissingPermission) {
    addUser(QStringLiteral("g"), {QStringLiteral("guard")});
    const Caller guard = *loadCaller(*db, QStringLiteral("g"));
    // The guard holds core.payslip.view_own, so asking for it alone gives no refusal.
    EXPECT_FALSE(requirePermissions(*db, guard, {QStringLiteral("core.payslip.view_own")}));
    const auto refusal =
        requirePermissions(*db, guard,
                           {QStringLiteral("core.employee.view"), QStringLiteral("core.payslip.view_own"),
                            QStringLiteral("core.debt.view")});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 403);
    // The missing list keeps the order asked for and leaves out the permission held. The hint
    // carries the readable name of a missing right.
    const QJsonObject envelope = QJsonDocument::fromJson(refusal->body).object();
    EXPECT_EQ(envelope.value(QStringLiteral("details")).toObject().value(QStringLiteral("missing")).toArray(),
              (QJsonArray{QStringLiteral("core.employee.view"), QStringLiteral("core.debt.view")}));
    EXPECT_TRUE(
        envelope.value(QStringLiteral("hint")).toString().contains(QStringLiteral("Сотрудники: просмотр")));
}

} // namespace
} // namespace demo
