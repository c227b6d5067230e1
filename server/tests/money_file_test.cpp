#include "rules/money_file.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(MoneyFile, AFileIsTakenWhenPresentNotEmptyUpTo20MegabytesAndOfAKnownType) {
    struct Case {
        bool present;
        qsizetype size;
        bool typeKnown;
        FileProblem expected;
    };
    const Case cases[] = {
        {false, 0, false, FileProblem::Missing},
        {true, 0, false, FileProblem::Empty},
        {true, 0, true, FileProblem::Empty},
        {true, 1, true, FileProblem::None},
        {true, kMaxFileBytes, true, FileProblem::None},
        {true, kMaxFileBytes + 1, true, FileProblem::TooLarge},
        // The size is said before the type: a huge file of an unknown kind is refused for its size.
        {true, kMaxFileBytes + 1, false, FileProblem::TooLarge},
        {true, 4096, false, FileProblem::UnknownType},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileProblem(c.present, c.size, c.typeKnown), c.expected)
            << c.present << " " << c.size << " " << c.typeKnown;
    }
}

} // namespace
} // namespace demo
