/*
 * Checks how desktop_theme settles on light or dark from a portal preference, a toolkit theme name
 * and a prefer-dark setting, and how the portal's number turns into the first of these.
 */
#include "runtime/theme.h"

#include <gtest/gtest.h>

namespace pavo::runtime {
namespace {

    TEST(DesktopTheme, ThePortalPreferenceWinsThenTheToolkitTheme)
    {
        using enum PreferDarkTheme;
        struct Case {
            std::optional<ColorScheme> preference;
            std::string_view toolkit_theme;
            PreferDarkTheme prefer_dark;
            Theme theme;
        };
        // An explicit preference overrides both other inputs: PreferLight gives Light against a
        // dark name and a Yes. Under NoPreference either a dark name or a Yes is enough, and with
        // no value the name still decides. The dark suffix counts after "-" or ":" and in either
        // case.
        for (auto const& c : std::vector<Case> {
                 { ColorScheme::PreferDark, "Adwaita", No, Theme::Dark },
                 { ColorScheme::PreferLight, "Adwaita-dark", Yes, Theme::Light },
                 { ColorScheme::NoPreference, "Adwaita-dark", No, Theme::Dark },
                 { ColorScheme::NoPreference, "Adwaita", Yes, Theme::Dark },
                 { std::nullopt, "Adwaita", No, Theme::Light },
                 { std::nullopt, "Yaru:dark", No, Theme::Dark },
                 { std::nullopt, "Breeze-Dark", No, Theme::Dark },
                 { std::nullopt, "Darkly", No, Theme::Light }, // named so, but not a dark variant
                 { std::nullopt, "", No, Theme::Light },
             }) {
            SCOPED_TRACE(c.toolkit_theme);
            EXPECT_EQ(desktop_theme(c.preference, c.toolkit_theme, c.prefer_dark), c.theme);
        }
        EXPECT_EQ(color_scheme_from(1), ColorScheme::PreferDark);
        EXPECT_EQ(color_scheme_from(2), ColorScheme::PreferLight);
        EXPECT_EQ(color_scheme_from(0), ColorScheme::NoPreference);
        // An unknown number gives no value, not NoPreference.
        EXPECT_EQ(color_scheme_from(3), std::nullopt);
    }

} // namespace
} // namespace pavo::runtime
