/*
 * Turns the bytes of a PNG, JPEG or ICO file into RGBA rows with no padding, four bytes to a
 * pixel. decode_image works out the format from the bytes, feeds them to a gdk-pixbuf loader of
 * that type and closes it before judging the outcome. During a write the loader calls
 * on_size_prepared, which leaves a refusal in a SizeCheck on decode_image's stack, where the loop
 * sees it. A picture that passes the checks is given an alpha channel and copied out.
 */
#include "runtime/gtk/image_decoder.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/gobject_ptr.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <optional>
#include <string>

namespace pavo::runtime::gtk {
namespace {

    char const* loader_type(ImageFormat format)
    {
        switch (format) {
        case ImageFormat::Png:
            return "png";
        case ImageFormat::Jpeg:
            return "jpeg";
        case ImageFormat::Ico:
            return "ico";
        }
        return "png";
    }

    struct SizeCheck {
        std::optional<Error> refused;
    };

    // Called with the size from the file's header, before the loader allocates
    // the image. A size of 0 x 0 tells the loader to stop and take no memory.
    void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data)
    {
        guarded([&] {
            auto* check = static_cast<SizeCheck*>(data);
            // A negative size becomes 0 first: cast directly to unsigned, -1 would turn into a
            // huge number.
            auto fits = check_image_size(
                static_cast<std::uint64_t>(std::max(width, 0)), static_cast<std::uint64_t>(std::max(height, 0)));
            if (fits)
                return;
            check->refused = fits.error();
            gdk_pixbuf_loader_set_size(loader, 0, 0);
        });
    }

    // Takes over the error and frees it. Only this copy of the pointer is cleared, so the caller's
    // own is stale afterwards.
    std::string reason(GError* error)
    {
        std::string text = error && error->message ? error->message : "the decoder gave no reason";
        g_clear_error(&error);
        return text;
    }

    RgbaImage copy_rgba(GdkPixbuf* pixbuf)
    {
        auto const width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
        auto const height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
        auto const stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
        guint8 const* pixels = gdk_pixbuf_read_pixels(pixbuf);
        RgbaImage image { width, height, {} };
        image.rgba.reserve(std::size_t(width) * height * 4);
        // Rows start a stride apart, which may exceed their pixels: with width 3 and stride 16,
        // row 2 starts at byte 32 and gives 12 bytes.
        for (std::uint32_t row = 0; row < height; ++row) {
            guint8 const* start = pixels + row * stride;
            image.rgba.insert(image.rgba.end(), start, start + std::size_t(width) * 4);
        }
        return image;
    }

} // namespace

Result<RgbaImage> decode_image(std::span<std::uint8_t const> bytes)
{
    auto const format = sniff_image_format(bytes);
    if (!format)
        return fail("the bytes are not a PNG, JPEG or ICO image");
    if (!image_is_complete(bytes, *format))
        return fail("the image cannot be decoded: the file is cut short");

    GError* error = nullptr;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(loader_type(*format), &error));
    if (!loader)
        return fail("no image decoder for " + std::string(loader_type(*format)) + ": " + reason(error));
    SizeCheck check;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &check);

    // In pieces, so that a refused header stops the reading early.
    constexpr std::size_t piece = 64 * 1024;
    bool written = true;
    // 150000 bytes go in as 65536, 65536 and 18928.
    for (std::size_t at = 0; at < bytes.size() && written && !check.refused; at += piece) {
        auto const part = bytes.subspan(at, std::min(piece, bytes.size() - at));
        written = gdk_pixbuf_loader_write(loader.get(), part.data(), part.size(), &error);
    }
    // After a failed write `error` points to freed memory, hence the null passed to close in that
    // case.
    std::string write_error = written ? std::string() : reason(error);
    // Closed in every case: the loader must not be dropped while open.
    bool const closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
    std::string close_error = written && !closed ? reason(error) : std::string();
    // The handler holds the address of `check`, which goes out of scope before the loader does.
    g_signal_handlers_disconnect_by_data(loader.get(), &check);

    // Tested first: stopping the loader may also make it report a failure, which would hide the
    // real reason.
    if (check.refused)
        return std::unexpected(*check.refused);
    if (!written)
        return fail("the image cannot be decoded: " + write_error);
    if (!closed)
        return fail("the image cannot be decoded: " + close_error);
    // The loader keeps ownership of this pixbuf, so it is not wrapped in a GObjectPtr.
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!decoded)
        return fail("the image cannot be decoded: it holds no picture");
    if (gdk_pixbuf_get_colorspace(decoded) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(decoded) != 8)
        return fail("the image cannot be decoded: its pixel format is not 8-bit RGB");
    auto fits = check_image_size(static_cast<std::uint64_t>(gdk_pixbuf_get_width(decoded)),
        static_cast<std::uint64_t>(gdk_pixbuf_get_height(decoded)));
    if (!fits)
        return std::unexpected(fits.error());
    // Makes a new pixbuf with the four bytes per pixel that copy_rgba counts on; FALSE means that
    // no colour is turned transparent.
    GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
    if (!rgba)
        return fail("the image cannot be decoded: no memory for its pixels");
    return copy_rgba(rgba.get());
}

} // namespace pavo::runtime::gtk
