/*
 * Builds the HTML notice page and searches its text for what must and must not be there. The first
 * test passes hostile texts straight to notice_page_html; the other two run the ready-made notices
 * through expect_notices, once as they stand and once under a French locale. That last test
 * changes the process-wide locale, so it has to put it back.
 */
#include "runtime/pages/notice_page.h"
#include "runtime/text/translate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace pavo::runtime::pages {
namespace {

    std::size_t count(std::string const& text, std::string_view part)
    {
        std::size_t found = 0;
        // Matches do not overlap, since the search resumes after the whole match. part must not be
        // empty: the step would be zero and the loop would not end.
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
        // The one {{title}} left is the retry label's own text. Had it been filled in, the title
        // would count three times, not two.
        EXPECT_EQ(count(html, "{{message}}"), 0u);
        EXPECT_EQ(count(html, "{{retry}}"), 0u);
        EXPECT_EQ(html.find("<b>"), std::string::npos);
    }

    struct Expected {
        NoticeText (*notice)();
        char const* title;
        char const* button;
    };

    void expect_notices(Expected const (&cases)[2], char const* language)
    {
        for (auto const& c : cases) {
            auto const html = notice_page_html(c.notice());
            EXPECT_NE(html.find(c.title), std::string::npos) << c.title;
            EXPECT_NE(html.find(c.button), std::string::npos) << c.button;
            EXPECT_NE(html.find(std::string("lang=\"") + language + "\""), std::string::npos) << language;
        }
    }

    TEST(NoticePage, EachNoticeIsInEnglishWithItsRetryButtonWithoutATranslation)
    {
        Expected const cases[] = {
            { crashed_notice, "<title>Pavo quit unexpectedly</title>", ">Reload</button>" },
            { unreachable_notice, "<title>Cannot reach Pavo</title>", ">Try Again</button>" },
        };
        expect_notices(cases, "en");
    }

    // Through the build's French catalogue, as the shell reads it under a French locale.
    TEST(NoticePage, EachNoticeIsInFrenchUnderAFrenchLocale)
    {
        char const* previous = std::setlocale(LC_ALL, nullptr);
        // Copied because a later setlocale call may overwrite the string that previous points to.
        std::string const restore = previous ? previous : "C";
        // A failed setlocale changes nothing, so skipping here leaves nothing to restore.
        if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
            GTEST_SKIP() << "the fr_FR.UTF-8 locale is not generated here (scripts/install-deps.sh does it)";
        text::use_translations(PAVO_TEXT_DOMAIN, PAVO_BUILD_LOCALE_DIR);
        Expected const cases[] = {
            { crashed_notice, "<title>Pavo s&#39;est arrêté de façon inattendue</title>", ">Recharger</button>" },
            { unreachable_notice, "<title>Impossible de joindre Pavo</title>", ">Réessayer</button>" },
        };
        // A failed EXPECT does not leave the test, so the locale is still restored below.
        expect_notices(cases, "fr");
        std::setlocale(LC_ALL, restore.c_str());
        text::use_translations(PAVO_TEXT_DOMAIN, PAVO_BUILD_LOCALE_DIR);
    }

} // namespace
} // namespace pavo::runtime::pages
