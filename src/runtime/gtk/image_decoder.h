#pragma once

#include "runtime/image.h"

#include <cstdint>
#include <span>

namespace pavo::runtime::gtk {

// Decodes a PNG, JPEG or ICO file through gdk-pixbuf, refusing an image whose
// header claims more than max_image_pixels before its pixels are allocated.
Result<RgbaImage> decode_image(std::span<std::uint8_t const> bytes);

} // namespace pavo::runtime::gtk
