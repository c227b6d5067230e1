/*
 * Implements the version step behind optimistic concurrency and the refusal sent when that step
 * fails. advanceVersion runs a conditional UPDATE, then reads the row's version back to tell a
 * stale edit from a missing row. versionConflict builds the 409 response carrying both versions.
 * Table names reach the SQL only through the fixed switch in tableName.
 */
#include "rules/versions.h"

#include "wire/envelope.h"

namespace demo {

namespace {
QString tableName(Versioned table) {
    switch (table) {
    case Versioned::Employees:
        return QStringLiteral("employees");
    case Versioned::Customers:
        return QStringLiteral("customers");
    case Versioned::Sites:
        return QStringLiteral("sites");
    case Versioned::Posts:
        return QStringLiteral("posts");
    case Versioned::LegalEntities:
        return QStringLiteral("legal_entities");
    case Versioned::SiteTypes:
        return QStringLiteral("site_types");
    case Versioned::EmploymentTypes:
        return QStringLiteral("employment_types");
    case Versioned::Contracts:
        return QStringLiteral("contracts");
    case Versioned::Users:
        return QStringLiteral("users");
    case Versioned::PayrollTemplates:
        return QStringLiteral("payroll_templates");
    }
    return {};
}
} // namespace

VersionResult advanceVersion(Database& db, Versioned table, const QString& id,
                             std::optional<qint64> expected) {
    const QString name = tableName(table);
    Binds binds{{QStringLiteral(":id"), id}};
    QString sql = QStringLiteral("UPDATE %1 SET version = version + 1 WHERE id = :id").arg(name);
    // With an expected version, the comparison and the increment happen in one UPDATE, so two
    // edits made against the same version cannot both change the row.
    if (expected) {
        sql += QStringLiteral(" AND version = :v");
        binds.emplace_back(QStringLiteral(":v"), *expected);
    }
    QSqlQuery update = db.run(sql, binds);
    const int changed = update.numRowsAffected();
    // The version is read back after the update, so it is the new value when the step happened and
    // the newer stored one when it did not.
    const QVariant current = db.scalar(QStringLiteral("SELECT version FROM %1 WHERE id = :id").arg(name),
                                       {{QStringLiteral(":id"), id}});
    // No row means Missing. This is checked before the row count, so a missing record is never
    // reported as Stale.
    if (!current.isValid()) {
        return {VersionCheck::Missing, 0};
    }
    // Example: expected 4 and stored 4 gives stored 5 and returns Advanced with 5. Expected 4 and
    // stored 6 changes no row and returns Stale with 6.
    return {changed == 1 ? VersionCheck::Advanced : VersionCheck::Stale, current.toLongLong()};
}

Response versionConflict(qint64 current, qint64 sent) {
    // The text names the sent version first and the current one second. The same two numbers also
    // go in the details object, under current_version and sent_version, where the client can read
    // them.
    return refuse(
        409,
        {QStringLiteral("version_conflict"),
         QStringLiteral("Запись уже изменил кто-то другой"),
         QStringLiteral("Вы правили версию %1, а на сервере уже версия %2. Ваши изменения не записаны.")
             .arg(sent)
             .arg(current),
         QStringLiteral("обновите запись, посмотрите чужие изменения и внесите свои заново"),
         {},
         QJsonObject{{QStringLiteral("current_version"), current}, {QStringLiteral("sent_version"), sent}}});
}

} // namespace demo
