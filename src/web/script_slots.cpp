/*
 * Fills a script template in two phases: it locates the slot markers in the untouched source, then
 * copies the text between them and puts a JSON literal in place of each marker.
 */
#include "web/script_slots.h"

#include "web/json_string_literal.h"

#include <algorithm>
#include <vector>

namespace pavo::web {

std::expected<std::string, std::string> fill_script_slots(
    std::string_view source, std::initializer_list<ScriptSlot> slots)
{
    struct Found {
        std::size_t at;
        std::size_t length;
        std::string_view value;
    };
    std::vector<Found> found;
    for (auto const& slot : slots) {
        // The match is exact, including the single space between the comment and the quotes.
        std::string const marker = "/*" + std::string(slot.name) + "*/ \"\"";
        auto const at = source.find(marker);
        if (at == std::string_view::npos)
            return std::unexpected("the script has no slot " + std::string(slot.name));
        if (source.find(marker, at + marker.size()) != std::string_view::npos)
            return std::unexpected("the script has the slot " + std::string(slot.name) + " twice");
        found.push_back({ at, marker.size(), slot.value });
    }
    // Slots arrive in the caller's order, but the copy below moves through the source from front
    // to back.
    std::ranges::sort(found, {}, &Found::at);

    std::string script;
    std::size_t copied = 0;
    for (auto const& slot : found) {
        script.append(source.substr(copied, slot.at - copied));
        script.append(json_string_literal(slot.value).value_or("\"\""));
        copied = slot.at + slot.length;
    }
    // With no slots at all, this copies the whole source.
    script.append(source.substr(copied));
    return script;
}

} // namespace pavo::web
