/*
 * Answers what a page asks about windows, each command going from a row of the table through
 * bridge::adapt to a handler. Plain reads share the query template, which finds the labelled
 * window, calls one Window method and turns the result into JSON with page_value. Reads that need
 * arguments or another shape have handlers of their own, and the commands that would change a
 * window mostly lead to one refusal. internal_toggle_maximize is the exception: it acts on the
 * window, after checking that the user may resize it.
 */
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/bridge/geometry_json.h"
#include "runtime/services/core/labelled_window.h"
#include "runtime/services/core/window/window_service.h"

#include <algorithm>
#include <cmath>

namespace pavo::runtime::window {
namespace {

    using bridge::Call;
    using bridge::Reply;

    constexpr std::string_view window_not_found = "window not found";

    // Finds the window a call is about. Handlers test this result before they use the pointer, so
    // an unknown label ends the command with window_not_found.
    Result<Window*> target(Call const& call)
    {
        return core::labelled_window(call, window_not_found);
    }

    // For exactly bool or double these plain overloads win over the template below. Another type,
    // even an int, takes the template and so needs a bridge::to_page_json that accepts it.
    nlohmann::json page_value(bool value)
    {
        return value;
    }
    nlohmann::json page_value(double value)
    {
        return value;
    }
    template<class T> nlohmann::json page_value(T const& value)
    {
        return bridge::to_page_json(value);
    }

    // A read of the labelled window, answered as the page reads it.
    template<auto Query> Reply query(WindowService&, Call const& call)
    {
        auto window = target(call);
        if (!window)
            return std::unexpected(window.error());
        // The parentheses around the ->* expression are required, since a call binds tighter than
        // ->*. Query must take no arguments and return a result that can be tested, dereferenced
        // and asked for its error.
        auto value = ((*window)->*Query)();
        if (!value)
            return std::unexpected(value.error());
        return page_value(*value);
    }

    Reply title(WindowService&, Call const& call)
    {
        auto window = target(call);
        if (!window)
            return std::unexpected(window.error());
        // Returned as it is, without the error test and page_value step that `query` applies.
        return (*window)->title();
    }

    // The inner area is the page's: the web view, without the menu bar above it.
    Reply inner_size(WindowService&, Call const& call)
    {
        auto window = target(call);
        if (!window)
            return std::unexpected(window.error());
        auto bounds = (*window)->webview_bounds();
        if (!bounds)
            return std::unexpected(bounds.error());
        // Only the size is sent. The matching position is the inner_position row, which reads
        // webview_screen_position, so both describe the web view and not the whole client area.
        return bridge::to_page_json(bounds->size);
    }

    Reply monitor_from_point(WindowService&, Call const& call)
    {
        // The window serves to list the monitors and the point is not taken relative to it. An
        // unknown label still fails before x and y are read.
        auto window = target(call);
        if (!window)
            return std::unexpected(window.error());
        auto x = call.required<double>("x");
        if (!x)
            return std::unexpected(x.error());
        auto y = call.required<double>("y");
        if (!y)
            return std::unexpected(y.error());
        auto monitors = (*window)->available_monitors();
        if (!monitors)
            return std::unexpected(monitors.error());
        // A point between two pixels lies in the one to its lower right.
        auto const clamp = [](double v) {
            // Flooring sends -0.5 to -1, where a plain cast would give 0 and could pick the
            // neighbouring monitor. Clamping comes before the cast because converting a double
            // outside the int32 range is undefined: 1e12 becomes 2147483647.
            return static_cast<std::int32_t>(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
        };
        PhysicalPosition const point { clamp(*x), clamp(*y) };
        // The first match wins if monitors overlap, as mirrored ones can.
        for (auto const& monitor : *monitors)
            if (monitor.bounds().contains(point))
                return bridge::to_page_json(monitor);
        // A point outside the listed monitors is a normal answer, null, and not an error.
        return nullptr;
    }

    Reply get_all_windows(WindowService&, Call const& call)
    {
        // Gives the labels alone, without wrapping each in an object as get_all_webviews does.
        return call.app().window_labels();
    }

    // What a double click on a drag region does: a window the user may not
    // resize keeps its size.
    Reply internal_toggle_maximize(WindowService&, Call const& call)
    {
        auto window = target(call);
        if (!window)
            return std::unexpected(window.error());
        auto resizable = (*window)->is_resizable();
        if (!resizable)
            return std::unexpected(resizable.error());
        // Answers null just as a real toggle does, so the page cannot tell from the reply that
        // nothing happened.
        if (!*resizable)
            return nullptr;
        // The state is read from the window at each call and not remembered here, so a window
        // maximized by other means is still toggled the right way.
        auto maximized = (*window)->is_maximized();
        if (!maximized)
            return std::unexpected(maximized.error());
        auto toggled = *maximized ? (*window)->unmaximize() : (*window)->maximize();
        if (!toggled)
            return std::unexpected(toggled.error());
        return nullptr;
    }

    // Android's activity and iOS's scene.
    Reply mobile_only(WindowService&, Call const& call)
    {
        // Serves activity_name and scene_identifier, which exist as rows so that a page gets this
        // text naming the command.
        return fail(std::string(call.command()) + " is not supported on this platform");
    }

    // The commands that change a window. The permission table keeps every
    // page from them; this answer is for a build whose table lets one through.
    Reply kept_from_pages(WindowService&, Call const& call)
    {
        return fail(std::string(call.command()) + " is not offered to pages by this shell");
    }

    template<Reply (*F)(WindowService&, Call const&)> constexpr auto row = bridge::adapt<WindowService, F>;
    // Makes a complete handler from a Window method. A new plain read then needs just a row with
    // its name and method, provided page_value can convert what it returns.
    template<auto Query> constexpr auto query_row = bridge::adapt<WindowService, query<Query>>;

    // Similar names can behave differently: toggle_maximize is refused, while
    // internal_toggle_maximize works within its resizable check. Before moving a row from
    // kept_from_pages to a real handler, note that this refusal is the second barrier behind the
    // permission table.
    constexpr bridge::Command table[] = {
        { "activity_name", row<mobile_only> },
        { "available_monitors", query_row<&Window::available_monitors> },
        { "center", row<kept_from_pages> },
        { "close", row<kept_from_pages> },
        { "create", row<kept_from_pages> },
        { "current_monitor", query_row<&Window::current_monitor> },
        { "cursor_position", query_row<&Window::cursor_position> },
        { "destroy", row<kept_from_pages> },
        { "get_all_windows", row<get_all_windows> },
        { "hide", row<kept_from_pages> },
        { "inner_position", query_row<&Window::webview_screen_position> },
        { "inner_size", row<inner_size> },
        { "internal_toggle_maximize", row<internal_toggle_maximize> },
        { "is_always_on_top", query_row<&Window::is_always_on_top> },
        { "is_closable", query_row<&Window::is_closable> },
        { "is_decorated", query_row<&Window::is_decorated> },
        { "is_enabled", query_row<&Window::is_enabled> },
        { "is_focused", query_row<&Window::is_focused> },
        { "is_fullscreen", query_row<&Window::is_fullscreen> },
        { "is_maximizable", query_row<&Window::is_maximizable> },
        { "is_maximized", query_row<&Window::is_maximized> },
        { "is_minimizable", query_row<&Window::is_minimizable> },
        { "is_minimized", query_row<&Window::is_minimized> },
        { "is_resizable", query_row<&Window::is_resizable> },
        { "is_visible", query_row<&Window::is_visible> },
        { "maximize", row<kept_from_pages> },
        { "minimize", row<kept_from_pages> },
        { "monitor_from_point", row<monitor_from_point> },
        { "outer_position", query_row<&Window::outer_position> },
        { "outer_size", query_row<&Window::outer_size> },
        { "primary_monitor", query_row<&Window::primary_monitor> },
        { "request_user_attention", row<kept_from_pages> },
        { "scale_factor", query_row<&Window::scale_factor> },
        { "scene_identifier", row<mobile_only> },
        { "set_always_on_bottom", row<kept_from_pages> },
        { "set_always_on_top", row<kept_from_pages> },
        { "set_background_color", row<kept_from_pages> },
        { "set_badge_count", row<kept_from_pages> },
        { "set_badge_label", row<kept_from_pages> },
        { "set_closable", row<kept_from_pages> },
        { "set_content_protected", row<kept_from_pages> },
        { "set_cursor_grab", row<kept_from_pages> },
        { "set_cursor_icon", row<kept_from_pages> },
        { "set_cursor_position", row<kept_from_pages> },
        { "set_cursor_visible", row<kept_from_pages> },
        { "set_decorations", row<kept_from_pages> },
        { "set_effects", row<kept_from_pages> },
        { "set_enabled", row<kept_from_pages> },
        { "set_focus", row<kept_from_pages> },
        { "set_focusable", row<kept_from_pages> },
        { "set_fullscreen", row<kept_from_pages> },
        { "set_icon", row<kept_from_pages> },
        { "set_ignore_cursor_events", row<kept_from_pages> },
        { "set_max_size", row<kept_from_pages> },
        { "set_maximizable", row<kept_from_pages> },
        { "set_min_size", row<kept_from_pages> },
        { "set_minimizable", row<kept_from_pages> },
        { "set_overlay_icon", row<kept_from_pages> },
        { "set_position", row<kept_from_pages> },
        { "set_progress_bar", row<kept_from_pages> },
        { "set_resizable", row<kept_from_pages> },
        { "set_shadow", row<kept_from_pages> },
        { "set_simple_fullscreen", row<kept_from_pages> },
        { "set_size", row<kept_from_pages> },
        { "set_size_constraints", row<kept_from_pages> },
        { "set_skip_taskbar", row<kept_from_pages> },
        { "set_theme", row<kept_from_pages> },
        { "set_title", row<kept_from_pages> },
        { "set_title_bar_style", row<kept_from_pages> },
        { "set_visible_on_all_workspaces", row<kept_from_pages> },
        { "show", row<kept_from_pages> },
        { "start_dragging", row<kept_from_pages> },
        { "start_resize_dragging", row<kept_from_pages> },
        { "theme", query_row<&Window::theme> },
        { "title", row<title> },
        { "toggle_maximize", row<kept_from_pages> },
        { "unmaximize", row<kept_from_pages> },
        { "unminimize", row<kept_from_pages> },
    };

} // namespace

std::span<bridge::Command const> WindowService::commands() const
{
    // A view of the constant table, valid for the life of the program and the same for each
    // WindowService.
    return table;
}

} // namespace pavo::runtime::window
