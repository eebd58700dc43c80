/*
 * Walks the default window icon, a 32 by 32 RGBA image, pixel by pixel and holds the lettering's
 * bounding box and brightness against fixed values.
 */
#include "config/build_shell_context.h"

#include <gtest/gtest.h>

namespace pavo::config {
namespace {

    TEST(DefaultWindowIcon, OpaqueGreyLetteringInItsBox)
    {
        auto context = build_shell_context();
        ASSERT_TRUE(context.default_window_icon.has_value());
        EXPECT_FALSE(context.app_icon.has_value());
        EXPECT_FALSE(context.tray_icon.has_value());
        auto const& icon = *context.default_window_icon;
        ASSERT_EQ(icon.width, 32u);
        ASSERT_EQ(icon.height, 32u);
        ASSERT_EQ(icon.rgba.size(), 4096u);

        // Each bound starts outside the image on the far side, so the first lit pixel replaces all
        // four. An all-black icon leaves top at 32 and bottom at -1, which fails below.
        int top = 32, bottom = -1, left = 32, right = -1;
        int brightest = 0;
        int edges = 0; // pixels between black and the lettering's brightest grey
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Rows are stored top down with four bytes a pixel: column 5 of row 11 starts at
                // (11 * 32 + 5) * 4 = 1428.
                auto const* pixel = &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                EXPECT_EQ(pixel[3], 255);
                EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]);
                if (pixel[0] == 0)
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
                brightest = std::max(brightest, int { pixel[0] });
                // The comparison adds 1 for greys from 1 to 223; black has already been skipped.
                edges += pixel[0] < 224;
            }
        }
        // The lettering spans exactly rows 11 to 20 and columns 5 to 26, in near-white.
        EXPECT_EQ(top, 11);
        EXPECT_EQ(bottom, 20);
        EXPECT_EQ(left, 5);
        EXPECT_EQ(right, 26);
        EXPECT_GE(brightest, 224);
        EXPECT_GT(edges, 0) << "not anti-aliased";
    }

} // namespace
} // namespace pavo::config
