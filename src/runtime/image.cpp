/*
 * Recognises PNG, JPEG and ICO files by their first bytes, judges from their structure whether
 * they were cut short, and builds images from raw RGBA pixels. No pixel is decoded here. The
 * format found by sniff_image_format is what image_is_complete expects, along with the same bytes.
 * Raw pixels pass check_image_size before their byte count is compared.
 */
#include "runtime/image.h"

#include <algorithm>
#include <array>
#include <string>

namespace pavo::runtime {
namespace {

    template<std::size_t N> bool starts_with(std::span<std::uint8_t const> bytes, std::array<std::uint8_t, N> signature)
    {
        // The size test must come first, since first(N) on a shorter span is undefined.
        return bytes.size() >= N && std::ranges::equal(bytes.first(N), signature);
    }

} // namespace

std::optional<ImageFormat> sniff_image_format(std::span<std::uint8_t const> bytes)
{
    if (starts_with(bytes, std::array<std::uint8_t, 8> { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' }))
        return ImageFormat::Png;
    if (starts_with(bytes, std::array<std::uint8_t, 3> { 0xff, 0xd8, 0xff }))
        return ImageFormat::Jpeg;
    // A reserved zero, the type 1 (icon, not cursor) and at least one image.
    if (starts_with(bytes, std::array<std::uint8_t, 4> { 0, 0, 1, 0 }) && bytes.size() >= 6
        && (bytes[4] != 0 || bytes[5] != 0))
        return ImageFormat::Ico;
    return std::nullopt;
}

bool image_is_complete(std::span<std::uint8_t const> bytes, ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png: {
        // The IEND chunk: no data, and its fixed checksum.
        constexpr std::array<std::uint8_t, 12> end { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };
        return bytes.size() >= end.size() && std::ranges::equal(bytes.last(end.size()), end);
    }
    case ImageFormat::Jpeg: {
        // The end-of-image marker, before any padding a writer left.
        auto last = bytes.size();
        // With the ending ff d9 00 00, this steps back over two zeros, so the marker is looked for
        // just before them.
        while (last > 0 && bytes[last - 1] == 0)
            --last;
        // Four bytes are the least that hold a start marker and an end marker of two bytes each.
        return last >= 4 && bytes[last - 2] == 0xff && bytes[last - 1] == 0xd9;
    }
    case ImageFormat::Ico: {
        // Every image the directory lists lies inside the file.
        std::size_t const count = bytes[4] | (std::size_t(bytes[5]) << 8);
        if (bytes.size() < 6 + count * 16)
            return false;
        auto read32 = [&](std::size_t at) {
            return std::uint64_t(bytes[at]) | (std::uint64_t(bytes[at + 1]) << 8) | (std::uint64_t(bytes[at + 2]) << 16)
                | (std::uint64_t(bytes[at + 3]) << 24);
        };
        for (std::size_t entry = 0; entry < count; ++entry) {
            std::size_t const at = 6 + entry * 16;
            // Each 16-byte entry keeps its data size at 8 and its offset at 12. One image of 100
            // bytes at offset 22 needs a file of 122. The sum is taken in 64 bits, so two large
            // 32-bit values cannot wrap to a small one.
            if (read32(at + 12) + read32(at + 8) > bytes.size())
                return false;
        }
        return true;
    }
    }
    return false;
}

Result<void> check_image_size(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0)
        return fail("an image needs a width and a height of at least 1, not " + std::to_string(width) + " x "
            + std::to_string(height));
    // Each side alone is checked first, so that the product cannot overflow.
    if (width > max_image_pixels || height > max_image_pixels || width * height > max_image_pixels)
        return fail("an image of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is larger than the limit of " + std::to_string(max_image_pixels) + " pixels");
    return {};
}

Result<RgbaImage> make_rgba_image(std::vector<std::uint8_t> rgba, std::uint64_t width, std::uint64_t height)
{
    if (auto fits = check_image_size(width, height); !fits)
        return std::unexpected(fits.error());
    // The size check has passed, so this is at most 64 MiB and both sides fit the 32-bit casts
    // below.
    std::uint64_t const expected = width * height * 4;
    if (rgba.size() != expected)
        return fail("an RGBA image of " + std::to_string(width) + " x " + std::to_string(height) + " needs "
            + std::to_string(expected) + " bytes, not " + std::to_string(rgba.size()));
    return RgbaImage { static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(rgba) };
}

} // namespace pavo::runtime
