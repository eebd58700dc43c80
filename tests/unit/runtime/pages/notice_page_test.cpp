#include "runtime/pages/notice_page.h"

#include <gtest/gtest.h>

namespace pavo::runtime::pages {
namespace {

    std::size_t count(std::string const& text, std::string_view part)
    {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++found;
        return found;
    }

    TEST(NoticePage, FillsEverySlotWithTheEscapedTexts)
    {
        auto const html = notice_page_html({
            .title = "L'appli <b>",
            .message = "a & \"b\"",
            .retry_label = "{{title}}",
        });
        // The title names the document and heads the page.
        EXPECT_EQ(count(html, "L&#39;appli &lt;b&gt;"), 2u);
        EXPECT_EQ(count(html, "a &amp; &quot;b&quot;"), 1u);
        // A text that looks like a slot stays text.
        EXPECT_EQ(count(html, "{{title}}"), 1u);
        EXPECT_EQ(count(html, "{{message}}"), 0u);
        EXPECT_EQ(count(html, "{{retry}}"), 0u);
        EXPECT_EQ(html.find("<b>"), std::string::npos);
    }

    TEST(NoticePage, EachNoticeIsInFrenchWithItsRetryButton)
    {
        struct Case {
            NoticeText text;
            char const* title;
            char const* button;
        };
        Case const cases[] = {
            { crashed_notice(), "<title>Pavo s&#39;est arrêté de façon inattendue</title>", ">Recharger</button>" },
            { unreachable_notice(), "<title>Impossible de joindre Pavo</title>", ">Réessayer</button>" },
        };
        for (auto const& c : cases) {
            auto const html = notice_page_html(c.text);
            EXPECT_NE(html.find(c.title), std::string::npos) << c.title;
            EXPECT_NE(html.find(c.button), std::string::npos) << c.button;
            EXPECT_NE(html.find("lang=\"fr\""), std::string::npos);
        }
    }

} // namespace
} // namespace pavo::runtime::pages
