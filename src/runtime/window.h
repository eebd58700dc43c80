#pragma once

#include "runtime/geometry.h"
#include "runtime/result.h"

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
    virtual Result<void> set_decorations(Decorations) = 0;
    virtual Result<void> set_fullscreen(FullScreen) = 0;
    virtual Result<void> set_outer_position(PhysicalPosition) = 0;
    virtual Result<void> set_inner_size(PhysicalSize) = 0;

    virtual Result<bool> is_maximized() const = 0;
    virtual Result<bool> is_minimized() const = 0;
    virtual Result<bool> is_fullscreen() const = 0;
    virtual Result<bool> is_decorated() const = 0;
    virtual Result<bool> is_resizable() const = 0;
    virtual Result<bool> is_visible() const = 0;
    virtual Result<PhysicalSize> inner_size() const = 0;
    virtual Result<PhysicalPosition> outer_position() const = 0;
    virtual Result<double> scale_factor() const = 0;
    virtual Result<std::vector<Monitor>> available_monitors() const = 0;

    virtual std::string title() const = 0;
    // The address the web view shows now (empty before the first load).
    virtual std::string current_url() const = 0;
    // Runs script in the main frame of the current page; the result is not awaited.
    virtual void evaluate_script(std::string source) = 0;
    // Asks the window to close, as the window manager's close button does.
    virtual void close() = 0;
};

} // namespace pavo::runtime
