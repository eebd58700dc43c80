#pragma once

#include "runtime/window_event.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pavo::runtime {

// The freedesktop appearance preference "color-scheme", as the settings
// portal gives it: 0 no preference, 1 prefer dark, 2 prefer light.
enum class ColorScheme { NoPreference, PreferDark, PreferLight };
enum class PreferDarkTheme { Yes, No };

// The theme a page should follow: the desktop's colour-scheme preference when
// it states one, else the toolkit theme (a dark variant asked for, or a theme
// named as dark, as "Adwaita-dark" or "Yaru:dark" are).
Theme desktop_theme(std::optional<ColorScheme> preference, std::string_view toolkit_theme, PreferDarkTheme prefer_dark);

// The portal's number as a preference; none for a number it does not define.
std::optional<ColorScheme> color_scheme_from(std::uint32_t value);

} // namespace pavo::runtime
