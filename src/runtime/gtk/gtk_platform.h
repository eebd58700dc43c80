#pragma once

#include "runtime/platform.h"

namespace pavo::runtime::gtk {

// System handlers through GIO (the desktop's default application for a URL's
// scheme, found through the XDG MIME associations) and folders through XDG.
class GtkPlatform final : public Platform {
public:
    Result<void> open_url(std::string const& url) override;
    std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const override;
};

} // namespace pavo::runtime::gtk
