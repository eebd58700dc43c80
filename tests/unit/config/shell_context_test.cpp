#include "config/build_shell_context.h"

#include <gtest/gtest.h>

namespace pavo::config {
namespace {

    TEST(ShellContext, IdentityAndSettings)
    {
        auto context = build_shell_context();
        auto const& config = context.config;
        EXPECT_EQ(config.product_name, "Pavo");
        EXPECT_EQ(config.version, "0.1.0");
        EXPECT_EQ(config.identifier, "ai.pavo.desktop");
        EXPECT_TRUE(config.windows.empty());
        EXPECT_EQ(config.global_page_api, Switch::On);
        EXPECT_FALSE(config.tray_icon);
        EXPECT_FALSE(config.content_security_policy);
        EXPECT_FALSE(config.development_content_security_policy);
        EXPECT_EQ(config.freeze_prototype, Switch::Off);
        EXPECT_EQ(config.capabilities, std::vector<std::string> { "default" });
        EXPECT_TRUE(config.local_response_headers.empty());
        EXPECT_EQ(config.isolation, IsolationPattern::Direct);
        EXPECT_TRUE(config.asset_protocol_scope.empty());
        EXPECT_EQ(config.frontend_dist, "../dist");
        EXPECT_FALSE(config.development_url);
        EXPECT_TRUE(config.service_settings.empty());
        EXPECT_EQ(config.icons,
            (std::vector<std::string> {
                "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico" }));
        EXPECT_EQ(config.minimum_macos_version, "10.13");
        EXPECT_EQ(config.minimum_ios_version, "14.0");
        EXPECT_EQ(config.rpm_release, "1");
        EXPECT_TRUE(config.macos_files.empty() && config.deb_files.empty() && config.rpm_files.empty()
            && config.appimage_files.empty());

        auto const& package = context.package;
        EXPECT_EQ(package.name, config.product_name);
        EXPECT_EQ(package.version, (web::Semver { 0, 1, 0, {}, {} }));
        EXPECT_EQ(package.version.to_string(), "0.1.0");
        EXPECT_EQ(package.authors, "Pavo");
        EXPECT_EQ(package.description, "Pavo");
        EXPECT_EQ(package.package_name, "pavo-desktop");
    }

    TEST(ShellContext, PageApiScriptsInInjectionOrder)
    {
        auto context = build_shell_context();
        std::vector<std::string_view> names;
        for (auto const& script : context.page_api_scripts)
            names.push_back(script.name);
        EXPECT_EQ(names, (std::vector<std::string_view> { "core", "notification", "opener", "window-state" }));
    }

} // namespace
} // namespace pavo::config
