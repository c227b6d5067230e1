// Pay sheets over HTTP, on the generated months: the registry and its filters, the grid with the template's
// captions and the official part hidden from a role without the official view, generation that skips what
// exists and answers a repeated key with the first report, the life cycle in its order with its refusals (a
// stale version, a stale expected total, a short basis), the repayments recorded at approval and reversed on
// return, and the refused second administrative sheet of a month.
#include "api_fixture.h"
#include "xlsx_reader.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace demo::testing {
namespace {

// Exercises the pay-sheet HTTP endpoints against a seeded store and checks each JSON reply both on
// its own and against counts and sums read straight from the database through sqlColumn.
// PayrollTest's SetUp picks the latest month that has sheets and a finance token. The send, get,
// registry, sheet and step helpers all fall back to that token, so a test passes another role's
// token only when the role is what it checks. Each test first finds a fitting row by SQL and then
// sends requests in the order the server demands. It asserts each refusal's status and then the
// state that the successful calls leave in the store.
const QString kBase = QStringLiteral("/api/v1/payroll");

// A missing or non-string member gives an empty QString, so the tests treat an empty result as
// "absent".
QString text(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}
// QJsonValue::toInteger gives 0 for a missing or non-integral member, so a check such as "created
// == 0" cannot tell an absent field from a zero one.
qint64 number(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toInteger();
}

// Holds the finance token and the month under test that the helpers share; every URL is built from
// kBase.
class PayrollTest : public ApiTest {
  protected:
    // ApiTest::SetUp runs before anything here calls tokenOf or sqlColumn.
    void SetUp() override {
        ApiTest::SetUp();
        finance = tokenOf(QStringLiteral("finance"));
        // The SQL concatenation does not pad the month, so a row reads like "2024-3"; section on
        // '-' then gives year 2024 and month 3. If no sheet exists, ASSERT_EQ ends SetUp early and
        // year and month stay 0.
        const QStringList latest = sqlColumn(
            QStringLiteral("SELECT year || '-' || month FROM payrolls ORDER BY year DESC, month DESC"
                           " LIMIT 1"));
        ASSERT_EQ(latest.size(), 1);
        year = latest.front().section(QLatin1Char('-'), 0, 0).toInt();
        month = latest.front().section(QLatin1Char('-'), 1, 1).toInt();
    }

    // An empty token falls back to finance. Idempotency-Key is added only for a non-empty key, so
    // omitting the key is how a test checks that the server demands one. An empty body object is
    // sent as "{}".
    Reply send(const QByteArray& method, const QString& where, const QJsonObject& body,
               const QString& token = {}, const QByteArray& key = {}) {
        Headers headers{{"Content-Type", "application/json"},
                        {"Authorization", "Bearer " + (token.isEmpty() ? finance : token).toLatin1()}};
        if (!key.isEmpty()) {
            headers.append({"Idempotency-Key", key});
        }
        return client->send(method, where, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    }
    // A non-200 reply records a failure with the URL and the first 400 bytes of the body, but the
    // test goes on and the body is still parsed, so later checks see whatever JSON came back.
    QJsonObject get(const QString& where, const QString& token = {}) {
        const Reply reply = client->get(where, token.isEmpty() ? finance : token);
        EXPECT_EQ(reply.status, 200) << where.toStdString() << " " << reply.body.left(400).toStdString();
        return reply.json();
    }
    // The extra query is appended as is after year and month, so it must start with '&' (e.g.
    // "&status=review"). A reply without "items" yields an empty array.
    QJsonArray registry(const QString& query) {
        return get(kBase + QStringLiteral("?year=%1&month=%2").arg(year).arg(month) + query)
            .value(QStringLiteral("items"))
            .toArray();
    }
    // Returns the first value of a one-column query. An empty result records a failure and returns
    // an empty QString, which later turns into 0 through toInt or into an empty id in a URL.
    QString one(const QString& statement) {
        const QStringList values = sqlColumn(statement);
        EXPECT_FALSE(values.isEmpty()) << statement.toStdString();
        return values.isEmpty() ? QString() : values.front();
    }
    QJsonObject sheet(const QString& id) { return get(kBase + QLatin1Char('/') + id); }
    // POSTs to kBase/<id>/<action> with the finance token, since no token is passed through.
    Reply step(const QString& id, const QString& action, const QJsonObject& body = {}) {
        return send("POST", kBase + QStringLiteral("/%1/%2").arg(id, action), body);
    }

    QString finance;
    // Stays 0 until SetUp fills it; a test may overwrite year and month to point registry() at
    // another month.
    int year = 0;
    int month = 0;
};

// Checks the registry of the latest month that has sheets in more than one status, using each
// filter against a count taken from the store.
TEST_F(PayrollTest, RegistryFiltersTheMonthWithAdministrativeSheetsFirst) {
    // The previous month: its sheets are in several states.
    const QString mixed =
        one(QStringLiteral("SELECT year || '-' || month FROM payrolls GROUP BY year, month"
                           " HAVING count(DISTINCT status) > 1 ORDER BY year DESC, month DESC"
                           " LIMIT 1"));
    // Overwriting the fixture's month makes every registry() call below ask for this mixed month
    // instead of SetUp's.
    year = mixed.section(QLatin1Char('-'), 0, 0).toInt();
    month = mixed.section(QLatin1Char('-'), 1, 1).toInt();
    // An empty extra query means only the year and month filter applies, so this is the whole
    // month.
    const QJsonArray all = registry({});
    ASSERT_GT(all.size(), 10);
    // Only the first item is checked for the administrative flag; the ordering of the rest is not
    // asserted.
    EXPECT_TRUE(all.first().toObject().value(QStringLiteral("is_administrative")).toBool());
    // The registry size must equal the store's count for the month, so the reply holds every sheet
    // of the month in a single response.
    EXPECT_EQ(sqlColumn(QStringLiteral("SELECT count(*) FROM payrolls WHERE year = %1 AND month = %2")
                            .arg(year)
                            .arg(month))
                  .front()
                  .toInt(),
              all.size());
    // The customer of any site in the month, so the customer filter is sure to match at least one
    // sheet.
    const QString customer =
        one(QStringLiteral("SELECT s.customer_id FROM payrolls p JOIN sites s ON"
                           " s.id = p.site_id WHERE p.year = %1 AND p.month = %2 LIMIT 1")
                .arg(year)
                .arg(month));
    // The entity of the first item, which line above asserted is an administrative sheet.
    const QString entity = text(all.first().toObject(), "legal_entity_id");
    // One filter case: a trace name, the query suffix, the SQL whose count the reply must equal,
    // and a predicate every returned item must satisfy.
    struct Case {
        const char* name;
        QString query;
        QString expected; // how many the store holds
        std::function<bool(const QJsonObject&)> holds;
    };
    // The leading space joins onto the trailing "AND" of each case's SQL, e.g. "... status =
    // 'review' AND p.year = 2024 AND p.month = 3".
    const QString monthWhere = QStringLiteral(" p.year = %1 AND p.month = %2").arg(year).arg(month);
    const std::vector<Case> cases{
        {"status", QStringLiteral("&status=review"),
         QStringLiteral("SELECT count(*) FROM payrolls p WHERE status = 'review' AND") + monthWhere,
         [](const QJsonObject& s) { return text(s, "status") == QLatin1String("review"); }},
        {"administrative only", QStringLiteral("&administrative_only=true"),
         QStringLiteral("SELECT count(*) FROM payrolls p WHERE kind = 'admin' AND") + monthWhere,
         [](const QJsonObject& s) { return s.value(QStringLiteral("is_administrative")).toBool(); }},
        {"legal entity", QStringLiteral("&legal_entity_id=") + entity,
         QStringLiteral("SELECT count(*) FROM payrolls p WHERE legal_entity_id = '%1' AND").arg(entity) +
             monthWhere,
         [&](const QJsonObject& s) { return text(s, "legal_entity_id") == entity; }},
        {"customer through the sites", QStringLiteral("&customer_id=") + customer,
         QStringLiteral("SELECT count(*) FROM payrolls p JOIN sites s ON s.id = p.site_id WHERE"
                        " s.customer_id = '%1' AND")
                 .arg(customer) +
             monthWhere,
         [](const QJsonObject& s) { return !s.value(QStringLiteral("is_administrative")).toBool(); }},
    };
    // A filter the server ignored would return the whole month and fail the strict less-than
    // check, and a filter matching nothing fails the greater-than-zero check. The customer
    // predicate checks only that no administrative sheet comes through, since that filter goes
    // through the sheet's site.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray items = registry(c.query);
        EXPECT_EQ(items.size(), one(c.expected).toInt());
        EXPECT_GT(items.size(), 0);
        EXPECT_LT(items.size(), all.size());
        for (const QJsonValue& item : items) {
            EXPECT_TRUE(c.holds(item.toObject())) << text(item.toObject(), "id").toStdString();
        }
    }
    // Month 13 is out of range, and the 422 reply must name "month" among its field errors.
    const Reply bad = client->get(kBase + QStringLiteral("?year=%1&month=13").arg(year), finance);
    EXPECT_EQ(bad.status, 422);
    EXPECT_TRUE(bad.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("month")));
}

// Uses a calculated site sheet where someone has an official amount, so the official part has
// something to hide.
TEST_F(PayrollTest, GridCarriesTheTemplateCaptionsAndHidesTheOfficialPartWithoutTheRight) {
    // A calculated sheet with someone paid officially.
    const QString id = one(QStringLiteral("SELECT p.id FROM payrolls p JOIN payroll_employees pe ON"
                                          " pe.payroll_id = p.id WHERE p.calculated_at IS NOT NULL AND"
                                          " p.kind = 'site' AND pe.official_paid + pe.official_rest > 0"
                                          " ORDER BY p.id LIMIT 1"));
    const QJsonObject grid = sheet(id);
    EXPECT_TRUE(grid.value(QStringLiteral("calculated")).toBool());
    EXPECT_EQ(text(grid.value(QStringLiteral("payroll")).toObject(), "id"), id);
    const QJsonArray columns = grid.value(QStringLiteral("columns")).toArray();
    // The expected captions are the template's visible columns in position order, each taking the
    // override title when one is set.
    const QStringList captions = sqlColumn(
        QStringLiteral(
            "SELECT COALESCE(tc.title_override, c.title) FROM payrolls p JOIN payroll_template_columns"
            " tc ON tc.template_id = p.template_id JOIN payroll_columns c ON c.code = tc.column_code"
            " WHERE p.id = '%1' AND tc.is_visible = 1 ORDER BY tc.position")
            .arg(id));
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
    ASSERT_EQ(columns.size(), captions.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(text(columns.at(i).toObject(), "title"), captions.at(i));
    }
    const QJsonArray people = grid.value(QStringLiteral("employees")).toArray();
    // totals.employees_count must match the number of people listed.
    ASSERT_EQ(people.size(), number(grid.value(QStringLiteral("totals")).toObject(), "employees_count"));
    qint64 total = 0;
    bool someOfficial = false;
    // The per-person payouts must add up to totals.total_payout, at least one person must carry an
    // official amount, and everyone must have at least one row.
    for (const QJsonValue& p : people) {
        total += number(p.toObject(), "total_payout");
        someOfficial |= number(p.toObject(), "official_paid") + number(p.toObject(), "official_rest") > 0;
        EXPECT_FALSE(p.toObject().value(QStringLiteral("rows")).toArray().isEmpty());
    }
    EXPECT_EQ(total, number(grid.value(QStringLiteral("totals")).toObject(), "total_payout"));
    EXPECT_TRUE(someOfficial);

    // The deputy sees pay sheets but not the official contour.
    const QJsonObject hidden = get(kBase + QLatin1Char('/') + id, tokenOf(QStringLiteral("deputy")));
    const QJsonArray hiddenPeople = hidden.value(QStringLiteral("employees")).toArray();
    ASSERT_EQ(hiddenPeople.size(), people.size());
    for (const QJsonValue& p : hiddenPeople) {
        // QJsonObject::value gives Undefined for a missing key, and isNull is false for Undefined.
        // So the official fields must be present and null, not left out or zeroed.
        EXPECT_TRUE(p.toObject().value(QStringLiteral("official_paid")).isNull());
        EXPECT_TRUE(p.toObject().value(QStringLiteral("official_rest")).isNull());
    }
    // An unknown id is 404, and a role without access to pay sheets gets 403 on a real one.
    EXPECT_EQ(client->get(kBase + QStringLiteral("/nothing-here"), finance).status, 404);
    EXPECT_EQ(client->get(kBase + QLatin1Char('/') + id, tokenOf(QStringLiteral("timekeeper"))).status, 403);
}

// The person card for a month keeps one section per legal entity, each with its own totals.
TEST_F(PayrollTest, PersonOverviewKeepsLegalEntitiesApart) {
    // An employee who appears on sheets of more than one legal entity within the same month.
    const QString employee = one(QStringLiteral(
        "SELECT pe.employee_id FROM payroll_employees pe JOIN payrolls p ON p.id = pe.payroll_id"
        " GROUP BY pe.employee_id, p.year, p.month HAVING count(DISTINCT p.legal_entity_id) > 1 LIMIT 1"));
    // That month may differ from SetUp's, so it is passed in the URL rather than taken from the
    // fixture.
    const QString monthOf = one(QStringLiteral("SELECT p.year || '-' || p.month FROM payroll_employees pe "
                                               "JOIN payrolls p ON p.id = pe.payroll_id"
                                               " WHERE pe.employee_id = '%1' GROUP BY p.year, p.month HAVING "
                                               "count(DISTINCT p.legal_entity_id) > 1"
                                               " LIMIT 1")
                                    .arg(employee));
    // section('-', 1) takes everything from the second field to the end, so "2024-3" gives "2024"
    // and "3".
    const QJsonObject card =
        get(kBase + QStringLiteral("/employees/%1?year=%2&month=%3")
                        .arg(employee, monthOf.section('-', 0, 0), monthOf.section('-', 1)));
    const QJsonArray entities = card.value(QStringLiteral("entities")).toArray();
    ASSERT_GT(entities.size(), 1);
    EXPECT_EQ(number(card, "entities_count"), entities.size());
    EXPECT_FALSE(text(card, "note").isEmpty());
    // Each entity's accrued value must equal the sum of its own sheets only, which would fail if
    // entities were merged.
    for (const QJsonValue& e : entities) {
        qint64 accrued = 0;
        for (const QJsonValue& b : e.toObject().value(QStringLiteral("payrolls")).toArray()) {
            accrued += number(b.toObject(), "accrued");
        }
        EXPECT_EQ(number(e.toObject(), "accrued"), accrued);
    }
    EXPECT_EQ(client->get(kBase + QStringLiteral("/employees/nobody"), finance).status, 404);
}

// Generation must refuse a request without an idempotency key, skip sheets that already exist, and
// replay the first report for a repeated key.
TEST_F(PayrollTest, GenerationNeedsAKeySkipsWhatExistsAndAnswersARepeat) {
    const QJsonObject body{{QStringLiteral("year"), year}, {QStringLiteral("month"), month}};
    // The body is valid here; only the missing key makes this a 422.
    EXPECT_EQ(send("POST", kBase + QStringLiteral("/generate"), body).status, 422);
    // With a key, month 0 is still refused as invalid.
    EXPECT_EQ(send("POST", kBase + QStringLiteral("/generate"),
                   {{QStringLiteral("year"), year}, {QStringLiteral("month"), 0}}, {}, "bad-month")
                  .status,
              422);
    // The count is kept as a string and compared as a string after the call.
    const QString before = one(QStringLiteral("SELECT count(*) FROM payrolls"));
    // SetUp's month already has its sheets, so nothing is created. Every reported site must say
    // why it was skipped and name the existing sheet.
    const Reply first = send("POST", kBase + QStringLiteral("/generate"), body, {}, "gen-1");
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QJsonObject report = first.json();
    EXPECT_FALSE(report.value(QStringLiteral("repeated")).toBool());
    EXPECT_EQ(number(report, "created"), 0);
    EXPECT_GT(number(report, "skipped"), 0);
    for (const QJsonValue& s : report.value(QStringLiteral("sites")).toArray()) {
        EXPECT_FALSE(s.toObject().value(QStringLiteral("created")).toBool());
        EXPECT_FALSE(text(s.toObject(), "reason").isEmpty());
        EXPECT_FALSE(text(s.toObject(), "payroll_id").isEmpty());
    }
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM payrolls")), before);

    // The next month is new: a first run creates, the same key answers the same report as a repeat.
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    const QJsonObject next{{QStringLiteral("year"), nextYear}, {QStringLiteral("month"), nextMonth}};
    const QJsonObject made = send("POST", kBase + QStringLiteral("/generate"), next, {}, "gen-2").json();
    EXPECT_GT(number(made, "created"), 0);
    // The same key "gen-2" returns the report flagged as repeated with the same created count. The
    // store holds exactly that many sheets for the month, so the repeat created none.
    const Reply again = send("POST", kBase + QStringLiteral("/generate"), next, {}, "gen-2");
    ASSERT_EQ(again.status, 200);
    EXPECT_TRUE(again.json().value(QStringLiteral("repeated")).toBool());
    EXPECT_EQ(number(again.json(), "created"), number(made, "created"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM payrolls WHERE year = %1 AND month = %2")
                      .arg(nextYear)
                      .arg(nextMonth))
                  .toLongLong(),
              number(made, "created"));
}

// Drives one draft through submit, second approval, approval and return, checking at each stage
// what may and may not happen.
TEST_F(PayrollTest, LifeCycleRunsInOrderAndRefusesEverythingElse) {
    // A calculated draft that withholds from a debt, so approval records repayments.
    const QString id =
        one(QStringLiteral("SELECT p.id FROM payrolls p JOIN payroll_employees pe ON pe.payroll_id = p.id "
                           "WHERE p.status = 'draft'"
                           " AND p.kind = 'site' AND pe.withholdings <> '[]' ORDER BY p.id LIMIT 1"));
    ASSERT_FALSE(id.isEmpty());
    // The current version is what submit must echo; version - 1 below is the stale one.
    const qint64 version = number(sheet(id).value(QStringLiteral("payroll")).toObject(), "version");

    // A refused action: its name, request body and expected status.
    struct Refused {
        const char* action;
        QJsonObject body;
        int status;
    };
    // In draft, every later step is a 409. The return carries a basis, so only the state is left
    // to refuse it. Submit is refused only because its version is stale.
    const std::vector<Refused> early{
        {"second-approve", {}, 409},
        {"approve", {}, 409},
        {"mark-paid", {}, 409},
        {"return-to-work", {{QStringLiteral("basis"), QStringLiteral("часы пришли поздно")}}, 409},
        {"submit", {{QStringLiteral("version"), version - 1}}, 409},
    };
    for (const Refused& r : early) {
        SCOPED_TRACE(r.action);
        const Reply reply = step(id, QString::fromLatin1(r.action), r.body);
        EXPECT_EQ(reply.status, r.status) << reply.body.toStdString();
    }
    // Only the deputy's right: he may second-approve but not submit.
    EXPECT_EQ(
        send("POST", kBase + QStringLiteral("/%1/submit").arg(id), {}, tokenOf(QStringLiteral("deputy")))
            .status,
        403);

    // With the current version, submit moves the sheet to review and the reply reports it as no
    // longer editable.
    const Reply submitted = step(id, QStringLiteral("submit"), {{QStringLiteral("version"), version}});
    ASSERT_EQ(submitted.status, 200) << submitted.body.toStdString();
    EXPECT_EQ(text(submitted.json(), "status"), QStringLiteral("review"));
    EXPECT_FALSE(submitted.json().value(QStringLiteral("can_edit")).toBool());
    // Recalculation is refused once the sheet is in review.
    EXPECT_EQ(step(id, QStringLiteral("recalculate")).status, 409);
    EXPECT_EQ(step(id, QStringLiteral("approve")).status, 409); // not second-approved yet
    // The deputy's token does the second approval. Repeating it, as finance, is then a 409.
    const Reply second = send("POST", kBase + QStringLiteral("/%1/second-approve").arg(id), {},
                              tokenOf(QStringLiteral("deputy")));
    ASSERT_EQ(second.status, 200) << second.body.toStdString();
    EXPECT_FALSE(text(second.json(), "second_approved_at").isEmpty());
    EXPECT_EQ(step(id, QStringLiteral("second-approve")).status, 409);

    // The expected total sent with approve must match the server's current total; one unit more is
    // enough to be refused.
    const qint64 total = number(second.json().value(QStringLiteral("totals")).toObject(), "total_payout");
    // The 409 carries the code total_changed and the real total in details, and the sheet stays in
    // review.
    const Reply stale =
        step(id, QStringLiteral("approve"), {{QStringLiteral("expected_total_payout"), total + 1}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(text(stale.json(), "code"), QStringLiteral("total_changed"));
    EXPECT_EQ(number(stale.json().value(QStringLiteral("details")).toObject(), "total_payout"), total);
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM payrolls WHERE id = '%1'").arg(id)),
              QStringLiteral("review"));

    // json_each expands each person's withholdings array, and the amounts of all its elements are
    // summed; COALESCE turns "no elements" into 0.
    const qint64 withheld =
        one(QStringLiteral("SELECT COALESCE(SUM(json_extract(w.value, '$.amount')), 0) FROM"
                           " payroll_employees pe, json_each(pe.withholdings) w WHERE"
                           " pe.payroll_id = '%1'")
                .arg(id))
            .toLongLong();
    ASSERT_GT(withheld, 0);
    // With the matching total, approval succeeds, assigns a number, and must record repayments
    // equal to the withheld sum.
    const Reply approved =
        step(id, QStringLiteral("approve"), {{QStringLiteral("expected_total_payout"), total}});
    ASSERT_EQ(approved.status, 200) << approved.body.toStdString();
    EXPECT_EQ(text(approved.json(), "status"), QStringLiteral("approved"));
    EXPECT_FALSE(text(approved.json(), "number").isEmpty());
    // Kept as text so the same sum can be re-read after the return below.
    const QString repaid =
        QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM debt_repayments WHERE payroll_id"
                       " = '%1'")
            .arg(id);
    EXPECT_EQ(one(repaid).toLongLong(), withheld);

    // A basis of one short word padded with spaces is refused with 422, while the longer basis
    // below is accepted.
    const Reply shortBasis =
        step(id, QStringLiteral("return-to-work"), {{QStringLiteral("basis"), QStringLiteral("  ошибка  ")}});
    EXPECT_EQ(shortBasis.status, 422);
    const Reply returned =
        step(id, QStringLiteral("return-to-work"),
             {{QStringLiteral("basis"), QStringLiteral("Часы пришли из табеля с опозданием")}});
    // The return puts the sheet back in draft and makes it editable again.
    ASSERT_EQ(returned.status, 200) << returned.body.toStdString();
    EXPECT_EQ(text(returned.json(), "status"), QStringLiteral("draft"));
    EXPECT_TRUE(returned.json().value(QStringLiteral("can_edit")).toBool());
    EXPECT_EQ(one(repaid).toLongLong(), 0); // every repayment cancelled by its reversing entry
}

// A month allows one administrative sheet per legal entity; the form's row amounts and template
// choice are also checked.
TEST_F(PayrollTest, ASecondAdministrativeSheetOfTheMonthIsRefused) {
    // An entity that already has an administrative sheet in SetUp's month.
    const QString entity =
        one(QStringLiteral(
                "SELECT legal_entity_id FROM payrolls WHERE kind = 'admin' AND year = %1 AND month = %2"
                " LIMIT 1")
                .arg(year)
                .arg(month));
    // POSTing to the registry root creates an administrative sheet; for this entity and month it
    // must be a 409 with the server's message.
    const Reply duplicate = send("POST", kBase,
                                 {{QStringLiteral("year"), year},
                                  {QStringLiteral("month"), month},
                                  {QStringLiteral("legal_entity_id"), entity},
                                  {QStringLiteral("salary_rows"), QJsonArray{}}});
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(text(duplicate.json(), "message"),
              QStringLiteral("Ведомость аппарата управления за этот месяц уже заведена"));

    // Any employee whose status is not 'fired', to fill a salary row.
    const QString person = one(QStringLiteral("SELECT id FROM employees WHERE status <> 'fired' LIMIT 1"));
    // Year 2099 has no sheet for this entity, so the negative amount is the only reason to refuse.
    // The field error is keyed by the path salary_rows[0].amount.
    const Reply negative =
        send("POST", kBase,
             {{QStringLiteral("year"), 2099},
              {QStringLiteral("month"), 1},
              {QStringLiteral("legal_entity_id"), entity},
              {QStringLiteral("salary_rows"), QJsonArray{QJsonObject{{QStringLiteral("employee_id"), person},
                                                                     {QStringLiteral("amount"), -100}}}}});
    EXPECT_EQ(negative.status, 422);
    EXPECT_TRUE(negative.json()
                    .value(QStringLiteral("fields"))
                    .toObject()
                    .contains(QStringLiteral("salary_rows[0].amount")));

    // A template chosen in the form wins over the administrative default.
    const QString chosen = one(QStringLiteral("SELECT id FROM payroll_templates WHERE is_active = 1 AND"
                                              " is_administrative = 0 LIMIT 1"));
    // The negative request created nothing, so 2099-1 is still free. The new sheet is still
    // administrative but keeps the chosen template, with one person for the one salary row of
    // 9000000.
    const Reply made = send(
        "POST", kBase,
        {{QStringLiteral("year"), 2099},
         {QStringLiteral("month"), 1},
         {QStringLiteral("legal_entity_id"), entity},
         {QStringLiteral("payroll_template_id"), chosen},
         {QStringLiteral("salary_rows"), QJsonArray{QJsonObject{{QStringLiteral("employee_id"), person},
                                                                {QStringLiteral("amount"), 9'000'000}}}}});
    ASSERT_EQ(made.status, 201) << made.body.toStdString();
    EXPECT_TRUE(made.json().value(QStringLiteral("is_administrative")).toBool());
    EXPECT_EQ(number(made.json().value(QStringLiteral("totals")).toObject(), "employees_count"), 1);
    EXPECT_EQ(text(made.json(), "template_id"), chosen);
}

// Bulk payout marks create one fact per payable person once, and a fact is undone only by a
// reversing fact.
TEST_F(PayrollTest, BulkPayoutMarkNeverMarksTwiceAndAMarkIsReversedNotEdited) {
    // An approved sheet with a positive total, and any draft sheet for the refusal.
    const QString approved = one(QStringLiteral("SELECT id FROM payrolls WHERE status = 'approved' AND"
                                                " total_payout > 0 ORDER BY id LIMIT 1"));
    const QString draft = one(QStringLiteral("SELECT id FROM payrolls WHERE status = 'draft' LIMIT 1"));
    const QString facts = QStringLiteral("/api/v1/payouts/facts");
    // Bulk marking a draft is a 409, and the deputy may not mark at all (403).
    EXPECT_EQ(send("POST", facts + QStringLiteral("/bulk"), {{QStringLiteral("payroll_id"), draft}}).status,
              409);
    EXPECT_EQ(send("POST", facts + QStringLiteral("/bulk"), {{QStringLiteral("payroll_id"), approved}},
                   tokenOf(QStringLiteral("deputy")))
                  .status,
              403);

    // Only people with a positive payout are expected to get a fact.
    const qint64 payable = one(QStringLiteral("SELECT count(*) FROM payroll_employees WHERE payroll_id = '%1'"
                                              " AND total_payout > 0")
                                   .arg(approved))
                               .toLongLong();
    // The first run creates one fact per payable person, and its total_amount equals the sheet's
    // total_payout.
    const Reply first =
        send("POST", facts + QStringLiteral("/bulk"), {{QStringLiteral("payroll_id"), approved}});
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(number(first.json(), "created"), payable);
    EXPECT_EQ(
        number(first.json(), "total_amount"),
        one(QStringLiteral("SELECT total_payout FROM payrolls WHERE id = '%1'").arg(approved)).toLongLong());
    // A second run creates nothing and gives every row a skipped_reason. The store still holds
    // exactly one fact per payable person afterwards.
    const Reply second =
        send("POST", facts + QStringLiteral("/bulk"), {{QStringLiteral("payroll_id"), approved}});
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(number(second.json(), "created"), 0);
    for (const QJsonValue& row : second.json().value(QStringLiteral("rows")).toArray()) {
        EXPECT_FALSE(text(row.toObject(), "skipped_reason").isEmpty());
    }
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM payout_facts f JOIN payroll_employees pe ON"
                                 " pe.id = f.payroll_employee_id WHERE pe.payroll_id = '%1'")
                      .arg(approved))
                  .toLongLong(),
              payable);

    // The grid shows each person's mark; the mark is reversed by a negative one, once.
    const QJsonArray people = sheet(approved).value(QStringLiteral("employees")).toArray();
    QJsonObject marked;
    for (const QJsonValue& p : people) {
        if (!p.toObject().value(QStringLiteral("payout_fact_id")).isNull()) {
            marked = p.toObject();
            break;
        }
    }
    ASSERT_FALSE(marked.isEmpty());
    // A bulk mark pays the person's full payout.
    EXPECT_EQ(number(marked, "paid_amount"), number(marked, "total_payout"));
    const QString factId = text(marked, "payout_fact_id");
    // A reversal without a basis is 422.
    EXPECT_EQ(send("POST", facts + QStringLiteral("/%1/reverse").arg(factId), {}).status, 422);
    // The reversal is a new fact of the negated amount pointing at the original. A second reversal
    // of the same fact is 409.
    const Reply reversed = send("POST", facts + QStringLiteral("/%1/reverse").arg(factId),
                                {{QStringLiteral("basis"), QStringLiteral("Перевод вернулся")}});
    ASSERT_EQ(reversed.status, 201) << reversed.body.toStdString();
    EXPECT_EQ(number(reversed.json(), "amount"), -number(marked, "total_payout"));
    EXPECT_EQ(text(reversed.json(), "reversal_of_id"), factId);
    EXPECT_EQ(send("POST", facts + QStringLiteral("/%1/reverse").arg(factId),
                   {{QStringLiteral("basis"), QStringLiteral("Ещё раз")}})
                  .status,
              409);
    // The person's fact list then holds exactly two facts: the mark and its reversal.
    const QJsonArray list = get(facts + QStringLiteral("?payroll_employee_id=") + text(marked, "id"))
                                .value(QStringLiteral("items"))
                                .toArray();
    EXPECT_EQ(list.size(), 2);

    // A single mark by hand, for what was transferred in part.
    const Reply single = send(
        "POST", facts,
        {{QStringLiteral("payroll_employee_id"), text(marked, "id")}, {QStringLiteral("amount"), 100'00}}, {},
        "mark-1");
    ASSERT_EQ(single.status, 201) << single.body.toStdString();
    EXPECT_EQ(number(single.json(), "amount"), 100'00);
    EXPECT_EQ(
        send("POST", facts,
             {{QStringLiteral("payroll_employee_id"), text(marked, "id")}, {QStringLiteral("amount"), -5}})
            .status,
        422);
}

// Both export forms must contain the template captions and no text cell that looks like a card
// number.
TEST_F(PayrollTest, BothExportsOpenWithTheTemplateCaptionsAndNoFullCardNumber) {
    // A calculated site sheet where at least one person has a current payout application, so a
    // masked card ending can appear.
    const QString id =
        one(QStringLiteral("SELECT p.id FROM payrolls p JOIN payroll_employees pe ON"
                           " pe.payroll_id = p.id JOIN payout_applications pa ON"
                           " pa.employee_id = pe.employee_id AND pa.is_current = 1 WHERE"
                           " p.calculated_at IS NOT NULL AND p.kind = 'site' ORDER BY p.id LIMIT 1"));
    // The same caption query as the grid test: visible columns in position order with overrides
    // applied.
    const QStringList captions = sqlColumn(
        QStringLiteral(
            "SELECT COALESCE(tc.title_override, c.title) FROM payrolls p JOIN payroll_template_columns"
            " tc ON tc.template_id = p.template_id JOIN payroll_columns c ON c.code = tc.column_code"
            " WHERE p.id = '%1' AND tc.is_visible = 1 ORDER BY tc.position")
            .arg(id));
    ASSERT_FALSE(captions.isEmpty());
    // Endings of the current applications of the sheet's people; only the first one is looked for
    // below.
    const QStringList last4 =
        sqlColumn(QStringLiteral("SELECT pa.last4 FROM payroll_employees pe JOIN"
                                 " payout_applications pa ON pa.employee_id = pe.employee_id"
                                 " AND pa.is_current = 1 WHERE pe.payroll_id = '%1'")
                      .arg(id));
    // The payout details show only when the template has the payout_details column visible.
    const bool showsPayout =
        !sqlColumn(QStringLiteral("SELECT 1 FROM payrolls p JOIN payroll_template_columns tc"
                                  " ON tc.template_id = p.template_id WHERE p.id = '%1' AND"
                                  " tc.column_code = 'payout_details' AND tc.is_visible = 1")
                       .arg(id))
             .isEmpty();
    // A card number is 13 to 19 digits, perhaps grouped by spaces; an INN (10 or 12 digits) is not one.
    static const QRegularExpression longDigits(QStringLiteral("([0-9][ -]?){13,}"));
    for (const char* form : {"sheet", "signing"}) {
        SCOPED_TRACE(form);
        const Reply reply =
            client->get(kBase + QStringLiteral("/%1/export?form=%2").arg(id, QLatin1String(form)), finance);
        ASSERT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
        // readXlsx must parse the body as a workbook; only its first sheet is inspected.
        const auto book = readXlsx(reply.body);
        ASSERT_TRUE(book);
        QStringList texts; // the text cells: a card number could only hide in one of them
        // Cells of type "n" are numbers, and only the other cells are collected as text.
        for (const XlsxCell& cell : book->sheets.at(0).cells) {
            if (cell.type != QLatin1String("n")) {
                texts << cell.value;
            }
        }
        for (const QString& caption : captions) {
            EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();
        }
        // The signature caption appears in the signing form and must not appear in the sheet form.
        EXPECT_EQ(texts.contains(QStringLiteral("Подпись")), QLatin1String(form) == QLatin1String("signing"));
        bool listed = false;
        for (const QString& t : texts) {
            EXPECT_FALSE(longDigits.match(t).hasMatch()) << t.toStdString();
            // A masked ending is the text "··" followed by the four digits. If last4 were empty,
            // value(0) would give an empty string and any text ending in "··" would count.
            listed |= t.endsWith(QStringLiteral("··") + last4.value(0));
        }
        EXPECT_EQ(listed, showsPayout);
    }
    // A form other than sheet or signing is 422.
    EXPECT_EQ(client->get(kBase + QStringLiteral("/%1/export?form=other").arg(id), finance).status, 422);
}

// Uses a calculated draft with an hourly by-period row and a template input accrual column that
// needs no basis, so both cell and row edits are allowed.
TEST_F(PayrollTest, EditsOfADraftRecalculateThePersonAndAreRefusedOnceSubmitted) {
    // A calculated draft person with an hourly row and positive accruals, under a template with an input
    // accrual column that needs no basis.
    const QString rowId = one(QStringLiteral(
        "SELECT r.id FROM payroll_rows r JOIN payrolls p ON p.id = r.payroll_id JOIN payroll_employees pe ON"
        " pe.id = r.payroll_employee_id JOIN payroll_template_columns tc ON tc.template_id = p.template_id "
        "JOIN"
        " payroll_columns c ON c.code = tc.column_code WHERE p.status = 'draft' AND p.calculated_at IS NOT "
        "NULL"
        " AND r.row_type = 'hourly' AND r.rate_mode = 'by_period' AND r.hours_used IS NOT NULL AND"
        " pe.total_payout > 0 AND c.behaviour = 'input' AND c.kind = 'accrual' AND c.requires_basis = 0"
        " ORDER BY r.id LIMIT 1"));
    const QString payrollId =
        one(QStringLiteral("SELECT payroll_id FROM payroll_rows WHERE id = '%1'").arg(rowId));
    const QString employee =
        one(QStringLiteral("SELECT employee_id FROM payroll_rows WHERE id = '%1'").arg(rowId));
    const QString column =
        one(QStringLiteral("SELECT c.code FROM payrolls p JOIN payroll_template_columns tc ON"
                           " tc.template_id = p.template_id JOIN payroll_columns c ON c.code ="
                           " tc.column_code WHERE p.id = '%1' AND c.behaviour = 'input' AND"
                           " c.kind = 'accrual' AND c.requires_basis = 0 LIMIT 1")
                .arg(payrollId));
    // Cell edits go through the person's cells URL, and row edits through the row's own URL.
    const QString cells = kBase + QStringLiteral("/%1/employees/%2/cells").arg(payrollId, employee);
    const QString row = kBase + QStringLiteral("/rows/") + rowId;
    // The person's accruals before any edit; the accepted cell below must raise it by exactly its
    // amount.
    const qint64 before =
        one(QStringLiteral("SELECT accruals_total FROM payroll_employees WHERE payroll_id = '%1'"
                           " AND employee_id = '%2'")
                .arg(payrollId, employee))
            .toLongLong();
    // Builds a cells body with a single cell and a null basis, which the chosen column accepts.
    auto cell = [](const QString& code, qint64 amount) {
        return QJsonObject{
            {QStringLiteral("cells"), QJsonArray{QJsonObject{{QStringLiteral("column_code"), code},
                                                             {QStringLiteral("amount"), amount},
                                                             {QStringLiteral("basis"), QJsonValue::Null}}}}};
    };
    struct Refused {
        const char* name;
        QByteArray method;
        QString where;
        QJsonObject body;
        int status;
    };
    // Each case is refused and must change nothing, or the accruals check after them would be off.
    // Only the stale case sends a version (0); the accepted edits below send none.
    const std::vector<Refused> refused{
        {"a computed column", "PUT", cells, cell(QStringLiteral("total"), 100), 422},
        {"a negative amount", "PUT", cells, cell(column, -100), 422},
        {"a stale version", "PUT", cells,
         [&] {
             QJsonObject b = cell(column, 100);
             b.insert(QStringLiteral("version"), 0);
             return b;
         }(),
         409},
        {"hours that are not hours", "PUT", row, {{QStringLiteral("hours"), QStringLiteral("много")}}, 422},
        {"an exclusion without a basis", "PUT", row, {{QStringLiteral("is_excluded"), true}}, 422},
        {"an amount in an hourly row", "PUT", row, {{QStringLiteral("accrued"), 100}}, 422},
        {"a tariff change without a basis",
         "PUT",
         row + QStringLiteral("/rate"),
         {{QStringLiteral("period_amount"), 100}},
         422},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(send(r.method, r.where, r.body).status, r.status);
    }

    // An accepted cell of 100000 raises accruals_total by that much, shows under its column code
    // in amounts, and comes with a non-empty explanation.
    const Reply typed = send("PUT", cells, cell(column, 1'000'00));
    ASSERT_EQ(typed.status, 200) << typed.body.toStdString();
    EXPECT_EQ(number(typed.json(), "accruals_total"), before + 1'000'00);
    // The temporary QByteArray lives to the end of the full expression, so constData stays valid
    // for the call to number.
    EXPECT_EQ(number(typed.json().value(QStringLiteral("amounts")).toObject(), column.toLatin1().constData()),
              1'000'00);
    EXPECT_FALSE(typed.json().value(QStringLiteral("explain")).toArray().isEmpty());

    // Hours are sent as text and come back in the server's form, so "10.50" is returned as "10.5".
    const Reply hours = send("PUT", row, {{QStringLiteral("hours"), QStringLiteral("10.50")}});
    ASSERT_EQ(hours.status, 200) << hours.body.toStdString();
    EXPECT_EQ(text(hours.json(), "hours"), QStringLiteral("10.5")); // the hours as the server writes them
    const qint64 tenHours = number(hours.json(), "accrued");
    EXPECT_GT(tenHours, 0);

    // A lowered tariff shows what the row would have accrued under the one it was made with.
    const qint64 periodAmount =
        one(QStringLiteral("SELECT period_amount FROM payroll_rows WHERE id = '%1'").arg(rowId)).toLongLong();
    const Reply lowered = send("PUT", row + QStringLiteral("/rate"),
                               {{QStringLiteral("basis"), QStringLiteral("Штраф заказчика за пост")},
                                {QStringLiteral("period_amount"), periodAmount / 2}});
    ASSERT_EQ(lowered.status, 200) << lowered.body.toStdString();
    // The reply keeps the accrual at 10.5 hours under the old tariff as accrued_before_penalty,
    // shows a lower accrued, and stores the basis.
    EXPECT_EQ(number(lowered.json(), "accrued_before_penalty"), tenHours);
    EXPECT_LT(number(lowered.json(), "accrued"), tenHours);
    EXPECT_EQ(text(lowered.json(), "rate_change_basis"), QStringLiteral("Штраф заказчика за пост"));

    // With a basis, exclusion is accepted, and the sheet's totals count at least one excluded row.
    const Reply excluded = send("PUT", row,
                                {{QStringLiteral("is_excluded"), true},
                                 {QStringLiteral("exclusion_basis"), QStringLiteral("Пост снят")}});
    ASSERT_EQ(excluded.status, 200);
    EXPECT_TRUE(excluded.json().value(QStringLiteral("is_excluded")).toBool());
    EXPECT_GE(number(sheet(payrollId).value(QStringLiteral("totals")).toObject(), "excluded_rows"), 1);

    // Submit without a version is accepted. After it, both cell and row edits are 409.
    ASSERT_EQ(step(payrollId, QStringLiteral("submit")).status, 200);
    EXPECT_EQ(send("PUT", cells, cell(column, 5'00)).status, 409);
    EXPECT_EQ(send("PUT", row, {{QStringLiteral("hours"), QStringLiteral("12.00")}}).status, 409);
}

// A row added to a person's draft sheet takes its tariff from the assignment and keeps it as the
// row's base.
TEST_F(PayrollTest, AnAddedRowCarriesTheAssignmentsTariffAsItsBase) {
    // An existing hourly by-period row in a draft gives the person, sheet and assignment to reuse.
    const QString existing = one(QStringLiteral(
        "SELECT r.id FROM payroll_rows r JOIN payrolls p ON p.id = r.payroll_id WHERE p.status = 'draft' AND"
        " r.row_type = 'hourly' AND r.rate_mode = 'by_period' ORDER BY r.id LIMIT 1"));
    const QString payrollId =
        one(QStringLiteral("SELECT payroll_id FROM payroll_rows WHERE id = '%1'").arg(existing));
    const QString employee =
        one(QStringLiteral("SELECT employee_id FROM payroll_rows WHERE id = '%1'").arg(existing));
    const QString assignment =
        one(QStringLiteral("SELECT assignment_id FROM payroll_rows WHERE id = '%1'").arg(existing));
    // An assignment of another employee, which must be refused for this person.
    const QString foreign =
        one(QStringLiteral("SELECT id FROM assignments WHERE employee_id <> '%1' LIMIT 1").arg(employee));
    const QString rows = kBase + QStringLiteral("/%1/rows").arg(payrollId);
    auto rowIn = [&](const QString& a) {
        return QJsonObject{{QStringLiteral("employee_id"), employee},
                           {QStringLiteral("row_type"), QStringLiteral("hourly")},
                           {QStringLiteral("assignment_id"), a},
                           {QStringLiteral("hours"), QStringLiteral("12")}};
    };
    // A foreign assignment is 422, and so is a salary row with a negative accrual.
    EXPECT_EQ(send("POST", rows, rowIn(foreign)).status, 422);
    EXPECT_EQ(send("POST", rows,
                   {{QStringLiteral("employee_id"), employee},
                    {QStringLiteral("row_type"), QStringLiteral("salary")},
                    {QStringLiteral("accrued"), -1}})
                  .status,
              422);
    // The added row echoes the 12 hours and accrues a positive amount. Its period amount equals
    // the existing row's on the same assignment.
    const Reply added = send("POST", rows, rowIn(assignment));
    ASSERT_EQ(added.status, 201) << added.body.toStdString();
    const QString id = text(added.json(), "id");
    EXPECT_EQ(text(added.json(), "hours"), QStringLiteral("12"));
    EXPECT_GT(number(added.json(), "accrued"), 0);
    EXPECT_EQ(number(added.json(), "period_amount"),
              one(QStringLiteral("SELECT period_amount FROM payroll_rows WHERE id = '%1'").arg(existing))
                  .toLongLong());
    // The stored base is "by_period:" followed by that period amount, e.g. "by_period:50000".
    EXPECT_EQ(
        one(QStringLiteral("SELECT base_rate_mode || ':' || base_period_amount FROM payroll_rows WHERE id ="
                           " '%1'")
                .arg(id)),
        QStringLiteral("by_period:") + QString::number(number(added.json(), "period_amount")));
}

// An advance the pay does not cover becomes a debt when the sheet is approved and is annulled when
// the sheet returns to work.
TEST_F(PayrollTest, AnUncoveredAdvanceBecomesADebtAtApprovalAndIsAnnulledOnReturn) {
    // A draft sheet where someone's advance exceeds what the sheet covers.
    const QString id =
        one(QStringLiteral("SELECT p.id FROM payrolls p JOIN payroll_employees pe ON pe.payroll_id ="
                           " p.id WHERE p.status = 'draft' AND pe.advance_uncovered > 0 LIMIT 1"));
    // Each step is sent without a version or expected total and is still accepted.
    ASSERT_EQ(step(id, QStringLiteral("submit")).status, 200);
    ASSERT_EQ(step(id, QStringLiteral("second-approve")).status, 200);
    const Reply approved = step(id, QStringLiteral("approve"));
    ASSERT_EQ(approved.status, 200) << approved.body.toStdString();
    // The uncovered amounts are summed across the sheet after approval, to compare with the debts
    // it created.
    const qint64 uncovered =
        one(QStringLiteral("SELECT SUM(advance_uncovered) FROM payroll_employees WHERE payroll_id = '%1'")
                .arg(id))
            .toLongLong();
    ASSERT_GT(uncovered, 0);
    // Only advance debts from this sheet that are not annulled count; COALESCE makes "none" read
    // as 0.
    const QString made =
        QStringLiteral("SELECT COALESCE(SUM(outstanding), 0) FROM debts WHERE origin_payroll_id ="
                       " '%1' AND debt_type = 'advance' AND annulled_at IS NULL")
            .arg(id);
    // Approval must create outstanding debt equal to the total uncovered advance.
    EXPECT_EQ(one(made).toLongLong(), uncovered);
    const Reply returned = step(id, QStringLiteral("return-to-work"),
                                {{QStringLiteral("basis"), QStringLiteral("Аванс внесли не тому человеку")}});
    // After the return, no live debt is left from the sheet, and at least one of its debts is
    // marked annulled.
    ASSERT_EQ(returned.status, 200) << returned.body.toStdString();
    EXPECT_EQ(one(made).toLongLong(), 0);
    EXPECT_GT(
        one(QStringLiteral("SELECT count(*) FROM debts WHERE origin_payroll_id = '%1' AND annulled_at IS NOT"
                           " NULL")
                .arg(id))
            .toLongLong(),
        0);
}

// Uses a sheet whose template shows the official_paid column and where someone has an official
// amount.
TEST_F(PayrollTest, TheOfficialColumnsOfTheExportStayEmptyForARoleWithoutTheOfficialView) {
    const QString id = one(QStringLiteral(
        "SELECT p.id FROM payrolls p JOIN payroll_template_columns tc ON tc.template_id = p.template_id AND"
        " tc.column_code = 'official_paid' AND tc.is_visible = 1 JOIN payroll_employees pe ON pe.payroll_id "
        "= p.id"
        " WHERE pe.official_paid > 0 ORDER BY p.id LIMIT 1"));
    // The column's caption in the export, with the template's override when set.
    const QString caption =
        one(QStringLiteral("SELECT COALESCE(tc.title_override, c.title) FROM payrolls p JOIN"
                           " payroll_template_columns tc ON tc.template_id = p.template_id JOIN"
                           " payroll_columns c ON c.code = tc.column_code WHERE p.id = '%1' AND"
                           " c.code = 'official_paid'")
                .arg(id));
    // How many cells the column of `caption` has below its header.
    auto filled = [&](const QString& token) {
        const Reply reply = client->get(kBase + QStringLiteral("/%1/export?form=sheet").arg(id), token);
        EXPECT_EQ(reply.status, 200);
        const auto book = readXlsx(reply.body);
        // Returns -1 when the body is not a workbook, so both comparisons below fail.
        if (!book) {
            ADD_FAILURE() << "not a workbook";
            return -1;
        }
        const XlsxSheet& sheet = book->sheets.at(0);
        // Splits a cell reference such as "AB12" into the letters "AB" and the row 12.
        static const QRegularExpression split(QStringLiteral("^([A-Z]+)([0-9]+)$"));
        QString letters;
        int headerRow = 0;
        // Every cell whose text equals the caption updates letters and header row, so if the
        // caption occurs more than once the last match in iteration order wins.
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
            if (it.value().value == caption) {
                const auto m = split.match(it.key());
                letters = m.captured(1);
                headerRow = m.captured(2).toInt();
            }
        }
        EXPECT_FALSE(letters.isEmpty());
        int count = 0;
        // Counts non-empty cells in the caption's column below the header; the boolean adds 0 or
        // 1.
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
            const auto m = split.match(it.key());
            count +=
                m.captured(1) == letters && m.captured(2).toInt() > headerRow && !it.value().value.isEmpty();
        }
        return count;
    };
    // Finance sees filled cells, while the deputy's export must still have the header but no
    // values under it.
    EXPECT_GT(filled(finance), 0);
    EXPECT_EQ(filled(tokenOf(QStringLiteral("deputy"))), 0);
}

} // namespace
} // namespace demo::testing
