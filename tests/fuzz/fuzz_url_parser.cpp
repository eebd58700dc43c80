// Any byte string: no crash and no sanitizer report, every URL the parser (or
// a setter) makes serializes to an href that parses back to itself, and its
// component views say what the URL API's getters say. The
// first byte picks where the input splits into a base and a reference, and
// which setter gets the remaining bytes. Whatever the one-pass parser takes,
// the full parser writes the same way, with the same layout.
#include "web/url.h"
#include "web/url_parser.h"
#include "web/url_record.h"
#include "web/url_simple_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using pavo::web::Url;

std::string_view without(std::string const& text, char prefix)
{
    std::string_view view = text;
    if (view.starts_with(prefix))
        view.remove_prefix(1);
    return view;
}

void check_round_trip(Url const& url)
{
    auto const again = Url::parse(url.href());
    if (!again || again->href() != url.href())
        std::abort();

    auto const components = url.components();
    if (components.protocol != url.scheme() || components.username != url.username()
        || components.password != url.password() || components.hostname != url.hostname()
        || components.port != url.port() || components.pathname != url.pathname()
        || components.search != without(url.search(), '?') || components.hash != without(url.hash(), '#'))
        std::abort();
}

void check_simple_path(std::string_view input)
{
    auto const simple = pavo::web::parse_simple_url(input);
    if (!simple)
        return;
    auto const record = pavo::web::basic_parse(input, nullptr);
    if (!record)
        std::abort();
    pavo::web::UrlLayout layout;
    if (pavo::web::serialize_url(*record, &layout) != simple->href || !(layout == simple->layout))
        std::abort();
}

void apply_setter(Url& url, unsigned which, std::string_view value)
{
    switch (which % 9) {
    case 0:
        return url.set_protocol(value);
    case 1:
        return url.set_username(value);
    case 2:
        return url.set_password(value);
    case 3:
        return url.set_host(value);
    case 4:
        return url.set_hostname(value);
    case 5:
        return url.set_port(value);
    case 6:
        return url.set_pathname(value);
    case 7:
        return url.set_search(value);
    default:
        return url.set_hash(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    check_simple_path(input);
    auto const whole = Url::parse(input);
    if (whole)
        check_round_trip(*whole);
    if (size == 0)
        return 0;

    unsigned const control = data[0];
    std::string_view const rest = input.substr(1);
    std::size_t const split = rest.empty() ? 0 : control % (rest.size() + 1);
    auto const base = Url::parse(rest.substr(0, split));
    if (!base)
        return 0;
    auto relative = Url::parse(rest.substr(split), &*base);
    if (relative)
        check_round_trip(*relative);

    Url changed = *base;
    apply_setter(changed, control, rest.substr(split));
    check_round_trip(changed);
    return 0;
}
