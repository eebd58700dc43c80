/*
 * Checks the rules by which events find their listeners. `is_valid_event_name` limits the names,
 * `decode_argument` reads an `EventTarget` from the page's JSON, and `reaches` decides whether an
 * event sent to one target arrives at a listener on another. `Listeners` brings these targets
 * together with names: it stores who listens, groups the identifiers to call by web view, and
 * bounds how many a document may hold. Removal and the bound depend on the web view that
 * registered a listener, which need not be the one its target names.
 */
#include "runtime/services/core/event/event_name.h"
#include "runtime/services/core/event/event_target.h"
#include "runtime/services/core/event/listeners.h"

#include <gtest/gtest.h>

namespace pavo::runtime::event {
namespace {

    TEST(EventName, OnlyAsciiLettersDigitsAndFourMarks)
    {
        struct Case {
            std::string_view name;
            bool valid;
        };
        // The four marks are `-`, `/`, `:` and `_`; a dot is not among them. The last name is
        // given with its length, 9, because a plain literal would end at the zero byte and leave
        // the valid name `nul`.
        for (auto const& c : std::vector<Case> {
                 { "saved", true },
                 { "pavo://resize", true },
                 { "doc:42/changed-now_2", true },
                 { "A", true },
                 { "", false },
                 { "two words", false },
                 { "file.saved", false },
                 { "tab\tname", false },
                 { "caf\xC3\xA9", false }, // "café": a letter, but not ASCII
                 { "quote\"", false },
                 { "back\\slash", false },
                 { std::string_view("nul\0after", 9), false },
             }) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(is_valid_event_name(c.name), c.valid);
        }
    }

    // These helpers keep the tables below short. `Any` has no label of its own, so its label is
    // empty; the page may not even send one.
    EventTarget any()
    {
        return { TargetKind::Any, "" };
    }
    EventTarget any_label(std::string label)
    {
        return { TargetKind::AnyLabel, std::move(label) };
    }
    EventTarget window(std::string label)
    {
        return { TargetKind::Window, std::move(label) };
    }
    EventTarget webview(std::string label)
    {
        return { TargetKind::Webview, std::move(label) };
    }
    EventTarget webview_window(std::string label)
    {
        return { TargetKind::WebviewWindow, std::move(label) };
    }

    TEST(EventTarget, WhichListenersAnEventSentToATargetReaches)
    {
        struct Case {
            EventTarget sent_to;
            EventTarget listening_on;
            bool reaches;
        };
        // `Any` on either side matches. Otherwise the labels must be equal, including case, and
        // the kinds must fit: `AnyLabel` and `WebviewWindow` fit both a window and a web view,
        // whereas `Window` and `Webview` do not fit each other even under the same label. So
        // `window("main")` reaches `webview_window("main")` but not `webview("main")`.
        for (auto const& c : std::vector<Case> {
                 { any(), window("main"), true },
                 { window("main"), any(), true },
                 { any_label("main"), webview("main"), true },
                 { any_label("main"), window("other"), false },
                 { window("main"), any_label("main"), true },
                 { webview("main"), any_label("other"), false },
                 { window("main"), window("main"), true },
                 { window("main"), window("Main"), false },
                 { window("main"), webview("main"), false },
                 { webview("main"), window("main"), false },
                 { webview("main"), webview("main"), true },
                 // The window events go to the window and its web view at once.
                 { webview_window("main"), window("main"), true },
                 { webview_window("main"), webview("main"), true },
                 { webview_window("main"), webview_window("settings"), false },
                 { window("main"), webview_window("main"), true },
                 { webview("main"), webview_window("main"), true },
             }) {
            SCOPED_TRACE(to_json(c.sent_to).dump() + " -> " + to_json(c.listening_on).dump());
            EXPECT_EQ(reaches(c.sent_to, c.listening_on), c.reaches);
        }
    }

    TEST(EventTarget, DecodedStrictlyFromWhatThePageSends)
    {
        struct Case {
            nlohmann::json value;
            std::optional<EventTarget> target; // none: refused with `reason`
            std::string_view reason = "";
        };
        // Kinds are case-sensitive, so `window` is unknown. A label may be empty but not absent
        // where the kind needs one, and a member that is not expected, such as `labels`, is
        // refused rather than ignored.
        for (auto const& c : std::vector<Case> {
                 { { { "kind", "Any" } }, any() },
                 { { { "kind", "AnyLabel" }, { "label", "main" } }, any_label("main") },
                 { { { "kind", "Window" }, { "label", "main" } }, window("main") },
                 { { { "kind", "Webview" }, { "label", "" } }, webview("") },
                 { { { "kind", "WebviewWindow" }, { "label", "main" } }, webview_window("main") },
                 { "main", std::nullopt, "expected an object with a `kind`, found a string" },
                 { { { "kind", "window" }, { "label", "main" } }, std::nullopt, "unknown target kind \"window\"" },
                 { { { "label", "main" } }, std::nullopt, "expected `kind` to be one of" },
                 { { { "kind", "Window" } }, std::nullopt, "the target kind \"Window\" needs a `label` text" },
                 { { { "kind", "Window" }, { "label", 1 } }, std::nullopt, "needs a `label` text" },
                 { { { "kind", "Any" }, { "label", "main" } }, std::nullopt, "\"Any\" takes no `label`" },
                 { { { "kind", "Any" }, { "labels", "main" } }, std::nullopt, "unknown member `labels`" },
             }) {
            SCOPED_TRACE(c.value.dump());
            auto const decoded = bridge::decode_argument<EventTarget>(c.value);
            if (c.target) {
                ASSERT_TRUE(decoded.has_value()) << decoded.error();
                EXPECT_EQ(*decoded, *c.target);
                EXPECT_EQ(to_json(*decoded), c.value) << "the page gets back the form it sent";
            } else {
                ASSERT_FALSE(decoded.has_value());
                // `reason` need only occur somewhere in the error, so a case can give just the
                // part that matters.
                EXPECT_NE(decoded.error().find(c.reason), std::string::npos) << decoded.error();
            }
        }
    }

    TEST(Listeners, DeliveriesFollowNamesTargetsAndWebViewsInTheOrderListenersCame)
    {
        Listeners listeners;
        auto const a = listeners.add("saved", any(), "main", 100).value();
        auto const b = listeners.add("saved", window("main"), "main", 101).value();
        auto const c = listeners.add("saved", window("settings"), "settings", 102).value();
        auto const d = listeners.add("closed", any(), "main", 103).value();
        // This listener lives in the settings view but listens on the target of the main web view.
        // It shows that a delivery goes to the view that registered, not to the one named by the
        // target.
        auto const e = listeners.add("saved", webview("main"), "settings", 104).value();
        // A set drops duplicates, so five entries mean five different identifiers; 0 must not be
        // one of them.
        EXPECT_EQ(std::set<std::uint32_t>({ a, b, c, d, e }).size(), 5u);
        EXPECT_FALSE(std::set<std::uint32_t>({ a, b, c, d, e }).contains(0));

        // Without a target, the listeners' own targets do not matter and the name alone decides,
        // so `d`, which waits for `closed`, is left out. The rest form one group per web view,
        // ordered by its first listener, with the identifiers in the order they were added.
        auto const to_everyone = listeners.reached_by("saved", std::nullopt);
        ASSERT_EQ(to_everyone.size(), 2u);
        EXPECT_EQ(to_everyone[0].webview, "main");
        EXPECT_EQ(to_everyone[0].ids, (std::vector { a, b }));
        EXPECT_EQ(to_everyone[1].webview, "settings");
        EXPECT_EQ(to_everyone[1].ids, (std::vector { c, e }));

        // `a` listens on `Any` and `b` on this very window. `c` has another label, and `e` listens
        // on a web view, which an event sent to a window does not reach, so the settings view gets
        // no group at all.
        auto const to_main_window = listeners.reached_by("saved", window("main"));
        ASSERT_EQ(to_main_window.size(), 1u);
        EXPECT_EQ(to_main_window[0].ids, (std::vector { a, b }));

        EXPECT_TRUE(listeners.reached_by("Saved", std::nullopt).empty()) << "names are case-sensitive";

        // A listener goes only if name, identifier and web view all match; the next two removals
        // each get one of them wrong and change nothing.
        listeners.remove("saved", a, "settings");
        EXPECT_EQ(listeners.size(), 5u) << "a page cannot unlisten another view's listener";
        listeners.remove("closed", a, "main");
        EXPECT_EQ(listeners.size(), 5u) << "nor one of another event under its identifier";
        listeners.remove("saved", a, "main");
        // The second removal finds nothing and must do no harm: the count drops from 5 to 4, not
        // to 3.
        listeners.remove("saved", a, "main");
        EXPECT_EQ(listeners.reached_by("saved", window("main"))[0].ids, (std::vector { b }));
        EXPECT_EQ(listeners.size(), 4u);
    }

    // The bound is per document: a page that fills it can make room by
    // unlistening, and neither the next document nor another web view
    // inherits its count.
    TEST(Listeners, EachDocumentHoldsABoundedNumber)
    {
        Listeners listeners;
        std::vector<std::uint32_t> held;
        // The last argument is the document's number. This fills document 1 of the main view
        // exactly to the bound, so the next listen from it is the first to be refused.
        for (std::size_t i = 0; i < Listeners::max_per_document; ++i)
            held.push_back(listeners.add("tick", any(), "main", 1, 1).value());

        auto refused = listeners.add("tick", any(), "main", 1, 1);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, too_many_listeners());
        EXPECT_EQ(listeners.size(), Listeners::max_per_document) << "a refused listen leaves nothing behind";

        EXPECT_TRUE(listeners.add("tick", any(), "settings", 1, 1).has_value()) << "another web view";
        EXPECT_TRUE(listeners.add("tick", any(), "main", 1, 2).has_value()) << "another document";

        // One removal frees one place: the next listen succeeds and the one after it is refused
        // again.
        listeners.remove("tick", held.back(), "main");
        EXPECT_TRUE(listeners.add("tick", any(), "main", 1, 1).has_value()) << "unlistening makes room";
        EXPECT_FALSE(listeners.add("tick", any(), "main", 1, 1).has_value());

        // Drops what documents 1 and 2 of the main view still hold, as neither is document 3. The
        // settings view's listener also belongs to a document numbered 1 but stays, since the
        // numbers are compared within the named view only.
        listeners.keep_only_document("main", 3);
        EXPECT_EQ(listeners.size(), 1u) << "only the settings view's listener is left";
        EXPECT_TRUE(listeners.add("tick", any(), "main", 1, 3).has_value());
    }

} // namespace
} // namespace pavo::runtime::event
