#pragma once
// Optimistic concurrency for records the client edits: each carries `version`; a change names the version it
// was made against, and a change made against an older one is refused with nothing written.
#include "storage/database.h"
#include "wire/message.h"

#include <QString>

#include <optional>

namespace demo {

// The tables whose records carry a version. Table names come only from here, never from input.
enum class Versioned {
    Employees,
    Customers,
    Sites,
    Posts,
    LegalEntities,
    SiteTypes,
    EmploymentTypes,
    Contracts,
    Users,
    PayrollTemplates
};

enum class VersionCheck { Advanced, Stale, Missing };

struct VersionResult {
    VersionCheck check = VersionCheck::Missing;
    qint64 current = 0; // the version the record has now (after the step when Advanced)
};

// Steps the record's version from `expected` to expected + 1 in one statement, inside the caller's
// transaction; the caller writes its change only when Advanced. Without `expected` the version steps
// unconditionally.
VersionResult advanceVersion(Database& db, Versioned table, const QString& id,
                             std::optional<qint64> expected);

Response versionConflict(qint64 current, qint64 sent);

} // namespace demo
