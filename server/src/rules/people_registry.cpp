/*
 * Builds SQL fragments and binds for the staff registry and normalises the values they are matched
 * against. registrySearch asks phoneSearchDigits whether the text is a telephone fragment and
 * picks the conditions accordingly. employeeInScope reuses liveAssignmentJoin for a site-scoped
 * caller. documentNumberKey gives the comparable form that documentLast4 and documentDigest then
 * take.
 */
#include "rules/people_registry.h"

#include "auth/crypto.h"
#include "wire/values.h"

#include <QRegularExpression>

namespace demo {

const QStringList& employeeStatuses() {
    static const QStringList list = {QStringLiteral("on_shift"), QStringLiteral("between_shifts"),
                                     QStringLiteral("reserve"),  QStringLiteral("leave"),
                                     QStringLiteral("sick"),     QStringLiteral("fired")};
    return list;
}

// The fragment refers to the outer alias e, so it only fits a query over employees e.
QString hasDebtCondition() {
    // Restructured, suspended and handed-over debts are still owed; repaid, written-off and annulled ones
    // are not.
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM debts dbt WHERE dbt.employee_id = e.id AND dbt.outstanding > 0"
        " AND dbt.status IN ('active', 'restructured', 'suspended', 'external_collection'))");
}

// The subquery picks one assignment per person: the latest start date, with the higher id breaking
// ties. So the LEFT JOIN never multiplies employee rows, and a person with no live assignment
// keeps his row with la columns null.
QString liveAssignmentJoin() {
    return QStringLiteral(
        " LEFT JOIN assignments la ON la.id = (SELECT a.id FROM assignments a WHERE a.employee_id = e.id"
        "   AND a.date_from <= :today AND (a.date_to IS NULL OR a.date_to >= :today)"
        "   ORDER BY a.date_from DESC, a.id DESC LIMIT 1)");
}

std::optional<QStringList> phoneSearchDigits(const QString& text) {
    // Only digits, plus, brackets, dashes, dots and whitespace qualify. Any letter sends the text
    // to the word search.
    static const QRegularExpression phoneLike(QStringLiteral("^[+0-9()\\-\\s.]+$"));
    const QString trimmed = text.trimmed();
    if (!phoneLike.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    QString digits;
    for (const QChar c : trimmed) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    // Two digits or fewer is not a telephone fragment, so registrySearch falls back to the word
    // search.
    if (digits.size() < 3) {
        return std::nullopt;
    }
    // The stored form is 11 digits beginning with 7. A full number written with 8, or a local ten-digit one
    // beginning with 9, is that number; a fragment that begins with 8 may be the trunk prefix or digits from
    // the middle, so both readings are tried.
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('8'))) {
        // "8 (900) 123-45-67" gives 89001234567 and is searched as 79001234567 only.
        return QStringList{QLatin1Char('7') + digits.mid(1)};
    }
    if (digits.size() == 10 && digits.startsWith(QLatin1Char('9'))) {
        // "900 123 45 67" gives 9001234567 and is searched as 79001234567.
        return QStringList{QLatin1Char('7') + digits};
    }
    QStringList out{digits};
    if (digits.startsWith(QLatin1Char('8')) && digits.size() < 11) {
        out.append(QLatin1Char('7') + digits.mid(1));
    }
    return out;
}

SearchFilter registrySearch(const QString& text, const QString& prefix) {
    SearchFilter out;
    const QString trimmed = text.trimmed();
    // Empty or blank text adds no conditions and no binds.
    if (trimmed.isEmpty()) {
        return out;
    }
    if (const auto phones = phoneSearchDigits(trimmed)) {
        // Digits may also be part of a personnel number, so the names and numbers are searched as well.
        QStringList either{QStringLiteral("e.search_text LIKE %1 ESCAPE '\\'").arg(prefix)};
        out.binds.emplace_back(prefix, likeContains(trimmed));
        for (qsizetype i = 0; i < phones->size(); ++i) {
            // With the default prefix the binds are ":q_phone0", ":q_phone1" and so on, apart from
            // the word binds ":q0", ":q1".
            const QString bind = prefix + QStringLiteral("_phone%1").arg(i);
            either.append(QStringLiteral("e.phone_normalized LIKE %1").arg(bind));
            out.binds.emplace_back(bind, likeContains(phones->at(i)));
        }
        // The OR group is a single entry, so callers joining conditions with AND still match any
        // of its parts.
        out.conditions.append(QLatin1Char('(') + either.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
        return out;
    }
    // Every word somewhere in the names and number, so "Пётр Иванов" finds "Иванов Пётр Сергеевич".
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString bind = prefix + QString::number(i);
        out.conditions.append(QStringLiteral("e.search_text LIKE %1 ESCAPE '\\'").arg(bind));
        out.binds.emplace_back(bind, likeContains(words.at(i)));
    }
    return out;
}

QString displayName(const QString& last, const QString& first, const QString& middle) {
    QString out = last + QLatin1Char(' ') + first;
    if (!middle.isEmpty()) {
        out += QLatin1Char(' ') + middle;
    }
    return out;
}

QString documentNumberKey(const QString& series, const QString& number) {
    QString out;
    for (const QChar c : series + number) {
        // Series "45 06" with number "123-456" gives "4506123456". Letters are upper-cased, so
        // "ab" and "AB" give the same key.
        if (c.isLetterOrNumber()) {
            out.append(c.toUpper());
        }
    }
    return out;
}

QString documentLast4(const QString& key) {
    // A key shorter than four characters is returned whole.
    return key.right(4);
}

QString documentDigest(const QString& docType, const QString& key) {
    // The type is part of the hashed text, so the same number on different kinds of document gives
    // different digests.
    return crypto::digest(docType.toUtf8() + ':' + key.toUtf8());
}

bool employeeInScope(Database& db, const Caller& caller, const QString& employeeId, const QDate& today) {
    switch (caller.scope) {
    case Scope::All:
        return true;
    case Scope::Own:
        return caller.employeeId && *caller.employeeId == employeeId;
    case Scope::Sites:
        // Counts the person only when his live assignment today is at a site linked to the
        // caller's user. With no live assignment, la.site_id is null and the person is outside.
        return db.scalar(QStringLiteral("SELECT count(*) FROM employees e") + liveAssignmentJoin() +
                             QStringLiteral(" WHERE e.id = :id AND la.site_id IN"
                                            " (SELECT site_id FROM user_sites WHERE user_id = :u)"),
                         {{QStringLiteral(":today"), today.toString(Qt::ISODate)},
                          {QStringLiteral(":id"), employeeId},
                          {QStringLiteral(":u"), caller.userId}})
                   .toInt() > 0;
    }
    // Any scope value not listed above reaches nobody.
    return false;
}

} // namespace demo
