#pragma once

#include <string>
#include <string_view>

namespace pavo::runtime::pages {

// The texts of a page the shell shows in place of the application's: what
// happened, what the user can do, and the label of the button that retries.
struct NoticeText {
    std::string title;
    std::string message;
    std::string retry_label;
    // The language of the texts, as the page's lang attribute gives it.
    std::string language = "en";
};

// One page for every such notice, so that they look alike. Its button reloads
// the address the page stands in for. The texts are escaped.
std::string notice_page_html(NoticeText const& text);

// What the window shows when the page's content process keeps ending, in
// the user's language.
NoticeText crashed_notice();

// What the window shows when the application's address cannot be reached, in
// the user's language.
NoticeText unreachable_notice();

} // namespace pavo::runtime::pages
