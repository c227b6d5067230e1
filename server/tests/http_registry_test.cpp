// The staff registry list: its filters, search and pages, with `total` counting the whole selection.
#include "api_fixture.h"

#include <QUrl>

namespace demo::testing {
namespace {

using RegistryTest = ApiTest;

// Percent-encodes the text for a query string, so Cyrillic letters and characters such as '%'
// reach the server literally; the encoded bytes are ASCII, so fromLatin1 loses nothing.
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TEST_F(RegistryTest, FiltersSearchAndPagesAgreeWithTheirTotals) {
    const QString token = tokenOf(QStringLiteral("finance"));
    // A reply that is not 200 is reported with its query and the first 300 characters of its body,
    // but its JSON is still returned, so the checks that follow fail visibly instead of stopping.
    const auto list = [&](const QString& query) {
        const Reply reply = client->get(QStringLiteral("/api/v1/employees") + query, token);
        EXPECT_EQ(reply.status, 200) << query.toStdString() << " " << reply.body.left(300).toStdString();
        return reply.json();
    };
    const auto items = [](const QJsonObject& answer) {
        return answer.value(QStringLiteral("items")).toArray();
    };
    const auto total = [](const QJsonObject& answer) {
        return answer.value(QStringLiteral("total")).toInteger();
    };

    const QJsonObject everyone = list(QString());
    // The fixture's data holds 600 employees, and an unfiltered request with no limit returns all
    // of them in one answer.
    ASSERT_EQ(total(everyone), 600);
    EXPECT_EQ(items(everyone).size(), 600);
    EXPECT_FALSE(everyone.value(QStringLiteral("generated_at")).toString().isEmpty());

    const QJsonObject page = list(QStringLiteral("?limit=5&offset=2"));
    EXPECT_EQ(total(page), 600) << "a page still counts the whole selection";
    ASSERT_EQ(items(page).size(), 5);
    // With offset 2 the page starts at the third row of the full list, which shows that both
    // requests use the same order.
    EXPECT_EQ(items(page).at(0), items(everyone).at(2));
    // Offset 598 leaves only 2 of the 600 rows, so a limit that runs past the end gives a short
    // page rather than an error.
    EXPECT_EQ(items(list(QStringLiteral("?limit=5&offset=598"))).size(), 2);

    const QJsonObject first = items(everyone).at(0).toObject();
    // Takes the site of the first employee that has one, giving an empty string if no row has a
    // site.
    const QString siteId = [&] {
        for (const QJsonValue& row : items(everyone)) {
            if (!row.toObject().value(QStringLiteral("site_id")).isNull()) {
                return row.toObject().value(QStringLiteral("site_id")).toString();
            }
        }
        return QString();
    }();
    struct Case {
        QString query;
        QString field;
        QJsonValue expected;
    };
    // Each case filters on one field and names the value every returned row must carry; the search
    // by personnel number is checked through the id of the first employee.
    const Case cases[] = {
        {QStringLiteral("?status=fired"), QStringLiteral("status"), QStringLiteral("fired")},
        {QStringLiteral("?site_id=") + siteId, QStringLiteral("site_id"), siteId},
        {QStringLiteral("?guard_category=6"), QStringLiteral("guard_category"), 6},
        {QStringLiteral("?q=") + encoded(first.value(QStringLiteral("personnel_no")).toString()),
         QStringLiteral("id"), first.value(QStringLiteral("id"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QJsonObject all = list(c.query);
        // The total must fall strictly between 0 and 600, because a filter that selects nothing or
        // everything proves nothing.
        EXPECT_GT(total(all), 0);
        EXPECT_LT(total(all), 600);
        // Without a limit the answer must hold every selected row, so total and the item count
        // agree.
        EXPECT_EQ(total(all), items(all).size());
        for (const QJsonValue& row : items(all)) {
            EXPECT_EQ(row.toObject().value(c.field), c.expected);
        }
        // With limit=1 only one row comes back, yet total must still count the whole selection.
        EXPECT_EQ(total(list(c.query + QStringLiteral("&limit=1"))), total(all))
            << "counted apart, the same number";
    }

    // The search looks in names, personnel number and phone, and folds Cyrillic case (SQLite's LIKE does
    // not).
    const QString surname = first.value(QStringLiteral("last_name")).toString();
    // Searching for the lowercased surname must still find that employee, and every row it returns
    // must contain the surname in its display name.
    const QJsonArray found = items(list(QStringLiteral("?q=") + encoded(surname.toLower())));
    EXPECT_TRUE(found.contains(first));
    for (const QJsonValue& row : found) {
        EXPECT_TRUE(row.toObject()
                        .value(QStringLiteral("display_name"))
                        .toString()
                        .contains(surname, Qt::CaseInsensitive));
    }

    const QJsonObject debtors = list(QStringLiteral("?has_debt=true"));
    EXPECT_GT(total(debtors), 0);
    for (const QJsonValue& row : items(debtors)) {
        EXPECT_TRUE(row.toObject().value(QStringLiteral("has_debt")).toBool());
    }
    // The '%' is sent encoded as %25, so the server receives a literal percent sign; a total of 0
    // shows that it is not treated as a match-everything pattern.
    EXPECT_EQ(total(list(QStringLiteral("?q=") + encoded(QStringLiteral("%")))), 0)
        << "a wildcard is looked for as itself";

    const Reply refused =
        client->get(QStringLiteral("/api/v1/employees?status=bogus&guard_category=9&limit=0"), token);
    EXPECT_EQ(refused.status, 422);
    const QJsonObject fields = refused.json().value(QStringLiteral("fields")).toObject();
    // QJsonObject::keys returns its keys sorted, so the expected list is alphabetical whatever
    // order the server uses; each of the three bad parameters must appear exactly once.
    EXPECT_EQ(fields.keys(), (QStringList{QStringLiteral("guard_category"), QStringLiteral("limit"),
                                          QStringLiteral("status")}));
}

} // namespace
} // namespace demo::testing
