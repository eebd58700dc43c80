#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pavo::config {

enum class Switch { Off, On };

// How pages reach the bridge: directly, or through an isolating frame.
enum class IsolationPattern { Direct };

// A window the configuration would create at start-up. The shell declares none:
// its one window is made in code by the window setup.
struct WindowConfig {
    std::string label;
    std::string url;
};

// Files copied into a package: destination path inside the package -> source path.
using PackageFiles = std::map<std::string, std::string>;

// The application's settings, all fixed when the program is built.
struct ShellConfig {
    // identity
    std::string product_name;
    std::string version;
    std::string identifier;

    // application
    std::vector<WindowConfig> windows;
    Switch global_page_api = Switch::On;
    std::optional<std::string> tray_icon;

    // security
    std::optional<std::string> content_security_policy;
    std::optional<std::string> development_content_security_policy;
    Switch freeze_prototype = Switch::Off;
    std::vector<std::string> capabilities;
    std::map<std::string, std::string> local_response_headers;
    IsolationPattern isolation = IsolationPattern::Direct;
    std::vector<std::string> asset_protocol_scope;

    // build
    std::string frontend_dist;
    std::optional<std::string> development_url;

    // Per-service settings as JSON texts, by service name.
    std::map<std::string, std::string> service_settings;

    // packaging
    std::vector<std::string> icons;
    std::string minimum_macos_version;
    std::string minimum_ios_version;
    std::string rpm_release;
    PackageFiles macos_files;
    PackageFiles deb_files;
    PackageFiles rpm_files;
    PackageFiles appimage_files;
};

} // namespace pavo::config
