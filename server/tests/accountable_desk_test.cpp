/*
 * Checks deskBefore, the ordering predicate for places on the accountable desk, against a table of
 * pairs. Each row says whether the first place must sort before the second under the age order or
 * under the amount order.
 */
#include "rules/accountable_desk.h"

#include <gtest/gtest.h>

namespace demo::accountable {
namespace {

// Under Age, a larger count of days sorts first, and a place with no days at all goes after any
// that has some, even zero days. Equal ages fall back to the larger balance. Under Amount only the
// balance counts, and a negative balance sorts below zero. Full ties fall back to alphabetical
// order of the name. A place compared with an equal one gives false, so the predicate stays a
// strict order that sorting can use.
TEST(DeskOrder, AgeFirstPutsForgottenMoneyOnTopAndAmountFirstTheLargestBalance) {
    // Builds a DeskPlace from the days outstanding (nullopt when nothing is outstanding), a
    // balance in Kopecks and a UTF-8 name.
    const auto place = [](std::optional<qint64> days, Kopecks balance, const char* name) {
        return DeskPlace{days, balance, QString::fromUtf8(name)};
    };
    struct Case {
        const char* why;
        DeskPlace a;
        DeskPlace b;
        DeskOrder order;
        bool aFirst;
    };
    const Case cases[] = {
        {"older money first", place(40, 100, "Яковлев"), place(3, 90000, "Андреев"), DeskOrder::Age, true},
        {"nothing outstanding last", place(std::nullopt, 90000, "Андреев"), place(0, 1, "Яковлев"),
         DeskOrder::Age, false},
        {"same age: larger balance", place(5, 200, "Яковлев"), place(5, 100, "Андреев"), DeskOrder::Age,
         true},
        {"both clear: larger balance", place(std::nullopt, 0, "Андреев"), place(std::nullopt, 500, "Яковлев"),
         DeskOrder::Age, false},
        {"by amount the age is ignored", place(40, 100, "Андреев"), place(3, 90000, "Яковлев"),
         DeskOrder::Amount, false},
        {"a debt to the person goes below zero", place(std::nullopt, 0, "Яковлев"),
         place(std::nullopt, -500, "Андреев"), DeskOrder::Amount, true},
        {"a tie goes by name", place(5, 100, "Андреев"), place(5, 100, "Борисов"), DeskOrder::Age, true},
        {"a tie goes by name, by amount", place(1, 100, "Борисов"), place(9, 100, "Андреев"),
         DeskOrder::Amount, false},
        {"one is never before itself", place(5, 100, "Андреев"), place(5, 100, "Андреев"), DeskOrder::Age,
         false},
    };
    // The why text goes into the failure message, so a broken row names the rule it tests.
    for (const Case& c : cases) {
        EXPECT_EQ(deskBefore(c.a, c.b, c.order), c.aFirst) << c.why;
    }
}

} // namespace
} // namespace demo::accountable
