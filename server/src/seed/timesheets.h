#pragma once
// The timesheets of the demo organisation: every active site's last three months closed and the current one
// being kept. Drawn from a stream of its own, so the rest of the organisation stays as it was.
#include "seed/seed.h"

namespace demo::seed {

// After the people (whose assignments fill the rows) and the accounts (whose time-keeper closed the months).
void seedTimesheets(Database& db, const World& world, const SeedOptions& options);

} // namespace demo::seed
