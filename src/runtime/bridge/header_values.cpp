/*
 * Reads header text without allocating: names are compared, callback numbers parsed and media
 * types cut out of views on the caller's characters.
 */
#include "runtime/bridge/header_values.h"

#include <algorithm>

namespace pavo::runtime::bridge {
namespace {

    char lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    std::string_view trim(std::string_view text)
    {
        auto const first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return {};
        auto const last = text.find_last_not_of(" \t");
        return text.substr(first, last - first + 1);
    }

} // namespace

bool same_header_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::uint32_t> parse_callback_id(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Wider than the result, so one more digit cannot overflow before the check: 4294967295
    // passes, 4294967296 is refused. Leading zeros are accepted, "007" giving 7.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string_view media_type(std::string_view content_type, char (&lowered)[64])
{
    std::string_view const type = trim(content_type.substr(0, content_type.find(';')));
    // A type longer than the buffer comes back in its own case, as a view of the input. Otherwise
    // the view points into the caller's buffer, which must outlive it.
    if (type.size() > sizeof lowered)
        return type;
    std::ranges::transform(type, lowered, lower);
    return { lowered, type.size() };
}

} // namespace pavo::runtime::bridge
