#include "runtime/bridge/json_text.h"

#include "runtime/bridge/plain_json.h"
#include "web/percent_encoding.h"

#include <algorithm>
#include <vector>

namespace pavo::runtime::bridge {
namespace {

    using Json = nlohmann::json;

    // Nesting depth of the text's arrays and objects, counted outside strings;
    // stops counting once past the limit.
    bool nests_deeper_than(std::string_view text, std::size_t limit)
    {
        std::size_t depth = 0;
        bool in_string = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char const c = text[i];
            if (in_string) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    in_string = false;
            } else if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                if (++depth > limit)
                    return true;
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            }
        }
        return false;
    }

    void append_pointer_token(std::string& pointer, std::string_view token)
    {
        pointer += '/';
        for (char const c : token) {
            if (c == '~')
                pointer += "~0";
            else if (c == '/')
                pointer += "~1";
            else
                pointer += c;
        }
    }

    std::string too_deep()
    {
        return "nested deeper than " + std::to_string(max_json_depth) + " levels";
    }

    // Builds the value as nlohmann's own reader does (a repeated member keeps
    // its last value) and notes each member name already present in its
    // object. The object being filled is at hand, so a repeat costs one lookup.
    // It also refuses a value nested too deeply, as it opens each container:
    // no pass over the text of its own.
    class RepeatNotingBuilder {
    public:
        RepeatNotingBuilder(ParsedJson& out, std::size_t max_depth)
            : m_out(out)
            , m_max_depth(max_depth)
        {
        }

        bool null() { return put(nullptr); }
        bool boolean(bool value) { return put(value); }
        bool number_integer(Json::number_integer_t value) { return put(value); }
        bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
        bool number_float(Json::number_float_t value, Json::string_t const&) { return put(value); }
        bool string(Json::string_t& value) { return put(std::move(value)); }
        bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }

        bool start_object(std::size_t) { return open(Json::object()); }
        bool start_array(std::size_t) { return open(Json::array()); }
        bool end_object() { return close(); }
        bool end_array() { return close(); }

        bool key(Json::string_t& name)
        {
            Frame& frame = m_open.back();
            if (frame.value->contains(name))
                m_out.repeated_members.push_back(pointer_to(name));
            frame.key = std::move(name);
            return true;
        }

        bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const& error)
        {
            m_error = error.what();
            return false;
        }

        std::string const& error() const { return m_error; }

    private:
        // An array or object being filled; `key` names the member being read.
        struct Frame {
            Json* value;
            std::string key;
        };

        // Where the next value goes. Pointers into a container stay valid while
        // it is open: nothing is added to a container while a child is open.
        Json& slot()
        {
            if (m_open.empty())
                return m_out.value;
            Frame& frame = m_open.back();
            if (frame.value->is_array())
                return frame.value->emplace_back();
            return (*frame.value)[frame.key];
        }

        bool put(Json value)
        {
            slot() = std::move(value);
            return true;
        }

        bool open(Json container)
        {
            if (m_open.size() >= m_max_depth) {
                m_error = too_deep();
                return false;
            }
            Json& placed = slot();
            placed = std::move(container);
            m_open.push_back(Frame { &placed, {} });
            return true;
        }

        bool close()
        {
            m_open.pop_back();
            return true;
        }

        std::string pointer_to(std::string_view name) const
        {
            std::string pointer;
            for (std::size_t i = 0; i + 1 < m_open.size(); ++i) {
                Frame const& frame = m_open[i];
                if (frame.value->is_array())
                    append_pointer_token(pointer, std::to_string(frame.value->size() - 1));
                else
                    append_pointer_token(pointer, frame.key);
            }
            append_pointer_token(pointer, name);
            return pointer;
        }

        ParsedJson& m_out;
        std::size_t m_max_depth;
        std::vector<Frame> m_open;
        std::string m_error;
    };

} // namespace

std::expected<nlohmann::json, std::string> parse_json(std::string_view text)
{
    if (nests_deeper_than(text, max_json_depth))
        return std::unexpected(too_deep());
    try {
        return nlohmann::json::parse(text);
    } catch (nlohmann::json::exception const& error) {
        return std::unexpected(std::string(error.what()));
    }
}

std::expected<ParsedJson, std::string> parse_json_noting_repeats(std::string_view text, std::size_t max_depth)
{
    // Measured inside the running shell, where each call finds the caches
    // full of the engine's own work, nlohmann's reader took a third of a small
    // call's native time; the quick reader takes under half of what it did.
    if (auto plain = read_plain_json(text, max_depth))
        return ParsedJson { std::move(*plain), {} };
    ParsedJson parsed;
    RepeatNotingBuilder builder(parsed, max_depth);
    try {
        if (!nlohmann::json::sax_parse(text, &builder))
            return std::unexpected(builder.error());
    } catch (nlohmann::json::exception const& error) {
        return std::unexpected(std::string(error.what()));
    }
    return parsed;
}

std::string to_json_text(nlohmann::json const& value)
{
    if (auto plain = write_plain_json(value))
        return std::move(*plain);
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool reads_as_script_literal(std::string_view json_text)
{
    constexpr std::size_t literal_limit = 64 * 1024;
    // Also true of a string that merely holds this text: JSON.parse then
    // reads it, which is only slower.
    return json_text.size() <= literal_limit && json_text.find(R"("__proto__")") == std::string_view::npos;
}

std::string json_parse_expression(std::string_view json_text)
{
    return "JSON.parse(" + to_json_text(nlohmann::json(std::string(json_text))) + ")";
}

std::string script_expression(std::string_view json_text)
{
    return reads_as_script_literal(json_text) ? std::string(json_text) : json_parse_expression(json_text);
}

namespace {

    // The code unit of a "\uXXXX" escape at `at`, or -1.
    long escaped_unit(std::span<char const> text, std::size_t at)
    {
        if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
            return -1;
        long unit = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            int const digit = web::hex_digit_value(text[i]);
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    bool is_high(long unit)
    {
        return unit >= 0xD800 && unit <= 0xDBFF;
    }
    bool is_low(long unit)
    {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

} // namespace

bool may_hold_surrogate_escapes(std::string_view text)
{
    for (auto at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2))
        if (at + 2 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D'))
            return true;
    return false;
}

bool replace_lone_surrogate_escapes(std::span<char> text)
{
    constexpr std::string_view replacement = "\\ufffd";
    bool replaced = false;
    std::string_view const view(text.data(), text.size());
    // From backslash to backslash: most texts have few, and the search is
    // the library's, as fast as a scan gets.
    for (std::size_t at = view.find('\\'); at != std::string_view::npos;) {
        long const unit = escaped_unit(text, at);
        std::size_t next = at + 6;
        if (unit < 0) {
            // Another escape ("\\", "\""): its second character is never the
            // start of one.
            next = at + 2;
        } else if (is_high(unit) && is_low(escaped_unit(text, at + 6))) {
            next = at + 12;
        } else if (is_high(unit) || is_low(unit)) {
            std::ranges::copy(replacement, text.begin() + static_cast<std::ptrdiff_t>(at));
            replaced = true;
        }
        at = next < view.size() ? view.find('\\', next) : std::string_view::npos;
    }
    return replaced;
}

} // namespace pavo::runtime::bridge
