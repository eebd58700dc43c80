#include "shell/page_scripts.h"

#include "base/fatal.h"
#include "web/json_string_literal.h"

namespace pavo::shell {
namespace scripts {
    extern std::string_view const new_tab_rewrite;
    extern std::string_view const back_pill;
} // namespace scripts

namespace {

    // Each insertion point is a marker comment followed by a placeholder literal,
    // so that the template is valid script on its own.
    constexpr std::string_view app_host_slot = "/*APP_HOST*/ \"\"";
    constexpr std::string_view app_url_slot = "/*APP_URL*/ \"\"";

    std::string literal_or_empty(std::string_view value)
    {
        return web::json_string_literal(value).value_or("\"\"");
    }

} // namespace

std::string_view new_tab_rewrite_script()
{
    return scripts::new_tab_rewrite;
}

std::string back_pill_script(std::string_view app_host, std::string_view app_url_text)
{
    // Both slots are found in the template before anything is filled in, so a
    // value can never be taken for a slot.
    std::string_view const source = scripts::back_pill;
    auto const host_at = source.find(app_host_slot);
    auto const url_at = source.find(app_url_slot);
    if (host_at == std::string_view::npos || url_at == std::string_view::npos || url_at < host_at)
        fatal("the back-pill script has lost its insertion points");

    std::string script;
    script.append(source.substr(0, host_at));
    script.append(literal_or_empty(app_host));
    script.append(source.substr(host_at + app_host_slot.size(), url_at - host_at - app_host_slot.size()));
    script.append(literal_or_empty(app_url_text));
    script.append(source.substr(url_at + app_url_slot.size()));
    return script;
}

} // namespace pavo::shell
