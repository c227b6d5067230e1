#pragma once
// What people paste into the directory and the server has to understand: a site's point (a pair of numbers
// or a link copied from a web map), the drawn shape of its territory, and the machine code of a new type
// made from its title. One parsing rule for every client, so the desk and the phone never disagree about
// where a site is.
#include "result.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo {

// A point in micro-degrees (six decimals: about ten centimetres, what a site keeps).
struct GeoPoint {
    std::int64_t latMicro = 0;
    std::int64_t lonMicro = 0;
    bool operator==(const GeoPoint&) const = default;
};

// One coordinate written with a point or a comma, at most three digits before it, to micro-degrees; digits
// beyond the sixth decimal are rounded half away from zero. Nothing for anything else.
std::optional<std::int64_t> parseDegrees(const QString& text);

// "61.254012, 73.396215" (latitude first, as every map shows a pair) or a link of Yandex Maps, 2GIS, Google
// Maps or OpenStreetMap that carries the point. The error is a Russian sentence for the form's field.
tarvel::Result<GeoPoint> parseMapPoint(const QString& text);

// The shape of a territory as the wire carries it: null or an empty list (no shape), or a list of at least
// three {lat, lon} decimal strings. Points are normalised to six decimals.
tarvel::Result<std::vector<GeoPoint>> parsePolygon(const QJsonValue& value);
// What becomes of a site's drawn territory after an edit. A territory only counts around a point: without
// one the site has no zone and a check-in is taken anywhere. Removing the point removes the zone, territory
// included; drawing a territory with no point is refused.
enum class TerritoryChange {
    Unchanged,  // no territory sent, and none left without its point
    Store,      // store what was sent (an empty list clears it)
    Clear,      // the point was removed, the territory goes with it
    NeedsPoint, // a territory with no point to draw it around
};
TerritoryChange territoryChange(bool hasPointAfter, bool hasTerritoryAfter, bool pointRemoved,
                                bool territorySent);
// The stored form of a shape (compact JSON of six-decimal strings).
QString polygonText(const std::vector<GeoPoint>& points);

// A machine code from a title: Cyrillic transliterated, lower case, words joined by "_", at most 40
// characters ("Вахтовый посёлок" → "vakhtovyy_posyolok"); "type" when nothing usable is left.
QString codeFromTitle(const QString& title);

} // namespace demo
