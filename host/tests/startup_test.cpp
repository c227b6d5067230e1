/*
 * Tests two start-up helpers. runOnBigStack runs work on a thread whose stack is at least 8 MiB.
 * checkEmbeddedSet reports an empty set, a missing /index.html or a damaged start page with fixed
 * messages.
 */
#include "startup.h"

#include <gtest/gtest.h>
#include <pthread.h>

TARVEL_DECLARE_ASSET_SET(test_assets)

namespace {

TEST(Startup, ContextWorkRunsOnAnEightMebibyteStack) {
    std::size_t stack = 0;
    // pthread_getattr_np reads the attributes of the thread the work actually runs on, and the
    // lower bound is 8 × 1024 × 1024 = 8388608 bytes.
    ASSERT_TRUE(tarvel::runOnBigStack([&stack] {
        pthread_attr_t attr;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
    }));
    EXPECT_GE(stack, std::size_t(8) * 1024 * 1024);
}

TEST(Startup, EmbeddedSetIsChecked) {
    EXPECT_TRUE(
        tarvel::checkEmbeddedSet(&test_assets::findStoredAsset, test_assets::storedAssetCount()).ok());

    const auto noStartPage = [](std::string_view key) -> std::optional<tarvel::StoredAsset> {
        return key == "/index.html" ? std::nullopt : test_assets::findStoredAsset(key);
    };
    // Each lookup wrapper breaks one thing. Halving the recorded size is enough for /index.html to
    // be called damaged, and a count of 0 is reported as empty even though the lookup works.
    EXPECT_EQ(tarvel::checkEmbeddedSet(noStartPage, 5).error(),
              QStringLiteral("the embedded interface has no /index.html"));

    const auto damaged = [](std::string_view key) -> std::optional<tarvel::StoredAsset> {
        auto stored = test_assets::findStoredAsset(key);
        if (stored) {
            stored->size /= 2;
        }
        return stored;
    };
    EXPECT_EQ(tarvel::checkEmbeddedSet(damaged, 6).error(),
              QStringLiteral("the embedded /index.html is damaged"));
    EXPECT_EQ(tarvel::checkEmbeddedSet(&test_assets::findStoredAsset, 0).error(),
              QStringLiteral("the embedded interface is empty"));
}

} // namespace
