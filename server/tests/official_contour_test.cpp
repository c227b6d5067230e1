// The official contour's rule as values: period bounds and titles across a year end, the percent read by its
// text (never a number parser), the writ's half-kopeck rounding, a row's figures over reversals and
// carry-overs, the period totals that never net overpayments into the unsettled, the decisions of closing
// and reopening; and the generated contour, whose every row keeps payable = paid + carried out + balance.
#include "endpoints/official_common.h"
#include "rules/official_contour.h"
#include "seed/official.h"

#include <gtest/gtest.h>

namespace demo::official {
namespace {

// A period runs from the 15th of the given month to the 15th of the next. dateTo is exclusive and
// lastDay is the 14th. December rolls into January of the next year: (2026, 12) gives 2026-12-15
// to 2027-01-15, ending on 14.01.2027.
TEST(OfficialBounds, FromTheFifteenthToTheNextFifteenthAcrossTheYearEnd) {
    struct Case {
        int year;
        int month;
        const char* from;
        const char* to;
        const char* last;
        const char* title;
    };
    for (const Case& c : {
             Case{2026, 7, "2026-07-15", "2026-08-15", "2026-08-14", "15.07.2026 — 14.08.2026"},
             Case{2026, 12, "2026-12-15", "2027-01-15", "2027-01-14", "15.12.2026 — 14.01.2027"},
             Case{2027, 1, "2027-01-15", "2027-02-15", "2027-02-14", "15.01.2027 — 14.02.2027"},
             Case{2028, 1, "2028-01-15", "2028-02-15", "2028-02-14", "15.01.2028 — 14.02.2028"},
         }) {
        const auto b = periodBounds(c.year, c.month);
        ASSERT_TRUE(b) << c.title;
        EXPECT_EQ(b->dateFrom.toString(Qt::ISODate), QLatin1String(c.from));
        EXPECT_EQ(b->dateTo.toString(Qt::ISODate), QLatin1String(c.to));
        EXPECT_EQ(b->lastDay.toString(Qt::ISODate), QLatin1String(c.last));
        EXPECT_EQ(b->title, QString::fromUtf8(c.title));
    }
    // Months outside 1 to 12, and year 1999, give an empty result.
    EXPECT_FALSE(periodBounds(2026, 0));
    EXPECT_FALSE(periodBounds(2026, 13));
    EXPECT_FALSE(periodBounds(1999, 5));

    // linkedPayrollMonth moves the month by the offset and carries the year: (2026, 12, +1) is
    // 2027-01 and (2027, 1, −1) is 2026-12.
    EXPECT_EQ(linkedPayrollMonth(2026, 12, 0).month, 12);
    EXPECT_EQ(linkedPayrollMonth(2026, 12, 1).year, 2027);
    EXPECT_EQ(linkedPayrollMonth(2026, 12, 1).month, 1);
    EXPECT_EQ(linkedPayrollMonth(2027, 1, -1).year, 2026);
    EXPECT_EQ(linkedPayrollMonth(2027, 1, -1).month, 12);
}

// parsePercent returns hundredths of a percent. The text must be digits with an optional dot and
// one or two decimals, from 0 to 100: "12.5" gives 1250 and "007" gives 700. Exponents, hex,
// commas, signs, spaces, a bare or trailing dot, a third decimal and anything above 100 are
// refused.
TEST(OfficialPercent, OnlyTheTextualFormFromZeroToOneHundred) {
    struct Case {
        const char* text;
        std::optional<int> hundredths;
    };
    for (const Case& c : {
             Case{"25", 2500},   Case{"70.00", 7000}, Case{"12.5", 1250},    Case{"33.33", 3333},
             Case{"0", 0},       Case{"100", 10000},  Case{"100.00", 10000}, Case{"007", 700},
             Case{"100.01", {}}, Case{"101", {}},     Case{"1e2", {}},       Case{"0x10", {}},
             Case{"12,5", {}},   Case{"-5", {}},      Case{"12.", {}},       Case{".5", {}},
             Case{"12.555", {}}, Case{"", {}},        Case{" 25", {}},       Case{"25 %", {}},
             Case{"1000", {}},   Case{"+5", {}},      Case{"NaN", {}},       Case{"inf", {}},
         }) {
        EXPECT_EQ(parsePercent(QString::fromUtf8(c.text)), c.hundredths) << c.text;
    }
    // percentText is the reverse and always writes two decimals: 5 hundredths becomes "0.05".
    EXPECT_EQ(percentText(7000), QStringLiteral("70.00"));
    EXPECT_EQ(percentText(1250), QStringLiteral("12.50"));
    EXPECT_EQ(percentText(5), QStringLiteral("0.05"));
}

// writAmount is gross × percent / 10 000 with halves rounded up in integer arithmetic. For
// example, 5 525 226 × 2500 = 13 813 065 000, and divided by 10 000 that is 1 381 306.5, which
// becomes 1 381 307. For 5 525 225 the quotient is 1 381 306.25, which becomes 1 381 306.
TEST(OfficialWrit, HalfAKopeckRoundsUpInIntegers) {
    struct Case {
        Kopecks gross;
        int percent;
        Kopecks writ;
    };
    for (const Case& c : {
             Case{5'525'226, 2500, 1'381'307}, // 1 381 306,5 kopecks
             Case{5'525'225, 2500, 1'381'306}, // 1 381 306,25
             Case{1, 5000, 1},                 // half a kopeck
             Case{1, 4999, 0},
             Case{10'000'000, 3333, 3'333'000},
             Case{999'999'999'999, 10000, 999'999'999'999},
             Case{999'999'999'999, 1, 100'000'000}, // 99 999 999,9999
             Case{4'999, 1, 0},                     // 0,4999
             Case{123'456, 0, 0},
         }) {
        EXPECT_EQ(writAmount(c.gross, c.percent), c.writ) << c.gross << " × " << c.percent;
    }
}

// Judged by how the cases below use them, the three flags are, in order: paid, is a reversal, and
// has been reversed.
Tranche paidT(TrancheKind kind, Kopecks amount) {
    return {kind, amount, true, false, false};
}

TEST(OfficialRow, TheIdentityHoldsOverReversalsAndCarryOvers) {
    const Tranche mainPaid = paidT(TrancheKind::Main, 30'000'00);
    // An entered tranche is neither paid nor reversed. It counts as planned and as an unpaid
    // tranche, but does not lower the balance.
    const Tranche entered{TrancheKind::Weekly, 5'000'00, false, false, false};
    const Tranche reversedEntered{TrancheKind::Weekly, 2'000'00, false, false, true};
    const Tranche reversalOfEntered{TrancheKind::Weekly, -2'000'00, false, true, false};
    const Tranche reversedPaid{TrancheKind::Weekly, 4'000'00, true, false, true};
    const Tranche reversalUnpaid{TrancheKind::Weekly, -4'000'00, false, true, false};
    const Tranche reversalPaid{TrancheKind::Weekly, -4'000'00, true, true, false};
    const Tranche carry = paidT(TrancheKind::CarryOver, 10'000'00);
    const Tranche carryReversed{TrancheKind::CarryOver, 10'000'00, true, false, true};
    const Tranche carryReversal{TrancheKind::CarryOver, -10'000'00, true, true, false};
    struct Case {
        const char* what;
        std::vector<Tranche> tranches;
        Kopecks paid, planned, carried, balance;
        int unpaid;
    };
    // 50 000,00 at 20 %: payable 40 000,00.
    for (const Case& c : {
             // In the third case, the reversed 4 000,00 still counts as paid until its reversal is
             // paid, so paid is 34 000,00 and the balance is 6 000,00. The unpaid reversal is the
             // one open tranche. In the carry-over case, the 10 000,00 goes to carriedOut, not to
             // paid, leaving a balance of 0. Overpaying 30 000,00 + 12 000,00 gives 42 000,00 and
             // a balance of −2 000,00.
             Case{"nothing yet", {}, 0, 0, 0, 40'000'00, 0},
             Case{"an entered tranche does not reduce the balance",
                  {mainPaid, entered},
                  30'000'00,
                  5'000'00,
                  0,
                  10'000'00,
                  1},
             Case{"an entered tranche reversed drops the obligation",
                  {mainPaid, reversedEntered, reversalOfEntered},
                  30'000'00,
                  0,
                  0,
                  10'000'00,
                  1},
             Case{"a paid tranche reversed: nothing changes until the reversal is paid",
                  {mainPaid, reversedPaid, reversalUnpaid},
                  34'000'00,
                  0,
                  0,
                  6'000'00,
                  1},
             Case{"the reversal paid gives the money back to the balance",
                  {mainPaid, reversedPaid, reversalPaid},
                  30'000'00,
                  0,
                  0,
                  10'000'00,
                  0},
             Case{"the carry-over settles the rest without being a payment",
                  {mainPaid, carry},
                  30'000'00,
                  0,
                  10'000'00,
                  0,
                  0},
             Case{"a reversed carry-over brings the balance back",
                  {mainPaid, carryReversed, carryReversal},
                  30'000'00,
                  0,
                  0,
                  10'000'00,
                  0},
             Case{"an overpayment is a negative balance",
                  {mainPaid, paidT(TrancheKind::Weekly, 12'000'00)},
                  42'000'00,
                  0,
                  0,
                  -2'000'00,
                  0},
         }) {
        // Percent 2000 means 20.00 %, so the writ is 10 000,00 and payable is 40 000,00 in every
        // case.
        const Figures f = rowFigures(50'000'00, 2000, c.tranches);
        EXPECT_EQ(f.writ, 10'000'00) << c.what;
        EXPECT_EQ(f.payable, 40'000'00) << c.what;
        EXPECT_EQ(f.paid, c.paid) << c.what;
        EXPECT_EQ(f.planned, c.planned) << c.what;
        EXPECT_EQ(f.carriedOut, c.carried) << c.what;
        EXPECT_EQ(f.balance, c.balance) << c.what;
        EXPECT_EQ(f.unpaidTranches, c.unpaid) << c.what;
        // The identity payable = paid + carriedOut + balance must hold in every case, overpayment
        // included.
        EXPECT_EQ(f.payable, f.paid + f.carriedOut + f.balance) << c.what;
    }
    // With no percent there is no writ, and payable is the whole gross.
    EXPECT_EQ(rowFigures(50'000'00, std::nullopt, {}).payable, 50'000'00);
}

// The row is built with no writ, so its payable equals the gross. The flags default to an ordinary
// row of this period.
RowFacts fact(const char* id, Kopecks gross, std::vector<Tranche> tranches, bool refused = false,
              bool carriedIn = false, bool noDetails = false) {
    RowFacts r;
    r.employeeId = QString::fromLatin1(id);
    r.employeeName = QString::fromLatin1(id);
    r.figures = rowFigures(gross, std::nullopt, tranches);
    r.carryRefused = refused;
    r.carriedIn = carriedIn;
    r.noDetails = noDetails;
    return r;
}

// Row balances are 0, 4 000,00, 3 000,00 (carried in), 2 000,00 (refused) and −1 500,00. The
// unsettled total sums only the three positive ones, 9 000,00, while the overpayment stays
// separate. The net balance is 9 000,00 − 1 500,00.
TEST(OfficialPeriod, TotalsKeepOverpaidApartAndClosingCarriesOnlyUnrefusedBalances) {
    const std::vector<RowFacts> rows = {
        fact("settled", 10'000'00, {paidT(TrancheKind::Main, 10'000'00)}),
        fact("carry-a", 10'000'00, {paidT(TrancheKind::Main, 6'000'00)}),
        fact("carry-a", 3'000'00, {}, false, true), // the same person carried in from before
        fact("refused", 10'000'00, {paidT(TrancheKind::Main, 8'000'00)}, true),
        fact("over", 10'000'00, {paidT(TrancheKind::Main, 11'500'00)}, false, false, true),
    };
    const Totals t = periodTotals(rows);
    EXPECT_EQ(t.rowsCount, 5);
    EXPECT_EQ(t.carriedInRows, 1);
    EXPECT_EQ(t.unsettledRows, 3);
    EXPECT_EQ(t.unsettledTotal, 4'000'00 + 3'000'00 + 2'000'00);
    EXPECT_EQ(t.overpaidRows, 1);
    EXPECT_EQ(t.overpaidTotal, 1'500'00);
    EXPECT_EQ(t.balance, t.unsettledTotal - t.overpaidTotal);
    EXPECT_EQ(t.refusedRows, 1);
    EXPECT_EQ(t.payable, t.paid + t.carriedOut + t.balance);

    // Closing carries rows 1 and 2, both of "carry-a", so the total is 7 000,00 for one person.
    // The refused row's 2 000,00 stays behind, and the overpaid row is only counted. The last
    // argument says whether the next period is already closed.
    const ClosePlan plan = planClose(rows, QStringLiteral("15.08.2026 — 14.09.2026"), false);
    EXPECT_TRUE(plan.blockers.isEmpty());
    EXPECT_EQ(plan.carry, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(plan.carryTotal, 7'000'00);
    EXPECT_EQ(plan.carryPeople, 1);
    EXPECT_EQ(plan.settledRows, 1);
    EXPECT_EQ(plan.refusedRows, 1);
    EXPECT_EQ(plan.refusedTotal, 2'000'00);
    EXPECT_EQ(plan.overpaidRows, 1);
    EXPECT_EQ(plan.overpaidTotal, 1'500'00);

    // Only row 4 lacks details, and the carried-in row contributes 3 000,00 to the review.
    const Review review = periodReview(rows);
    EXPECT_FALSE(review.nothingToCheck);
    EXPECT_EQ(review.noDetailsRows, 1);
    EXPECT_EQ(review.carriedInTotal, 3'000'00);
    EXPECT_EQ(rowFlags(rows[4]), QStringList{QStringLiteral("overpaid")});
    EXPECT_EQ(rowFlags(rows[3]), QStringList{QStringLiteral("carry_refused")});

    // An entered tranche blocks closing, and so does a next period already closed.
    std::vector<RowFacts> blocked = rows;
    // One entered tranche adds exactly one blocker, which reports the count and the sum of unpaid
    // tranches.
    blocked.push_back(fact("entered", 5'000'00, {{TrancheKind::Weekly, 1'000'00, false, false, false}}));
    const ClosePlan refused = planClose(blocked, QStringLiteral("15.08.2026 — 14.09.2026"), false);
    ASSERT_EQ(refused.blockers.size(), 1);
    EXPECT_EQ(refused.unpaidTranches, 1);
    EXPECT_EQ(refused.unpaidTotal, 1'000'00);
    // With the next period already closed, the same rows that closed cleanly above get one
    // blocker.
    EXPECT_EQ(planClose(rows, QStringLiteral("15.08.2026 — 14.09.2026"), true).blockers.size(), 1);

    // A settled row plus a carried-in row leaves nothing that needs checking.
    const Review quiet = periodReview({rows[0], rows[2]});
    EXPECT_TRUE(quiet.nothingToCheck) << "a carried-in row alone is nothing to check";
}

// Judged by use, each carried row gives a name, the amount carried, the amount paid from it, and a
// count of entered tranches.
TEST(OfficialPeriod, ReopeningIsRefusedOnceACarriedRowWasPaidFrom) {
    const ReopenPlan clean =
        planReopen({{QStringLiteral("Иванов"), 5'000'00, 0, 0}}, QStringLiteral("T"), false);
    EXPECT_TRUE(clean.blockers.isEmpty());
    EXPECT_EQ(clean.carriedTotal, 5'000'00);

    // Two of the three rows were paid from: 2 000,00 + 3 000,00 = 5 000,00. The single blocker
    // names those people joined by ", " in row order.
    const ReopenPlan paid = planReopen({{QStringLiteral("Иванов"), 5'000'00, 2'000'00, 0},
                                        {QStringLiteral("Петров"), 1'000'00, 0, 0},
                                        {QStringLiteral("Сидоров"), 3'000'00, 3'000'00, 0}},
                                       QStringLiteral("T"), false);
    EXPECT_EQ(paid.paidRows, 2);
    EXPECT_EQ(paid.paidTotal, 5'000'00);
    EXPECT_EQ(paid.paidPeople, (QStringList{QStringLiteral("Иванов"), QStringLiteral("Сидоров")}));
    ASSERT_EQ(paid.blockers.size(), 1);
    EXPECT_TRUE(paid.blockers.first().contains(QStringLiteral("Иванов, Сидоров")));

    // A carried row with an entered but unpaid tranche blocks reopening as well.
    EXPECT_EQ(
        planReopen({{QStringLiteral("Иванов"), 5'000'00, 0, 1}}, QStringLiteral("T"), false).blockers.size(),
        1)
        << "an entered tranche on a carried row";
}

// The seed is built as of 21.07.2026 and must yield five periods, newest first. Each period has
// 540 to 620 rows, and every row keeps its identity.
TEST(OfficialSeed, FivePeriodsWhoseEveryRowKeepsTheIdentity) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    const seed::SeedOptions options{7, 1, QDate(2026, 7, 21), 1'784'600'000'000};
    seed::World world;
    Transaction tx(db);
    seed::seedAccessCatalogue(db);
    seed::seedCatalogues(db, world, options);
    seed::seedOrganisation(db, world, options);
    seed::seedPeople(db, world, options);
    seed::seedOfficial(db, world, options);
    tx.commit();
    const auto count = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); };

    const auto periods = officialapi::listPeriods(db, std::nullopt);
    ASSERT_EQ(periods.size(), 5u);
    // Today is 21.07.2026: the current period started on 15.07.
    EXPECT_EQ(periods[0].dateFrom, QDate(2026, 7, 15));
    EXPECT_EQ(periods[4].dateFrom, QDate(2026, 3, 15));
    // The current and previous periods stay open, while the three older ones are closed.
    const std::vector<bool> closed = {false, false, true, true, true};
    for (std::size_t i = 0; i < periods.size(); ++i) {
        EXPECT_EQ(periods[i].closed(), closed[i]) << i;
        const auto rows = officialapi::loadRows(db, periods[i].id);
        EXPECT_GE(rows.size(), 540u);
        EXPECT_LE(rows.size(), 620u);
        for (const auto& r : rows) {
            const Figures& f = r.facts.figures;
            // ASSERT stops at the first row that breaks the identity and names it by id.
            ASSERT_EQ(f.payable, f.paid + f.carriedOut + f.balance) << r.id.toStdString();
        }
        const Totals t = periodTotals(officialapi::factsOf(rows));
        // The previous period has every tranche paid, yet unsettled and carried-in rows remain, so
        // closing it would carry something forward.
        if (i == 1) {
            EXPECT_EQ(t.unpaidTranches, 0) << "the previous period is ready to close";
            EXPECT_GT(t.carriedInRows, 0);
            EXPECT_GT(t.unsettledRows, 0) << "closing it will carry something";
        }
        if (i == 0) {
            EXPECT_GT(t.unpaidTranches, 0) << "tranches entered without a date in the current period";
        }
        // Each closed period must show carry-overs, overpayments and refusals, so all three paths
        // have data to display.
        if (i >= 2) {
            EXPECT_GT(t.carriedOut, 0);
            EXPECT_GT(t.overpaidRows, 0);
            EXPECT_GT(t.refusedRows, 0);
        }
    }
    // There are 15 writ orders in total, and exactly one employee holds two of them.
    EXPECT_EQ(count("SELECT count(*) FROM official_writ_orders"), 15);
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT employee_id FROM official_writ_orders GROUP BY employee_id"
                    " HAVING count(*) = 2)"),
              1);
    EXPECT_GT(count("SELECT count(*) FROM official_rows WHERE state = 'check_details'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM official_rows WHERE note IS NOT NULL"), 0);
    EXPECT_GT(count("SELECT count(*) FROM official_rows WHERE writ_percent IS NOT NULL"), 0);
    // Rows carried in from a previous period never carry a writ percent of their own.
    EXPECT_EQ(
        count("SELECT count(*) FROM official_rows WHERE is_carried_in = 1 AND writ_percent IS NOT NULL"), 0);
    // Every stored percent is in its textual form.
    QSqlQuery percents =
        db.run(QStringLiteral("SELECT writ_percent FROM official_rows WHERE writ_percent IS NOT"
                              " NULL UNION SELECT percent FROM official_writ_orders"));
    // Each percent stored in rows and in writ orders must parse by the textual rule, not merely
    // convert to a number.
    while (percents.next()) {
        EXPECT_TRUE(parsePercent(percents.value(0).toString())) << percents.value(0).toString().toStdString();
    }
}

// Seeding on the first day of a period makes the newest period start that day. The five periods
// then reach back to 15.09.2026.
TEST(OfficialSeed, OnTheFirstDayOfAPeriodTranchesAreEnteredButNothingIsPaidAhead) {
    auto opened = Database::open(QStringLiteral(":memory:"));
    ASSERT_TRUE(opened.ok());
    Database& db = **opened;
    const seed::SeedOptions options{3, 1, QDate(2027, 1, 15), 1'799'992'800'000}; // 06:00 UTC;
    seed::World world;
    Transaction tx(db);
    seed::seedAccessCatalogue(db);
    seed::seedCatalogues(db, world, options);
    seed::seedOrganisation(db, world, options);
    seed::seedPeople(db, world, options);
    seed::seedOfficial(db, world, options);
    tx.commit();
    const auto periods = officialapi::listPeriods(db, std::nullopt);
    ASSERT_EQ(periods.size(), 5u);
    EXPECT_EQ(periods[0].title(), QStringLiteral("15.01.2027 — 14.02.2027"));
    EXPECT_EQ(periods[4].title(), QStringLiteral("15.09.2026 — 14.10.2026"));
    const Totals current = periodTotals(officialapi::factsOf(officialapi::loadRows(db, periods[0].id)));
    EXPECT_GT(current.unpaidTranches, 0);
    // No tranche is marked paid after the seed's current moment, so nothing is paid ahead of time.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM official_tranches WHERE paid_at > :now"),
                        {{QStringLiteral(":now"), options.nowMs}})
                  .toLongLong(),
              0);
}

} // namespace
} // namespace demo::official
