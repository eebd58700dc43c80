/*
 * Checks how URL patterns from a permission table turn into match patterns for key documents. The
 * first test feeds match_pattern_of single patterns, among them ones that must give nothing. The
 * second runs key_document_patterns over the table that build_shell_context produces, so a change
 * to the shell's grants can show up here.
 */
#include "config/build_shell_context.h"
#include "runtime/bridge/key_documents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pavo::runtime::bridge {
namespace {

    TEST(KeyDocuments, EachGrantedOriginBecomesAMatchPatternAsWideOrWider)
    {
        struct Case {
            std::string_view url_pattern;
            std::optional<std::string> match;
        };
        std::vector<Case> const cases {
            { "https://app.pavo.ai/*", "https://app.pavo.ai/*" },
            { "https://*.preview.example/*", "https://*.preview.example/*" },
            // A match pattern has no port: every port of the host.
            { "http://localhost:3000/*", "http://localhost/*" },
            // What a match pattern would read otherwise, or cannot say, gets no key.
            { "https://app.pavo.ai/settings/*", std::nullopt },
            { "https://app.pavo.ai", "https://app.pavo.ai/*" },
            { "https://(a|b).example/*", std::nullopt },
            { "https://*/*", std::nullopt },
            { "https://a.*.example/*", std::nullopt },
            { "https://app.pavo.ai:*/*", std::nullopt },
            { "ws://app.pavo.ai/*", std::nullopt },
            { "no scheme", std::nullopt },
        };
        for (auto const& c : cases)
            EXPECT_EQ(match_pattern_of(c.url_pattern), c.match) << c.url_pattern;
    }

    TEST(KeyDocuments, TheShellsTableGivesItsOriginsAndItsOwnPages)
    {
        auto const context = config::build_shell_context();
        auto const patterns = key_document_patterns(context.permission_table);
        EXPECT_NE(std::ranges::find(patterns, "http://localhost/*"), patterns.end());
        EXPECT_NE(std::ranges::find(patterns, "pavo://*/*"), patterns.end());
        for (auto const& pattern : patterns)
            EXPECT_EQ(std::ranges::count(patterns, pattern), 1) << "each once: " << pattern;
        EXPECT_EQ(std::ranges::find(patterns, "http://127.0.0.1/*"), patterns.end());
    }

} // namespace
} // namespace pavo::runtime::bridge
