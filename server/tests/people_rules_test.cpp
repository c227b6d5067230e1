// The people rules that need no server: the derived hourly rate and how a registry search is read.
#include "rules/people_rate.h"
#include "rules/people_registry.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(PeopleRate, DerivesSixDecimalsFromAmountAndHoursRoundingTheHalfUp) {
    struct Case {
        std::int64_t kopecks;
        const char* hours;
        const char* rate;
    };
    // 8'500'000 kopecks is 85 000.00 roubles. Over 558 hours that is 152.3297491…, kept to six
    // places. Likewise 1 kopeck over 1.28 hours is 0.0078125 roubles, and its seventh digit 5
    // rounds up to 0.007813.
    const Case cases[] = {
        {8'500'000, "558", "152.329749"},    // 152.3297491…
        {7'451'600, "348", "214.126437"},    // 214.1264367…
        {1, "1.28", "0.007813"},             // 0.0078125 exactly: the half goes up
        {1, "3.2", "0.003125"},              // 0.003125 exactly, nothing to round
        {100, "3", "0.333333"},              // below the half: cut
        {200, "3", "0.666667"},              // above the half: up
        {0, "180", "0.000000"},              // a zero amount is a zero rate, not an absent one
        {9'000'000, "360.00", "250.000000"}, // trailing zeros of the hours change nothing
        {1'000'000'000'000, "0.01", "1000000000000.000000"}, // the largest amount over the smallest hours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(hourlyRateFrom(c.kopecks, QString::fromLatin1(c.hours)), QString::fromLatin1(c.rate));
    }
}

TEST(PeopleRate, RefusesWhatCannotBeAnHourCountOrAnAmount) {
    // Hours must be a positive plain decimal with digits on both sides of any point and at most
    // two places. Zero, signs, exponents, commas, a bare point and a third place are all refused.
    for (const char* hours : {"0", "0.00", "-5", "5.123", "1e3", "1,5", ".5", "5.", "", "abc"}) {
        EXPECT_FALSE(hourlyRateFrom(100, QString::fromLatin1(hours)).has_value()) << hours;
    }
    EXPECT_FALSE(hourlyRateFrom(-1, QStringLiteral("10")).has_value());
    // The amount must lie between zero and kMaxTariffKopecks, both included.
    EXPECT_FALSE(hourlyRateFrom(kMaxTariffKopecks + 1, QStringLiteral("10")).has_value());
}

TEST(PeopleRate, KeepsATypedRateAsTypedAtSixPlaces) {
    // A typed rate is padded to six places. A seventh place, a sign, a comma, an exponent or empty
    // text is refused rather than rounded.
    EXPECT_EQ(normalizedRate(QStringLiteral("165")), QStringLiteral("165.000000"));
    EXPECT_EQ(normalizedRate(QStringLiteral("152.33")), QStringLiteral("152.330000"));
    EXPECT_EQ(normalizedRate(QStringLiteral("0.000001")), QStringLiteral("0.000001"));
    for (const char* text : {"152.3300001", "-1", "1,5", "1e2", ""}) {
        EXPECT_FALSE(normalizedRate(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(PeopleSearch, ReadsTelephoneFragmentsInAnyWriting) {
    struct Case {
        const char* text;
        QStringList digits; // empty: not a telephone
    };
    // Punctuation is stripped. A ten-digit number gets the 7 prefix, and a leading 8 of a full
    // number becomes 7. A short fragment beginning with 8 is searched both as typed and with 7.
    // Two digits are too few, and any letters make the text not a telephone.
    const Case cases[] = {
        {"+7 (912) 345-67-89", {QStringLiteral("79123456789")}},
        {"8 912 345 67 89", {QStringLiteral("79123456789")}},
        {"9123456789", {QStringLiteral("79123456789")}},
        {"345-67", {QStringLiteral("34567")}},
        {"8912", {QStringLiteral("8912"), QStringLiteral("7912")}},
        {"12", {}},
        {"Иванов", {}},
        {"ТН-00012", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto digits = phoneSearchDigits(QString::fromUtf8(c.text));
        if (c.digits.isEmpty()) {
            EXPECT_FALSE(digits.has_value());
        } else {
            ASSERT_TRUE(digits.has_value());
            EXPECT_EQ(*digits, c.digits);
        }
    }
}

// documentNumberKey drops spaces and hyphens and upper-cases letters, so differently spaced
// numbers meet. documentDigest also depends on the type, so the same digits under passport and
// snils differ.
TEST(PeopleDocuments, CompareNumbersWhateverTheirSpacing) {
    EXPECT_EQ(documentNumberKey(QStringLiteral("45 10"), QStringLiteral("123 456")),
              QStringLiteral("4510123456"));
    EXPECT_EQ(documentNumberKey(QString(), QStringLiteral("ва 12-34")), QStringLiteral("ВА1234"));
    EXPECT_EQ(documentLast4(QStringLiteral("4510123456")), QStringLiteral("3456"));
    EXPECT_EQ(documentDigest(QStringLiteral("passport"), QStringLiteral("4510123456")),
              documentDigest(QStringLiteral("passport"),
                             documentNumberKey(QStringLiteral("4510"), QStringLiteral("12 34 56"))));
    EXPECT_NE(documentDigest(QStringLiteral("passport"), QStringLiteral("4510123456")),
              documentDigest(QStringLiteral("snils"), QStringLiteral("4510123456")))
        << "the same digits of another document type are another document";
}

} // namespace
} // namespace demo
