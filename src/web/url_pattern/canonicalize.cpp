#include "web/url_pattern/canonicalize.h"

#include "web/url.h"

namespace pavo::web::url_pattern {

namespace {

    Url parse_dummy(std::string_view text)
    {
        // Constant texts the parser always accepts.
        return *Url::parse(text);
    }

    std::unexpected<std::string> invalid(std::string_view component, std::string_view value)
    {
        return std::unexpected("invalid " + std::string(component) + " \"" + std::string(value) + "\" in URL pattern");
    }

    // The URL setters leave a URL unchanged when they refuse a value. Setting the
    // same value on two dummies that differ in that component tells a refusal
    // (they still differ) from an accepted value (they now agree).
    template<class Set, class Get>
    Canonical set_on_two_dummies(std::string_view component, std::string_view value, std::string_view first,
        std::string_view second, Set set, Get get)
    {
        Url a = parse_dummy(first);
        Url b = parse_dummy(second);
        set(a, value);
        set(b, value);
        auto result = get(a);
        if (result != get(b))
            return invalid(component, value);
        return result;
    }

    std::string without_first(std::string text)
    {
        if (!text.empty())
            text.erase(0, 1);
        return text;
    }

} // namespace

Canonical canonicalize_protocol(std::string_view value)
{
    if (value.empty())
        return std::string();
    auto url = Url::parse(std::string(value) + "://dummy.invalid/");
    if (!url)
        return invalid("protocol", value);
    return std::string(url->scheme());
}

Canonical canonicalize_username(std::string_view value)
{
    if (value.empty())
        return std::string();
    Url url = parse_dummy("fake://dummy.invalid/");
    url.set_username(value);
    return url.username();
}

Canonical canonicalize_password(std::string_view value)
{
    if (value.empty())
        return std::string();
    Url url = parse_dummy("fake://dummy.invalid/");
    url.set_password(value);
    return url.password();
}

Canonical canonicalize_hostname(std::string_view value)
{
    if (value.empty())
        return std::string();
    return set_on_two_dummies(
        "hostname", value, "https://dummy.invalid/", "https://dummy.test/",
        [](Url& url, std::string_view v) { url.set_hostname(v); }, [](Url const& url) { return url.hostname(); });
}

Canonical canonicalize_opaque_hostname(std::string_view value)
{
    if (value.empty())
        return std::string();
    return set_on_two_dummies(
        "hostname", value, "fake://dummy.invalid/", "fake://dummy.test/",
        [](Url& url, std::string_view v) { url.set_hostname(v); }, [](Url const& url) { return url.hostname(); });
}

Canonical canonicalize_ipv6_hostname(std::string_view value)
{
    std::string result;
    for (char c : value) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':')
            return invalid("IPv6 hostname", value);
        result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

Canonical canonicalize_port(std::string_view value)
{
    if (value.empty())
        return std::string();
    // A scheme without a default port, so that "443" stays "443": a pattern's
    // default port is dropped by the pattern constructor, knowing the protocol.
    return set_on_two_dummies(
        "port", value, "fake://dummy.invalid:1/", "fake://dummy.invalid:2/",
        [](Url& url, std::string_view v) { url.set_port(v); }, [](Url const& url) { return url.port(); });
}

Canonical canonicalize_pathname(std::string_view value)
{
    if (value.empty())
        return std::string();
    // A piece that does not start with "/" is parsed behind "/-" so that the
    // path parser treats it as the middle of a path, then the two are removed.
    bool leading_slash = value.front() == '/';
    std::string input = leading_slash ? std::string(value) : "/-" + std::string(value);
    Url url = parse_dummy("https://dummy.invalid/");
    url.set_pathname(input);
    std::string result = url.pathname();
    if (!leading_slash)
        result.erase(0, 2);
    return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value)
{
    if (value.empty())
        return std::string();
    // The "x" keeps the value an opaque path even when it starts with "/" or
    // "//", which would otherwise read as a path or an authority.
    auto url = Url::parse("fake:x" + std::string(value));
    if (!url)
        return invalid("pathname", value);
    return without_first(url->pathname());
}

Canonical canonicalize_search(std::string_view value)
{
    if (value.empty())
        return std::string();
    // The setter drops one leading "?", which belongs to the value here.
    Url url = parse_dummy("fake://dummy.invalid/");
    url.set_search("?" + std::string(value));
    return without_first(url.search());
}

Canonical canonicalize_hash(std::string_view value)
{
    if (value.empty())
        return std::string();
    Url url = parse_dummy("fake://dummy.invalid/");
    url.set_hash("#" + std::string(value));
    return without_first(url.hash());
}

} // namespace pavo::web::url_pattern
