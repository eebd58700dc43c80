#pragma once

#include "runtime/bridge/command.h"
#include "runtime/image.h"
#include "runtime/services/core/resources/resource_table.h"

namespace pavo::runtime::image {

class ImageResource final : public resources::Resource {
public:
    explicit ImageResource(RgbaImage image)
        : m_image(std::move(image))
    {
    }

    std::string_view kind() const override { return "an image"; }
    std::uint64_t pixels() const override { return std::uint64_t { m_image.width } * m_image.height; }
    RgbaImage const& image() const { return m_image; }

private:
    RgbaImage m_image;
};

// The image that the argument `key` names by its rid, in the caller's table.
Result<std::shared_ptr<ImageResource>> image_argument(bridge::Call const& call, std::string_view key);
// The same for a value found inside another argument.
Result<std::shared_ptr<ImageResource>> image_argument_value(bridge::Call const& call, nlohmann::json const& rid);

} // namespace pavo::runtime::image
