#pragma once

#include <string>
#include <string_view>

namespace pavo::shell {

// The new-tab rewrite script, as it goes into every page of the main window.
std::string_view new_tab_rewrite_script();

// The back-pill script with APP_HOST and APP_URL filled in as JSON string
// literals; a value that cannot be encoded becomes the empty literal.
std::string back_pill_script(std::string_view app_host, std::string_view app_url_text);

} // namespace pavo::shell
