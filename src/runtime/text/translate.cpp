#include "runtime/text/translate.h"

#include <libintl.h>

namespace pavo::runtime::text {
namespace {

    // Written once on the main thread before any text is asked for.
    std::string& text_domain()
    {
        static std::string domain;
        return domain;
    }

} // namespace

void use_translations(std::string domain, std::filesystem::path const& folder)
{
    bindtextdomain(domain.c_str(), folder.c_str());
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
    text_domain() = std::move(domain);
}

std::string translated(char const* english)
{
    auto const& domain = text_domain();
    return domain.empty() ? english : dgettext(domain.c_str(), english);
}

std::string translated_with(char const* english, std::string_view value)
{
    std::string text = translated(english);
    // Only the first: a second "{}" in a translation is text.
    if (auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace pavo::runtime::text
