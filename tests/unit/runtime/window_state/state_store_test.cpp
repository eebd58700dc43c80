/*
 * Drives StateStore and update_from_window against a fake window that logs the operations asked of
 * it and fails the calls named in its failing set. Restore turns a cached state into an ordered
 * series of window operations; the event handlers, collect and update_from_window turn window
 * readings back into cached state. Between the two lies a settling phase: after saved geometry has
 * been requested, reports are ignored until the window shows it or restore_settle_limit has passed
 * on the store's clock. Tests that play the user's moves therefore report the restored geometry
 * first, then read the outcome through snapshot.
 */
#include "runtime/services/window_state/state_store.h"
#include "support/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>

namespace pavo::runtime::window_state {
namespace {

    using test::FakeWindow;
    using Log = std::vector<std::string>;

    // The current place (100,80) and the previous place (60,50) differ on both axes, so an
    // expected value shows which pair was used. The fields left alone keep their defaults:
    // decorated, visible, neither maximized nor full screen.
    WindowState saved_state()
    {
        WindowState s;
        s.width = 1000;
        s.height = 700;
        s.x = 100;
        s.y = 80;
        s.prev_x = 60;
        s.prev_y = 50;
        return s;
    }

    StateStore store_with(WindowState const& state)
    {
        return StateStore(StateMap { { "main", state } });
    }

    // Returns a copy, so a state read earlier in a test does not follow later events; tests call
    // this again after each change.
    WindowState cached(StateStore const& store, std::string const& label = "main")
    {
        return store.snapshot().at(label);
    }

    // Comparing the whole log pins the order and also rules out extra calls. Size and position
    // come before maximize, so the window has its normal geometry underneath, and focus is
    // requested only along with show.
    TEST(Restore, AppliesEveryAspectInOrder)
    {
        struct Case {
            char const* name;
            WindowState state;
            Log expected;
        };
        WindowState normal = saved_state();
        WindowState maximized = saved_state();
        maximized.maximized = true;
        WindowState bare = saved_state();
        bare.decorated = false;
        bare.fullscreen = true;
        bare.visible = false;
        Case const cases[] = {
            { "normal", normal,
                { "decorations(shown)", "position(100,80)", "size(1000x700)", "fullscreen(off)", "show",
                    "set_focus" } },
            // A maximised window goes back to where it was before it was maximised,
            // so that un-maximising lands there.
            { "maximized", maximized,
                { "decorations(shown)", "position(60,50)", "size(1000x700)", "maximize", "fullscreen(off)", "show",
                    "set_focus" } },
            // Saved hidden: the window stays as it was created.
            { "undecorated full screen hidden", bare,
                { "decorations(hidden)", "position(100,80)", "size(1000x700)", "fullscreen(on)" } },
        };
        for (auto const& c : cases) {
            // A fresh store and window for each case, because both the log and the store's
            // tracking of the window would carry over.
            StateStore store = store_with(c.state);
            FakeWindow window;
            EXPECT_TRUE(store.restore(window, StateFlags::All)) << c.name;
            EXPECT_EQ(window.log, c.expected) << c.name;
            EXPECT_EQ(cached(store), c.state) << c.name << ": restoring must not change the cache";
        }
    }

    TEST(Restore, AppliesOnlyTheRequestedAspects)
    {
        WindowState state = saved_state();
        // Being maximized makes the Position case use the previous place (60,50) instead of
        // (100,80). It also lets the Size case prove that maximize is not called unless its own
        // flag is given.
        state.maximized = true;
        struct Case {
            StateFlags flags;
            Log expected;
        };
        Case const cases[] = {
            { StateFlags::None, {} },
            { StateFlags::Size, { "size(1000x700)" } },
            { StateFlags::Position | StateFlags::Maximized, { "position(60,50)", "maximize" } },
            { StateFlags::Visible | StateFlags::Decorations, { "decorations(shown)", "show", "set_focus" } },
            { StateFlags::Fullscreen, { "fullscreen(off)" } },
        };
        for (auto const& c : cases) {
            StateStore store = store_with(state);
            FakeWindow window;
            EXPECT_TRUE(store.restore(window, c.flags));
            // The flags are cast to a number so that a failure message can print which case it
            // was.
            EXPECT_EQ(window.log, c.expected) << static_cast<int>(c.flags);
        }
    }

    // The saved place is applied once for each monitor that holds a corner of the window
    // rectangle. Left and top edges belong to a monitor, right and bottom edges do not. The right
    // corners lie at x + width: with x = -800 and width 800 they land on 0, which is inside, while
    // left corners at 1920 are outside a monitor 1920 wide.
    TEST(Restore, PositionNeedsACornerOnAMonitor)
    {
        // Monitors side by side: [0, 1920) x [0, 1080) and [1920, 3200) x [0, 1024).
        std::vector<Monitor> const two { Monitor {
                                             "left", { 0, 0 }, { 1920, 1080 }, 1.0, { { 0, 0 }, { 1920, 1080 } } },
            Monitor { "right", { 1920, 0 }, { 1280, 1024 }, 1.0, { { 1920, 0 }, { 1280, 1024 } } } };
        std::vector<Monitor> const one { two[0] };
        struct Case {
            char const* name;
            std::vector<Monitor> monitors;
            std::int32_t x, y;
            std::uint32_t width, height;
            // A count, not a yes or no: at x = 1500 with width 800 the left corners are on the
            // left monitor and the right corners, at 2300, on the right one, so the same move is
            // requested twice.
            int expected_moves;
        };
        // These limits force the corner sums beyond 32 bits. For the far left case the true sum is
        // -2147483648 + 2147483748 = 100, which is on the monitor. Its width does not fit a signed
        // 32-bit integer, so converting it to one before adding would go wrong as well.
        constexpr auto int_max = std::numeric_limits<std::int32_t>::max();
        constexpr auto int_min = std::numeric_limits<std::int32_t>::min();
        // A window can cover a monitor and still have no corner on it: from (-10,-10) with
        // 3000x2000 the far corner is (2990,1990), outside 1920x1080 like the other three, so no
        // move is made.
        Case const cases[] = {
            { "inside one monitor", one, 100, 100, 800, 600, 1 },
            { "top-left corner on the left and top edges", one, 0, 0, 800, 600, 1 },
            { "only the bottom-right corner inside", one, -700, -500, 800, 600, 1 },
            { "only the top-right corner inside", one, -700, 500, 800, 600, 1 },
            { "only the bottom-left corner inside", one, 1000, -500, 800, 600, 1 },
            { "right corners on the monitor's left edge", one, -800, 100, 800, 600, 1 },
            { "bottom corners on the monitor's top edge", one, 100, -600, 800, 600, 1 },
            { "left corners on the monitor's right edge", one, 1920, 100, 800, 600, 0 },
            { "top corners on the monitor's bottom edge", one, 100, 1080, 800, 600, 0 },
            { "around the monitor, no corner inside", one, -10, -10, 3000, 2000, 0 },
            { "on a monitor that is gone", one, 2500, 100, 800, 600, 0 },
            { "same place with the monitor attached", two, 2500, 100, 800, 600, 1 },
            { "a corner on each of two monitors", two, 1500, 100, 800, 600, 2 },
            { "no monitor at all", {}, 100, 100, 800, 600, 0 },
            // In 32 bits, int_max + 2147483749 would wrap round to 100, on the monitor.
            { "far right: x + width must not wrap round", one, int_max, 0, 2147483749U, 600, 0 },
            { "far left: the right corners reach the monitor", one, int_min, 0, 2147483748U, 600, 1 },
        };
        for (auto const& c : cases) {
            WindowState state = saved_state();
            state.x = c.x;
            state.y = c.y;
            state.width = c.width;
            state.height = c.height;
            StateStore store = store_with(state);
            FakeWindow window;
            // The monitors have to be in place before restore, which asks the window for them when
            // it decides about the position.
            window.monitors = c.monitors;
            EXPECT_TRUE(store.restore(window, StateFlags::All)) << c.name;
            std::string const move = "position(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
            // Counts the exact log entry, since a plain search could not tell one move from two.
            // The state is not maximized, so the current place is the one to look for.
            EXPECT_EQ(std::count(window.log.begin(), window.log.end(), move), c.expected_moves) << c.name;
            // Whatever happens to the place, the size still applies.
            std::string const resize = "size(" + std::to_string(c.width) + "x" + std::to_string(c.height) + ")";
            EXPECT_NE(std::find(window.log.begin(), window.log.end(), resize), window.log.end()) << c.name;
        }
    }

    // Operations run in order and the first error is returned, so nothing after the size is
    // attempted: no full screen change, no show, no focus. The earlier decorations and position
    // calls are not undone. Tracking must survive the error, or later user changes to this window
    // would be lost.
    TEST(Restore, FirstFailingOperationEndsTheRestoreButTheWindowIsTracked)
    {
        StateStore store = store_with(saved_state());
        FakeWindow window;
        window.failing = { "size" };
        auto const outcome = store.restore(window, StateFlags::All);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().message, "size(1000x700) failed");
        EXPECT_EQ(window.log, (Log { "decorations(shown)", "position(100,80)", "size(1000x700) failed" }));

        // The move it asked for still arrives; after it the window is followed.
        window.position = { 100, 80 };
        // This report matches the requested place, so it ends the settling phase and leaves the
        // cache as it was. The next one, (5,6), is then recorded as a change by the user.
        store.on_moved(window, window.position);
        window.position = { 5, 6 };
        store.on_moved(window, window.position);
        EXPECT_EQ(cached(store).x, 5);

        // The monitor query comes after the decorations and before the move. When it fails,
        // restore stops there, so decorations are the one operation in the log.
        StateStore no_monitors = store_with(saved_state());
        FakeWindow blind;
        blind.failing = { "available_monitors" };
        EXPECT_FALSE(no_monitors.restore(blind, StateFlags::All));
        EXPECT_EQ(blind.log, (Log { "decorations(shown)" }));
    }

    // An entry equal to a default WindowState counts as nothing saved. Restore then works the
    // other way round: it reads the window into the cache and applies no geometry, then shows and
    // focuses the window even though the reading said hidden.
    TEST(Restore, NoStateOrTheDefaultStateRecordsTheWindowAndShowsIt)
    {
        struct Case {
            char const* name;
            StateMap states;
        };
        Case const cases[] = {
            { "empty cache", {} },
            { "default state", { { "main", WindowState {} } } },
            { "state of another window only", { { "other", saved_state() } } },
        };
        for (auto const& c : cases) {
            StateStore store(c.states);
            FakeWindow window;
            window.size = { 1280, 860 };
            window.position = { 40, 30 };
            window.visible = false;
            window.fullscreen = true;
            EXPECT_TRUE(store.restore(window, StateFlags::All)) << c.name;
            EXPECT_EQ(window.log, (Log { "show", "set_focus" })) << c.name;
            // Visible stays false because the window is read before it is shown. The previous
            // place is not taken from the window, so prev_x and prev_y keep their defaults.
            WindowState expected;
            expected.width = 1280;
            expected.height = 860;
            expected.x = 40;
            expected.y = 30;
            expected.visible = false;
            expected.fullscreen = true;
            EXPECT_EQ(cached(store), expected) << c.name;
        }
    }

    // Recording is all or nothing: with outer_position failing, none of the other readings reach
    // the cache, yet the label gets a default entry. That entry and the tracking let the next
    // event be recorded.
    TEST(Restore, FailedRecordingLeavesTheDefaultStateAndTracksTheWindow)
    {
        StateStore store;
        FakeWindow window;
        window.failing = { "outer_position" };
        EXPECT_FALSE(store.restore(window, StateFlags::All));
        EXPECT_TRUE(window.log.empty()) << "nothing is shown after a failure";
        EXPECT_EQ(cached(store), WindowState {});

        window.failing.clear();
        // No geometry was requested, so there is nothing to settle and the very first resize is
        // taken.
        store.on_resized(window, { 900, 600 });
        EXPECT_EQ(cached(store).width, 900U);
    }

    // The hooks call back into the store from inside set_position and set_size, so restore must
    // cope with its own event handlers running halfway through. Being maximized makes the check
    // sharp: the requested place is (60,50), and recording it would overwrite the cached (100,80)
    // and shift that into the previous place.
    TEST(Restore, OwnMovesAndResizesAreNotRecorded)
    {
        WindowState state = saved_state();
        state.maximized = true;
        StateStore store = store_with(state);
        FakeWindow window;
        // A toolkit may report the restore's own requests straight away, while
        // the restore still runs.
        window.on_set_position = [&](PhysicalPosition p) { store.on_moved(window, p); };
        window.on_set_size = [&](PhysicalSize s) { store.on_resized(window, s); };
        EXPECT_TRUE(store.restore(window, StateFlags::All));
        EXPECT_EQ(cached(store), state);
    }

    // A clock the test moves by hand.
    struct ManualClock {
        std::chrono::steady_clock::time_point now {};
        // The returned function holds a pointer to this object, so the ManualClock must outlive
        // the store it is given to and must not be moved. Changes to now are seen at the store's
        // next reading.
        Clock clock()
        {
            return [this] { return now; };
        }
    };

    // What a real toolkit does: it reports the geometry only after the restore
    // has returned, and passes through places and sizes on the way (the
    // first-map size, the window manager's first placement).
    TEST(Restore, LateReportsOfTheRestoreAreNotRecorded)
    {
        struct Step {
            PhysicalPosition position;
            PhysicalSize size;
            bool maximized = false;
        };
        struct Case {
            char const* name;
            bool maximized;
            std::vector<Step> reports;
        };
        // In the normal case the second step has the right place but still the old size 1280x860,
        // so a matching place alone must not end the wait. In the maximised case the last step
        // shows neither the requested place nor size; there it is the maximized flag that tells
        // the restore has arrived, and (0,0) with 1920x1050 must stay out of the cache.
        WindowState state = saved_state();
        Case const cases[] = {
            { "normal", false,
                { { { 0, 0 }, { 1280, 860 } }, { { 100, 80 }, { 1280, 860 } }, { { 100, 80 }, { 1000, 700 } } } },
            { "maximised", true,
                { { { 0, 0 }, { 1280, 860 } }, { { 60, 50 }, { 1000, 700 } }, { { 0, 0 }, { 1920, 1050 }, true } } },
        };
        for (auto const& c : cases) {
            state.maximized = c.maximized;
            ManualClock time;
            StateStore store(StateMap { { "main", state } }, time.clock());
            FakeWindow window;
            ASSERT_TRUE(store.restore(window, StateFlags::All)) << c.name;
            for (Step const& step : c.reports) {
                window.position = step.position;
                window.size = step.size;
                window.maximized = step.maximized;
                // The reports come 300, 600 and 900 ms after the restore. The test relies on
                // restore_settle_limit being longer than that; otherwise the maximised geometry
                // would be recorded as a user change.
                time.now += std::chrono::milliseconds(300);
                store.on_moved(window, step.position);
                store.on_resized(window, step.size);
            }
            EXPECT_EQ(cached(store), state) << c.name;

            // Once the window shows what was asked for, the user's own changes count.
            window.maximized = false;
            // Both cases end with the same check because the cache still holds x = 100: the move
            // to 300 shifts that 100 into prev_x, whatever was reported in between.
            window.position = { 300, 200 };
            store.on_moved(window, window.position);
            EXPECT_EQ(cached(store).x, 300) << c.name;
            EXPECT_EQ(cached(store).prev_x, state.x) << c.name;
        }
    }

    // The limit keeps a window manager that overrules the request from blocking the recording for
    // good. One millisecond before the limit a report is still dropped; exactly at the limit it
    // counts.
    TEST(Restore, AWindowThatNeverShowsTheRestoreIsFollowedAfterTheLimit)
    {
        ManualClock time;
        StateStore store(StateMap { { "main", saved_state() } }, time.clock());
        FakeWindow window;
        ASSERT_TRUE(store.restore(window, StateFlags::All));
        // The window manager kept its own size: the restore never arrives.
        window.size = { 1200, 800 };
        time.now += restore_settle_limit - std::chrono::milliseconds(1);
        store.on_resized(window, window.size);
        EXPECT_EQ(cached(store).width, 1000U);
        // The limit runs from the restore and not from the latest report: the ignored resize one
        // millisecond earlier did not start a new wait.
        time.now += std::chrono::milliseconds(1);
        store.on_resized(window, window.size);
        EXPECT_EQ(cached(store).width, 1200U);
    }

    // A window that has been restored and has settled, so the next event counts as the user's.
    // Place and size are both set before the single on_moved, which must find everything as
    // requested to end the wait. That matters because store_with passes no manual clock, so a test
    // could not let the limit expire by hand.
    struct Tracked {
        StateStore store = store_with(saved_state());
        FakeWindow window;
        Tracked()
        {
            EXPECT_TRUE(store.restore(window, StateFlags::All));
            // The toolkit reports the restored geometry; from here on the user moves.
            window.position = { saved_state().x, saved_state().y };
            window.size = { saved_state().width, saved_state().height };
            store.on_moved(window, window.position);
            // Drops the entries left by the restore, so that a test starts with an empty log.
            window.log.clear();
        }
    };

    // Each real change of place copies the old current pair into the previous pair. The repeated
    // (300,200) must be skipped, or the previous place would become (300,200) too and the original
    // (100,80) would be gone.
    TEST(FollowWindow, MovesShiftThePreviousPosition)
    {
        Tracked t;
        t.store.on_moved(t.window, { 300, 200 });
        t.store.on_moved(t.window, { 300, 200 }); // toolkits repeat positions
        WindowState s = cached(t.store);
        EXPECT_EQ((std::array { s.x, s.y, s.prev_x, s.prev_y }), (std::array { 300, 200, 100, 80 }));

        t.store.on_moved(t.window, { 0, 0 });
        s = cached(t.store);
        EXPECT_EQ((std::array { s.x, s.y, s.prev_x, s.prev_y }), (std::array { 0, 0, 300, 200 }));

        // The pair shifts as a whole although x did not change: prev_x goes from 300 to 0 together
        // with prev_y. Shifting each axis by itself would leave (300,0), a place where the window
        // never was.
        t.store.on_moved(t.window, { 0, 40 }); // along one axis only
        s = cached(t.store);
        EXPECT_EQ((std::array { s.x, s.y, s.prev_x, s.prev_y }), (std::array { 0, 40, 0, 0 }));
    }

    TEST(FollowWindow, MaximisingInSeveralMovesKeepsThePlaceFromBefore)
    {
        Tracked t;
        t.store.on_moved(t.window, { 300, 200 });
        // The window manager passes through a place of its own on the way.
        t.window.maximized = true;
        // The first move while maximized shifts (300,200) into the previous place. The second
        // changes just the current place; a plain shift would store (-1,-1), and un-maximising
        // after a restart would land there.
        t.store.on_moved(t.window, { -1, -1 });
        t.store.on_moved(t.window, { 0, 0 });
        WindowState s = cached(t.store);
        EXPECT_EQ((std::array { s.x, s.y, s.prev_x, s.prev_y }), (std::array { 0, 0, 300, 200 }));

        // Un-maximised back, then moved by the user: the rule is the plain one again.
        t.window.maximized = false;
        t.store.on_moved(t.window, { 300, 200 });
        t.store.on_moved(t.window, { 350, 250 });
        s = cached(t.store);
        EXPECT_EQ((std::array { s.x, s.y, s.prev_x, s.prev_y }), (std::array { 350, 250, 300, 200 }));
    }

    // The arriving (0,0) is ignored, so (2,2) is the first move to be recorded while maximized.
    // Treated as the start of a maximise it would shift (100,80) into the previous place. The
    // store has to take a window restored maximized as already maximized, which keeps (60,50).
    TEST(FollowWindow, AWindowRestoredMaximisedKeepsItsPlaceFromBefore)
    {
        WindowState state = saved_state();
        state.maximized = true;
        StateStore store = store_with(state);
        FakeWindow window;
        ASSERT_TRUE(store.restore(window, StateFlags::All));
        window.maximized = true;
        store.on_moved(window, { 0, 0 }); // the restore arriving
        store.on_moved(window, { 2, 2 }); // the window manager adjusting it later
        WindowState s = cached(store);
        EXPECT_EQ((std::array { s.prev_x, s.prev_y }), (std::array { state.prev_x, state.prev_y }));
    }

    TEST(FollowWindow, MovesOfAMinimisedOrUntrackedWindowAreIgnored)
    {
        Tracked t;
        t.window.minimized = true;
        // A place far off every monitor, reported while minimized, must not be stored: at the next
        // restore no corner would lie on a monitor and the window would not be moved back.
        t.store.on_moved(t.window, { -32000, -32000 });
        EXPECT_EQ(cached(t.store), saved_state());

        // A failing query counts as "not minimised".
        t.window.failing = { "is_minimized" };
        t.store.on_moved(t.window, { 7, 8 });
        EXPECT_EQ(cached(t.store).x, 7);

        // This window never went through restore, so the store does not track it. All three
        // handlers must return without creating an entry for its label.
        FakeWindow stranger("other");
        t.store.on_moved(stranger, { 1, 2 });
        t.store.on_resized(stranger, { 3, 4 });
        t.store.on_close_requested(stranger);
        EXPECT_FALSE(t.store.snapshot().contains("other"));
    }

    // A window counts as maximised only if it is maximized, decorated and resizable at once, and a
    // failed query counts as a no. The size of a maximised or minimised window is skipped so that
    // the normal size from before remains available for the next restore.
    TEST(FollowWindow, ResizesAreRecordedUnlessMinimisedOrCountedAsMaximised)
    {
        struct Case {
            char const* name;
            bool decorated, resizable, maximized, minimized;
            std::set<std::string> failing;
            bool recorded;
        };
        Case const cases[] = {
            { "normal window", true, true, false, false, {}, true },
            { "maximised window", true, true, true, false, {}, false },
            { "maximised but undecorated: never counts as maximised", false, true, true, false, {}, true },
            { "maximised but not resizable: never counts as maximised", true, false, true, false, {}, true },
            { "minimised window", true, true, false, true, {}, false },
            { "maximised query fails: counts as not maximised", true, true, true, false, { "is_maximized" }, true },
            { "decorated query fails: cannot count as maximised", true, true, true, false, { "is_decorated" }, true },
            { "minimised query fails: counts as not minimised", true, true, false, true, { "is_minimized" }, true },
        };
        for (auto const& c : cases) {
            // The fixture restores and settles an ordinary window first; the flags and failing
            // queries are set afterwards, so they affect nothing but the resize under test.
            Tracked t;
            t.window.decorated = c.decorated;
            t.window.resizable = c.resizable;
            t.window.maximized = c.maximized;
            t.window.minimized = c.minimized;
            t.window.failing = c.failing;
            t.store.on_resized(t.window, { 1500, 900 });
            WindowState const s = cached(t.store);
            if (c.recorded)
                EXPECT_EQ((std::array { s.width, s.height }), (std::array { 1500U, 900U })) << c.name;
            else
                EXPECT_EQ(s, saved_state()) << c.name;
        }
    }

    // The fields are changed without sending events, so whatever ends up in the cache was read by
    // the close handler itself. Unlike a move, this reading does not shift places: x goes from 100
    // to 10 while prev_x stays 60.
    TEST(FollowWindow, CloseRequestedReadsTheWindow)
    {
        struct Case {
            char const* name;
            bool maximized, minimized;
            PhysicalSize size;
            WindowState expected;
        };
        WindowState normal = saved_state();
        normal.width = 1100;
        normal.height = 750;
        normal.x = 10;
        normal.y = 20;
        normal.fullscreen = true;
        normal.visible = false;
        // One zero dimension rejects the whole size: 0x750 keeps 1000x700 and does not give
        // 1000x750. The position is still taken from the window.
        WindowState keeps_size = normal;
        keeps_size.width = 1000;
        keeps_size.height = 700;
        // Maximised or minimised: the geometry recorded before stays.
        WindowState maximized = saved_state();
        maximized.maximized = true;
        maximized.fullscreen = true;
        maximized.visible = false;
        WindowState minimized = saved_state();
        minimized.fullscreen = true;
        minimized.visible = false;
        Case const cases[] = {
            { "normal window", false, false, { 1100, 750 }, normal },
            { "zero width keeps the old size", false, false, { 0, 750 }, keeps_size },
            { "zero height keeps the old size", false, false, { 1100, 0 }, keeps_size },
            { "maximised", true, false, { 1920, 1050 }, maximized },
            { "minimised", false, true, { 0, 0 }, minimized },
        };
        for (auto const& c : cases) {
            Tracked t;
            t.window.maximized = c.maximized;
            t.window.minimized = c.minimized;
            t.window.fullscreen = true;
            t.window.visible = false;
            t.window.size = c.size;
            t.window.position = { 10, 20 };
            t.store.on_close_requested(t.window);
            EXPECT_EQ(cached(t.store), c.expected) << c.name;
        }
    }

    // The state is written only once all queries have succeeded. Fullscreen is set to differ from
    // the saved state, so a version that stored values as it read them would leave a trace when a
    // later query fails.
    TEST(UpdateFromWindow, FirstFailingQueryLeavesTheStateUntouched)
    {
        for (char const* query : { "is_maximized", "is_minimized", "is_fullscreen", "is_decorated", "is_visible",
                 "inner_size", "outer_position" }) {
            FakeWindow window;
            window.failing = { query };
            window.fullscreen = true;
            WindowState state = saved_state();
            auto const outcome = update_from_window(window, StateFlags::All, state);
            ASSERT_FALSE(outcome) << query;
            EXPECT_EQ(outcome.error().message, std::string(query) + " failed");
            EXPECT_EQ(state, saved_state()) << query;
        }
    }

    TEST(UpdateFromWindow, ReadsOnlyTheRequestedAspects)
    {
        FakeWindow window;
        window.maximized = false;
        window.fullscreen = true;
        window.size = { 1200, 800 };
        window.position = { 1, 2 };
        // Queries for aspects that were not asked for are never made.
        window.failing = { "inner_size", "outer_position", "is_visible", "is_decorated", "is_minimized" };
        WindowState state = saved_state();
        ASSERT_TRUE(update_from_window(window, StateFlags::Fullscreen | StateFlags::Maximized, state));
        WindowState expected = saved_state();
        expected.fullscreen = true;
        EXPECT_EQ(state, expected);
    }

    // Live windows are read again, and a label without a window keeps its last known state, so
    // closed windows are not forgotten. The store has never restored "main" here: collect does not
    // depend on tracking.
    TEST(Collect, RefreshesLiveWindowsAndKeepsTheRest)
    {
        StateMap states { { "main", saved_state() }, { "gone", saved_state() } };
        StateStore store(states);
        FakeWindow main;
        main.size = { 1111, 777 };
        main.position = { 9, 9 };
        main.visible = true;
        // A null result is how the lookup says that no window with this label exists; "gone" takes
        // that path.
        auto lookup = [&](std::string_view label) -> Window* { return label == "main" ? &main : nullptr; };

        auto const collected = store.collect(lookup, StateFlags::All);
        ASSERT_TRUE(collected);
        EXPECT_EQ(collected->at("gone"), saved_state());
        EXPECT_EQ(collected->at("main").width, 1111U);
        EXPECT_EQ(collected->at("main").x, 9);
        // The refreshed states go into the store as well as to the caller, so the two must agree.
        EXPECT_EQ(store.snapshot(), *collected);

        // A failing live window makes the whole collect fail; the caller gets the error and no
        // partial map.
        main.failing = { "is_visible" };
        auto const failed = store.collect(lookup, StateFlags::All);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().message, "is_visible failed");
    }

} // namespace
} // namespace pavo::runtime::window_state
