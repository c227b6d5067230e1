// The pay-sheet calculation: a tariff row's accrual, a person's cascade, the debt columns and the home sheet
// of a person with two sheets in a month.
#include "rules/payroll_calc.h"

#include <gtest/gtest.h>

namespace demo::payroll {
namespace {

// Amounts are kopecks and hours are hundredths (558'00 is 558 hours). The norm and hours are
// optional so that the missing cases can be built.
RowInput byPeriod(Kopecks amount, std::optional<std::int64_t> norm, std::optional<std::int64_t> hours) {
    RowInput r;
    r.label = QStringLiteral("Пост 1");
    r.mode = RateMode::ByPeriod;
    r.periodAmount = amount;
    r.normHours = norm;
    r.hours = hours;
    return r;
}

// A salary row is accrued as its amount. Excluded rows add nothing to the person's accruals.
RowInput salary(Kopecks amount, bool excluded = false) {
    RowInput r;
    r.label = QStringLiteral("Оклад");
    r.type = RowType::Salary;
    r.salaryAmount = amount;
    r.excluded = excluded;
    return r;
}

// A target row gives 74 516 roubles for 348 hours. The direct row is 165 × 168.50 h = 27 802.50.
// The six-place rate 152.329749 × 558 = 84 999.999942, which rounds to 85 000.00.
TEST(PayrollRow, AccruesFromTheAmountAndHoursNeverFromTheRoundedRate) {
    RowInput target;
    target.label = QStringLiteral("Пост 2");
    target.mode = RateMode::ByTarget;
    target.targetAmount = 74'516'00;
    target.targetHours = 348'00;
    target.hours = 348'00;
    RowInput direct;
    direct.label = QStringLiteral("Пост 3");
    direct.mode = RateMode::Direct;
    direct.hourlyRate = QStringLiteral("165");
    direct.hours = 168'50;
    RowInput directFromRate = direct;
    directFromRate.hourlyRate = QStringLiteral("152.329749");
    directFromRate.hours = 558'00;
    RowInput directNoHours = direct;
    directNoHours.hours.reset();
    RowInput targetOnSiteNorm = target;
    targetOnSiteNorm.targetHours.reset();

    // flag holds the single expected flag; when it is empty, neither flags nor notes may appear.
    struct Case {
        const char* name;
        RowInput row;
        std::optional<std::int64_t> siteNorm;
        Kopecks accrued;
        std::optional<QString> rate;
        QString flag; // empty: none
    };
    // A by-period row accrues amount × hours / norm, rounded half up to the kopeck: 85 000 ×
    // 372/558 = 56 666.67 and × 186/558 = 28 333.33. The rate is amount / norm to six places (85
    // 000/558 = 152.329749). The tariff's own norm wins over the site's. With no tariff norm the
    // site's 720 h is used: 42 500 and 118.055556. A target over a site norm of 372 h gives 74 516
    // × 348/372 = 69 708.52.
    const Case cases[] = {
        // 152,33 × 558 would be 85 000,14; the whole norm worked is exactly the period amount.
        {"whole norm worked",
         byPeriod(85'000'00, 558'00, 558'00),
         720'00,
         85'000'00,
         QStringLiteral("152.329749"),
         {}},
        {"two thirds, half rounded up",
         byPeriod(85'000'00, 558'00, 372'00),
         std::nullopt,
         56'666'67,
         QStringLiteral("152.329749"),
         {}},
        {"a third, rounded down",
         byPeriod(85'000'00, 558'00, 186'00),
         std::nullopt,
         28'333'33,
         QStringLiteral("152.329749"),
         {}},
        {"no tariff norm takes the site's",
         byPeriod(85'000'00, std::nullopt, 360'00),
         720'00,
         42'500'00,
         QStringLiteral("118.055556"),
         {}},
        {"target for its hours", target, std::nullopt, 74'516'00, QStringLiteral("214.126437"), {}},
        {"target over the site norm", targetOnSiteNorm, 372'00, 69'708'52, QStringLiteral("200.311828"), {}},
        {"direct rate × hours", direct, 720'00, 27'802'50, QStringLiteral("165.000000"), {}},
        {"direct from a six-place rate",
         directFromRate,
         std::nullopt,
         85'000'00,
         QStringLiteral("152.329749"),
         {}},
        {"missing hours", byPeriod(85'000'00, 558'00, std::nullopt), 720'00, 0, QStringLiteral("152.329749"),
         QStringLiteral("no_hours")},
        {"direct without hours", directNoHours, 720'00, 0, QStringLiteral("165.000000"),
         QStringLiteral("no_hours")},
        {"zero site norm", byPeriod(85'000'00, std::nullopt, 100'00), 0, 0, std::nullopt,
         QStringLiteral("zero_norm")},
        {"no norm at all", byPeriod(85'000'00, std::nullopt, 100'00), std::nullopt, 0, std::nullopt,
         QStringLiteral("zero_norm")},
        {"zero tariff norm", byPeriod(85'000'00, 0, 100'00), 720'00, 0, std::nullopt,
         QStringLiteral("zero_norm")},
        {"salary as it is", salary(30'000'00), std::nullopt, 30'000'00, std::nullopt, {}},
    };
    // A zero or missing norm gives no rate and the zero_norm flag. A tariff norm of 0 is not
    // replaced by the site's. Missing hours still show the rate but accrue 0 with no_hours.
    for (const Case& c : cases) {
        const RowResult r = accrueRow(c.row, c.siteNorm);
        EXPECT_EQ(r.accrued, c.accrued) << c.name;
        EXPECT_EQ(r.rate, c.rate) << c.name;
        if (c.flag.isEmpty()) {
            EXPECT_TRUE(r.flags.isEmpty()) << c.name;
            EXPECT_TRUE(r.notes.isEmpty()) << c.name;
        } else {
            // Every flagged row carries exactly one note saying zero was accrued.
            EXPECT_EQ(r.flags, QStringList{c.flag}) << c.name;
            ASSERT_EQ(r.notes.size(), 1) << c.name;
            EXPECT_TRUE(r.notes.first().contains(QStringLiteral("начислено 0"))) << c.name;
        }
    }
}

// beforeChange is the tariff before the penalty. accruedBeforePenalty is what it would give for
// the same hours, here 79 516 × 348/348. A row without beforeChange has none.
TEST(PayrollRow, APenaltyKeepsWhatTheRowWouldHaveAccruedAndTheRateIsShownInWholeRoubles) {
    // The customer's penalty of 5 000: the target of 74 516 replaces 79 516 for the same 348 hours.
    RowInput row;
    row.label = QStringLiteral("Пост 1");
    row.mode = RateMode::ByTarget;
    row.targetAmount = 74'516'00;
    row.targetHours = 348'00;
    row.hours = 348'00;
    row.beforeChange =
        BaseTariff{RateMode::ByPeriod, 79'516'00, 348'00, std::nullopt, std::nullopt, std::nullopt};
    const RowResult r = accrueRow(row, std::nullopt);
    EXPECT_EQ(r.accrued, 74'516'00);
    EXPECT_EQ(r.accruedBeforePenalty, 79'516'00);
    EXPECT_FALSE(accrueRow(byPeriod(85'000'00, 558'00, 558'00), std::nullopt).accruedBeforePenalty);

    // rateDisplayed rounds a six-place rate to whole roubles, half up: 214.5 → 215 and 214.499999
    // → 214. Negative values and exponents give nullopt.
    const std::pair<const char*, std::optional<qint64>> rates[] = {
        {"152.329749", 152},  {"214.5", 215},        {"214.499999", 214}, {"165.000000", 165}, {"0", 0},
        {"-1", std::nullopt}, {"1e2", std::nullopt},
    };
    for (const auto& [text, whole] : rates) {
        EXPECT_EQ(rateDisplayed(QString::fromLatin1(text)), whole) << text;
    }
}

// The entity defaults to le1, the entity of every person below, so only a debt given another
// entity is from elsewhere.
Debt debt(const char* id, const char* type, const char* status, Kopecks outstanding,
          std::optional<Kopecks> schedule, qint64 createdAt, const char* entity = "le1") {
    Debt d;
    d.id = QString::fromLatin1(id);
    d.type = QString::fromLatin1(type);
    d.status = QString::fromLatin1(status);
    d.legalEntityId = QString::fromLatin1(entity);
    d.outstanding = outstanding;
    d.schedule = schedule;
    d.createdAt = createdAt;
    return d;
}

TEST(PayrollPerson, TheCascadeTakesEachAmountOnceAndNeverGoesBelowZero) {
    const auto person = [](std::vector<RowInput> rows) {
        PersonInput p;
        p.legalEntityId = QStringLiteral("le1");
        p.rows = std::move(rows);
        return p;
    };
    // Builds an Official whose first two flags are set, with the paid and remaining parts.
    // Official{true, false, 0, 0} is the case reported as no_official_row.
    const auto linked = [](Kopecks paid, Kopecks rest) { return Official{true, true, paid, rest}; };

    PersonInput officialLinked = person({salary(85'000'00)});
    officialLinked.official = linked(25'935'00, 25'934'00);
    PersonInput officialAbsent = person({salary(85'000'00)});
    officialAbsent.official = Official{true, false, 0, 0};
    PersonInput unlinked = person({salary(85'000'00)});
    // The customer's control case: 240 000 + 30 000 − 50 000 − 12 764 − 63 500 − 18 500 = 125 236.
    PersonInput control = person({salary(240'000'00)});
    control.accrualCells = {{QStringLiteral("bonus"), QStringLiteral("Премия"), 30'000'00}};
    control.official = linked(50'000'00, 12'764'00);
    control.advances = 63'500'00;
    control.deductionCells = {{QStringLiteral("fine"), QStringLiteral("Штрафы"), 18'500'00}};
    PersonInput advanceCovered = person({salary(50'000'00)});
    advanceCovered.advances = 20'000'00;
    PersonInput advanceUncovered = person({salary(30'000'00)});
    advanceUncovered.advances = 50'000'00;
    advanceUncovered.deductionCells = {{QStringLiteral("fine"), QStringLiteral("Штрафы"), 1'000'00}};
    advanceUncovered.debts = {debt("d", "uniform", "active", 5'000'00, std::nullopt, 1)};
    PersonInput officialAbove = person({salary(20'000'00)});
    officialAbove.official = linked(25'000'00, 0);
    PersonInput equalsOfficial = person({salary(50'000'00)});
    equalsOfficial.official = linked(30'000'00, 20'000'00);
    PersonInput excluded = person({salary(10'000'00, true), salary(20'000'00)});
    PersonInput typedShort = person({salary(10'000'00)});
    typedShort.deductionCells = {{QStringLiteral("fine"), QStringLiteral("Штрафы"), 15'000'00}};
    PersonInput debts = person({salary(50'000'00)});
    debts.debts = {
        debt("d1", "license", "active", 3'000'00, 1'000'00, 100),
        debt("d2", "uniform", "active", 4'000'00, std::nullopt, 50),
        debt("d3", "loan", "suspended", 9'000'00, std::nullopt, 10),
        debt("d4", "ticket", "restructured", 9'000'00, std::nullopt, 10),
        debt("d5", "training", "external_collection", 9'000'00, std::nullopt, 10),
        debt("d6", "uniform", "active", 9'000'00, std::nullopt, 10, "le2"),
        debt("d7", "fine", "active", 500'00, 1'000'00, 200),
        debt("d8", "loan", "repaid", 0, std::nullopt, 5),
    };
    // Only 3 000 is available. d2 (created at 50) is older than d1 (at 100), so d2 takes it all
    // and d1 gets nothing.
    PersonInput debtsRunOut = person({salary(3'000'00)});
    debtsRunOut.debts = {debt("d1", "license", "active", 3'000'00, 1'000'00, 100),
                         debt("d2", "uniform", "active", 4'000'00, std::nullopt, 50)};
    // Neither this sheet's entity nor its official part is home. The official part, advances and
    // debts are left to the home sheets, which are named in the notes.
    PersonInput elsewhere = person({salary(50'000'00)});
    elsewhere.official = linked(10'000'00, 5'000'00);
    elsewhere.advances = 20'000'00;
    elsewhere.debts = {debt("d1", "uniform", "active", 4'000'00, std::nullopt, 50)};
    elsewhere.home.entity = false;
    elsewhere.home.entitySheet = QStringLiteral("Склад");
    elsewhere.home.official = false;
    elsewhere.home.officialSheet = QStringLiteral("Порт");

    struct Case {
        const char* name;
        const PersonInput& in;
        Kopecks accruals;
        Kopecks official;
        Kopecks afterAdvance;
        Kopecks total;
        bool zeroed;
        bool noOfficialRow;
        std::map<QString, Kopecks> amounts;
        QStringList flags;
        int notes;
    };
    // Once the advance is not covered (30 000 − 50 000), the total is clamped to 0 and nothing
    // more is taken. An official part above the accruals also clamps to 0, but without
    // zeroed_by_cascade. A fine larger than what is left takes only the 10 000 available and adds
    // deduction_short. Among the debts, d2 is taken in full, d1 is capped by its 1 000 schedule,
    // and d7 by its 500 outstanding. Suspended, restructured, externally collected, other-entity
    // and repaid debts are skipped: 50 000 − 5 500 = 44 500.
    const Case cases[] = {
        {"official linked",
         officialLinked,
         85'000'00,
         51'869'00,
         33'131'00,
         33'131'00,
         false,
         false,
         {},
         {},
         0},
        {"official absent",
         officialAbsent,
         85'000'00,
         0,
         85'000'00,
         85'000'00,
         false,
         true,
         {},
         {QStringLiteral("no_official_row")},
         1},
        {"official unlinked", unlinked, 85'000'00, 0, 85'000'00, 85'000'00, false, false, {}, {}, 0},
        {"control case",
         control,
         270'000'00,
         62'764'00,
         143'736'00,
         125'236'00,
         false,
         false,
         {{QStringLiteral("bonus"), 30'000'00}, {QStringLiteral("fine"), 18'500'00}},
         {},
         0},
        {"advance covered", advanceCovered, 50'000'00, 0, 30'000'00, 30'000'00, false, false, {}, {}, 0},
        {"advance not covered",
         advanceUncovered,
         30'000'00,
         0,
         -20'000'00,
         0,
         true,
         false,
         {},
         {QStringLiteral("zeroed_by_cascade")},
         1},
        {"official above accruals",
         officialAbove,
         20'000'00,
         25'000'00,
         -5'000'00,
         0,
         false,
         false,
         {},
         {QStringLiteral("official_above_accruals")},
         1},
        {"zero equal to the official part",
         equalsOfficial,
         50'000'00,
         50'000'00,
         0,
         0,
         false,
         false,
         {},
         {},
         0},
        {"excluded row", excluded, 20'000'00, 0, 20'000'00, 20'000'00, false, false, {}, {}, 0},
        {"typed deduction short",
         typedShort,
         10'000'00,
         0,
         10'000'00,
         0,
         false,
         false,
         {{QStringLiteral("fine"), 10'000'00}},
         {QStringLiteral("deduction_short")},
         1},
        {"debts by schedule and status",
         debts,
         50'000'00,
         0,
         50'000'00,
         44'500'00,
         false,
         false,
         {{QStringLiteral("uniform"), 4'000'00},
          {QStringLiteral("certificate"), 1'000'00},
          {QStringLiteral("debt_other"), 500'00}},
         {},
         0},
        {"debts run out oldest first",
         debtsRunOut,
         3'000'00,
         0,
         3'000'00,
         0,
         false,
         false,
         {{QStringLiteral("uniform"), 3'000'00}},
         {},
         0},
        {"not the home sheet",
         elsewhere,
         50'000'00,
         0,
         50'000'00,
         50'000'00,
         false,
         false,
         {},
         {QStringLiteral("official_elsewhere"), QStringLiteral("entity_elsewhere")},
         2},
    };
    for (const Case& c : cases) {
        const PersonResult r = calculatePerson(c.in);
        EXPECT_EQ(r.accrualsTotal, c.accruals) << c.name;
        EXPECT_EQ(r.officialPaid + r.officialRest, c.official) << c.name;
        // base is always accruals minus the official part, before any clamping.
        EXPECT_EQ(r.base, c.accruals - c.official) << c.name;
        EXPECT_EQ(r.afterAdvance, c.afterAdvance) << c.name;
        EXPECT_EQ(r.totalPayout, c.total) << c.name;
        EXPECT_EQ(r.zeroedByCascade, c.zeroed) << c.name;
        EXPECT_EQ(r.noOfficialRow, c.noOfficialRow) << c.name;
        EXPECT_EQ(r.amounts, c.amounts) << c.name;
        EXPECT_EQ(r.flags, c.flags) << c.name;
        EXPECT_EQ(r.reviewNotes.size(), c.notes)
            << c.name << ": " << r.reviewNotes.join(QStringLiteral(" | ")).toStdString();
        // The explain steps add up to the total, and the last one is the total.
        Kopecks sum = 0;
        // Accrual steps add and deduction steps subtract; steps of any other direction are left
        // out of the sum.
        for (const ExplainStep& s : r.explain) {
            if (s.direction == QLatin1String("accrual")) {
                sum += s.amount.value_or(0);
            } else if (s.direction == QLatin1String("deduction")) {
                sum -= s.amount.value_or(0);
            }
        }
        ASSERT_FALSE(r.explain.empty()) << c.name;
        EXPECT_EQ(r.explain.back().code, QStringLiteral("total")) << c.name;
        EXPECT_EQ(r.explain.back().amount, c.total) << c.name;
        // When the total was clamped to zero, the signed steps no longer add up to it, so the sum
        // is checked only for the other cases.
        if (!c.zeroed && c.afterAdvance >= 0) {
            EXPECT_EQ(sum, c.total) << c.name;
        }
    }

    // What was withheld from which debt, oldest first, and the uncovered advance left for approval.
    const PersonResult withheld = calculatePerson(debts);
    ASSERT_EQ(withheld.withholdings.size(), 3u);
    EXPECT_EQ(withheld.withholdings[0].debtId, QStringLiteral("d2"));
    EXPECT_EQ(withheld.withholdings[1].debtId, QStringLiteral("d1"));
    EXPECT_EQ(withheld.withholdings[1].amount, 1'000'00);
    EXPECT_EQ(withheld.withholdings[2].debtId, QStringLiteral("d7"));
    EXPECT_EQ(withheld.withholdings[2].amount, 500'00);
    const PersonResult zeroed = calculatePerson(advanceUncovered);
    // advanceUncovered is the shortfall of accruals against the advance, 50 000 − 30 000. A
    // negative caused by the official part is not counted as an uncovered advance.
    EXPECT_EQ(zeroed.advanceUncovered, 20'000'00);
    EXPECT_TRUE(zeroed.withholdings.empty()) << "nothing else is withheld once the advance is not covered";
    EXPECT_EQ(calculatePerson(officialAbove).advanceUncovered, 0);
    const PersonResult notHome = calculatePerson(elsewhere);
    // Off the home sheet no advance is taken, and the notes name both home sheets in guillemets.
    EXPECT_EQ(notHome.advanceTotal, 0);
    EXPECT_TRUE(notHome.reviewNotes.join(QLatin1Char(' ')).contains(QStringLiteral("«Склад»")));
    EXPECT_TRUE(notHome.reviewNotes.join(QLatin1Char(' ')).contains(QStringLiteral("«Порт»")));
}

// Each known debt type maps to its column, with license going to certificate. Any other type,
// including the empty string, goes to debt_other.
TEST(PayrollDebts, EachTypeLandsInItsColumnAndTheRestInOtherDeductions) {
    const std::pair<const char*, const char*> cases[] = {
        {"license", "certificate"}, {"uniform", "uniform"},  {"ticket", "ticket"},
        {"training", "training"},   {"loan", "loan"},        {"accountable_balance", "accountable_balance"},
        {"fine", "debt_other"},     {"other", "debt_other"}, {"advance", "debt_other"},
        {"", "debt_other"},
    };
    for (const auto& [type, column] : cases) {
        EXPECT_EQ(debtColumn(QString::fromLatin1(type)), QString::fromLatin1(column)) << type;
    }
}

// The entity home is the sheet of the same entity with the latest assignment date. The official
// home is the latest sheet overall. Ties go to the smaller id, and a sheet with no date, as for a
// salary row, counts as the earliest.
TEST(PayrollHome, AdvancesAndDebtsGoToTheLatestAssignmentOfTheEntityAndTheOfficialPartToTheLatestOverall) {
    // The id is passed again in the third place, so the expected home can be written as the id.
    const auto sheet = [](const char* id, const char* entity, std::optional<QDate> latest) {
        return PersonSheet{QString::fromLatin1(id), QString::fromLatin1(entity), QString::fromLatin1(id),
                           latest};
    };
    const QDate aug1(2026, 8, 1);
    const QDate aug10(2026, 8, 10);
    struct Case {
        const char* name;
        std::vector<PersonSheet> sheets;
        const char* asked;
        const char* entityHome; // "" when this is the home
        const char* officialHome;
    };
    // With two entities, b is alone in le2 and so is its own entity home. The official home is
    // still a, whose 10 August date is later.
    const Case cases[] = {
        {"one sheet", {sheet("a", "le1", aug1)}, "a", "", ""},
        {"same entity, the later assignment",
         {sheet("a", "le1", aug1), sheet("b", "le1", aug10)},
         "a",
         "b",
         "b"},
        {"the later one itself", {sheet("a", "le1", aug1), sheet("b", "le1", aug10)}, "b", "", ""},
        {"two entities: each its own", {sheet("a", "le1", aug10), sheet("b", "le2", aug1)}, "b", "", "a"},
        {"a tie goes to the smaller id", {sheet("b", "le1", aug1), sheet("a", "le1", aug1)}, "b", "a", "a"},
        {"a salary row counts as the earliest",
         {sheet("a", "le1", std::nullopt), sheet("b", "le1", aug1)},
         "a",
         "b",
         "b"},
    };
    for (const Case& c : cases) {
        const Home h = homeSheets(c.sheets, QString::fromLatin1(c.asked));
        // Home.entity and Home.official are true exactly when the asked sheet is the home; the
        // sheet names are then empty.
        EXPECT_EQ(h.entity, QString::fromLatin1(c.entityHome).isEmpty()) << c.name;
        EXPECT_EQ(h.entitySheet, QString::fromLatin1(c.entityHome)) << c.name;
        EXPECT_EQ(h.official, QString::fromLatin1(c.officialHome).isEmpty()) << c.name;
        EXPECT_EQ(h.officialSheet, QString::fromLatin1(c.officialHome)) << c.name;
    }
}

} // namespace
} // namespace demo::payroll
