#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::text {

// The dictionaries to check spelling with, most preferred first, from the
// locale names of the user's environment in their order of preference (as
// GLib lists them: "fr_FR.UTF-8", "fr_FR", "fr", "C"): each as language or
// language_TERRITORY, without codeset or modifier, once. A bare language is
// left out when a territory of it is already there, and the two the product
// speaks name the dictionary their packages install ("en" is "en_US"). The C
// and POSIX locales, and names that are no language, name none; when nothing
// is left, English.
std::vector<std::string> spelling_languages(std::span<std::string_view const> locale_names);

} // namespace pavo::runtime::text
