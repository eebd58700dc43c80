#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::web::url_pattern {

// The components of a pattern, each absent or a pattern string.
struct Init {
    std::optional<std::string> protocol {};
    std::optional<std::string> username {};
    std::optional<std::string> password {};
    std::optional<std::string> hostname {};
    std::optional<std::string> port {};
    std::optional<std::string> pathname {};
    std::optional<std::string> search {};
    std::optional<std::string> hash {};

    bool operator==(Init const&) const = default;
};

// Splits a constructor string such as "https://*.example.com/*" into its
// components. The components themselves are checked when they are compiled.
std::expected<Init, std::string> parse_constructor_string(std::string_view input);

} // namespace pavo::web::url_pattern
