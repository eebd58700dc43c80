#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pavo::config {

// A file of the built-in front end as the build stored it: Brotli-compressed.
struct StoredAsset {
    std::string_view path; // "/" + the file's path inside the front-end directory
    std::span<std::uint8_t const> bytes;
};

namespace assets {
    // Generated at build time from the front-end directory, ordered by path.
    extern const std::span<StoredAsset const> compiled;
} // namespace assets

} // namespace pavo::config
