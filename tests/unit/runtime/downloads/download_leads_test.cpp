/*
 * Checks which downloads are saved without asking more than the navigations that came before them.
 * `navigated` records a URL with its gesture and the state of the user's input at that moment;
 * `admit` later looks for a record that fits the download's URL and answers whether it may be
 * saved. A yes uses up both the record and the input behind it, so the answers depend on the order
 * of calls. The time is passed in, so no test has to wait.
 */
#include "runtime/downloads/download_leads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavo::runtime::downloads {
namespace {

    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    // One call of `navigated`. `input` is the running count of the view's inputs, so navigations
    // with the same number stem from the same click; by default they share input 1.
    struct Navigation {
        char const* url;
        Gesture gesture;
        std::optional<std::chrono::milliseconds> input_age; // none: the view never saw an input
        std::uint64_t input = 1;
    };

    struct Case {
        char const* name;
        std::vector<Navigation> navigations;
        std::vector<std::pair<char const*, bool>> downloads; // url, saved
    };

    TEST(DownloadLeads, OnlyADownloadThatFreshInputLedToIsSavedOnePerInput)
    {
        constexpr auto User = Gesture::User;
        constexpr auto Scripted = Gesture::None;
        // In `oneInputManyDownloads` both navigations carry input 1: admitting `/a` spends it, and
        // `/b` is refused although its own click was just as fresh. In `twoInputsTwoDownloads` the
        // counts are 1 and 2, so the same URL passes twice. An age of 10 or 20 ms is fresh enough,
        // 5001 ms is not.
        for (auto const& c : std::vector<Case> {
                 { "aClickedAttachment", { { "http://localhost:3000/files/report", User, 10ms } },
                     { { "http://localhost:3000/files/report", true } } },
                 // A frame's address, or a script's navigation: no gesture.
                 { "aFrameOnAnAttachment", { { "http://localhost:3000/files/evil.desktop", Scripted, 10ms } },
                     { { "http://localhost:3000/files/evil.desktop", false } } },
                 // The engine's flag with no input behind it (a flag carried into a callback).
                 { "aGestureFlagWithNoInput", { { "http://localhost:3000/big.bin", User, std::nullopt } },
                     { { "http://localhost:3000/big.bin", false } } },
                 { "aGestureFlagLongAfterTheInput", { { "http://localhost:3000/big.bin", User, 5001ms } },
                     { { "http://localhost:3000/big.bin", false } } },
                 { "noNavigationAtAll", {}, { { "http://localhost:3000/files/report", false } } },
                 // The redirect's steps carry the click; the download is one of them.
                 { "aRedirectedClick",
                     { { "http://localhost:3000/export", User, 10ms }, { "http://cdn.example/x.zip", User, 20ms } },
                     { { "http://cdn.example/x.zip", true } } },
                 { "theFragmentDoesNotMatter", { { "http://localhost:3000/f#part", User, 10ms } },
                     { { "http://localhost:3000/f", true } } },
                 // One click, many frames: one file.
                 { "oneInputManyDownloads",
                     { { "http://localhost:3000/a", User, 10ms }, { "http://localhost:3000/b", User, 10ms } },
                     { { "http://localhost:3000/a", true }, { "http://localhost:3000/b", false } } },
                 { "twoInputsTwoDownloads",
                     { { "http://localhost:3000/a", User, 10ms, 1 }, { "http://localhost:3000/a", User, 10ms, 2 } },
                     { { "http://localhost:3000/a", true }, { "http://localhost:3000/a", true } } },
                 // A lead is used once: the same navigation cannot save twice.
                 { "aLeadIsUsedOnce", { { "http://localhost:3000/a", User, 10ms, 1 } },
                     { { "http://localhost:3000/a", true }, { "http://localhost:3000/a", false } } },
                 // The latest navigation of a URL decides: a scripted repeat of a clicked one does not pass.
                 { "theLatestNavigationDecides",
                     { { "http://localhost:3000/a", User, 10ms, 1 }, { "http://localhost:3000/a", Scripted, 10ms, 1 } },
                     { { "http://localhost:3000/a", false } } },
             }) {
            SCOPED_TRACE(c.name);
            DownloadLeads leads;
            // A fixed moment an hour after the clock's zero leaves room to subtract the ages and
            // keeps the result independent of when the test runs.
            auto const now = Clock::time_point() + 1h;
            for (auto const& n : c.navigations) {
                UserInputs inputs { .count = n.input, .last = std::nullopt };
                // Without an age, `last` stays empty, which stands for a view that had no input,
                // even though the count is 1.
                if (n.input_age)
                    inputs.last = now - *n.input_age;
                leads.navigated(n.url, n.gesture, inputs, now);
            }
            // The downloads must be asked for in the listed order on the same `leads`, as an
            // earlier yes changes the later answers.
            for (auto const& [url, saved] : c.downloads)
                EXPECT_EQ(leads.admit(url), saved) << url;
        }
    }

    TEST(DownloadLeads, RemembersOnlyTheLatestNavigations)
    {
        DownloadLeads leads;
        auto const now = Clock::time_point() + 1h;
        UserInputs const inputs { .count = 1, .last = now };
        leads.navigated("http://localhost:3000/clicked", Gesture::User, inputs, now);
        // As many other navigations as the list can hold push the clicked one out. They use the
        // same fresh input and nothing has been admitted yet, so the refusal can only come from
        // the lost record.
        for (std::size_t i = 0; i < DownloadLeads::remembered; ++i)
            leads.navigated("http://localhost:3000/frame/" + std::to_string(i), Gesture::None, inputs, now);
        EXPECT_FALSE(leads.admit("http://localhost:3000/clicked"));
    }

} // namespace
} // namespace pavo::runtime::downloads
