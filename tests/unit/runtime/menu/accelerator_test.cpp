/*
 * Runs parse_accelerator over tables of strings. The first test compares the modifier bits and the
 * key name that come out of accepted text, and the second compares the whole error message for
 * refused text. Both trace the input string, so a failing row names itself.
 */
#include "runtime/services/core/menu/accelerator.h"

#include <gtest/gtest.h>

namespace pavo::runtime::menu {
namespace {

    constexpr unsigned control = static_cast<unsigned>(ModifierKey::Control);
    constexpr unsigned shift = static_cast<unsigned>(ModifierKey::Shift);
    constexpr unsigned alt = static_cast<unsigned>(ModifierKey::Alt);
    constexpr unsigned super = static_cast<unsigned>(ModifierKey::Super);

    TEST(Accelerator, ReadsModifiersAndOneKey)
    {
        struct Case {
            char const* text;
            Accelerator expected;
        };
        // Words match whatever their case, and spaces around a part are dropped. Keys come out
        // under one fixed name: "K" becomes "k", "=" becomes "equal" and "Esc" becomes "Escape".
        // "Cmd" sets the Super bit, while "CmdOrCtrl" sets Control.
        Case const cases[] = {
            { "CmdOrCtrl+Shift+K", { control | shift, "k" } },
            { "commandorcontrol+q", { control, "q" } },
            { "Ctrl+Alt+Delete", { control | alt, "Delete" } },
            { "Super+Space", { super, "space" } },
            { "Cmd+Option+I", { super | alt, "i" } },
            { "F11", { 0, "F11" } },
            { "Shift+F24", { shift, "F24" } },
            { "Ctrl+Plus", { control, "plus" } },
            { "Ctrl+=", { control, "equal" } },
            { "Ctrl+-", { control, "minus" } },
            { "Alt+PageDown", { alt, "Page_Down" } },
            { "Ctrl+ArrowUp", { control, "Up" } },
            { " Ctrl + 1 ", { control, "1" } },
            { "Esc", { 0, "Escape" } },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto parsed = parse_accelerator(c.text);
            // Stops here on a refused string, because the next line reads the parsed value.
            ASSERT_TRUE(parsed) << parsed.error().message;
            EXPECT_EQ(*parsed, c.expected);
        }
    }

    TEST(Accelerator, AMalformedOneSaysWhatIsWrong)
    {
        struct Case {
            char const* text;
            char const* reason;
        };
        // Text with no key at all and text with an empty part give different reasons.
        // "Ctrl+CmdOrCtrl+K" counts as a repeat because both words set the Control bit, and the
        // message quotes the second spelling. F0 and F25 lie just outside the function keys taken.
        Case const cases[] = {
            { "", "it names no key" },
            { "  ", "it names no key" },
            { "Ctrl+Shift", "it names no key" },
            { "Ctrl+", "it has an empty part; write the plus key as \"Plus\"" },
            { "Ctrl++", "it has an empty part; write the plus key as \"Plus\"" },
            { "+K", "it has an empty part; write the plus key as \"Plus\"" },
            { "K+Ctrl", "\"K\" is followed by more; the modifiers come first and the one key last" },
            { "Ctrl+A+B", "\"A\" is followed by more; the modifiers come first and the one key last" },
            { "Shift+Shift+K", "it names the modifier \"Shift\" twice" },
            { "Ctrl+CmdOrCtrl+K", "it names the modifier \"CmdOrCtrl\" twice" },
            { "Hyper+K", "\"Hyper\" is neither a modifier nor a key" },
            { "Ctrl+F0", "\"F0\" is neither a modifier nor a key" },
            { "Ctrl+F25", "\"F25\" is neither a modifier nor a key" },
            { "Ctrl+é", "\"é\" is neither a modifier nor a key" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto parsed = parse_accelerator(c.text);
            ASSERT_FALSE(parsed);
            // The message quotes the input exactly as given, blanks included.
            EXPECT_EQ(parsed.error().message, "invalid accelerator \"" + std::string(c.text) + "\": " + c.reason);
        }
    }

} // namespace
} // namespace pavo::runtime::menu
