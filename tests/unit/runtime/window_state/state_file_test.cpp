/*
 * Pins down the text format of saved window state in both directions. parse_state_file is fed good
 * and bad texts and must return the exact StateMap or the exact LoadError, while format_state_file
 * must produce a fixed text that parses back to the same map. Many of the texts are cut and
 * spliced from one shared string of fields, so its order and spacing matter to the tests.
 */
#include "runtime/services/window_state/state_file.h"

#include <gtest/gtest.h>

#include <string>

namespace pavo::runtime::window_state {
namespace {

    // One window's members with a placeholder for any of them to be swapped.
    std::string main_with(std::string const& fields)
    {
        return R"({"main": {)" + fields + "}}";
    }

    // The tests cut this text by position: width comes first, height second and fullscreen last,
    // with one space after each colon. Changing that layout breaks replace(), without_fullscreen
    // or the minus zero row.
    std::string const all_fields = R"("width": 1000, "height": 700, "x": -5, "y": 80, "prev_x": 60, "prev_y": 50,)"
                                   R"( "maximized": true, "visible": false, "decorated": true, "fullscreen": false)";

    // What all_fields should read as. decorated and fullscreen are not set, as their defaults,
    // true and false, match the text.
    WindowState expected_main()
    {
        WindowState s;
        s.width = 1000;
        s.height = 700;
        s.x = -5;
        s.y = 80;
        s.prev_x = 60;
        s.prev_y = 50;
        s.maximized = true;
        s.visible = false;
        return s;
    }

    // The innermost array is empty: depth 3 gives [[[]]].
    std::string nested_arrays(std::size_t depth)
    {
        return std::string(depth, '[') + std::string(depth, ']');
    }

    TEST(StateFile, ReadsGoodFiles)
    {
        struct Case {
            char const* name;
            std::string text;
            StateMap expected;
        };
        WindowState limits = expected_main();
        limits.width = 4294967295U;
        limits.height = 0;
        limits.x = -2147483648;
        limits.y = 2147483647;
        // Two rows need some counting. For the depth limit the root object is level 1, the
        // window's object level 2, and 126 arrays bring it to 128. For minus zero, all_fields is
        // cut from "height" on, so the text holds just one width and is not refused for a
        // duplicate.
        Case const cases[] = {
            { "all fields", main_with(all_fields), { { "main", expected_main() } } },
            { "fields in another order",
                main_with(R"("fullscreen": false, "decorated": true, "visible": false, "maximized": true,)"
                          R"( "prev_y": 50, "prev_x": 60, "y": 80, "x": -5, "height": 700, "width": 1000)"),
                { { "main", expected_main() } } },
            { "unknown fields of every kind are ignored",
                main_with(R"("title": "Pavo", "zoom": 1.5, "tabs": [1, {"a": null}], "extra": {"b": [true]},)"
                    + all_fields + R"(, "monitor": null)"),
                { { "main", expected_main() } } },
            { "limits of each number type",
                main_with(
                    R"("width": 4294967295, "height": 0, "x": -2147483648, "y": 2147483647, "prev_x": 60,)"
                    R"( "prev_y": 50, "maximized": true, "visible": false, "decorated": true, "fullscreen": false)"),
                { { "main", limits } } },
            { "minus zero is zero", main_with(R"("width": -0, )" + all_fields.substr(all_fields.find("\"height\""))),
                { { "main",
                    [] {
                        WindowState s = expected_main();
                        s.width = 0;
                        return s;
                    }() } } },
            { "several windows, any label",
                R"({"main": {)" + all_fields + R"(}, "": {)" + all_fields + R"(}, "fenêtre": {)" + all_fields + "}}",
                { { "main", expected_main() }, { "", expected_main() }, { "fenêtre", expected_main() } } },
            { "whitespace around the object", " \n\t" + main_with(all_fields) + "\r\n ",
                { { "main", expected_main() } } },
            { "no windows", "{}", {} },
            { "128 levels deep (the root is the first)",
                main_with(R"("deep": )" + nested_arrays(126) + ", " + all_fields), { { "main", expected_main() } } },
        };
        for (auto const& c : cases) {
            auto const parsed = parse_state_file(c.text);
            ASSERT_TRUE(parsed) << c.name << ": error " << static_cast<int>(parsed.error());
            EXPECT_EQ(*parsed, c.expected) << c.name;
        }
    }

    TEST(StateFile, RefusesBadFiles)
    {
        auto replace = [](std::string field, std::string value) {
            std::string text = all_fields;
            // Skips the name, its two quotes, the colon and the space: for "width" that is 0 + 5 +
            // 4 = 9, where 1000 begins. The opening quote is part of the search, so "x" does not
            // match inside "prev_x".
            auto const at = text.find("\"" + field + "\": ") + field.size() + 4;
            // The value runs to the next comma. fullscreen is last and has none, so its value runs
            // to the end of the text.
            auto const end = text.find(',', at);
            text.replace(at, (end == std::string::npos ? text.size() : end) - at, value);
            return main_with(text);
        };
        struct Case {
            char const* name;
            std::string text;
            LoadError expected;
        };
        // The last comma is the one before fullscreen, so cutting there drops that field and
        // leaves valid JSON.
        std::string const without_fullscreen = main_with(all_fields.substr(0, all_fields.rfind(',')));
        // Where several errors could apply, the rows fix which one is reported. An unclosed run of
        // 100000 brackets is NotAnObject at the root but TooDeep inside a window, and in neither
        // place Syntax. A width of -1 or 4294967296 is an integer outside the range, while 1000.0
        // and 1e3 have the wrong type although their value is whole. The y too long for every
        // integer type also counts as a wrong type.
        Case const cases[] = {
            { "missing fullscreen", without_fullscreen, LoadError::MissingField },
            { "a window with no fields", R"({"main": {}})", LoadError::MissingField },
            { "a field twice", main_with(all_fields + R"(, "x": 3)"), LoadError::DuplicateField },
            { "width as text", replace("width", R"("1000")"), LoadError::WrongType },
            { "width as a fraction", replace("width", "1000.0"), LoadError::WrongType },
            { "width in exponent form", replace("width", "1e3"), LoadError::WrongType },
            { "width null", replace("width", "null"), LoadError::WrongType },
            { "width as a boolean", replace("width", "true"), LoadError::WrongType },
            { "x as an object", replace("x", "{}"), LoadError::WrongType },
            { "maximized as a number", replace("maximized", "1"), LoadError::WrongType },
            { "visible as text", replace("visible", R"("true")"), LoadError::WrongType },
            { "fullscreen as an array", replace("fullscreen", "[]"), LoadError::WrongType },
            { "negative width", replace("width", "-1"), LoadError::OutOfRange },
            { "width above 32 bits", replace("width", "4294967296"), LoadError::OutOfRange },
            { "x above 32 bits", replace("x", "2147483648"), LoadError::OutOfRange },
            { "x below 32 bits", replace("prev_x", "-2147483649"), LoadError::OutOfRange },
            { "height above 64 bits", replace("height", "18446744073709551615"), LoadError::OutOfRange },
            { "y beyond every integer type", replace("y", "99999999999999999999999"), LoadError::WrongType },
            { "trailing text", main_with(all_fields) + " x", LoadError::Syntax },
            { "two objects", main_with(all_fields) + "{}", LoadError::Syntax },
            // The reader takes a NUL byte for the end of its input.
            { "a NUL byte after the object, then anything", main_with(all_fields) + std::string("\0garbage{", 9),
                LoadError::Syntax },
            { "a NUL byte after the object", main_with(all_fields) + std::string(1, '\0'), LoadError::Syntax },
            { "truncated", main_with(all_fields).substr(0, 40), LoadError::Syntax },
            { "empty file", "", LoadError::Syntax },
            { "a comment", "// saved\n" + main_with(all_fields), LoadError::Syntax },
            { "label not in UTF-8", "{\"m\xff\": {" + all_fields + "}}", LoadError::Syntax },
            { "129 levels deep", main_with(R"("deep": )" + nested_arrays(127) + ", " + all_fields),
                LoadError::TooDeep },
            { "very deep", std::string(100000, '['), LoadError::NotAnObject },
            { "very deep inside a window", main_with(R"("deep": )" + std::string(100000, '[')), LoadError::TooDeep },
            { "an array of windows", "[" + main_with(all_fields) + "]", LoadError::NotAnObject },
            { "a bare number", "42", LoadError::NotAnObject },
            { "a window that is a list", R"({"main": [1, 2]})", LoadError::NotAnObject },
            { "a window that is a number", R"({"main": 1})", LoadError::NotAnObject },
        };
        for (auto const& c : cases) {
            auto const parsed = parse_state_file(c.text);
            ASSERT_FALSE(parsed) << c.name;
            EXPECT_EQ(parsed.error(), c.expected) << c.name;
        }
    }

    TEST(StateFile, WritesTheExactText)
    {
        // Fields left alone are written too: the expected text shows their defaults, 0 for numbers
        // and true for visible and decorated.
        WindowState other;
        other.width = 4294967295U;
        other.x = -2147483648;
        other.fullscreen = true;
        // main is given first but expected second, as the labels come out sorted. The other label
        // holds quotes and a newline, which must be escaped in the text and restored when it is
        // read back.
        StateMap const states { { "main", expected_main() }, { "a \"quoted\"\n label", other } };
        std::string const expected = R"({
  "a \"quoted\"\n label": {
    "width": 4294967295,
    "height": 0,
    "x": -2147483648,
    "y": 0,
    "prev_x": 0,
    "prev_y": 0,
    "maximized": false,
    "visible": true,
    "decorated": true,
    "fullscreen": true
  },
  "main": {
    "width": 1000,
    "height": 700,
    "x": -5,
    "y": 80,
    "prev_x": 60,
    "prev_y": 50,
    "maximized": true,
    "visible": false,
    "decorated": true,
    "fullscreen": false
  }
})";
        std::string const text = format_state_file(states);
        // Compared byte for byte: two spaces of indent per level, fields in a fixed order, and no
        // newline at the end.
        EXPECT_EQ(text, expected);
        auto const reread = parse_state_file(text);
        ASSERT_TRUE(reread);
        EXPECT_EQ(*reread, states);

        // No windows gives the bare braces, which the reader accepts as an empty map.
        EXPECT_EQ(format_state_file({}), "{}");
    }

} // namespace
} // namespace pavo::runtime::window_state
