#include "runtime/pages/notice_page.h"

#include "runtime/pages/page_sources.h"

#include <array>
#include <utility>

namespace pavo::runtime::pages {
namespace {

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

} // namespace

std::string notice_page_html(NoticeText const& text)
{
    std::array const slots {
        std::pair { std::string_view("{{title}}"), text.title },
        std::pair { std::string_view("{{message}}"), text.message },
        std::pair { std::string_view("{{retry}}"), text.retry_label },
    };
    std::string html(notice_page_source);
    for (auto const& [slot, value] : slots) {
        std::string const escaped = html_escaped(value);
        // Past what was put in, so that a text holding a slot's name stays text.
        for (auto at = html.find(slot); at != std::string::npos; at = html.find(slot, at + escaped.size()))
            html.replace(at, slot.size(), escaped);
    }
    return html;
}

NoticeText crashed_notice()
{
    return {
        .title = "Pavo s'est arrêté de façon inattendue",
        .message = "La page s'est fermée plusieurs fois de suite. Vous pouvez la recharger.",
        .retry_label = "Recharger",
    };
}

NoticeText unreachable_notice()
{
    return {
        .title = "Impossible de joindre Pavo",
        .message = "Vérifiez votre connexion à Internet, puis réessayez.",
        .retry_label = "Réessayer",
    };
}

} // namespace pavo::runtime::pages
