#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pavo::runtime::text {

// Takes the shell's own texts from the gettext catalogues of `domain` under
// `folder` (<folder>/<language>/LC_MESSAGES/<domain>.mo), in the language the
// process's locale names. Once, at start-up, after the locale is set; until
// then every text stays as written.
void use_translations(std::string domain, std::filesystem::path const& folder);

// `english` in the user's language, or as it is when the catalogue has no
// translation for it.
std::string translated(char const* english);

// The same for a text with one "{}" (a product or file name), filled after
// translation so that a name is never looked up.
std::string translated_with(char const* english, std::string_view value);

} // namespace pavo::runtime::text
