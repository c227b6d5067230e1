/*
 * Computes a period that runs from the 15th of one month to the 14th of the next. This covers its
 * bounds, the writ deduction from a percent and each row's figures from its tranches. It also
 * builds the totals, review text, flags and close plan, all read from those figures through
 * RowFacts, while reopening reads CarriedRow. Amounts stay in kopecks until rubles prints them,
 * and counted picks the Russian noun form for a count.
 */
#include "rules/official_contour.h"

#include "rules/accountable_balance.h"

#include <QRegularExpression>

#include <set>

namespace demo::official {

std::optional<Bounds> periodBounds(int year, int month) {
    if (month < 1 || month > 12 || year < 2000 || year > 2100) {
        return std::nullopt;
    }
    Bounds b;
    // The period starts on the 15th. dateTo is the 15th of the next month and lastDay is the day
    // before, so month 12 reaches into January of year + 1.
    b.dateFrom = QDate(year, month, 15);
    b.dateTo = b.dateFrom.addMonths(1);
    b.lastDay = b.dateTo.addDays(-1);
    b.title = b.dateFrom.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" — ") +
              b.lastDay.toString(QStringLiteral("dd.MM.yyyy"));
    return b;
}

YearMonth linkedPayrollMonth(int year, int month, int offset) {
    // Months are counted from year zero so that offset may cross a year. Example: year 2024, month
    // 1, offset -1 gives index 24 287, which is year 2023, month 12.
    const int index = year * 12 + (month - 1) + offset;
    return {index / 12, index % 12 + 1};
}

std::optional<int> parsePercent(const QString& text) {
    // The pattern takes one to three digits with an optional fraction of one or two digits; signs,
    // spaces and commas do not match.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const int whole = m.captured(1).toInt();
    QString fraction = m.captured(2);
    // The fraction is padded on the right, so "12.5" reads as 12.50 and gives 1250 hundredths, and
    // no fraction gives .00. "100" (10000) passes, but "100.01" and "250" are refused below.
    while (fraction.size() < 2) {
        fraction.append(QLatin1Char('0'));
    }
    const int hundredths = whole * 100 + fraction.toInt();
    if (hundredths > 10000) {
        return std::nullopt;
    }
    return hundredths;
}

QString percentText(int hundredths) {
    // Inverse of parsePercent for non-negative values: 1250 gives "12.50" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

Kopecks writAmount(Kopecks gross, int percentHundredths) {
    // gross × hundredths ÷ 10 000, halves up. The amount is split into whole 10 000-kopeck parts and the rest
    // so that no product can overflow whatever the amount: q × h is the exact part, the rest rounds.
    const Kopecks magnitude = gross < 0 ? -gross : gross;
    // Example: gross 123 456 at 1250 gives whole 12 and rest 3456. Then 12 × 1250 = 15 000, plus
    // (3456 × 1250 + 5000) ÷ 10 000 = 432, which makes 15 432. A negative gross is rounded on its
    // magnitude and then gets its sign back.
    const Kopecks whole = magnitude / 10'000;
    const Kopecks rest = magnitude % 10'000;
    const Kopecks rounded = whole * percentHundredths + (rest * percentHundredths + 5'000) / 10'000;
    return gross < 0 ? -rounded : rounded;
}

QString trancheKindCode(TrancheKind kind) {
    switch (kind) {
    case TrancheKind::Main:
        return QStringLiteral("main");
    case TrancheKind::Weekly:
        return QStringLiteral("weekly");
    case TrancheKind::CarryOver:
        return QStringLiteral("carry_over");
    }
    return {};
}

std::optional<TrancheKind> trancheKindFromCode(const QString& code) {
    // Inverts trancheKindCode by trying each listed kind; an unknown code gives nullopt.
    for (TrancheKind k : {TrancheKind::Main, TrancheKind::Weekly, TrancheKind::CarryOver}) {
        if (trancheKindCode(k) == code) {
            return k;
        }
    }
    return std::nullopt;
}

bool trancheUnpaid(const Tranche& t) {
    // A carry-over is never an unpaid tranche, whatever its flags.
    return t.kind != TrancheKind::CarryOver && !t.paid && !t.reversed;
}

Figures rowFigures(Kopecks gross, std::optional<int> percent, const std::vector<Tranche>& tranches) {
    Figures f;
    f.gross = gross;
    // Without a percent there is no writ, and payable equals gross.
    f.writ = percent ? writAmount(gross, *percent) : 0;
    f.payable = gross - f.writ;
    for (const Tranche& t : tranches) {
        // Carry-over tranches count only in carriedOut, never in paid, planned or unpaid.
        if (t.kind == TrancheKind::CarryOver) {
            f.carriedOut += t.amount;
            continue;
        }
        if (t.paid) {
            f.paid += t.amount;
        } else if (!t.reversed && !t.reversal) {
            f.planned += t.amount;
        }
        if (trancheUnpaid(t)) {
            ++f.unpaidTranches;
            f.unpaidTotal += t.amount;
        }
    }
    // Planned money does not lower the balance; only paid and carried-out money do. Example: gross
    // 100 000, writ 25 000, paid 50 000 and nothing carried give a balance of 25 000, even with 25
    // 000 planned.
    f.balance = f.payable - f.paid - f.carriedOut;
    return f;
}

Totals periodTotals(const std::vector<RowFacts>& rows) {
    Totals t;
    for (const RowFacts& r : rows) {
        const Figures& f = r.figures;
        ++t.rowsCount;
        t.carriedInRows += r.carriedIn ? 1 : 0;
        t.gross += f.gross;
        t.writ += f.writ;
        t.payable += f.payable;
        t.paid += f.paid;
        t.planned += f.planned;
        t.carriedOut += f.carriedOut;
        t.balance += f.balance;
        // A positive balance counts as unsettled and a negative one as overpaid, with its
        // magnitude added; zero counts in neither.
        if (f.balance > 0) {
            ++t.unsettledRows;
            t.unsettledTotal += f.balance;
        } else if (f.balance < 0) {
            ++t.overpaidRows;
            t.overpaidTotal -= f.balance;
        }
        t.unpaidTranches += f.unpaidTranches;
        t.unpaidTotal += f.unpaidTotal;
        t.refusedRows += r.carryRefused ? 1 : 0;
    }
    return t;
}

QString rubles(Kopecks kopecks) {
    return accountable::formatRubles(kopecks);
}

QString afterColon(const QStringList& sentences) {
    // Lowercases the first letter of the joined text so it can follow a colon; an empty list gives
    // an empty string.
    QString joined = sentences.join(QLatin1Char(' '));
    if (!joined.isEmpty()) {
        joined[0] = joined[0].toLower();
    }
    return joined;
}

QString counted(qint64 n, const QString& one, const QString& few, const QString& many) {
    const qint64 m = n < 0 ? -n : n;
    const qint64 lastTwo = m % 100;
    const qint64 last = m % 10;
    // Last two digits 11–14 take many, then a last digit of 1 takes one and 2–4 take few. So 1 and
    // 21 give one, 12 and 15 give many, and 23 gives few. The sign is ignored for the choice but
    // still printed.
    const QString& word = (lastTwo >= 11 && lastTwo <= 14) ? many
                          : last == 1                      ? one
                          : (last >= 2 && last <= 4)       ? few
                                                           : many;
    return QStringLiteral("%1 %2").arg(n).arg(word);
}

namespace {
QString rowsWord(qint64 n) {
    return counted(n, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк"));
}
QString tranchesWord(qint64 n) {
    return counted(n, QStringLiteral("транш"), QStringLiteral("транша"), QStringLiteral("траншей"));
}
} // namespace

Review periodReview(const std::vector<RowFacts>& rows) {
    Review v;
    for (const RowFacts& r : rows) {
        const Figures& f = r.figures;
        if (r.carriedIn) {
            ++v.carriedInRows;
            v.carriedInTotal += f.payable;
        }
        if (f.balance < 0) {
            ++v.overpaidRows;
            v.overpaidTotal -= f.balance;
        }
        v.unpaidTranches += f.unpaidTranches;
        v.unpaidTotal += f.unpaidTotal;
        if (r.carryRefused) {
            ++v.refusedRows;
            // The refused total adds each refused row's balance as it stands.
            v.refusedTotal += f.balance;
        }
        v.noDetailsRows += r.noDetails ? 1 : 0;
    }
    // Carried-in rows alone leave nothing to check; they only add a part to the summary.
    v.nothingToCheck =
        v.overpaidRows == 0 && v.unpaidTranches == 0 && v.refusedRows == 0 && v.noDetailsRows == 0;
    // Summary parts come in a fixed order and are joined with commas; with no parts the summary is
    // a fixed text.
    QStringList parts;
    if (v.unpaidTranches > 0) {
        parts.append(QStringLiteral("не проведено %1 на %2")
                         .arg(tranchesWord(v.unpaidTranches), rubles(v.unpaidTotal)));
    }
    if (v.overpaidRows > 0) {
        parts.append(QStringLiteral("переплата по %1 на %2")
                         .arg(counted(v.overpaidRows, QStringLiteral("строке"), QStringLiteral("строкам"),
                                      QStringLiteral("строкам")),
                              rubles(v.overpaidTotal)));
    }
    if (v.refusedRows > 0) {
        parts.append(
            QStringLiteral("отказов от переноса %1 на %2").arg(v.refusedRows).arg(rubles(v.refusedTotal)));
    }
    if (v.noDetailsRows > 0) {
        parts.append(QStringLiteral("без реквизитов %1").arg(rowsWord(v.noDetailsRows)));
    }
    if (v.carriedInRows > 0) {
        parts.append(QStringLiteral("пришло переносом %1 на %2")
                         .arg(rowsWord(v.carriedInRows), rubles(v.carriedInTotal)));
    }
    v.summary = parts.isEmpty() ? QStringLiteral("замечаний нет") : parts.join(QStringLiteral(", "));
    return v;
}

QStringList rowFlags(const RowFacts& row) {
    // Flags follow the same facts as periodReview, except noDetails, which gets no flag here.
    QStringList flags;
    if (row.carriedIn) {
        flags.append(QStringLiteral("carried_in"));
    }
    if (row.figures.balance < 0) {
        flags.append(QStringLiteral("overpaid"));
    }
    if (row.figures.unpaidTranches > 0) {
        flags.append(QStringLiteral("unpaid_tranches"));
    }
    if (row.carryRefused) {
        flags.append(QStringLiteral("carry_refused"));
    }
    return flags;
}

QString reviewReason(const RowFacts& row) {
    const Figures& f = row.figures;
    // Gives one reason per row, the first that applies: unpaid tranches, overpayment, refused
    // carry, missing details, then carried in. If none applies, the result is an empty string.
    if (f.unpaidTranches > 0) {
        return QStringLiteral("Заведено %1 на %2 без даты выплаты: пока они не проведены, период не закрыть.")
            .arg(tranchesWord(f.unpaidTranches), rubles(f.unpaidTotal));
    }
    if (f.balance < 0) {
        return QStringLiteral("Переплата %1: выдали больше начисленного, разбирается вручную.")
            .arg(rubles(-f.balance));
    }
    if (row.carryRefused) {
        return QStringLiteral("Остаток %1 в следующий период не перенесётся: от переноса отказались.")
            .arg(rubles(f.balance));
    }
    if (row.noDetails) {
        return QStringLiteral("Реквизиты нужно уточнить: пока их нет, деньги по строке не уйдут.");
    }
    if (row.carriedIn) {
        return QStringLiteral("Строка пришла переносом из прошлого периода.");
    }
    return {};
}

ClosePlan planClose(const std::vector<RowFacts>& rows, const QString& nextTitle, bool nextClosed) {
    ClosePlan p;
    std::set<QString> people;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowFacts& r = rows[i];
        const Figures& f = r.figures;
        ++p.rowsTotal;
        p.unpaidTranches += f.unpaidTranches;
        p.unpaidTotal += f.unpaidTotal;
        // Each row falls into exactly one bucket. Example: balances 0, -500, 700 with a refusal,
        // and 300 give one settled row, 500 overpaid, 700 refused and 300 carried.
        if (f.balance == 0) {
            ++p.settledRows;
        } else if (f.balance < 0) {
            ++p.overpaidRows;
            p.overpaidTotal -= f.balance;
        } else if (r.carryRefused) {
            ++p.refusedRows;
            p.refusedTotal += f.balance;
        } else {
            p.carry.push_back(i);
            p.carryTotal += f.balance;
            people.insert(r.employeeId);
        }
    }
    p.carryPeople = static_cast<int>(people.size());
    // Only unpaid tranches, and a closed next period with something to carry, block closing;
    // overpaid and refused rows do not.
    if (p.unpaidTranches > 0) {
        p.blockers.append(QStringLiteral("Не проведено %1 на %2: транш без даты выплаты в закрытом периоде "
                                         "провести будет нечем.")
                              .arg(tranchesWord(p.unpaidTranches), rubles(p.unpaidTotal)));
    }
    if (nextClosed && !p.carry.empty()) {
        p.blockers.append(QStringLiteral("Следующий период %1 уже закрыт: остатки переносить некуда. "
                                         "Сначала переоткройте его.")
                              .arg(nextTitle));
    }
    return p;
}

ReopenPlan planReopen(const std::vector<CarriedRow>& rows, const QString& nextTitle, bool nextClosed) {
    ReopenPlan p;
    QStringList withTranches;
    for (const CarriedRow& r : rows) {
        ++p.carriedRows;
        p.carriedTotal += r.carried;
        // A row with paid money is listed under paid and never also under tranches. Names are kept
        // once each, in first-seen order.
        if (r.paid != 0) {
            ++p.paidRows;
            p.paidTotal += r.paid;
            if (!p.paidPeople.contains(r.employeeName)) {
                p.paidPeople.append(r.employeeName);
            }
        } else if (r.unpaidTranches > 0 && !withTranches.contains(r.employeeName)) {
            withTranches.append(r.employeeName);
        }
    }
    if (nextClosed && p.carriedRows > 0) {
        p.blockers.append(QStringLiteral("Следующий период %1 закрыт: перенесённые в него строки не "
                                         "откатить, пока он закрыт.")
                              .arg(nextTitle));
    }
    if (p.paidRows > 0) {
        p.blockers.append(QStringLiteral("По перенесённым строкам уже выплачивали: %1 — всего %2.")
                              .arg(p.paidPeople.join(QStringLiteral(", ")), rubles(p.paidTotal)));
    }
    if (!withTranches.isEmpty()) {
        p.blockers.append(QStringLiteral("По перенесённым строкам заведены транши: %1. Снимите их сторно в "
                                         "периоде %2.")
                              .arg(withTranches.join(QStringLiteral(", ")), nextTitle));
    }
    // With blockers, the summary lists them after a colon, starting lowercase. Otherwise it says
    // either that nothing is carried or how much returns over how many rows.
    if (!p.blockers.isEmpty()) {
        p.summary = QStringLiteral("Переоткрыть нельзя: %1").arg(afterColon(p.blockers));
    } else if (p.carriedRows == 0) {
        p.summary = QStringLiteral("Переносов из этого периода нет: переоткрытие ничего не откатит.");
    } else {
        p.summary =
            QStringLiteral("Вернётся %1 по %2.")
                .arg(rubles(p.carriedTotal), counted(p.carriedRows, QStringLiteral("строке"),
                                                     QStringLiteral("строкам"), QStringLiteral("строкам")));
    }
    return p;
}

} // namespace demo::official
