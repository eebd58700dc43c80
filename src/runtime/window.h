#pragma once

#include "runtime/bridge/request.h"
#include "runtime/geometry.h"
#include "runtime/menu.h"
#include "runtime/result.h"
#include "runtime/window_event.h"

#include <optional>
#include <string>
#include <vector>

namespace pavo::runtime {

enum class Decorations { Shown, Hidden };
enum class FullScreen { On, Off };

// One native window with its web view, as the services see it. Every call is
// made on the main thread; code on other threads posts to it (App::post_to_main).
// Queries and requests report failures as values: callers decide to drop them.
class Window {
public:
    virtual ~Window() = default;

    virtual std::string const& label() const = 0;

    virtual Result<void> show() = 0;
    virtual Result<void> set_focus() = 0;
    virtual Result<void> unminimize() = 0;
    virtual Result<void> maximize() = 0;
    virtual Result<void> unmaximize() = 0;
    virtual Result<void> set_decorations(Decorations) = 0;
    virtual Result<void> set_fullscreen(FullScreen) = 0;
    virtual Result<void> set_outer_position(PhysicalPosition) = 0;
    virtual Result<void> set_inner_size(PhysicalSize) = 0;
    // Opens the web view's inspector, or closes it when it is open. A window
    // built without developer tools has none, and nothing happens.
    virtual Result<void> toggle_devtools() = 0;
    // Puts the page's menu in place of the menu bar, or, for none, the shell's
    // own menu bar again. Activated items are reported to `on_activated`.
    virtual Result<void> set_menu(std::optional<MenuView> menu, MenuActivated on_activated) = 0;
    // Shows the menu as a context menu at `at`, or at the pointer for none.
    // Returns at once; an item the user then picks goes to `on_activated`.
    virtual Result<void> popup_menu(MenuView menu, std::optional<ViewPoint> at, MenuActivated on_activated) = 0;

    virtual Result<bool> is_maximized() const = 0;
    virtual Result<bool> is_minimized() const = 0;
    virtual Result<bool> is_fullscreen() const = 0;
    virtual Result<bool> is_decorated() const = 0;
    virtual Result<bool> is_resizable() const = 0;
    virtual Result<bool> is_visible() const = 0;
    // Whether the window has the keyboard focus.
    virtual Result<bool> is_focused() const = 0;
    // Whether the user may close, minimise or maximise it from its frame.
    virtual Result<bool> is_closable() const = 0;
    virtual Result<bool> is_minimizable() const = 0;
    virtual Result<bool> is_maximizable() const = 0;
    // Whether it takes input; a modal dialog of its own may disable it.
    virtual Result<bool> is_enabled() const = 0;
    virtual Result<bool> is_always_on_top() const = 0;
    // The client area below the frame: what set_inner_size sizes and the
    // window-state file stores (the menu bar and the web view together).
    virtual Result<PhysicalSize> inner_size() const = 0;
    // The frame with its decorations.
    virtual Result<PhysicalSize> outer_size() const = 0;
    virtual Result<PhysicalPosition> outer_position() const = 0;
    // The web view's top-left corner on the screen.
    virtual Result<PhysicalPosition> webview_screen_position() const = 0;
    // The web view's place in the client area, and its size.
    virtual Result<PhysicalRect> webview_bounds() const = 0;
    virtual Result<double> scale_factor() const = 0;
    virtual Result<std::vector<Monitor>> available_monitors() const = 0;
    // The monitor that holds most of the window; none while it is on none.
    virtual Result<std::optional<Monitor>> current_monitor() const = 0;
    // None when the display names no primary monitor.
    virtual Result<std::optional<Monitor>> primary_monitor() const = 0;
    // The pointer's place on the screen, wherever it is.
    virtual Result<PhysicalPosition> cursor_position() const = 0;
    // Light or dark, as the desktop asks applications to look; none when the
    // desktop gives no way to tell.
    virtual Result<std::optional<Theme>> theme() const = 0;

    virtual std::string title() const = 0;
    // The address the web view shows now (empty before the first load).
    virtual std::string current_url() const = 0;
    // The document the web view's main frame shows now.
    virtual bridge::DocumentId current_document() const = 0;
    // Runs script in the bridge's script world of the main frame's document,
    // if `document` is still the one shown (else nothing runs); the result is
    // not awaited.
    virtual void run_in_document(bridge::DocumentId document, std::string source) = 0;
    // Asks the window to close, as the window manager's close button does.
    virtual void close() = 0;
};

} // namespace pavo::runtime
