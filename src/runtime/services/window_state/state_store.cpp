/*
 * Keeps window states by label and moves values both ways between that cache and live windows. A
 * restore writes the cached state to the window through apply, marks the label as tracked and
 * notes what it asked for. Moves and resizes are then dropped by caused_by_restore until the
 * window shows that or the deadline passes; later ones update the cache entry. Saving goes through
 * collect, which reads the live windows again before it hands out a copy.
 */
#include "runtime/services/window_state/state_store.h"

#include "runtime/window.h"

#include <array>
#include <cstdint>
#include <utility>

namespace pavo::runtime::window_state {
namespace {

    // Queries in the event handlers count a failure as false.
    bool or_false(Result<bool> const& answer)
    {
        return answer.value_or(false);
    }

    // A failed query counts as not showing the value, so the restore stays unsettled until a later
    // event or the deadline.
    template<class T> bool shows(Result<T> const& answer, T const& asked)
    {
        return answer && *answer == asked;
    }

    // Every query must succeed before a state is built, so the caller never caches a half-read
    // one. prev_x and prev_y stay 0, as nothing is known yet of an earlier place.
    Result<WindowState> current_state(Window const& window)
    {
        auto const size = window.inner_size();
        if (!size)
            return std::unexpected(size.error());
        auto const position = window.outer_position();
        if (!position)
            return std::unexpected(position.error());
        auto const maximized = window.is_maximized();
        if (!maximized)
            return std::unexpected(maximized.error());
        auto const visible = window.is_visible();
        if (!visible)
            return std::unexpected(visible.error());
        auto const decorated = window.is_decorated();
        if (!decorated)
            return std::unexpected(decorated.error());
        auto const fullscreen = window.is_fullscreen();
        if (!fullscreen)
            return std::unexpected(fullscreen.error());
        WindowState state;
        state.width = size->width;
        state.height = size->height;
        state.x = position->x;
        state.y = position->y;
        state.maximized = *maximized;
        state.visible = *visible;
        state.decorated = *decorated;
        state.fullscreen = *fullscreen;
        return state;
    }

} // namespace

bool rectangle_touches_monitor(WindowState const& state, Monitor const& monitor)
{
    // 64-bit so that a position near the end of the 32-bit range plus a width
    // cannot wrap round onto a monitor.
    std::int64_t const left = monitor.position.x;
    std::int64_t const top = monitor.position.y;
    std::int64_t const right = left + monitor.size.width;
    std::int64_t const bottom = top + monitor.size.height;
    std::int64_t const x0 = state.x;
    std::int64_t const y0 = state.y;
    std::int64_t const x1 = x0 + state.width;
    std::int64_t const y1 = y0 + state.height;
    std::array<std::pair<std::int64_t, std::int64_t>, 4> const corners { { { x0, y0 }, { x1, y0 }, { x0, y1 },
        { x1, y1 } } };
    // With two 1920x1080 monitors side by side, a corner at x 1920 fails cx < right on the left
    // one and passes cx >= left on the other, so no point belongs to both.
    for (auto const& [cx, cy] : corners) {
        if (cx >= left && cx < right && cy >= top && cy < bottom)
            return true;
    }
    return false;
}

Result<void> update_from_window(Window const& window, StateFlags flags, WindowState& state)
{
    // Answers gather in a copy that is assigned back only at the end; this is how an early return
    // leaves the caller's state whole.
    WindowState next = state;
    bool maximized = false;
    bool minimized = false;
    // Size and position need this answer too, to decide whether the geometry may be read. With
    // only those two flags set, the window is asked but next.maximized keeps its old value.
    if (has_any(flags, StateFlags::Size | StateFlags::Position | StateFlags::Maximized)) {
        auto const answer = window.is_maximized();
        if (!answer)
            return std::unexpected(answer.error());
        maximized = *answer;
    }
    if (has_any(flags, StateFlags::Size | StateFlags::Position)) {
        auto const answer = window.is_minimized();
        if (!answer)
            return std::unexpected(answer.error());
        minimized = *answer;
    }
    if (has_any(flags, StateFlags::Maximized))
        next.maximized = maximized;
    if (has_any(flags, StateFlags::Fullscreen)) {
        auto const answer = window.is_fullscreen();
        if (!answer)
            return std::unexpected(answer.error());
        next.fullscreen = *answer;
    }
    if (has_any(flags, StateFlags::Decorations)) {
        auto const answer = window.is_decorated();
        if (!answer)
            return std::unexpected(answer.error());
        next.decorated = *answer;
    }
    if (has_any(flags, StateFlags::Visible)) {
        auto const answer = window.is_visible();
        if (!answer)
            return std::unexpected(answer.error());
        next.visible = *answer;
    }
    // A maximised or minimised window's geometry is not the one to come back
    // to; the events recorded before it are.
    bool const normal = !maximized && !minimized;
    if (has_any(flags, StateFlags::Size) && normal) {
        auto const size = window.inner_size();
        if (!size)
            return std::unexpected(size.error());
        // A window on its way out may report 0; keep the size it had.
        if (size->width > 0 && size->height > 0) {
            next.width = size->width;
            next.height = size->height;
        }
    }
    // prev_x and prev_y are left alone here; on_moved is what shifts them.
    if (has_any(flags, StateFlags::Position) && normal) {
        auto const position = window.outer_position();
        if (!position)
            return std::unexpected(position.error());
        next.x = position->x;
        next.y = position->y;
    }
    state = next;
    return {};
}

StateStore::StateStore(StateMap states, Clock clock)
    : m_cache(std::move(states))
    , m_clock(std::move(clock))
{
}

// Only the cache is replaced: tracked labels and restores still settling are kept.
void StateStore::reset(StateMap states)
{
    m_cache = std::move(states);
}

Result<void> StateStore::restore(Window& window, StateFlags flags)
{
    // Covers events delivered from inside the window calls below, before any Settling entry
    // exists. The flag is not per label, so while it is set the moves and resizes of every window
    // are ignored.
    m_restoring = true;
    // The destructor clears the flag on every way out. Left set, it would make caused_by_restore
    // swallow all later moves and resizes.
    struct Done {
        bool& restoring;
        ~Done() { restoring = false; }
    } const done { m_restoring };

    std::string const& label = window.label();
    Result<void> outcome;
    auto const found = m_cache.find(label);
    if (found != m_cache.end() && !is_default(found->second)) {
        Settling asked;
        // A state saved as maximised is taken to hold the maximised place in x and y. Starting
        // with true keeps the next move of the still maximised window from overwriting the saved
        // prev_x and prev_y.
        m_placed_while_maximized[label] = found->second.maximized;
        outcome = apply(window, found->second, flags, asked);
        // The time counts from after the calls return, so a slow restore does not use up its own
        // limit. This runs after a failed apply as well, because the steps before the failure may
        // still cause events.
        asked.deadline = m_clock() + restore_settle_limit;
        if (asked.position || asked.size || asked.maximized || asked.fullscreen)
            m_settling.insert_or_assign(label, asked);
    } else {
        auto const state = current_state(window);
        if (state) {
            // A window seen for the first time is recorded whole, then shown and focused, whatever
            // the flags say.
            m_cache.insert_or_assign(label, *state);
            outcome = window.show();
            if (outcome)
                outcome = window.set_focus();
        } else {
            outcome = std::unexpected(state.error());
        }
    }
    // Gives the label an entry even when reading the window failed, so that collect, which walks
    // the cache, covers it from now on. An existing entry is not touched.
    m_cache.try_emplace(label);
    m_tracked.insert(label);
    return outcome;
}

// Position and size go before maximising, so that they are the normal geometry the window returns
// to; showing comes last, so that it appears already in place. Each field of `asked` is set only
// after its call succeeded, so after a failure it names just what the window was really asked for.
Result<void> StateStore::apply(Window& window, WindowState const& state, StateFlags flags, Settling& asked)
{
    if (has_any(flags, StateFlags::Decorations)) {
        if (auto r = window.set_decorations(state.decorated ? Decorations::Shown : Decorations::Hidden); !r)
            return r;
    }
    if (has_any(flags, StateFlags::Position)) {
        auto const monitors = window.available_monitors();
        if (!monitors)
            return std::unexpected(monitors.error());
        // A maximised state with x 0, y 0, prev_x 300 and prev_y 200 is placed at 300, 200, ready
        // to be maximised from there.
        PhysicalPosition const target
            = state.maximized ? PhysicalPosition { state.prev_x, state.prev_y } : PhysicalPosition { state.x, state.y };
        for (Monitor const& monitor : *monitors) {
            // A saved place that touches no present monitor is not applied, and asked.position
            // stays empty, so nothing waits for it. A window that spans two monitors is sent to
            // the same target twice, which changes nothing.
            if (!rectangle_touches_monitor(state, monitor))
                continue;
            if (auto r = window.set_outer_position(target); !r)
                return r;
            asked.position = target;
        }
    }
    if (has_any(flags, StateFlags::Size)) {
        if (auto r = window.set_inner_size({ state.width, state.height }); !r)
            return r;
        asked.size = PhysicalSize { state.width, state.height };
    }
    if (has_any(flags, StateFlags::Maximized) && state.maximized) {
        if (auto r = window.maximize(); !r)
            return r;
        asked.maximized = true;
    }
    if (has_any(flags, StateFlags::Fullscreen)) {
        if (auto r = window.set_fullscreen(state.fullscreen ? FullScreen::On : FullScreen::Off); !r)
            return r;
        // Only entering full screen is waited for. With false, caused_by_restore goes on to judge
        // by maximised or by place and size.
        asked.fullscreen = state.fullscreen;
    }
    if (has_any(flags, StateFlags::Visible) && state.visible) {
        if (auto r = window.show(); !r)
            return r;
        if (auto r = window.set_focus(); !r)
            return r;
    }
    return {};
}

bool StateStore::is_tracked(std::string_view label) const
{
    return m_tracked.contains(label);
}

bool StateStore::caused_by_restore(Window const& window)
{
    if (m_restoring)
        return true;
    auto const settling = m_settling.find(window.label());
    if (settling == m_settling.end())
        return false;
    Settling const& asked = settling->second;
    // A window manager may never grant what was asked. Past the deadline this very event counts as
    // the user's, and the window is followed again.
    if (m_clock() >= asked.deadline) {
        m_settling.erase(settling);
        return false;
    }
    // A maximised or full-screen window's place and size are the screen's,
    // so the mode alone shows that the restore has arrived.
    bool arrived = false;
    // Full screen is tested first because a state may hold both modes and apply sets this one
    // last.
    if (asked.fullscreen)
        arrived = or_false(window.is_fullscreen());
    else if (asked.maximized)
        arrived = or_false(window.is_maximized());
    else
        arrived = (!asked.position || shows(window.outer_position(), *asked.position))
            && (!asked.size || shows(window.inner_size(), *asked.size));
    // The event that shows the asked-for geometry is the restore's last one.
    if (arrived)
        m_settling.erase(settling);
    return true;
}

void StateStore::on_moved(Window& window, PhysicalPosition position)
{
    // caused_by_restore has to come first: it also removes finished or expired entries, which the
    // short circuit would otherwise skip for a minimised window.
    if (caused_by_restore(window) || or_false(window.is_minimized()))
        return;
    if (!is_tracked(window.label()))
        return;
    WindowState& state = m_cache[window.label()];
    // Toolkits repeat the same position; only a real move may shift the
    // previous position, which a maximised window is restored to.
    if (state.x == position.x && state.y == position.y)
        return;
    // A window manager may move a window more than once while maximising it;
    // only the first of those moves leaves a place the user chose.
    bool const maximized = or_false(window.is_maximized());
    bool& placed_by_maximising = m_placed_while_maximized[window.label()];
    // A window at 300, 200 is maximised and moves to 0, 0: the flag is still false, so prev
    // becomes 300, 200 and the flag turns true. A second move to 0, 28 while maximised changes
    // only x and y. Once the window is no longer maximised, the next move shifts prev again.
    if (!(maximized && placed_by_maximising)) {
        state.prev_x = state.x;
        state.prev_y = state.y;
    }
    state.x = position.x;
    state.y = position.y;
    placed_by_maximising = maximized;
}

void StateStore::on_resized(Window& window, PhysicalSize size)
{
    if (caused_by_restore(window))
        return;
    // Only a decorated, resizable window can be maximised in the sense that
    // matters here: its size then is the screen's, not the user's.
    bool const can_count_as_maximized = or_false(window.is_decorated()) && or_false(window.is_resizable());
    // An undecorated or fixed-size window that reports itself maximised still has its size
    // recorded.
    bool const maximized = can_count_as_maximized && or_false(window.is_maximized());
    if (maximized || or_false(window.is_minimized()))
        return;
    if (!is_tracked(window.label()))
        return;
    WindowState& state = m_cache[window.label()];
    state.width = size.width;
    state.height = size.height;
}

// Reads the window while it still exists. Once it is gone, collect can no longer refresh its
// entry, and what was stored here is what gets saved.
void StateStore::on_close_requested(Window& window)
{
    if (!is_tracked(window.label()))
        return;
    // Failures are dropped: what the events recorded stays.
    (void)update_from_window(window, StateFlags::All, m_cache[window.label()]);
}

Result<StateMap> StateStore::collect(WindowLookup const& lookup, StateFlags flags)
{
    for (auto& [label, state] : m_cache) {
        Window const* window = lookup(label);
        // A closed window keeps its last recorded state and stays in the returned map, so it can
        // be restored the next time it opens.
        if (!window)
            continue;
        // Entries earlier in label order have already been refreshed in the cache when a later one
        // fails; only the returned map is withheld.
        if (auto r = update_from_window(*window, flags, state); !r)
            return std::unexpected(r.error());
    }
    return m_cache;
}

StateMap StateStore::snapshot() const
{
    return m_cache;
}

} // namespace pavo::runtime::window_state
