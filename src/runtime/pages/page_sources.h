#pragma once

#include <string_view>

// The shell's own pages, embedded by the build from the .html files beside.
namespace pavo::runtime::pages {

extern std::string_view const notice_page_source;

} // namespace pavo::runtime::pages
