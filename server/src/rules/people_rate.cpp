#include "rules/people_rate.h"

#include "wire/values.h"

#include <QRegularExpression>

namespace demo {

namespace {

constexpr int kRatePlaces = 6;

std::int64_t powerOfTen(int exponent) {
    std::int64_t out = 1;
    for (int i = 0; i < exponent; ++i) {
        out *= 10;
    }
    return out;
}

} // namespace

std::optional<ScaledDecimal> parseScaledDecimal(const QString& text, int maxPlaces) {
    // At most 12 whole digits: with up to six places the units stay below 10^18 and fit a signed 64-bit
    // number with room for the multiplications below.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString fraction = match.captured(2);
    if (fraction.size() > maxPlaces || fraction.size() > kRatePlaces) {
        return std::nullopt;
    }
    const int places = static_cast<int>(fraction.size());
    const std::int64_t units = match.captured(1).toLongLong() * powerOfTen(places) +
                               (fraction.isEmpty() ? 0 : fraction.toLongLong());
    return ScaledDecimal{units, places};
}

std::optional<QString> hourlyRateFrom(std::int64_t kopecks, const QString& hours) {
    if (kopecks < 0 || kopecks > kMaxTariffKopecks) {
        return std::nullopt;
    }
    const auto parsed = parseScaledDecimal(hours, 2);
    if (!parsed || parsed->units == 0) {
        return std::nullopt;
    }
    // rate × 10^6 = kopecks / 100 × 10^6 / (units / 10^places) = kopecks × 10^(4 + places) / units.
    // With kopecks ≤ 10^12 and places ≤ 2 the numerator stays at or below 10^18.
    const std::int64_t numerator = kopecks * powerOfTen(4 + parsed->places);
    std::int64_t millionths = numerator / parsed->units;
    // Half away from zero (both sides are positive): compare twice the remainder with the divisor.
    if ((numerator % parsed->units) * 2 >= parsed->units) {
        ++millionths;
    }
    return scaledToDecimal(millionths, kRatePlaces);
}

std::optional<QString> normalizedRate(const QString& text) {
    const auto parsed = parseScaledDecimal(text, kRatePlaces);
    if (!parsed) {
        return std::nullopt;
    }
    return scaledToDecimal(parsed->units * powerOfTen(kRatePlaces - parsed->places), kRatePlaces);
}

} // namespace demo
