/*
 * Turns a shortcut text from a page into modifier bits and one key name. The parser cuts the text
 * at each "+", trims and lower-cases a part, and looks it up first among the modifiers and then
 * among the keys. Both lookups answer an unknown name with an empty optional, which the parser
 * turns into a refusal quoting the text as it was given. Nothing is kept between calls.
 */
#include "runtime/services/core/menu/accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace pavo::runtime::menu {
namespace {

    std::string lower(std::string_view text)
    {
        std::string out(text);
        // The lambda takes an unsigned char because std::tolower is undefined for negative values,
        // which a plain char may hold for bytes above 127.
        std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return out;
    }

    std::string_view trimmed(std::string_view text)
    {
        auto const first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return {};
        // Both positions are inclusive, hence the + 1: "  Alt " gives first 2 and last 4, so three
        // characters are kept.
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }

    // Expects a lower-cased name. Several spellings share one key, so "Ctrl+CmdOrCtrl+K" names
    // Control twice and the parser refuses it.
    std::optional<ModifierKey> modifier_named(std::string const& name)
    {
        constexpr std::array<std::pair<std::string_view, ModifierKey>, 12> modifiers { {
            { "cmdorctrl", ModifierKey::Control },
            { "commandorcontrol", ModifierKey::Control },
            { "cmdorcontrol", ModifierKey::Control },
            { "commandorctrl", ModifierKey::Control },
            { "ctrl", ModifierKey::Control },
            { "control", ModifierKey::Control },
            { "cmd", ModifierKey::Super },
            { "command", ModifierKey::Super },
            { "super", ModifierKey::Super },
            { "meta", ModifierKey::Super },
            { "alt", ModifierKey::Alt },
            { "option", ModifierKey::Alt },
        } };
        if (name == "shift")
            return ModifierKey::Shift;
        for (auto const& [text, key] : modifiers)
            if (text == name)
                return key;
        return std::nullopt;
    }

    // Keys by the name a page writes, and by the one character that is them.
    std::optional<std::string> key_named(std::string const& name)
    {
        // A letter or digit is its own key name and stays in lower case: "K" arrives here as "k"
        // and is returned as "k".
        if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
            return name;
        // The plus key has a word but no character here, since the parser has already cut the text
        // at every "+".
        constexpr std::array<std::pair<std::string_view, std::string_view>, 36> keys { {
            { "space", "space" },
            { "tab", "Tab" },
            { "enter", "Return" },
            { "return", "Return" },
            { "escape", "Escape" },
            { "esc", "Escape" },
            { "backspace", "BackSpace" },
            { "delete", "Delete" },
            { "del", "Delete" },
            { "insert", "Insert" },
            { "home", "Home" },
            { "end", "End" },
            { "pageup", "Page_Up" },
            { "pagedown", "Page_Down" },
            { "up", "Up" },
            { "down", "Down" },
            { "left", "Left" },
            { "right", "Right" },
            { "arrowup", "Up" },
            { "arrowdown", "Down" },
            { "arrowleft", "Left" },
            { "arrowright", "Right" },
            { "plus", "plus" },
            { "minus", "minus" },
            { "printscreen", "Print" },
            { "-", "minus" },
            { "=", "equal" },
            { ",", "comma" },
            { ".", "period" },
            { "/", "slash" },
            { ";", "semicolon" },
            { "'", "apostrophe" },
            { "[", "bracketleft" },
            { "]", "bracketright" },
            { "\\", "backslash" },
            { "`", "grave" },
        } };
        for (auto const& [text, key] : keys)
            if (text == name)
                return std::string(key);
        // F1 to F24.
        if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f'
            && std::all_of(
                name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })
            && name[1] != '0') {
            // At most two digits are left, so std::stoi cannot overflow. "f12" gives 12 and
            // passes, "f25" gives 25 and falls through to the empty result, and "f05" was stopped
            // above by its leading zero.
            int const number = std::stoi(name.substr(1));
            if (number >= 1 && number <= 24)
                return "F" + std::to_string(number);
        }
        return std::nullopt;
    }

} // namespace

Result<Accelerator> parse_accelerator(std::string_view text)
{
    auto refuse = [&](std::string const& reason) {
        return fail("invalid accelerator \"" + std::string(text) + "\": " + reason);
    };
    // Blank text gets its own message here; the loop would report it as an empty part.
    if (trimmed(text).empty())
        return refuse("it names no key");

    Accelerator accelerator;
    std::optional<std::string> key;
    std::string_view key_written;
    std::size_t start = 0;
    // The <= lets a trailing "+" be noticed. For "Ctrl+", of size 5, the first round ends with
    // start at 5, and the second finds an empty part and refuses it. For "Ctrl+K" start ends at 7,
    // past the size of 6.
    while (start <= text.size()) {
        auto const end = std::min(text.find('+', start), text.size());
        auto const part = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (part.empty())
            return refuse("it has an empty part; write the plus key as \"Plus\"");
        // The key must be the last part, so "K+Ctrl" is refused when "Ctrl" is reached.
        if (key)
            return refuse("\"" + std::string(key_written)
                + "\" is followed by more; the modifiers come first and the one key last");
        std::string const name = lower(part);
        if (auto modifier = modifier_named(name)) {
            auto const bit = static_cast<unsigned>(*modifier);
            if (accelerator.modifiers & bit)
                return refuse("it names the modifier \"" + std::string(part) + "\" twice");
            accelerator.modifiers |= bit;
            continue;
        }
        auto named = key_named(name);
        if (!named)
            return refuse("\"" + std::string(part) + "\" is neither a modifier nor a key");
        key = std::move(*named);
        key_written = part;
    }
    // Reached with modifiers alone, such as "Ctrl+Shift".
    if (!key)
        return refuse("it names no key");
    accelerator.key = std::move(*key);
    return accelerator;
}

} // namespace pavo::runtime::menu
