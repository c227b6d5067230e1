#pragma once
// Start-up steps that can fail before any window exists.
#include "embedded_set.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvel {

// Runs work on a fresh thread with an 8 MiB stack and waits for it. Returns false when the thread could
// not be created.
bool runOnBigStack(const std::function<void()>& work);

// Checks what the window needs before it opens: the embedded start page is there and intact.
// Returns the reason when it is not.
std::optional<QString> checkEmbeddedSet(AssetFinder find, std::size_t count);

} // namespace tarvel
