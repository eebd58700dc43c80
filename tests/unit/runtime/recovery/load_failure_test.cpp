#include "runtime/recovery/load_failure.h"

#include <gtest/gtest.h>

namespace pavo::runtime::recovery {
namespace {

    TEST(LoadFailure, OnlyAnUnreachableWebAddressBeforeCommitGetsTheShellsPage)
    {
        struct Case {
            char const* url;
            LoadFailure failure;
            LoadStage stage;
            bool shown;
        };
        constexpr auto before = LoadStage::BeforeCommit;
        Case const cases[] = {
            { "http://localhost:3000/", LoadFailure::Unreachable, before, true },
            { "https://app.pavo.ai/projets?id=4", LoadFailure::Unreachable, before, true },
            { "HTTPS://APP.PAVO.AI/", LoadFailure::Unreachable, before, true },
            // The view had begun to show what arrived: it stays.
            { "https://app.pavo.ai/", LoadFailure::Unreachable, LoadStage::AfterCommit, false },
            // Nothing failed that the user needs told.
            { "https://app.pavo.ai/", LoadFailure::Cancelled, before, false },
            { "https://app.pavo.ai/", LoadFailure::Refused, before, false },
            { "https://app.pavo.ai/rapport.pdf", LoadFailure::HandedOver, before, false },
            // Not a web address: nothing to reach again over the network.
            { "file:///etc/hosts", LoadFailure::Unreachable, before, false },
            { "ftp://files.pavo.ai/", LoadFailure::Unreachable, before, false },
            { "httpx://app.pavo.ai/", LoadFailure::Unreachable, before, false },
            { "pavo://localhost/index.html", LoadFailure::Unreachable, before, false },
            { "", LoadFailure::Unreachable, before, false },
            { "not a url", LoadFailure::Unreachable, before, false },
        };
        for (auto const& c : cases)
            EXPECT_EQ(shows_unreachable_page(c.url, c.failure, c.stage), c.shown) << c.url;
    }

    TEST(UnreachablePage, StandsInForTheFailedAddressUntilAnotherDocumentCommits)
    {
        UnreachablePage page;
        EXPECT_EQ(page.shown_for(), std::nullopt);

        // Not shown before its own document commits.
        page.showing("http://localhost:3000/");
        EXPECT_EQ(page.shown_for(), std::nullopt);
        page.committed();
        EXPECT_EQ(page.shown_for(), "http://localhost:3000/");

        // A retry that fails again: still the same address, through the
        // failed load (which commits nothing) and the page's new commit.
        page.showing("http://localhost:3000/");
        EXPECT_EQ(page.shown_for(), "http://localhost:3000/");
        page.committed();
        EXPECT_EQ(page.shown_for(), "http://localhost:3000/");

        // A retry that works, or any other page: nothing left to reload.
        page.committed();
        EXPECT_EQ(page.shown_for(), std::nullopt);
        page.committed();
        EXPECT_EQ(page.shown_for(), std::nullopt);
    }

} // namespace
} // namespace pavo::runtime::recovery
