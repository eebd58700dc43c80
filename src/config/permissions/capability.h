#pragma once

#include <string>
#include <vector>

namespace pavo::config {

enum class LocalContent { Refused, Granted };

// What the application grants, before it is resolved against the catalogue.
struct Capability {
    std::string identifier;
    std::vector<std::string> windows; // window-label globs
    std::vector<std::string> webviews; // web-view-label globs
    LocalContent local = LocalContent::Refused;
    std::vector<std::string> remote_urls; // URL pattern constructor strings, in grant order
    std::vector<std::string> permissions; // "<catalogue key>:<permission or set>"
};

// The application's one capability, "default".
Capability default_capability();

} // namespace pavo::config
