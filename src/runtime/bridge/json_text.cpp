#include "runtime/bridge/json_text.h"

namespace pavo::runtime::bridge {
namespace {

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

} // namespace

std::expected<nlohmann::json, std::string> parse_json(std::string_view text)
{
    if (nests_deeper_than(text, max_json_depth))
        return std::unexpected("nested deeper than " + std::to_string(max_json_depth) + " levels");
    try {
        return nlohmann::json::parse(text);
    } catch (nlohmann::json::exception const& error) {
        return std::unexpected(std::string(error.what()));
    }
}

std::string to_json_text(nlohmann::json const& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace pavo::runtime::bridge
