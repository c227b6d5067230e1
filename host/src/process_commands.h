#pragma once
// The program's own process: restarting it in place, as the updater needs after an install.
#include "commands.h"

namespace tarvel {
void registerProcessCommands(CommandTable& table);
} // namespace tarvel
