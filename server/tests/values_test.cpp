/*
 * Checks the wire value helpers: strict decimal text, scaled integers written as decimals,
 * division to a fixed number of places, strict ISO dates, Russian phone numbers, and search text
 * with its LIKE pattern.
 */
#include "wire/values.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Only ASCII digits count, so Arabic-Indic digits are refused. A leading plus, an exponent, a
// comma, a point with no digit on one side and any surrounding space are refused too.
TEST(DecimalString, AcceptsOnlyDigitsWithAnOptionalMinusAndPoint) {
    const std::pair<const char*, bool> cases[] = {
        {"152.329749", true}, {"-0.50", true},  {"0", true},   {"12", true},  {"1e3", false},
        {"+1", false},        {"1,5", false},   {".5", false}, {"5.", false}, {"", false},
        {"-", false},         {"1.2.3", false}, {" 1", false}, {"1 ", false}, {"١٢", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isDecimalString(QString::fromUtf8(text)), valid) << text;
    }
}

// scaledToDecimal puts a point before the last places digits and pads with zeros, so 5 at six
// places is "0.000005"; even INT64_MIN is written exactly.
TEST(DecimalString, ScaledIntegersAndExactDivision) {
    struct Case {
        std::int64_t value;
        int places;
        const char* expected;
    };
    for (const Case& c : {Case{123456, 2, "1234.56"}, Case{-5, 2, "-0.05"}, Case{7, 0, "7"},
                          Case{5, 6, "0.000005"}, Case{55755800, 6, "55.755800"},
                          Case{-37617300, 6, "-37.617300"}, Case{INT64_MIN, 2, "-92233720368547758.08"}}) {
        EXPECT_EQ(scaledToDecimal(c.value, c.places), QString::fromLatin1(c.expected)) << c.value;
    }
    struct Division {
        std::int64_t numerator;
        std::int64_t denominator;
        const char* expected;
    };
    // Money over hours in hundredths gives roubles an hour; halves go away from zero.
    for (const Division& d :
         {Division{6'000'000, 36'000, "166.666667"}, Division{1, 8, "0.125000"}, Division{1, 3, "0.333333"},
          Division{2, 3, "0.666667"}, Division{-2, 3, "-0.666667"}, Division{5, 2'000'000, "0.000003"},
          Division{0, 7, "0.000000"}}) {
        // 6'000'000 over 36'000 is 166.6666…, written 166.666667; 5 over 2'000'000 is exactly
        // 0.0000025, whose half goes up to 0.000003.
        EXPECT_EQ(divideToDecimal(d.numerator, d.denominator, 6), QString::fromLatin1(d.expected))
            << d.numerator;
    }
}

// Only yyyy-MM-dd naming a real day passes, so 29 February passes in 2024 and fails in 2023.
TEST(IsoDate, OnlyRealDatesInTheStrictForm) {
    EXPECT_EQ(parseIsoDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    for (const char* bad :
         {"2023-02-29", "2024-2-1", "2024-02-01T00:00", "01.02.2024", "", "2024-13-01", "20240201"}) {
        EXPECT_FALSE(parseIsoDate(QString::fromLatin1(bad))) << bad;
    }
}

// A leading 8 becomes 7 and ten bare digits get a 7 in front, giving eleven digits. Short numbers,
// other countries, letters and ten digits starting with 8 are refused.
TEST(Phone, UsualRussianWritingsBecomeElevenDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"+7 (912) 345-67-89", "79123456789"},
        {"8 912 345 67 89", "79123456789"},
        {"9123456789", "79123456789"},
        {"79123456789", "79123456789"},
        {"12345", nullptr},
        {"+1 212 555 0100", nullptr},
        {"7912345678x", nullptr},
        {"", nullptr},
        {"8123456789", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = normalizePhone(QString::fromUtf8(text));
        if (expected) {
            EXPECT_EQ(got.value_or(QString()), QString::fromLatin1(expected)) << text;
        } else {
            EXPECT_FALSE(got) << text;
        }
    }
}

// searchText lower-cases the parts and joins the non-empty ones with one space. likeContains
// lower-cases, escapes %, _ and the backslash with a backslash, and wraps the result in %.
TEST(Search, TextIsLowerCasedAndWildcardsAreLiteral) {
    EXPECT_EQ(searchText({QStringLiteral("Ёлкин"), QString(), QStringLiteral("ТН-00012")}),
              QStringLiteral("ёлкин тн-00012"));
    EXPECT_EQ(likeContains(QStringLiteral("ИВ%_\\")), QStringLiteral("%ив\\%\\_\\\\%"));
}

} // namespace
} // namespace demo
