#pragma once

#include <cstdint>
#include <span>

namespace pavo::config {

// A raw image: rows top to bottom, each pixel red, green, blue, alpha.
struct Icon {
    std::uint32_t width;
    std::uint32_t height;
    std::span<std::uint8_t const> rgba;
};

namespace icon_data {
    // The 32 x 32 default window icon, decoded at build time from icons/32x32.png.
    extern const Icon default_window_icon;
} // namespace icon_data

} // namespace pavo::config
