#pragma once

#include "config/assets/stored_asset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::config {

// A hash a content security policy would allow a page's script or style by.
struct CspHash {
    enum class Kind { Script, Style };
    Kind kind;
    std::string value;
};

// The built-in front end: constant compressed data of the program image, and
// the operations the window shell serves local pages with.
class AssetTable {
public:
    AssetTable()
        : AssetTable(assets::compiled)
    {
    }
    explicit AssetTable(std::span<StoredAsset const> assets)
        : m_assets(assets)
    {
    }

    // Called once when the application starts; the table needs nothing.
    void setup() const { }

    // The decompressed file at `path` ("/index.html"), compared byte for byte;
    // absent for an unknown path and for stored data that does not decode.
    // Decompresses on every call and may run on several threads at once.
    std::optional<std::vector<std::uint8_t>> get_asset(std::string_view path) const;

    // Every stored file, still compressed.
    std::span<StoredAsset const> iterate() const { return m_assets; }

    // The hashes that apply to a page: none, as no content security policy is set.
    std::vector<CspHash> csp_hashes(std::string_view path) const;

private:
    std::span<StoredAsset const> m_assets;
};

} // namespace pavo::config
