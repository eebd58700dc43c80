#include "config/build_shell_context.h"
#include "config/permissions/scope.h"

#include <gtest/gtest.h>

namespace pavo::config {
namespace {

    ScopeEntry entry(std::string_view url, std::optional<std::string> app = std::nullopt)
    {
        return { *web::Glob::compile(url), std::move(app) };
    }

    TEST(UrlScope, TheOpenerScopeAllowsMailPhoneAndWebUrls)
    {
        auto context = build_shell_context();
        auto const* opener = context.permission_table.service_scope("opener");
        ASSERT_NE(opener, nullptr);
        struct Case {
            std::string_view url;
            std::optional<std::string_view> app;
            ScopeVerdict verdict;
        };
        using enum ScopeVerdict;
        Case const cases[] = {
            { "mailto:someone@example.com", std::nullopt, Allowed },
            { "tel:+33123456789", std::nullopt, Allowed },
            { "http://example.com/", std::nullopt, Allowed },
            { "https://example.com/a?b#c", std::nullopt, Allowed },
            { "https://", std::nullopt, Allowed }, // the text begins right; what opens it is the opener's affair
            { "file:///etc/passwd", std::nullopt, Refused },
            { "javascript:alert(1)", std::nullopt, Refused },
            { "pavo-custom:open", std::nullopt, Refused },
            { "ftp://example.com/", std::nullopt, Refused },
            { "HTTPS://example.com/", std::nullopt, Refused },
            { " https://example.com/", std::nullopt, Refused },
            { "", std::nullopt, Refused },
            // entries that name no application match only calls that name none
            { "https://example.com/", "firefox", Refused },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.url);
            EXPECT_EQ(check_url_scope(*opener, c.url, c.app), c.verdict);
        }
    }

    TEST(UrlScope, DenyEntriesWinAndApplicationsMustAgree)
    {
        ServiceScope scope;
        scope.allow.push_back(entry("https://*"));
        scope.allow.push_back(entry("https://docs.example.com/*", "firefox"));
        scope.deny.push_back(entry("https://evil.example/*"));
        scope.deny.push_back(entry("*", "calculator"));
        using enum ScopeVerdict;
        EXPECT_EQ(check_url_scope(scope, "https://example.com/", std::nullopt), Allowed);
        EXPECT_EQ(check_url_scope(scope, "https://evil.example/x", std::nullopt), Refused);
        EXPECT_EQ(check_url_scope(scope, "https://docs.example.com/a", "firefox"), Allowed);
        EXPECT_EQ(check_url_scope(scope, "https://example.com/", "firefox"), Refused);
        EXPECT_EQ(check_url_scope(scope, "https://docs.example.com/a", "chromium"), Refused);
        EXPECT_EQ(check_url_scope(scope, "https://docs.example.com/a", "calculator"), Refused);
        EXPECT_EQ(check_url_scope(ServiceScope {}, "https://example.com/", std::nullopt), Refused);
    }

} // namespace
} // namespace pavo::config
