/*
 * Settles which address the application loads and which hosts belong to it. The configured text is
 * trimmed, replaced by the production origin when nothing is left, then parsed; the authentication
 * host comes from a product constant instead. resolve_app_address() returns a parse failure to its
 * caller, while settle_app_address() ends the program on it.
 */
#include "shell/app_address.h"

#include "base/fatal.h"
#include "config/product.h"
#include "shell/build_settings.h"

#include <array>
#include <cstdint>

namespace pavo::shell {
namespace {

    // The White_Space code points, as UTF-8.
    constexpr std::array<std::string_view, 25> white_space = { "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0",
        "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
        "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000" };

    // Returns the byte length of one white-space character at the start, or 0 for none, which ends
    // the caller's loop.
    std::size_t leading_white_space(std::string_view text)
    {
        for (auto space : white_space) {
            if (text.starts_with(space))
                return space.size();
        }
        return 0;
    }

    std::size_t trailing_white_space(std::string_view text)
    {
        for (auto space : white_space) {
            if (text.ends_with(space))
                return space.size();
        }
        return 0;
    }

} // namespace

// Removes one character per pass, by its UTF-8 length: U+00A0 followed by a space takes two bytes,
// then one. The result views the caller's storage and must not outlive it.
std::string_view trim_unicode_whitespace(std::string_view text)
{
    while (std::size_t const length = leading_white_space(text))
        text.remove_prefix(length);
    while (std::size_t const length = trailing_white_space(text))
        text.remove_suffix(length);
    return text;
}

std::string application_url_text(std::string_view configured)
{
    std::string_view const trimmed = trim_unicode_whitespace(configured);
    return std::string(trimmed.empty() ? config::product::production_origin : trimmed);
}

std::string host_of(std::string_view url_text)
{
    auto const url = web::Url::parse(url_text);
    return url ? url->hostname() : std::string();
}

std::expected<AppAddress, web::UrlError> resolve_app_address(std::string_view configured)
{
    std::string text = application_url_text(configured);
    auto url = web::Url::parse(text);
    if (!url)
        return std::unexpected(url.error());
    // The host is copied out before the URL is moved into the result below.
    std::string app_host = url->hostname();
    // An authentication origin without a usable host leaves auth_host empty and does not fail the
    // call.
    return AppAddress { std::move(text), std::move(*url), std::move(app_host),
        host_of(config::product::auth_backend_origin) };
}

AppAddress settle_app_address()
{
    return settle_app_address(configured_app_url);
}

AppAddress settle_app_address(std::string_view configured)
{
    auto address = resolve_app_address(configured);
    if (!address)
        fatal(std::string("PAVO_APP_URL doit être une URL absolue: ") + std::string(web::to_string(address.error())));
    // Dereferencing is valid only with a value present, so this relies on fatal() not returning.
    return std::move(*address);
}

} // namespace pavo::shell
