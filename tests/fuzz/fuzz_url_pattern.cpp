// Any byte string: no crash, no hang and no sanitizer report. The input splits
// at its first line feed into a pattern and a URL; the pattern is compiled as
// a constructor string and as a glob, and whatever compiles is tested against
// the URL. A pattern must match the URL it was written as whenever that text
// has no special pattern characters.
#include "web/glob.h"
#include "web/url_pattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool is_plain(std::string_view rest)
{
    // A second "?" would be a modifier, and a fragment that starts with "#"
    // loses it: a pattern's components drop one leading "?" or "#". An href
    // "p:/.//" holds a "/." that is not part of the path.
    if (rest.starts_with("/.//"))
        return false;
    auto query = rest.find('?');
    auto fragment = rest.find('#');
    return rest.find_first_of("*+:{}()\\[]") == std::string_view::npos
        && (query == std::string_view::npos || rest.find('?', query + 1) == std::string_view::npos)
        && (fragment == std::string_view::npos || rest.substr(fragment + 1, 1) != "#");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<char const*>(data), size);
    auto split = input.find('\n');
    auto pattern_text = input.substr(0, split);
    auto url_text = split == std::string_view::npos ? pattern_text : input.substr(split + 1);

    if (auto glob = pavo::web::Glob::compile(pattern_text))
        static_cast<void>(glob->matches(url_text));

    auto pattern = pavo::web::UrlPattern::compile(pattern_text);
    auto url = pavo::web::Url::parse(url_text);
    if (pattern && url)
        static_cast<void>(pattern->test(*url));

    // A URL written out as a pattern matches itself when nothing after its
    // scheme reads as pattern syntax: canonicalisation of the pattern's fixed
    // text must agree with the URL parser's.
    if (url && is_plain(std::string_view(url->href()).substr(url->scheme().size() + 1))) {
        auto self = pavo::web::UrlPattern::compile(url->href());
        if (self && !self->test(*url))
            std::abort();
    }
    return 0;
}
