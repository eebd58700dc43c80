/*
 * Parses version text into a Semver and writes it back out. Semver::parse cuts the text into core,
 * pre-release and build parts and checks them in that order, stopping at the first error. Core
 * numbers go through parse_number, the other two parts through split_identifiers, and all-digit
 * pre-release identifiers through both. The helpers work on views into the caller's text, and what
 * is kept is copied into the result.
 */
#include "web/semver.h"

#include <charconv>

namespace pavo::web {

namespace {

    bool is_digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool is_identifier_char(char c)
    {
        return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    }

    // True for empty text, so callers must rule that out first: parse_number tests for it, and
    // split_identifiers rejects empty parts.
    bool all_digits(std::string_view text)
    {
        for (char c : text) {
            if (!is_digit(c))
                return false;
        }
        return true;
    }

    // A numeric identifier: "0" or digits without a leading zero, within 64 bits.
    std::expected<std::uint64_t, SemverError> parse_number(std::string_view text)
    {
        if (text.empty())
            return std::unexpected(SemverError::EmptyIdentifier);
        if (!all_digits(text))
            return std::unexpected(SemverError::UnexpectedCharacter);
        if (text.size() > 1 && text.front() == '0')
            return std::unexpected(SemverError::LeadingZero);
        std::uint64_t value = 0;
        // Only digits are left at this point, so overflow is the one way this can fail:
        // 18446744073709551615 passes and one more does not.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range)
            return std::unexpected(SemverError::Overflow);
        return value;
    }

    // Splits a dot-separated identifier list and checks each identifier's characters.
    std::expected<std::vector<std::string_view>, SemverError> split_identifiers(std::string_view text)
    {
        std::vector<std::string_view> parts;
        while (true) {
            // Without a dot, substr takes all the remaining text. After a trailing dot, as in
            // "a.", the next round sees empty text and reports EmptyIdentifier.
            auto dot = text.find('.');
            auto part = text.substr(0, dot);
            if (part.empty())
                return std::unexpected(SemverError::EmptyIdentifier);
            for (char c : part) {
                if (!is_identifier_char(c))
                    return std::unexpected(SemverError::UnexpectedCharacter);
            }
            parts.push_back(part);
            if (dot == std::string_view::npos)
                return parts;
            text.remove_prefix(dot + 1);
        }
    }

} // namespace

std::string_view to_string(SemverError error)
{
    switch (error) {
    case SemverError::Empty:
        return "empty version text";
    case SemverError::UnexpectedCharacter:
        return "unexpected character in version";
    case SemverError::MissingPart:
        return "version needs major, minor and patch numbers";
    case SemverError::LeadingZero:
        return "invalid leading zero in version number";
    case SemverError::EmptyIdentifier:
        return "empty identifier in version";
    case SemverError::Overflow:
        return "version number too large";
    }
    return "invalid version";
}

std::expected<Semver, SemverError> Semver::parse(std::string_view text)
{
    if (text.empty())
        return std::unexpected(SemverError::Empty);

    // "+" ends the pre-release part; "-" may appear inside pre-release and build
    // identifiers, so the first "-" before any "+" is the separator.
    auto plus = text.find('+');
    // "1.0.0-rc-1+b-2" splits into core "1.0.0", pre-release "rc-1" and build "b-2". Cutting at
    // "+" first keeps a hyphen in the build part from being taken for the separator, as in
    // "1.0.0+b-2".
    auto core_and_pre = text.substr(0, plus);
    auto minus = core_and_pre.find('-');
    auto core = core_and_pre.substr(0, minus);

    Semver version;
    std::uint64_t* fields[] = { &version.major, &version.minor, &version.patch };
    std::size_t field = 0;
    while (true) {
        auto dot = core.find('.');
        if (field == 2 && dot != std::string_view::npos)
            return std::unexpected(SemverError::UnexpectedCharacter);
        auto number = parse_number(core.substr(0, dot));
        if (!number)
            return std::unexpected(number.error());
        *fields[field++] = *number;
        if (dot == std::string_view::npos)
            break;
        core.remove_prefix(dot + 1);
    }
    // "1.2" ends the loop with field at 2 and fails here, whereas "1.2." has already failed with
    // EmptyIdentifier in parse_number.
    if (field < 3)
        return std::unexpected(SemverError::MissingPart);

    // Tests for the separator, not for text after it, so that "1.0.0-" reaches split_identifiers
    // and is rejected.
    if (minus != std::string_view::npos) {
        auto parts = split_identifiers(core_and_pre.substr(minus + 1));
        if (!parts)
            return std::unexpected(parts.error());
        for (auto part : *parts) {
            // Only all-digit identifiers must follow the number rules: "01" is a LeadingZero
            // error, while "01a" is kept as text.
            if (all_digits(part)) {
                auto number = parse_number(part);
                if (!number)
                    return std::unexpected(number.error());
                version.prerelease.emplace_back(*number);
            } else {
                version.prerelease.emplace_back(std::string(part));
            }
        }
    }

    if (plus != std::string_view::npos) {
        auto parts = split_identifiers(text.substr(plus + 1));
        if (!parts)
            return std::unexpected(parts.error());
        // No number check here, so "001" stays the text "001".
        for (auto part : *parts)
            version.build.emplace_back(part);
    }
    return version;
}

std::string Semver::to_string() const
{
    std::string text = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    // The first identifier gets '-' and the later ones '.', so "rc" and 1 give "-rc.1"; an empty
    // list writes nothing. The build loop does the same with '+'.
    char separator = '-';
    for (auto const& identifier : prerelease) {
        text += separator;
        separator = '.';
        if (auto const* number = std::get_if<std::uint64_t>(&identifier))
            text += std::to_string(*number);
        else
            text += std::get<std::string>(identifier);
    }
    separator = '+';
    for (auto const& identifier : build) {
        text += separator;
        separator = '.';
        text += identifier;
    }
    return text;
}

} // namespace pavo::web
