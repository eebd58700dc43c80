/*
 * Converts window states to and from JSON text. parse_state_file feeds the text to
 * StateFileReader, whose handlers are called in document order and return false to stop the parse.
 * key selects the field, the scalar handlers check and store its value, and end_object moves the
 * finished window into states. The reader holds one window at a time and keeps its first error,
 * which becomes the result when parsing stops. format_state_file goes the other way and writes
 * every field that the reader requires.
 */
#include "runtime/services/window_state/state_file.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>

namespace pavo::runtime::window_state {
namespace {

    using Json = nlohmann::json;

    // The order must match field_names, because an enumerator's value is its index there and also
    // its bit in m_seen. A new field also needs field_count raised, or all_seen would not cover
    // it.
    enum class Field { Width, Height, X, Y, PrevX, PrevY, Maximized, Visible, Decorated, Fullscreen };
    constexpr std::size_t field_count = 10;

    constexpr std::array<std::string_view, field_count> field_names
        = { "width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated", "fullscreen" };

    std::optional<Field> field_named(std::string_view name)
    {
        for (std::size_t i = 0; i < field_count; ++i) {
            if (field_names[i] == name)
                return static_cast<Field>(i);
        }
        return std::nullopt;
    }

    bool is_unsigned_field(Field f)
    {
        return f == Field::Width || f == Field::Height;
    }
    bool is_signed_field(Field f)
    {
        return f == Field::X || f == Field::Y || f == Field::PrevX || f == Field::PrevY;
    }
    bool is_number_field(Field f)
    {
        return is_unsigned_field(f) || is_signed_field(f);
    }

    // Reads the file as a stream so that nothing is built for what is ignored
    // and nesting is refused as soon as it goes too deep. Depth 1 is the object
    // of labels, depth 2 a window's fields, anything deeper an unknown member.
    class StateFileReader {
    public:
        // Set by the first refusal. When it is set, states may already hold windows that were read
        // before the error, and parse_state_file discards them.
        std::optional<LoadError> error;
        StateMap states;

        bool null() { return mistyped_scalar(); }
        bool boolean(bool value)
        {
            if (!in_known_field())
                return scalar_outside_field();
            if (is_number_field(*m_field))
                return fail(LoadError::WrongType);
            set_bool(value);
            return true;
        }
        // The parser calls this for negative integers and number_unsigned for the others, so both
        // end in set_integer for one common range check.
        bool number_integer(Json::number_integer_t value)
        {
            if (!in_known_field())
                return scalar_outside_field();
            return set_integer(static_cast<std::int64_t>(value));
        }
        bool number_unsigned(Json::number_unsigned_t value)
        {
            if (!in_known_field())
                return scalar_outside_field();
            // Anything above the largest signed 64-bit value is out of range for
            // every field anyway.
            if (value > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
                return is_number_field(*m_field) ? fail(LoadError::OutOfRange) : fail(LoadError::WrongType);
            return set_integer(static_cast<std::int64_t>(value));
        }
        // Integers too large for 64 bits also arrive here as floating-point values, so 2^64 in a
        // number field is reported as WrongType, and so is 1.0.
        bool number_float(Json::number_float_t, Json::string_t const&) { return mistyped_scalar(); }
        bool string(Json::string_t&) { return mistyped_scalar(); }
        bool binary(Json::binary_t&) { return fail(LoadError::Syntax); }

        bool start_object(std::size_t) { return open(Container::Object); }
        bool start_array(std::size_t) { return open(Container::Array); }

        bool end_object()
        {
            // Still the depth before closing, so 2 means that a window's object ends here. An
            // empty window object therefore fails with MissingField, while an empty outer object
            // is accepted and yields no states.
            if (m_depth == 2) {
                if (!all_seen())
                    return fail(LoadError::MissingField);
                // If a label occurs twice, the later window replaces the earlier one.
                states.insert_or_assign(m_label, m_state);
            }
            return close();
        }
        bool end_array() { return close(); }

        bool key(Json::string_t& name)
        {
            // Keys deeper than 2 belong to unknown members and are skipped, so a nested "width"
            // neither counts as seen nor selects a field.
            if (m_depth == 1) {
                m_label = name;
            } else if (m_depth == 2) {
                // An unknown name leaves m_field empty, which makes the value that follows be
                // ignored. Unknown names are not recorded, so repeating one is no error.
                m_field = field_named(name);
                if (m_field) {
                    auto const index = static_cast<std::size_t>(*m_field);
                    if (m_seen.test(index))
                        return fail(LoadError::DuplicateField);
                    m_seen.set(index);
                }
            }
            return true;
        }

        bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const&)
        {
            return fail(LoadError::Syntax);
        }

    private:
        enum class Container { Object, Array };

        // Number of containers currently open; 0 before the outer object starts and after it ends.
        std::size_t m_depth = 0;
        std::string m_label;
        WindowState m_state;
        std::bitset<field_count> m_seen;
        std::optional<Field> m_field;

        bool fail(LoadError e)
        {
            // A later failure must not hide the reason that stopped the parse.
            if (!error)
                error = e;
            return false;
        }

        bool all_seen() const { return m_seen.all(); }
        // The depth test comes first in meaning too: within nested containers a scalar is never
        // taken for a window's field.
        bool in_known_field() const { return m_depth == 2 && m_field.has_value(); }

        // null, text and fractions fit no field; elsewhere they are ignored.
        bool mistyped_scalar() { return in_known_field() ? fail(LoadError::WrongType) : scalar_outside_field(); }

        // Scalars are only acceptable inside a window's fields or deeper.
        bool scalar_outside_field() { return m_depth <= 1 ? fail(LoadError::NotAnObject) : true; }

        bool open(Container container)
        {
            // With the limit at 128, a container opened at depth 127 is accepted and one opened at
            // depth 128 is refused.
            if (m_depth + 1 > max_state_file_depth)
                return fail(LoadError::TooDeep);
            if (m_depth == 0 && container != Container::Object)
                return fail(LoadError::NotAnObject);
            // A window starts here. The values and seen bits of the previous one are cleared,
            // otherwise its fields could stand in for ones missing from this window.
            if (m_depth == 1) {
                if (container != Container::Object)
                    return fail(LoadError::NotAnObject);
                m_state = WindowState {};
                m_seen.reset();
                m_field.reset();
            }
            // Each known field takes a scalar, so an object or array is refused here, while one
            // under an unknown name is entered and skipped.
            if (in_known_field())
                return fail(LoadError::WrongType);
            ++m_depth;
            return true;
        }

        bool close()
        {
            --m_depth;
            if (m_depth == 2)
                m_field.reset();
            return true;
        }

        void set_bool(bool value)
        {
            // boolean has already refused number fields, so the default case is not reached with a
            // value to store.
            switch (*m_field) {
            case Field::Maximized:
                m_state.maximized = value;
                break;
            case Field::Visible:
                m_state.visible = value;
                break;
            case Field::Decorated:
                m_state.decorated = value;
                break;
            case Field::Fullscreen:
                m_state.fullscreen = value;
                break;
            default:
                break;
            }
        }

        // Requires m_field to be set, which both callers check through in_known_field. The value
        // is compared as 64 bits before it is narrowed, so nothing wraps.
        bool set_integer(std::int64_t value)
        {
            Field const f = *m_field;
            if (!is_number_field(f))
                return fail(LoadError::WrongType);
            if (is_unsigned_field(f)) {
                // Width and height accept 0 to 4294967295; -1 is refused here and does not become
                // a huge size.
                if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
                    return fail(LoadError::OutOfRange);
                (f == Field::Width ? m_state.width : m_state.height) = static_cast<std::uint32_t>(value);
                return true;
            }
            // Positions may be negative, for example -1920, but must fit in a signed 32-bit
            // integer.
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                return fail(LoadError::OutOfRange);
            auto const v = static_cast<std::int32_t>(value);
            switch (f) {
            case Field::X:
                m_state.x = v;
                break;
            case Field::Y:
                m_state.y = v;
                break;
            case Field::PrevX:
                m_state.prev_x = v;
                break;
            // Only PrevY is left here, since the other number fields were handled above.
            default:
                m_state.prev_y = v;
                break;
            }
            return true;
        }
    };

} // namespace

std::expected<StateMap, LoadError> parse_state_file(std::string_view text)
{
    // The reader's lexer takes a NUL byte for the end of its input, so whatever
    // follows one would go unread. JSON admits NUL nowhere, not even inside a
    // string, so any NUL makes the file invalid.
    if (text.find('\0') != std::string_view::npos)
        return std::unexpected(LoadError::Syntax);
    StateFileReader reader;
    bool ok = false;
    try {
        // The last two arguments are strict mode, which refuses text after the outer object, and
        // ignoring comments, which is off, so a comment is a syntax error.
        ok = Json::sax_parse(text.begin(), text.end(), &reader, Json::input_format_t::json, true, false);
    } catch (nlohmann::json::exception const&) {
        ok = false;
    }
    // Syntax is the fallback for a failure that did not pass through the reader's own fail.
    if (!ok)
        return std::unexpected(reader.error.value_or(LoadError::Syntax));
    return std::move(reader.states);
}

std::string format_state_file(StateMap const& states)
{
    // Starts as an object so that an empty map is written as {} and not as null. The ordered type
    // keeps the fields as listed below instead of sorting them by name.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (auto const& [label, s] : states) {
        // A list made up only of pairs that begin with a string becomes a JSON object, not an
        // array. The names must match field_names, or reading the file back would report
        // MissingField.
        root[label] = nlohmann::ordered_json {
            { "width", s.width },
            { "height", s.height },
            { "x", s.x },
            { "y", s.y },
            { "prev_x", s.prev_x },
            { "prev_y", s.prev_y },
            { "maximized", s.maximized },
            { "visible", s.visible },
            { "decorated", s.decorated },
            { "fullscreen", s.fullscreen },
        };
    }
    // Labels come from code, but a label that is not UTF-8 must not turn the
    // exit save into an exception: it is written with replacement characters.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace pavo::runtime::window_state
