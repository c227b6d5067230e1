// The people section over HTTP: registry filters and search, slices by employment type, hidden personal
// fields, duplicates, batch status within a scope, firing, assignments with their derived rates, repeated and
// stale commands, and the registry workbook.
#include "api_fixture.h"
#include "xlsx_reader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace demo::testing {
namespace {

using PeopleTest = ApiTest;

// Percent-encodes text for use as a query-string value, so Cyrillic letters, spaces, '+' and
// brackets reach the server unchanged. The encoder's output is pure ASCII, so reading it back as
// Latin-1 loses nothing.
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Builds a header list carrying an Idempotency-Key. Two posts with the same key are expected to
// yield one stored result; the creation, document and transfer tests rely on this.
Headers keyed(const QByteArray& key) {
    return {{"Idempotency-Key", key}};
}

// Fixture for the people tests. It holds a finance token and an hr token, fetched once per test,
// plus helpers that read the list answer's items, total and string fields.
class People : public PeopleTest {
  protected:
    // The base SetUp has to run first, because tokenOf depends on what it prepares. The two tokens
    // come from different roles, and the tests compare what each role may see.
    void SetUp() override {
        PeopleTest::SetUp();
        finance = tokenOf(QStringLiteral("finance"));
        hr = tokenOf(QStringLiteral("hr"));
    }

    // Fetches the employee registry with the given query string, which starts with '?' or is
    // empty, as the given role. A non-200 reply is recorded as a failure with the query and the
    // first 300 characters of the body, but the parsed answer is still returned, so the test goes
    // on.
    QJsonObject list(const QString& query, const QString& token) {
        const Reply reply = client->get(QStringLiteral("/api/v1/employees") + query, token);
        EXPECT_EQ(reply.status, 200) << query.toStdString() << " " << reply.body.left(300).toStdString();
        return reply.json();
    }
    // Reading a missing "items" key gives an empty array, so loops over it simply do nothing.
    static QJsonArray items(const QJsonObject& answer) {
        return answer.value(QStringLiteral("items")).toArray();
    }
    // Reading a missing "total" gives 0, which makes a count comparison fail visibly rather than
    // crash.
    static qint64 total(const QJsonObject& answer) {
        return answer.value(QStringLiteral("total")).toInteger();
    }
    // Reads a string field from a row. A missing field or a non-string value, such as null or a
    // number, comes back as an empty string.
    static QString field(const QJsonValue& row, const char* name) {
        return row.toObject().value(QLatin1String(name)).toString();
    }

    // Somebody on a post today, with his live assignment.
    QJsonObject someoneOnAPost() {
        // Scans up to 50 people on shift, as hr, and takes the first whose site_id is not null,
        // meaning they have a live post.
        for (const QJsonValue& row : items(list(QStringLiteral("?status=on_shift&limit=50"), hr))) {
            if (!row.toObject().value(QStringLiteral("site_id")).isNull()) {
                return row.toObject();
            }
        }
        // Records a failure but returns an empty object, so callers go on with empty ids and fail
        // on their own assertions.
        ADD_FAILURE() << "nobody on a post";
        return {};
    }

    // Bearer tokens for the finance and hr roles. Tests that need other roles fetch their own
    // tokens locally.
    QString finance;
    QString hr;
};

TEST_F(People, SearchFindsNamesPersonnelNumbersAndTelephonesInAnyWriting) {
    // The chosen person's fields supply every search form below, so the test does not depend on
    // any fixed name or number.
    const QJsonObject person = someoneOnAPost();
    const QString phone = field(person, "phone_normalized");
    // The normalised telephone must be 11 digits: a leading country digit followed by a ten-digit
    // local part. The local part is then sliced into the written forms.
    ASSERT_EQ(phone.size(), 11);
    // The local part drops the first digit. The +7 and 8 cases put their own prefix in front of
    // it, and the slice 3-3-2-2 gives groups such as "(d0d1d2) d3d4d5-d6d7-d8d9".
    const QString local = phone.mid(1);
    struct Case {
        QString query;
        const char* why;
    };
    // Each case pairs one way of writing the same person with a reason string. SCOPED_TRACE shows
    // that reason on failure, so a broken spelling is named directly.
    const Case cases[] = {
        {field(person, "last_name").toLower(), "surname in lower case"},
        {field(person, "last_name").toUpper(), "surname in upper case"},
        {field(person, "first_name") + QLatin1Char(' ') + field(person, "last_name"),
         "words in another order"},
        {field(person, "personnel_no"), "personnel number"},
        {QStringLiteral("+7 (%1) %2-%3-%4")
             .arg(local.left(3), local.mid(3, 3), local.mid(6, 2), local.mid(8)),
         "telephone with +7 and brackets"},
        {QStringLiteral("8 %1 %2 %3").arg(local.left(3), local.mid(3, 3), local.mid(6)), "telephone with 8"},
        {local, "ten digits"},
        {local.mid(2, 6), "a fragment from the middle"},
    };
    // Every case must find the person and must also narrow the registry. The registry holds 600
    // people in total, so a result of 600 would mean the query filtered nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QJsonObject found = list(QStringLiteral("?q=") + encoded(c.query), finance);
        bool contains = false;
        // Only the returned page is scanned. The person has to appear on it, not merely be counted
        // in the total.
        for (const QJsonValue& row : items(found)) {
            contains |= field(row, "id") == field(person, "id");
        }
        EXPECT_TRUE(contains) << c.query.toStdString();
        EXPECT_LT(total(found), 600);
    }
    // Words that are all somewhere in the name, but not in one person, find nobody.
    EXPECT_EQ(
        total(list(QStringLiteral("?q=") + encoded(field(person, "last_name") + QStringLiteral(" Щщщщ")),
                   finance)),
        0);
}

TEST_F(People, FiltersCutTheSelectionAndAgreeWithTheRows) {
    // The unfiltered total fixes the size of the generated registry at 600. Several later checks
    // use that number.
    const QJsonObject everyone = list(QString(), finance);
    ASSERT_EQ(total(everyone), 600);
    const QJsonObject person = someoneOnAPost();
    const QString region = field(person, "region");
    ASSERT_FALSE(region.isEmpty());

    // has_debt=true and has_debt=false together must account for all 600 people, so no card may
    // fall outside both filters.
    const QJsonObject debtors = list(QStringLiteral("?has_debt=true"), finance);
    const QJsonObject clear = list(QStringLiteral("?has_debt=false"), finance);
    EXPECT_GT(total(debtors), 10) << "the generated company has people who owe";
    EXPECT_EQ(total(debtors) + total(clear), 600);
    // Only the rows on the returned page are checked against the filter value.
    for (const QJsonValue& row : items(debtors)) {
        EXPECT_TRUE(row.toObject().value(QStringLiteral("has_debt")).toBool());
    }

    // The region is taken from a real person, so the filter cannot be empty by construction.
    const QJsonObject inRegion = list(QStringLiteral("?region=") + encoded(region), finance);
    EXPECT_GT(total(inRegion), 0);
    for (const QJsonValue& row : items(inRegion)) {
        EXPECT_EQ(field(row, "region"), region);
    }
    // Filters combine: every row satisfies all of them, and the count is the server's.
    const QJsonObject combined =
        list(QStringLiteral("?status=on_shift&region=") + encoded(region) + QStringLiteral("&has_debt=false"),
             finance);
    // Each row is checked against all three filters at once. A row that meets only some of them
    // fails.
    for (const QJsonValue& row : items(combined)) {
        EXPECT_EQ(field(row, "status"), QStringLiteral("on_shift"));
        EXPECT_EQ(field(row, "region"), region);
        EXPECT_FALSE(row.toObject().value(QStringLiteral("has_debt")).toBool());
    }
    // The total has to equal the number of rows returned. The combined filter is expected to fit
    // on one page, and the server's count has to match its own rows.
    EXPECT_EQ(total(combined), items(combined).size());
}

TEST_F(People, ViewsCountEachEmploymentTypeAndThePeopleWithout) {
    // The views endpoint returns one slice per employment type in use, plus a slice with a null
    // employment_type_id for people without a type.
    const Reply reply = client->get(QStringLiteral("/api/v1/employees/views"), finance);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject views = reply.json();
    // The slices have their own total, which must equal the registry size.
    EXPECT_EQ(total(views), 600);
    const QJsonArray everyone = items(list(QString(), finance));
    qint64 sum = 0;
    bool sawNone = false;
    for (const QJsonValue& view : items(views)) {
        const QJsonObject v = view.toObject();
        const qint64 count = v.value(QStringLiteral("count")).toInteger();
        // A slice with a zero count would be a type that nobody holds, and the server must not
        // list such a slice.
        EXPECT_GT(count, 0) << "a type nobody has is not a slice";
        sum += count;
        // The untyped slice cannot be requested through the employment_type_id filter, so its
        // count is checked against the rows of the unfiltered list instead.
        if (v.value(QStringLiteral("employment_type_id")).isNull()) {
            sawNone = true;
            qint64 untyped = 0;
            for (const QJsonValue& row : everyone) {
                untyped += row.toObject().value(QStringLiteral("employment_type_id")).isNull() ? 1 : 0;
            }
            EXPECT_EQ(count, untyped);
        } else {
            // Each typed slice must agree with the count the list endpoint gives for that type.
            EXPECT_EQ(total(list(QStringLiteral("?employment_type_id=") + field(view, "employment_type_id"),
                                 finance)),
                      count);
        }
    }
    EXPECT_TRUE(sawNone);
    // The slices must add up to exactly 600, so no person is counted twice or left out.
    EXPECT_EQ(sum, 600);
}

TEST_F(People, APersonalFieldIsAbsentForARoleWithoutTheRightAndDocumentsAreRefused) {
    // A recruiter may read cards but lacks the right to see personal fields and documents. Hr has
    // both.
    const QString recruiter = tokenOf(QStringLiteral("recruiter"));
    const QJsonObject person = someoneOnAPost();
    const QString path = QStringLiteral("/api/v1/employees/") + field(person, "id");

    const QJsonObject byRecruiter = client->get(path, recruiter).json();
    EXPECT_EQ(field(byRecruiter, "id"), field(person, "id"));
    // The hidden field must be absent, not null or empty. The same rule is checked on the card and
    // on every list row.
    EXPECT_FALSE(byRecruiter.contains(QStringLiteral("birth_date")));
    for (const QJsonValue& row : items(list(QStringLiteral("?limit=30"), recruiter))) {
        EXPECT_FALSE(row.toObject().contains(QStringLiteral("birth_date")));
    }
    // The same card read by hr carries birth_date, so its absence above is caused by the role and
    // not by missing data.
    EXPECT_TRUE(client->get(path, hr).json().contains(QStringLiteral("birth_date")));

    const Reply refused = client->get(path + QStringLiteral("/documents"), recruiter);
    // Documents are refused outright with 403 and code "forbidden". An empty list would wrongly
    // suggest that the person has none.
    EXPECT_EQ(refused.status, 403) << "a refusal, not an empty list that reads as no documents";
    EXPECT_EQ(refused.json().value(QStringLiteral("code")).toString(), QStringLiteral("forbidden"));

    const Reply documents = client->get(path + QStringLiteral("/documents"), hr);
    ASSERT_EQ(documents.status, 200);
    const QJsonArray docs = items(documents.json());
    ASSERT_FALSE(docs.isEmpty());
    for (const QJsonValue& doc : docs) {
        // Only the last four characters of each document number are exposed. The full "number" key
        // must be absent.
        EXPECT_EQ(field(doc, "number_last4").size(), 4);
        EXPECT_FALSE(doc.toObject().contains(QStringLiteral("number")));
    }
}

TEST_F(People, ABatchChangesOnlyThePeopleInsideTheCallersScope) {
    // The demo senior sees the people of his sites; give his role the right to edit for this test.
    sqlColumn(QStringLiteral("INSERT INTO role_permissions (role_code, permission_code)"
                             " VALUES ('field_manager', 'core.employee.edit')"),
              true);
    // The senior's token is taken after the permission row is inserted.
    const QString senior = tokenOf(QStringLiteral("senior"));
    // mine holds up to three people within the senior's view who are not already sick, so setting
    // them to sick is a real change. mineSet lets the loop below exclude them in constant time.
    QStringList mine;
    std::set<QString> mineSet;
    for (const QJsonValue& row : items(list(QString(), senior))) {
        if (field(row, "status") != QLatin1String("sick") && mine.size() < 3) {
            mine.append(field(row, "id"));
            mineSet.insert(field(row, "id"));
        }
    }
    ASSERT_EQ(mine.size(), 3);
    QStringList others;
    // The outsiders are reserve people taken from finance's view and not among the three picked.
    // The batch is expected to skip them as out of the senior's reach.
    for (const QJsonValue& row : items(list(QStringLiteral("?status=reserve"), finance))) {
        if (!mineSet.count(field(row, "id")) && others.size() < 2) {
            others.append(field(row, "id"));
        }
    }
    ASSERT_EQ(others.size(), 2);

    // One batch carries all five ids. The reply counts 3 updated and 2 skipped, and the basis text
    // is written into each changed person's history.
    const Reply batch =
        client->postJson(QStringLiteral("/api/v1/employees/bulk-status"),
                         {{QStringLiteral("employee_ids"), QJsonArray::fromStringList(mine + others)},
                          {QStringLiteral("status"), QStringLiteral("sick")},
                          {QStringLiteral("basis"), QStringLiteral("Больничные листы от 01.08")}},
                         senior);
    ASSERT_EQ(batch.status, 200) << batch.body.toStdString();
    EXPECT_EQ(batch.json().value(QStringLiteral("updated")).toInteger(), 3);
    EXPECT_EQ(batch.json().value(QStringLiteral("skipped")).toInteger(), 2);
    // Each changed card must show the new status. The newest history entry, which is element 0,
    // must carry both the target status and the basis text from the batch.
    for (const QString& id : mine) {
        EXPECT_EQ(field(client->get(QStringLiteral("/api/v1/employees/") + id, finance).json(), "status"),
                  QStringLiteral("sick"));
        const QJsonArray history = items(
            client
                ->get(QStringLiteral("/api/v1/employees/") + id + QStringLiteral("/status-history"), finance)
                .json());
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(field(history.at(0), "status_to"), QStringLiteral("sick"));
        EXPECT_EQ(field(history.at(0), "basis"), QStringLiteral("Больничные листы от 01.08"));
    }
    // The two outsiders must keep their reserve status.
    for (const QString& id : others) {
        EXPECT_EQ(field(client->get(QStringLiteral("/api/v1/employees/") + id, finance).json(), "status"),
                  QStringLiteral("reserve"))
            << "outside the scope: untouched";
    }
    // Firing with yesterday's date takes the person off the senior's sites today; the answer is still his
    // card.
    const Reply fired = client->postJson(
        QStringLiteral("/api/v1/employees/") + mine.at(0) + QStringLiteral("/fire"),
        {{QStringLiteral("fired_at"), QDate::currentDate().addDays(-1).toString(Qt::ISODate)},
         {QStringLiteral("reason"), QStringLiteral("Не вышел на вахту")}},
        senior);
    ASSERT_EQ(fired.status, 200) << fired.body.toStdString();
    EXPECT_EQ(field(fired.json(), "status"), QStringLiteral("fired"));
    // The reply to the firing is filtered for the caller's role, just as a normal read would be,
    // so birth_date stays hidden from the senior.
    EXPECT_FALSE(fired.json().contains(QStringLiteral("birth_date"))) << "still as the senior may see it";
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/employees/") + mine.at(0), senior).status, 404);
    // Firing is a procedure of its own and never a batch status.
    const Reply firing = client->postJson(QStringLiteral("/api/v1/employees/bulk-status"),
                                          {{QStringLiteral("employee_ids"), QJsonArray::fromStringList(mine)},
                                           {QStringLiteral("status"), QStringLiteral("fired")}},
                                          senior);
    EXPECT_EQ(firing.status, 422);
}

TEST_F(People, FiringClosesLiveAssignmentsAndKeepsTheReason) {
    const QJsonObject person = someoneOnAPost();
    const QString path = QStringLiteral("/api/v1/employees/") + field(person, "id");
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    // A reason made only of spaces counts as blank. The 422 reply names the "reason" field in its
    // "fields" map.
    const Reply blank = client->postJson(
        path + QStringLiteral("/fire"),
        {{QStringLiteral("fired_at"), today}, {QStringLiteral("reason"), QStringLiteral("   ")}}, hr);
    EXPECT_EQ(blank.status, 422);
    EXPECT_TRUE(blank.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("reason")));

    const Reply fired =
        client->postJson(path + QStringLiteral("/fire"),
                         {{QStringLiteral("fired_at"), today},
                          {QStringLiteral("reason"), QStringLiteral("По собственному желанию")}},
                         hr);
    ASSERT_EQ(fired.status, 200) << fired.body.toStdString();
    EXPECT_EQ(field(fired.json(), "status"), QStringLiteral("fired"));
    // The firing date is echoed back exactly as sent.
    EXPECT_EQ(field(fired.json(), "fired_at"), today);
    // The last working day still counts as worked: the assignment ends on it rather than before it.
    EXPECT_EQ(field(fired.json(), "site_id"), field(person, "site_id"));

    // After the firing, every assignment of the person must have an end date no later than the
    // firing day. Comparing ISO dates as strings works because their text order matches date
    // order.
    const QJsonArray assignments = items(client->get(path + QStringLiteral("/assignments"), hr).json());
    ASSERT_FALSE(assignments.isEmpty());
    for (const QJsonValue& a : assignments) {
        const QJsonValue to = a.toObject().value(QStringLiteral("date_to"));
        ASSERT_FALSE(to.isNull()) << "no assignment stays open-ended";
        EXPECT_LE(to.toString(), today);
    }
    const QJsonArray history = items(client->get(path + QStringLiteral("/status-history"), hr).json());
    // The newest history entry records the firing, with the reason as its basis and a non-null
    // author.
    EXPECT_EQ(field(history.at(0), "status_to"), QStringLiteral("fired"));
    EXPECT_EQ(field(history.at(0), "basis"), QStringLiteral("По собственному желанию"));
    EXPECT_FALSE(history.at(0).toObject().value(QStringLiteral("changed_by")).isNull());

    // Firing someone already fired is a conflict (409), not a second firing.
    const Reply again = client->postJson(
        path + QStringLiteral("/fire"),
        {{QStringLiteral("fired_at"), today}, {QStringLiteral("reason"), QStringLiteral("Повторно")}}, hr);
    EXPECT_EQ(again.status, 409);
    // A firing is not undone by a status change, single or in a batch.
    const Reply back = client->postJson(path + QStringLiteral("/status"),
                                        {{QStringLiteral("status"), QStringLiteral("reserve")}}, hr);
    EXPECT_EQ(back.status, 409);
    EXPECT_EQ(back.json().value(QStringLiteral("code")).toString(), QStringLiteral("employee_fired"));
    // A batch counts the fired apart from the rows it cannot reach, since the two have different reasons.
    const QString other = field(someoneOnAPost(), "id");
    // The three ids are a fired person, a live one and an unknown id. The expected reply is
    // exactly updated 1, skipped 1 (the unknown id) and skipped_fired 1 (the fired person), with
    // no other keys.
    const Reply batch =
        client->postJson(QStringLiteral("/api/v1/employees/bulk-status"),
                         {{QStringLiteral("employee_ids"),
                           QJsonArray{field(person, "id"), other, QStringLiteral("no-such-person")}},
                          {QStringLiteral("status"), QStringLiteral("reserve")}},
                         hr);
    ASSERT_EQ(batch.status, 200) << batch.body.toStdString();
    EXPECT_EQ(batch.json(), (QJsonObject{{QStringLiteral("updated"), 1},
                                         {QStringLiteral("skipped"), 1},
                                         {QStringLiteral("skipped_fired"), 1}}));
    // The fired card's status is unchanged after the batch.
    EXPECT_EQ(field(client->get(path, hr).json(), "status"), QStringLiteral("fired"));
}

// Firing ends on the last working day what is in force then, and nothing else: a finished assignment is
// history, a planned one is not dropped, and a date that either contradicts is refused naming the
// assignment. Nothing is ever deleted.
TEST_F(People, FiringEndsOnlyWhatIsInForceAndNeverRewritesOrDropsAnAssignment) {
    // Assignments are created with the admin token. Hiring and firing are done as hr.
    const QString admin = tokenOf(QStringLiteral("admin"));
    // Two posts of two sites, so that a refusal names the right one.
    const QStringList posts =
        sqlColumn(QStringLiteral("SELECT min(p.id) FROM posts p JOIN sites s ON s.id = p.site_id"
                                 " WHERE p.is_active = 1 AND s.is_active = 1"
                                 " AND p.required_guard_category IS NULL GROUP BY s.id LIMIT 2"));
    ASSERT_EQ(posts.size(), 2);
    const QString entity =
        sqlColumn(QStringLiteral("SELECT id FROM legal_entities WHERE is_active = 1 LIMIT 1")).value(0);
    const QDate today = QDate::currentDate();
    // Converts a day offset from today into an ISO date. All case data is written as offsets, so
    // the test runs the same on any day.
    const auto day = [&](int offset) { return today.addDays(offset).toString(Qt::ISODate); };

    // One assignment span in days from today. A missing "to" creates an open-ended assignment,
    // sent as a JSON null date_to.
    struct Span {
        int from;
        std::optional<int> to; // days from today; none: open-ended
    };
    // One firing scenario. It lists the spans to create, the firing day, the expected last day of
    // each assignment afterwards, and which assignment a refusal must name.
    struct Case {
        const char* why;
        std::vector<Span> assignments; // the first on the first post, the second on the second
        int firedAt;
        std::vector<std::optional<int>> endsAfter; // each assignment's last day afterwards
        int refusedFor;                            // the assignment a refusal names; -1: fired
    };
    // Worked example, third case: spans ending on +5 and +30, fired on +10. The first keeps its
    // end of +5 because it is already over by then, and the second is cut to +10. Sixth case:
    // fired on day 0 while the second span starts on +10, so the firing is refused and the message
    // names assignment 1.
    const Case cases[] = {
        {"in the past: the assignment in force ends on that day", {{-100, {}}}, -30, {-30}, -1},
        {"an assignment that ended before the date stays as it was",
         {{-300, -200}, {-199, {}}},
         -10,
         {-200, -10},
         -1},
        {"one ending after the date keeps its end when that is sooner than today, or ends on the date",
         {{-100, 5}, {-50, 30}},
         10,
         {5, 10},
         -1},
        {"a finished assignment whose last day is after the date is not shortened: refused",
         {{-300, -20}},
         -60,
         {-20},
         0},
        {"a date before the start of an assignment under way: refused", {{-10, {}}}, -20, {{}}, 0},
        {"an assignment that has not begun is not dropped: refused", {{-100, 9}, {10, {}}}, 0, {9, {}}, 1},
        {"once begun by the date, a planned assignment ends on it too",
         {{-100, 9}, {10, {}}},
         20,
         {9, 20},
         -1},
    };
    // A counter that makes each case's first name distinct, so every case hires a fresh card.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The hire date of 400 days ago lies before every span start in the cases, so no
        // assignment falls before the hire.
        const Reply hired =
            client->postJson(QStringLiteral("/api/v1/employees"),
                             {{QStringLiteral("last_name"), QStringLiteral("Увольняемый")},
                              {QStringLiteral("first_name"), QStringLiteral("Случай%1").arg(++n)},
                              {QStringLiteral("hired_at"), day(-400)}},
                             hr);
        ASSERT_EQ(hired.status, 201) << hired.body.toStdString();
        const QString path = QStringLiteral("/api/v1/employees/") + field(hired.json(), "id");
        // The created assignments are kept in input order, so endsAfter[i] and refusedFor index
        // the same objects.
        std::vector<QJsonObject> made;
        for (std::size_t i = 0; i < c.assignments.size(); ++i) {
            const Span& span = c.assignments[i];
            const Reply created = client->postJson(
                QStringLiteral("/api/v1/assignments"),
                {{QStringLiteral("employee_id"), field(hired.json(), "id")},
                 {QStringLiteral("post_id"), posts.at(static_cast<qsizetype>(i))},
                 {QStringLiteral("legal_entity_id"), entity},
                 {QStringLiteral("date_from"), day(span.from)},
                 {QStringLiteral("date_to"), span.to ? QJsonValue(day(*span.to)) : QJsonValue()},
                 {QStringLiteral("rate_mode"), QStringLiteral("direct")},
                 {QStringLiteral("hourly_rate"), QStringLiteral("165")}},
                admin);
            ASSERT_EQ(created.status, 201) << created.body.toStdString();
            made.push_back(created.json());
        }

        const Reply fired =
            client->postJson(path + QStringLiteral("/fire"),
                             {{QStringLiteral("fired_at"), day(c.firedAt)},
                              {QStringLiteral("reason"), QStringLiteral("По собственному желанию")}},
                             hr);
        // A negative refusedFor means the firing must succeed.
        if (c.refusedFor < 0) {
            EXPECT_EQ(fired.status, 200) << fired.body.toStdString();
            EXPECT_EQ(field(fired.json(), "status"), QStringLiteral("fired"));
        } else {
            EXPECT_EQ(fired.status, 422) << fired.body.toStdString();
            const QJsonObject refusal = fired.json();
            EXPECT_EQ(field(refusal, "code"), QStringLiteral("firing_date_conflict"));
            // The named assignment's site and post names, joined by " · ", must appear in the
            // refusal message. The "fields" map must point at fired_at.
            const QJsonObject named = made.at(static_cast<std::size_t>(c.refusedFor));
            EXPECT_TRUE(
                field(refusal, "message")
                    .contains(field(named, "site_name") + QStringLiteral(" · ") + field(named, "post_name")))
                << field(refusal, "message").toStdString();
            EXPECT_TRUE(
                refusal.value(QStringLiteral("fields")).toObject().contains(QStringLiteral("fired_at")));
            // A refused firing leaves the status as it was.
            EXPECT_NE(field(client->get(path, hr).json(), "status"), QStringLiteral("fired"));
        }
        const QJsonArray after = items(client->get(path + QStringLiteral("/assignments"), hr).json());
        // Refused or not, the number of assignments must stay the same.
        ASSERT_EQ(after.size(), static_cast<qsizetype>(made.size())) << "nothing is deleted";
        // Rows are matched by id rather than position, because the order the server lists them in
        // is not fixed. A null expectation means the assignment must stay open-ended.
        for (std::size_t i = 0; i < made.size(); ++i) {
            const std::optional<int> end = c.endsAfter[i];
            for (const QJsonValue& row : after) {
                if (field(row, "id") == field(made[i], "id")) {
                    EXPECT_EQ(row.toObject().value(QStringLiteral("date_to")),
                              end ? QJsonValue(day(*end)) : QJsonValue(QJsonValue::Null))
                        << "assignment " << i;
                }
            }
        }
    }
}

TEST_F(People, DuplicatesAreFoundByTelephoneOrPassportAndReportedAtCreation) {
    // The query counts telephone numbers shared by more than one card. At least one must exist in
    // the generated data, so duplicate detection has something to find.
    EXPECT_GT(sqlColumn(QStringLiteral("SELECT count(*) FROM (SELECT phone_normalized FROM employees"
                                       " WHERE phone_normalized IS NOT NULL GROUP BY phone_normalized"
                                       " HAVING count(*) > 1)"))
                  .value(0)
                  .toInt(),
              0)
        << "the generated registry has a few cards sharing a telephone";

    const QJsonObject existing = someoneOnAPost();
    const QString phone = field(existing, "phone_normalized");
    // The existing number is rewritten as "8 (ddd) ddd-dddd" from digits 1–3, 4–6 and 7–10. The
    // create call must normalise it back to the same 11 digits.
    const QString written =
        QStringLiteral("8 (%1) %2-%3").arg(phone.mid(1, 3), phone.mid(4, 3), phone.mid(7));
    const QJsonObject body{{QStringLiteral("last_name"), QStringLiteral("Двойников")},
                           {QStringLiteral("first_name"), QStringLiteral("Пётр")},
                           {QStringLiteral("phone"), written},
                           {QStringLiteral("passport_series"), QStringLiteral("45 10")},
                           {QStringLiteral("passport_number"), QStringLiteral("123456")}};
    // The create call carries an idempotency key. The new card defaults to reserve status, and its
    // reply carries a duplicate_warning that lists hits with their matched_by reason.
    const Reply created = client->postJson(QStringLiteral("/api/v1/employees"), body, hr, keyed("dup-1"));
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QJsonObject newcomer = created.json();
    EXPECT_EQ(field(newcomer, "phone_normalized"), phone);
    EXPECT_EQ(field(newcomer, "status"), QStringLiteral("reserve"));
    const QJsonObject warning = newcomer.value(QStringLiteral("duplicate_warning")).toObject();
    EXPECT_TRUE(warning.value(QStringLiteral("found")).toBool());
    bool named = false;
    // At least one hit must name the existing person with matched_by "phone".
    for (const QJsonValue& hit : warning.value(QStringLiteral("hits")).toArray()) {
        named |= field(hit, "employee_id") == field(existing, "id") &&
                 field(hit, "matched_by") == QLatin1String("phone");
    }
    EXPECT_TRUE(named);
    // The report comes once, with the creation; the card itself does not carry it.
    EXPECT_FALSE(client->get(QStringLiteral("/api/v1/employees/") + field(newcomer, "id"), hr)
                     .json()
                     .contains(QStringLiteral("duplicate_warning")));

    // Queries the duplicates endpoint and maps each hit's employee id to its matched_by reason. If
    // one person is hit twice, the later entry wins.
    const auto check = [&](const QString& query) {
        const Reply reply = client->get(QStringLiteral("/api/v1/employees/duplicates") + query, hr);
        EXPECT_EQ(reply.status, 200);
        std::map<QString, QString> hits;
        for (const QJsonValue& hit : reply.json().value(QStringLiteral("hits")).toArray()) {
            hits[field(hit, "employee_id")] = field(hit, "matched_by");
        }
        return hits;
    };
    // The passport is found whatever the spacing; the card being edited does not find itself.
    auto byPassport =
        check(QStringLiteral("?passport_series=4510&passport_number=") + encoded(QStringLiteral("12 34 56")));
    EXPECT_EQ(byPassport[field(newcomer, "id")], QStringLiteral("document"));
    // Excluding the newcomer's own id must leave no hit, since only this card has that passport.
    EXPECT_TRUE(check(QStringLiteral("?passport_series=4510&passport_number=123456&exclude_id=") +
                      field(newcomer, "id"))
                    .empty());
    // The telephone is sent with a '+' in front and encoded so the plus survives. The other card
    // must be matched by phone, and the excluded newcomer must not appear.
    auto byPhone = check(QStringLiteral("?phone=") + encoded(QStringLiteral("+") + phone) +
                         QStringLiteral("&exclude_id=") + field(newcomer, "id"));
    EXPECT_EQ(byPhone[field(existing, "id")], QStringLiteral("phone"));
    EXPECT_EQ(byPhone.count(field(newcomer, "id")), 0U);
    // Two digits return 200 with no hits, not a validation error.
    EXPECT_TRUE(check(QStringLiteral("?phone=12")).empty()) << "a half-typed number is no match and no error";
    // A number without a series matches nobody, even when its digits equal series plus number.
    EXPECT_TRUE(check(QStringLiteral("?passport_number=4510123456")).empty())
        << "half a passport identifies nobody";

    // Dropping the series while keeping the number makes the passport incomplete. The refusal
    // names passport_series.
    QJsonObject half = body;
    half.remove(QStringLiteral("passport_series"));
    const Reply refused = client->postJson(QStringLiteral("/api/v1/employees"), half, hr);
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(refused.json()
                    .value(QStringLiteral("fields"))
                    .toObject()
                    .contains(QStringLiteral("passport_series")));
}

TEST_F(People, ARepeatedCreationWithTheSameKeyCreatesOneCard) {
    const QJsonObject body{{QStringLiteral("last_name"), QStringLiteral("Повторов")},
                           {QStringLiteral("first_name"), QStringLiteral("Иван")},
                           {QStringLiteral("status"), QStringLiteral("on_shift")}};
    // The first creation carries no telephone or passport, so duplicate_warning is null rather
    // than a report with no hits.
    const Reply first = client->postJson(QStringLiteral("/api/v1/employees"), body, hr, keyed("repeat-1"));
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    EXPECT_TRUE(first.json().value(QStringLiteral("duplicate_warning")).isNull())
        << "nothing to compare without a telephone or passport";
    // Repeating the request with the same key returns 201 again with the same id. The lower-case
    // search then finds exactly one card with that surname.
    const Reply second = client->postJson(QStringLiteral("/api/v1/employees"), body, hr, keyed("repeat-1"));
    EXPECT_EQ(second.status, 201);
    EXPECT_EQ(field(second.json(), "id"), field(first.json(), "id"));
    EXPECT_EQ(total(list(QStringLiteral("?q=") + encoded(QStringLiteral("повторов")), hr)), 1);

    const QString documents =
        QStringLiteral("/api/v1/employees/") + field(first.json(), "id") + QStringLiteral("/documents");
    const QJsonObject licence{{QStringLiteral("doc_type"), QStringLiteral("guard_license")},
                              {QStringLiteral("number"), QStringLiteral("ВА 12345678")},
                              {QStringLiteral("issued_at"), QStringLiteral("2025-03-01")},
                              {QStringLiteral("expires_at"), QStringLiteral("2030-03-01")},
                              {QStringLiteral("guard_category"), 5}};
    // Posting the licence twice under one key must store a single document.
    EXPECT_EQ(client->postJson(documents, licence, hr, keyed("doc-1")).status, 201);
    EXPECT_EQ(client->postJson(documents, licence, hr, keyed("doc-1")).status, 201);
    const QJsonArray docs = items(client->get(documents, hr).json());
    ASSERT_EQ(docs.size(), 1);
    // The last four characters of "ВА 12345678" are "5678". Only these are exposed.
    EXPECT_EQ(field(docs.at(0), "number_last4"), QStringLiteral("5678"));
    // The licence in force gives the card its category.
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/employees/") + field(first.json(), "id"), hr)
                  .json()
                  .value(QStringLiteral("guard_category"))
                  .toInt(),
              5);
}

TEST_F(People, AStaleVersionIsRefused) {
    const QJsonObject person = someoneOnAPost();
    const QString path = QStringLiteral("/api/v1/employees/") + field(person, "id");
    // The version comes from the list row. It is the one the first status change must present.
    const qint64 version = person.value(QStringLiteral("version")).toInteger();
    const Reply moved = client->postJson(
        path + QStringLiteral("/status"),
        {{QStringLiteral("status"), QStringLiteral("leave")}, {QStringLiteral("version"), version}}, hr);
    // The first change uses that version and succeeds, which moves the card's version on.
    ASSERT_EQ(moved.status, 200) << moved.body.toStdString();
    // Sending the old version again returns 409 version_conflict and leaves "leave" in place.
    const Reply stale = client->postJson(
        path + QStringLiteral("/status"),
        {{QStringLiteral("status"), QStringLiteral("sick")}, {QStringLiteral("version"), version}}, hr);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json().value(QStringLiteral("code")).toString(), QStringLiteral("version_conflict"));
    EXPECT_EQ(field(client->get(path, hr).json(), "status"), QStringLiteral("leave"));
    // The same status again writes no "from A to A" entry.
    const qint64 entries = total(client->get(path + QStringLiteral("/status-history"), hr).json());
    EXPECT_EQ(client
                  ->postJson(path + QStringLiteral("/status"),
                             {{QStringLiteral("status"), QStringLiteral("leave")}}, hr)
                  .status,
              200);
    EXPECT_EQ(total(client->get(path + QStringLiteral("/status-history"), hr).json()), entries);

    // Closing the person's first listed assignment is checked the same way. A version one ahead of
    // the stored one is refused, and the exact stored version is accepted.
    const QJsonObject assignment =
        items(client->get(path + QStringLiteral("/assignments"), hr).json()).at(0).toObject();
    const QString close =
        QStringLiteral("/api/v1/assignments/") + field(assignment, "id") + QStringLiteral("/close");
    const qint64 assignmentVersion = assignment.value(QStringLiteral("version")).toInteger();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(client
                  ->postJson(close,
                             {{QStringLiteral("date_to"), today},
                              {QStringLiteral("version"), assignmentVersion + 1}},
                             hr)
                  .status,
              409);
    EXPECT_EQ(
        client
            ->postJson(close,
                       {{QStringLiteral("date_to"), today}, {QStringLiteral("version"), assignmentVersion}},
                       hr)
            .status,
        200);
}

TEST_F(People, TheHourlyRateIsDerivedExactlyToSixDecimalsRoundedHalfUp) {
    const QString admin = tokenOf(QStringLiteral("admin"));
    // Collects up to ten reserve people. Each case assigns a different one of them, so no case
    // collides with another's assignment.
    const QStringList reserve = [&] {
        QStringList out;
        for (const QJsonValue& row : items(list(QStringLiteral("?status=reserve&limit=10"), admin))) {
            out.append(field(row, "id"));
        }
        return out;
    }();
    ASSERT_GE(reserve.size(), 5);
    // Picks the first active post on an active site that needs no guard category, so any reserve
    // person may take it.
    const QString post = sqlColumn(QStringLiteral("SELECT p.id FROM posts p JOIN sites s ON s.id = p.site_id"
                                                  " WHERE p.is_active = 1 AND s.is_active = 1"
                                                  " AND p.required_guard_category IS NULL LIMIT 1"))
                             .value(0);
    const QString entity =
        sqlColumn(QStringLiteral("SELECT id FROM legal_entities WHERE is_active = 1 LIMIT 1")).value(0);
    ASSERT_FALSE(post.isEmpty());
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    struct Case {
        QJsonObject tariff;
        QString rate;
        const char* why;
    };
    // Amounts are read as hundredths. 8 500 000 is 85 000, and 85 000 / 558 = 152.3297491…, which
    // rounds to 152.329749. 1 is 0.01, and 0.01 / 1.28 = 0.0078125 exactly, where half up gives
    // 0.007813. 7 451 600 is 74 516, and 74 516 / 348 = 214.1264367…, giving 214.126437. 100 is 1,
    // and 1 / 3 gives 0.333333.
    const Case cases[] = {
        {{{QStringLiteral("rate_mode"), QStringLiteral("by_period")},
          {QStringLiteral("period_amount"), 8'500'000},
          {QStringLiteral("norm_hours"), QStringLiteral("558")}},
         QStringLiteral("152.329749"),
         "85 000 roubles over 558 hours"},
        {{{QStringLiteral("rate_mode"), QStringLiteral("by_period")},
          {QStringLiteral("period_amount"), 1},
          {QStringLiteral("norm_hours"), QStringLiteral("1.28")}},
         QStringLiteral("0.007813"),
         "0.0078125 exactly: the half goes up"},
        {{{QStringLiteral("rate_mode"), QStringLiteral("by_target")},
          {QStringLiteral("target_amount"), 7'451'600},
          {QStringLiteral("fact_hours_for_target"), QStringLiteral("348")}},
         QStringLiteral("214.126437"),
         "a target over worked hours"},
        {{{QStringLiteral("rate_mode"), QStringLiteral("by_period")},
          {QStringLiteral("period_amount"), 100},
          {QStringLiteral("norm_hours"), QStringLiteral("3")}},
         QStringLiteral("0.333333"),
         "a third is cut below the half"},
        {{{QStringLiteral("rate_mode"), QStringLiteral("direct")},
          {QStringLiteral("hourly_rate"), QStringLiteral("165")}},
         QStringLiteral("165.000000"),
         "a typed rate is kept as typed"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QJsonObject body = c.tariff;
        // The index i moves across the reserve list, one person per case.
        body.insert(QStringLiteral("employee_id"), reserve.at(i++));
        body.insert(QStringLiteral("post_id"), post);
        body.insert(QStringLiteral("legal_entity_id"), entity);
        body.insert(QStringLiteral("date_from"), today);
        const Reply created = client->postJson(QStringLiteral("/api/v1/assignments"), body, admin);
        ASSERT_EQ(created.status, 201) << created.body.toStdString();
        // The rate is compared as a string with exactly six decimals, so a binary floating-point
        // result would show as a mismatch.
        EXPECT_EQ(field(created.json(), "hourly_rate"), c.rate);
        // The creation reply also reports the post's staffing count. It must grow by exactly one.
        const QJsonObject staffing = created.json().value(QStringLiteral("staffing")).toObject();
        EXPECT_EQ(staffing.value(QStringLiteral("assigned_after")).toInteger(),
                  staffing.value(QStringLiteral("assigned_before")).toInteger() + 1);
    }

    // A rate sent beside an amount is refused rather than silently replaced.
    QJsonObject typed = cases[0].tariff;
    typed.insert(QStringLiteral("hourly_rate"), QStringLiteral("150"));
    typed.insert(QStringLiteral("employee_id"), reserve.at(0));
    typed.insert(QStringLiteral("post_id"), post);
    typed.insert(QStringLiteral("legal_entity_id"), entity);
    typed.insert(QStringLiteral("date_from"), today);
    const Reply refused = client->postJson(QStringLiteral("/api/v1/assignments"), typed, admin);
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(
        refused.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("hourly_rate")));
}

TEST_F(People, ATransferAndATariffChangeKeepEveryDayAndTheHistory) {
    const QString admin = tokenOf(QStringLiteral("admin"));
    const QJsonObject person = someoneOnAPost();
    const QString employeePath =
        QStringLiteral("/api/v1/employees/") + field(person, "id") + QStringLiteral("/assignments");
    // The person's live assignment is the one with a null date_to. If several exist, the last
    // listed one is used.
    QJsonObject live;
    for (const QJsonValue& a : items(client->get(employeePath, admin).json())) {
        if (a.toObject().value(QStringLiteral("date_to")).isNull()) {
            live = a.toObject();
        }
    }
    ASSERT_FALSE(live.isEmpty());
    // Picks an active post on any other site, so the transfer really changes site.
    const QString post =
        sqlColumn(QStringLiteral("SELECT p.id FROM posts p JOIN sites s ON s.id = p.site_id"
                                 " WHERE p.is_active = 1 AND s.is_active = 1 AND p.site_id <> '") +
                  field(live, "site_id") + QStringLiteral("' LIMIT 1"))
            .value(0);
    // The new assignment starts tomorrow, and the old one must then end today, leaving no gap and
    // no overlap.
    const QDate start = QDate::currentDate().addDays(1);
    const Reply moved = client->postJson(QStringLiteral("/api/v1/assignments/") + field(live, "id") +
                                             QStringLiteral("/transfer"),
                                         {{QStringLiteral("post_id"), post},
                                          {QStringLiteral("date_from"), start.toString(Qt::ISODate)},
                                          {QStringLiteral("basis"), QStringLiteral("Просьба заказчика")}},
                                         admin, keyed("transfer-1"));
    ASSERT_EQ(moved.status, 201) << moved.body.toStdString();
    const QJsonObject fresh = moved.json();
    EXPECT_EQ(field(fresh, "post_id"), post);
    EXPECT_EQ(field(fresh, "date_from"), start.toString(Qt::ISODate));
    // The tariff moves over unchanged, so the new assignment's rate equals the old one's string
    // exactly.
    EXPECT_EQ(field(fresh, "hourly_rate"), field(live, "hourly_rate")) << "the tariff moves over unchanged";
    for (const QJsonValue& a : items(client->get(employeePath, admin).json())) {
        if (field(a, "id") == field(live, "id")) {
            EXPECT_EQ(field(a, "date_to"), QDate::currentDate().toString(Qt::ISODate))
                << "closed the day before";
        }
    }

    const QString rate = QStringLiteral("/api/v1/assignments/") + field(fresh, "id");
    // The rate change takes effect ten days after the transfer's start. Its tariff is 9 000 000
    // hundredths, which is 90 000, over 360 hours, giving 250.000000.
    const QJsonObject change{{QStringLiteral("effective_from"), start.addDays(10).toString(Qt::ISODate)},
                             {QStringLiteral("basis"), QStringLiteral("Приказ № 15 о повышении")},
                             {QStringLiteral("rate_mode"), QStringLiteral("by_period")},
                             {QStringLiteral("period_amount"), 9'000'000},
                             {QStringLiteral("norm_hours"), QStringLiteral("360")}};
    // A rate change without a basis is refused with 422. The real one is then sent under its own
    // idempotency key.
    QJsonObject noBasis = change;
    noBasis.remove(QStringLiteral("basis"));
    EXPECT_EQ(client->postJson(rate + QStringLiteral("/rate-change"), noBasis, admin).status, 422);
    const Reply changed =
        client->postJson(rate + QStringLiteral("/rate-change"), change, admin, keyed("rate-1"));
    ASSERT_EQ(changed.status, 201) << changed.body.toStdString();
    EXPECT_EQ(field(changed.json(), "new_hourly_rate"), QStringLiteral("250.000000"));
    // The change records the rate it replaced, which is the tariff carried over by the transfer.
    EXPECT_EQ(field(changed.json(), "old_hourly_rate"), field(live, "hourly_rate"));
    const QJsonArray history = items(client->get(rate + QStringLiteral("/rate-changes"), admin).json());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(field(history.at(0), "basis"), QStringLiteral("Приказ № 15 о повышении"));
    // A role that may not see pay gets the history without the amounts.
    const QJsonObject byHr =
        items(client->get(rate + QStringLiteral("/rate-changes"), hr).json()).at(0).toObject();
    EXPECT_FALSE(byHr.contains(QStringLiteral("new_hourly_rate")));
    EXPECT_TRUE(byHr.contains(QStringLiteral("effective_from")));
}

TEST_F(People, TheExportIsAWorkbookOfTheSelectionOnTheScreen) {
    // The screen list and the export use the same filter, so every fired person shown must appear
    // in the workbook.
    const QJsonObject fired = list(QStringLiteral("?status=fired"), finance);
    const Reply file = client->get(QStringLiteral("/api/v1/employees/export?status=fired"), finance);
    ASSERT_EQ(file.status, 200) << file.body.left(300).toStdString();
    EXPECT_TRUE(file.header("Content-Type").startsWith("application/vnd.openxmlformats"));
    // The attachment name is sent in the RFC 5987 extended form, which allows a UTF-8 file name.
    EXPECT_TRUE(file.header("Content-Disposition").contains("filename*=UTF-8''"));
    // An empty optional means the body could not be read as a workbook. One sheet is expected.
    const auto book = readXlsx(file.body);
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ(book->sheets.size(), 1);
    const XlsxSheet& sheet = book->sheets.at(0);
    std::set<QString> names;
    // Column A holds display names. Cells are keyed by reference such as "A5", so the first letter
    // selects the column.
    for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1Char('A'))) {
            names.insert(it.value().value);
        }
    }
    // Each fired person's display name must occur in column A. A std::set keeps one copy of each
    // text, so the count is 0 or 1.
    for (const QJsonValue& row : items(fired)) {
        EXPECT_EQ(names.count(field(row, "display_name")), 1U) << field(row, "display_name").toStdString();
    }
    bool statusOnly = true;
    // Below the first two rows, column C may hold only the fired status text or, on the totals
    // line, nothing.
    for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1Char('C')) && it.key() != QLatin1String("C1") &&
            it.key() != QLatin1String("C2")) {
            // The totals line under the rows has blank cells.
            statusOnly &= it.value().value.isEmpty() || it.value().value == QStringLiteral("Уволен");
        }
    }
    EXPECT_TRUE(statusOnly);

    // Without the report right the recruiter gets 403, even with no filter.
    EXPECT_EQ(
        client->get(QStringLiteral("/api/v1/employees/export"), tokenOf(QStringLiteral("recruiter"))).status,
        403)
        << "exporting needs the report right";
}

} // namespace
} // namespace demo::testing
