/*
 * Converts between scaled integers and decimal strings, checks calendar dates and telephone
 * numbers, and builds the lower-cased search text and LIKE pattern for registry search.
 * divideToDecimal scales and rounds with integers, then passes its integer result to
 * scaledToDecimal, which builds the string from integer digits.
 */
#include "wire/values.h"

#include <QRegularExpression>

namespace demo {

bool isDecimalString(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return pattern.match(text).hasMatch();
}

// For (-5, 2), the magnitude 5 gives the digits "5". Padding to width + 1 makes "005", so at least
// one digit always stands before the point. The split then gives "0" + "." + "05", and the sign
// makes "-0.05".
QString scaledToDecimal(std::int64_t scaled, int places) {
    const bool negative = scaled < 0;
    // Work on the magnitude as unsigned so the most negative value does not overflow.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    QString digits = QString::number(magnitude);
    const auto width = static_cast<qsizetype>(places);
    if (digits.size() <= width) {
        digits = QString(width + 1 - digits.size(), QLatin1Char('0')) + digits;
    }
    QString out =
        places > 0 ? digits.left(digits.size() - width) + QLatin1Char('.') + digits.right(width) : digits;
    return negative ? QLatin1Char('-') + out : out;
}

// For 2/3 with places 2: scale is 100, 200/3 is 66 remainder 2, and 2×2 ≥ 3 rounds up to 67,
// giving "0.67". For -1/2 with places 0: the quotient is 0 remainder 1, and 1×2 ≥ 2 rounds up,
// giving "-1".
QString divideToDecimal(std::int64_t numerator, std::int64_t denominator, int places) {
    std::int64_t scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    const bool negative = numerator < 0;
    const std::int64_t magnitude = negative ? -numerator : numerator;
    const std::int64_t scaledNumerator = magnitude * scale;
    std::int64_t quotient = scaledNumerator / denominator;
    // Half away from zero: compare twice the remainder with the divisor.
    if ((scaledNumerator % denominator) * 2 >= denominator) {
        ++quotient;
    }
    return scaledToDecimal(negative ? -quotient : quotient, places);
}

QString microDegrees(std::int64_t micro) {
    return scaledToDecimal(micro, 6);
}

// The pattern fixes the exact shape. fromString then refuses impossible days such as 2026-02-30.
std::optional<QDate> parseIsoDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

// Only digits, plus signs, parentheses, hyphens, whitespace and dots are allowed, and then only
// the digits are kept. "8 (999) 123-45-67" gives 11 digits starting with 8, which become
// 79991234567. Ten digits starting with 9 get 7 put in front.
std::optional<QString> normalizePhone(const QString& text) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9+()\\-\\s.]+$"));
    if (!allowed.match(text).hasMatch()) {
        return std::nullopt;
    }
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    if (digits.size() == 10 && digits.startsWith(QLatin1Char('9'))) {
        return QLatin1Char('7') + digits;
    }
    if (digits.size() == 11 && (digits.startsWith(QLatin1Char('7')) || digits.startsWith(QLatin1Char('8')))) {
        return QLatin1Char('7') + digits.mid(1);
    }
    return std::nullopt;
}

// Empty parts are dropped so no double spaces appear. toLower() also folds Cyrillic.
QString searchText(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(QLatin1Char(' ')).toLower();
}

// The backslash is escaped first so the escapes added for % and _ are not doubled. "50%" becomes
// "%50\%%".
QString likeContains(const QString& text) {
    QString escaped = text.toLower();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace demo
