/*
 * Derives the figures shown for a person from the sums of his movements and turns them into
 * Russian sentences: the explanation, the check against the ledger, and the warnings after an
 * issue or a return. Every amount in those sentences goes through formatRubles.
 * oldestUnreportedDays gives the age of the outstanding money, worked out from the receipts.
 */
#include "rules/accountable_balance.h"

#include <algorithm>

namespace demo::accountable {

namespace {
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr char16_t kMinus = u'\u2212';
} // namespace

Balance balanceOf(const Movements& m) {
    Balance b;
    b.issued = m.issues + m.transfersIn;
    b.returned = m.returns;
    b.transferredOut = m.transfersOut;
    b.confirmed = m.claimsAccepted;
    b.writtenOff = m.writtenOff;
    b.underReview = m.claimsSubmitted;
    b.rejected = m.claimsRejected;
    // For example, issued 10 000, returned 2 000 and confirmed 5 000 leave 3 000; with 1 000 under
    // review, 2 000 is not reported. Rejected claims and pending transfers enter neither figure.
    b.unconfirmedBalance = b.issued - b.returned - b.transferredOut - b.confirmed - b.writtenOff;
    b.notReported = b.unconfirmedBalance - b.underReview;
    b.inTransitOut = m.pendingOut;
    b.inTransitIn = m.pendingIn;
    return b;
}

QString formatRubles(Kopecks kopecks) {
    const bool negative = kopecks < 0;
    // The magnitude as unsigned, so that the most negative value does not overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(kopecks)
                                             : static_cast<std::uint64_t>(kopecks);
    const QString rubles = QString::number(magnitude / 100);
    QString grouped;
    for (qsizetype i = 0; i < rubles.size(); ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after it, so
        // "1234567" becomes "1 234 567".
        if (i > 0 && (rubles.size() - i) % 3 == 0) {
            grouped.append(QChar(kNoBreakSpace));
        }
        grouped.append(rubles.at(i));
    }
    // Kopecks are padded to two digits, so 5 kopecks read ",05".
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    QString out = negative ? QString(QChar(kMinus)) : QString();
    out += grouped + QLatin1Char(',') + cents + QChar(kNoBreakSpace) + QStringLiteral("₽");
    return out;
}

QString explanation(const Balance& b) {
    // The cases are tried in order, so a negative balance is reported before anything about
    // claims. With 1 000 on the person and 400 under review, the last sentence reports 400
    // awaiting acceptance and 600 unreported.
    if (b.unconfirmedBalance < 0) {
        return QStringLiteral("Потрачено больше, чем получено: компания должна человеку %1. Разницу ему "
                              "возвращают из кассы или учитывают при следующей выдаче.")
            .arg(formatRubles(-b.unconfirmedBalance));
    }
    if (b.unconfirmedBalance == 0) {
        return QStringLiteral("Подотчётных денег на человеке нет: всё полученное возвращено, передано или "
                              "подтверждено чеками.");
    }
    if (b.underReview <= 0) {
        return QStringLiteral("На человеке %1, и за них он ещё не отчитался.")
            .arg(formatRubles(b.unconfirmedBalance));
    }
    if (b.notReported <= 0) {
        return QStringLiteral("На человеке %1: за всё он отчитался, чеки ждут приёмки финотделом.")
            .arg(formatRubles(b.unconfirmedBalance));
    }
    return QStringLiteral("На человеке %1: из них %2 ждут приёмки чеков, а за %3 он ещё не отчитался.")
        .arg(formatRubles(b.unconfirmedBalance), formatRubles(b.underReview), formatRubles(b.notReported));
}

Invariant checkInvariant(const Balance& b, Kopecks ledger) {
    Invariant out;
    // A positive delta means the rows show more on the person than the ledger keeps.
    out.delta = b.unconfirmedBalance - ledger;
    out.ok = out.delta == 0;
    if (out.ok) {
        out.text = QStringLiteral("Сходится: получено %1 = возвращено %2 + передано %3 + подтверждено %4 + "
                                  "списано %5 + на рассмотрении %6 + не отчитано %7.")
                       .arg(formatRubles(b.issued), formatRubles(b.returned), formatRubles(b.transferredOut),
                            formatRubles(b.confirmed), formatRubles(b.writtenOff),
                            formatRubles(b.underReview), formatRubles(b.notReported));
    } else {
        out.text =
            QStringLiteral("Не сходится на %1: по операциям остаток %2, а по журналу остатка %3. "
                           "Операции не изменены — сообщите администратору.")
                .arg(formatRubles(out.delta), formatRubles(b.unconfirmedBalance), formatRubles(ledger));
    }
    return out;
}

std::optional<QString> issueWarning(const QString& name, Kopecks balanceAfter,
                                    std::optional<Kopecks> softLimit) {
    // No threshold means no warning, and a balance exactly at the threshold is not above it.
    if (!softLimit || balanceAfter <= *softLimit) {
        return std::nullopt;
    }
    return QStringLiteral("На %1 теперь %2 — выше порога %3. Выдача проведена: порог только подсвечивает "
                          "строку в пульте.")
        .arg(name, formatRubles(balanceAfter), formatRubles(*softLimit));
}

std::optional<QString> returnWarning(Kopecks balanceAfter) {
    if (balanceAfter >= 0) {
        return std::nullopt;
    }
    return QStringLiteral("Вернули больше, чем числилось на человеке: теперь компания должна ему %1.")
        .arg(formatRubles(-balanceAfter));
}

std::optional<qint64> oldestUnreportedDays(std::vector<Receipt> receipts, Kopecks notReported,
                                           const QDate& today) {
    if (notReported <= 0) {
        return std::nullopt;
    }
    // Newest first; receipts of the same day keep the order they were given in.
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const Receipt& a, const Receipt& b) { return a.date > b.date; });
    Kopecks covered = 0;
    QDate oldest;
    for (const Receipt& r : receipts) {
        // Zero or negative amounts are skipped and never become the oldest date.
        if (r.amount <= 0) {
            continue;
        }
        covered += r.amount;
        oldest = r.date;
        // For example, with 1 500 unreported and receipts of 1 000 on 10.08 and 1 000 on 01.08,
        // the cover reaches 2 000 at 01.08, which is the answer. If the receipts never cover the
        // sum, the oldest positive receipt is used.
        if (covered >= notReported) {
            break;
        }
    }
    // With no positive receipt at all, the date stays invalid.
    if (!oldest.isValid()) {
        return std::nullopt;
    }
    // A receipt dated after today gives zero, not a negative age.
    return std::max<qint64>(0, oldest.daysTo(today));
}

} // namespace demo::accountable
