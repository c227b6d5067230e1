#pragma once
// The audit trail: every command leaves who, when, which record, what was done, which fields changed from
// what to what, and on what basis.
#include "storage/database.h"

#include <QJsonObject>
#include <QString>

namespace demo {

struct AuditEntry {
    QString userId; // empty: done by the system
    QString entity;
    QString entityId;
    QString action;
    QJsonObject changes; // field → {"from": …, "to": …}
    QString basis;       // empty: none given
};

void writeAudit(Database& db, const AuditEntry& entry, qint64 nowMs);

// The fields of `after` whose values differ from `before`, as {field: {from, to}}; a field missing from
// `before` counts as null.
QJsonObject fieldChanges(const QJsonObject& before, const QJsonObject& after);

} // namespace demo
