#pragma once
// Values with a fixed wire form: decimal strings for rates and hours, calendar dates, telephone numbers.
// Nothing here goes through floating point.
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace demo {

// An optional minus, digits, and optionally a point followed by digits: nothing else.
bool isDecimalString(const QString& text);

// A scaled integer written as a decimal string with exactly `places` digits after the point:
// (123456, 2) → "1234.56", (-5, 2) → "-0.05", (7, 0) → "7".
QString scaledToDecimal(std::int64_t scaled, int places);

// numerator / denominator rounded half away from zero to `places` decimals, as a decimal string.
// The denominator must be positive.
QString divideToDecimal(std::int64_t numerator, std::int64_t denominator, int places);

// Micro-degrees of a coordinate as the six-decimal string the sites carry ("55.755800").
QString microDegrees(std::int64_t micro);

// A strict ISO calendar date "YYYY-MM-DD" (a real date), else nothing.
std::optional<QDate> parseIsoDate(const QString& text);

// A Russian telephone number in any usual writing turned into 11 digits starting with 7, else nothing.
std::optional<QString> normalizePhone(const QString& text);

// What a registry search looks in: the parts joined and lower-cased (Cyrillic included, which SQLite's own
// lower() and LIKE do not fold).
QString searchText(const QStringList& parts);

// A LIKE pattern (with ESCAPE '\\') that finds `text` anywhere in a search text: lower-cased, with "%", "_"
// and the escape itself taken literally, so a search typed with them finds them rather than everything.
QString likeContains(const QString& text);

} // namespace demo
