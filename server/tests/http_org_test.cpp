// The organisation directory over HTTP: the monthly norm and its override, staffing, idempotent creations,
// map points, pay-sheet templates with their versions, and the staffing report agreeing with the per-site
// figures.
#include "api_fixture.h"
#include "xlsx_reader.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUuid>

namespace demo::testing {
namespace {

// Test fixture for the organisation endpoints. Every helper sends requests with the `admin` token
// fetched in SetUp unless a test passes another token, so refusals by role have to be tested with
// an explicit token.
class OrgTest : public ApiTest {
  protected:
    // The base SetUp runs first, so whatever it prepares is in place before the admin token is
    // requested. Every helper below reads `admin`.
    void SetUp() override {
        ApiTest::SetUp();
        admin = tokenOf(QStringLiteral("admin"));
    }

    // Uses EXPECT rather than ASSERT, so a wrong status is recorded with the path and the first
    // 400 characters of the body, and the test goes on with whatever JSON the reply holds.
    QJsonObject get(const QString& path, int expected = 200) {
        const Reply reply = client->get(path, admin);
        EXPECT_EQ(reply.status, expected) << path.toStdString() << " " << reply.body.left(400).toStdString();
        return reply.json();
    }
    // Builds the request by hand: compact JSON body, JSON content type and a bearer header. An
    // empty `token` falls back to the admin token.
    Reply put(const QString& path, const QJsonObject& body, const QString& token = {}) {
        return client->send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact),
                            {{"Content-Type", "application/json"},
                             {"Authorization", "Bearer " + (token.isEmpty() ? admin : token).toLatin1()}});
    }
    // Unwraps the "items" array of a list response. If the key is absent the result is an empty
    // array; a bad status is already reported by get.
    QJsonArray items(const QString& path) { return get(path).value(QStringLiteral("items")).toArray(); }

    // A new site of a seeded customer and its contract's legal entity, with no posts yet.
    QJsonObject newSite(const QString& name, const QJsonObject& extra = {}) {
        // Uses the first contract in the seeded list, so the data must hold at least one contract.
        // The new site's customer and legal entity agree because both come from that same
        // contract.
        const QJsonObject contract = items(QStringLiteral("/api/v1/contracts")).first().toObject();
        QJsonObject body{
            {QStringLiteral("name"), name},
            {QStringLiteral("customer_id"), contract.value(QStringLiteral("customer_id"))},
            {QStringLiteral("legal_entity_id"), contract.value(QStringLiteral("legal_entity_id"))}};
        // Extra fields are inserted after the base ones, so a key in `extra` replaces the name,
        // customer or legal entity set above.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            body.insert(it.key(), it.value());
        }
        // A failed creation is recorded but not fatal. The caller then gets the error body, whose
        // "id" reads as an empty string through field().
        const Reply reply = client->postJson(QStringLiteral("/api/v1/sites"), body, admin);
        EXPECT_EQ(reply.status, 201) << reply.body.toStdString();
        return reply.json();
    }
    // Hours go over the wire as a string, so fractional values such as "63.5" stay exact. The raw
    // Reply is returned so callers can check the status themselves, and headers such as
    // Idempotency-Key pass through in `extra`.
    Reply newPost(const QString& siteId, const QString& hours, int guards, const Headers& extra = {}) {
        return client->postJson(QStringLiteral("/api/v1/sites/%1/posts").arg(siteId),
                                {{QStringLiteral("name"), QStringLiteral("Пост %1 ч").arg(hours)},
                                 {QStringLiteral("hours_per_day"), hours},
                                 {QStringLiteral("simultaneous_guards"), guards}},
                                admin, extra);
    }

    // Bearer token of the seeded admin user, refreshed for every test in SetUp.
    QString admin;
};

// Returns the string value of a key. A missing key, a number or a null all yield an empty QString,
// so comparing a field() result against text also catches a wrong JSON type.
QString field(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

// The three posts add up to 24 + 12 + 63.5 = 99.5 hours a day, and the computed norm is that
// figure times the days in the month.
TEST_F(OrgTest, TheNormIsThePostsHoursTimesTheDaysUntilAMonthIsSetByHand) {
    const QString site = field(newSite(QStringLiteral("Склад проверки норматива")), "id");
    for (const QString& hours : {QStringLiteral("24"), QStringLiteral("12"), QStringLiteral("63.5")}) {
        ASSERT_EQ(newPost(site, hours, 1).status, 201);
    }
    // Captures `site` by reference and queries the norm for any year and month, checking for a 200
    // status through get.
    const auto norm = [&](int year, int month) {
        return get(QStringLiteral("/api/v1/sites/%1/norm?year=%2&month=%3").arg(site).arg(year).arg(month));
    };
    // 99.5 hours a day, exactly, whatever the month's length.
    struct Month {
        int year;
        int month;
        int days;
        const char* computed;
    };
    // Worked values: 99.5 × 28 = 2786, 99.5 × 29 = 2885.5 (2028 is a leap year), 99.5 × 30 = 2985
    // and 99.5 × 31 = 3084.5. The server drops a ".0", as "2786" shows.
    for (const Month& m : {Month{2026, 2, 28, "2786"}, Month{2028, 2, 29, "2885.5"},
                           Month{2026, 4, 30, "2985"}, Month{2026, 7, 31, "3084.5"}}) {
        SCOPED_TRACE(m.computed);
        const QJsonObject answer = norm(m.year, m.month);
        EXPECT_EQ(answer.value(QStringLiteral("days")).toInt(), m.days);
        EXPECT_EQ(field(answer, "computed"), QString::fromLatin1(m.computed));
        // With no override set, "override" is JSON null and "effective" falls back to "computed".
        EXPECT_TRUE(answer.value(QStringLiteral("override")).isNull());
        EXPECT_EQ(field(answer, "effective"), QString::fromLatin1(m.computed));
    }

    const QString path = QStringLiteral("/api/v1/sites/%1/norm-override?year=2026&month=7").arg(site);
    // The override is sent as "2985.50" and read back as "2985.5", so trailing zeros are
    // normalised away. "computed" stays at 3084.5 beside it.
    const Reply set = put(path, {{QStringLiteral("hours"), QStringLiteral("2985.50")}});
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    EXPECT_EQ(field(set.json(), "override"), QStringLiteral("2985.5"));
    EXPECT_EQ(field(set.json(), "effective"), QStringLiteral("2985.5"));
    EXPECT_EQ(field(set.json(), "computed"), QStringLiteral("3084.5"));
    EXPECT_EQ(field(norm(2026, 7), "effective"), QStringLiteral("2985.5"));
    // The override is keyed by year and month, so June's norm still has no override.
    EXPECT_TRUE(norm(2026, 6).value(QStringLiteral("override")).isNull()) << "only the month it was set for";

    // An explicit null clears the override and "effective" returns to the computed 3084.5.
    const Reply removed = put(path, {{QStringLiteral("hours"), QJsonValue::Null}});
    ASSERT_EQ(removed.status, 200);
    EXPECT_TRUE(removed.json().value(QStringLiteral("override")).isNull());
    EXPECT_EQ(field(removed.json(), "effective"), QStringLiteral("3084.5"));

    // One rejected override request: its body, its query, the expected status and the key that
    // must appear in the error's "fields" object.
    struct Refusal {
        QJsonObject body;
        QString query;
        int status;
        const char* field;
    };
    const QString finance = tokenOf(QStringLiteral("finance"));
    // The cases are refused in turn: a JSON number instead of a string, three decimal places, a
    // body with no "hours" at all (unlike the explicit null above, which clears), and month 13,
    // which is blamed on "month".
    for (const Refusal& r :
         {Refusal{{{QStringLiteral("hours"), 558}}, QStringLiteral("year=2026&month=7"), 422, "hours"},
          Refusal{{{QStringLiteral("hours"), QStringLiteral("558.125")}},
                  QStringLiteral("year=2026&month=7"),
                  422,
                  "hours"},
          Refusal{{}, QStringLiteral("year=2026&month=7"), 422, "hours"},
          Refusal{{{QStringLiteral("hours"), QStringLiteral("558")}},
                  QStringLiteral("year=2026&month=13"),
                  422,
                  "month"}}) {
        // The two-argument arg fills %1 and %2 in a single pass, so text in the site id is never
        // rescanned for a placeholder.
        const Reply reply =
            put(QStringLiteral("/api/v1/sites/%1/norm-override?%2").arg(site, r.query), r.body);
        EXPECT_EQ(reply.status, r.status) << reply.body.toStdString();
        EXPECT_TRUE(reply.json().value(QStringLiteral("fields")).toObject().contains(QLatin1String(r.field)))
            << reply.body.toStdString();
    }
    // The manual norm belongs to whoever keeps the timesheet.
    EXPECT_EQ(put(path, {{QStringLiteral("hours"), QStringLiteral("500")}}, finance).status, 403);
}

// "required" is the sum of simultaneous guards over active posts, and "assigned" is the number of
// people placed at the site.
TEST_F(OrgTest, StaffingCountsActivePostsAndTodaysPeople) {
    const QString fresh = field(newSite(QStringLiteral("Объект без людей")), "id");
    // The posts give 2 + 1 = 3 guards required, and no employee is placed here, so assigned is 0.
    ASSERT_EQ(newPost(fresh, QStringLiteral("24"), 2).status, 201);
    ASSERT_EQ(newPost(fresh, QStringLiteral("12"), 1).status, 201);
    const QJsonObject empty = get(QStringLiteral("/api/v1/sites/%1/staffing").arg(fresh));
    EXPECT_EQ(empty.value(QStringLiteral("required")).toInt(), 3);
    EXPECT_EQ(empty.value(QStringLiteral("assigned")).toInt(), 0);

    // A generated site: required from its posts, assigned from the registry's live assignments.
    const QJsonArray employees = items(QStringLiteral("/api/v1/employees"));
    // Counts employees per site_id from the employee list. Employees with no site are skipped.
    QMap<QString, int> working;
    for (const QJsonValue& e : employees) {
        const QString site = e.toObject().value(QStringLiteral("site_id")).toString();
        if (!site.isEmpty()) {
            ++working[site];
        }
    }
    // If no employee had a site, the loop below would check nothing, so the test stops here
    // instead.
    ASSERT_FALSE(working.isEmpty());
    int checked = 0;
    // At most five sites are checked, to bound the number of requests. QMap iterates in key order,
    // so these are the five smallest site ids.
    for (auto it = working.cbegin(); it != working.cend() && checked < 5; ++it, ++checked) {
        int required = 0;
        for (const QJsonValue& post : items(QStringLiteral("/api/v1/sites/%1/posts").arg(it.key()))) {
            // Inactive posts are skipped, so they add nothing to the required count.
            if (post.toObject().value(QStringLiteral("is_active")).toBool()) {
                required += post.toObject().value(QStringLiteral("simultaneous_guards")).toInt();
            }
        }
        const QJsonObject staffing = get(QStringLiteral("/api/v1/sites/%1/staffing").arg(it.key()));
        EXPECT_EQ(staffing.value(QStringLiteral("required")).toInt(), required);
        EXPECT_EQ(staffing.value(QStringLiteral("assigned")).toInt(), it.value());
    }
}

TEST_F(OrgTest, ACreationRepeatedWithTheSameKeyCreatesOneRecord) {
    const QString site = field(newSite(QStringLiteral("Объект проверки повтора")), "id");
    // A random key per run, so a reply stored for an earlier run with the same key cannot be
    // replayed into this one.
    const Headers key{{"Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()}};
    const Reply first = newPost(site, QStringLiteral("24"), 1, key);
    // The same key and the same body sent twice: the repeat also answers 201 with the first post's
    // id, and the site ends up with a single post.
    const Reply repeat = newPost(site, QStringLiteral("24"), 1, key);
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    EXPECT_EQ(repeat.status, 201);
    EXPECT_EQ(field(repeat.json(), "id"), field(first.json(), "id"));
    EXPECT_EQ(items(QStringLiteral("/api/v1/sites/%1/posts").arg(site)).size(), 1);
    // A fresh key is a new post.
    EXPECT_EQ(newPost(site, QStringLiteral("24"), 1, {{"Idempotency-Key", "another-form"}}).status, 201);
    EXPECT_EQ(items(QStringLiteral("/api/v1/sites/%1/posts").arg(site)).size(), 2);
}

TEST_F(OrgTest, AMapPointIsAPairOfNumbersOrALinkAndRubbishIsNamedInFields) {
    const QString site = field(newSite(QStringLiteral("Объект на карте")), "id");
    const QString path = QStringLiteral("/api/v1/sites/%1").arg(site);
    struct Case {
        QString pasted;
        QString lat;
        QString lon;
    };
    // Expected outputs have six decimals. "61,2540125" has decimal commas and a semicolon
    // separator, and rounds half up to 61.254013; 73.39621549 rounds to 73.396215; whitespace
    // separates the negative pair. In the Yandex link the answer comes from "pt" (lon,lat), not
    // from the map centre "ll". 2GIS puts lon,lat at the end of the path, Google puts @lat,lon,
    // and OSM uses mlat/mlon with the #map fragment ignored.
    const Case cases[] = {
        {QStringLiteral("61.254012, 73.396215"), QStringLiteral("61.254012"), QStringLiteral("73.396215")},
        {QStringLiteral("61,2540125; 73,39621549"), QStringLiteral("61.254013"), QStringLiteral("73.396215")},
        {QStringLiteral("-33.8688 151.2093"), QStringLiteral("-33.868800"), QStringLiteral("151.209300")},
        {QStringLiteral("https://yandex.ru/maps/?ll=73.40%2C61.25&pt=73.396215,61.254012&z=17"),
         QStringLiteral("61.254012"), QStringLiteral("73.396215")},
        {QStringLiteral("https://2gis.ru/surgut/geo/70000001027394/73.396215,61.254012"),
         QStringLiteral("61.254012"), QStringLiteral("73.396215")},
        {QStringLiteral("https://www.google.com/maps/place/Surgut/@61.2540120,73.3962150,17z"),
         QStringLiteral("61.254012"), QStringLiteral("73.396215")},
        {QStringLiteral("https://www.openstreetmap.org/?mlat=61.254012&mlon=73.396215#map=17/61.25/73.39"),
         QStringLiteral("61.254012"), QStringLiteral("73.396215")},
    };
    // Each case patches the same site, so each reply shows only that paste's parse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        const Reply reply = client->patchJson(path, {{QStringLiteral("map_point"), c.pasted}}, admin);
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_EQ(field(reply.json(), "lat"), c.lat);
        EXPECT_EQ(field(reply.json(), "lon"), c.lon);
    }
    // Rejected inputs: free text, a latitude of 161 (out of range), a link to an unknown host, and
    // a short map link that holds no coordinates.
    for (const QString& rubbish :
         {QStringLiteral("у реки за складом"), QStringLiteral("161.254012, 73.396215"),
          QStringLiteral("https://example.com/map?x=1"), QStringLiteral("https://yandex.ru/maps/-/CCUkz")}) {
        SCOPED_TRACE(rubbish.toStdString());
        const Reply reply = client->patchJson(path, {{QStringLiteral("map_point"), rubbish}}, admin);
        EXPECT_EQ(reply.status, 422);
        // The error must name "map_point" with a non-empty message, not just return 422.
        EXPECT_FALSE(reply.json()
                         .value(QStringLiteral("fields"))
                         .toObject()
                         .value(QStringLiteral("map_point"))
                         .toString()
                         .isEmpty())
            << reply.body.toStdString();
    }

    // A shape around the point; an edit that leaves the point out keeps both; an empty point removes the
    // zone.
    const QJsonArray shape{QJsonObject{{QStringLiteral("lat"), QStringLiteral("61.25")},
                                       {QStringLiteral("lon"), QStringLiteral("73.39")}},
                           QJsonObject{{QStringLiteral("lat"), QStringLiteral("61.26")},
                                       {QStringLiteral("lon"), QStringLiteral("73.39")}},
                           QJsonObject{{QStringLiteral("lat"), QStringLiteral("61.26")},
                                       {QStringLiteral("lon"), QStringLiteral("73.40")}}};
    // The polygon's vertices are sent as strings and come back normalised to six decimals, as
    // "61.25" becoming "61.250000" shows.
    const Reply shaped = client->patchJson(path, {{QStringLiteral("geofence_polygon"), shape}}, admin);
    ASSERT_EQ(shaped.status, 200) << shaped.body.toStdString();
    EXPECT_EQ(shaped.json()
                  .value(QStringLiteral("geofence_polygon"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("lat"))
                  .toString(),
              QStringLiteral("61.250000"));
    // A PATCH that carries only the name keeps both the point and the three-vertex polygon.
    const Reply renamed =
        client->patchJson(path, {{QStringLiteral("name"), QStringLiteral("Объект на карте, правка")}}, admin);
    EXPECT_EQ(field(renamed.json(), "lat"), QStringLiteral("61.254012"));
    EXPECT_EQ(renamed.json().value(QStringLiteral("geofence_polygon")).toArray().size(), 3);
    // An empty array sets the polygon back to null and leaves the point in place.
    const Reply backToCircle =
        client->patchJson(path, {{QStringLiteral("geofence_polygon"), QJsonArray()}}, admin);
    EXPECT_TRUE(backToCircle.json().value(QStringLiteral("geofence_polygon")).isNull());
    EXPECT_EQ(field(backToCircle.json(), "lat"), QStringLiteral("61.254012"));
    // The shape is set again so the next step can show that clearing the point also drops the
    // zone.
    ASSERT_EQ(client->patchJson(path, {{QStringLiteral("geofence_polygon"), shape}}, admin).status, 200);
    // An empty string for map_point clears the coordinates and, with them, the polygon.
    const Reply cleared = client->patchJson(path, {{QStringLiteral("map_point"), QString()}}, admin);
    ASSERT_EQ(cleared.status, 200);
    EXPECT_TRUE(cleared.json().value(QStringLiteral("lat")).isNull());
    EXPECT_TRUE(cleared.json().value(QStringLiteral("geofence_polygon")).isNull())
        << "no zone without its point";
    // A polygon with no point to go around is refused, and the error names "geofence_polygon".
    const Reply shapeWithoutPoint =
        client->patchJson(path, {{QStringLiteral("geofence_polygon"), shape}}, admin);
    EXPECT_EQ(shapeWithoutPoint.status, 422);
    EXPECT_TRUE(shapeWithoutPoint.json()
                    .value(QStringLiteral("fields"))
                    .toObject()
                    .contains(QStringLiteral("geofence_polygon")));
}

TEST_F(OrgTest, TemplatesFollowSiteThenTypeThenDefaultAndRefuseAStaleVersion) {
    const QJsonArray templates = items(QStringLiteral("/api/v1/payroll/templates"));
    QString standard;
    QString administrative;
    QString customerForm;
    // Sorts the templates by kind. Because of the else-if chain, a template flagged both default
    // and administrative is counted only as the default.
    for (const QJsonValue& t : templates) {
        const QJsonObject o = t.toObject();
        if (o.value(QStringLiteral("is_default")).toBool()) {
            standard = field(o, "id");
        } else if (o.value(QStringLiteral("is_administrative")).toBool()) {
            administrative = field(o, "id");
        } else if (field(o, "code") == QLatin1String("customer_form")) {
            customerForm = field(o, "id");
        }
        // For every template, the advertised columns_count must equal the length of its columns
        // array.
        EXPECT_EQ(o.value(QStringLiteral("columns")).toArray().size(),
                  o.value(QStringLiteral("columns_count")).toInt());
    }
    ASSERT_FALSE(standard.isEmpty());
    ASSERT_FALSE(administrative.isEmpty());
    ASSERT_FALSE(customerForm.isEmpty());

    // Without a type and its own template a site takes the default; its own wins; null returns it.
    const QString site = field(newSite(QStringLiteral("Объект шаблона")), "id");
    // A fresh site made by newSite has no own template, so its effective template is the default
    // one.
    EXPECT_EQ(field(get(QStringLiteral("/api/v1/sites/%1").arg(site)), "effective_payroll_template_id"),
              standard);
    const QString templatePath = QStringLiteral("/api/v1/payroll/sites/%1/template").arg(site);
    // Setting the site's own template reports the source "site", and the site card shows it as
    // both own and effective.
    const Reply own = put(templatePath, {{QStringLiteral("payroll_template_id"), customerForm}});
    ASSERT_EQ(own.status, 200) << own.body.toStdString();
    EXPECT_EQ(field(own.json(), "payroll_template_id"), customerForm);
    EXPECT_EQ(field(own.json(), "source"), QStringLiteral("site"));
    const QJsonObject card = get(QStringLiteral("/api/v1/sites/%1").arg(site));
    EXPECT_EQ(field(card, "own_payroll_template_id"), customerForm);
    EXPECT_EQ(field(card, "effective_payroll_template_id"), customerForm);
    // A null template id removes the site's own choice, and the answer shows the default again
    // with the source "default".
    const Reply inherited = put(templatePath, {{QStringLiteral("payroll_template_id"), QJsonValue::Null}});
    EXPECT_EQ(field(inherited.json(), "source"), QStringLiteral("default"));
    EXPECT_EQ(field(inherited.json(), "payroll_template_id"), standard);
    // An administrative template cannot be given to a site, and the error names
    // "payroll_template_id".
    const Reply administrativeForSite =
        put(templatePath, {{QStringLiteral("payroll_template_id"), administrative}});
    EXPECT_EQ(administrativeForSite.status, 422);
    EXPECT_TRUE(administrativeForSite.json()
                    .value(QStringLiteral("fields"))
                    .toObject()
                    .contains(QStringLiteral("payroll_template_id")));

    // Columns: the whole ordered list; an empty caption returns to the catalogue's; a stale version is
    // refused.
    const QJsonObject before = get(QStringLiteral("/api/v1/payroll/templates/%1").arg(customerForm));
    // The version read here is the one a save must quote back. It is reused later to provoke a
    // conflict.
    const qint64 version = before.value(QStringLiteral("version")).toInteger();
    QJsonArray columns;
    // prepend reverses the column order. The "total" column gets a caption of two spaces, which
    // the server must treat as empty and so fall back to the catalogue's caption.
    for (const QJsonValue& c : before.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = c.toObject();
        columns.prepend(
            QJsonObject{{QStringLiteral("column_code"), o.value(QStringLiteral("code"))},
                        {QStringLiteral("is_visible"), o.value(QStringLiteral("is_visible"))},
                        {QStringLiteral("title_override"), field(o, "code") == QLatin1String("total")
                                                               ? QJsonValue(QStringLiteral("  "))
                                                               : o.value(QStringLiteral("title_override"))}});
    }
    const QString columnsPath = QStringLiteral("/api/v1/payroll/templates/%1/columns").arg(customerForm);
    const Reply saved =
        put(columnsPath, {{QStringLiteral("columns"), columns}, {QStringLiteral("version"), version}});
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    // A successful save raises the version by exactly one.
    EXPECT_EQ(saved.json().value(QStringLiteral("version")).toInteger(), version + 1);
    const QJsonArray reordered = saved.json().value(QStringLiteral("columns")).toArray();
    ASSERT_EQ(reordered.size(), columns.size());
    const QJsonObject total = reordered.at(0).toObject();
    // The list was reversed, so the former last column now comes first, and the test expects that
    // to be "payout_details". The variable `total` holds that first column.
    EXPECT_EQ(field(total, "code"), QStringLiteral("payout_details")) << "the list order is the order";
    for (const QJsonValue& c : reordered) {
        const QJsonObject o = c.toObject();
        // The whitespace-only caption was stored as no caption at all: null override, catalogue
        // title, and not overridden.
        if (field(o, "code") == QLatin1String("total")) {
            EXPECT_TRUE(o.value(QStringLiteral("title_override")).isNull());
            EXPECT_EQ(field(o, "title"), field(o, "catalog_title"));
            EXPECT_FALSE(o.value(QStringLiteral("is_overridden")).toBool());
        }
    }
    // The original version is sent again after the save raised it, so the one-column list is
    // refused with 409 and the code "version_conflict".
    const Reply stale = put(columnsPath, {{QStringLiteral("columns"), QJsonArray{columns.at(0)}},
                                          {QStringLiteral("version"), version}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(field(stale.json(), "code"), QStringLiteral("version_conflict"));
    // The column count is unchanged, which shows the refused list was not written.
    EXPECT_EQ(get(QStringLiteral("/api/v1/payroll/templates/%1").arg(customerForm))
                  .value(QStringLiteral("columns"))
                  .toArray()
                  .size(),
              columns.size())
        << "a refused change writes nothing";
    // An unknown column code is refused with 422. This body carries no version, and only the
    // status is checked.
    const Reply unknown = put(
        columnsPath, {{QStringLiteral("columns"),
                       QJsonArray{QJsonObject{{QStringLiteral("column_code"), QStringLiteral("nope")}}}}});
    EXPECT_EQ(unknown.status, 422);
}

// A type's code is derived from its title in Latin letters, lower case, with underscores between
// words.
TEST_F(OrgTest, TypeCodesComeFromTitles) {
    const Reply first =
        client->postJson(QStringLiteral("/api/v1/site-types"),
                         {{QStringLiteral("title"), QStringLiteral("Вахтовый посёлок")}}, admin);
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    // The code is lower case with underscores, e.g. "vakhtovyy_posyolok" from the two-word title.
    EXPECT_EQ(field(first.json(), "code"), QStringLiteral("vakhtovyy_posyolok"));
    const Reply same =
        client->postJson(QStringLiteral("/api/v1/site-types"),
                         {{QStringLiteral("title"), QStringLiteral("вахтовый посёлок")}}, admin);
    // Titles are compared without regard to case, so the lower-case title counts as a duplicate.
    EXPECT_EQ(same.status, 422) << "the same title in another case is the same type";
    const Reply similar =
        client->postJson(QStringLiteral("/api/v1/site-types"),
                         {{QStringLiteral("title"), QStringLiteral("Вахтовый посёлок!")}}, admin);
    // The "!" makes this a different title that still derives the same code, so the suffix "_2" is
    // appended to keep codes distinct.
    ASSERT_EQ(similar.status, 201);
    EXPECT_EQ(field(similar.json(), "code"), QStringLiteral("vakhtovyy_posyolok_2"));
    // Employment types derive their codes by the same rule.
    const Reply employment =
        client->postJson(QStringLiteral("/api/v1/employment-types"),
                         {{QStringLiteral("title"), QStringLiteral("По трудовому договору")}}, admin);
    ASSERT_EQ(employment.status, 201);
    EXPECT_EQ(field(employment.json(), "code"), QStringLiteral("po_trudovomu_dogovoru"));
    // Managing the catalogues is the administrator's: a finance director may look but not add.
    EXPECT_EQ(client
                  ->postJson(QStringLiteral("/api/v1/site-types"),
                             {{QStringLiteral("title"), QStringLiteral("Порт")}},
                             tokenOf(QStringLiteral("finance")))
                  .status,
              403);
}

// Each report row must match the per-site staffing and norm endpoints, and every total must equal
// the sum of its rows.
TEST_F(OrgTest, TheStaffingReportTotalsAgreeWithThePerSiteFigures) {
    const QJsonObject report = get(QStringLiteral("/api/v1/reports/staffing?year=2026&month=7"));
    const QJsonArray rows = report.value(QStringLiteral("items")).toArray();
    // More than ten rows are required, so the sums below cover many sites.
    ASSERT_GT(rows.size(), 10);
    qint64 required = 0;
    qint64 assigned = 0;
    qint64 deficit = 0;
    qint64 understaffed = 0;
    qint64 normHundredths = 0;
    // Turns a decimal string into whole hundredths so sums stay exact: "2985.5" becomes 2985 × 100
    // + "50" = 298550, and "12" becomes 1200.
    const auto hundredths = [](const QString& hours) {
        const QStringList parts = hours.split(QLatin1Char('.'));
        return parts[0].toLongLong() * 100 +
               (parts.size() > 1 ? parts[1].leftJustified(2, QLatin1Char('0')).toLongLong() : 0);
    };
    int checked = 0;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        required += row.value(QStringLiteral("required")).toInteger();
        assigned += row.value(QStringLiteral("assigned")).toInteger();
        deficit += row.value(QStringLiteral("deficit")).toInteger();
        // A site counts as understaffed only when its deficit is above zero.
        understaffed += row.value(QStringLiteral("deficit")).toInteger() > 0 ? 1 : 0;
        normHundredths += hundredths(field(row, "norm_hours"));
        // With no timesheet, fact_hours must be null rather than zero.
        EXPECT_TRUE(row.value(QStringLiteral("fact_hours")).isNull()) << "no timesheet: unknown, not zero";
        // Only the first four rows are cross-checked against the per-site endpoints, to bound the
        // number of requests.
        if (checked++ < 4) {
            const QString site = field(row, "site_id");
            const QJsonObject staffing = get(QStringLiteral("/api/v1/sites/%1/staffing").arg(site));
            EXPECT_EQ(row.value(QStringLiteral("required")), staffing.value(QStringLiteral("required")));
            EXPECT_EQ(row.value(QStringLiteral("assigned")), staffing.value(QStringLiteral("assigned")));
            const QJsonObject norm = get(QStringLiteral("/api/v1/sites/%1/norm?year=2026&month=7").arg(site));
            // The values are compared as JSON, so the norm must use the same string form in both
            // places, e.g. "3084.5" on both sides.
            EXPECT_EQ(row.value(QStringLiteral("norm_hours")), norm.value(QStringLiteral("effective")));
        }
    }
    // Every total must equal the sum of its rows. Norm hours are compared in hundredths.
    EXPECT_EQ(report.value(QStringLiteral("total_required")).toInteger(), required);
    EXPECT_EQ(report.value(QStringLiteral("total_assigned")).toInteger(), assigned);
    EXPECT_EQ(report.value(QStringLiteral("total_deficit")).toInteger(), deficit);
    EXPECT_EQ(report.value(QStringLiteral("understaffed_sites")).toInteger(), understaffed);
    EXPECT_EQ(hundredths(field(report, "total_norm_hours")), normHundredths);
    // Grouping by customer and by legal entity must each split the sites with nothing lost or
    // counted twice: the group sums of required and of site counts both match the whole.
    for (const char* groups : {"by_customer", "by_legal_entity"}) {
        qint64 groupRequired = 0;
        qint64 groupSites = 0;
        for (const QJsonValue& g : report.value(QLatin1String(groups)).toArray()) {
            groupRequired += g.toObject().value(QStringLiteral("required")).toInteger();
            groupSites += g.toObject().value(QStringLiteral("sites")).toInteger();
        }
        EXPECT_EQ(groupRequired, required) << groups;
        EXPECT_EQ(groupSites, rows.size()) << groups;
    }

    // Without a month there are no hours at all (unknown, not zero); a narrower scope counts only its sites.
    const QJsonObject plain = get(QStringLiteral("/api/v1/reports/staffing"));
    EXPECT_TRUE(plain.value(QStringLiteral("total_norm_hours")).isNull());
    EXPECT_EQ(plain.value(QStringLiteral("total_required")), report.value(QStringLiteral("total_required")));
    const QJsonObject first = rows.at(0).toObject();
    // Filtering by one site_id gives a single row, and its totals equal that row's figures.
    const QJsonObject one =
        get(QStringLiteral("/api/v1/reports/staffing?site_id=%1").arg(field(first, "site_id")));
    EXPECT_EQ(one.value(QStringLiteral("items")).toArray().size(), 1);
    EXPECT_EQ(one.value(QStringLiteral("total_required")), first.value(QStringLiteral("required")));

    // Fetched with admin's token. The export is an .xlsx whose content type mentions
    // "spreadsheetml".
    const Reply file = client->get(QStringLiteral("/api/v1/reports/staffing/export"), admin);
    ASSERT_EQ(file.status, 200);
    EXPECT_TRUE(file.header("Content-Type").contains("spreadsheetml"))
        << file.header("Content-Type").toStdString();
    // An .xlsx file is a zip archive, so its first two bytes are "PK".
    EXPECT_TRUE(file.body.startsWith("PK")) << "an .xlsx is a zip";
    // The file name arrives percent-encoded in Content-Disposition and is decoded before the
    // match.
    EXPECT_TRUE(QUrl::fromPercentEncoding(file.header("Content-Disposition"))
                    .contains(QStringLiteral("Укомплектованность.xlsx")));
    const auto book = readXlsx(file.body);
    ASSERT_TRUE(book.has_value());
    // The workbook must have three sheets, and the sites sheet must list the first report row's
    // site name in one of its cells.
    ASSERT_EQ(book->sheets.size(), 3);
    const XlsxSheet* sites = book->sheet(QStringLiteral("Объекты"));
    ASSERT_NE(sites, nullptr);
    bool named = false;
    for (const XlsxCell& cell : sites->cells) {
        named |= cell.value == field(first, "site_name");
    }
    EXPECT_TRUE(named) << "the sites are listed by name";
    // Export is a right of its own; the guard has neither it nor the report.
    const QString guard = tokenOf(QStringLiteral("guard"));
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/reports/staffing"), guard).status, 403);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/reports/staffing/export"), guard).status, 403);
}

} // namespace
} // namespace demo::testing
