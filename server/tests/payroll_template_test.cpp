/*
 * Checks two payroll-template rules that need no server: changedColumn merges a sent column change
 * with the stored column, and typedCaption trims and bounds a caption a user typed. Each test
 * walks a table of cases and tags any failure with that case's text.
 */
#include "rules/payroll_template.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(PayrollTemplate, AColumnKeepsWhatTheBodyLeavesOut) {
    const std::optional<QString> none;
    const std::optional<QString> pay = QStringLiteral("К выдаче на руки");
    const std::optional<QString> hours = QStringLiteral("Часы");
    // A ColumnChange reads as visibility, whether a caption was sent, then the caption. With the
    // flag false the previous caption stays, as hours does when a column is shown again. With it
    // true the sent value replaces it, and none falls back to the catalogue caption.
    struct Case {
        const char* why;
        ColumnChange sent;
        std::optional<TemplateColumn> previous;
        TemplateColumn expected;
    };
    const Case cases[] = {
        {"new column, nothing said: shown, catalogue caption", {}, std::nullopt, {true, none}},
        {"new column hidden with a caption", {false, true, pay}, std::nullopt, {false, pay}},
        {"kept column, only moved", {}, TemplateColumn{false, hours}, {false, hours}},
        {"kept column shown again", {true, false, none}, TemplateColumn{false, hours}, {true, hours}},
        {"caption cleared back to the catalogue",
         {std::nullopt, true, none},
         TemplateColumn{true, hours},
         {true, none}},
        {"caption replaced", {std::nullopt, true, pay}, TemplateColumn{true, hours}, {true, pay}},
    };
    for (const Case& c : cases) {
        // An absent previous column stands for a new one, which comes out shown with no override
        // when nothing is sent.
        const TemplateColumn got = changedColumn(c.sent, c.previous);
        EXPECT_EQ(got.visible, c.expected.visible) << c.why;
        EXPECT_EQ(got.titleOverride, c.expected.titleOverride) << c.why;
    }
}

TEST(PayrollTemplate, ACaptionIsTrimmedEmptyMeansTheCatalogueAndALongOneIsRefused) {
    struct Case {
        QString typed;
        bool ok;
        std::optional<QString> caption;
    };
    // The 120-character limit is counted after trimming. The padded 122-character input is taken
    // as its 120 inner characters, while 121 is refused. Blank or null text means no override.
    const Case cases[] = {
        {QStringLiteral("  Премия  "), true, QStringLiteral("Премия")},
        {QStringLiteral("   "), true, std::nullopt},
        {QString(), true, std::nullopt},
        {QString(120, QChar(u'я')), true, QString(120, QChar(u'я'))},
        {QStringLiteral(" ") + QString(120, QChar(u'я')) + QStringLiteral(" "), true,
         QString(120, QChar(u'я'))},
        {QString(121, QChar(u'я')), false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = typedCaption(c.typed);
        // ASSERT stops the case on a mismatch, so a failed result is never dereferenced below.
        ASSERT_EQ(got.ok(), c.ok) << c.typed.toStdString();
        if (got.ok()) {
            EXPECT_EQ(*got, c.caption) << c.typed.toStdString();
        } else {
            EXPECT_EQ(got.error(), QStringLiteral("Заголовок колонки — не длиннее 120 знаков"));
        }
    }
}

} // namespace
} // namespace demo
