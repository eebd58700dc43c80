#pragma once

#include "web/url_pattern/matcher.h"
#include "web/url_pattern/parts.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::web::url_pattern {

// One compiled component of a URL pattern (protocol, hostname, pathname...).
class Component {
public:
    static std::expected<Component, std::string> compile(
        std::string_view pattern, EncodingCallback const& encode, Options const& options);

    bool matches(std::string_view text) const { return m_matcher.matches(text); }
    // Whether the component matches one of the URL Standard's special schemes.
    bool matches_special_scheme() const;

    std::vector<Part> const& parts() const { return m_parts; }

private:
    Component(std::vector<Part> parts, Options const& options)
        : m_parts(std::move(parts))
        , m_matcher(m_parts, options)
    {
    }

    std::vector<Part> m_parts;
    Matcher m_matcher;
};

} // namespace pavo::web::url_pattern
