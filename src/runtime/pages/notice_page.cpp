/*
 * Builds the HTML of the shell's notice pages by filling named slots in one embedded page.
 * crashed_notice and unreachable_notice gather translated texts into a NoticeText;
 * notice_page_html then escapes each value and puts it wherever its slot occurs. Nothing is kept
 * between calls, so each notice looks its texts up anew.
 */
#include "runtime/pages/notice_page.h"

#include "runtime/pages/page_sources.h"
#include "runtime/text/translate.h"

#include <array>
#include <utility>

namespace pavo::runtime::pages {
namespace {

    // Quotes are escaped as well as the markup characters, so that a value can also stand inside a
    // quoted attribute.
    std::string html_escaped(std::string_view text)
    {
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    std::string page_language()
    {
        // The catalogue of each language gives its own tag for this text.
        return text::translated("en");
    }

} // namespace

std::string notice_page_html(NoticeText const& text)
{
    // The language first: it is ours, and what comes after cannot fill it.
    std::array const slots {
        std::pair { std::string_view("{{lang}}"), std::string_view(text.language) },
        std::pair { std::string_view("{{title}}"), std::string_view(text.title) },
        std::pair { std::string_view("{{message}}"), std::string_view(text.message) },
        std::pair { std::string_view("{{retry}}"), std::string_view(text.retry_label) },
    };
    // Each notice fills a copy of its own; the embedded source keeps its slots for the next one.
    std::string html(notice_page_source);
    for (auto const& [slot, value] : slots) {
        // The search has to step over the escaped length, not the value's: "a&b" goes in as the
        // seven characters "a&amp;b". An empty value just removes the slot, and the loop still
        // ends because the page gets shorter.
        std::string const escaped = html_escaped(value);
        // Past what was put in, so that a text holding a slot's name stays text.
        for (auto at = html.find(slot); at != std::string::npos; at = html.find(slot, at + escaped.size()))
            html.replace(at, slot.size(), escaped);
    }
    return html;
}

// The initialisers must keep the order of NoticeText's fields, as C++ demands. The English text is
// what the lookup is given, so a new wording here needs the same change in the catalogues.
NoticeText crashed_notice()
{
    return {
        .title = text::translated("Pavo quit unexpectedly"),
        .message = text::translated("The page closed several times in a row. You can reload it."),
        .retry_label = text::translated("Reload"),
        .language = page_language(),
    };
}

NoticeText unreachable_notice()
{
    return {
        .title = text::translated("Cannot reach Pavo"),
        .message = text::translated("Check your Internet connection, then try again."),
        .retry_label = text::translated("Try Again"),
        .language = page_language(),
    };
}

} // namespace pavo::runtime::pages
