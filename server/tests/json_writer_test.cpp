#include "wire/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(JsonWriter, WritesWhatAJsonReaderReadsBackExactly) {
    const QString awkward = QStringLiteral("«Кавычки» \"и\" \\ косая,\nперевод\tстроки \x01 и 😀");
    JsonWriter w;
    w.beginObject();
    w.key(QLatin1StringView("text"));
    w.string(awkward);
    w.key(QLatin1StringView("none"));
    w.textOrNull(QString());
    w.key(QLatin1StringView("empty"));
    w.textOrNull(QStringLiteral(""));
    w.key(QLatin1StringView("list"));
    w.beginArray();
    w.integer(-9007199254740991);
    w.boolean(true);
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

} // namespace
} // namespace demo
