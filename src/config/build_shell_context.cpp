/*
 * Assembles the shell's start-up record from constants, embedded data and the permission modules.
 * The settings come first, because the package identity and the capability check both read them.
 * The catalogue is then built and stored, and the default capability is resolved against that
 * stored copy to give the permission table. Every step that can fail ends in fatal, so a caller
 * that gets a record back gets a complete one.
 */
#include "config/build_shell_context.h"

#include "base/fatal.h"
#include "config/permissions/capability.h"
#include "config/permissions/resolve.h"
#include "config/product.h"
#include "runtime/page_api_scripts.h"

namespace pavo::config {

namespace {

    ShellConfig make_config()
    {
        ShellConfig config;
        config.product_name = std::string(product::product_name);
        config.version = std::string(product::version);
        config.identifier = std::string(product::bundle_identifier);
        config.global_page_api = Switch::On;
        config.freeze_prototype = Switch::Off;
        // Must stay equal to the identifier that default_capability returns, or
        // build_shell_context aborts.
        config.capabilities = { "default" };
        config.isolation = IsolationPattern::Direct;
        config.frontend_dist = "../dist";
        config.icons
            = { "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico" };
        config.minimum_macos_version = "10.13";
        config.minimum_ios_version = "14.0";
        config.rpm_release = "1";
        return config;
    }

    PackageIdentity make_package(ShellConfig const& config)
    {
        // The version constant has to parse as a semantic version; text that does not parse ends
        // the start-up here with the parser's reason.
        auto version = web::Semver::parse(config.version);
        if (!version)
            fatal(
                "invalid package version \"" + config.version + "\": " + std::string(web::to_string(version.error())));
        // The name is copied out of the settings, while authors, description and package_name are
        // views of literals, which live as long as the program.
        return PackageIdentity {
            .name = config.product_name,
            .version = std::move(*version),
            .authors = "Pavo",
            .description = "Pavo",
            .package_name = "pavo-desktop",
        };
    }

    std::vector<PageApiScript> make_page_api_scripts()
    {
        return {
            { "core", runtime::page_api::core },
            { "notification", runtime::page_api::notification },
            { "opener", runtime::page_api::opener },
            { "window-state", runtime::page_api::window_state },
        };
    }

} // namespace

ShellContext build_shell_context()
{
    ShellContext context;
    context.config = make_config();
    context.assets = AssetTable();
    context.package = make_package(context.config);
    auto catalogue = build_permission_catalogue();
    if (!catalogue)
        fatal("invalid permission catalogue: " + catalogue.error());
    context.permission_catalogue = std::move(*catalogue);
    // The comparison below is between whole lists, so a second name in the settings stops the
    // start-up just as a wrong or absent one does.
    auto capability = default_capability();
    // The settings name the capabilities in force; the table must come from them.
    if (context.config.capabilities != std::vector<std::string> { capability.identifier })
        fatal(
            "the enabled capabilities do not name \"" + capability.identifier + "\", the one the table is built from");
    // Reads the catalogue from the context because the local one was moved from above.
    auto table = resolve_capability(capability, context.permission_catalogue);
    if (!table)
        fatal("invalid capability \"" + capability.identifier + "\": " + table.error());
    context.permission_table = std::move(*table);
    context.default_window_icon = icon_data::default_window_icon;
    context.page_api_scripts = make_page_api_scripts();
    return context;
}

} // namespace pavo::config
