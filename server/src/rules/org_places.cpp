/*
 * Turns what a person pastes as a site's place, either a pair of numbers or a link from Yandex
 * Maps, 2GIS, Google Maps or OpenStreetMap, into a GeoPoint held as integer millionths of a
 * degree, and reads a territory polygon whose corners are decimal strings. parseMapPoint first
 * tries a bare pair; otherwise it checks that the text looks like a link, refuses short links and
 * chooses a reader by host. Each reader looks for a pair in its own place and order and hands it
 * to pointOf as latitude then longitude, where parseDegrees reads each number and inRange checks
 * it. territoryChange, polygonText and codeFromTitle stand on their own.
 */
#include "rules/org_places.h"

#include "wire/values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace demo {

using tarvel::fail;
using tarvel::Result;

namespace {

// Degrees are kept as whole millionths: 61.254012° is 61 254 012.
constexpr std::int64_t kMicro = 1'000'000;
constexpr qsizetype kMaxPolygonPoints = 1000;

// Allows a minus and a comma decimal, both of which parseDegrees also reads.
const QString kNumber = QStringLiteral("-?[0-9]{1,3}(?:[.,][0-9]+)?");

bool inRange(const GeoPoint& point) {
    return point.latMicro >= -90 * kMicro && point.latMicro <= 90 * kMicro &&
           point.lonMicro >= -180 * kMicro && point.lonMicro <= 180 * kMicro;
}

const QString kRangeMessage = QStringLiteral(
    "Широта — от −90 до 90, долгота — от −180 до 180. Первым пишется широта: «61.254012, 73.396215»");

// Two numbers in the order the caller names, checked for range.
Result<GeoPoint> pointOf(const QString& latText, const QString& lonText) {
    // Both texts are parsed before either one is reported, so a single message covers a bad
    // latitude, a bad longitude or both.
    const auto lat = parseDegrees(latText.trimmed());
    const auto lon = parseDegrees(lonText.trimmed());
    if (!lat || !lon) {
        return fail(
            QStringLiteral("Не разобрали координаты: нужны два числа, например «61.254012, 73.396215»"));
    }
    const GeoPoint point{*lat, *lon};
    if (!inRange(point)) {
        return fail(kRangeMessage);
    }
    return point;
}

// "a,b" with anything after b ignored (Yandex appends a marker style: "37.6,55.7,pm2rdm").
std::optional<std::pair<QString, QString>> pairIn(const QString& text) {
    // Accepts point decimals only. The pattern is anchored at the start but not at the end, which
    // is what lets trailing text through; spaces before the pair and around the comma are allowed.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(-?[0-9]{1,3}(?:\\.[0-9]+)?)\\s*,\\s*(-?[0-9]{1,3}(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return std::pair{match.captured(1), match.captured(2)};
}

// Keys compared decoded: a pasted link may carry "whatshere%5Bpoint%5D" as well as "whatshere[point]".
QString queryValue(const QUrlQuery& query, const QString& key) {
    // The first item with that name wins. An absent key gives an empty text, which pairIn then
    // refuses.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

const QString kNoPointInLink = QStringLiteral(
    "В ссылке нет координат точки. Откройте точку на карте, скопируйте ссылку на неё или пару чисел");

Result<GeoPoint> fromYandex(const QUrl& url) {
    const QUrlQuery query(url);
    // pt is the marked point; whatshere is "what is here" at a clicked spot; ll is only the map's centre,
    // taken last. All three are longitude first.
    for (const QString& key :
         {QStringLiteral("pt"), QStringLiteral("whatshere[point]"), QStringLiteral("ll")}) {
        // Only the text before the first '~' is read. The first key whose value holds a pair
        // decides: if that pair is out of range, the range error is returned and the later keys
        // are not tried.
        const QString value = queryValue(query, key).section(QLatin1Char('~'), 0, 0);
        if (const auto pair = pairIn(value)) {
            // The link writes longitude first, so pointOf receives the second number as latitude.
            return pointOf(pair->second, pair->first);
        }
    }
    return fail(kNoPointInLink);
}

Result<GeoPoint> fromTwoGis(const QUrl& url) {
    const QUrlQuery query(url);
    // m=lon,lat/zoom; or a path segment "lon,lat" as in /geo/70000001/73.396215,61.254012.
    if (const auto pair = pairIn(queryValue(query, QStringLiteral("m")))) {
        return pointOf(pair->second, pair->first);
    }
    // Segments are checked from the last one backwards. A segment must be exactly a pair, so the
    // id 70000001 and any segment with other text in it are skipped.
    const QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        static const QRegularExpression whole(
            QStringLiteral("^-?[0-9]{1,3}(?:\\.[0-9]+)?,-?[0-9]{1,3}(?:\\.[0-9]+)?$"));
        if (whole.match(*it).hasMatch()) {
            // The anchored check above has already matched, so pairIn is sure to find the pair
            // here.
            const auto pair = pairIn(*it);
            return pointOf(pair->second, pair->first);
        }
    }
    return fail(kNoPointInLink);
}

Result<GeoPoint> fromGoogle(const QUrl& url) {
    // The whole decoded URL is searched, so each pattern matches in the path, the query or the
    // fragment alike.
    const QString full = url.toString(QUrl::FullyDecoded);
    // A place's own coordinates (!3d…!4d…) are more exact than the view's centre (@lat,lon,zoom).
    static const QRegularExpression place(
        QStringLiteral("!3d(-?[0-9]{1,3}(?:\\.[0-9]+)?)!4d(-?[0-9]{1,3}(?:\\.[0-9]+)?)"));
    if (const QRegularExpressionMatch match = place.match(full); match.hasMatch()) {
        // Here and in the steps below Google writes latitude first, so the numbers go to pointOf
        // unswapped.
        return pointOf(match.captured(1), match.captured(2));
    }
    const QUrlQuery query(url);
    for (const QString& key : {QStringLiteral("q"), QStringLiteral("query"), QStringLiteral("ll"),
                               QStringLiteral("center"), QStringLiteral("destination")}) {
        if (const auto pair = pairIn(queryValue(query, key))) {
            return pointOf(pair->first, pair->second);
        }
    }
    static const QRegularExpression view(
        QStringLiteral("@(-?[0-9]{1,3}(?:\\.[0-9]+)?),(-?[0-9]{1,3}(?:\\.[0-9]+)?)"));
    if (const QRegularExpressionMatch match = view.match(full); match.hasMatch()) {
        return pointOf(match.captured(1), match.captured(2));
    }
    return fail(kNoPointInLink);
}

Result<GeoPoint> fromOpenStreetMap(const QUrl& url) {
    const QUrlQuery query(url);
    const QString lat = queryValue(query, QStringLiteral("mlat"));
    const QString lon = queryValue(query, QStringLiteral("mlon"));
    // The marker needs both mlat and mlon; with either one missing, the view in the fragment is
    // used instead.
    if (!lat.isEmpty() && !lon.isEmpty()) {
        return pointOf(lat, lon);
    }
    static const QRegularExpression view(
        QStringLiteral("map=[0-9]+/(-?[0-9]{1,3}(?:\\.[0-9]+)?)/(-?[0-9]{1,3}(?:\\.[0-9]+)?)"));
    if (const QRegularExpressionMatch match = view.match(url.fragment(QUrl::FullyDecoded));
        match.hasMatch()) {
        return pointOf(match.captured(1), match.captured(2));
    }
    return fail(kNoPointInLink);
}

// Matches the exact host or any subdomain of it: maps.ya.ru matches ya.ru, but notya.ru does not.
bool hostIs(const QString& host, const QString& name) {
    return host == name || host.endsWith(QLatin1Char('.') + name);
}

bool hostHas(const QString& host, const QString& brand) {
    return host.startsWith(brand + QLatin1Char('.')) ||
           host.contains(QLatin1Char('.') + brand + QLatin1Char('.'));
}

} // namespace

std::optional<std::int64_t> parseDegrees(const QString& text) {
    // Range is not checked here, so 999 degrees reads; pointOf and parsePolygon check it
    // afterwards.
    static const QRegularExpression pattern(QStringLiteral("^(-?)([0-9]{1,3})(?:[.,]([0-9]+))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString fraction = match.captured(3);
    std::int64_t micro = match.captured(2).toLongLong() * kMicro;
    // The first six fraction digits, padded with zeros, are the millionths: "61.25" gives 61 000
    // 000 + 250 000.
    micro += fraction.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    // Beyond the sixth decimal only the seventh digit decides: the rest is below half a unit of the sixth.
    if (fraction.size() > 6 && fraction.at(6) >= QLatin1Char('5')) {
        // Rounding works on the magnitude before the sign is applied, so halves round away from
        // zero, and a carry passes into the whole degrees: 61.9999995 gives 61 999 999 + 1 = 62
        // 000 000.
        ++micro;
    }
    return match.captured(1).isEmpty() ? micro : -micro;
}

Result<GeoPoint> parseMapPoint(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return fail(QStringLiteral("Пусто: вставьте пару чисел или ссылку с карты"));
    }
    // A pair: numbers with a point or a comma, separated by a comma, a semicolon or spaces.
    static const QRegularExpression pair(QStringLiteral("^(%1)\\s*[,;\\s]\\s*(%1)$").arg(kNumber));
    if (const QRegularExpressionMatch match = pair.match(text); match.hasMatch()) {
        const QString first = match.captured(1);
        const QString second = match.captured(2);
        const auto result = pointOf(first, second);
        if (!result.ok()) {
            const auto lat = parseDegrees(first);
            const auto lon = parseDegrees(second);
            // Longitude first is what a link of Yandex or 2GIS holds; a person copying numbers out of one
            // gets them swapped. Say so rather than guess: a swapped pair often lands somewhere plausible.
            if (lat && lon && (*lat > 90 * kMicro || *lat < -90 * kMicro) && *lon <= 90 * kMicro &&
                *lon >= -90 * kMicro) {
                return fail(
                    QStringLiteral("Первое число — широта, а она не больше 90. Похоже, числа переставлены: "
                                   "сначала широта, потом долгота"));
            }
        }
        // Otherwise this returns the pair's own parse or range failure, or the point itself.
        return result;
    }
    // A link needs a host-like part that holds a letter and a dot and is followed by '/', '?', '#'
    // or the end, with no space anywhere. Text made only of digits and dots that failed the pair
    // pattern is refused here.
    static const QRegularExpression looksLikeLink(
        QStringLiteral("^(https?://)?[^\\s/]*[A-Za-z][^\\s/]*\\.[^\\s/]+(/|\\?|#|$)"));
    if (!looksLikeLink.match(text).hasMatch() || text.contains(QLatin1Char(' '))) {
        return fail(
            QStringLiteral("Не разобрали: нужна пара чисел «61.254012, 73.396215» либо ссылка с карты"));
    }
    const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text,
                   QUrl::TolerantMode);
    const QString host = url.host().toLower();
    if (!url.isValid() || host.isEmpty()) {
        return fail(
            QStringLiteral("Ссылка не читается. Скопируйте её с карты заново или вставьте пару чисел"));
    }
    // Short links are refused before the brand checks, which would otherwise send go.2gis.com on
    // to the 2GIS reader.
    if (hostIs(host, QStringLiteral("goo.gl")) || hostIs(host, QStringLiteral("go.2gis.com")) ||
        url.path().startsWith(QStringLiteral("/maps/-/"))) {
        return fail(
            QStringLiteral("Это короткая ссылка: координат в ней нет. Откройте её в браузере и скопируйте "
                           "полную ссылку из адресной строки — или пару чисел"));
    }
    // Brands are tried in a fixed order, and the first host test that matches chooses the reader.
    if (hostHas(host, QStringLiteral("yandex")) || hostIs(host, QStringLiteral("ya.ru"))) {
        return fromYandex(url);
    }
    if (hostHas(host, QStringLiteral("2gis"))) {
        return fromTwoGis(url);
    }
    if (hostHas(host, QStringLiteral("google"))) {
        return fromGoogle(url);
    }
    if (hostHas(host, QStringLiteral("openstreetmap")) || hostIs(host, QStringLiteral("osm.org"))) {
        return fromOpenStreetMap(url);
    }
    return fail(QStringLiteral("Ссылки этой карты не разбираем. Подойдут «Яндекс Карты», 2ГИС, Google и "
                               "OpenStreetMap — или просто пара чисел"));
}

Result<std::vector<GeoPoint>> parsePolygon(const QJsonValue& value) {
    std::vector<GeoPoint> points;
    // An absent value or an empty list means no territory and returns an empty list.
    if (value.isNull() || value.isUndefined()) {
        return points;
    }
    if (!value.isArray()) {
        return fail(QStringLiteral("Территория передаётся списком точек"));
    }
    const QJsonArray list = value.toArray();
    if (list.isEmpty()) {
        return points;
    }
    // From three up to kMaxPolygonPoints corners are accepted; exactly 1000 passes.
    if (list.size() < 3) {
        return fail(QStringLiteral("У территории должно быть не меньше трёх углов"));
    }
    if (list.size() > kMaxPolygonPoints) {
        return fail(QStringLiteral("У территории больше %1 углов — столько на карте не обводят")
                        .arg(kMaxPolygonPoints));
    }
    for (const QJsonValue& item : list) {
        // A non-object item turns into an empty object here; its lat and lon are then not strings,
        // so the check below refuses it along with unreadable corners.
        const QJsonObject corner = item.toObject();
        const QJsonValue lat = corner.value(QStringLiteral("lat"));
        const QJsonValue lon = corner.value(QStringLiteral("lon"));
        // Decimal strings only: a JSON number would already have passed through a float on the way.
        const auto latMicro =
            lat.isString() && isDecimalString(lat.toString()) ? parseDegrees(lat.toString()) : std::nullopt;
        const auto lonMicro =
            lon.isString() && isDecimalString(lon.toString()) ? parseDegrees(lon.toString()) : std::nullopt;
        if (!item.isObject() || !latMicro || !lonMicro) {
            return fail(
                QStringLiteral("Угол территории — пара десятичных строк lat и lon, например «61.254012»"));
        }
        const GeoPoint point{*latMicro, *lonMicro};
        // A single bad corner refuses the whole list; no partial list is ever returned.
        if (!inRange(point)) {
            return fail(kRangeMessage);
        }
        points.push_back(point);
    }
    return points;
}

TerritoryChange territoryChange(bool hasPointAfter, bool hasTerritoryAfter, bool pointRemoved,
                                bool territorySent) {
    // A territory left without a point after the edit is cleared when the point was removed, and
    // otherwise gives NeedsPoint. In every other case a sent territory gives Store and an unsent
    // one gives Unchanged: for example point kept, territory kept, not removed, sent gives Store.
    if (hasTerritoryAfter && !hasPointAfter) {
        return pointRemoved ? TerritoryChange::Clear : TerritoryChange::NeedsPoint;
    }
    return territorySent ? TerritoryChange::Store : TerritoryChange::Unchanged;
}

// Writes the corners in their order as a compact JSON list of lat/lon objects built with
// microDegrees.
QString polygonText(const std::vector<GeoPoint>& points) {
    QJsonArray list;
    for (const GeoPoint& point : points) {
        list.append(QJsonObject{{QStringLiteral("lat"), microDegrees(point.latMicro)},
                                {QStringLiteral("lon"), microDegrees(point.lonMicro)}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString codeFromTitle(const QString& title) {
    // There is one entry per letter of the contiguous range а…я, indexed by the offset from а; ё
    // lies outside that range and is handled separately. An entry with empty text drops its
    // letter.
    static const char* const kLetters[] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                           "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                           "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};
    QString out;
    // A gap is opened by any character that is neither mapped nor a Latin letter or digit. The
    // underscore is written only before the next piece and never at the start, so «Торговый центр»
    // becomes "torgovyy_tsentr", and runs of spaces or punctuation give one underscore, with none
    // at either end.
    bool gap = false;
    for (const QChar c : title.toLower()) {
        QString piece;
        if (c >= QChar(u'а') && c <= QChar(u'я')) {
            piece = QString::fromLatin1(kLetters[c.unicode() - u'а']);
        } else if (c == QChar(u'ё')) {
            piece = QStringLiteral("yo");
        } else if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                   (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            piece = c;
        } else {
            gap = true;
            continue;
        }
        // A dropped letter leaves any pending gap open.
        if (piece.isEmpty()) {
            continue;
        }
        if (gap && !out.isEmpty()) {
            out.append(QLatin1Char('_'));
        }
        gap = false;
        out.append(piece);
    }
    // The code is cut to 40 characters, and any underscores the cut leaves at the end are removed.
    if (out.size() > 40) {
        out.truncate(40);
        while (out.endsWith(QLatin1Char('_'))) {
            out.chop(1);
        }
    }
    // A title with nothing to keep, such as one made only of punctuation, gives "type".
    return out.isEmpty() ? QStringLiteral("type") : out;
}

} // namespace demo
