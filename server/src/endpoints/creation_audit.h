#pragma once
// The audit line every creation leaves: who made which record, with each of its fields as changed from
// nothing to its first value. One door, so every family writes a creation the same way.
#include "http/router.h"

#include <QJsonObject>
#include <QString>

namespace demo {

// record: the new record as the API shows it, minus what is not the record's own (a replay flag, a
// warning, the version counter).
void auditCreation(const Call& call, const QString& entity, const QString& id, const QJsonObject& record,
                   const QString& basis = {});

} // namespace demo
