#pragma once

#include "runtime/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime {

// What a backend offers besides windows: the system's handlers and folders.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens the URL with the system's default handler for its scheme and returns
    // once the handover has completed. Never goes through a shell.
    virtual Result<void> open_url(std::string const& url) = 0;

    // The per-user configuration folder for this application, named after its
    // bundle identifier; empty when the user has no home to put it in.
    virtual std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const = 0;
};

} // namespace pavo::runtime
