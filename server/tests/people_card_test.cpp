/*
 * Checks three rules applied when a person's card is written: which status a new card may take,
 * how a passport's series and number become one comparison key, and which dates and category a
 * document may carry. Problems come back as FieldProblem values holding a field name and a
 * message.
 */
#include "rules/people_card.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Renders an optional problem as "field: message" or "none", so a failing expectation shows what
// was reported.
std::string describe(const std::optional<FieldProblem>& p) {
    return p ? (p->field + QStringLiteral(": ") + p->message).toStdString() : "none";
}

TEST(PeopleCard, ANewCardTakesAKnownStatusButNeverFired) {
    // Only listed statuses are known. fired is known but refused for a new card with its own
    // message, while an unknown or empty status gets the generic one.
    const QStringList known = {QStringLiteral("reserve"), QStringLiteral("active"), QStringLiteral("fired")};
    struct Case {
        const char* status;
        const char* problem; // nothing when taken
    };
    const Case cases[] = {
        {"reserve", nullptr},
        {"active", nullptr},
        {"fired", "Уволенным человека не заводят: сначала карточка, потом увольнение"},
        {"retired", "Нет такого статуса"},
        {"", "Нет такого статуса"},
    };
    for (const Case& c : cases) {
        const auto problem = newCardStatusProblem(QString::fromUtf8(c.status), known);
        // Presence is compared first; field and message are checked only when both sides have a
        // problem.
        EXPECT_EQ(problem.has_value(), c.problem != nullptr) << c.status;
        if (problem && c.problem) {
            EXPECT_EQ(problem->field, QStringLiteral("status"));
            EXPECT_EQ(problem->message, QString::fromUtf8(c.problem)) << c.status;
        }
    }
}

TEST(PeopleCard, APassportComesWholeAndLongEnough) {
    const std::optional<QString> none;
    struct Case {
        std::optional<QString> series;
        std::optional<QString> number;
        std::optional<QString> key;
        const char* field; // of the problem, nothing when taken
    };
    // Both parts absent is accepted with no key. A key joins series and number with spaces and
    // hyphens dropped and letters upper-cased, so "ab" and "-1234" give "AB1234". One part without
    // the other is reported on the missing part, and the short pair "45" and "1-2-3" is refused on
    // the number.
    const Case cases[] = {
        {none, none, none, nullptr},
        {QStringLiteral("45 07"), QStringLiteral("123456"), QStringLiteral("4507123456"), nullptr},
        {QStringLiteral("ab"), QStringLiteral("-1234"), QStringLiteral("AB1234"), nullptr},
        {QStringLiteral("4507"), none, none, "passport_number"},
        {none, QStringLiteral("123456"), none, "passport_series"},
        {QStringLiteral("45"), QStringLiteral("1-2-3"), none, "passport_number"},
    };
    for (const Case& c : cases) {
        const PassportIn in = passportIn(c.series, c.number);
        const std::string what = describe(in.problem);
        EXPECT_EQ(in.key, c.key) << what;
        EXPECT_EQ(in.problem.has_value(), c.field != nullptr) << what;
        if (in.problem && c.field) {
            EXPECT_EQ(in.problem->field, QString::fromLatin1(c.field)) << what;
        }
    }
}

TEST(PeopleCard, ADocumentIsIssuedByTodayExpiresAfterIssueAndOnlyALicenceHasACategory) {
    const QDate today(2026, 6, 15);
    const std::optional<QDate> none;
    struct Case {
        const char* type;
        std::optional<QDate> issuedAt;
        std::optional<QDate> expiresAt;
        bool hasCategory;
        QStringList fields;
    };
    // Expiry may equal issue but not precede it. Issue may be today but not later. A category is
    // accepted only for guard_license.
    const Case cases[] = {
        {"passport", QDate(2020, 1, 1), none, false, {}},
        {"guard_license", QDate(2025, 1, 1), QDate(2030, 1, 1), true, {}},
        {"guard_license", today, today, false, {}},
        {"medical_check", QDate(2026, 1, 1), QDate(2025, 12, 31), false, {QStringLiteral("expires_at")}},
        {"snils", today.addDays(1), none, false, {QStringLiteral("issued_at")}},
        {"inn", none, QDate(2001, 1, 1), true, {QStringLiteral("guard_category")}},
        // Every problem at once, so that one round of corrections is enough.
        {"passport",
         today.addDays(10),
         today.addDays(5),
         true,
         {QStringLiteral("expires_at"), QStringLiteral("issued_at"), QStringLiteral("guard_category")}},
    };
    for (const Case& c : cases) {
        QStringList fields;
        // documentProblems returns every problem at once, and the list comparison below also
        // checks their order: expires_at, then issued_at, then guard_category.
        for (const FieldProblem& p :
             documentProblems(QString::fromLatin1(c.type), c.issuedAt, c.expiresAt, today, c.hasCategory)) {
            fields.append(p.field);
        }
        EXPECT_EQ(fields, c.fields) << c.type << " " << fields.join(QStringLiteral(",")).toStdString();
    }
}

} // namespace
} // namespace demo
