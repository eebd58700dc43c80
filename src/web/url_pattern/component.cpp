#include "web/url_pattern/component.h"

namespace pavo::web::url_pattern {

std::expected<Component, std::string> Component::compile(
    std::string_view pattern, EncodingCallback const& encode, Options const& options)
{
    auto parts = parse_pattern_string(pattern, options, encode);
    if (!parts)
        return std::unexpected(parts.error());
    // Groups such as "(\\d+)" would need a regular expression engine with the
    // Standard's "v" flag semantics; the shell's patterns use none, so they are
    // refused here rather than matched approximately.
    for (auto const& part : *parts) {
        if (part.type == PartType::Regexp)
            return std::unexpected("regular expression groups are not supported in URL patterns: (" + part.value
                + ") in \"" + std::string(pattern) + "\"");
    }
    return Component(std::move(*parts), options);
}

bool Component::matches_special_scheme() const
{
    for (std::string_view scheme : { "ftp", "file", "http", "https", "ws", "wss" }) {
        if (matches(scheme))
            return true;
    }
    return false;
}

} // namespace pavo::web::url_pattern
