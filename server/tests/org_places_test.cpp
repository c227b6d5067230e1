// What people paste for a site's place: pairs of numbers and map links, territories, and titles made into
// codes.
#include "rules/org_places.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace demo {
namespace {

// Degrees are held as integer micro-degrees. The seventh decimal rounds half away from zero:
// 61.2540125 → 61254013 and −61.2540125 → −61254013, while 61.25401249999 → 61254012. A decimal
// comma is accepted. A four-digit whole part, a trailing dot, a plus sign or an exponent is
// refused.
TEST(Degrees, AreMicroDegreesRoundedHalfAwayFromZeroAtTheSeventhDecimal) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> micro;
    };
    for (const Case& c :
         {Case{"61.254012", 61254012}, Case{"61,254012", 61254012}, Case{"61.2540125", 61254013},
          Case{"61.25401249999", 61254012}, Case{"-61.2540125", -61254013}, Case{"7", 7000000},
          Case{"0.0000005", 1}, Case{"1234.5", std::nullopt}, Case{"61.", std::nullopt},
          Case{"+61.2", std::nullopt}, Case{"6e1", std::nullopt}}) {
        EXPECT_EQ(parseDegrees(QString::fromLatin1(c.text)), c.micro) << c.text;
    }
}

// A GeoPoint holds latitude then longitude in micro-degrees. Plain pairs are latitude first. The
// separator may be a comma, a semicolon or a space, and a semicolon allows decimal commas inside
// the numbers.
TEST(MapPoint, ReadsPairsAndTheLinksOfTheUsualMaps) {
    struct Case {
        const char* pasted;
        GeoPoint point;
    };
    // Where a link carries two positions, the marked point wins over the view. The pt marker beats
    // ll, the !3d/!4d data beats the @ view, and mlat/mlon beats #map. The expected point is
    // always the marker's.
    const Case cases[] = {
        {"61.254012, 73.396215", {61254012, 73396215}},
        {"  61,254012; 73,396215 ", {61254012, 73396215}},
        {"61.254012 73.396215", {61254012, 73396215}},
        {"55, 37", {55000000, 37000000}},
        // Links carry longitude first (Yandex, 2GIS) or latitude first (Google, OpenStreetMap).
        {"https://yandex.ru/maps/213/moscow/?ll=37.617300%2C55.755800&z=16", {55755800, 37617300}},
        {"https://yandex.ru/maps/?pt=37.6173,55.7558,pm2rdm&ll=30.3,59.9&z=12", {55755800, 37617300}},
        {"yandex.ru/maps/?whatshere%5Bpoint%5D=37.6173%2C55.7558&whatshere%5Bzoom%5D=17",
         {55755800, 37617300}},
        {"https://2gis.ru/moscow?m=37.6173%2C55.7558%2F16", {55755800, 37617300}},
        {"https://2gis.ru/moscow/geo/4504235282818050/37.6173,55.7558", {55755800, 37617300}},
        {"https://www.google.com/maps/@55.7558,37.6173,15z", {55755800, 37617300}},
        {"https://www.google.com/maps/place/X/@55.70,37.60,15z/data=!3m1!4b1!4m6!3m5!3d55.7558!4d37.6173",
         {55755800, 37617300}},
        {"https://maps.google.com/?q=55.7558,37.6173", {55755800, 37617300}},
        {"https://www.openstreetmap.org/?mlat=55.7558&mlon=37.6173#map=17/55.7/37.6", {55755800, 37617300}},
        {"https://www.openstreetmap.org/#map=17/55.7558/37.6173", {55755800, 37617300}},
    };
    // ASSERT stops at the first unparsed case, so its error text is printed instead of a
    // meaningless comparison.
    for (const Case& c : cases) {
        const auto parsed = parseMapPoint(QString::fromLatin1(c.pasted));
        ASSERT_TRUE(parsed.ok()) << c.pasted << ": " << parsed.error().toStdString();
        EXPECT_EQ(*parsed, c.point) << c.pasted;
    }
}

// Each refusal must contain a phrase telling the user what is wrong. A longitude of 191 is out of
// range. A first number of 161 cannot be a latitude but fits a longitude, so the swap is reported
// rather than silently corrected. Short links are refused, since they carry no coordinates in the
// text.
TEST(MapPoint, RefusesWithASentenceSayingWhatIsWrong) {
    struct Case {
        QString pasted;
        QString mentions;
    };
    const Case cases[] = {
        {QStringLiteral(""), QStringLiteral("Пусто")},
        {QStringLiteral("у реки за складом"), QStringLiteral("пара чисел")},
        {QStringLiteral("73.396215, 191.254012"), QStringLiteral("от −180 до 180")},
        // Longitude first, as a link holds it: said, not guessed.
        {QStringLiteral("161.254012, 61.396215"), QStringLiteral("переставлены")},
        {QStringLiteral("https://maps.app.goo.gl/abc123"), QStringLiteral("короткая ссылка")},
        {QStringLiteral("https://yandex.ru/maps/-/CCUkzLe~pD"), QStringLiteral("короткая ссылка")},
        {QStringLiteral("https://yandex.ru/maps/213/moscow/"), QStringLiteral("нет координат")},
        {QStringLiteral("https://example.com/?ll=1,2"), QStringLiteral("не разбираем")},
        {QStringLiteral("61.25"), QStringLiteral("пара чисел")},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMapPoint(c.pasted);
        ASSERT_FALSE(parsed.ok()) << c.pasted.toStdString();
        EXPECT_TRUE(parsed.error().contains(c.mentions))
            << c.pasted.toStdString() << " → " << parsed.error().toStdString();
    }
}

// Takes any JSON value, so the tests can give a corner as strings or as JSON numbers.
QJsonObject corner(const QJsonValue& lat, const QJsonValue& lon) {
    return {{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}};
}

// Corners must be decimal strings, and at least three are needed. The output rewrites each to six
// decimals; 73.4000004 lands on 73.400000 because micro-degree rounding drops the seventh
// decimal's 4. Null and an empty array both mean no polygon.
TEST(Polygon, NeedsThreeCornersOfDecimalStringsAndEmptyMeansNone) {
    const QJsonArray three{corner(QStringLiteral("61.25"), QStringLiteral("73.39")),
                           corner(QStringLiteral("61.26"), QStringLiteral("73.39")),
                           corner(QStringLiteral("61.26"), QStringLiteral("73.4000004"))};
    const auto parsed = parsePolygon(three);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(
        polygonText(*parsed),
        QStringLiteral(R"([{"lat":"61.250000","lon":"73.390000"},{"lat":"61.260000","lon":"73.390000"},)"
                       R"({"lat":"61.260000","lon":"73.400000"}])"));
    for (const QJsonValue& none : {QJsonValue(QJsonValue::Null), QJsonValue(QJsonArray())}) {
        const auto empty = parsePolygon(none);
        ASSERT_TRUE(empty.ok());
        EXPECT_TRUE(empty->empty());
    }
    // Refused: only two corners, a corner given as JSON numbers, a latitude of 91, and a string
    // instead of an array.
    const QJsonValue broken[] = {
        QJsonArray{three.at(0), three.at(1)},
        QJsonArray{three.at(0), three.at(1), corner(61.26, 73.4)}, // numbers have already been floats
        QJsonArray{three.at(0), three.at(1), corner(QStringLiteral("91"), QStringLiteral("73.4"))},
        QJsonValue(QStringLiteral("61.25,73.39")),
    };
    for (const QJsonValue& value : broken) {
        EXPECT_FALSE(parsePolygon(value).ok());
    }
}

// Removing the point clears the territory whether or not one was sent. A territory sent to a site
// with no point needs a point first. A territory sent while a point exists is stored, even when it
// is an erasure. Nothing sent changes nothing.
TEST(Territory, OnlyAroundAPointAndGoesWithIt) {
    struct Case {
        const char* what;
        bool hasPointAfter;
        bool hasTerritoryAfter;
        bool pointRemoved;
        bool territorySent;
        TerritoryChange expected;
    };
    const Case cases[] = {
        {"nothing about the zone", true, true, false, false, TerritoryChange::Unchanged},
        {"a territory drawn around the point", true, true, false, true, TerritoryChange::Store},
        {"the territory erased", true, false, false, true, TerritoryChange::Store},
        {"the point removed, territory kept in store", false, true, true, false, TerritoryChange::Clear},
        {"the point removed with a territory sent", false, true, true, true, TerritoryChange::Clear},
        {"a territory drawn on a site with no point", false, true, false, true, TerritoryChange::NeedsPoint},
        {"no point, no territory", false, false, false, false, TerritoryChange::Unchanged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(territoryChange(c.hasPointAfter, c.hasTerritoryAfter, c.pointRemoved, c.territorySent),
                  c.expected)
            << c.what;
    }
}

// Titles are transliterated to lowercase Latin and their words joined by underscores. Quotes,
// brackets, dashes and "№" are dropped. A title with nothing left becomes "type", and a long one
// is cut to at most 40 characters.
TEST(CodeFromTitle, TransliteratesAndJoinsWords) {
    struct Case {
        const char* title;
        const char* code;
    };
    for (const Case& c :
         {Case{"Вахтовый посёлок", "vakhtovyy_posyolok"},
          Case{"Торговый центр «Заря»", "torgovyy_tsentr_zarya"}, Case{"  Склад №2  ", "sklad_2"},
          Case{"Офис-центр (класс A)", "ofis_tsentr_klass_a"}, Case{"Щит и объект", "shchit_i_obekt"},
          Case{"«»", "type"}}) {
        EXPECT_EQ(codeFromTitle(QString::fromUtf8(c.title)), QString::fromLatin1(c.code)) << c.title;
    }
    EXPECT_LE(
        codeFromTitle(QStringLiteral("Очень длинное название типа объекта, которое не влезет в код")).size(),
        40);
}

} // namespace
} // namespace demo
