#pragma once
// The pay sheets of the demo organisation, made by the same store code the pay-sheet commands use: the
// current month generated and partly calculated, the previous one in review and partly approved, the two
// before it approved and paid with payout marks; an administrative sheet per legal entity with the salary
// rows of a dozen people; payout applications for most working people. Drawn from a stream of its own.
#include "seed/seed.h"

namespace demo::seed {

// After the timesheets (whose hours the sheets read), the money part and debts (advances and debts withheld)
// and the official contour (the official part subtracted).
void seedPayroll(Database& db, const World& world, const SeedOptions& options);

} // namespace demo::seed
