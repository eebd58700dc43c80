/*
 * Reads and writes JSON in a simple form, where strings are ASCII with nothing to escape, and
 * gives nothing for the rest so that a fuller reader or dump() can take over. Reading is a
 * recursive descent: value_into picks a reader by the first character, and the object and array
 * readers call it back for their contents, all sharing one position in the text. Writing walks a
 * value in the same way and appends to one string. An empty result therefore means not handled
 * here, which need not mean invalid.
 */
#include "runtime/bridge/plain_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace pavo::runtime::bridge {
namespace {

    using Json = nlohmann::json;

    // Compares directly, so unlike std::isdigit it depends on no locale and takes a negative char
    // without a cast.
    bool is_digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // One recursive descent over the text, building in place. Every branch that
    // meets something it does not handle answers false, and the whole reading
    // is dropped: a half-built value never leaves.
    class PlainReader {
    public:
        // Keeps a view of the text, which must outlive the reader. The position is not reset, so
        // one reader serves one read().
        PlainReader(std::string_view text, std::size_t max_depth)
            : m_text(text)
            , m_max_depth(max_depth)
        {
        }

        std::optional<Json> read()
        {
            Json value;
            skip_spaces();
            if (!value_into(value, 0))
                return std::nullopt;
            skip_spaces();
            // Text left after the value, as in "1 2", drops the whole reading. The literal and
            // number readers rely on this, or on the enclosing container's check for a comma or
            // bracket, because they do not look at what follows them: "truex" is caught here.
            if (m_at != m_text.size())
                return std::nullopt;
            return value;
        }

    private:
        bool value_into(Json& out, std::size_t depth)
        {
            if (m_at >= m_text.size())
                return false;
            switch (m_text[m_at]) {
            case '{':
                return object_into(out, depth + 1);
            case '[':
                return array_into(out, depth + 1);
            case '"': {
                auto const text = plain_string();
                if (!text)
                    return false;
                out = std::string(*text);
                return true;
            }
            case 't':
                return literal_into(out, "true", true);
            case 'f':
                return literal_into(out, "false", false);
            case 'n':
                return literal_into(out, "null", nullptr);
            default:
                return number_into(out);
            }
        }

        bool object_into(Json& out, std::size_t depth)
        {
            // The depth counts containers, the outermost being 1, so a limit of 2 accepts [[1]]
            // and refuses [[[1]]]. Testing before going further in also bounds the recursion.
            if (depth > m_max_depth)
                return false;
            out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            ++m_at;
            skip_spaces();
            if (at('}'))
                return true;
            for (;;) {
                auto const name = plain_string();
                if (!name)
                    return false;
                skip_spaces();
                if (!at(':'))
                    return false;
                skip_spaces();
                // A repeat is the full reader's to note.
                auto const [member, added] = members.try_emplace(std::string(*name));
                // The member is added as null and then filled in its own map node, so nothing is
                // copied in afterwards. On a repeat the test stops at `added`, before the first
                // value could be overwritten.
                if (!added || !value_into(member->second, depth))
                    return false;
                skip_spaces();
                if (at('}'))
                    return true;
                if (!at(','))
                    return false;
                skip_spaces();
            }
        }

        bool array_into(Json& out, std::size_t depth)
        {
            if (depth > m_max_depth)
                return false;
            out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            ++m_at;
            skip_spaces();
            if (at(']'))
                return true;
            for (;;) {
                // The reference to the new item stays good while it is filled, since nested
                // reading does not touch this vector; it can only grow at the next item. In [1,]
                // the bracket after the comma goes to number_into, which refuses it.
                if (!value_into(items.emplace_back(), depth))
                    return false;
                skip_spaces();
                if (at(']'))
                    return true;
                if (!at(','))
                    return false;
                skip_spaces();
            }
        }

        template<typename Value> bool literal_into(Json& out, std::string_view word, Value value)
        {
            // substr stops at the end of the text, so a word cut short, such as "tru", compares as
            // unequal.
            if (m_text.substr(m_at, word.size()) != word)
                return false;
            m_at += word.size();
            out = value;
            return true;
        }

        // JSON's number grammar, then the type the full reader gives it: an
        // integer without sign is unsigned, one with a sign signed, anything
        // with a fraction or an exponent a double. What does not fit its type
        // (the full reader would make a double of it) stands aside.
        bool number_into(Json& out)
        {
            // Marks the sign or first digit, because the whole span is converted once its grammar
            // has been checked. In 01 the zero is taken as the number and the 1 is left for the
            // caller, which refuses it.
            std::size_t const start = m_at;
            bool const negative = at('-');
            // A zero stands alone: no leading zeros.
            if (!at('0') && digits() == 0)
                return false;
            bool integer = true;
            if (at('.')) {
                if (digits() == 0)
                    return false;
                integer = false;
            }
            if (at('e') || at('E')) {
                // `at` consumes on a match, so this takes a plus, else a minus, else nothing.
                // "1e+" then fails for want of digits.
                if (!at('+'))
                    at('-');
                if (digits() == 0)
                    return false;
                // An exponent alone is enough to make a double: 1e2 becomes 100.0, not the integer
                // 100.
                integer = false;
            }
            char const* const first = m_text.data() + start;
            char const* const last = m_text.data() + m_at;
            if (!integer)
                return number_from<double>(out, first, last);
            if (negative)
                return number_from<std::int64_t>(out, first, last);
            return number_from<std::uint64_t>(out, first, last);
        }

        template<typename Number> static bool number_from(Json& out, char const* first, char const* last)
        {
            Number number {};
            // Overflow comes back as an error: 18446744073709551616 is one past the largest
            // unsigned value and is refused, as is 1e400 for a double. The end is compared as
            // well, so that a number converted only in part is not accepted.
            auto const [end, error] = std::from_chars(first, last, number);
            if (error != std::errc {} || end != last)
                return false;
            out = number;
            return true;
        }

        // Moves past a run of digits and gives its length; 0 means there was none and the position
        // has not moved.
        std::size_t digits()
        {
            std::size_t const start = m_at;
            while (m_at < m_text.size() && is_digit(m_text[m_at]))
                ++m_at;
            return m_at - start;
        }

        // A string's text when nothing in it needs decoding: printable ASCII
        // without a backslash.
        std::optional<std::string_view> plain_string()
        {
            if (!at('"'))
                return std::nullopt;
            std::size_t const start = m_at;
            for (; m_at < m_text.size(); ++m_at) {
                auto const c = static_cast<unsigned char>(m_text[m_at]);
                // The increment yields the quote's position for the length and then steps past it.
                // The view holds neither quote and points into m_text, so callers copy it into a
                // string of their own.
                if (c == '"')
                    return m_text.substr(start, m_at++ - start);
                if (c == '\\' || c < 0x20 || c >= 0x80)
                    return std::nullopt;
            }
            return std::nullopt;
        }

        // Moves on only when the character matches, so after a failed test another can be tried at
        // the same place. The end of the text matches nothing.
        bool at(char c)
        {
            if (m_at < m_text.size() && m_text[m_at] == c) {
                ++m_at;
                return true;
            }
            return false;
        }

        void skip_spaces()
        {
            while (m_at < m_text.size()
                && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
                ++m_at;
        }

        std::string_view m_text;
        std::size_t m_max_depth;
        // The index of the next unread character, shared by all the readers. It does not go back
        // after a failure, which is harmless only because the whole reading is then dropped.
        std::size_t m_at = 0;
    };

    // Holds a string to the same bounds as the reader's plain_string, so it can go between quotes
    // unchanged and be read back here. A newline or an accented letter refuses it.
    bool is_plain_text(std::string const& text)
    {
        for (char const c : text) {
            auto const byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\')
                return false;
        }
        return true;
    }

    bool append_plain_string(std::string& out, std::string const& text)
    {
        if (!is_plain_text(text))
            return false;
        out += '"';
        out += text;
        out += '"';
        return true;
    }

    template<typename Number> void append_number(std::string& out, Number number)
    {
        // The longest integers, 18446744073709551615 and -9223372036854775808, both take 20
        // characters, so to_chars has room enough and its error code is not looked at.
        std::array<char, 24> digits;
        char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        out.append(digits.data(), end);
    }

    // Written as dump() writes a double: its shortest round-trip digits in its
    // own layout ("1.0", "1e+16"), and null for what JSON cannot hold.
    void append_double(std::string& out, double number)
    {
        // This test has to come first, as the library's to_chars takes finite numbers only.
        if (!std::isfinite(number)) {
            out += "null";
            return;
        }
        std::array<char, 64> digits;
        char* const end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
        out.append(digits.data(), end);
    }

    // Answers false as soon as one nested part is refused, and `out` may by then hold the
    // beginning of the value. Callers have to discard it.
    bool append_plain(std::string& out, Json const& value)
    {
        switch (value.type()) {
        case Json::value_t::null:
            out += "null";
            return true;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return true;
        case Json::value_t::number_unsigned:
            append_number(out, value.get<Json::number_unsigned_t>());
            return true;
        case Json::value_t::number_integer:
            append_number(out, value.get<Json::number_integer_t>());
            return true;
        case Json::value_t::number_float:
            append_double(out, value.get<Json::number_float_t>());
            return true;
        case Json::value_t::string:
            return append_plain_string(out, value.get_ref<Json::string_t const&>());
        case Json::value_t::array: {
            out += '[';
            // The comma goes in front of each item but the first, so an empty array comes out as
            // [] and two items as [1,2].
            bool first = true;
            for (auto const& item : value) {
                if (!first)
                    out += ',';
                first = false;
                if (!append_plain(out, item))
                    return false;
            }
            out += ']';
            return true;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            // The members come in the order of the underlying map, which for nlohmann::json is
            // sorted by name and not the order they were read in.
            for (auto const& [name, member] : value.get_ref<Json::object_t const&>()) {
                if (!first)
                    out += ',';
                first = false;
                // Names are held to the same rule as string values, so one name that needs an
                // escape refuses the whole object.
                if (!append_plain_string(out, name))
                    return false;
                out += ':';
                if (!append_plain(out, member))
                    return false;
            }
            out += '}';
            return true;
        }
        default:
            // Binary and discarded values are dump()'s to write.
            return false;
        }
    }

} // namespace

std::optional<std::string> write_plain_json(nlohmann::json const& value)
{
    std::string text;
    // A refused value may have left half its text behind, which is dropped here with the local
    // string.
    if (!append_plain(text, value))
        return std::nullopt;
    return text;
}

std::optional<nlohmann::json> read_plain_json(std::string_view text, std::size_t max_depth)
{
    // The reader lives only for this statement, and the value it returns owns its strings, so it
    // does not depend on `text` afterwards.
    return PlainReader(text, max_depth).read();
}

} // namespace pavo::runtime::bridge
