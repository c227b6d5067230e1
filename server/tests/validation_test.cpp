/*
 * Checks how BodyReader reads one field of a JSON body as a list of string ids under a limit. It
 * gives back the ids with repeats dropped and first order kept. Otherwise it gives an empty list
 * and files one message under the field's name.
 */
#include "wire/validation.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace demo {
namespace {

// Every batch reads its ids through one door, so a list that is not all strings is refused in every batch
// rather than shortened in one of them.
TEST(IdList, TakesStringsOnceInOrderAndRefusesAnythingElseNamingTheField) {
    struct Case {
        const char* what;
        QJsonValue sent;
        QStringList ids;
        const char* error; // nullptr: accepted
    };
    const QJsonArray three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const Case cases[] = {
        {"strings", three, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, nullptr},
        {"repeats dropped, order kept",
         QJsonArray{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("b"), QStringLiteral("a")},
         nullptr},
        {"missing", QJsonValue(QJsonValue::Undefined), {}, "пусто"},
        {"not a list", QStringLiteral("a"), {}, "пусто"},
        {"empty", QJsonArray(), {}, "пусто"},
        {"too many", three + QStringLiteral("d"), {}, "много"},
        {"a number among strings",
         QJsonArray{QStringLiteral("a"), 42},
         {},
         "Ожидается список идентификаторов"},
        {"a null among strings",
         QJsonArray{QStringLiteral("a"), QJsonValue()},
         {},
         "Ожидается список идентификаторов"},
        {"an object",
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("a")}}},
         {},
         "Ожидается список идентификаторов"},
    };
    // A missing field is made by leaving the key out of the object, not by inserting an undefined
    // value.
    for (const Case& c : cases) {
        QJsonObject sent;
        if (!c.sent.isUndefined()) {
            sent.insert(QStringLiteral("ids"), c.sent);
        }
        BodyReader body(sent);
        // The limit is 3, with the messages for an empty list and an overlong one; any other
        // refusal gets the reader's own message.
        const QStringList ids =
            body.idList(QStringLiteral("ids"), 3, QStringLiteral("пусто"), QStringLiteral("много"));
        EXPECT_EQ(ids, c.ids) << c.what;
        // Accepted cases must also leave the reader with no errors at all.
        if (c.error == nullptr) {
            EXPECT_TRUE(body.ok()) << c.what;
        } else {
            EXPECT_EQ(body.errors().value(QStringLiteral("ids")), QString::fromUtf8(c.error)) << c.what;
        }
    }
}

} // namespace
} // namespace demo
