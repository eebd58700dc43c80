#pragma once

#include <cstdint>
#include <string>

namespace pavo::runtime {

// Positions and sizes cross the runtime in physical pixels with an explicit
// scale factor, because the window-state file stores physical pixels. Only the
// window builder speaks logical units, as the window setup does.
struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(PhysicalPosition const&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(PhysicalSize const&) const = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    bool operator==(LogicalSize const&) const = default;
};

struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
    bool operator==(PhysicalRect const&) const = default;

    // Left and top edges inside, right and bottom outside.
    bool contains(PhysicalPosition point) const
    {
        std::int64_t const x = point.x - std::int64_t { position.x };
        std::int64_t const y = point.y - std::int64_t { position.y };
        return x >= 0 && y >= 0 && x < std::int64_t { size.width } && y < std::int64_t { size.height };
    }
};

struct Monitor {
    std::string name;
    PhysicalPosition position;
    PhysicalSize size;
    double scale_factor = 1.0;
    // What windows may cover: the monitor less the panels and docks the
    // desktop keeps free. The whole monitor where the desktop says nothing.
    PhysicalRect work_area;

    PhysicalRect bounds() const { return { position, size }; }
};

} // namespace pavo::runtime
