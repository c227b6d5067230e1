// The official contour over HTTP: periods with their bounds and the refused duplicate, rows loaded with a
// version (the stale one left out), the writ's half kopeck and the textual percent, writ orders applied, the
// state filter that never changes the totals, closing blocked by an entered tranche and then carrying into a
// period it creates, reopening blocked by a payment from a carried row and otherwise reversed, the closed
// period refusing changes, the workbook, and a role without the view right refused everywhere.
#include "api_fixture.h"
#include "xlsx_reader.h"

#include <QJsonDocument>
#include <QUrl>

namespace demo::testing {
namespace {

// Every endpoint path in these tests is built by appending to this prefix.
const QString kBase = QStringLiteral("/api/v1/official");

// Reads a string member by name. A missing member, or one that is not a string, gives an empty
// string, so a wrong field name shows up as a mismatch rather than a crash.
QString text(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}
// Reads an integer member through toInteger, which yields 0 for a missing or non-numeric value, so
// an absent field compares equal to zero.
qint64 number(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toInteger();
}

// Fixture that talks to the official API as the finance role unless a token is passed. Helpers
// mostly use EXPECT rather than ASSERT, so one failed call is reported and the test goes on to
// report the rest.
class OfficialTest : public ApiTest {
  protected:
    // Takes finance and admin tokens once and picks the three lowest-id employees not marked
    // fired. The ASSERT ends the test early when fewer than three exist, because the tests index
    // people[0] to people[2].
    void SetUp() override {
        ApiTest::SetUp();
        finance = tokenOf(QStringLiteral("finance"));
        admin = tokenOf(QStringLiteral("admin"));
        people =
            sqlColumn(QStringLiteral("SELECT id FROM employees WHERE status <> 'fired' ORDER BY id LIMIT 3"));
        ASSERT_EQ(people.size(), 3);
    }

    // Serialises the body as compact JSON with a JSON content type and a Bearer header. An empty
    // token falls back to finance, so acting as another role always means passing that role's
    // token explicitly.
    Reply send(const QByteArray& method, const QString& where, const QJsonObject& body,
               const QString& token = {}) {
        return client->send(method, where, QJsonDocument(body).toJson(QJsonDocument::Compact),
                            {{"Content-Type", "application/json"},
                             {"Authorization", "Bearer " + (token.isEmpty() ? finance : token).toLatin1()}});
    }
    // Expects 200 and on failure prints the path and the first 400 bytes of the body. It still
    // returns the parsed body, so later lookups on a failed reply read as empty or zero.
    QJsonObject get(const QString& where, const QString& token = {}) {
        const Reply reply = client->get(where, token.isEmpty() ? finance : token);
        EXPECT_EQ(reply.status, 200) << where.toStdString() << " " << reply.body.left(400).toStdString();
        return reply.json();
    }
    // Returns the items array of the period list. The query is appended as is, so it must start
    // with "?" and already be URL-encoded.
    QJsonArray periods(const QString& query = {}) {
        return get(kBase + QStringLiteral("/periods") + query).value(QStringLiteral("items")).toArray();
    }
    // The seeded periods, newest first: [0] the current one, [1] the previous one, ready to close.
    QString seeded(int index) { return text(periods().at(index).toObject(), "id"); }

    // Posts a year and month and expects 201. The returned object is the period itself, carrying
    // id, bounds, title, status, version and totals.
    QJsonObject createPeriod(int year, int month) {
        const Reply reply = send("POST", kBase + QStringLiteral("/periods"),
                                 {{QStringLiteral("year"), year}, {QStringLiteral("month"), month}});
        EXPECT_EQ(reply.status, 201) << reply.body.toStdString();
        return reply.json();
    }
    // Fetches one period's grid with rows, totals, review and filter metadata. The query is
    // appended unencoded, so search text must be percent-encoded by the caller, as the filter test
    // does.
    QJsonObject grid(const QString& period, const QString& query = {}) {
        return get(kBase + QStringLiteral("/periods/%1/grid%2").arg(period, query));
    }
    // In a grid the totals sit under period.totals, not at the top level.
    static QJsonObject totals(const QJsonObject& g) {
        return g.value(QStringLiteral("period")).toObject().value(QStringLiteral("totals")).toObject();
    }
    // A person can hold both an own row and a carried-in row in the same period, so the
    // is_carried_in flag picks which one to return. When nothing matches it returns an empty
    // object, which the tests use to assert that a row is absent.
    static QJsonObject rowOf(const QJsonObject& g, const QString& employee, bool carriedIn = false) {
        for (const QJsonValue& r : g.value(QStringLiteral("rows")).toArray()) {
            if (text(r.toObject(), "employee_id") == employee &&
                r.toObject().value(QStringLiteral("is_carried_in")).toBool() == carriedIn) {
                return r.toObject();
            }
        }
        return {};
    }
    // Builds one upload row with gross in kopecks and the percent as text or null. State and note
    // are always null. A null version marks a row expected to be new, and without an id the row is
    // matched by employee.
    static QJsonObject rowIn(const QString& employee, qint64 gross,
                             const QJsonValue& percent = QJsonValue::Null,
                             const QJsonValue& version = QJsonValue::Null) {
        return {{QStringLiteral("employee_id"), employee},  {QStringLiteral("gross_official"), gross},
                {QStringLiteral("writ_percent"), percent},  {QStringLiteral("state"), QJsonValue::Null},
                {QStringLiteral("note"), QJsonValue::Null}, {QStringLiteral("version"), version}};
    }
    // Returns the raw reply so callers can check the status and then read loaded, skipped and the
    // refreshed grid from the body.
    Reply upsert(const QString& period, const QJsonArray& rows, const QString& token = {}) {
        return send("PUT", kBase + QStringLiteral("/periods/%1/rows").arg(period),
                    {{QStringLiteral("rows"), rows}}, token);
    }
    // Runs a statement for its effect, discarding the result. The tests use this to insert and
    // delete tranches directly, bypassing the API.
    void sql(const QString& statement) { sqlColumn(statement, true); }
    // Counts audit entries whose entity begins with "official" and whose action equals the text.
    // The action is spliced into the SQL with arg, so only fixed action names are passed here.
    int auditCount(const QString& action) {
        return sqlColumn(
                   QStringLiteral(
                       "SELECT count(*) FROM audit_log WHERE entity LIKE 'official%%' AND action = '%1'")
                       .arg(action))
            .value(0)
            .toInt();
    }
    // Checks the ledger rule payable = paid + carried_out + balance for each row and again for the
    // totals. The employee's name labels a failing row.
    static void expectIdentity(const QJsonObject& g) {
        for (const QJsonValue& v : g.value(QStringLiteral("rows")).toArray()) {
            const QJsonObject r = v.toObject();
            EXPECT_EQ(number(r, "payable"),
                      number(r, "paid") + number(r, "carried_out") + number(r, "balance"))
                << text(r, "employee_name").toStdString();
        }
        const QJsonObject t = totals(g);
        EXPECT_EQ(number(t, "payable"), number(t, "paid") + number(t, "carried_out") + number(t, "balance"));
    }

    // Finance is the default identity in send and get. Admin is needed only for the reopen calls.
    QString finance;
    QString admin;
    // Ids of three active employees in ascending id order, used as owners of uploaded rows.
    QStringList people;
};

// A period named by year and month runs from the 15th of that month to the 15th of the next, with
// date_to exclusive. For 2030-12 this gives 2030-12-15 to 2031-01-15, last_day 2031-01-14, and a
// title showing the inclusive range.
TEST_F(OfficialTest, PeriodsRunFromTheFifteenthAndASecondWithTheSameStartIsRefused) {
    const QJsonObject december = createPeriod(2030, 12);
    EXPECT_EQ(text(december, "date_from"), QStringLiteral("2030-12-15"));
    EXPECT_EQ(text(december, "date_to"), QStringLiteral("2031-01-15"));
    EXPECT_EQ(text(december, "last_day"), QStringLiteral("2031-01-14"));
    EXPECT_EQ(text(december, "title"), QStringLiteral("15.12.2030 — 14.01.2031"));
    EXPECT_EQ(number(december, "payroll_year"), 2030);
    EXPECT_EQ(number(december, "payroll_month"), 12);
    EXPECT_EQ(text(december, "status"), QStringLiteral("open"));
    EXPECT_TRUE(december.value(QStringLiteral("can_edit")).toBool());
    // A fresh period has no rows.
    EXPECT_EQ(number(december.value(QStringLiteral("totals")).toObject(), "rows_count"), 0);

    // A second period with the same year and month is refused with 409 period_exists, not created
    // twice.
    const Reply again = send("POST", kBase + QStringLiteral("/periods"),
                             {{QStringLiteral("year"), 2030}, {QStringLiteral("month"), 12}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(text(again.json(), "code"), QStringLiteral("period_exists"));

    // Month 13, a year sent as a string, and a missing year are each refused with 422 and a
    // non-empty fields map.
    for (const QJsonObject& bad :
         {QJsonObject{{QStringLiteral("year"), 2030}, {QStringLiteral("month"), 13}},
          QJsonObject{{QStringLiteral("year"), QStringLiteral("2030")}, {QStringLiteral("month"), 1}},
          QJsonObject{{QStringLiteral("month"), 1}}}) {
        const Reply refused = send("POST", kBase + QStringLiteral("/periods"), bad);
        EXPECT_EQ(refused.status, 422) << refused.body.toStdString();
        EXPECT_FALSE(refused.json().value(QStringLiteral("fields")).toObject().isEmpty());
    }

    // One creation succeeded and the refusals added nothing, leaving six periods. The loop checks
    // strictly descending date_from by comparing ISO date strings, which sort in date order.
    const QJsonArray all = periods();
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(text(all.at(0).toObject(), "id"), text(december, "id")) << "newest first";
    for (qsizetype i = 1; i < all.size(); ++i) {
        EXPECT_GT(text(all.at(i - 1).toObject(), "date_from"), text(all.at(i).toObject(), "date_from"));
    }
    // The new period ends in 2031, yet only ?year=2030 finds it, so the year filter does not go by
    // the end date.
    EXPECT_EQ(periods(QStringLiteral("?year=2030")).size(), 1);
    EXPECT_EQ(periods(QStringLiteral("?year=2031")).size(), 0);
    // A non-numeric year is refused rather than ignored.
    EXPECT_EQ(client->get(kBase + QStringLiteral("/periods?year=abc"), finance).status, 422);
    // Only the successful creation is audited; none of the refusals write an entry.
    EXPECT_EQ(auditCount(QStringLiteral("create")), 1);
}

TEST_F(OfficialTest, RowsLoadWithTheirVersionAndTheWritRoundsHalfAKopeckUp) {
    // A freshly created period starts empty, so every row below comes from these uploads.
    const QString period = text(createPeriod(2030, 12), "id");
    // 55 252,26 × 25 % = 13 813,065 → 13 813,07.
    const Reply first =
        upsert(period, {rowIn(people[0], 5'525'226, QStringLiteral("25")), rowIn(people[1], 100'000'00)});
    // The reply to a row upload carries the count written, the skipped entries, and the refreshed
    // grid.
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(number(first.json(), "loaded"), 2);
    const QJsonObject g = first.json().value(QStringLiteral("grid")).toObject();
    const QJsonObject withWrit = rowOf(g, people[0]);
    // The percent comes back formatted with two decimals. With nothing paid yet, payable and
    // balance both equal gross minus writ: 5 525 226 − 1 381 307 = 4 143 919.
    EXPECT_EQ(text(withWrit, "writ_percent"), QStringLiteral("25.00"));
    EXPECT_EQ(number(withWrit, "writ_amount"), 1'381'307);
    EXPECT_EQ(number(withWrit, "payable"), 5'525'226 - 1'381'307);
    EXPECT_EQ(number(withWrit, "balance"), 5'525'226 - 1'381'307);
    // These versions are sent back with later uploads; the server compares them to detect rows
    // changed in the meantime.
    const qint64 v0 = number(withWrit, "version");
    const qint64 v1 = number(rowOf(g, people[1]), "version");

    // Someone changes the first row meanwhile; the next load names it as stale and writes the rest.
    const Reply other =
        send("PUT", kBase + QStringLiteral("/rows/%1/state").arg(text(withWrit, "id")),
             {{QStringLiteral("state"), QStringLiteral("check_details")}, {QStringLiteral("version"), v0}});
    // Changing the state bumps the first row's version, so v0 becomes stale.
    ASSERT_EQ(other.status, 200) << other.body.toStdString();
    const QString unknown = QStringLiteral("00000000-0000-4000-8000-000000000000");
    // Eight rows, of which only people[1] with the current v1 and 50% loads. The others are:
    // people[0] with stale v0, an unknown employee id, a negative gross, percents in exponent, hex
    // and comma form, and a version for people[2], who has no row yet.
    const Reply second = upsert(
        period,
        {rowIn(people[0], 1'00, QJsonValue::Null, v0), rowIn(people[1], 90'000'00, QStringLiteral("50"), v1),
         rowIn(unknown, 1'00), rowIn(people[2], -5), rowIn(people[2], 1'00, QStringLiteral("1e2")),
         rowIn(people[2], 1'00, QStringLiteral("0x10")), rowIn(people[2], 1'00, QStringLiteral("12,5")),
         rowIn(people[2], 1'00, QJsonValue::Null, 3)});
    ASSERT_EQ(second.status, 200) << second.body.toStdString();
    // Loading is per row: one good row is written even though seven others in the same body are
    // skipped.
    EXPECT_EQ(number(second.json(), "loaded"), 1);
    // Skipped entries keep input order. Index 0 is the stale row with the existing row's id, index
    // 1 is labelled by the unknown employee id, and index 6 is the version sent for a non-existent
    // row, which gets the same stale message.
    const QJsonArray skipped = second.json().value(QStringLiteral("skipped")).toArray();
    ASSERT_EQ(skipped.size(), 7);
    const QString stale = QStringLiteral("Строку успели изменить: обновите период и загрузите её заново.");
    EXPECT_EQ(text(skipped.at(0).toObject(), "reason"), stale);
    EXPECT_EQ(text(skipped.at(0).toObject(), "id"), text(withWrit, "id"));
    EXPECT_EQ(text(skipped.at(1).toObject(), "label"), unknown);
    EXPECT_EQ(text(skipped.at(6).toObject(), "reason"), stale)
        << "a version sent for a row that does not exist";
    // The four entries in between must each carry some reason; their wording is not checked.
    for (qsizetype i = 1; i < 6; ++i) {
        EXPECT_FALSE(text(skipped.at(i).toObject(), "reason").isEmpty());
    }
    const QJsonObject after = second.json().value(QStringLiteral("grid")).toObject();
    EXPECT_EQ(number(rowOf(after, people[0]), "gross_official"), 5'525'226)
        << "the stale row is not overwritten";
    EXPECT_EQ(text(rowOf(after, people[0]), "state"), QStringLiteral("check_details"));
    // 90 000,00 × 50 % = 45 000,00, which is 4 500 000 kopecks.
    EXPECT_EQ(number(rowOf(after, people[1]), "writ_amount"), 45'000'00);
    // None of the five attempts for people[2] created a row.
    EXPECT_TRUE(rowOf(after, people[2]).isEmpty());

    // A body of the wrong shape is refused whole, naming the fields.
    for (const QJsonObject& body :
         {QJsonObject{{QStringLiteral("rows"), QStringLiteral("нет")}},
          QJsonObject{{QStringLiteral("rows"),
                       QJsonArray{QJsonObject{{QStringLiteral("employee_id"), people[2]},
                                              {QStringLiteral("gross_official"), QStringLiteral("100")},
                                              {QStringLiteral("version"), QJsonValue::Null}}}}},
          QJsonObject{
              {QStringLiteral("rows"), QJsonArray{QJsonObject{{QStringLiteral("employee_id"), people[2]},
                                                              {QStringLiteral("gross_official"), 100}}}}}}) {
        const Reply refused = send("PUT", kBase + QStringLiteral("/periods/%1/rows").arg(period), body);
        EXPECT_EQ(refused.status, 422) << refused.body.toStdString();
        EXPECT_FALSE(refused.json().value(QStringLiteral("fields")).toObject().isEmpty())
            << refused.body.toStdString();
    }

    // The percent of one row: only the textual form, against the row's version.
    const QJsonObject row = rowOf(after, people[1]);
    // The single-row writ endpoint takes the percent only as text, checked against the row's
    // version.
    const QString writ = kBase + QStringLiteral("/rows/%1/writ").arg(text(row, "id"));
    // Exponent and hex forms, a decimal comma, a negative value, 101 and a third decimal place are
    // each refused, every time naming the percent field.
    for (const char* bad : {"1e2", "0x10", "101", "12,5", "-1", "12.345"}) {
        const Reply refused = send("PUT", writ,
                                   {{QStringLiteral("percent"), QString::fromLatin1(bad)},
                                    {QStringLiteral("version"), number(row, "version")}});
        EXPECT_EQ(refused.status, 422) << bad;
        EXPECT_TRUE(
            refused.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("percent")))
            << bad;
    }
    // 12.5 % of 9 000 000 kopecks is 1 125 000, shown as 11 250,00, and the percent is echoed as
    // "12.50".
    const Reply set = send("PUT", writ,
                           {{QStringLiteral("percent"), QStringLiteral("12.5")},
                            {QStringLiteral("version"), number(row, "version")}});
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_EQ(text(set.json(), "writ_percent"), QStringLiteral("12.50"));
    EXPECT_EQ(number(set.json(), "writ_amount"), 11'250'00);
    // The successful set bumped the version, so sending the version read before it now conflicts,
    // and nothing is removed.
    const Reply stalePercent = send(
        "PUT", writ,
        {{QStringLiteral("percent"), QJsonValue::Null}, {QStringLiteral("version"), number(row, "version")}});
    EXPECT_EQ(stalePercent.status, 409);
    EXPECT_EQ(text(stalePercent.json(), "code"), QStringLiteral("version_conflict"));
    // A null percent with the fresh version removes the writ and drops its amount to zero.
    const Reply removed = send("PUT", writ,
                               {{QStringLiteral("percent"), QJsonValue::Null},
                                {QStringLiteral("version"), number(set.json(), "version")}});
    ASSERT_EQ(removed.status, 200);
    EXPECT_TRUE(removed.json().value(QStringLiteral("writ_percent")).isNull());
    EXPECT_EQ(number(removed.json(), "writ_amount"), 0);
    // The set and the removal are each audited, so there are at least two entries.
    EXPECT_GE(auditCount(QStringLiteral("writ_percent")), 2);
}

TEST_F(OfficialTest, WritOrdersInForceAddUpInThePersonsOwnRow) {
    // The seed must contain exactly one employee with two writ orders. The expected percent is the
    // sum of that person's orders still in force, meaning those with no date_to.
    const QStringList twice = sqlColumn(QStringLiteral(
        "SELECT employee_id FROM official_writ_orders GROUP BY employee_id HAVING count(*) = 2"));
    ASSERT_EQ(twice.size(), 1);
    const QStringList sum =
        sqlColumn(QStringLiteral("SELECT sum(CAST(percent AS INTEGER)) FROM official_writ_orders"
                                 " WHERE employee_id = '%1' AND date_to IS NULL")
                      .arg(twice[0]));
    const QString period = text(createPeriod(2030, 12), "id");
    // The employee with orders gets 80 000,00. people[0] gets an own 10 % with no order behind it.
    ASSERT_EQ(upsert(period, {rowIn(twice[0], 80'000'00), rowIn(people[0], 10'000'00, QStringLiteral("10"))})
                  .status,
              200);
    // Applying writs needs no body and replies with the refreshed grid.
    const Reply applied = send("POST", kBase + QStringLiteral("/periods/%1/apply-writs").arg(period), {});
    ASSERT_EQ(applied.status, 200) << applied.body.toStdString();
    const QJsonObject row = rowOf(applied.json(), twice[0]);
    // The summed percent replaces the row's percent, and the amount is gross × sum / 100. A sum of
    // 30, for example, gives 8 000 000 × 30 / 100 = 2 400 000. An integer sum keeps this division
    // exact.
    EXPECT_EQ(text(row, "writ_percent"), QStringLiteral("%1.00").arg(sum.value(0)));
    EXPECT_EQ(number(row, "writ_amount"), 80'000'00 * sum.value(0).toLongLong() / 100);
    EXPECT_EQ(text(rowOf(applied.json(), people[0]), "writ_percent"), QStringLiteral("10.00"))
        << "a row without an order in force keeps its own percent";
}

// The generated official parts are a share of each person's month, so in the months whose pay sheets
// subtract them most people keep an unofficial remainder: a handful are zeroed by the cascade, and someone
// is paid all he earned officially, ending at a zero equal to his official part.
TEST_F(OfficialTest, TheGeneratedOfficialPartsLeaveMostPeopleAnUnofficialRemainder) {
    // Shared FROM and WHERE clause: calculated pay-sheet lines with positive accruals, in payrolls
    // linked to an official period.
    const QString linked = QStringLiteral(
        " FROM payroll_employees pe JOIN payrolls p ON p.id = pe.payroll_id WHERE p.official_period_id IS NOT"
        " NULL AND pe.calculated_at IS NOT NULL AND pe.accruals_total > 0");
    // Each condition is appended after that WHERE, so it must begin with " AND". An empty
    // condition counts them all.
    const auto count = [&](const QString& condition) {
        return sqlColumn(QStringLiteral("SELECT count(*)") + linked + condition).value(0).toLongLong();
    };
    const qint64 calculated = count({});
    ASSERT_GT(calculated, 500) << "the months linked to an official period are calculated";
    const qint64 cascade = count(QStringLiteral(" AND pe.flag_zeroed_by_cascade = 1"));
    EXPECT_GT(cascade, 0);
    // cascade × 50 ≤ calculated allows at most 2 %; with 1 000 calculated lines, at most 20 may be
    // zeroed by the cascade.
    EXPECT_LE(cascade * 50, calculated) << "no more than one in fifty is zeroed by the cascade";
    // The same scaling for zero payouts allows at most 5 %, which is 50 of 1 000.
    EXPECT_LE(count(QStringLiteral(" AND pe.total_payout = 0")) * 20, calculated)
        << "no more than one in twenty ends at zero";
    // At least one person gets no payout and no advance while official paid plus rest equals all
    // accruals: someone paid everything officially.
    EXPECT_GT(count(QStringLiteral(" AND pe.total_payout = 0 AND pe.advance_total = 0 AND pe.official_paid"
                                   " + pe.official_rest = pe.accruals_total")),
              0);
    // count × 10 > calculated × 8 means more than 80 %. With 600 calculated lines, more than 480
    // must have both an official part and a payout.
    EXPECT_GT(count(QStringLiteral(" AND pe.official_paid + pe.official_rest > 0 AND pe.total_payout > 0")) *
                  10,
              calculated * 8)
        << "most people have an official part and something left to pay";
}

// Runs on the seeded current period, whose rows include some, but not all, in check_details.
TEST_F(OfficialTest, AFilterChangesTheRowsShownButNeverTheTotals) {
    const QString current = seeded(0);
    const QJsonObject whole = grid(current);
    const QJsonObject filtered = grid(current, QStringLiteral("?state=check_details"));
    // Without a filter every row of the period is shown.
    EXPECT_EQ(number(whole, "rows_shown"), number(whole, "rows_total"));
    EXPECT_GT(number(filtered, "rows_shown"), 0);
    EXPECT_LT(number(filtered, "rows_shown"), number(filtered, "rows_total"));
    EXPECT_EQ(number(filtered, "rows_total"), number(whole, "rows_total"));
    // rows_shown counts exactly the rows returned, while rows_total stays the period's full count.
    EXPECT_EQ(filtered.value(QStringLiteral("rows")).toArray().size(), number(filtered, "rows_shown"));
    for (const QJsonValue& r : filtered.value(QStringLiteral("rows")).toArray()) {
        EXPECT_EQ(text(r.toObject(), "state"), QStringLiteral("check_details"));
        EXPECT_EQ(text(r.toObject(), "state_title"), QStringLiteral("уточнить реквизиты"));
    }
    // Totals and the review block match with and without the filter, so they are computed over the
    // whole period, not over the rows shown.
    EXPECT_EQ(totals(filtered), totals(whole));
    EXPECT_EQ(filtered.value(QStringLiteral("review")), whole.value(QStringLiteral("review")));
    EXPECT_EQ(whole.value(QStringLiteral("states")).toArray().size(), 5);
    EXPECT_EQ(whole.value(QStringLiteral("weeks")).toArray(), (QJsonArray{1, 2, 3, 4, 5}));
    expectIdentity(whole);

    // The search text is the first word of the first row's name, lowercased and percent-encoded.
    // It must find at least that row and fewer than all, and still leave the totals unchanged.
    const QString name =
        text(whole.value(QStringLiteral("rows")).toArray().at(0).toObject(), "employee_name");
    const QString surname = name.section(QLatin1Char(' '), 0, 0);
    const QJsonObject searched = grid(
        current, QStringLiteral("?q=") + QString::fromLatin1(QUrl::toPercentEncoding(surname.toLower())));
    EXPECT_GE(number(searched, "rows_shown"), 1);
    EXPECT_LT(number(searched, "rows_shown"), number(searched, "rows_total"));
    EXPECT_EQ(totals(searched), totals(whole));
    // An unknown state value is refused with 422 rather than returning an empty list.
    EXPECT_EQ(
        client->get(kBase + QStringLiteral("/periods/%1/grid?state=nonsense").arg(current), finance).status,
        422);
}

TEST_F(OfficialTest, ClosingIsBlockedByAnEnteredTrancheThenCarriesIntoTheNextPeriod) {
    // The current period holds tranches entered without a date.
    const QString current = seeded(0);
    // The preview reports tranches still unpaid as blockers, before any close is attempted.
    const QJsonObject preview = get(kBase + QStringLiteral("/periods/%1/close-preview").arg(current));
    EXPECT_GT(number(preview, "unpaid_tranches"), 0);
    ASSERT_FALSE(preview.value(QStringLiteral("blockers")).toArray().isEmpty());
    // Even the current version cannot close a period with blockers; the reply is close_blocked,
    // not a version error.
    const Reply blocked =
        send("POST", kBase + QStringLiteral("/periods/%1/close").arg(current),
             {{QStringLiteral("version"),
               number(grid(current).value(QStringLiteral("period")).toObject(), "version")}});
    EXPECT_EQ(blocked.status, 409);
    EXPECT_EQ(text(blocked.json(), "code"), QStringLiteral("close_blocked"));

    // The previous one is ready: balances carry into the current period, overpayments and refusals stay.
    const QString previous = seeded(1);
    const QJsonObject before = grid(previous);
    // The previous period has no blockers, and its next period already exists, so the close
    // carries into the current period instead of creating one.
    const QJsonObject ready = get(kBase + QStringLiteral("/periods/%1/close-preview").arg(previous));
    EXPECT_TRUE(ready.value(QStringLiteral("blockers")).toArray().isEmpty())
        << QJsonDocument(ready).toJson().toStdString();
    EXPECT_EQ(text(ready, "next_period_id"), current);
    EXPECT_GT(number(ready, "carry_rows"), 0);
    // The row count before closing, used to check that each carried balance adds exactly one row
    // to the next period.
    const qint64 currentRows = number(totals(grid(current)), "rows_count");
    const qint64 version = number(before.value(QStringLiteral("period")).toObject(), "version");
    // A version five ahead is refused as a conflict. The failed attempts change nothing, since the
    // close below succeeds with the original version.
    const Reply stale = send("POST", kBase + QStringLiteral("/periods/%1/close").arg(previous),
                             {{QStringLiteral("version"), version + 5}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(text(stale.json(), "code"), QStringLiteral("version_conflict"));
    // The accountant role is refused with 403 for closing, and the period stays open.
    EXPECT_EQ(send("POST", kBase + QStringLiteral("/periods/%1/close").arg(previous),
                   {{QStringLiteral("version"), version}}, tokenOf(QStringLiteral("accountant")))
                  .status,
              403)
        << "the accountant edits but does not close";
    const Reply closed = send("POST", kBase + QStringLiteral("/periods/%1/close").arg(previous),
                              {{QStringLiteral("version"), version}});
    ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
    // The close reply repeats the preview's carry count and total, so the preview predicts exactly
    // what the close does.
    EXPECT_EQ(number(closed.json(), "carried_rows"), number(ready, "carry_rows"));
    EXPECT_EQ(number(closed.json(), "carried_total"), number(ready, "carry_total"));
    EXPECT_EQ(text(closed.json(), "next_period_id"), current);
    const QJsonObject after = grid(previous);
    // A closed period is no longer editable and states why; that reason text reappears below as
    // the hint of every refusal.
    EXPECT_FALSE(after.value(QStringLiteral("can_edit")).toBool());
    EXPECT_FALSE(text(after, "blocked_reason").isEmpty());
    const QJsonObject t = totals(after);
    // After closing, carried_out equals the carried total and overpayments remain as they were.
    // Only refusals remain unsettled.
    EXPECT_EQ(number(t, "carried_out"), number(ready, "carry_total"));
    EXPECT_EQ(number(t, "overpaid_rows"), number(ready, "overpaid_rows"));
    EXPECT_EQ(number(t, "overpaid_total"), number(ready, "overpaid_total"));
    EXPECT_EQ(number(t, "unsettled_total"), number(ready, "refused_total")) << "only refusals stay unsettled";
    expectIdentity(after);
    const QJsonObject next = grid(current);
    // The current period gains exactly one row per carried balance.
    EXPECT_EQ(number(totals(next), "rows_count"), currentRows + number(ready, "carry_rows"));
    // Carried-in rows have no writ percent, point back at the source period, and carry the
    // carried_in flag.
    for (const QJsonValue& v : next.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject r = v.toObject();
        if (r.value(QStringLiteral("is_carried_in")).toBool()) {
            EXPECT_TRUE(r.value(QStringLiteral("writ_percent")).isNull());
            EXPECT_EQ(text(r, "carried_from_period_id"), previous);
            EXPECT_TRUE(r.value(QStringLiteral("flags")).toArray().contains(QStringLiteral("carried_in")));
        }
    }

    // A closed period refuses every change with its reason.
    const QJsonObject someRow = after.value(QStringLiteral("rows")).toArray().at(0).toObject();
    // All five requests are sent as the list is built, before any check runs. Each change is
    // refused with 409 period_closed and the same hint as the grid's blocked_reason: an upload,
    // applying writs, a bulk state, a single state, and closing again.
    for (const Reply& refused :
         {upsert(previous, {rowIn(people[0], 1'00)}),
          send("POST", kBase + QStringLiteral("/periods/%1/apply-writs").arg(previous), {}),
          send("POST", kBase + QStringLiteral("/periods/%1/states").arg(previous),
               {{QStringLiteral("row_ids"), QJsonArray{text(someRow, "id")}},
                {QStringLiteral("state"), QStringLiteral("paid")}}),
          send("PUT", kBase + QStringLiteral("/rows/%1/state").arg(text(someRow, "id")),
               {{QStringLiteral("state"), QStringLiteral("paid")},
                {QStringLiteral("version"), number(someRow, "version")}}),
          send("POST", kBase + QStringLiteral("/periods/%1/close").arg(previous),
               {{QStringLiteral("version"),
                 number(after.value(QStringLiteral("period")).toObject(), "version")}})}) {
        EXPECT_EQ(refused.status, 409) << refused.body.toStdString();
        EXPECT_EQ(text(refused.json(), "code"), QStringLiteral("period_closed"));
        EXPECT_EQ(text(refused.json(), "hint"), text(after, "blocked_reason"));
    }
}

TEST_F(OfficialTest, ReopeningIsRefusedAfterAPaymentFromACarriedRowAndOtherwiseReversesTheCarry) {
    const QJsonObject december = createPeriod(2030, 12);
    const QString period = text(december, "id");
    // Two rows: 50 000,00 for people[0] and 20 000,00 for people[1].
    ASSERT_EQ(upsert(period, {rowIn(people[0], 50'000'00), rowIn(people[1], 20'000'00)}).status, 200);
    const QString paidRow = text(rowOf(grid(period), people[1]), "id");
    // A tranche of 2 000 000 kopecks marked paid settles people[1]'s row in full, so only
    // people[0]'s 50 000,00 is left to carry.
    sql(QStringLiteral("INSERT INTO official_tranches (id, row_id, kind, amount, paid_at, created_at)"
                       " VALUES ('t-full', '%1', 'main', 2000000, 1, 1)")
            .arg(paidRow));
    // No period exists for January 2031 in this test, so the close creates it and carries into it,
    // as the next title shows.
    const Reply closed = send("POST", kBase + QStringLiteral("/periods/%1/close").arg(period),
                              {{QStringLiteral("version"),
                                number(grid(period).value(QStringLiteral("period")).toObject(), "version")}});
    ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
    EXPECT_EQ(number(closed.json(), "carried_rows"), 1);
    EXPECT_EQ(number(closed.json(), "carried_total"), 50'000'00);
    EXPECT_EQ(text(closed.json(), "next_period_title"), QStringLiteral("15.01.2031 — 14.02.2031"));
    const QString next = text(closed.json(), "next_period_id");
    ASSERT_FALSE(next.isEmpty()) << "the next period is created";
    // The carried-in row for people[0] in the new period has a gross equal to the balance carried.
    const QJsonObject carried = rowOf(grid(next), people[0], true);
    ASSERT_FALSE(carried.isEmpty());
    EXPECT_EQ(number(carried, "gross_official"), 50'000'00);

    const QString reopenPath = kBase + QStringLiteral("/periods/%1/reopen").arg(period);
    // Re-reads the period's version on each call, since closing, reopening and refused attempts
    // are interleaved below.
    const auto version = [&] {
        return number(grid(period).value(QStringLiteral("period")).toObject(), "version");
    };
    // Finance may close but not reopen; reopening takes the admin token.
    EXPECT_EQ(
        send("POST", reopenPath,
             {{QStringLiteral("version"), version()}, {QStringLiteral("basis"), QStringLiteral("ошиблись")}})
            .status,
        403)
        << "finance closes, the administrator reopens";
    // A basis that trims to one letter, and a null basis, are each refused with a basis field
    // error.
    for (const QJsonValue& basis : {QJsonValue(QStringLiteral("  а ")), QJsonValue(QJsonValue::Null)}) {
        const Reply refused =
            send("POST", reopenPath,
                 {{QStringLiteral("version"), version()}, {QStringLiteral("basis"), basis}}, admin);
        EXPECT_EQ(refused.status, 422);
        EXPECT_TRUE(
            refused.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("basis")));
    }

    // Paid from the carried row: refused, with the name and the amount in the preview.
    sql(QStringLiteral("INSERT INTO official_tranches (id, row_id, kind, amount, paid_at, created_at)"
                       " VALUES ('t-from-carry', '%1', 'main', 1000000, 2, 2)")
            .arg(text(carried, "id")));
    // With 10 000,00 paid from the carried row, the preview names that one person and the amount.
    // It also lists a blocker before any reopen is tried.
    const QJsonObject blockedPreview =
        get(kBase + QStringLiteral("/periods/%1/reopen-preview").arg(period), admin);
    EXPECT_EQ(number(blockedPreview, "paid_rows"), 1);
    EXPECT_EQ(number(blockedPreview, "paid_total"), 10'000'00);
    EXPECT_EQ(blockedPreview.value(QStringLiteral("paid_people")).toArray().size(), 1);
    EXPECT_EQ(blockedPreview.value(QStringLiteral("paid_people")).toArray().at(0).toString(),
              text(carried, "employee_name"));
    EXPECT_FALSE(blockedPreview.value(QStringLiteral("blockers")).toArray().isEmpty());
    // The reopen is refused with reopen_blocked, and the period stays closed.
    const Reply blocked =
        send("POST", reopenPath,
             {{QStringLiteral("version"), version()}, {QStringLiteral("basis"), QStringLiteral("ошиблись")}},
             admin);
    EXPECT_EQ(blocked.status, 409);
    EXPECT_EQ(text(blocked.json(), "code"), QStringLiteral("reopen_blocked"));
    EXPECT_EQ(text(grid(period).value(QStringLiteral("period")).toObject(), "status"),
              QStringLiteral("closed"));

    // Without that payment the carry is reversed, never deleted.
    sql(QStringLiteral("DELETE FROM official_tranches WHERE id = 't-from-carry'"));
    // With that payment gone the preview has no blockers and shows the 50 000,00 that would be
    // reversed.
    const QJsonObject preview = get(kBase + QStringLiteral("/periods/%1/reopen-preview").arg(period), admin);
    EXPECT_TRUE(preview.value(QStringLiteral("blockers")).toArray().isEmpty());
    EXPECT_EQ(number(preview, "carried_total"), 50'000'00);
    // The basis is sent with surrounding spaces; the audit check below shows it stored trimmed.
    const Reply reopened = send("POST", reopenPath,
                                {{QStringLiteral("version"), version()},
                                 {QStringLiteral("basis"), QStringLiteral("  ошиблись в сумме  ")}},
                                admin);
    ASSERT_EQ(reopened.status, 200) << reopened.body.toStdString();
    // One carried row is reverted for its full 50 000,00, and the period is open again.
    EXPECT_EQ(number(reopened.json(), "reverted_rows"), 1);
    EXPECT_EQ(number(reopened.json(), "reverted_total"), 50'000'00);
    EXPECT_EQ(text(reopened.json().value(QStringLiteral("period")).toObject(), "status"),
              QStringLiteral("open"));
    const QJsonObject back = grid(period);
    // The source row gets its balance back and carried_out returns to zero. tranche_count 2 shows
    // that the carry and its reversal both remain as records.
    const QJsonObject source = rowOf(back, people[0]);
    EXPECT_EQ(number(source, "carried_out"), 0);
    EXPECT_EQ(number(source, "balance"), 50'000'00);
    EXPECT_EQ(number(source, "tranche_count"), 2) << "the carry and its reversal record";
    expectIdentity(back);
    // The carried-in row stays in the next period with zero gross, and its note records the
    // trimmed basis.
    const QJsonObject zeroed = rowOf(grid(next), people[0], true);
    EXPECT_EQ(number(zeroed, "gross_official"), 0);
    EXPECT_TRUE(text(zeroed, "note").contains(QStringLiteral("ошиблись в сумме")));
    // Exactly one reopen is audited, with the trimmed basis.
    EXPECT_EQ(sqlColumn(QStringLiteral(
                  "SELECT basis FROM audit_log WHERE action = 'reopen' AND entity = 'official_period'")),
              QStringList{QStringLiteral("ошиблись в сумме")});

    // Closed again, the balance carries once more into the same next period.
    const Reply again = send("POST", kBase + QStringLiteral("/periods/%1/close").arg(period),
                             {{QStringLiteral("version"), version()}});
    // Closing again carries into the same next period rather than creating another, and
    // carried_out is back at 50 000,00.
    ASSERT_EQ(again.status, 200) << again.body.toStdString();
    EXPECT_EQ(text(again.json(), "next_period_id"), next);
    EXPECT_EQ(number(totals(grid(period)), "carried_out"), 50'000'00);
}

TEST_F(OfficialTest, ACarriedInRowIsCorrectedByItsIdWithoutTouchingThePersonsOwnRow) {
    const QString period = text(createPeriod(2030, 12), "id");
    // 30 000,00 at 50 % leaves 15 000,00 payable, which is what the close carries forward.
    ASSERT_EQ(upsert(period, {rowIn(people[0], 30'000'00, QStringLiteral("50"))}).status, 200);
    const Reply closed = send("POST", kBase + QStringLiteral("/periods/%1/close").arg(period),
                              {{QStringLiteral("version"),
                                number(grid(period).value(QStringLiteral("period")).toObject(), "version")}});
    ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
    const QString next = text(closed.json(), "next_period_id");
    // An own row for the same person in the next period, loaded by employee and kept apart from
    // the carried-in row.
    ASSERT_EQ(upsert(next, {rowIn(people[0], 40'000'00, QStringLiteral("50"))}).status, 200);
    const QJsonObject carried = rowOf(grid(next), people[0], true);
    // The carried row's gross is the carried payable: 30 000,00 − 15 000,00 = 15 000,00.
    EXPECT_EQ(number(carried, "gross_official"), 15'000'00);

    // Three rows all name the carried row's id. The one with a percent is skipped, because carried
    // rows take none. The plain amount loads. The one claiming another employee is skipped.
    QJsonObject withPercent = rowIn(people[0], 14'000'00, QStringLiteral("10"), number(carried, "version"));
    withPercent.insert(QStringLiteral("id"), text(carried, "id"));
    QJsonObject amount = rowIn(people[0], 14'000'00, QJsonValue::Null, number(carried, "version"));
    amount.insert(QStringLiteral("id"), text(carried, "id"));
    QJsonObject elsewhere = rowIn(people[1], 1'00, QJsonValue::Null, 1);
    elsewhere.insert(QStringLiteral("id"), text(carried, "id"));
    const Reply reply = upsert(next, {withPercent, amount, elsewhere});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // The amount row loads with the same version the first row carried, because the skipped first
    // row changed nothing.
    EXPECT_EQ(number(reply.json(), "loaded"), 1);
    const QJsonArray skipped = reply.json().value(QStringLiteral("skipped")).toArray();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(text(skipped.at(0).toObject(), "reason")
                    .startsWith(QStringLiteral("У перенесённой строки процента нет")));
    EXPECT_FALSE(text(skipped.at(1).toObject(), "reason").isEmpty()) << "a row id of another person";
    const QJsonObject after = reply.json().value(QStringLiteral("grid")).toObject();
    // The carried row now holds 14 000,00 and still no percent, while the own row keeps 40 000,00
    // at 50 %.
    EXPECT_EQ(number(rowOf(after, people[0], true), "gross_official"), 14'000'00);
    EXPECT_TRUE(rowOf(after, people[0], true).value(QStringLiteral("writ_percent")).isNull());
    EXPECT_EQ(number(rowOf(after, people[0]), "gross_official"), 40'000'00);
    EXPECT_EQ(text(rowOf(after, people[0]), "writ_percent"), QStringLiteral("50.00"));
}

TEST_F(OfficialTest, SeveralRowsTakeAStateAndUnknownOnesAreSkipped) {
    const QString period = text(createPeriod(2030, 12), "id");
    // Two small rows whose ids are read from the upload's grid.
    const Reply loaded = upsert(period, {rowIn(people[0], 1'00), rowIn(people[1], 2'00)});
    const QJsonObject g = loaded.json().value(QStringLiteral("grid")).toObject();
    // Two real row ids and one that names no row. The state applies to the two, and the third is
    // reported as skipped rather than failing the call.
    const Reply bulk = send("POST", kBase + QStringLiteral("/periods/%1/states").arg(period),
                            {{QStringLiteral("row_ids"),
                              QJsonArray{text(rowOf(g, people[0]), "id"), text(rowOf(g, people[1]), "id"),
                                         QStringLiteral("нет-такой")}},
                             {QStringLiteral("state"), QStringLiteral("via_cashbox")}});
    ASSERT_EQ(bulk.status, 200) << bulk.body.toStdString();
    EXPECT_EQ(number(bulk.json(), "changed"), 2);
    EXPECT_EQ(bulk.json().value(QStringLiteral("skipped")).toArray().size(), 1);
    // The grid returned with the bulk change holds both rows.
    EXPECT_EQ(number(bulk.json().value(QStringLiteral("grid")).toObject(), "rows_shown"), 2);
    // An empty id list is refused with 422 instead of changing nothing.
    EXPECT_EQ(
        send("POST", kBase + QStringLiteral("/periods/%1/states").arg(period),
             {{QStringLiteral("row_ids"), QJsonArray{}}, {QStringLiteral("state"), QStringLiteral("paid")}})
            .status,
        422);
    // A state outside the known set is refused with 422.
    EXPECT_EQ(send("POST", kBase + QStringLiteral("/periods/%1/states").arg(period),
                   {{QStringLiteral("row_ids"), QJsonArray{text(rowOf(g, people[0]), "id")}},
                    {QStringLiteral("state"), QStringLiteral("green")}})
                  .status,
              422);
}

TEST_F(OfficialTest, TheExportIsAWorkbookOfThePeriod) {
    const QString current = seeded(0);
    const QJsonObject g = grid(current);
    const QString title = text(g.value(QStringLiteral("period")).toObject(), "title");
    // The export is fetched raw, because the body is a workbook, not JSON.
    const Reply reply = client->get(kBase + QStringLiteral("/periods/%1/export").arg(current), finance);
    ASSERT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
    // The attachment name contains the percent-encoded file name built from the period's title.
    const QByteArray disposition = reply.header("Content-Disposition");
    EXPECT_TRUE(disposition.contains(
        QUrl::toPercentEncoding(QStringLiteral("Официальный контур %1.xlsx").arg(title))))
        << disposition.toStdString();
    // The parsed workbook must exist, and its first sheet must hold the name from the first grid
    // row.
    const auto book = readXlsx(reply.body);
    ASSERT_TRUE(book);
    const QString first = text(g.value(QStringLiteral("rows")).toArray().at(0).toObject(), "employee_name");
    bool listed = false;
    for (const XlsxCell& cell : book->sheets.at(0).cells) {
        listed |= cell.value == first;
    }
    EXPECT_TRUE(listed);
}

TEST_F(OfficialTest, ARoleWithoutTheViewRightIsRefusedEverywhere) {
    // The hr role lacks the view right for the official contour.
    const QString hr = tokenOf(QStringLiteral("hr"));
    const QString period = seeded(0);
    // The row id is read as finance, because hr can see nothing here.
    const QString row = text(grid(period).value(QStringLiteral("rows")).toArray().at(0).toObject(), "id");
    struct Case {
        QByteArray method;
        QString path;
    };
    // Thirteen endpoints, reads and changes alike, each sent with the same small body, even the
    // GETs. Every one must answer 403, and the refusal must carry no row data such as
    // employee_name.
    for (const Case& c : {
             Case{"GET", QStringLiteral("/periods")},
             Case{"GET", QStringLiteral("/periods/%1/grid").arg(period)},
             Case{"GET", QStringLiteral("/periods/%1/close-preview").arg(period)},
             Case{"GET", QStringLiteral("/periods/%1/reopen-preview").arg(period)},
             Case{"GET", QStringLiteral("/periods/%1/export").arg(period)},
             Case{"POST", QStringLiteral("/periods")},
             Case{"PUT", QStringLiteral("/periods/%1/rows").arg(period)},
             Case{"POST", QStringLiteral("/periods/%1/apply-writs").arg(period)},
             Case{"POST", QStringLiteral("/periods/%1/states").arg(period)},
             Case{"POST", QStringLiteral("/periods/%1/close").arg(period)},
             Case{"POST", QStringLiteral("/periods/%1/reopen").arg(period)},
             Case{"PUT", QStringLiteral("/rows/%1/writ").arg(row)},
             Case{"PUT", QStringLiteral("/rows/%1/state").arg(row)},
         }) {
        const Reply reply = send(c.method, kBase + c.path, {{QStringLiteral("version"), 1}}, hr);
        EXPECT_EQ(reply.status, 403) << c.method.constData() << " " << c.path.toStdString();
        EXPECT_FALSE(reply.body.contains("employee_name")) << c.path.toStdString();
    }
}

} // namespace
} // namespace demo::testing
