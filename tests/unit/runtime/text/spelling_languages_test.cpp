/*
 * Feeds lists of locale names to spelling_languages and compares the whole answer, so the order of
 * the languages and the absence of repeats count as much as the names themselves.
 */
#include "runtime/text/spelling_languages.h"

#include <gtest/gtest.h>

namespace pavo::runtime::text {
namespace {

    struct Case {
        char const* what;
        std::vector<std::string_view> locale_names;
        std::vector<std::string> expected;
    };

    TEST(SpellingLanguages, FromTheLocaleNamesInTheirOrder)
    {
        // The rows fix how a bare code is treated: "fr" and "en" become fr_FR and en_US when no
        // territory came before them, "fr" after fr_CA adds nothing, and "de" stays bare. en_US
        // also stands in when no name yields a language.
        Case const cases[] = {
            { "a French locale as GLib lists it", { "fr_FR.UTF-8", "fr_FR", "fr.UTF-8", "fr", "C" }, { "fr_FR" } },
            { "LANGUAGE with two languages", { "fr", "en", "C" }, { "fr_FR", "en_US" } },
            { "a territory after its bare language keeps both", { "de", "de_AT" }, { "de", "de_AT" } },
            { "Canadian French, then English", { "fr_CA.UTF-8", "fr_CA", "fr", "en_US", "en" }, { "fr_CA", "en_US" } },
            { "a modifier and a codeset are dropped", { "ca_ES.UTF-8@valencia", "ca_ES@valencia" }, { "ca_ES" } },
            { "the C locale names none: English", { "C.UTF-8", "C" }, { "en_US" } },
            { "POSIX and nothing at all", { "POSIX" }, { "en_US" } },
            { "no names", {}, { "en_US" } },
            { "names that are no language are skipped",
                { "", "../../etc/passwd", "f", "FR_fr", "fr_FRA", "en_us", "fr-FR", "x1", "it_IT" }, { "it_IT" } },
        };
        for (auto const& c : cases)
            EXPECT_EQ(spelling_languages(c.locale_names), c.expected) << c.what;
    }

} // namespace
} // namespace pavo::runtime::text
