/*
 * Feeds small in-memory files to decode_image and checks either the size and pixels it returns or
 * the text of its refusal. The refusals come at different stages: bytes of no known format, a
 * header that claims too many pixels, and data that breaks off or is damaged after the format was
 * recognised.
 */
#include "runtime/gtk/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pavo::runtime::gtk {
namespace {

    // A 2 x 1 RGBA PNG: one opaque red pixel, one half-transparent blue one.
    std::vector<std::uint8_t> const small_png { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
        0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
        0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
        0x44, 0xae, 0x42, 0x60, 0x82 };

    // A well-formed PNG claiming 100000 x 100000 pixels (40 GB of RGBA) in
    // its header, with a few bytes of data and its end chunk.
    std::vector<std::uint8_t> const hostile_png { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x01, 0x86, 0xa0, 0x00, 0x01, 0x86, 0xa0, 0x08, 0x06, 0x00, 0x00, 0x00,
        0xa8, 0x52, 0x0b, 0xc8, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xa0, 0x0c,
        0x00, 0x00, 0x00, 0x40, 0x00, 0x01, 0xb7, 0x34, 0x7c, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
        0xae, 0x42, 0x60, 0x82 };

    TEST(ImageDecoder, DecodesAPngToStraightRgba)
    {
        auto image = decode_image(small_png);
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ(image->width, 2u);
        EXPECT_EQ(image->height, 1u);
        // Two pixels of four bytes each, in the order red, green, blue, alpha. Straight means that
        // colour is not scaled by alpha: the second pixel keeps blue at 255 beside alpha 128,
        // where premultiplied output would have 128 for both.
        EXPECT_EQ(image->rgba, (std::vector<std::uint8_t> { 255, 0, 0, 255, 0, 0, 255, 128 }));
    }

    // The claimed size is 100000 x 100000 = 10000000000 pixels, far above the limit of 16777216,
    // though the file itself is tiny. The limit therefore has to be applied to the header's
    // numbers, not to the length of the input.
    TEST(ImageDecoder, RefusesAHeaderOverThePixelLimitBeforeDecoding)
    {
        auto image = decode_image(hostile_png);
        ASSERT_FALSE(image);
        // The limit's own text: the decoder was stopped at the header, not
        // left to fail an allocation.
        EXPECT_EQ(
            image.error().message, "an image of 100000 x 100000 pixels is larger than the limit of 16777216 pixels");
    }

    // Two kinds of failure are kept apart: input whose first bytes match no supported format, and
    // input that is recognised but cannot be decoded.
    TEST(ImageDecoder, RefusesBrokenFilesWithAReason)
    {
        struct Case {
            char const* name;
            std::vector<std::uint8_t> bytes;
            char const* starts_with;
        };
        // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 45 bytes keep both whole.
        // The format and size are readable and the failure comes from the missing rest.
        std::vector<std::uint8_t> truncated(small_png.begin(), small_png.begin() + 45);
        std::vector<std::uint8_t> corrupt = small_png;
        // Byte 50 lies beyond the 33 bytes of signature and header, and flipping all its bits is
        // sure to change it. The change is made on a copy, as small_png is shared with another
        // test.
        corrupt[50] ^= 0xff;
        Case const cases[] = {
            { "garbage", { 'h', 'e', 'l', 'l', 'o' }, "the bytes are not a PNG, JPEG or ICO image" },
            { "empty", {}, "the bytes are not a PNG, JPEG or ICO image" },
            { "gif", { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0 }, "the bytes are not a PNG, JPEG or ICO image" },
            { "truncated", truncated, "the image cannot be decoded: " },
            { "corrupt data", corrupt, "the image cannot be decoded: " },
            { "jpeg header only", { 0xff, 0xd8, 0xff, 0xe0, 0, 0x10 }, "the image cannot be decoded: " },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto image = decode_image(c.bytes);
            ASSERT_FALSE(image);
            // Only the start is compared, because the decoding failures go on with a detail that
            // this test does not fix. The full message is printed on a mismatch.
            EXPECT_TRUE(image.error().message.starts_with(c.starts_with)) << image.error().message;
        }
    }

} // namespace
} // namespace pavo::runtime::gtk
