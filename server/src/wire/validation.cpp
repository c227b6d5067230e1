/*
 * Reads the fields of one JSON object and records at most one message per field name in errors_,
 * keeping the first failure. A caller can therefore read every field, check ok() once and send the
 * whole map. Each reader returns an empty value on failure so that reading can go on. The Sent
 * results keep a missing key, an explicit null and a real value apart.
 */
#include "wire/validation.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <cmath>

namespace demo {

// A missing or null field gets emptyMessage, and a non-string gets the type message. Text that is
// too long is still returned, trimmed, along with a recorded failure, so the result is only usable
// when ok() holds. Length is counted in UTF-16 units.
QString BodyReader::requiredText(const QString& field, qsizetype maxLength, const QString& emptyMessage) {
    const QJsonValue value = body_.value(field);
    if (value.isUndefined() || value.isNull()) {
        fail(field, emptyMessage);
        return {};
    }
    if (!value.isString()) {
        fail(field, QStringLiteral("Ожидается текст"));
        return {};
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        fail(field, emptyMessage);
    } else if (text.size() > maxLength) {
        fail(field, QStringLiteral("Не длиннее %1 знаков").arg(maxLength));
    }
    return text;
}

// Absent gives present = false. Null, or a string that is only whitespace, gives present with no
// value, which means clear. Length is checked after trimming, so "  ab  " with maxLength 2 passes
// as "ab".
Sent<QString> BodyReader::text(const QString& field, qsizetype maxLength) {
    const QJsonValue value = body_.value(field);
    if (value.isUndefined()) {
        return {};
    }
    if (value.isNull()) {
        return {true, std::nullopt};
    }
    if (!value.isString()) {
        fail(field, QStringLiteral("Ожидается текст"));
        return {};
    }
    const QString text = value.toString().trimmed();
    if (text.size() > maxLength) {
        fail(field, QStringLiteral("Не длиннее %1 знаков").arg(maxLength));
        return {};
    }
    if (text.isEmpty()) {
        return {true, std::nullopt};
    }
    return {true, text};
}

Sent<qint64> BodyReader::integer(const QString& field, qint64 min, qint64 max) {
    const QJsonValue value = body_.value(field);
    if (value.isUndefined()) {
        return {};
    }
    if (value.isNull()) {
        return {true, std::nullopt};
    }
    // A fractional number such as 2.5 fails the floor test. With min 0 and max 24, the value 25
    // fails the range test. A string fails isDouble().
    const double number = value.toDouble(std::nan(""));
    // JSON numbers arrive as doubles; only exact whole numbers in range are taken.
    if (!value.isDouble() || std::floor(number) != number || number < static_cast<double>(min) ||
        number > static_cast<double>(max)) {
        fail(field, QStringLiteral("Ожидается целое число от %1 до %2").arg(min).arg(max));
        return {};
    }
    return {true, static_cast<qint64>(number)};
}

// Missing or non-array values turn into an empty array, so they get emptyMessage too. The limit is
// checked before repeats are dropped: ["a","a"] with max 1 is refused, and ["a","b","a"] under the
// limit yields ["a","b"].
QStringList BodyReader::idList(const QString& field, qsizetype max, const QString& emptyMessage,
                               const QString& tooManyMessage) {
    const QJsonValue value = body_.value(field);
    const QJsonArray list = value.toArray();
    if (!value.isArray() || list.isEmpty()) {
        fail(field, emptyMessage);
        return {};
    }
    if (list.size() > max) {
        fail(field, tooManyMessage);
        return {};
    }
    QStringList ids;
    QSet<QString> seen;
    for (const QJsonValue& item : list) {
        if (!item.isString()) {
            fail(field, QStringLiteral("Ожидается список идентификаторов"));
            return {};
        }
        if (!seen.contains(item.toString())) {
            seen.insert(item.toString());
            ids.append(item.toString());
        }
    }
    return ids;
}

// The first message for a field is kept and later ones are ignored.
void BodyReader::fail(const QString& field, const QString& message) {
    if (!errors_.contains(field)) {
        errors_.insert(field, message);
    }
}

} // namespace demo
