/*
 * Supplies the main window's two page scripts, one as stored and one with its slots filled in.
 */
#include "shell/page_scripts.h"

#include "base/fatal.h"
#include "web/script_slots.h"

namespace pavo::shell {
namespace scripts {
    // Without extern, a const at namespace scope would be a separate, empty view local to this
    // file.
    extern std::string_view const new_tab_rewrite;
    extern std::string_view const back_pill;
} // namespace scripts

std::string_view new_tab_rewrite_script()
{
    return scripts::new_tab_rewrite;
}

std::string back_pill_script(std::string_view app_host, std::string_view app_url_text)
{
    auto script = web::fill_script_slots(scripts::back_pill, { { "APP_HOST", app_host }, { "APP_URL", app_url_text } });
    if (!script)
        fatal("the back-pill script has lost its insertion points: " + script.error());
    return std::move(*script);
}

} // namespace pavo::shell
