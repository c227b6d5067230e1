#pragma once
// Start-up steps that can fail before any window exists.
#include "embedded_set.h"
#include "result.h"

#include <QString>

#include <functional>

namespace tarvel {

// Runs work on a fresh thread with an 8 MiB stack and waits for it. Returns false when the thread could
// not be created.
bool runOnBigStack(const std::function<void()>& work);

// Checks what the window needs before it opens: the embedded start page is there and intact.
// Fails with the reason when it is not.
Status checkEmbeddedSet(AssetFinder find, std::size_t count);

} // namespace tarvel
