/*
 * Makes images from raw pixels, encoded bytes or a file, and keeps them as resources a page names
 * by number. Raw pixels are checked and kept in one step. Encoded images take two: a worker
 * decodes and returns the pixels as JSON, then keep_decoded adds them to the resource table on the
 * main thread. Both ways end in keep, whose reply is the new rid; rgba, size and the two argument
 * readers look images up again by that rid.
 */
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/platform.h"
#include "runtime/services/core/image/image_path.h"
#include "runtime/services/core/image/image_resource.h"
#include "runtime/services/core/image/image_service.h"
#include "runtime/services/core/resources/resources_service.h"
#include "runtime/user_folders.h"
#include "runtime/window.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace pavo::runtime::image {
namespace {

    using bridge::Call;
    using bridge::Reply;
    using Bytes = std::vector<std::uint8_t>;

    // What a decode on a worker hands to the main thread.
    Reply decoded(Result<RgbaImage> image)
    {
        if (!image)
            return std::unexpected(image.error());
        // The pixels travel as a binary value, not as an array of numbers. keep_decoded reads
        // these same three keys without checking for them, so the two must change together.
        return nlohmann::json { { "width", image->width }, { "height", image->height },
            { "rgba", nlohmann::json::binary(std::move(image->rgba)) } };
    }

    Reply keep(Call const& call, RgbaImage image)
    {
        auto table = resources::table_of(call);
        if (!table)
            return std::unexpected(table.error());
        auto rid = (*table)->try_add(std::make_shared<ImageResource>(std::move(image)));
        if (!rid)
            return std::unexpected(rid.error());
        return *rid;
    }

    // On the main thread, once a worker has decoded the image: kept for the
    // page that asked, if it is still the one shown.
    Reply keep_decoded(ImageService&, Call const& call, nlohmann::json result)
    {
        // The page may have closed its window or loaded another document while the worker decoded.
        // The null test comes first, as the second reads the window.
        Window const* window = call.window();
        if (window == nullptr || window->current_document() != call.request().document)
            return fail("the page that asked for the image has gone");
        // get_binary returns a type derived from the byte vector; the cast to that base lets the
        // move take the buffer instead of copying it, which is 48,000,000 bytes for a 4000 by 3000
        // image.
        RgbaImage image { result["width"].get<std::uint32_t>(), result["height"].get<std::uint32_t>(),
            std::move(static_cast<std::vector<std::uint8_t>&>(result["rgba"].get_binary())) };
        return keep(call, std::move(image));
    }

    Reply new_image(ImageService&, Call const& call)
    {
        auto rgba = call.required<Bytes>("rgba");
        if (!rgba)
            return std::unexpected(rgba.error());
        auto width = call.required<std::uint32_t>("width");
        if (!width)
            return std::unexpected(width.error());
        auto height = call.required<std::uint32_t>("height");
        if (!height)
            return std::unexpected(height.error());
        auto image = make_rgba_image(std::move(*rgba), *width, *height);
        if (!image)
            return std::unexpected(image.error());
        return keep(call, std::move(*image));
    }

    // On a worker: a large image takes a second or more to decode.
    Reply from_bytes(ImageService&, Call const& call)
    {
        auto bytes = call.required<Bytes>("bytes");
        if (!bytes)
            return std::unexpected(bytes.error());
        return decoded(call.app().platform().decode_image(*bytes));
    }

    Result<Bytes> read_image_file(std::filesystem::path const& path)
    {
        std::error_code error;
        // The size is read first so that a file over the limit is refused before memory is taken
        // for it. One of exactly max_file_bytes is allowed.
        auto const size = std::filesystem::file_size(path, error);
        if (error)
            return fail("the image file " + path.string() + " cannot be read: " + error.message());
        if (size > ImageService::max_file_bytes)
            return fail("the image file " + path.string() + " is larger than "
                + std::to_string(ImageService::max_file_bytes) + " bytes");
        std::ifstream file(path, std::ios::binary);
        Bytes bytes(size);
        // Fails as well when the file could not be opened or has become shorter than the size read
        // above. An empty file passes and leaves the decoder with no bytes.
        if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            return fail("the image file " + path.string() + " cannot be read");
        return bytes;
    }

    // On a worker, like from_bytes.
    Reply from_path(ImageService&, Call const& call)
    {
        auto path = call.required<std::string>("path");
        if (!path)
            return std::unexpected(path.error());
        auto const resource_folder = call.app().platform().folder(Folder::Resource);
        auto readable = readable_image_path(
            *path, call.app().handed_files(), resource_folder ? std::optional(*resource_folder) : std::nullopt);
        if (!readable)
            return std::unexpected(readable.error());
        // Reads the path the check returned, not the text the page sent.
        auto bytes = read_image_file(*readable);
        if (!bytes)
            return std::unexpected(bytes.error());
        return decoded(call.app().platform().decode_image(*bytes));
    }

    Reply rgba(ImageService&, Call const& call)
    {
        auto image = image_argument(call, "rid");
        if (!image)
            return std::unexpected(image.error());
        // The resource keeps its pixels, so a page may ask again.
        return nlohmann::json::binary((*image)->image().rgba);
    }

    Reply size(ImageService&, Call const& call)
    {
        auto image = image_argument(call, "rid");
        if (!image)
            return std::unexpected(image.error());
        return nlohmann::json { { "width", (*image)->image().width }, { "height", (*image)->image().height } };
    }

    template<Reply (*F)(ImageService&, Call const&)> constexpr auto row = bridge::adapt<ImageService, F>;
    // Follows the worker's handler and takes its reply as the result to keep; without it a page
    // would get pixels in place of a rid.
    constexpr auto keep_on_main = bridge::adapt_finish<ImageService, keep_decoded>;

    constexpr bridge::Command table[] = {
        { "from_bytes", row<from_bytes>, bridge::RunsOn::Worker, keep_on_main },
        { "from_path", row<from_path>, bridge::RunsOn::Worker, keep_on_main },
        { "new", row<new_image> },
        { "rgba", row<rgba> },
        { "size", row<size> },
    };

} // namespace

std::span<bridge::Command const> ImageService::commands() const
{
    return table;
}

// The shared pointer keeps the image alive for the caller even if the page's table drops it
// meanwhile.
Result<std::shared_ptr<ImageResource>> image_argument(bridge::Call const& call, std::string_view key)
{
    auto rid = call.required<std::uint32_t>(key);
    if (!rid)
        return std::unexpected(rid.error());
    auto resource_table = resources::table_of(call);
    if (!resource_table)
        return std::unexpected(resource_table.error());
    return (*resource_table)->get_as<ImageResource>(*rid, "an image");
}

Result<std::shared_ptr<ImageResource>> image_argument_value(bridge::Call const& call, nlohmann::json const& value)
{
    auto rid = bridge::decode_argument<std::uint32_t>(value);
    // Cuts the leading "expected " so that the rest completes this sentence. It relies on the
    // decoder's message starting that way: substr throws on a text shorter than those 9
    // characters.
    if (!rid)
        return fail("an image rid must be " + rid.error().substr(std::string_view("expected ").size()));
    auto resource_table = resources::table_of(call);
    if (!resource_table)
        return std::unexpected(resource_table.error());
    return (*resource_table)->get_as<ImageResource>(*rid, "an image");
}

} // namespace pavo::runtime::image
