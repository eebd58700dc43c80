#pragma once

#include "runtime/service.h"

#include <cstdint>
#include <string_view>

namespace pavo::runtime::image {

// Images the page makes for menus: from its own RGBA pixels or from PNG,
// JPEG and ICO files, decoded by the platform within max_image_pixels. Each
// lives in the calling web view's resource table.
class ImageService final : public Service {
public:
    static constexpr std::string_view service_name = "image";

    // A file larger than this is refused before it is read; its pixels could
    // not fit the pixel limit anyway at any sensible compression.
    static constexpr std::uintmax_t max_file_bytes = 64ull * 1024 * 1024;

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
};

} // namespace pavo::runtime::image
