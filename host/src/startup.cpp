/*
 * Start-up checks that run before any window exists: a helper that runs work on a thread with a
 * larger stack, and a check that the embedded start page can be found and decompressed.
 */
#include "startup.h"

#include "asset_paths.h"

#include <pthread.h>

namespace tarvel {

namespace {
void* runWork(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
}
} // namespace

bool runOnBigStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    pthread_t thread;
    // The function travels by address through the thread argument; joining before returning keeps
    // that reference alive for the whole run.
    const bool created =
        pthread_attr_setstacksize(&attr, std::size_t(8) * 1024 * 1024) == 0 &&
        pthread_create(&thread, &attr, &runWork, const_cast<void*>(static_cast<const void*>(&work))) == 0;
    pthread_attr_destroy(&attr);
    if (!created) {
        return false;
    }
    pthread_join(thread, nullptr);
    return true;
}

Status checkEmbeddedSet(AssetFinder find, std::size_t count) {
    if (count == 0) {
        return fail(QStringLiteral("the embedded interface is empty"));
    }
    const auto start = find("/index.html");
    if (!start) {
        return fail(QStringLiteral("the embedded interface has no /index.html"));
    }
    // Decompressing the whole page is the integrity test, so a damaged archive fails here rather
    // than when the page loads.
    if (!decompress(*start)) {
        return fail(QStringLiteral("the embedded /index.html is damaged"));
    }
    return Done{};
}

} // namespace tarvel
