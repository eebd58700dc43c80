#pragma once

#include "runtime/result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pavo::runtime {

// Pixels as the page and the menus take them: rows from the top, four bytes
// (red, green, blue, alpha, not premultiplied) per pixel, no padding.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// The largest image the shell holds: 4096 x 4096 pixels, 64 MiB of RGBA.
// Icons and menu images are far smaller; the bound is what keeps a hostile
// file from making the shell ask for gigabytes.
inline constexpr std::uint64_t max_image_pixels = 4096ull * 4096ull;

// The encoded formats the shell decodes; anything else is refused before a
// decoder sees it, so that no other image loader on the system is reachable
// from a page.
enum class ImageFormat { Png, Jpeg, Ico };

// The format by its signature bytes.
std::optional<ImageFormat> sniff_image_format(std::span<std::uint8_t const> bytes);

// Whether the file of that format ends as a whole one does. Decoders hand
// back what they had of a cut file as a picture; the shell wants none.
bool image_is_complete(std::span<std::uint8_t const> bytes, ImageFormat format);

// Whether an image of that size may be held: both sides at least 1, and no
// more than max_image_pixels.
Result<void> check_image_size(std::uint64_t width, std::uint64_t height);

// An image from the page's own pixels; there must be exactly width x height x 4 bytes.
Result<RgbaImage> make_rgba_image(std::vector<std::uint8_t> rgba, std::uint64_t width, std::uint64_t height);

} // namespace pavo::runtime
