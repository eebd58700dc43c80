#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pavo::web {

// Why a text is not a Semantic Versioning 2.0.0 version.
enum class SemverError {
    Empty,
    UnexpectedCharacter, // a character the grammar does not allow where it stands
    MissingPart, // fewer than three numbers in the version core
    LeadingZero, // a numeric identifier written with a leading "0"
    EmptyIdentifier, // "1.0.0-", "1.0.0-a..b", "1.0.0+"
    Overflow, // a number above 2^64 - 1
};

std::string_view to_string(SemverError error);

// A pre-release identifier is either a number (compared numerically) or text.
using PrereleaseIdentifier = std::variant<std::uint64_t, std::string>;

struct Semver {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<PrereleaseIdentifier> prerelease;
    std::vector<std::string> build; // build identifiers keep their leading zeros

    static std::expected<Semver, SemverError> parse(std::string_view text);

    // The canonical text; parse(to_string()) gives the same value back.
    std::string to_string() const;

    bool operator==(Semver const&) const = default;
};

} // namespace pavo::web
