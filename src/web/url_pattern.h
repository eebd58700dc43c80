#pragma once

#include "web/url.h"
#include "web/url_pattern/component.h"
#include "web/url_pattern/init.h"

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace pavo::web {

// A compiled pattern of the WHATWG URL Pattern Standard. Fixed text, named
// segments and wildcards are supported; regular expression groups are refused
// when the pattern is compiled. Matching is case-sensitive.
class UrlPattern {
public:
    // A constructor string such as "https://*.example.com/*", without a base URL.
    static std::expected<UrlPattern, std::string> compile(std::string_view constructor_string);
    // Components given one by one; an absent component matches anything.
    static std::expected<UrlPattern, std::string> compile(url_pattern::Init const& init);

    bool test(Url const& url) const { return test(url.components()); }
    bool test(UrlComponents const& url) const;

private:
    struct Components {
        url_pattern::Component protocol;
        url_pattern::Component username;
        url_pattern::Component password;
        url_pattern::Component hostname;
        url_pattern::Component port;
        url_pattern::Component pathname;
        url_pattern::Component search;
        url_pattern::Component hash;
    };
    explicit UrlPattern(Components components)
        : m_components(std::make_shared<Components const>(std::move(components)))
    {
    }

    // Compiled patterns never change, so copies share one: a permission table
    // holds hundreds of copies of a handful of patterns.
    std::shared_ptr<Components const> m_components;
};

} // namespace pavo::web
