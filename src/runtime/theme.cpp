/*
 * Chooses light or dark from three hints, strongest first: an explicit colour preference, the
 * prefer-dark switch, then the ending of the toolkit theme's name. A missing preference and
 * NoPreference both fall through to the weaker hints.
 */
#include "runtime/theme.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pavo::runtime {

Theme desktop_theme(std::optional<ColorScheme> preference, std::string_view toolkit_theme, PreferDarkTheme prefer_dark)
{
    if (preference == ColorScheme::PreferDark)
        return Theme::Dark;
    if (preference == ColorScheme::PreferLight)
        return Theme::Light;
    if (prefer_dark == PreferDarkTheme::Yes)
        return Theme::Dark;
    std::string name(toolkit_theme);
    // The parameter is unsigned because tolower is undefined for negative values. Lower case lets
    // "Name-Dark" match too.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with("-dark") || name.ends_with(":dark") ? Theme::Dark : Theme::Light;
}

std::optional<ColorScheme> color_scheme_from(std::uint32_t value)
{
    switch (value) {
    case 0:
        return ColorScheme::NoPreference;
    case 1:
        return ColorScheme::PreferDark;
    case 2:
        return ColorScheme::PreferLight;
    default:
        return std::nullopt;
    }
}

} // namespace pavo::runtime
