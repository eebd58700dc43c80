#pragma once

#include "runtime/geometry.h"
#include "runtime/result.h"
#include "runtime/services/window_state/state_flags.h"
#include "runtime/services/window_state/window_state.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pavo::runtime {
class Window;
}

namespace pavo::runtime::window_state {

// Finds a live window by label; null when it is gone.
using WindowLookup = std::function<Window*(std::string_view label)>;

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// How long a restore may take to show on screen. A toolkit reports the place
// and size a restore asked for some time after it returns, passing through
// geometry the user never chose (the first-map size, the window manager's
// first placement); until the window shows what was asked for, or this long
// has passed, its moves and resizes are the restore's own.
inline constexpr std::chrono::seconds restore_settle_limit { 10 };

// The in-memory side of the store: the cache of states by label and the rules
// for giving a window its state back and following it afterwards. It knows
// windows only through runtime::Window, so every rule runs against a fake.
//
// A main-thread object, like every service: no call needs a lock. The moves
// and resizes a restore causes are not recorded, whether the toolkit reports
// them while the restore runs or afterwards.
class StateStore {
public:
    explicit StateStore(StateMap states = {}, Clock clock = std::chrono::steady_clock::now);

    // Replaces the whole cache, as loading the file at setup does.
    void reset(StateMap states);

    // Gives the window its cached state, or records its current state when the
    // cache has none (or only the default). The first failing window operation
    // ends the restore and is returned; the window is tracked either way.
    Result<void> restore(Window& window, StateFlags flags);

    // Event rules for tracked windows; untracked windows are ignored.
    void on_moved(Window& window, PhysicalPosition position);
    void on_resized(Window& window, PhysicalSize size);
    void on_close_requested(Window& window);

    // Refreshes the cached state of every label whose window still exists and
    // returns the whole cache, or the first failure (then nothing should be
    // written).
    Result<StateMap> collect(WindowLookup const& lookup, StateFlags flags);

    StateMap snapshot() const;

private:
    // What a restore asked of a window, until the window shows it.
    struct Settling {
        std::optional<PhysicalPosition> position;
        std::optional<PhysicalSize> size;
        bool maximized = false;
        bool fullscreen = false;
        std::chrono::steady_clock::time_point deadline;
    };

    StateMap m_cache;
    std::set<std::string, std::less<>> m_tracked;
    std::map<std::string, Settling, std::less<>> m_settling;
    // Whether a label's cached position was taken while the window was maximised.
    std::map<std::string, bool, std::less<>> m_placed_while_maximized;
    Clock m_clock;
    bool m_restoring = false;

    Result<void> apply(Window& window, WindowState const& state, StateFlags flags, Settling& asked);
    bool is_tracked(std::string_view label) const;
    // Whether an event of this window comes from a restore: one running now,
    // or one the window has not finished showing.
    bool caused_by_restore(Window const& window);
};

// Reads the aspects in `flags` from a live window into `state`. The first
// failing query ends the update; `state` is then left untouched.
Result<void> update_from_window(Window const& window, StateFlags flags, WindowState& state);

// Whether any corner of the saved rectangle lies on the monitor (left and top
// edges count as inside, right and bottom edges do not).
bool rectangle_touches_monitor(WindowState const& state, Monitor const& monitor);

} // namespace pavo::runtime::window_state
