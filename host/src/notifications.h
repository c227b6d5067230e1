#pragma once
// System notifications. On Linux they go to the desktop's notification service over D-Bus; there is no
// per-program permission there, so "permitted" means that such a service answers.
#include "commands.h"

namespace tarvel {
void registerNotificationCommands(CommandTable& table);
} // namespace tarvel
