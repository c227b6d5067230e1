#pragma once
// The hourly rate of an assignment's tariff, derived on the server from the pair a person typed: an amount
// for the period and the norm of hours (or a target amount and the hours it is meant for). The client never
// computes it, and neither direction goes through floating point: a rate rounded the other way by one
// millionth would not reconcile with the pay sheet.
#include <QString>

#include <cstdint>
#include <optional>

namespace demo {

// A non-negative decimal string with at most `maxPlaces` digits after the point, as whole units of its own
// last place: "558" → {558, 0}, "63.5" → {635, 1}. Nothing for anything else (a sign, a comma, too many
// digits to hold exactly).
struct ScaledDecimal {
    std::int64_t units = 0;
    int places = 0;
};
std::optional<ScaledDecimal> parseScaledDecimal(const QString& text, int maxPlaces);

// Amounts above this many kopecks (ten billion roubles) are not a tariff but a typing error; below it the
// exact division below cannot overflow.
inline constexpr std::int64_t kMaxTariffKopecks = 1'000'000'000'000;

// roubles per hour = kopecks / 100 / hours, to six decimals, half rounded away from zero: 8 500 000 kopecks
// over "558" hours → "152.329749". Nothing when the hours are zero or not a decimal with at most two places,
// or the amount is negative or above kMaxTariffKopecks.
std::optional<QString> hourlyRateFrom(std::int64_t kopecks, const QString& hours);

// A rate typed by a person in the direct mode, brought to the stored six places ("165" → "165.000000").
// Nothing when it is negative, has more than six places or more than twelve whole digits.
std::optional<QString> normalizedRate(const QString& text);

} // namespace demo
