// The timesheet over HTTP, on a site of its own with two people: totals against the norm and its override,
// the mode switch and its version, all-or-nothing lists, the ceilings, closing and reopening, the site scope
// of a field manager, and the staffing report reading the same hours.
#include "api_fixture.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace demo::testing {
namespace {

// Reads a string field of a JSON object; a missing or non-string field gives an empty QString, so
// a test comparing with an expected text fails instead of crashing.
QString text(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

// Builds one entry of a cells list. The mark defaults to "worked"; absence marks such as "sick" or
// "absent" are sent with null hours. Hours go as a string or null, never as a JSON number, in
// every call here.
QJsonObject cell(const QString& assignment, const QString& date, const QJsonValue& hours,
                 const QString& mark = QStringLiteral("worked")) {
    return {{QStringLiteral("assignment_id"), assignment},
            {QStringLiteral("work_date"), date},
            {QStringLiteral("hours"), hours},
            {QStringLiteral("mark"), mark}};
}

// Each test gets a fresh site with one post and two assignments. Tests address the timesheet of
// that site for August 2026 unless they pass another site.
class TimesheetTest : public ApiTest {
  protected:
    // The order matters: the admin token is needed by list and newSite; customer and entity must
    // be read before newSite sends them; postId must exist before assign inserts it.
    void SetUp() override {
        ApiTest::SetUp();
        admin = tokenOf(QStringLiteral("admin"));
        const QJsonObject contract = list(QStringLiteral("/api/v1/contracts")).first().toObject();
        customer = text(contract, "customer_id");
        entity = text(contract, "legal_entity_id");
        site = newSite(QStringLiteral("Склад проверки табеля"));
        // One 12-hour post: the norm of August is 12 × 31 = 372 hours.
        const Reply post = client->postJson(QStringLiteral("/api/v1/sites/%1/posts").arg(site),
                                            {{QStringLiteral("name"), QStringLiteral("КПП")},
                                             {QStringLiteral("hours_per_day"), QStringLiteral("12")},
                                             {QStringLiteral("schedule_type"), QStringLiteral("two_two")}},
                                            admin);
        // An ASSERT in SetUp stops the fixture, so no test body runs against a site without a
        // post.
        ASSERT_EQ(post.status, 201) << post.body.toStdString();
        postId = text(post.json(), "id");
        // Ordering by id with LIMIT 2 picks the same two employees on every run; fired people are
        // left out.
        const QStringList people =
            sqlColumn(QStringLiteral("SELECT id FROM employees WHERE status <> 'fired' ORDER BY id LIMIT 2"));
        ASSERT_EQ(people.size(), 2);
        // The first stands the whole month; the second arrived on the 10th.
        first = assign(people[0], QStringLiteral("2026-07-01"));
        // The first person starts on 1 July, before August, so the two-on-two-off cycle is counted
        // from July and covers every day of August. The second starts inside the month, so days
        // before the 10th are outside the assignment.
        second = assign(people[1], QStringLiteral("2026-08-10"));
    }

    // Writes the assignment straight into the database under a fresh UUID, with a direct rate of
    // 300. The returned id is what cells and month totals send as assignment_id.
    QString assign(const QString& employee, const QString& from) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sqlColumn(
            QStringLiteral("INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id,"
                           " date_from, rate_mode, hourly_rate, created_at) VALUES ('%1', '%2', '%3',"
                           " '%4', '%5', '%6', 'direct', '300', 0)")
                .arg(id, employee, postId, site, entity, from),
            true);
        return id;
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. On failure the returned id is empty.
    QString newSite(const QString& name) {
        const Reply reply = client->postJson(QStringLiteral("/api/v1/sites"),
                                             {{QStringLiteral("name"), name},
                                              {QStringLiteral("customer_id"), customer},
                                              {QStringLiteral("legal_entity_id"), entity}},
                                             admin);
        EXPECT_EQ(reply.status, 201) << reply.body.toStdString();
        return text(reply.json(), "id");
    }

    // An empty token means the admin token. The error body is cut to 400 characters to keep
    // failure output short.
    QJsonArray list(const QString& path, const QString& token = {}) {
        const Reply reply = client->get(path, token.isEmpty() ? admin : token);
        EXPECT_EQ(reply.status, 200) << reply.body.left(400).toStdString();
        return reply.json().value(QStringLiteral("items")).toArray();
    }

    // The extra text is appended right after month=8, so it must begin with "&". For example,
    // path("grid") gives /api/v1/timesheets/<site>/grid?year=2026&month=8.
    QString path(const QString& tail, const QString& forSite = {}, const QString& extra = {}) const {
        return QStringLiteral("/api/v1/timesheets/%1/%2?year=2026&month=8%3")
            .arg(forSite.isEmpty() ? site : forSite, tail, extra);
    }

    // Sends a raw body, so callers can pass shapes other than an object, such as the bare list of
    // month totals. The bearer token falls back to admin when empty.
    Reply send(const QByteArray& method, const QString& where, const QByteArray& body = {},
               const QString& token = {}) {
        return client->send(method, where, body,
                            {{"Content-Type", "application/json"},
                             {"Authorization", "Bearer " + (token.isEmpty() ? admin : token).toLatin1()}});
    }
    Reply sendJson(const QByteArray& method, const QString& where, const QJsonObject& body,
                   const QString& token = {}) {
        return send(method, where, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }

    QJsonObject grid(const QString& forSite = {}) {
        const Reply reply = client->get(path(QStringLiteral("grid"), forSite), admin);
        EXPECT_EQ(reply.status, 200) << reply.body.left(400).toStdString();
        return reply.json();
    }
    // The period object carries the id, status, entry mode, version and totals of the month.
    static QJsonObject period(const QJsonObject& g) { return g.value(QStringLiteral("period")).toObject(); }
    static QJsonObject totals(const QJsonObject& g) {
        return period(g).value(QStringLiteral("totals")).toObject();
    }
    // A missing version reads as 0 through toInteger's default; an unstarted month also reports 0.
    static qint64 version(const QJsonObject& g) {
        return period(g).value(QStringLiteral("version")).toInteger();
    }

    // Mode and version travel in the query string with an empty body. The version is the one the
    // caller last saw, which lets the server refuse a switch made against a stale screen.
    Reply switchMode(const QString& mode, qint64 sentVersion) {
        return send("PUT", path(QStringLiteral("entry-mode"), {},
                                QStringLiteral("&mode=%1&version=%2").arg(mode).arg(sentVersion)));
    }
    // Month totals travel as a bare list, as the client sends them.
    Reply setTotals(const QJsonArray& items) {
        // The array is serialised as is. Field errors therefore come back keyed "[i].hours", with
        // no "cells" prefix.
        return send("PUT", path(QStringLiteral("month-totals")),
                    QJsonDocument(items).toJson(QJsonDocument::Compact));
    }
    // Wraps the list as {"cells": [...]}, which is why per-entry errors are keyed
    // "cells[i].field".
    Reply setCells(const QJsonArray& cells, const QString& token = {}) {
        return sendJson("PUT", path(QStringLiteral("cells")), {{QStringLiteral("cells"), cells}}, token);
    }
    // The month kept by shift, answering the grid after the switch.
    QJsonObject byShift() {
        // Reads the version from a fresh grid just before switching, so this switch is never
        // stale. The month starts in month_total mode, and day cells are refused until this runs.
        const Reply reply = switchMode(QStringLiteral("by_shift"), version(grid()));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json();
    }
    // A null value clears the override; a string sets it. In the first test, case 0 shows both
    // norm and norm_computed as "0".
    Reply setOverride(const QJsonValue& hours) {
        return sendJson("PUT", QStringLiteral("/api/v1/sites/%1/norm-override?year=2026&month=8").arg(site),
                        {{QStringLiteral("hours"), hours}});
    }
    // The row of an assignment in a grid.
    static QJsonObject row(const QJsonObject& g, const QString& assignment) {
        for (const QJsonValue& r : g.value(QStringLiteral("rows")).toArray()) {
            if (text(r.toObject(), "assignment_id") == assignment) {
                return r.toObject();
            }
        }
        ADD_FAILURE() << "no row " << assignment.toStdString();
        return {};
    }
    // An empty result means no cell for that date. The mode-switch test relies on this to see that
    // hours were erased.
    static QJsonObject dayCell(const QJsonObject& g, const QString& assignment, const QString& date) {
        for (const QJsonValue& c : row(g, assignment).value(QStringLiteral("cells")).toArray()) {
            if (text(c.toObject(), "work_date") == date) {
                return c.toObject();
            }
        }
        return {};
    }
    // value(0) gives an empty string when the query returns nothing, and toInt turns that into 0.
    int auditCount(const QString& action) {
        return sqlColumn(QStringLiteral(
                             "SELECT count(*) FROM audit_log WHERE entity = 'timesheet' AND action = '%1'")
                             .arg(action))
            .value(0)
            .toInt();
    }

    // Admin bearer token, set first in SetUp.
    QString admin;
    QString customer;
    QString entity;
    QString site;
    QString postId;
    // Assignment id of the person present for the whole month.
    QString first;
    // Assignment id of the person who arrived on 10 August.
    QString second;
};

TEST_F(TimesheetTest, TotalsFollowTheNormItsOverrideAndTheRecordedHours) {
    const QJsonObject empty = grid();
    // Before any write the period has no id, version 0 and mode month_total. Yet the norm is
    // already computed from the post.
    EXPECT_TRUE(period(empty).value(QStringLiteral("id")).isNull()) << "never started";
    EXPECT_EQ(version(empty), 0);
    EXPECT_EQ(text(period(empty), "entry_mode"), QStringLiteral("month_total"));
    EXPECT_EQ(text(totals(empty), "norm"), QStringLiteral("372"));
    EXPECT_EQ(text(totals(empty), "fact"), QStringLiteral("0"));
    EXPECT_FALSE(totals(empty).value(QStringLiteral("has_any_shift")).toBool());
    // One entry per day of August. One row per assignment, including the one starting mid-month.
    EXPECT_EQ(empty.value(QStringLiteral("days")).toArray().size(), 31);
    EXPECT_EQ(empty.value(QStringLiteral("rows")).toArray().size(), 2);
    EXPECT_EQ(text(row(empty, second), "date_from"), QStringLiteral("2026-08-10"));

    // The switch is needed because day cells get 409 in the default month_total mode.
    byShift();
    // The fact is 12 + 11.5 + 0.5 = 24 hours across both people.
    const Reply set = setCells({cell(first, QStringLiteral("2026-08-01"), QStringLiteral("12")),
                                cell(first, QStringLiteral("2026-08-02"), QStringLiteral("11.5")),
                                cell(second, QStringLiteral("2026-08-10"), QStringLiteral("0.5"))});
    ASSERT_EQ(set.status, 200) << set.body.toStdString();
    // 24 of 372 hours: 6.4516… %.
    struct Case {
        QJsonValue override;
        const char* norm;
        const char* shortfall; // nullptr: null
        const char* percent;   // nullptr: null
    };
    for (const Case& c : {
             // Shortfall is norm minus fact, and percent is fact over norm. Here 372 − 24 = 348
             // and 24 / 372 = 6.45 %. For the 10-hour override, 10 − 24 = −14 and 24 / 10 = 240.00
             // %.
             Case{QJsonValue(QJsonValue::Null), "372", "348", "6.45"},
             Case{QStringLiteral("10"), "10", "-14", "240.00"},
             // 24 of 19200 hours is 0.125 %: the half goes up.
             Case{QStringLiteral("19200"), "19200", "19176", "0.13"},
             Case{QStringLiteral("0"), "0", "-24", nullptr},
         }) {
        SCOPED_TRACE(c.norm);
        ASSERT_EQ(setOverride(c.override).status, 200);
        // The grid is read again after each override. norm_computed stays 372 whatever the
        // override, while norm follows it.
        const QJsonObject t = totals(grid());
        EXPECT_EQ(text(t, "fact"), QStringLiteral("24"));
        EXPECT_EQ(text(t, "norm"), QString::fromLatin1(c.norm));
        EXPECT_EQ(text(t, "norm_computed"), QStringLiteral("372"));
        EXPECT_EQ(t.value(QStringLiteral("norm_override")).isNull(), c.override.isNull());
        EXPECT_EQ(text(t, "shortfall"), QString::fromLatin1(c.shortfall));
        if (c.percent == nullptr) {
            EXPECT_TRUE(t.value(QStringLiteral("percent")).isNull());
        } else {
            EXPECT_EQ(text(t, "percent"), QString::fromLatin1(c.percent));
        }
        EXPECT_TRUE(t.value(QStringLiteral("has_any_shift")).toBool());
    }
    const QJsonObject row1 = row(grid(), first);
    // Only the first person's own cells: 12 + 11.5 = 23.5. The second person's 0.5 is not in this
    // row.
    EXPECT_EQ(text(row1, "total_hours"), QStringLiteral("23.5"));

    // A site without posts and without an override has no norm: nothing is computed from it.
    const QString bare = newSite(QStringLiteral("Объект без постов"));
    const QJsonObject none = totals(grid(bare));
    for (const char* field : {"norm", "norm_computed", "norm_override", "shortfall", "percent"}) {
        EXPECT_TRUE(none.value(QLatin1String(field)).isNull()) << field;
    }
    // When the norm is unknown, a reason text stands in for the numbers.
    EXPECT_FALSE(text(none, "unknown_reason").isEmpty());
}

TEST_F(TimesheetTest, TheModeSwitchErasesTheOtherModesHoursOnlyAgainstTheVersionShown) {
    const QJsonObject started = byShift();
    EXPECT_EQ(text(period(started), "entry_mode"), QStringLiteral("by_shift"));
    // Switching the mode is itself a write and starts the period, giving it an id.
    EXPECT_FALSE(period(started).value(QStringLiteral("id")).isNull()) << "the first write starts the month";
    // Day cells are refused as month totals and the other way round.
    const Reply totalsInShifts = setTotals({QJsonObject{{QStringLiteral("assignment_id"), first},
                                                        {QStringLiteral("hours"), QStringLiteral("100")}}});
    // In by_shift mode a month-total list is refused as a conflict, not a validation error.
    EXPECT_EQ(totalsInShifts.status, 409) << totalsInShifts.body.toStdString();

    const QJsonObject shown = setCells({cell(first, QStringLiteral("2026-08-01"), QStringLiteral("12")),
                                        cell(first, QStringLiteral("2026-08-02"), QStringLiteral("0")),
                                        cell(first, QStringLiteral("2026-08-03"),
                                             QJsonValue(QJsonValue::Null), QStringLiteral("sick"))})
                                  .json();
    // The fact counts only hours: 12 + 0, while the sick day with null hours adds nothing.
    ASSERT_EQ(text(totals(shown), "fact"), QStringLiteral("12"));
    // Someone else records another day after this screen was drawn: the switch made against it is stale.
    ASSERT_EQ(setCells({cell(second, QStringLiteral("2026-08-11"), QStringLiteral("8"))}).status, 200);
    const Reply stale = switchMode(QStringLiteral("month_total"), version(shown));
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(text(stale.json(), "code"), QStringLiteral("version_conflict"));
    const QJsonObject kept = grid();
    EXPECT_EQ(text(period(kept), "entry_mode"), QStringLiteral("by_shift"));
    // The stale switch left everything in place: 12 from the first person plus the second person's
    // 8 makes 20.
    EXPECT_EQ(text(totals(kept), "fact"), QStringLiteral("20")) << "nothing erased";

    const Reply switched = switchMode(QStringLiteral("month_total"), version(kept));
    ASSERT_EQ(switched.status, 200) << switched.body.toStdString();
    const QJsonObject after = switched.json();
    EXPECT_EQ(text(period(after), "entry_mode"), QStringLiteral("month_total"));
    EXPECT_EQ(text(totals(after), "fact"), QStringLiteral("0"));
    EXPECT_FALSE(totals(after).value(QStringLiteral("has_any_shift")).toBool());
    // After the switch the first person's worked day has no cell at all, while the sick mark on
    // the 3rd survives.
    EXPECT_TRUE(dayCell(after, first, QStringLiteral("2026-08-01")).isEmpty()) << "hours erased";
    EXPECT_EQ(text(dayCell(after, first, QStringLiteral("2026-08-03")), "mark"), QStringLiteral("sick"))
        << "an absence is not hours";
    // One audit entry for the switch done by byShift, one for the switch just made. The refused
    // stale switch is not counted.
    EXPECT_EQ(auditCount(QStringLiteral("entry_mode")), 2);

    // Month totals now; switching back erases them.
    const Reply total = setTotals({QJsonObject{{QStringLiteral("assignment_id"), first},
                                               {QStringLiteral("hours"), QStringLiteral("168,5")}}});
    ASSERT_EQ(total.status, 200) << total.body.toStdString();
    EXPECT_EQ(text(row(total.json(), first), "month_total_hours"), QStringLiteral("168.5"));
    EXPECT_EQ(text(totals(total.json()), "fact"), QStringLiteral("168.5"));
    const QJsonObject back = byShift();
    // Switching back to by_shift clears the month total to null.
    EXPECT_TRUE(row(back, first).value(QStringLiteral("month_total_hours")).isNull());
}

TEST_F(TimesheetTest, AListWithOneBadValueWritesNoneAndNamesEveryFault) {
    byShift();
    struct Case {
        const char* name;
        QJsonObject bad;
        const char* field;
        const char* message; // nullptr: any
    };
    // Each case puts the bad entry at index 1 between two good cells, so its error is keyed
    // "cells[1]…". When message is null, only the presence of the field key is checked.
    for (const Case& c : {
             Case{"a day above 24 hours", cell(first, QStringLiteral("2026-08-05"), QStringLiteral("24.5")),
                  "cells[1].hours", "В сутках не бывает больше 24 часов."},
             Case{"an exponent", cell(first, QStringLiteral("2026-08-05"), QStringLiteral("1e2")),
                  "cells[1].hours",
                  "Ожидались часы числом (12, 7,5) либо отметка буквой: Н невыход, Б больничный, О отгул."},
             Case{"hours on a sick day",
                  cell(first, QStringLiteral("2026-08-05"), QStringLiteral("8"), QStringLiteral("sick")),
                  "cells[1].hours", nullptr},
             Case{"before the arrival", cell(second, QStringLiteral("2026-08-09"), QStringLiteral("8")),
                  "cells[1].work_date", "Человек заступил 10.08: раньше его на объекте не было."},
             Case{"another month", cell(first, QStringLiteral("2026-09-01"), QStringLiteral("8")),
                  "cells[1].work_date", nullptr},
             Case{"an assignment of another site",
                  cell(QStringLiteral("nobody"), QStringLiteral("2026-08-05"), QStringLiteral("8")),
                  "cells[1].assignment_id", nullptr},
         }) {
        SCOPED_TRACE(c.name);
        // Every iteration sends two valid cells around the bad one.
        const Reply reply = setCells({cell(first, QStringLiteral("2026-08-04"), QStringLiteral("12")), c.bad,
                                      cell(second, QStringLiteral("2026-08-12"), QStringLiteral("12"))});
        ASSERT_EQ(reply.status, 422) << reply.body.toStdString();
        const QJsonObject fields = reply.json().value(QStringLiteral("fields")).toObject();
        ASSERT_TRUE(fields.contains(QLatin1String(c.field))) << reply.body.toStdString();
        if (c.message != nullptr) {
            // Expected messages are UTF-8 literals, hence fromUtf8 rather than fromLatin1.
            EXPECT_EQ(fields.value(QLatin1String(c.field)).toString(), QString::fromUtf8(c.message));
        }
        // The fact stays 0 after every iteration: a list with any fault writes none of its
        // entries.
        EXPECT_EQ(text(totals(grid()), "fact"), QStringLiteral("0"))
            << "the good cells were not written either";
    }
    // The single-cell door names the field itself.
    const Reply one = sendJson("PUT", path(QStringLiteral("cell")),
                               cell(first, QStringLiteral("2026-08-04"), QStringLiteral("25")));
    EXPECT_EQ(one.status, 422);
    EXPECT_EQ(one.json().value(QStringLiteral("fields")).toObject().value(QStringLiteral("hours")).toString(),
              QStringLiteral("В сутках не бывает больше 24 часов."));
    // Exactly 24 hours is accepted, so the daily ceiling is inclusive.
    EXPECT_EQ(sendJson("PUT", path(QStringLiteral("cell")),
                       cell(first, QStringLiteral("2026-08-04"), QStringLiteral("24")))
                  .status,
              200);
}

// 744 is 24 hours × 31 days. The cap is inclusive: 744 passes and 745 fails.
TEST_F(TimesheetTest, AMonthTotalStopsAt744) {
    const auto put = [&](const QJsonArray& items) { return setTotals(items); };
    const auto total = [&](const QString& who, const QJsonValue& hours) {
        return QJsonObject{{QStringLiteral("assignment_id"), who}, {QStringLiteral("hours"), hours}};
    };
    // The 744 at index 0 is valid, but the 745 at index 1 fails, so the whole list is refused. The
    // error key is "[1].hours" because the body is a bare array.
    const Reply above = put({total(first, QStringLiteral("744")), total(second, QStringLiteral("745"))});
    ASSERT_EQ(above.status, 422) << above.body.toStdString();
    EXPECT_EQ(
        above.json().value(QStringLiteral("fields")).toObject().value(QStringLiteral("[1].hours")).toString(),
        QStringLiteral("В месяце не бывает больше 744 часов."));
    // The refused list was the first write of the month, and the period still has no id.
    EXPECT_TRUE(period(grid()).value(QStringLiteral("id")).isNull())
        << "a refused first write starts nothing";
    const Reply ok = put({total(first, QStringLiteral("744")), total(second, QStringLiteral("0"))});
    ASSERT_EQ(ok.status, 200) << ok.body.toStdString();
    EXPECT_EQ(text(totals(ok.json()), "fact"), QStringLiteral("744"));
    // has_any_shift is true here although no day cells exist, so month totals count as recorded
    // hours.
    EXPECT_TRUE(totals(ok.json()).value(QStringLiteral("has_any_shift")).toBool());
    // Cleared with null; a day cell is refused in this mode.
    const Reply cleared = put({total(first, QJsonValue(QJsonValue::Null))});
    EXPECT_EQ(text(totals(cleared.json()), "fact"), QStringLiteral("0"));
    // Day cells get 409 in month_total mode, just as month totals do in by_shift mode.
    EXPECT_EQ(setCells({cell(first, QStringLiteral("2026-08-04"), QStringLiteral("12"))}).status, 409);
}

TEST_F(TimesheetTest, MonthTotalsTakeOnlyABareList) {
    const QJsonArray items{QJsonObject{{QStringLiteral("assignment_id"), first},
                                       {QStringLiteral("hours"), QStringLiteral("12")}}};
    // The list wrapped in an object, as every other command's body is, is not the contract.
    const Reply wrapped =
        sendJson("PUT", path(QStringLiteral("month-totals")), {{QStringLiteral("items"), items}});
    // The same items inside an object are refused as malformed JSON (400), before any validation
    // of the entries.
    ASSERT_EQ(wrapped.status, 400) << wrapped.body.toStdString();
    EXPECT_EQ(wrapped.json().value(QStringLiteral("code")).toString(), QStringLiteral("bad_json"));
    EXPECT_TRUE(period(grid()).value(QStringLiteral("id")).isNull()) << "a refused body starts nothing";
    const Reply bare = setTotals(items);
    ASSERT_EQ(bare.status, 200) << bare.body.toStdString();
    EXPECT_EQ(text(totals(bare.json()), "fact"), QStringLiteral("12"));
}

TEST_F(TimesheetTest, AClosedMonthRefusesChangesUntilReopenedWithABasis) {
    byShift();
    const QJsonObject before =
        setCells({cell(first, QStringLiteral("2026-08-01"), QStringLiteral("12"))}).json();
    const QString timekeeper = tokenOf(QStringLiteral("timekeeper"));
    // version − 1 is the version before the last cell write, so closing against it is a conflict.
    const Reply stale = sendJson("POST", path(QStringLiteral("close")),
                                 {{QStringLiteral("version"), version(before) - 1}}, timekeeper);
    EXPECT_EQ(stale.status, 409);
    // Closing is done by the timekeeper role with the current version.
    const Reply closed = sendJson("POST", path(QStringLiteral("close")),
                                  {{QStringLiteral("version"), version(before)}}, timekeeper);
    ASSERT_EQ(closed.status, 200) << closed.body.toStdString();
    const QJsonObject shut = closed.json();
    EXPECT_EQ(text(period(shut), "status"), QStringLiteral("closed"));
    EXPECT_FALSE(text(period(shut), "closed_by_name").isEmpty());
    EXPECT_FALSE(shut.value(QStringLiteral("can_edit")).toBool());
    EXPECT_FALSE(text(shut, "blocked_reason").isEmpty());

    // The initializer list sends all six requests, in order, before the loop checks any reply.
    // Every command that writes to the month is refused with period_closed, including the override
    // and the plan commands.
    for (const Reply& refused :
         {setCells({cell(first, QStringLiteral("2026-08-02"), QStringLiteral("12"))}),
          sendJson("PUT", path(QStringLiteral("cell")),
                   cell(first, QStringLiteral("2026-08-02"), QStringLiteral("12"))),
          switchMode(QStringLiteral("month_total"), version(shut)),
          send("POST", path(QStringLiteral("generate"))), send("POST", path(QStringLiteral("fill-by-plan"))),
          setOverride(QStringLiteral("100"))}) {
        EXPECT_EQ(refused.status, 409) << refused.body.toStdString();
        EXPECT_EQ(text(refused.json(), "code"), QStringLiteral("period_closed"));
    }
    EXPECT_EQ(text(totals(grid()), "fact"), QStringLiteral("12"));
    // The refused override left the norm at the computed 372.
    EXPECT_EQ(text(totals(grid()), "norm"), QStringLiteral("372")) << "the norm did not move";

    // Reopening is the administrator's, and takes a basis of at least three characters.
    const auto reopen = [&](const QJsonValue& basis, const QString& token = {}) {
        return sendJson("POST", path(QStringLiteral("reopen")),
                        {{QStringLiteral("version"), version(shut)}, {QStringLiteral("basis"), basis}},
                        token);
    };
    // The timekeeper who closed the month gets 403 on reopening, even with a valid basis.
    EXPECT_EQ(reopen(QStringLiteral("табельщик ошибся"), timekeeper).status, 403);
    // The first basis trims to two characters, one short of the minimum of three. A null basis is
    // refused with the same message.
    for (const QJsonValue& basis : {QJsonValue(QStringLiteral("  ок  ")), QJsonValue(QJsonValue::Null)}) {
        const Reply refused = reopen(basis);
        EXPECT_EQ(refused.status, 422);
        EXPECT_EQ(
            refused.json()
                .value(QStringLiteral("fields"))
                .toObject()
                .value(QStringLiteral("basis"))
                .toString(),
            QStringLiteral("Основание обязательно: без него в журнале останется отмена без единого слова о "
                           "том, почему."));
    }
    // The refused reopen attempts left no audit record.
    EXPECT_EQ(auditCount(QStringLiteral("reopen")), 0);
    // The basis is trimmed before it is stored, both in the period and in the audit log.
    const Reply reopened = reopen(QStringLiteral("  табельщик ошибся в часах  "));
    ASSERT_EQ(reopened.status, 200) << reopened.body.toStdString();
    EXPECT_EQ(text(period(reopened.json()), "status"), QStringLiteral("draft"));
    EXPECT_EQ(text(period(reopened.json()), "reopen_basis"), QStringLiteral("табельщик ошибся в часах"));
    EXPECT_TRUE(reopened.json().value(QStringLiteral("can_edit")).toBool());
    EXPECT_EQ(sqlColumn(QStringLiteral(
                  "SELECT basis FROM audit_log WHERE entity = 'timesheet' AND action = 'reopen'")),
              QStringList{QStringLiteral("табельщик ошибся в часах")});
    // After reopening, the same cell write that got 409 while closed is accepted.
    EXPECT_EQ(setCells({cell(first, QStringLiteral("2026-08-02"), QStringLiteral("12"))}).status, 200);
}

TEST_F(TimesheetTest, AScheduleIsBuiltFromThePostsRegimeAndFilledWhereNothingIsRecorded) {
    byShift();
    // Two days on, two off, counted from each person's first day: the first from 1 July works 16 days of
    // August (the 2nd, 3rd, 6th, 7th, …), the second from the 10th works 12 (the 10th, 11th, 14th, 15th, …).
    ASSERT_EQ(setCells({cell(first, QStringLiteral("2026-08-02"), QJsonValue(QJsonValue::Null),
                             QStringLiteral("absent"))})
                  .status,
              200);
    // 16 + 12 = 28 planned days. The 2nd already holds a mark, so 27 planned cells are created and
    // 1 is skipped.
    const Reply built = send("POST", path(QStringLiteral("generate")));
    ASSERT_EQ(built.status, 200) << built.body.toStdString();
    EXPECT_EQ(built.json().value(QStringLiteral("created")).toInt(), 27);
    EXPECT_EQ(built.json().value(QStringLiteral("skipped")).toInt(), 1);
    EXPECT_TRUE(built.json().value(QStringLiteral("rows_without_schedule")).toArray().isEmpty());
    const QJsonObject planned = grid();
    EXPECT_EQ(text(dayCell(planned, second, QStringLiteral("2026-08-14")), "planned_hours"),
              QStringLiteral("12"));
    // Generation sets planned_hours only; recorded hours stay null until filled or typed.
    EXPECT_TRUE(
        dayCell(planned, second, QStringLiteral("2026-08-14")).value(QStringLiteral("hours")).isNull());
    // The 10th is a planned day for the second person, now given 10 hours by hand.
    ASSERT_EQ(setCells({cell(second, QStringLiteral("2026-08-10"), QStringLiteral("10"))}).status, 200);

    // Filling copies plan into days with nothing recorded: 28 planned days, minus the absence on
    // the 2nd and the hand-typed 10th, gives 26.
    const Reply filled = send("POST", path(QStringLiteral("fill-by-plan")));
    ASSERT_EQ(filled.status, 200) << filled.body.toStdString();
    EXPECT_EQ(filled.json().value(QStringLiteral("filled")).toInt(), 26);
    // 26 filled days of 12 hours and the 10 typed by hand; the absence stays an absence.
    EXPECT_EQ(text(filled.json().value(QStringLiteral("totals")).toObject(), "fact"), QStringLiteral("322"));
    EXPECT_EQ(text(dayCell(grid(), first, QStringLiteral("2026-08-02")), "mark"), QStringLiteral("absent"));
    // A second fill finds no empty planned day and fills 0, so repeating it changes nothing.
    EXPECT_EQ(
        send("POST", path(QStringLiteral("fill-by-plan"))).json().value(QStringLiteral("filled")).toInt(), 0);
}

TEST_F(TimesheetTest, AFieldManagerKeepsOnlyHisOwnSites) {
    const QString senior = tokenOf(QStringLiteral("senior"));
    // The senior's list for August holds exactly the active sites bound to that user in
    // user_sites.
    const QJsonArray own = list(QStringLiteral("/api/v1/timesheets?year=2026&month=8"), senior);
    const QStringList allowed =
        sqlColumn(QStringLiteral("SELECT us.site_id FROM user_sites us JOIN users u ON u.id = us.user_id "
                                 "JOIN sites s ON s.id = us.site_id"
                                 " WHERE u.login = 'senior' AND s.is_active = 1"));
    ASSERT_FALSE(allowed.isEmpty());
    EXPECT_EQ(own.size(), allowed.size());
    for (const QJsonValue& p : own) {
        EXPECT_TRUE(allowed.contains(text(p.toObject(), "site_id")));
    }
    // The fixture's new site is not bound to the senior, and it answers 404, not 403, both for
    // reading and for writing.
    EXPECT_EQ(client->get(path(QStringLiteral("grid")), senior).status, 404);
    EXPECT_EQ(setCells({cell(first, QStringLiteral("2026-08-01"), QStringLiteral("12"))}, senior).status,
              404);
    EXPECT_EQ(client->get(path(QStringLiteral("grid"), allowed.first()), senior).status, 200);
    // A role without the timesheet refuses by the right itself.
    EXPECT_EQ(client->get(path(QStringLiteral("grid")), tokenOf(QStringLiteral("hr"))).status, 403);
}

TEST_F(TimesheetTest, TheStaffingReportAndTheDashboardTakeTheTimesheetsHours) {
    const auto report = [&](const QString& query) {
        const Reply reply = client->get(QStringLiteral("/api/v1/reports/staffing?%1").arg(query), admin);
        EXPECT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
        return reply.json().value(QStringLiteral("items")).toArray();
    };
    const auto understaffed = [&] {
        const Reply reply =
            client->get(QStringLiteral("/api/v1/accountable/dashboard?year=2026&month=8"), admin);
        EXPECT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
        return reply.json().value(QStringLiteral("understaffed_hours")).toObject();
    };
    const QString ours = QStringLiteral("year=2026&month=8&site_id=%1").arg(site);
    // Before any timesheet exists, the report's fact is null (unknown), not zero.
    EXPECT_TRUE(report(ours).first().toObject().value(QStringLiteral("fact_hours")).isNull())
        << "no timesheet: unknown, not zero";
    EXPECT_EQ(text(understaffed(), "state"), QStringLiteral("unknown")) << "no month of August was started";
    byShift();
    ASSERT_EQ(setCells({cell(first, QStringLiteral("2026-08-01"), QStringLiteral("12")),
                        cell(second, QStringLiteral("2026-08-10"), QStringLiteral("7.25"))})
                  .status,
              200);
    const QJsonObject item = report(ours).first().toObject();
    // The report's fact is the timesheet fact: 12 + 7.25 = 19.25. The deficit is 372 − 19.25 =
    // 352.75.
    EXPECT_EQ(text(item, "fact_hours"), QStringLiteral("19.25"));
    EXPECT_EQ(text(item, "deficit_hours"), QStringLiteral("352.75"));
    // The only started August: 352.75 hours short, shown in whole hours.
    const QJsonObject tile = understaffed();
    EXPECT_EQ(text(tile, "state"), QStringLiteral("value"));
    // 352.75 is shown as the whole number 353.
    EXPECT_EQ(tile.value(QStringLiteral("count")).toInteger(), 353);
    // Overtime is negative.
    ASSERT_EQ(setOverride(QStringLiteral("10")).status, 200);
    // With the norm overridden to 10, the gap is 10 − 19.25 = −9.25, shown as −9.
    EXPECT_EQ(understaffed().value(QStringLiteral("count")).toInteger(), -9);

    // The generated months: the report's fact is each site's timesheet fact.
    const QDate today = QDate::currentDate();
    // The current month is used because its timesheets come from generated data rather than from
    // this fixture.
    const QString month = QStringLiteral("year=%1&month=%2").arg(today.year()).arg(today.month());
    const QJsonArray periods = list(QStringLiteral("/api/v1/timesheets?%1").arg(month));
    ASSERT_GT(periods.size(), 10);
    int compared = 0;
    for (const QJsonValue& p : periods) {
        const QJsonObject sheet = p.toObject();
        // Periods with a null id were never started and are skipped. Once five are compared, the
        // rest are skipped too.
        if (sheet.value(QStringLiteral("id")).isNull() || compared >= 5) {
            continue;
        }
        // Filtered by one site, the report has exactly one item, and its fact must equal that
        // site's timesheet total.
        const QJsonArray one = report(month + QStringLiteral("&site_id=") + text(sheet, "site_id"));
        ASSERT_EQ(one.size(), 1);
        EXPECT_EQ(text(one.first().toObject(), "fact_hours"),
                  text(sheet.value(QStringLiteral("totals")).toObject(), "fact"));
        ++compared;
    }
    // Fails if fewer than five started timesheets exist in the current month.
    EXPECT_EQ(compared, 5);
}

} // namespace
} // namespace demo::testing
