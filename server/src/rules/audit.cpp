/*
 * Writes audit_log rows and builds the field diff they store.
 */
#include "rules/audit.h"

#include <QJsonDocument>

namespace demo {

void writeAudit(Database& db, const AuditEntry& entry, qint64 nowMs) {
    // Empty user, record id and basis are stored as NULL, changes go in as compact JSON text, and
    // the time is the caller's nowMs.
    db.run(QStringLiteral("INSERT INTO audit_log (at, user_id, entity, entity_id, action, changes, basis)"
                          " VALUES (:at, :u, :e, :id, :a, :c, :b)"),
           {{QStringLiteral(":at"), nowMs},
            {QStringLiteral(":u"), entry.userId.isEmpty() ? QVariant() : QVariant(entry.userId)},
            {QStringLiteral(":e"), entry.entity},
            {QStringLiteral(":id"), entry.entityId.isEmpty() ? QVariant() : QVariant(entry.entityId)},
            {QStringLiteral(":a"), entry.action},
            {QStringLiteral(":c"),
             QString::fromUtf8(QJsonDocument(entry.changes).toJson(QJsonDocument::Compact))},
            {QStringLiteral(":b"), entry.basis.isEmpty() ? QVariant() : QVariant(entry.basis)}});
}

QJsonObject fieldChanges(const QJsonObject& before, const QJsonObject& after) {
    QJsonObject out;
    // Only the keys of after are walked, so a field present only in before is never reported.
    // Example: before {a:1} and after {a:2, b:null} give only a, because a missing b counts as
    // null.
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const QJsonValue old =
            before.contains(it.key()) ? before.value(it.key()) : QJsonValue(QJsonValue::Null);
        if (old != it.value()) {
            out.insert(it.key(),
                       QJsonObject{{QStringLiteral("from"), old}, {QStringLiteral("to"), it.value()}});
        }
    }
    return out;
}

} // namespace demo
