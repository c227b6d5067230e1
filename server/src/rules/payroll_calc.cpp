/*
 * Turns a sheet's inputs into kopecks, in whole integers with no floating point. accrueRow
 * (through accrueWithTariff) prices each tariff row. calculatePerson sums a person's rows and
 * typed cells, then takes the official part, the advances, typed deductions and debts in a fixed
 * cascade. Each stage appends an ExplainStep through one shared running total, which explainJson
 * writes out. homeSheets supplies the Home that tells calculatePerson whether this sheet takes the
 * person's entity and official amounts. Every division rounds half up through divideHalfUp on
 * 128-bit products.
 */
#include "rules/payroll_calc.h"

#include "rules/official_contour.h"
#include "rules/org_figures.h"
#include "rules/people_rate.h"

#include <QJsonObject>

#include <algorithm>

namespace demo::payroll {

namespace {

QString money(Kopecks k) {
    return official::rubles(k);
}

QString hoursWords(std::int64_t hundredths) {
    return hoursText(hundredths) + QStringLiteral(" ч");
}

// Products of an amount and hours are taken in 128 bits, so no tariff or hour count can overflow them before
// the division rounds them back into kopecks.
__extension__ using Wide = __int128;

// Half up for a non-negative quotient, mirrored for a negative one.
Kopecks divideHalfUp(Wide numerator, Wide denominator) {
    // Rounding works on the magnitude and then restores the sign, so halves go away from zero: 5/2
    // gives 3 and −5/2 gives −3. The denominator must be above zero.
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / denominator;
    // The remainder doubled against the denominator decides the half: 7/4 leaves 3, and 6 ≥ 4
    // rounds up to 2; 5/4 leaves 1, and 2 < 4 stays at 1.
    if ((n % denominator) * 2 >= denominator) {
        ++q;
    }
    return static_cast<Kopecks>(negative ? -q : q);
}

} // namespace

QString rateModeCode(RateMode mode) {
    switch (mode) {
    case RateMode::ByPeriod:
        return QStringLiteral("by_period");
    case RateMode::Direct:
        return QStringLiteral("direct");
    case RateMode::ByTarget:
        return QStringLiteral("by_target");
    }
    // Reached only for a value outside the three enumerators; rateModeFromCode then finds no code
    // equal to the empty text.
    return {};
}

// Every known code is produced through rateModeCode and compared with the input, so the two
// directions cannot drift apart. An unknown or empty code gives nothing.
std::optional<RateMode> rateModeFromCode(const QString& code) {
    for (RateMode m : {RateMode::ByPeriod, RateMode::Direct, RateMode::ByTarget}) {
        if (rateModeCode(m) == code) {
            return m;
        }
    }
    return std::nullopt;
}

QString rowTypeCode(RowType type) {
    // Any type other than Salary is written as "hourly".
    return type == RowType::Salary ? QStringLiteral("salary") : QStringLiteral("hourly");
}

Kopecks mulDivHalfUp(Kopecks amount, std::int64_t numerator, std::int64_t denominator) {
    // Example from the header's norm: 8 500 000 kopecks × 18 600 ÷ 55 800 (186 h of 558 h) is 2
    // 833 333.33, which rounds to 2 833 333 kopecks.
    return divideHalfUp(static_cast<Wide>(amount) * numerator, denominator);
}

std::optional<Kopecks> directAccrual(const QString& rate, std::int64_t hours) {
    const auto parsed = parseScaledDecimal(rate, 6);
    if (!parsed) {
        return std::nullopt;
    }
    Wide millionths = parsed->units;
    // The parsed units carry `places` decimals; each multiplication by ten adds one place until
    // six are reached. For "214.5" the units 2145 become 214 500 000 millionths; with 18 600
    // hundredths this gives 3 989 700 kopecks, which is 39 897,00 ₽.
    for (int p = parsed->places; p < 6; ++p) {
        millionths *= 10;
    }
    // roubles = millionths / 10^6 × hours / 100, so kopecks = millionths × hours / 10^6.
    return divideHalfUp(millionths * hours, 1'000'000);
}

std::optional<qint64> rateDisplayed(const QString& rate) {
    const auto parsed = parseScaledDecimal(rate, 6);
    if (!parsed) {
        return std::nullopt;
    }
    std::int64_t divisor = 1;
    // The divisor is 10^places, so the units come back to whole roubles in a single half-up
    // division, whatever number of places was typed.
    for (int p = 0; p < parsed->places; ++p) {
        divisor *= 10;
    }
    return divideHalfUp(parsed->units, divisor);
}

namespace {

// Each early return leaves accrued at 0 and the formula empty. It adds one note and one flag,
// which calculatePerson shows in place of a formula.
RowResult accrueWithTariff(const RowInput& row, std::optional<std::int64_t> siteNorm) {
    RowResult r;
    const QString name = QStringLiteral("«%1»").arg(row.label);
    if (row.type == RowType::Salary) {
        if (!row.salaryAmount) {
            r.notes << QStringLiteral("%1: сумма оклада не задана — по строке начислено 0").arg(name);
            r.flags << QStringLiteral("no_tariff");
            return r;
        }
        r.accrued = *row.salaryAmount;
        r.formula = QStringLiteral("оклад %1").arg(money(r.accrued));
        return r;
    }
    // Hours are recorded before any check, so a row that accrues nothing still reports the hours
    // it was given.
    r.hoursUsed = row.hours;
    if (row.mode == RateMode::Direct) {
        if (!row.hourlyRate || !parseScaledDecimal(*row.hourlyRate, 6)) {
            r.notes << QStringLiteral("%1: ставка за час не задана — по строке начислено 0").arg(name);
            r.flags << QStringLiteral("no_tariff");
            return r;
        }
        // The normalised text is shown when normalizedRate produces one; otherwise the typed text
        // is kept.
        r.rate = normalizedRate(*row.hourlyRate).value_or(*row.hourlyRate);
        if (!row.hours || *row.hours == 0) {
            r.notes << QStringLiteral("%1: часов за месяц нет — по строке начислено 0").arg(name);
            r.flags << QStringLiteral("no_hours");
            return r;
        }
        r.accrued = *directAccrual(*r.rate, *row.hours);
        r.formula = QStringLiteral("%1 ₽ в час × %2").arg(*r.rate, hoursWords(*row.hours));
        return r;
    }
    const bool target = row.mode == RateMode::ByTarget;
    const std::optional<Kopecks> amount = target ? row.targetAmount : row.periodAmount;
    const std::optional<std::int64_t> ownNorm = target ? row.targetHours : row.normHours;
    // A tariff norm that is present but zero is still used instead of the site's norm, so it ends
    // in zero_norm rather than falling back.
    r.normUsed = ownNorm ? ownNorm : siteNorm;
    // A missing amount is reported before a missing norm, so a row lacking both gets only
    // no_tariff.
    if (!amount) {
        r.notes << QStringLiteral("%1: в тарифе нет суммы — по строке начислено 0").arg(name);
        r.flags << QStringLiteral("no_tariff");
        return r;
    }
    if (!r.normUsed || *r.normUsed <= 0) {
        r.notes << QStringLiteral("%1: норма часов равна нулю — по строке начислено 0").arg(name);
        r.flags << QStringLiteral("zero_norm");
        return r;
    }
    // The rate and the norm are set before the hours check. A row with no hours therefore still
    // shows what it would be paid per hour.
    r.rate = hourlyRateFrom(*amount, hoursText(*r.normUsed));
    if (!row.hours || *row.hours == 0) {
        r.notes << QStringLiteral("%1: часов за месяц нет — по строке начислено 0").arg(name);
        r.flags << QStringLiteral("no_hours");
        return r;
    }
    // The accrual comes from the amount and the hours directly, not from r.rate, so the displayed
    // six-place rate never feeds back into the kopecks.
    r.accrued = mulDivHalfUp(*amount, *row.hours, *r.normUsed);
    r.formula =
        QStringLiteral("%1 × %2 ÷ %3").arg(money(*amount), hoursWords(*row.hours), hoursWords(*r.normUsed));
    return r;
}

} // namespace

RowResult accrueRow(const RowInput& row, std::optional<std::int64_t> siteNorm) {
    RowResult r = accrueWithTariff(row, siteNorm);
    // Only hourly rows are recomputed. The copy keeps the hours, label and type and swaps in the
    // replaced tariff; the notes and flags of that second pass are dropped, and only its accrued
    // amount is kept.
    if (row.beforeChange && row.type == RowType::Hourly) {
        RowInput before = row;
        before.mode = row.beforeChange->mode;
        before.periodAmount = row.beforeChange->periodAmount;
        before.normHours = row.beforeChange->normHours;
        before.targetAmount = row.beforeChange->targetAmount;
        before.targetHours = row.beforeChange->targetHours;
        before.hourlyRate = row.beforeChange->hourlyRate;
        r.accruedBeforePenalty = accrueWithTariff(before, siteNorm).accrued;
    }
    return r;
}

QString debtColumn(const QString& debtType) {
    static const std::map<QString, QString> table = {
        {QStringLiteral("uniform"), QStringLiteral("uniform")},
        {QStringLiteral("ticket"), QStringLiteral("ticket")},
        {QStringLiteral("training"), QStringLiteral("training")},
        {QStringLiteral("license"), QStringLiteral("certificate")},
        {QStringLiteral("loan"), QStringLiteral("loan")},
        {QStringLiteral("accountable_balance"), QStringLiteral("accountable_balance")},
    };
    // A type missing from the table lands in "debt_other", an empty type included.
    const auto found = table.find(debtType);
    return found == table.end() ? QStringLiteral("debt_other") : found->second;
}

PersonResult calculatePerson(const PersonInput& in) {
    PersonResult out;
    Kopecks running = 0;
    // Only "accrual" and "deduction" steps with an amount move the running total. "info" and
    // "total" steps leave it as it is, and a step without an amount also records no running total.
    // Step numbers are 1-based positions in explain.
    const auto step = [&](const QString& code, const QString& title, const QString& text,
                          std::optional<Kopecks> amount, const QString& direction) {
        if (amount && direction == QLatin1String("accrual")) {
            running += *amount;
        } else if (amount && direction == QLatin1String("deduction")) {
            running -= *amount;
        }
        out.explain.push_back({static_cast<int>(out.explain.size()) + 1, code, title, text, amount,
                               amount ? std::optional<Kopecks>(running) : std::nullopt, direction});
    };

    // 1. Accruals: the rows, then what was typed for the person.
    for (const RowInput& row : in.rows) {
        RowResult r = accrueRow(row, in.siteNorm);
        const QString title = QStringLiteral("Строка «%1»").arg(row.label);
        // An excluded row still goes into out.rows for display, but its amount, notes and flags
        // reach neither the totals nor the person's flags.
        if (row.excluded) {
            step(QStringLiteral("row"), title,
                 QStringLiteral("выведена из расчёта: её начисление %1 в итог не входит")
                     .arg(money(r.accrued)),
                 std::nullopt, QStringLiteral("info"));
        } else {
            out.accrualsTotal += r.accrued;
            out.reviewNotes << r.notes;
            // Row flags are added once each, even when several rows raise the same one.
            for (const QString& f : r.flags) {
                if (!out.flags.contains(f)) {
                    out.flags << f;
                }
            }
            QString text = r.formula.isEmpty() ? r.notes.join(QStringLiteral("; ")) : r.formula;
            if (r.accruedBeforePenalty && *r.accruedBeforePenalty != r.accrued) {
                text += QStringLiteral("; тариф изменён в ведомости, до изменения было бы %1")
                            .arg(money(*r.accruedBeforePenalty));
            }
            step(QStringLiteral("row"), title, text, r.accrued, QStringLiteral("accrual"));
        }
        out.rows.push_back(std::move(r));
    }
    for (const TypedCell& c : in.accrualCells) {
        // Zero or negative typed accruals are skipped entirely: they get no step and no entry in
        // amounts.
        if (c.amount <= 0) {
            continue;
        }
        out.accrualsTotal += c.amount;
        out.amounts[c.column] += c.amount;
        step(c.column, c.title, QStringLiteral("введено в ведомости"), c.amount, QStringLiteral("accrual"));
    }

    // 2–3. The official part, taken only in the person's home sheet for it.
    if (!in.home.official) {
        out.flags << QStringLiteral("official_elsewhere");
        out.reviewNotes
            << QStringLiteral("Официальная часть вычитается в ведомости «%1»").arg(in.home.officialSheet);
        step(QStringLiteral("official"), QStringLiteral("Официальная часть"),
             QStringLiteral("вычитается в ведомости «%1»").arg(in.home.officialSheet), std::nullopt,
             QStringLiteral("info"));
    } else if (!in.official.linked) {
        step(QStringLiteral("official"), QStringLiteral("Официальная часть"),
             QStringLiteral("официальный период с ведомостью не связан: не вычитается"), std::nullopt,
             QStringLiteral("info"));
    } else if (!in.official.hasOwnRow) {
        out.noOfficialRow = true;
        out.flags << QStringLiteral("no_official_row");
        out.reviewNotes << QStringLiteral(
            "Нет в связанном официальном периоде: официальная часть взята нулями");
        // A zero deduction step is written so the explain shows the official part as taken, at
        // nothing.
        step(QStringLiteral("official"), QStringLiteral("Официальная часть"),
             QStringLiteral("человека нет в связанном официальном периоде: подставлены нули"), 0,
             QStringLiteral("deduction"));
    } else {
        out.officialPaid = in.official.paid;
        out.officialRest = in.official.rest;
        step(QStringLiteral("official"), QStringLiteral("Официальная часть"),
             QStringLiteral("выплачено %1 плюс остаток %2")
                 .arg(money(out.officialPaid), money(out.officialRest)),
             out.officialPaid + out.officialRest, QStringLiteral("deduction"));
    }
    // officialPaid and officialRest stay 0 in every branch except the last, so base equals the
    // accruals whenever nothing official was taken.
    out.base = out.accrualsTotal - out.officialPaid - out.officialRest;

    // 4. Advances, only in the home sheet of the legal entity.
    if (in.home.entity) {
        out.advanceTotal = in.advances;
        if (out.advanceTotal > 0) {
            step(QStringLiteral("advance"), QStringLiteral("Аванс"),
                 QStringLiteral("принятые заявки подотчёта с этим получателем; удерживаются первыми"),
                 out.advanceTotal, QStringLiteral("deduction"));
        }
    } else {
        out.flags << QStringLiteral("entity_elsewhere");
        out.reviewNotes << QStringLiteral("Авансы и долги по этому юрлицу удерживаются в ведомости «%1»")
                               .arg(in.home.entitySheet);
        step(QStringLiteral("advance"), QStringLiteral("Аванс и долги"),
             QStringLiteral("удерживаются в ведомости «%1»").arg(in.home.entitySheet), std::nullopt,
             QStringLiteral("info"));
    }
    out.afterAdvance = out.base - out.advanceTotal;

    // 5. Nothing left: the total is zero and nothing else is withheld.
    if (out.afterAdvance < 0) {
        // Only the part of the advance that a non-negative base cannot cover counts. Base 10 000
        // with advance 15 000 leaves 5 000 uncovered. Base −3 000 with no advance leaves 0, so
        // only the official note appears. Base −3 000 with advance 2 000 leaves all 2 000.
        out.advanceUncovered = out.advanceTotal - std::min(out.advanceTotal, std::max<Kopecks>(out.base, 0));
        if (out.base < 0) {
            out.flags << QStringLiteral("official_above_accruals");
            out.reviewNotes << QStringLiteral("Официальная часть (%1) больше начисленного (%2): к выплате 0")
                                   .arg(money(out.officialPaid + out.officialRest), money(out.accrualsTotal));
        }
        if (out.advanceUncovered > 0) {
            out.zeroedByCascade = true;
            out.flags << QStringLiteral("zeroed_by_cascade");
            out.reviewNotes << QStringLiteral("Аванс %1 не покрыт начисленным: не удержано %2, итог обнулён "
                                              "каскадом, прочие удержания не проставлены")
                                   .arg(money(out.advanceTotal), money(out.advanceUncovered));
        }
        step(QStringLiteral("cascade_stop"), QStringLiteral("Прочие удержания не проставлены"),
             QStringLiteral("начисленного не хватило: в этом месяце больше ничего не удерживается"),
             std::nullopt, QStringLiteral("info"));
        step(QStringLiteral("total"), QStringLiteral("Всего к выплате"), QStringLiteral("итог обнулён"), 0,
             QStringLiteral("total"));
        // The running total here is negative (accruals minus what was deducted), so the total step
        // is forced to 0 to match the payout.
        out.explain.back().runningTotal = 0;
        // Returning here skips typed deductions and debts, so this person's amounts map holds only
        // accrual cells and withholdings stays empty.
        return out;
    }

    // 6. Typed deductions, then active debts of the legal entity, oldest first; each takes what is left.
    Kopecks left = out.afterAdvance;
    for (const TypedCell& c : in.deductionCells) {
        if (c.amount <= 0) {
            continue;
        }
        // Example: 3 000 left against a cell of 5 000 takes 3 000, and the note reports 2 000 not
        // withheld.
        const Kopecks taken = std::min(c.amount, left);
        left -= taken;
        out.deductionsTotal += taken;
        out.amounts[c.column] += taken;
        if (taken < c.amount) {
            if (!out.flags.contains(QStringLiteral("deduction_short"))) {
                out.flags << QStringLiteral("deduction_short");
            }
            out.reviewNotes << QStringLiteral(
                                   "«%1»: удержано %2 из %3, не хватило начисленного; %4 не удержано")
                                   .arg(c.title, money(taken), money(c.amount), money(c.amount - taken));
        }
        step(c.column, c.title,
             taken < c.amount ? QStringLiteral("введено %1, удержано сколько осталось").arg(money(c.amount))
                              : QStringLiteral("введено в ведомости"),
             taken, QStringLiteral("deduction"));
    }
    if (in.home.entity) {
        std::vector<const Debt*> debts;
        // Debts are filtered on the sheet's legal entity from PersonInput, not on the entity of
        // each sheet.
        for (const Debt& d : in.debts) {
            if (d.status == QLatin1String("active") && d.legalEntityId == in.legalEntityId &&
                d.outstanding > 0) {
                debts.push_back(&d);
            }
        }
        // Ties in createdAt fall back to the id, so the withholding order is the same on every
        // run.
        std::sort(debts.begin(), debts.end(), [](const Debt* a, const Debt* b) {
            return a->createdAt != b->createdAt ? a->createdAt < b->createdAt : a->id < b->id;
        });
        for (const Debt* d : debts) {
            // A schedule that is zero or negative counts as no schedule for the amount due. A
            // positive schedule is capped by the outstanding: schedule 5 000 on 3 000 outstanding
            // takes at most 3 000.
            const Kopecks due =
                d->schedule && *d->schedule > 0 ? std::min(*d->schedule, d->outstanding) : d->outstanding;
            const Kopecks taken = std::min(due, left);
            // Once nothing is left, later debts are skipped without any explain step or
            // withholding.
            if (taken <= 0) {
                continue;
            }
            left -= taken;
            const QString column = debtColumn(d->type);
            out.deductionsTotal += taken;
            out.amounts[column] += taken;
            out.withholdings.push_back({d->id, column, taken});
            QString text = d->schedule ? QStringLiteral("по графику %1 в месяц из остатка %2")
                                             .arg(money(*d->schedule), money(d->outstanding))
                                       : QStringLiteral("весь остаток %1").arg(money(d->outstanding));
            if (taken < due) {
                text += QStringLiteral("; удержано сколько осталось");
            }
            step(QStringLiteral("debt_") + d->type, d->title.isEmpty() ? d->type : d->title, text, taken,
                 QStringLiteral("deduction"));
        }
    }

    // 7. What is left goes to the person.
    out.totalPayout = left;
    step(QStringLiteral("total"), QStringLiteral("Всего к выплате"),
         out.totalPayout == 0 && out.accrualsTotal > 0 && out.base == 0
             ? QStringLiteral("начисления равны официальной части: на карту не идёт ничего")
             : QStringLiteral("после каскада удержаний"),
         out.totalPayout, QStringLiteral("total"));
    // On this path the running total already equals left, since both are accruals minus everything
    // deducted; it is set again because the total step never moves it.
    out.explain.back().runningTotal = out.totalPayout;
    return out;
}

QJsonArray explainJson(const std::vector<ExplainStep>& steps) {
    QJsonArray out;
    for (const ExplainStep& s : steps) {
        // An absent amount or running total is written as JSON null rather than 0, so the reader
        // can tell an info step from a zero deduction.
        out.append(QJsonObject{
            {QStringLiteral("step"), s.step},
            {QStringLiteral("code"), s.code},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("text"), s.text},
            {QStringLiteral("amount"), s.amount ? QJsonValue(static_cast<qint64>(*s.amount)) : QJsonValue()},
            {QStringLiteral("running_total"),
             s.runningTotal ? QJsonValue(static_cast<qint64>(*s.runningTotal)) : QJsonValue()},
            {QStringLiteral("direction"), s.direction},
        });
    }
    return out;
}

Home homeSheets(const std::vector<PersonSheet>& sheets, const QString& payrollId) {
    Home home;
    const auto self = std::find_if(sheets.begin(), sheets.end(),
                                   [&](const PersonSheet& s) { return s.payrollId == payrollId; });
    // A payrollId that is not among the sheets yields the default Home, which takes every amount
    // in this sheet.
    if (self == sheets.end()) {
        return home;
    }
    // The later assignment wins; on a tie the smaller sheet id, so every sheet comes to the same answer.
    const auto better = [](const PersonSheet& a, const PersonSheet& b) {
        if (a.latestAssignment != b.latestAssignment) {
            return a.latestAssignment > b.latestAssignment;
        }
        return a.payrollId < b.payrollId;
    };
    const PersonSheet* entityHome = nullptr;
    const PersonSheet* officialHome = nullptr;
    // The entity home is chosen only among sheets of self's legal entity. Since self is one of
    // them, entityHome is always set; officialHome considers every sheet. Example: A (entity X,
    // 3rd), B (X, 10th) and C (Y, 15th) give A the entity home B and the official home C.
    for (const PersonSheet& s : sheets) {
        if (s.legalEntityId == self->legalEntityId && (entityHome == nullptr || better(s, *entityHome))) {
            entityHome = &s;
        }
        if (officialHome == nullptr || better(s, *officialHome)) {
            officialHome = &s;
        }
    }
    // Identity is compared by payrollId, so two sheets sharing an id would both be treated as
    // home.
    home.entity = entityHome->payrollId == payrollId;
    if (!home.entity) {
        home.entitySheet = entityHome->name;
        home.entitySheetId = entityHome->payrollId;
    }
    home.official = officialHome->payrollId == payrollId;
    if (!home.official) {
        home.officialSheet = officialHome->name;
        home.officialSheetId = officialHome->payrollId;
    }
    return home;
}

} // namespace demo::payroll
