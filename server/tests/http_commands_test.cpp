// Commands: idempotent repeats, record versions with the audit trail, and what each role may do and see.
#include "api_fixture.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <set>

namespace demo::testing {
namespace {

class CommandTest : public ApiTest {
  protected:
    // Reads the first value of a statement as a number. An empty result gives an empty string,
    // which converts to 0.
    qint64 countRows(const QString& sql) { return sqlColumn(sql).value(0).toLongLong(); }
};

// A valid customer body. The phone is given formatted, and the first test checks that it comes
// back as digits only.
QJsonObject customer(const QString& name) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("inn"), QStringLiteral("7701234567")},
            {QStringLiteral("contact_phone"), QStringLiteral("+7 (912) 345-67-89")}};
}

TEST_F(CommandTest, ARepeatWithTheSameKeyReturnsTheFirstRecordAndCreatesNothing) {
    const QString token = tokenOf(QStringLiteral("admin"));
    // A freshly made UUID serves as the idempotency key, so no other command in this server
    // already holds it.
    const Headers key{{"Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()}};
    const QString name = QStringLiteral("ООО «Проверка повтора»");

    const Reply first = client->postJson(QStringLiteral("/api/v1/customers"), customer(name), token, key);
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    // The formatted phone comes back as its eleven digits alone.
    EXPECT_EQ(first.json().value(QStringLiteral("contact_phone")).toString(), QStringLiteral("79123456789"));
    // The same key with the same body replays the stored answer: the same status and a
    // byte-identical body.
    const Reply repeat = client->postJson(QStringLiteral("/api/v1/customers"), customer(name), token, key);
    EXPECT_EQ(repeat.status, 201);
    EXPECT_EQ(repeat.body, first.body);

    // The same key with a changed body is refused with idempotency_key_reused. It is neither
    // replayed nor carried out.
    const Reply other = client->postJson(QStringLiteral("/api/v1/customers"),
                                         customer(name + QStringLiteral(" 2")), token, key);
    EXPECT_EQ(other.status, 422);
    EXPECT_EQ(other.json().value(QStringLiteral("code")).toString(),
              QStringLiteral("idempotency_key_reused"));

    // A search on the lower-case name finds exactly one customer, so neither the repeat nor the
    // refused call created a record. The query is percent-encoded because it is Cyrillic, and the
    // match ignores case.
    const Reply found =
        client->get(QStringLiteral("/api/v1/customers?q=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("проверка повтора"))),
                    token);
    EXPECT_EQ(found.json().value(QStringLiteral("total")).toInt(), 1);

    // The same key of another person is another command.
    const Reply someoneElse = client->postJson(QStringLiteral("/api/v1/customers"), customer(name),
                                               tokenOf(QStringLiteral("deputy")), key);
    // Keys belong to the user. The deputy's identical key and body create a second customer with a
    // different id.
    EXPECT_EQ(someoneElse.status, 201);
    EXPECT_NE(someoneElse.json().value(QStringLiteral("id")), first.json().value(QStringLiteral("id")));
}

// A creation is audited as every field of the new record taken from nothing to its first value, by the
// person who made it.
TEST_F(CommandTest, ACreationIsAuditedAsEveryFieldFromNothing) {
    const Reply created = client->postJson(QStringLiteral("/api/v1/customers"),
                                           customer(QStringLiteral("ООО «Проверка журнала»")),
                                           tokenOf(QStringLiteral("admin")));
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QString id = created.json().value(QStringLiteral("id")).toString();
    // Joins the action, whether user_id is set (1 or 0) and the changes JSON with '|' into one
    // string per audit row. A creation must leave exactly one such row.
    const QStringList rows = sqlColumn(
        QStringLiteral("SELECT action || '|' || (user_id IS NOT NULL) || '|' || changes FROM audit_log"
                       " WHERE entity = 'customer' AND entity_id = '%1'")
            .arg(id));
    ASSERT_EQ(rows.size(), 1);
    const QStringList parts = rows.at(0).split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0), QStringLiteral("create"));
    EXPECT_EQ(parts.at(1), QStringLiteral("1"));
    const QJsonObject changes = QJsonDocument::fromJson(parts.at(2).toUtf8()).object();
    const QJsonObject record = created.json();
    for (const QString& field :
         {QStringLiteral("name"), QStringLiteral("inn"), QStringLiteral("contact_phone")}) {
        // Each field goes from null to the value in the created record's answer, so the audit
        // matches what the client was shown.
        EXPECT_EQ(changes.value(field).toObject(), (QJsonObject{{QStringLiteral("from"), QJsonValue()},
                                                                {QStringLiteral("to"), record.value(field)}}))
            << field.toStdString();
    }
}

// A refused command stores no answer under its key. After a 422 for a three-digit INN, the same
// key with a ten-digit INN creates the record instead of being treated as a reused key.
TEST_F(CommandTest, ARefusedCommandLeavesItsKeyFreeForTheCorrectedForm) {
    const QString token = tokenOf(QStringLiteral("admin"));
    const Headers key{{"Idempotency-Key", "form-1"}};
    QJsonObject body = customer(QStringLiteral("ООО «Исправленная форма»"));
    body.insert(QStringLiteral("inn"), QStringLiteral("123"));
    EXPECT_EQ(client->postJson(QStringLiteral("/api/v1/customers"), body, token, key).status, 422);
    body.insert(QStringLiteral("inn"), QStringLiteral("1234567890"));
    EXPECT_EQ(client->postJson(QStringLiteral("/api/v1/customers"), body, token, key).status, 201);
}

TEST_F(CommandTest, AStaleVersionIsRefusedAndNothingIsWritten) {
    const QString token = tokenOf(QStringLiteral("hr"));
    // Takes the first employee from the list together with its current version, which a PATCH must
    // send back for the change to be accepted.
    const QJsonObject employee = client->get(QStringLiteral("/api/v1/employees?limit=1"), token)
                                     .json()
                                     .value(QStringLiteral("items"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
    const QString path =
        QStringLiteral("/api/v1/employees/") + employee.value(QStringLiteral("id")).toString();
    const qint64 version = employee.value(QStringLiteral("version")).toInteger();
    // The employee audit count before the edits, so later checks can show that exactly one entry
    // was added.
    const qint64 auditBefore =
        countRows(QStringLiteral("SELECT count(*) FROM audit_log WHERE entity = 'employee'"));

    // A PATCH carrying the current version succeeds and raises the version by one.
    const Reply first = client->patchJson(
        path, {{QStringLiteral("city"), QStringLiteral("Тверь")}, {QStringLiteral("version"), version}},
        token);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(first.json().value(QStringLiteral("version")).toInteger(), version + 1);

    // The same old version sent again now conflicts. The city keeps the first edit's value, and
    // the version stays one above the start.
    const Reply stale = client->patchJson(
        path, {{QStringLiteral("city"), QStringLiteral("Псков")}, {QStringLiteral("version"), version}},
        token);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json().value(QStringLiteral("code")).toString(), QStringLiteral("version_conflict"));

    const QJsonObject now = client->get(path, token).json();
    EXPECT_EQ(now.value(QStringLiteral("city")).toString(), QStringLiteral("Тверь"));
    EXPECT_EQ(now.value(QStringLiteral("version")).toInteger(), version + 1);
    // One entry for the change that happened, with its field change; none for the refused one.
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM audit_log WHERE entity = 'employee'")),
              auditBefore + 1);
    // The count of entries that name the city field and carry a user must reach the same total.
    EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM audit_log WHERE entity = 'employee'"
                                       " AND changes LIKE '%\"city\"%' AND user_id IS NOT NULL")),
              auditBefore + 1);
}

TEST_F(CommandTest, EachRoleSeesAndDoesWhatItsPermissionsAllow) {
    const QString recruiter = tokenOf(QStringLiteral("recruiter"));
    const QJsonArray seen = client->get(QStringLiteral("/api/v1/employees?limit=20"), recruiter)
                                .json()
                                .value(QStringLiteral("items"))
                                .toArray();
    ASSERT_FALSE(seen.isEmpty());
    // For the recruiter, birth_date is missing from every item. Below, hr gets it on the same
    // record.
    for (const QJsonValue& item : seen) {
        EXPECT_FALSE(item.toObject().contains(QStringLiteral("birth_date")))
            << "a hidden field is absent, not null";
    }
    const QString id = seen.at(0).toObject().value(QStringLiteral("id")).toString();
    const Reply edit = client->patchJson(QStringLiteral("/api/v1/employees/") + id,
                                         {{QStringLiteral("city"), QStringLiteral("Омск")}}, recruiter);
    // A forbidden edit lists the missing permission under details.missing.
    EXPECT_EQ(edit.status, 403);
    EXPECT_EQ(
        edit.json().value(QStringLiteral("details")).toObject().value(QStringLiteral("missing")).toArray(),
        QJsonArray{QStringLiteral("core.employee.edit")});

    const QJsonObject byHr =
        client->get(QStringLiteral("/api/v1/employees/") + id, tokenOf(QStringLiteral("hr"))).json();
    EXPECT_TRUE(byHr.contains(QStringLiteral("birth_date")));

    // A guard may not list employees at all, and the recruiter may not create customers either.
    const Reply guard = client->get(QStringLiteral("/api/v1/employees"), tokenOf(QStringLiteral("guard")));
    EXPECT_EQ(guard.status, 403);
    EXPECT_EQ(client
                  ->postJson(QStringLiteral("/api/v1/customers"), customer(QStringLiteral("ООО «Чужое»")),
                             recruiter)
                  .status,
              403);
}

TEST_F(CommandTest, ASiteSeniorSeesThePeopleOfHisSitesOnly) {
    const QJsonObject session = signIn(QStringLiteral("senior"));
    const QString token = session.value(QStringLiteral("access_token")).toString();
    // finance's total is the reference for the whole roster. The senior's total must be above zero
    // and strictly below it.
    const QJsonObject all =
        client->get(QStringLiteral("/api/v1/employees"), tokenOf(QStringLiteral("finance"))).json();
    const QJsonObject own = client->get(QStringLiteral("/api/v1/employees"), token).json();
    const qint64 total = own.value(QStringLiteral("total")).toInteger();
    EXPECT_GT(total, 0);
    EXPECT_LT(total, all.value(QStringLiteral("total")).toInteger());
    std::set<QString> sites;
    bool himself = false;
    // Collects the site of each employee the senior sees and checks that his own employee card is
    // among them.
    for (const QJsonValue& item : own.value(QStringLiteral("items")).toArray()) {
        sites.insert(item.toObject().value(QStringLiteral("site_id")).toString());
        himself |= item.toObject().value(QStringLiteral("id")) ==
                   session.value(QStringLiteral("user")).toObject().value(QStringLiteral("employee_id"));
    }
    // An absent or non-string site_id would read as an empty QString, which is what counting
    // QString() catches.
    EXPECT_LE(sites.size(), 3U);
    EXPECT_EQ(sites.count(QString()), 0U) << "nobody without a live assignment at his sites";
    EXPECT_TRUE(himself);
}

} // namespace
} // namespace demo::testing
