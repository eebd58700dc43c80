#pragma once

#include "runtime/geometry.h"

#include <variant>

namespace pavo::runtime {

struct WindowMoved {
    PhysicalPosition outer_position;
};

struct WindowResized {
    PhysicalSize inner_size;
};

// The user (or the window manager) asked to close the window; it still exists.
struct WindowCloseRequested { };

// The window is gone; the label no longer finds it.
struct WindowDestroyed { };

enum class FocusState { Focused, Unfocused };

struct WindowFocusChanged {
    FocusState state;
};

enum class Theme { Light, Dark };

using WindowEvent = std::variant<WindowMoved, WindowResized, WindowCloseRequested, WindowDestroyed, WindowFocusChanged>;

} // namespace pavo::runtime
