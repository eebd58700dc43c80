#include "config/permissions/catalogue.h"
#include "config/permissions/resolve.h"

#include <gtest/gtest.h>

namespace pavo::config {
namespace {

    TEST(RemotePattern, EmptyPartsMatchAnything)
    {
        struct Case {
            std::string_view pattern;
            std::string_view url;
            bool matches;
        };
        Case const cases[] = {
            { "https://x.example", "https://x.example/any/path?q=1#f", true },
            { "https://x.example/", "https://x.example/any/path", true },
            { "https://x.example/?#", "https://x.example/a?b#c", true },
            { "https://x.example/a", "https://x.example/a?b#c", true },
            { "https://x.example/a", "https://x.example/b", false },
            { "https://x.example/a?b", "https://x.example/a?b#c", true },
            { "https://x.example/a?b", "https://x.example/a?c", false },
            { "https://x.example/*#top", "https://x.example/a?anything#top", true },
            { "https://x.example/*#top", "https://x.example/a#bottom", false },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.url));
            auto pattern = compile_remote_pattern(c.pattern);
            ASSERT_TRUE(pattern.has_value()) << pattern.error();
            EXPECT_EQ(pattern->test(*web::Url::parse(c.url)), c.matches);
        }
    }

    TEST(ResolveCapability, DefectsAreReportedNotIgnored)
    {
        auto catalogue = build_permission_catalogue();
        ASSERT_TRUE(catalogue.has_value());
        Capability base {
            .identifier = "test",
            .windows = { "main" },
            .webviews = {},
            .local = LocalContent::Granted,
            .remote_urls = { "https://example.com/*" },
            .permissions = { "core:event:default" },
        };
        ASSERT_TRUE(resolve_capability(base, *catalogue).has_value());

        struct Case {
            std::string_view what;
            Capability capability;
            std::string_view message;
        };
        auto with = [&](auto change) {
            Capability capability = base;
            change(capability);
            return capability;
        };
        Case const cases[] = {
            { "window glob", with([](Capability& c) { c.windows = { "main[" }; }), "unclosed" },
            { "web view glob", with([](Capability& c) { c.webviews = { "[z-a]" }; }), "reversed" },
            { "remote pattern", with([](Capability& c) { c.remote_urls = { "https://exa mple.com/*" }; }),
                "https://exa mple.com/*" },
            { "relative pattern", with([](Capability& c) { c.remote_urls = { "/only/a/path" }; }),
                "names no protocol" },
            { "regexp group", with([](Capability& c) { c.remote_urls = { "https://example.com/(\\d+)" }; }),
                "regular expression" },
            { "unknown entry", with([](Capability& c) { c.permissions = { "core:clipboard:default" }; }),
                "core:clipboard:default" },
            { "unknown permission", with([](Capability& c) { c.permissions = { "opener:allow-everything" }; }),
                "opener:allow-everything" },
            { "no entry", with([](Capability& c) { c.permissions = { "default" }; }), "\"default\"" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.what);
            auto table = resolve_capability(c.capability, *catalogue);
            ASSERT_FALSE(table.has_value());
            EXPECT_NE(table.error().find(c.message), std::string::npos) << table.error();
        }
    }

    TEST(ResolveCapability, PermissionsMayNameCommandsAndSetsMoreThanOnce)
    {
        auto catalogue = build_permission_catalogue();
        ASSERT_TRUE(catalogue.has_value());
        Capability capability {
            .identifier = "test",
            .windows = { "main", "aux-*" },
            .webviews = {},
            .local = LocalContent::Refused,
            .remote_urls = { "https://example.com/*" },
            .permissions = { "core:event:default", "core:event:allow-emit", "core:event:default",
                "opener:deny-open-path", "opener:allow-default-urls" },
        };
        auto table = resolve_capability(capability, *catalogue);
        ASSERT_TRUE(table.has_value()) << table.error();
        EXPECT_EQ(table->allowed.size(), 4u);
        ASSERT_EQ(table->allowed.at("plugin:event|emit").size(), 1u); // remote only: no local grant
        EXPECT_EQ(table->denied.size(), 1u);
        EXPECT_TRUE(table->denied.contains("plugin:opener|open_path"));
        ASSERT_NE(table->service_scope("opener"), nullptr);
        EXPECT_EQ(table->service_scope("opener")->allow.size(), 4u);

        auto url = web::Url::parse("https://example.com/");
        EXPECT_TRUE(table->check_command("plugin:event|emit", "aux-7", "", RemotePage { *url }).has_value());
        EXPECT_FALSE(table->check_command("plugin:event|emit", "main", "", LocalPage {}).has_value());
    }

} // namespace
} // namespace pavo::config
