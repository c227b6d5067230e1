/*
 * Checks fieldChanges, which compares two JSON snapshots of a record. It returns an object keyed
 * by each changed field, holding that field's from and to values.
 */
#include "rules/audit.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Fields equal on both sides are left out, including one that is null in both and an equal number.
// A field present only in after gets a null from. Identical snapshots give an empty object.
// QJsonObject keeps its keys sorted, so the expected key list is in alphabetical order.
TEST(AuditChanges, OnlyFieldsThatChangedWithTheirOldAndNewValues) {
    const QJsonObject before{{QStringLiteral("city"), QStringLiteral("Омск")},
                             {QStringLiteral("phone"), QJsonValue::Null},
                             {QStringLiteral("version"), 3}};
    const QJsonObject after{{QStringLiteral("city"), QStringLiteral("Тверь")},
                            {QStringLiteral("phone"), QJsonValue::Null},
                            {QStringLiteral("version"), 3},
                            {QStringLiteral("note"), QStringLiteral("новое поле")}};
    const QJsonObject changes = fieldChanges(before, after);
    EXPECT_EQ(changes.keys(), (QStringList{QStringLiteral("city"), QStringLiteral("note")}));
    EXPECT_EQ(changes.value(QStringLiteral("city")).toObject(),
              (QJsonObject{{QStringLiteral("from"), QStringLiteral("Омск")},
                           {QStringLiteral("to"), QStringLiteral("Тверь")}}));
    EXPECT_TRUE(changes.value(QStringLiteral("note")).toObject().value(QStringLiteral("from")).isNull());
    EXPECT_TRUE(fieldChanges(before, before).isEmpty());
}

} // namespace
} // namespace demo
