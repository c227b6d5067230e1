#pragma once
// The host's own commands and the platform commands it provides, registered into one table.
#include "commands.h"
#include "keychain.h"

#include <functional>

namespace tarvel {

struct HostServices {
    const Keychain* keychain = nullptr;
    // Opens the operating system's print dialog for the window; returns an error description or empty.
    std::function<QString()> printWindow;
};

void registerPlatformCommands(CommandTable& table);
void registerOwnCommands(CommandTable& table, const HostServices& services);

} // namespace tarvel
