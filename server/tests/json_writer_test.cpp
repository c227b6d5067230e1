/*
 * Checks JsonWriter by round trip: output is built with its streaming calls, parsed back with
 * QJsonDocument and compared with what went in. Calls open and close arrays and objects in nested
 * pairs, with a key before each object member. take() hands back the written bytes.
 */
#include "wire/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(JsonWriter, WritesWhatAJsonReaderReadsBackExactly) {
    // The text mixes quotes, a backslash, a newline, a tab, a control character and a character
    // outside the basic plane, so escaping and surrogate pairs are all exercised.
    const QString awkward = QStringLiteral("«Кавычки» \"и\" \\ косая,\nперевод\tстроки \x01 и 😀");
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("text"));
    w.string(awkward);
    w.key(QLatin1StringView("none"));
    // A null QString becomes JSON null, while the empty string at 615 becomes "", as checked at
    // 631 and 632.
    w.textOrNull(QString());
    w.key(QLatin1StringView("empty"));
    w.textOrNull(QStringLiteral(""));
    w.key(QLatin1StringView("list"));
    w.beginArray();
    // -9007199254740991 is -(2^53 − 1), the most negative integer a double holds exactly, so the
    // parser reads it back unchanged.
    w.integer(-9007199254740991);
    w.boolean(true);
    // An empty object and an empty array inside the list check that the writer places separators
    // correctly around members that have none.
    w.beginObject();
    w.endObject();
    w.beginArray();
    w.endArray();
    w.endArray();
    w.endObject();

    QJsonParseError error{};
    const QJsonObject read = QJsonDocument::fromJson(w.take(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(read.value(QStringLiteral("text")).toString(), awkward);
    EXPECT_TRUE(read.value(QStringLiteral("none")).isNull());
    EXPECT_EQ(read.value(QStringLiteral("empty")), QJsonValue(QString()));
    EXPECT_EQ(read.value(QStringLiteral("list")).toArray(),
              (QJsonArray{-9007199254740991LL, true, QJsonObject{}, QJsonArray{}}));
}

// A tree written into a streamed answer reads back as the same tree, whatever kind of value it is.
TEST(JsonWriter, WritesATreeValueAsTheTreeItself) {
    const QJsonObject tree{{QStringLiteral("name"), QStringLiteral("«Склад»")},
                           {QStringLiteral("nested"), QJsonArray{1, 2.5, QJsonValue(QJsonValue::Null)}},
                           {QStringLiteral("flag"), false}};
    const QJsonArray values{tree,   QJsonArray{QStringLiteral("a")}, QStringLiteral("текст"), true, 42,
                            -0.125, QJsonValue(QJsonValue::Null)};
    JsonWriter w;
    w.beginArray();
    for (const QJsonValue& v : values) {
        // value() takes any kind of QJsonValue, from a nested object down to null, and writes it
        // as the same tree.
        w.value(v);
    }
    w.endArray();
    QJsonParseError error{};
    const QJsonArray read = QJsonDocument::fromJson(w.take(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(read, values);
}

} // namespace
} // namespace demo
