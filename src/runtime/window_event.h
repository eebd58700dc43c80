#pragma once

#include "runtime/geometry.h"

#include <filesystem>
#include <variant>
#include <vector>

namespace pavo::runtime {

struct WindowMoved {
    PhysicalPosition outer_position;
};

struct WindowResized {
    // The client area below the frame, menu bar included (what the
    // window-state file keeps).
    PhysicalSize inner_size;
    // The web view's part of it: the page's viewport, as the window's
    // innerSize() query answers it.
    PhysicalSize webview_size;
};

// The user (or the window manager) asked to close the window; it still exists.
struct WindowCloseRequested { };

// The window is gone; the label no longer finds it.
struct WindowDestroyed { };

enum class FocusState { Focused, Unfocused };

struct WindowFocusChanged {
    FocusState state;
};

// The window moved to a monitor of another scale, or the monitor's scale
// changed; the inner size is the one it has at the new scale.
struct WindowScaleChanged {
    double scale_factor;
    PhysicalSize inner_size;
    PhysicalSize webview_size;
};

enum class Theme { Light, Dark };

// The desktop's light or dark preference changed while the window was open.
struct WindowThemeChanged {
    Theme theme;
};

// Files dragged from the desktop over the window's content, at a position in
// physical pixels from the content's top-left corner. The paths are absolute;
// a drag that carries no local file is not reported.
struct FileDragEntered {
    std::vector<std::filesystem::path> paths;
    PhysicalPosition position;
};

struct FileDragMoved {
    PhysicalPosition position;
};

struct FileDropped {
    std::vector<std::filesystem::path> paths;
    PhysicalPosition position;
};

// The drag left the content, or was cancelled, without a drop.
struct FileDragLeft { };

using WindowEvent = std::variant<WindowMoved, WindowResized, WindowCloseRequested, WindowDestroyed, WindowFocusChanged,
    WindowScaleChanged, WindowThemeChanged, FileDragEntered, FileDragMoved, FileDropped, FileDragLeft>;

} // namespace pavo::runtime
