/*
 * Wraps an icon's RGBA pixels in a GdkPixbuf, without copying them, and sets it as GTK's default
 * window icon.
 */
#include "runtime/gtk/window_icon.h"

#include "runtime/gtk/gobject_ptr.h"

#include <gtk/gtk.h>

#include <cstdint>

namespace pavo::runtime::gtk {

void set_default_window_icon(config::Icon const& icon)
{
    constexpr std::uint64_t channels = 4;
    constexpr std::uint32_t largest_side = 4096;
    // The side limit comes before the multiplication and keeps the row stride, at most 4096 * 4 =
    // 16384 bytes, within an int.
    if (icon.width == 0 || icon.height == 0 || icon.width > largest_side || icon.height > largest_side
        || icon.rgba.size() != channels * icon.width * icon.height)
        return;
    // The pixels are constant data of the program: the image borrows them.
    GObjectPtr<GdkPixbuf> pixbuf(
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
            static_cast<int>(icon.height), static_cast<int>(icon.width * channels), nullptr, nullptr));
    if (pixbuf)
        gtk_window_set_default_icon(pixbuf.get());
}

} // namespace pavo::runtime::gtk
