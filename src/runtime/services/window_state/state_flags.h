#pragma once

#include <cstdint>

namespace pavo::runtime::window_state {

// Which aspects of a window the store saves and restores. The numbers are part
// of the page interface, so they never change.
enum class StateFlags : std::uint32_t {
    None = 0,
    Size = 1,
    Position = 2,
    Maximized = 4,
    Visible = 8,
    Decorations = 16,
    Fullscreen = 32,
    All = 63,
};

constexpr StateFlags operator|(StateFlags a, StateFlags b)
{
    return static_cast<StateFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr StateFlags operator&(StateFlags a, StateFlags b)
{
    return static_cast<StateFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// True when `flags` holds any of the aspects in `any_of`.
constexpr bool has_any(StateFlags flags, StateFlags any_of)
{
    return (flags & any_of) != StateFlags::None;
}

// Bits a page may send that name no aspect are dropped rather than refused.
constexpr StateFlags state_flags_from_bits(std::uint32_t bits)
{
    return static_cast<StateFlags>(bits) & StateFlags::All;
}

} // namespace pavo::runtime::window_state
