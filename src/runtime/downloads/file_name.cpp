/*
 * Reduces a suggested download name to one file name of bounded length, and finds a variant of a
 * name that is not taken. safe_file_name keeps the last path segment, replaces or drops
 * troublesome characters, trims and then shortens; shortening comes after the character pass
 * because it counts on the valid UTF-8 left by it. free_file_name asks its callback about the
 * plain name and then about the forms numbered_file_name makes. Nothing here touches the disk or
 * keeps state.
 */
#include "runtime/downloads/file_name.h"

#include <cstdint>

namespace pavo::runtime::downloads {
namespace {

    // The dot counts: ".html" is 5 bytes. A longer ending is cut along with the rest of the name.
    constexpr std::size_t max_extension_bytes = 16;

    // The length of the valid UTF-8 sequence at the start of `text` and its
    // code point, or 0 for a byte that starts none (overlong forms, surrogates
    // and values past U+10FFFF included).
    std::size_t decode(std::string_view text, char32_t& code_point)
    {
        auto const byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        std::uint8_t const lead = byte(0);
        std::size_t length = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code_point = lead;
            return 1;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code_point = lead & 0x1Fu;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code_point = lead & 0x0Fu;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code_point = lead & 0x07u;
            minimum = 0x10000;
        } else {
            return 0;
        }
        if (text.size() < length)
            return 0;
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0u) != 0x80u)
                return 0;
            code_point = (code_point << 6) | (byte(i) & 0x3Fu);
        }
        // Each length has a smallest value it may encode: E0 80 AF has the right shape but yields
        // 0x2F, below 0x800, so this overlong slash is refused.
        if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
            return 0;
        return length;
    }

    bool is_control(char32_t c)
    {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }

    // Invisible marks that can make "gpj.exe" read as "exe.jpg".
    bool is_invisible_format(char32_t c)
    {
        return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069)
            || c == 0xFEFF;
    }

    // A name ending in a separator gives an empty segment, which safe_file_name turns into the
    // fallback name.
    std::string_view last_segment(std::string_view name)
    {
        auto const separator = name.find_last_of("/\\");
        return separator == std::string_view::npos ? name : name.substr(separator + 1);
    }

    std::string clean_characters(std::string_view name)
    {
        std::string out;
        out.reserve(name.size());
        while (!name.empty()) {
            char32_t code_point = 0;
            std::size_t const length = decode(name, code_point);
            if (length == 0 || is_control(code_point))
                out += '_';
            else if (!is_invisible_format(code_point))
                out.append(name.substr(0, length));
            // A bad byte costs one underscore and one step, so decoding picks up again at the next
            // byte: 61 FF 62 becomes "a_b".
            name.remove_prefix(length == 0 ? 1 : length);
        }
        return out;
    }

    // Leading dots go, so ".." ends up empty and ".profile" becomes "profile"; at the end only
    // spaces go.
    void trim(std::string& name)
    {
        auto const first = name.find_first_not_of(". ");
        if (first == std::string::npos) {
            name.clear();
            return;
        }
        name.erase(0, first);
        name.erase(name.find_last_not_of(' ') + 1);
    }

    // Where the extension starts ("." included), or npos: a dot that is not the
    // first character.
    std::size_t extension_start(std::string_view name)
    {
        auto const dot = name.rfind('.');
        return dot == 0 ? std::string_view::npos : dot;
    }

    // The longest prefix of valid UTF-8 `text` of at most `bytes` bytes that
    // ends on a character boundary.
    std::size_t boundary_at_most(std::string_view text, std::size_t bytes)
    {
        if (text.size() <= bytes)
            return text.size();
        // text[bytes] is the first byte left out; while it continues a character, the cut moves
        // back. For 61 C3 A9 and a limit of 2, A9 is such a byte, so the result is 1.
        while (bytes > 0 && (static_cast<std::uint8_t>(text[bytes]) & 0xC0u) == 0x80u)
            --bytes;
        return bytes;
    }

    void shorten(std::string& name)
    {
        if (name.size() <= max_file_name_bytes)
            return;
        auto const dot = extension_start(name);
        std::string extension;
        if (dot != std::string::npos && name.size() - dot <= max_extension_bytes)
            extension = name.substr(dot);
        std::string_view const stem = std::string_view(name).substr(0, name.size() - extension.size());
        std::string shortened(stem.substr(0, boundary_at_most(stem, max_file_name_bytes - extension.size())));
        // The cut can leave a space right before the extension.
        shortened.erase(shortened.find_last_not_of(' ') + 1);
        name = shortened + extension;
    }

} // namespace

std::string safe_file_name(std::string_view suggested)
{
    std::string name = clean_characters(last_segment(suggested));
    trim(name);
    shorten(name);
    trim(name);
    return name.empty() ? std::string(fallback_file_name) : name;
}

// The number goes before the last dot: "a.tar.gz" with 2 gives "a.tar (2).gz", and "README" with 1
// gives "README (1)".
std::string numbered_file_name(std::string_view name, unsigned number)
{
    auto const dot = extension_start(name);
    std::string_view const stem = name.substr(0, dot);
    std::string_view const extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    std::string out(stem);
    out += " (";
    out += std::to_string(number);
    out += ')';
    out += extension;
    return out;
}

// attempts counts the numbered names only: with 2, the plain name, (1) and (2) are tried, and
// nothing is returned if all three are taken.
std::optional<std::string> free_file_name(
    std::string_view name, std::function<bool(std::string const&)> const& taken, unsigned attempts)
{
    std::string candidate(name);
    for (unsigned number = 1; taken(candidate); ++number) {
        if (number > attempts)
            return std::nullopt;
        candidate = numbered_file_name(name, number);
    }
    return candidate;
}

} // namespace pavo::runtime::downloads
