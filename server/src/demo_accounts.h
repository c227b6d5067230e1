#pragma once
// The file that hands the demo accounts to people: written once, at the first start, readable by the owner
// only. The server cannot write it again later, because it keeps only hashes of the phrases.
#include "result.h"
#include "seed/seed.h"

#include <QString>

#include <vector>

namespace demo {

QString demoAccountsPath(const QString& dataDir);

// Creates the file; fails (with a reason) if it exists or cannot be written with owner-only access.
tarvel::Status writeDemoAccounts(const QString& path, const std::vector<seed::DemoAccount>& accounts);

} // namespace demo
