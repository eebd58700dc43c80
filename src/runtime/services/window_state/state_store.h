#pragma once

#include "runtime/geometry.h"
#include "runtime/result.h"
#include "runtime/services/window_state/state_flags.h"
#include "runtime/services/window_state/window_state.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace pavo::runtime {
class Window;
}

namespace pavo::runtime::window_state {

// Finds a live window by label; null when it is gone.
using WindowLookup = std::function<Window*(std::string_view label)>;

// The in-memory side of the store: the cache of states by label and the rules
// for giving a window its state back and following it afterwards. It knows
// windows only through runtime::Window, so every rule runs against a fake.
//
// Every call is made on the main thread. The cache still has its own lock
// because page commands and hooks share it; the restoring lock marks the span
// of a restore so that the moves and resizes it causes are not recorded.
class StateStore {
public:
    explicit StateStore(StateMap states = {});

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
    mutable std::mutex m_cache_mutex;
    StateMap m_cache;
    std::set<std::string, std::less<>> m_tracked;
    std::mutex m_restoring;

    Result<void> apply(Window& window, WindowState const& state, StateFlags flags);
    bool is_tracked(std::string_view label) const;
    bool restoring_now();
};

// Reads the aspects in `flags` from a live window into `state`. The first
// failing query ends the update; `state` is then left untouched.
Result<void> update_from_window(Window const& window, StateFlags flags, WindowState& state);

// Whether any corner of the saved rectangle lies on the monitor (left and top
// edges count as inside, right and bottom edges do not).
bool rectangle_touches_monitor(WindowState const& state, Monitor const& monitor);

} // namespace pavo::runtime::window_state
