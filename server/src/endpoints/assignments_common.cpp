/*
 * Shared pieces of the assignment endpoints: assignment rows turned into redacted JSON, lookup of
 * one assignment within the caller's scope, a tariff or date read out of a request body, the
 * stored tariff loaded back, and the version bumped under an optimistic check. kAssignmentColumns
 * fixes the column positions that assignmentJson reads by index. The body readers take a
 * BodyReader and record failures on it field by field instead of stopping at the first one, so an
 * endpoint reads every field and then checks body.ok() once. stepVersion returns nothing after a
 * successful bump, or a conflict response carrying the stored version.
 */
#include "endpoints/assignments_common.h"

#include "auth/crypto.h"
#include "rules/audit.h"
#include "rules/org_figures.h"
#include "rules/people_rate.h"
#include "rules/people_registry.h"
#include "rules/versions.h"
#include "storage/database.h"
#include "wire/envelope.h"
#include "wire/validation.h"
#include "wire/values.h"

#include <QJsonArray>

namespace demo::assignments {

// SQL NULL becomes JSON null rather than an empty string or zero, so clients can tell an unset
// field from a set one.
QJsonValue textOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
}
QJsonValue integerOrNull(const QVariant& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toLongLong());
}
// Two-digit day and month, then the four-digit year, separated by dots.
QString dmy(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// assignmentJson reads these columns by index, so the two must change together; the inner joins
// drop any assignment whose employee, post or site row is missing.
const QString kAssignmentColumns = QStringLiteral(
    "SELECT a.id, a.employee_id, e.last_name, e.first_name, e.middle_name, a.post_id, p.name, a.site_id, "
    "s.name,"
    " a.legal_entity_id, a.date_from, a.date_to, a.rate_mode, a.period_amount, a.norm_hours, a.hourly_rate,"
    " a.target_amount, a.version FROM assignments a JOIN employees e ON e.id = a.employee_id"
    " JOIN posts p ON p.id = a.post_id JOIN sites s ON s.id = a.site_id");

QJsonObject assignmentJson(const QSqlQuery& q, const Caller& caller) {
    // A NULL middle name is passed to displayName as an empty QString.
    QJsonObject out{{QStringLiteral("id"), q.value(0).toString()},
                    {QStringLiteral("employee_id"), q.value(1).toString()},
                    {QStringLiteral("employee_name"),
                     displayName(q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).isNull() ? QString() : q.value(4).toString())},
                    {QStringLiteral("post_id"), q.value(5).toString()},
                    {QStringLiteral("post_name"), q.value(6).toString()},
                    {QStringLiteral("site_id"), q.value(7).toString()},
                    {QStringLiteral("site_name"), q.value(8).toString()},
                    {QStringLiteral("legal_entity_id"), q.value(9).toString()},
                    {QStringLiteral("date_from"), q.value(10).toString()},
                    {QStringLiteral("date_to"), textOrNull(q.value(11))},
                    {QStringLiteral("rate_mode"), q.value(12).toString()},
                    {QStringLiteral("period_amount"), integerOrNull(q.value(13))},
                    {QStringLiteral("norm_hours"), textOrNull(q.value(14))},
                    {QStringLiteral("hourly_rate"), textOrNull(q.value(15))},
                    {QStringLiteral("target_amount"), integerOrNull(q.value(16))},
                    {QStringLiteral("version"), q.value(17).toLongLong()}};
    // Redaction runs after every field is filled, so it sees the whole object; what it changes
    // depends on the caller.
    caller.redact(out);
    return out;
}

// Finds by id alone, with no scope check; visibleAssignment adds that.
std::optional<QJsonObject> findAssignment(Database& db, const Caller& caller, const QString& id) {
    QSqlQuery q =
        db.run(kAssignmentColumns + QStringLiteral(" WHERE a.id = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next()) {
        return std::nullopt;
    }
    return assignmentJson(q, caller);
}

Response notFound() {
    return refusals::notFoundRecord(QStringLiteral("Назначение"));
}

// A missing assignment and one outside the caller's scope on call.today both give nothing, so
// endpoints can answer both the same way.
std::optional<QJsonObject> visibleAssignment(const Call& call, const QString& id) {
    auto found = findAssignment(call.db(), *call.caller, id);
    if (!found || !employeeInScope(call.db(), *call.caller,
                                   found->value(QStringLiteral("employee_id")).toString(), call.today)) {
        return std::nullopt;
    }
    return found;
}

const QStringList& rateModes() {
    static const QStringList modes = {QStringLiteral("by_period"), QStringLiteral("direct"),
                                      QStringLiteral("by_target")};
    return modes;
}

// fallbackMode applies only when rate_mode is absent. An unknown mode returns at once, leaving the
// mode's own fields unread.
Tariff readTariff(BodyReader& body, const QJsonObject& raw, const QString& fallbackMode) {
    Tariff t;
    const Sent<QString> mode = body.text(QStringLiteral("rate_mode"), 20);
    t.mode = mode.value.value_or(fallbackMode);
    if (!rateModes().contains(t.mode)) {
        body.fail(QStringLiteral("rate_mode"),
                  QStringLiteral("Способ тарифа: by_period, direct или by_target"));
        return t;
    }
    const auto amount = [&](const char* field, const QString& missing) -> std::optional<qint64> {
        const Sent<qint64> value = body.integer(QString::fromLatin1(field), 1, kMaxTariffKopecks);
        // The missing-value message is added only when body.integer recorded nothing for the
        // field, so a range error is kept.
        if (!value.value && !body.errors().contains(QString::fromLatin1(field))) {
            body.fail(QString::fromLatin1(field), missing);
        }
        return value.value;
    };
    // Hours must be a decimal string with at most two places and above zero: "1.5" is accepted,
    // "0" is refused. The string is kept as sent, not normalised.
    const auto hours = [&](const char* field, const QString& missing) -> std::optional<QString> {
        const QString key = QString::fromLatin1(field);
        const QJsonValue value = raw.value(key);
        if (value.isUndefined() || value.isNull()) {
            body.fail(key, missing);
            return std::nullopt;
        }
        const auto parsed = value.isString() ? parseScaledDecimal(value.toString(), 2) : std::nullopt;
        if (!parsed || parsed->units == 0) {
            body.fail(key, QStringLiteral(
                               "Часы — десятичная строка больше нуля, не больше двух знаков после точки"));
            return std::nullopt;
        }
        return value.toString();
    };
    // Keys of another mode are refused rather than ignored: a rate sent beside an amount would otherwise look
    // as if it had been taken.
    const auto foreign = [&](const char* field, const QString& why) {
        const QJsonValue value = raw.value(QString::fromLatin1(field));
        if (!value.isUndefined() && !value.isNull()) {
            body.fail(QString::fromLatin1(field), why);
        }
    };
    const QString rateTyped =
        QStringLiteral("Ставку задают только в режиме «Прямая ставка»: в остальных её считает сервер");
    const QString otherMode = QStringLiteral("Это поле другого способа тарифа");
    if (t.mode == QLatin1String("by_period")) {
        t.periodAmount = amount("period_amount", QStringLiteral("Укажите сумму за период в копейках"));
        t.normHours = hours("norm_hours", QStringLiteral("Укажите норму часов за период"));
        foreign("hourly_rate", rateTyped);
        foreign("target_amount", otherMode);
        foreign("fact_hours_for_target", otherMode);
        // The rate is derived only when both inputs passed; otherwise it stays empty and the body
        // already carries an error.
        if (t.periodAmount && t.normHours) {
            t.hourlyRate = hourlyRateFrom(*t.periodAmount, *t.normHours);
        }
    } else if (t.mode == QLatin1String("by_target")) {
        t.targetAmount = amount("target_amount", QStringLiteral("Укажите целевую сумму в копейках"));
        t.factHours = hours("fact_hours_for_target", QStringLiteral("Укажите отработанные часы"));
        foreign("hourly_rate", rateTyped);
        foreign("period_amount", otherMode);
        foreign("norm_hours", otherMode);
        if (t.targetAmount && t.factHours) {
            t.hourlyRate = hourlyRateFrom(*t.targetAmount, *t.factHours);
        }
    } else {
        // In direct mode the rate must be a string that normalizedRate accepts; a number or any
        // other JSON type fails.
        const QJsonValue rate = raw.value(QStringLiteral("hourly_rate"));
        t.hourlyRate = rate.isString() ? normalizedRate(rate.toString()) : std::nullopt;
        if (!t.hourlyRate) {
            body.fail(QStringLiteral("hourly_rate"),
                      QStringLiteral(
                          "Ставка — десятичная строка рублей в час, не больше шести знаков после точки"));
        }
        foreign("period_amount", otherMode);
        foreign("norm_hours", otherMode);
        foreign("target_amount", otherMode);
        foreign("fact_hours_for_target", otherMode);
    }
    return t;
}

// A null date_to means an open-ended assignment; a date_to string that does not parse gives an
// invalid QDate, not nothing.
std::optional<QDate> assignmentEnd(const QJsonObject& assignment) {
    const QJsonValue to = assignment.value(QStringLiteral("date_to"));
    return to.isNull() ? std::nullopt : std::optional<QDate>(QDate::fromString(to.toString(), Qt::ISODate));
}

// Expects the assignment row to exist. The first six columns form the tariff, followed by
// declared_shift_days and employee_id.
StoredTariff storedTariff(Database& db, const QString& assignmentId) {
    QSqlQuery q =
        db.run(QStringLiteral("SELECT rate_mode, period_amount, norm_hours, hourly_rate, target_amount,"
                              " fact_hours_for_target, declared_shift_days, employee_id"
                              " FROM assignments WHERE id = :id"),
               {{QStringLiteral(":id"), assignmentId}});
    q.next();
    const auto optInt = [](const QVariant& v) {
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
    };
    const auto optText = [](const QVariant& v) {
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    return {{q.value(0).toString(), optInt(q.value(1)), optText(q.value(2)), optText(q.value(3)),
             optInt(q.value(4)), optText(q.value(5))},
            optInt(q.value(6)),
            q.value(7).toString()};
}

// An empty optional becomes a null QVariant, which the database binds as SQL NULL.
QVariant orNull(const std::optional<qint64>& v) {
    return v ? QVariant::fromValue<qint64>(*v) : QVariant();
}
QVariant orNull(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

// The length limit of 10 fits YYYY-MM-DD exactly. An absent date gives nothing, and the missing
// message is added only when required and no earlier error exists for the field.
std::optional<QDate> readDate(BodyReader& body, const char* field, bool required, const QString& missing) {
    const QString key = QString::fromLatin1(field);
    const Sent<QString> value = body.text(key, 10);
    if (!value.value) {
        if (required && !body.errors().contains(key)) {
            body.fail(key, missing);
        }
        return std::nullopt;
    }
    const auto date = parseIsoDate(*value.value);
    if (!date) {
        body.fail(key, QStringLiteral("Дата в виде ГГГГ-ММ-ДД"));
    }
    return date;
}

// Without a version the bump is unconditional. With one it is guarded: version 3 sent while the
// row holds 4 updates no row, so the stored 4 is read and returned in the conflict.
std::optional<Response> stepVersion(Database& db, const QString& id, const Sent<qint64>& version) {
    QString sql = QStringLiteral("UPDATE assignments SET version = version + 1 WHERE id = :id");
    Binds binds{{QStringLiteral(":id"), id}};
    if (version.value) {
        sql += QStringLiteral(" AND version = :v");
        binds.emplace_back(QStringLiteral(":v"), *version.value);
    }
    QSqlQuery update = db.run(sql, binds);
    if (update.numRowsAffected() == 1) {
        return std::nullopt;
    }
    const qint64 current = db.scalar(QStringLiteral("SELECT version FROM assignments WHERE id = :id"),
                                     {{QStringLiteral(":id"), id}})
                               .toLongLong();
    return versionConflict(current, *version.value);
}

} // namespace demo::assignments
