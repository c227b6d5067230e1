/*
 * Writes the one audit line of a new record: a "create" action under the caller's id, with
 * fieldChanges comparing an empty object to the record, so each field shows as going from nothing
 * to its first value.
 */
#include "endpoints/creation_audit.h"

#include "rules/audit.h"

namespace demo {

void auditCreation(const Call& call, const QString& entity, const QString& id, const QJsonObject& record,
                   const QString& basis) {
    writeAudit(call.db(),
               {call.caller->userId, entity, id, QStringLiteral("create"), fieldChanges({}, record), basis},
               call.nowMs);
}

} // namespace demo
