#pragma once
// The host's own commands and the platform commands it provides, registered into one table.
#include "commands.h"
#include "keychain.h"
#include "result.h"

#include <functional>

namespace tarvel {

struct HostServices {
    const Keychain* keychain = nullptr;
    // Opens the operating system's print dialog for the window; fails with the reason it could not.
    std::function<Status()> printWindow;
};

void registerPlatformCommands(CommandTable& table);
void registerOwnCommands(CommandTable& table, const HostServices& services);

} // namespace tarvel
