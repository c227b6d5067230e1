// Pay sheets in the store: a month generated from the assignments and one sheet recalculated from the
// timesheet, the tariff history, advances, debts, typed cells and the linked official period, over a small
// organisation in memory.
#include "rules/payroll_store.h"
#include "seed/seed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace demo::payroll {
namespace {

// Fixture giving each test its own in-memory database with one small organisation for August 2026.
// Money columns hold hundredths of the currency unit: the expectations read 8 500 000 as 85 000
// and 373 208 as 3 732,08. Hours are decimal strings such as '12.5'.
class PayrollStoreTest : public ::testing::Test {
  protected:
    // The statements run in the listed order because later rows name ids from earlier ones. For
    // example, sites name the customer and legal entities, and assignments name posts, sites and
    // employees.
    void SetUp() override {
        auto opened = Database::open(QStringLiteral(":memory:"));
        // A fatal assertion in SetUp stops the fixture, and googletest then skips the test body,
        // so no test runs against a missing database.
        ASSERT_TRUE(opened.ok());
        db = std::move(opened).value();
        // Figures the tests depend on. The warehouse norm for August is 558 hours, from
        // norm_overrides. The port's 372 comes from each assignment's norm_hours. a1's change
        // effective 1 September turns the 8 500 000 in force for August into 9 000 000. Only
        // tranches with paid_at set count as paid, so or1 has 100 000 paid out of 300 000. e2's 10
        // % writ turns 1 000 000 into 900 000. Of e1's four advances only ra1 is uncancelled, in
        // le1 and in August. d2 is suspended.
        for (
            const char* sql : {
                "INSERT INTO legal_entities (id, name, short_name) VALUES ('le1', 'ООО Альфа', 'Альфа'),"
                " ('le2', 'ООО Бета', 'Бета')",
                "INSERT INTO customers (id, name, search_text, created_at) VALUES ('c', 'Заказчик', '', 0)",
                "INSERT INTO payroll_templates (id, code, title, is_default) VALUES ('t', 'd', 'Объектовая', "
                "1)",
                "INSERT INTO payroll_columns (code, title, kind, behaviour, sort_order) VALUES"
                " ('bonus', 'Премия', 'accrual', 'input', 1), ('fine', 'Штрафы', 'deduction', 'input', 2)",
                "INSERT INTO sites (id, name, customer_id, legal_entity_id, search_text, is_active) VALUES"
                " ('s1', 'Склад', 'c', 'le1', '', 1), ('s2', 'Порт', 'c', 'le1', '', 1),"
                " ('s3', 'Пустой', 'c', 'le2', '', 1), ('s4', 'Закрытый', 'c', 'le1', '', 0)",
                "INSERT INTO posts (id, site_id, name, hours_per_day) VALUES ('p1', 's1', 'КПП', '24'),"
                " ('p2', 's2', 'Причал', '12')",
                "INSERT INTO norm_overrides (site_id, year, month, hours) VALUES ('s1', 2026, 8, '558')",
                "INSERT INTO employees (id, last_name, first_name, status, search_text, created_at) VALUES"
                " ('e1', 'Алексеев', 'Антон', 'on_shift', '', 0), ('e2', 'Борисов', 'Борис', 'on_shift', '', "
                "0),"
                " ('e3', 'Васильев', 'Василий', 'on_shift', '', 0)",
                // e1 on the warehouse since January; his tariff goes up in September, after the month.
                // e2 on the warehouse for the second legal entity from the 10th and on the port from the 1st.
                // e3 left the warehouse in July and came to the port on the 5th.
                "INSERT INTO assignments (id, employee_id, post_id, site_id, legal_entity_id, date_from, "
                "date_to,"
                " rate_mode, period_amount, norm_hours, hourly_rate, created_at) VALUES"
                " ('a1', 'e1', 'p1', 's1', 'le1', '2026-01-01', NULL, 'by_period', 9000000, NULL, NULL, 0),"
                " ('a2', 'e2', 'p1', 's1', 'le2', '2026-08-10', NULL, 'by_period', 3720000, '372', NULL, 0),"
                " ('a3', 'e2', 'p2', 's2', 'le1', '2026-08-01', NULL, 'by_period', 6000000, '372', NULL, 0),"
                " ('a4', 'e3', 'p1', 's1', 'le1', '2026-07-01', '2026-07-31', 'direct', NULL, NULL,"
                " '165.000000', 0),"
                " ('a5', 'e3', 'p2', 's2', 'le1', '2026-08-05', NULL, 'direct', NULL, NULL, '165.000000', 0)",
                "INSERT INTO assignment_rate_changes (id, assignment_id, effective_from, rate_mode, "
                "period_amount,"
                " old_rate_mode, old_period_amount, changed_at) VALUES"
                " ('rc', 'a1', '2026-09-01', 'by_period', 9000000, 'by_period', 8500000, 0)",
                // The warehouse keeps its month by shift, the port as month totals.
                "INSERT INTO timesheet_periods (id, site_id, year, month, status, entry_mode, created_at) "
                "VALUES"
                " ('ts1', 's1', 2026, 8, 'draft', 'by_shift', 0), ('ts2', 's2', 2026, 8, 'draft', "
                "'month_total', 0)",
                "INSERT INTO timesheet_cells (period_id, assignment_id, work_date, hours, mark) VALUES"
                " ('ts1', 'a1', '2026-08-01', '12', 'worked'), ('ts1', 'a1', '2026-08-02', '12.5', 'worked'),"
                " ('ts1', 'a1', '2026-08-03', NULL, 'absent'), ('ts1', 'a2', '2026-08-11', '10', 'worked')",
                "INSERT INTO timesheet_month_totals (period_id, assignment_id, hours) VALUES ('ts2', 'a3', "
                "'100')",
                // The official period linked to August: e1 was paid 1 000 of 3 000; e2 400 of 9 000 after a
                // 10 % writ; a row carried into e1 is not his own and stays out; e3 has no row.
                "INSERT INTO official_periods (id, date_from, date_to, payroll_year, payroll_month, status,"
                " created_at) VALUES ('op', '2026-07-15', '2026-08-15', 2026, 8, 'open', 0)",
                "INSERT INTO official_rows (id, period_id, employee_id, gross, writ_percent, state,"
                " is_carried_in, created_at) VALUES ('or1', 'op', 'e1', 300000, NULL, 'can_pay', 0, 0),"
                " ('or1c', 'op', 'e1', 99900, NULL, 'can_pay', 1, 0),"
                " ('or2', 'op', 'e2', 1000000, '10', 'can_pay', 0, 0)",
                "INSERT INTO official_tranches (id, row_id, kind, amount, paid_at, created_at) VALUES"
                " ('t1', 'or1', 'main', 100000, 1, 0), ('t2', 'or1', 'weekly', 50000, NULL, 0),"
                " ('t3', 'or2', 'main', 400000, 1, 0), ('t4', 'or1c', 'main', 99900, 1, 0)",
                // Advances: only e1's accepted one of August in the first legal entity counts.
                "INSERT INTO accountable_persons (id, employee_id, level, created_at) VALUES ('ap', 'e2', "
                "'x', 0)",
                "INSERT INTO expense_categories (id, code, title, kind) VALUES ('cat', 'adv', 'Аванс', "
                "'expense')",
                "INSERT INTO expense_claims (id, person_id, category_id, legal_entity_id, title, amount, "
                "status,"
                " created_at) VALUES ('cl', 'ap', 'cat', 'le1', 'Аванс', 0, 'accepted', 0)",
                "INSERT INTO recipient_advances (id, claim_id, employee_id, legal_entity_id, amount, year, "
                "month,"
                " created_at, cancelled_at) VALUES ('ra1', 'cl', 'e1', 'le1', 50000, 2026, 8, 0, NULL),"
                " ('ra2', 'cl', 'e1', 'le1', 999900, 2026, 8, 0, 5), ('ra3', 'cl', 'e1', 'le2', 70000, 2026, "
                "8,"
                " 0, NULL), ('ra4', 'cl', 'e1', 'le1', 80000, 2026, 7, 0, NULL)",
                "INSERT INTO debt_types (code, title) VALUES ('license', 'Удостоверение'), ('uniform', "
                "'Форма')",
                "INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, initial_amount, outstanding,"
                " schedule_value, status, origin, created_at) VALUES"
                " ('d1', 'e1', 'le1', 'license', 300000, 300000, 100000, 'active', 'manual', 1),"
                " ('d2', 'e1', 'le1', 'uniform', 50000, 50000, NULL, 'suspended', 'manual', 0)",
            }) {
            // Converted from UTF-8 because many literals hold Cyrillic names and titles that the
            // later assertions compare.
            db->run(QString::fromUtf8(sql));
        }
    }

    // Generates August 2026 as user "u" at time 1000. An empty site list means every site, as the
    // first test's full run shows. Ids come from the shared ids counter as id1, id2 and so on, so
    // repeated calls within one test never reuse an id.
    GenerateReport generate(QStringList sites = {}) {
        return generateMonth(*db, {2026, 8, sites, QString(), QStringLiteral("u"), 1000},
                             [this] { return QStringLiteral("id%1").arg(++ids); });
    }

    // Looks up the sheet of one site and legal entity pair. Generation makes one sheet per pair,
    // so the tests use this to find each sheet after generate().
    QString sheetOf(const char* site, const char* entity) {
        return db
            ->scalar(QStringLiteral("SELECT id FROM payrolls WHERE site_id = :s AND legal_entity_id = :le"),
                     {{QStringLiteral(":s"), QString::fromLatin1(site)},
                      {QStringLiteral(":le"), QString::fromLatin1(entity)}})
            .toString();
    }

    // Reads one column of one person's line in a sheet. A column name cannot be a bound parameter,
    // so it is spliced into the SQL text, while the sheet and employee are bound.
    QVariant personValue(const QString& sheet, const char* employee, const char* column) {
        return db->scalar(
            QStringLiteral("SELECT %1 FROM payroll_employees WHERE payroll_id = :p AND employee_id = :e")
                .arg(QString::fromLatin1(column)),
            {{QStringLiteral(":p"), sheet}, {QStringLiteral(":e"), QString::fromLatin1(employee)}});
    }

    // Owned by the fixture and replaced in every SetUp, so no test sees another's writes.
    std::unique_ptr<Database> db;
    // Counter behind generate's id source. It runs across calls within one test.
    int ids = 0;
};

// Generation makes one sheet per active site and legal entity pair, skips pairs that already have
// one, and fixes the tariff on each row.
TEST_F(PayrollStoreTest, AMonthGetsASheetPerSiteAndLegalEntityAndAnExistingOneIsSkipped) {
    // s3 has no posts or assignments. The run still makes its sheet, taking the legal entity from
    // the site itself.
    const GenerateReport empty = generate({QStringLiteral("s3")});
    EXPECT_EQ(empty.created, 1);
    ASSERT_EQ(empty.sites.size(), 1u);
    EXPECT_EQ(empty.sites[0].legalEntityId, QStringLiteral("le2")) << "a site without people: its own entity";
    EXPECT_EQ(empty.sites[0].rows, 0);

    const GenerateReport month = generate();
    // Created pairs are s1/le1 for a1, s1/le2 for a2 and s2/le1 for a3 and a5. s3 already exists
    // and is the one skip. s4 is inactive and is left out.
    EXPECT_EQ(month.created, 3) << "the warehouse twice (two legal entities) and the port";
    EXPECT_EQ(month.skipped, 1);
    // The four rows are a1, a2, a3 and a5. a4 ended on 31 July.
    EXPECT_EQ(month.rows, 4) << "e3's July assignment on the warehouse does not overlap August";
    // The four people are e1, e2 on the warehouse for le2, and e2 and e3 on the port.
    EXPECT_EQ(month.employees, 4) << "e2 counted in both of his sheets";
    for (const GeneratedSite& s : month.sites) {
        EXPECT_NE(s.siteId, QStringLiteral("s4")) << "a closed site gets no sheet";
        // Each site entry is either created with no reason, or not created with a reason.
        EXPECT_EQ(s.created, s.reason.isEmpty()) << s.siteName.toStdString();
        if (s.siteId == QLatin1String("s3")) {
            EXPECT_FALSE(s.created);
            EXPECT_EQ(s.payrollId, empty.sites[0].payrollId);
            EXPECT_TRUE(s.reason.contains(QStringLiteral("уже заведена"))) << s.reason.toStdString();
        }
    }
    EXPECT_EQ(generate().created, 0) << "a second run makes nothing";
    // The s3 sheet from the first call plus the three from the full run. The third run added none.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM payrolls")).toInt(), 4);

    // The row carries the tariff in force on the month's first day, not the later one on the assignment.
    QSqlQuery row =
        db->run(QStringLiteral("SELECT r.period_amount, r.rate_mode, r.post_name, p.status,"
                               " p.template_id, p.norm_hours, p.calculated_at FROM payroll_rows r"
                               " JOIN payrolls p ON p.id = r.payroll_id WHERE r.assignment_id = 'a1'"));
    ASSERT_TRUE(row.next());
    // The rate change on a1 takes effect on 1 September and records 8 500 000 as the old amount,
    // so August keeps that figure.
    EXPECT_EQ(row.value(0).toLongLong(), 8'500'000);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("by_period"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("КПП"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("draft"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("t"));
    // The sheet takes the warehouse's August override of 558 hours.
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("558"));
    EXPECT_TRUE(row.value(6).isNull()) << "nothing is calculated at generation";
}

// Recalculation of one sheet gathers hours, tariffs, typed cells, the official period, advances
// and debts into person lines and sheet totals.
TEST_F(PayrollStoreTest, RecalculationReadsEveryInputAndWritesOneAuditEntry) {
    generate();
    const QString warehouse = sheetOf("s1", "le1");
    const QString warehouseBeta = sheetOf("s1", "le2");
    const QString port = sheetOf("s2", "le1");

    // e1: 85 000 × 24,5 h ÷ 558 h = 3 732,08 plus a typed bonus of 2 000; the official 1 000 paid and 2 000
    // left; the advance 500; the licence debt by its schedule 1 000 (the suspended uniform is not withheld).
    db->run(QStringLiteral("INSERT INTO payroll_cells (payroll_employee_id, column_code, amount, updated_at)"
                           " SELECT id, 'bonus', 200000, 0 FROM payroll_employees WHERE employee_id = 'e1'"));
    // Only e1 works on the warehouse for le1. Hours are 12 + 12,5 + the NULL absent day = 24,5.
    // Then 8 500 000 × 24,5 ÷ 558 = 373 207,9, which rounds to 373 208.
    const RecalcReport r = recalculate(*db, warehouse, QStringLiteral("u"), 2000);
    EXPECT_EQ(r.employees, 1);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(r.accrued, 373'208);
    // The typed bonus reaches the payout but not accrued. The whole official gross of 300 000
    // comes off, paid or not, along with the advance of 50 000 and the scheduled 100 000, giving
    // 123 208.
    EXPECT_EQ(r.totalPayout, 573'208 - 300'000 - 50'000 - 100'000);
    EXPECT_EQ(r.configVersion, QString::fromLatin1(kConfigVersion));
    EXPECT_TRUE(r.review.empty());
    EXPECT_EQ(personValue(warehouse, "e1", "official_paid").toLongLong(), 100'000);
    // The rest is the gross 300 000 less the 100 000 paid tranche. The unpaid weekly tranche and
    // the carried-in row do not count.
    EXPECT_EQ(personValue(warehouse, "e1", "official_rest").toLongLong(), 200'000);
    EXPECT_EQ(personValue(warehouse, "e1", "advance_total").toLongLong(), 50'000);
    EXPECT_EQ(QJsonDocument::fromJson(personValue(warehouse, "e1", "amounts").toByteArray()).object(),
              (QJsonObject{{QStringLiteral("bonus"), 200'000}, {QStringLiteral("certificate"), 100'000}}));
    const QJsonArray withheld =
        QJsonDocument::fromJson(personValue(warehouse, "e1", "withholdings").toByteArray()).array();
    // The suspended d2 gets no entry, so only d1 is withheld.
    ASSERT_EQ(withheld.size(), 1);
    EXPECT_EQ(withheld[0].toObject().value(QStringLiteral("debt_id")).toString(), QStringLiteral("d1"));
    QSqlQuery head =
        db->run(QStringLiteral("SELECT official_period_id, config_version, accrued, total_payout,"
                               " fact_hours, calculated_at FROM payrolls WHERE id = :p"),
                {{QStringLiteral(":p"), warehouse}});
    ASSERT_TRUE(head.next());
    // The sheet links to the official period whose payroll month is August 2026.
    EXPECT_EQ(head.value(0).toString(), QStringLiteral("op"));
    EXPECT_EQ(head.value(1).toString(), QString::fromLatin1(kConfigVersion));
    EXPECT_EQ(head.value(2).toLongLong(), r.accrued);
    EXPECT_EQ(head.value(3).toLongLong(), r.totalPayout);
    // Stored as a decimal string, the sum of the timesheet hours.
    EXPECT_EQ(head.value(4).toString(), QStringLiteral("24.5"));
    EXPECT_EQ(head.value(5).toLongLong(), 2000);
    // A single recalculation leaves exactly one audit entry for this sheet.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM audit_log WHERE entity = 'payroll'"
                                        " AND entity_id = :p AND action = 'recalculate'"),
                         {{QStringLiteral(":p"), warehouse}})
                  .toInt(),
              1);

    // Hours set in the sheet win over the timesheet; the timesheet is read again otherwise.
    db->run(QStringLiteral("UPDATE payroll_rows SET hours_set = '558' WHERE assignment_id = 'a1'"));
    // With hours_set equal to the norm, the row accrues its full tariff: 8 500 000 × 558 ÷ 558.
    EXPECT_EQ(recalculate(*db, warehouse, QString(), 3000).accrued, 8'500'000);
    db->run(QStringLiteral("UPDATE payroll_rows SET hours_set = NULL WHERE assignment_id = 'a1'"));
    db->run(QStringLiteral("UPDATE timesheet_cells SET hours = '24' WHERE assignment_id = 'a1'"
                           " AND work_date = '2026-08-02'"));
    // With hours_set cleared, the timesheet is read again: 12 + 24 = 36 hours, and 8 500 000 × 36
    // ÷ 558 = 548 387,1, rounded down.
    EXPECT_EQ(recalculate(*db, warehouse, QString(), 4000).accrued, 548'387) << "85 000 × 36 ÷ 558";

    // e2 works for two legal entities: the port sheet (the first entity) leaves his official part to the
    // warehouse sheet of his later assignment; there the official part is above what he earned.
    const RecalcReport portReport = recalculate(*db, port, QString(), 5000);
    EXPECT_EQ(portReport.accrued, 1'612'903) << "60 000 × 100 ÷ 372; e3 has no hours yet";
    EXPECT_EQ(portReport.totalPayout, 1'612'903);
    // e2's official part belongs to his le2 warehouse sheet, and this line points there.
    EXPECT_EQ(personValue(port, "e2", "official_home_payroll_id").toString(), warehouseBeta);
    EXPECT_EQ(personValue(port, "e2", "is_entity_home").toInt(), 1);
    EXPECT_EQ(personValue(port, "e3", "no_official_row").toInt(), 1);
    // One review entry per person: e2's points at the le2 warehouse sheet by site and entity name,
    // and e3's has two notes.
    ASSERT_EQ(portReport.review.size(), 2u);
    EXPECT_TRUE(portReport.review[0].notes.join(QLatin1Char(' ')).contains(QStringLiteral("«Склад, Бета»")))
        << portReport.review[0].notes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(portReport.review[1].notes.size(), 2) << "no hours, and absent from the official period";

    // 3 720 000 × 10 ÷ 372 = 100 000. The official net after the writ is 900 000, well above that,
    // and the payout stops at 0.
    const RecalcReport beta = recalculate(*db, warehouseBeta, QString(), 6000);
    EXPECT_EQ(beta.accrued, 100'000) << "37 200 × 10 ÷ 372";
    EXPECT_EQ(beta.totalPayout, 0);
    EXPECT_EQ(personValue(warehouseBeta, "e2", "official_paid").toLongLong(), 400'000);
    // The rest is 900 000 after the writ less the 400 000 paid.
    EXPECT_EQ(personValue(warehouseBeta, "e2", "official_rest").toLongLong(), 500'000);
    EXPECT_EQ(personValue(warehouseBeta, "e2", "flag_zeroed_by_cascade").toInt(), 0)
        << "an official part above the accruals is a note, not the cascade flag";
}

// A tariff lowered in the sheet keeps the row's original tariff beside it, so the cost of the cut
// can be seen.
TEST_F(PayrollStoreTest, ARowWhoseTariffWasLoweredInTheSheetShowsWhatItWouldHaveAccrued) {
    generate();
    const QString warehouse = sheetOf("s1", "le1");
    // The tariff is cut from 8 500 000 to 8 000 000 and given a reason. Only a1 is changed.
    db->run(QStringLiteral(
        "UPDATE payroll_rows SET period_amount = 8000000, norm_hours = '558',"
        " rate_change_basis = 'Штраф заказчика за пост без охранника' WHERE assignment_id = 'a1'"));
    recalculate(*db, warehouse, QString(), 2000);
    QSqlQuery row = db->run(QStringLiteral("SELECT accrued, accrued_before_penalty, base_period_amount, rate"
                                           " FROM payroll_rows WHERE assignment_id = 'a1'"));
    ASSERT_TRUE(row.next());
    // 8 000 000 × 24,5 ÷ 558 = 351 254,5, recorded as 351 254.
    EXPECT_EQ(row.value(0).toLongLong(), 351'254) << "80 000 × 24,5 ÷ 558";
    EXPECT_EQ(row.value(1).toLongLong(), 373'208) << "85 000 × 24,5 ÷ 558, the tariff the row was made with";
    EXPECT_EQ(row.value(2).toLongLong(), 8'500'000);
    // The hourly rate has six decimals: 80 000 ÷ 558 = 143,3691756 rounds to 143.369176.
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("143.369176"));
    // a2's tariff was not changed, so it has no before-penalty figure.
    EXPECT_TRUE(db->scalar(QStringLiteral(
                               "SELECT accrued_before_penalty FROM payroll_rows WHERE assignment_id = 'a2'"))
                    .isNull());
}

// Approval numbers each sheet, withholds debts, and turns uncovered advances into new debts.
// Returning a sheet undoes that until a later sheet relies on it. Paying marks each person once.
TEST_F(PayrollStoreTest, ApprovalNumbersRepaysDebtsCarriesTheAdvanceAndThePayoutIsMarkedOnce) {
    // e3 was advanced 300 in August and earned nothing on the port yet.
    db->run(QStringLiteral(
        "INSERT INTO recipient_advances (id, claim_id, employee_id, legal_entity_id, amount, year,"
        " month, created_at) VALUES ('ra5', 'cl', 'e3', 'le1', 30000, 2026, 8, 0)"));
    // e2's payout application. Its last four digits should reach the payout fact.
    db->run(QStringLiteral("INSERT INTO payout_applications (id, employee_id, method, last4, created_at)"
                           " VALUES ('pa', 'e2', 'card', '1234', 0)"));
    generate();
    const QString warehouse = sheetOf("s1", "le1");
    const QString port = sheetOf("s2", "le1");
    const QString beta = sheetOf("s1", "le2");
    // Each sheet goes through recalculate, submit and second approval before approveSheet is
    // called below.
    for (const QString& sheet : {warehouse, port, beta}) {
        recalculate(*db, sheet, QString(), 2000);
        submitSheet(*db, sheet, QString(), 2100);
        secondApproveSheet(*db, sheet, QString(), 2200);
    }
    // e3 has a 30 000 advance and nothing accrued, so his line is zeroed and flagged.
    EXPECT_EQ(personValue(port, "e3", "flag_zeroed_by_cascade").toInt(), 1);
    int n = 0;
    const IdSource newIds = [&n] { return QStringLiteral("x%1").arg(++n); };
    // Numbers follow approval order within each legal entity and year: le1 gets 1 for the
    // warehouse and 2 for the port, and le2 starts again at 1.
    EXPECT_EQ(approveSheet(*db, warehouse, QStringLiteral("u"), 3000, newIds), 1);
    EXPECT_EQ(approveSheet(*db, port, QStringLiteral("u"), 3000, newIds), 2)
        << "numbered per legal entity and year";
    EXPECT_EQ(approveSheet(*db, beta, QStringLiteral("u"), 3000, newIds), 1)
        << "the other legal entity counts apart";

    // Without the bonus, e1 has 373 208 − 300 000 − 50 000 = 23 208 left. That is all that is
    // withheld from the 100 000 scheduled instalment.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT outstanding FROM debts WHERE id = 'd1'")).toLongLong(),
              300'000 - 23'208)
        << "3 732,08 less the official 3 000 and the advance 500 leaves 232,08 of the 1 000 due";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM debt_repayments WHERE debt_id = 'd1'")).toInt(),
              1);
    // Approving the port sheet turned e3's uncovered advance into one active debt of type advance,
    // tied to that sheet.
    QSqlQuery carried = db->run(QStringLiteral("SELECT employee_id, outstanding, status, debt_type FROM debts"
                                               " WHERE origin_payroll_id = :p"),
                                {{QStringLiteral(":p"), port}});
    ASSERT_TRUE(carried.next());
    EXPECT_EQ(carried.value(0).toString(), QStringLiteral("e3"));
    EXPECT_EQ(carried.value(1).toLongLong(), 30'000);
    EXPECT_EQ(carried.value(2).toString(), QStringLiteral("active"));
    EXPECT_EQ(carried.value(3).toString(), QStringLiteral("advance"));
    EXPECT_FALSE(carried.next());

    // A return cancels what the approval did; approved again, the sheet keeps its number.
    EXPECT_FALSE(returnSheetToWork(*db, port, QStringLiteral("часы пришли из табеля поздно"),
                                   QStringLiteral("u"), 3100, newIds));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT status FROM debts WHERE origin_payroll_id = :p"),
                         {{QStringLiteral(":p"), port}})
                  .toString(),
              QStringLiteral("annulled"));
    EXPECT_FALSE(returnSheetToWork(*db, warehouse, QStringLiteral("часы пришли из табеля поздно"),
                                   QStringLiteral("u"), 3100, newIds));
    // Returning the warehouse sheet puts d1 back to its full 300 000.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT outstanding FROM debts WHERE id = 'd1'")).toLongLong(),
              300'000);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT sum(amount) FROM debt_repayments WHERE debt_id = 'd1'"))
                  .toLongLong(),
              0)
        << "the repayment and its reversing entry";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT status FROM payrolls WHERE id = :p"),
                         {{QStringLiteral(":p"), port}})
                  .toString(),
              QStringLiteral("draft"));
    // The sheet was back in draft, so it is recalculated before being approved again. It keeps
    // number 2 and does not take 3.
    recalculate(*db, port, QString(), 3200);
    EXPECT_EQ(approveSheet(*db, port, QStringLiteral("u"), 3300, newIds), 2);
    // The first carried debt is annulled and the second approval makes one new active one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM debts WHERE origin_payroll_id = :p AND status ="
                                        " 'active'"),
                         {{QStringLiteral(":p"), port}})
                  .toInt(),
              1);
    // Once a later sheet withholds that advance debt, the return is refused and names it.
    db->run(QStringLiteral(
                "INSERT INTO debt_repayments (id, debt_id, payroll_id, payroll_employee_id, amount,"
                " created_at) SELECT 'later', d.id, :w, pe.id, 100, 0 FROM debts d, payroll_employees pe"
                " WHERE d.origin_payroll_id = :p AND d.status = 'active' AND pe.payroll_id = :w"),
            {{QStringLiteral(":p"), port}, {QStringLiteral(":w"), warehouse}});
    const auto refused = returnSheetToWork(*db, port, QStringLiteral("часы пришли из табеля поздно"),
                                           QStringLiteral("u"), 3400, newIds);
    ASSERT_TRUE(refused);
    // The refusal names the sheet that withheld the debt by its site name, and the port sheet
    // stays approved.
    EXPECT_TRUE(refused->contains(QStringLiteral("«Склад»"))) << refused->toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT status FROM payrolls WHERE id = :p"),
                         {{QStringLiteral(":p"), port}})
                  .toString(),
              QStringLiteral("approved"));

    // Returns how many people were marked. Only e2 has a positive total, and his fact takes the
    // last four digits from his application.
    EXPECT_EQ(markSheetPaid(*db, port, QDate(2026, 9, 8), QStringLiteral("u"), 4000, newIds), 1)
        << "e3's zero total is not marked";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT last4 FROM payout_facts")).toString(),
              QStringLiteral("1234"));
    // Marking again on another date adds nothing, and the sheet is left paid.
    EXPECT_EQ(markSheetPaid(*db, port, QDate(2026, 9, 9), QStringLiteral("u"), 5000, newIds), 0)
        << "a person already marked is not marked twice";
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT status FROM payrolls WHERE id = :p"),
                         {{QStringLiteral(":p"), port}})
                  .toString(),
              QStringLiteral("paid"));
}

// An administrative sheet is created from salary rows, at most one per legal entity and month.
TEST_F(PayrollStoreTest, OneAdministrativeSheetPerLegalEntityAndMonth) {
    int n = 0;
    const IdSource newIds = [&n] { return QStringLiteral("adm%1").arg(++n); };
    const std::vector<SalaryRow> rows = {{QStringLiteral("e1"), 85'000'00, QStringLiteral("Бухгалтер")}};
    // 85'000'00 is 85 000 written in hundredths. An empty result means creation was refused.
    const auto sheet =
        createAdministrativeSheet(*db, 2026, 8, QStringLiteral("le1"), rows, QString(), 1, newIds);
    ASSERT_TRUE(sheet);
    // The second sheet for le1 in August is refused, while le2 gets its own.
    EXPECT_FALSE(createAdministrativeSheet(*db, 2026, 8, QStringLiteral("le1"), rows, QString(), 2, newIds));
    EXPECT_TRUE(createAdministrativeSheet(*db, 2026, 8, QStringLiteral("le2"), rows, QString(), 3, newIds));
    const RecalcReport r = recalculate(*db, *sheet, QString(), 4);
    EXPECT_EQ(r.accrued, 85'000'00);
    // This test generates no site sheets, so e1's whole official gross, the advance and the full
    // scheduled instalment all come off this sheet.
    EXPECT_EQ(r.totalPayout, 85'000'00 - 300'000 - 50'000 - 100'000) << "the official part, advance and debt";
}

// Against the seeded catalogue: the default template's column count, a deduction column for each
// debt type, and the number of typed accrual columns.
TEST(PayrollCatalogue, TheFullTemplateHasEveryColumnADebtCanLandIn) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    seed::World world;
    const seed::SeedOptions options{7, 1, QDate(2026, 7, 21), 1'784'600'000'000};
    seed::seedAccessCatalogue(db);
    seed::seedCatalogues(db, world, options);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM payroll_template_columns tc JOIN payroll_templates t"
                                 " ON t.id = tc.template_id WHERE t.is_default = 1"))
            .toInt(),
        23);
    // debtColumn maps a debt type to the column where its withholding lands. Each of these types
    // must map to a column that exists and is a deduction.
    for (const char* type :
         {"uniform", "ticket", "training", "license", "loan", "accountable_balance", "other"}) {
        const QString column = debtColumn(QString::fromLatin1(type));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT kind FROM payroll_columns WHERE code = :c"),
                            {{QStringLiteral(":c"), column}})
                      .toString(),
                  QStringLiteral("deduction"))
            << type;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM payroll_columns WHERE kind = 'accrual'"
                                       " AND behaviour = 'input'"))
                  .toInt(),
              6);
}

// Seeds a whole organisation and checks that each month has reached its stage and that the seeded
// figures agree with each other.
TEST(PayrollSeed, FourMonthsThroughTheirLifeCycleWithFiguresThatAddUp) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    seed::generate(db, {5, 1, QDate(2026, 7, 21), 1'784'600'000'000});
    // Runs a single-value query and reads it as a 64-bit integer.
    const auto count = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); };

    // July is being worked on, June is being decided, April and May are paid.
    QSqlQuery months = db.run(QStringLiteral("SELECT month, group_concat(DISTINCT status), count(*),"
                                             " sum(kind = 'admin'), count(calculated_at) FROM payrolls"
                                             " GROUP BY month ORDER BY month"));
    const std::vector<std::pair<int, QSet<QString>>> expected = {
        {4, {QStringLiteral("paid")}},
        {5, {QStringLiteral("paid")}},
        {6, {QStringLiteral("review"), QStringLiteral("approved")}},
        {7, {QStringLiteral("draft")}},
    };
    // The groups come back in month order, so each expected month is checked against the next row.
    for (const auto& [month, statuses] : expected) {
        ASSERT_TRUE(months.next());
        EXPECT_EQ(months.value(0).toInt(), month);
        // group_concat joins the statuses with commas. Compared as a set, their order does not
        // matter.
        const QStringList found = months.value(1).toString().split(QLatin1Char(','));
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()), statuses) << month;
        EXPECT_GE(months.value(2).toInt(), 50) << month;
        EXPECT_GE(months.value(3).toInt(), 1) << "an administrative sheet per legal entity";
        // July is still being worked on, so only some of its sheets are calculated. Every sheet of
        // the other months is.
        if (month == 7) {
            EXPECT_GT(months.value(4).toInt(), 0) << "partly calculated";
            EXPECT_LT(months.value(4).toInt(), months.value(2).toInt()) << "partly calculated";
        } else {
            EXPECT_EQ(months.value(4).toInt(), months.value(2).toInt()) << month;
        }
    }
    // A sheet's totals are its people's, and nobody is paid below zero.
    EXPECT_EQ(
        count("SELECT count(*) FROM payrolls p WHERE calculated_at IS NOT NULL AND total_payout <>"
              " (SELECT COALESCE(sum(total_payout), 0) FROM payroll_employees WHERE payroll_id = p.id)"),
        0);
    EXPECT_EQ(count("SELECT count(*) FROM payroll_employees WHERE total_payout < 0"), 0);
    // Every approved or paid sheet got a number.
    EXPECT_EQ(count("SELECT count(*) FROM payrolls WHERE status IN ('approved', 'paid') AND number IS NULL"),
              0);
    EXPECT_GT(count("SELECT count(*) FROM payroll_employees WHERE flag_zeroed_by_cascade = 1"), 0);
    // Every paid person with something to pay has exactly one mark, with the digits of his application.
    EXPECT_EQ(count("SELECT count(*) FROM payroll_employees pe JOIN payrolls p ON p.id = pe.payroll_id"
                    " WHERE p.status = 'paid' AND pe.total_payout > 0"),
              count("SELECT count(*) FROM payout_facts"));
    EXPECT_EQ(count("SELECT count(*) FROM payout_facts f JOIN payroll_employees pe ON pe.id ="
                    " f.payroll_employee_id WHERE f.amount <> pe.total_payout"),
              0);
    // More than half of the employees who are not fired have a current payout application.
    EXPECT_GT(count("SELECT count(*) FROM payout_applications WHERE is_current = 1"),
              count("SELECT count(*) FROM employees WHERE status <> 'fired'") / 2);
    // What approval withheld is what the debts lost; paused debts were never touched.
    EXPECT_GT(count("SELECT count(*) FROM debt_repayments"), 0);
    // No repayment ever touches a suspended or restructured debt, yet both kinds exist, so the
    // check is not empty.
    EXPECT_EQ(count("SELECT count(*) FROM debt_repayments r JOIN debts d ON d.id = r.debt_id"
                    " WHERE d.status IN ('suspended', 'restructured')"),
              0);
    EXPECT_GT(count("SELECT count(*) FROM debts WHERE status = 'suspended'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM debts WHERE status = 'restructured'"), 0);
    // For debts not created by a payroll, the outstanding amount never exceeds the initial amount
    // less everything repaid.
    EXPECT_EQ(
        count("SELECT count(*) FROM debts d WHERE d.origin <> 'payroll' AND d.initial_amount -"
              " (SELECT COALESCE(sum(amount), 0) FROM debt_repayments WHERE debt_id = d.id) < d.outstanding"),
        0);
}

} // namespace
} // namespace demo::payroll
