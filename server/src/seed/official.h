#pragma once
// The official contour of the demo organisation: five periods from the 15th (three closed with their
// carry-overs, the previous one open with every tranche paid and ready to close, the current one being paid
// out), about 550 people with an official part, a few writ orders, overpayments, refusals of a carry-over,
// rows whose requisites are to be clarified and notes. Drawn from a stream of its own.
#include "seed/seed.h"

namespace demo::seed {

// After the people (whose working staff get the rows) and the accounts (whose finance director closed the
// periods).
void seedOfficial(Database& db, const World& world, const SeedOptions& options);

} // namespace demo::seed
