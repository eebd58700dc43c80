#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pavo::runtime::window_state {

// What the store remembers of one window, in physical pixels. The field order
// is the order of the members in the state file.
struct WindowState {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Where the window was before its latest move: a maximised window is put
    // back there before it is maximised again, so un-maximising lands right.
    std::int32_t prev_x = 0;
    std::int32_t prev_y = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;

    bool operator==(WindowState const&) const = default;
};

// A state equal to the default carries nothing worth restoring.
inline bool is_default(WindowState const& state)
{
    return state == WindowState {};
}

// Window label → its state. Ordered so that the file comes out the same way
// every time.
using StateMap = std::map<std::string, WindowState, std::less<>>;

} // namespace pavo::runtime::window_state
