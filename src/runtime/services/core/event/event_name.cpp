/*
 * Accepts a name only when each character falls in fixed ASCII ranges, with a separate empty check
 * because all_of holds for empty text.
 */
#include "runtime/services/core/event/event_name.h"

#include <algorithm>

namespace pavo::runtime::event {

bool is_valid_event_name(std::string_view name)
{
    auto const allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/'
            || c == ':' || c == '_';
    };
    return !name.empty() && std::ranges::all_of(name, allowed);
}

} // namespace pavo::runtime::event
