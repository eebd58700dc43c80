#pragma once

#include "runtime/result.h"
#include "runtime/service.h"

#include <string>
#include <string_view>

namespace pavo::runtime {
class App;
}

namespace pavo::runtime::path {

// Folders by name and path texts for the page: the desktop's folders (the
// application's own ones named after its bundle identifier), and POSIX path
// arithmetic on text. Nothing here reads or creates what a path names.
class PathService final : public Service {
public:
    static constexpr std::string_view service_name = "path";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;

    // The folder a page names ("appConfig", "download", ...), as a path text.
    static Result<std::string> directory(App& app, std::string_view name);
};

} // namespace pavo::runtime::path
