#pragma once

#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pavo::web {

// A value to put into a script template. In the template the slot is the
// marker comment /*NAME*/ followed by a placeholder empty string literal, so
// that the template is valid script on its own: /*APP_HOST*/ "".
struct ScriptSlot {
    std::string_view name;
    std::string_view value;
};

// The template with each slot replaced by its value as a JSON string literal
// (the empty literal when the value cannot be encoded). Every slot is found
// before anything is filled in, so a value can never be taken for a slot; a
// slot missing from the template, or present twice, is an error naming it.
std::expected<std::string, std::string> fill_script_slots(
    std::string_view source, std::initializer_list<ScriptSlot> slots);

} // namespace pavo::web
