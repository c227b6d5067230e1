#pragma once
// One embedded set of files, stored Brotli-compressed inside the binary and found by exact key.
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvel {

struct StoredAsset {
    const unsigned char* data;
    std::size_t size;         // compressed
    std::size_t originalSize; // after decompression
};

using AssetFinder = std::optional<StoredAsset> (*)(std::string_view key);

} // namespace tarvel

// Each generated set lives in its own namespace so a test set and the interface can share one binary.
#define TARVEL_DECLARE_ASSET_SET(ns)                                                                         \
    namespace ns {                                                                                           \
    std::optional<tarvel::StoredAsset> findStoredAsset(std::string_view key);                                \
    std::size_t storedAssetCount();                                                                          \
    }
