#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/platform.h"
#include "runtime/services/core/image/image_resource.h"
#include "runtime/services/core/image/image_service.h"
#include "runtime/services/core/resources/resources_service.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace pavo::runtime::image {
namespace {

    using bridge::Call;
    using bridge::Reply;
    using Bytes = std::vector<std::uint8_t>;

    Reply keep(Call const& call, Result<RgbaImage> image)
    {
        if (!image)
            return std::unexpected(image.error());
        auto table = resources::table_of(call);
        if (!table)
            return std::unexpected(table.error());
        return (*table)->add(std::make_shared<ImageResource>(std::move(*image)));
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
        return keep(call, make_rgba_image(std::move(*rgba), *width, *height));
    }

    Reply from_bytes(ImageService&, Call const& call)
    {
        auto bytes = call.required<Bytes>("bytes");
        if (!bytes)
            return std::unexpected(bytes.error());
        return keep(call, call.app().platform().decode_image(*bytes));
    }

    Result<Bytes> read_image_file(std::filesystem::path const& path)
    {
        if (!path.is_absolute())
            return fail("the image path " + path.string() + " is not absolute");
        std::error_code error;
        auto const size = std::filesystem::file_size(path, error);
        if (error)
            return fail("the image file " + path.string() + " cannot be read: " + error.message());
        if (size > ImageService::max_file_bytes)
            return fail("the image file " + path.string() + " is larger than "
                + std::to_string(ImageService::max_file_bytes) + " bytes");
        std::ifstream file(path, std::ios::binary);
        Bytes bytes(size);
        if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            return fail("the image file " + path.string() + " cannot be read");
        return bytes;
    }

    Reply from_path(ImageService&, Call const& call)
    {
        auto path = call.required<std::string>("path");
        if (!path)
            return std::unexpected(path.error());
        auto bytes = read_image_file(*path);
        if (!bytes)
            return std::unexpected(bytes.error());
        return keep(call, call.app().platform().decode_image(*bytes));
    }

    Reply rgba(ImageService&, Call const& call)
    {
        auto image = image_argument(call, "rid");
        if (!image)
            return std::unexpected(image.error());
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

    constexpr bridge::Command table[] = {
        { "from_bytes", row<from_bytes> },
        { "from_path", row<from_path> },
        { "new", row<new_image> },
        { "rgba", row<rgba> },
        { "size", row<size> },
    };

} // namespace

std::span<bridge::Command const> ImageService::commands() const
{
    return table;
}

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
    if (!rid)
        return fail("an image rid must be " + rid.error().substr(std::string_view("expected ").size()));
    auto resource_table = resources::table_of(call);
    if (!resource_table)
        return std::unexpected(resource_table.error());
    return (*resource_table)->get_as<ImageResource>(*rid, "an image");
}

} // namespace pavo::runtime::image
