/*
 * Checks the fields of a new employee card: its status, a passport given as series and number, and
 * the dates and category of a document. Each problem is tied to the form field it belongs to.
 */
#include "rules/people_card.h"

#include "rules/people_registry.h"

namespace demo {

std::optional<FieldProblem> newCardStatusProblem(const QString& status, const QStringList& known) {
    // Checked before the known list, so "fired" gets its own message even when `known` lists it.
    if (status == QLatin1String("fired")) {
        return FieldProblem{
            QStringLiteral("status"),
            QStringLiteral("Уволенным человека не заводят: сначала карточка, потом увольнение")};
    }
    if (!known.contains(status)) {
        return FieldProblem{QStringLiteral("status"), QStringLiteral("Нет такого статуса")};
    }
    return std::nullopt;
}

PassportIn passportIn(const std::optional<QString>& series, const std::optional<QString>& number) {
    if (series.has_value() != number.has_value()) {
        return {std::nullopt,
                FieldProblem{series ? QStringLiteral("passport_number") : QStringLiteral("passport_series"),
                             QStringLiteral("Паспорт заводится целиком: серия и номер вместе")}};
    }
    if (!series) {
        return {};
    }
    // Length is counted after documentNumberKey strips spaces and punctuation. So "12 34" with
    // "56" gives the key "123456" and passes.
    const QString key = documentNumberKey(*series, *number);
    if (key.size() < 6) {
        return {std::nullopt,
                FieldProblem{QStringLiteral("passport_number"),
                             QStringLiteral("Серия и номер паспорта — не меньше шести знаков")}};
    }
    return {key, std::nullopt};
}

std::vector<FieldProblem> documentProblems(const QString& type, const std::optional<QDate>& issuedAt,
                                           const std::optional<QDate>& expiresAt, const QDate& today,
                                           bool hasGuardCategory) {
    std::vector<FieldProblem> problems;
    // The checks do not stop at the first problem, so one call can return all three. A missing
    // date skips the checks that need it.
    if (issuedAt && expiresAt && *expiresAt < *issuedAt) {
        problems.push_back(
            {QStringLiteral("expires_at"), QStringLiteral("Срок действия кончается раньше даты выдачи")});
    }
    if (issuedAt && *issuedAt > today) {
        problems.push_back({QStringLiteral("issued_at"), QStringLiteral("Дата выдачи ещё не наступила")});
    }
    if (hasGuardCategory && type != QLatin1String("guard_license")) {
        problems.push_back({QStringLiteral("guard_category"),
                            QStringLiteral("Разряд бывает только у удостоверения охранника")});
    }
    return problems;
}

} // namespace demo
