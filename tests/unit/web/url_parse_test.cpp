#include "web/url.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <sys/mman.h>

namespace {

using pavo::web::to_string;
using pavo::web::Url;
using pavo::web::UrlError;

struct Components {
    std::string_view href;
    std::string_view protocol;
    std::string_view username;
    std::string_view password;
    std::string_view hostname;
    std::string_view port;
    std::string_view pathname;
    std::string_view search;
    std::string_view hash;
};

void expect_components(Url const& url, Components const& expected)
{
    EXPECT_EQ(url.href(), expected.href);
    EXPECT_EQ(url.protocol(), expected.protocol);
    EXPECT_EQ(url.username(), expected.username);
    EXPECT_EQ(url.password(), expected.password);
    EXPECT_EQ(url.hostname(), expected.hostname);
    EXPECT_EQ(url.port(), expected.port);
    EXPECT_EQ(url.pathname(), expected.pathname);
    EXPECT_EQ(url.search(), expected.search);
    EXPECT_EQ(url.hash(), expected.hash);
}

struct AbsoluteCase {
    std::string_view input;
    Components expected;
};

TEST(UrlParse, AbsoluteUrlsOfSpecialAndNonSpecialSchemes)
{
    AbsoluteCase const cases[] = {
        { "http://localhost:3000", { "http://localhost:3000/", "http:", "", "", "localhost", "3000", "/", "", "" } },
        { "  HTTPS://User:Pa%20ss@Example.COM:443/a/./b/../c?q=1 2#f g \t",
            { "https://User:Pa%20ss@example.com/a/c?q=1%202#f%20g", "https:", "User", "Pa%20ss", "example.com", "",
                "/a/c", "?q=1%202", "#f%20g" } },
        // A special scheme without slashes still gets its authority.
        { "http:example.com/x", { "http://example.com/x", "http:", "", "", "example.com", "", "/x", "", "" } },
        { "https:\\\\h\\a\\b", { "https://h/a/b", "https:", "", "", "h", "", "/a/b", "", "" } },
        { "h\tt\ntp://h\r/", { "http://h/", "http:", "", "", "h", "", "/", "", "" } },
        { "ws://h:80/", { "ws://h/", "ws:", "", "", "h", "", "/", "", "" } },
        { "ftp://h:21/", { "ftp://h/", "ftp:", "", "", "h", "", "/", "", "" } },
        { "https://h:80/", { "https://h:80/", "https:", "", "", "h", "80", "/", "", "" } },
        { "http://h:0000000080/", { "http://h/", "http:", "", "", "h", "", "/", "", "" } },
        { "http://a@b@c/", { "http://a%40b@c/", "http:", "a%40b", "", "c", "", "/", "", "" } },
        { "http://:@h/", { "http://h/", "http:", "", "", "h", "", "/", "", "" } },
        { "http://h?#", { "http://h/?#", "http:", "", "", "h", "", "/", "", "" } },
        // Non-special schemes: opaque hosts, opaque paths, no default ports.
        { "foo://User@Ex%41mple:80/P?Q#F",
            { "foo://User@Ex%41mple:80/P?Q#F", "foo:", "User", "", "Ex%41mple", "80", "/P", "?Q", "#F" } },
        { "mailto:Someone@Example.com?subject=Hi there",
            { "mailto:Someone@Example.com?subject=Hi%20there", "mailto:", "", "", "", "", "Someone@Example.com",
                "?subject=Hi%20there", "" } },
        { "foo:/a/../b", { "foo:/b", "foo:", "", "", "", "", "/b", "", "" } },
        { "foo://", { "foo://", "foo:", "", "", "", "", "", "", "" } },
        { "foo:///x", { "foo:///x", "foo:", "", "", "", "", "/x", "", "" } },
        // A path that would read back as an authority is kept apart by "/.".
        { "web+demo:/.//not-a-host/",
            { "web+demo:/.//not-a-host/", "web+demo:", "", "", "", "", "//not-a-host/", "", "" } },
        { "foo:a b ?c", { "foo:a b%20?c", "foo:", "", "", "", "", "a b%20", "?c", "" } },
        { "about:blank", { "about:blank", "about:", "", "", "", "", "blank", "", "" } },
        { "file:///C|/x/../../y", { "file:///C:/y", "file:", "", "", "", "", "/C:/y", "", "" } },
        { "file://LOCALHOST/x", { "file:///x", "file:", "", "", "", "", "/x", "", "" } },
        { "file://Host/x", { "file://host/x", "file:", "", "", "host", "", "/x", "", "" } },
        { "file:c:\\x", { "file:///c:/x", "file:", "", "", "", "", "/c:/x", "", "" } },
    };
    for (auto const& item : cases) {
        SCOPED_TRACE(item.input);
        auto const url = Url::parse(item.input);
        ASSERT_TRUE(url.has_value()) << to_string(url.error());
        expect_components(*url, item.expected);
    }
}

struct RelativeCase {
    std::string_view base;
    std::string_view input;
    std::string_view href;
};

TEST(UrlParse, RelativeReferencesAgainstBases)
{
    RelativeCase const cases[] = {
        { "http://a/b/c/d;p?q", "g", "http://a/b/c/g" },
        { "http://a/b/c/d;p?q", "./g/", "http://a/b/c/g/" },
        { "http://a/b/c/d;p?q", "/g", "http://a/g" },
        { "http://a/b/c/d;p?q", "//g", "http://g/" },
        { "http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y" },
        { "http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s" },
        { "http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q" },
        { "http://a/b/c/d;p?q", "../../../../g", "http://a/g" },
        { "http://a/b/c/d;p?q", "%2e%2E/g", "http://a/b/g" },
        { "http://a/b/c/d;p?q", "\\\\g\\h", "http://g/h" },
        { "http://a/b/c/d;p?q", "http:g", "http://a/b/c/g" },
        { "http://a/b/c/d;p?q", "https:g", "https://g/" },
        { "https://u:p@h:8080/d/f?q#r", "//other", "https://other/" },
        { "https://u:p@h:8080/d/f?q#r", "x", "https://u:p@h:8080/d/x" },
        { "foo://h/a/b", "../c", "foo://h/c" },
        { "foo://h/a/b", "\\c", "foo://h/a/\\c" },
        { "mailto:x@y", "#frag", "mailto:x@y#frag" },
        { "file:///C:/dir/file", "..\\..\\..\\x", "file:///C:/x" },
        { "file:///C:/dir/file", "/x", "file:///C:/x" },
        { "file:///C:/dir/file", "D|/x", "file:///D:/x" },
        { "file://host/dir/file", "?q", "file://host/dir/file?q" },
        { "file://host/dir/file", "//other/x", "file://other/x" },
    };
    for (auto const& item : cases) {
        SCOPED_TRACE(std::string(item.base) + " + " + std::string(item.input));
        auto const base = Url::parse(item.base);
        ASSERT_TRUE(base.has_value());
        auto const url = Url::parse(item.input, &*base);
        ASSERT_TRUE(url.has_value()) << to_string(url.error());
        EXPECT_EQ(url->href(), item.href);
    }
}

struct FailureCase {
    std::string_view input;
    std::string_view base;
    UrlError error;
};

TEST(UrlParse, EachFailureHasItsName)
{
    FailureCase const cases[] = {
        { "", "", UrlError::RelativeUrlWithoutBase },
        { "example.com", "", UrlError::RelativeUrlWithoutBase },
        { "//example.com/", "", UrlError::RelativeUrlWithoutBase },
        { "x", "mailto:a@b", UrlError::RelativeUrlWithoutBase },
        { "1http://h/", "", UrlError::RelativeUrlWithoutBase },
        { "http://", "", UrlError::EmptyHost },
        { "http://u@/", "", UrlError::EmptyHost },
        { "http://u:p@", "", UrlError::EmptyHost },
        { "foo://u@/", "", UrlError::EmptyHost },
        { "http://:80/", "", UrlError::EmptyHost },
        { "http://h:65536/", "", UrlError::InvalidPort },
        { "http://h:99999999999999999999/", "", UrlError::InvalidPort },
        { "http://h:8o/", "", UrlError::InvalidPort },
        { "foo://h:-1/", "", UrlError::InvalidPort },
        { "http://1.2.3.4.5/", "", UrlError::InvalidIpv4Address },
        { "http://256.0.0.1/", "", UrlError::InvalidIpv4Address },
        { "http://[::1/", "", UrlError::InvalidIpv6Address },
        { "foo://[1::2::3]/", "", UrlError::InvalidIpv6Address },
        { "http://a b/", "", UrlError::InvalidDomainCharacter },
        { "http://a%25b/", "", UrlError::InvalidDomainCharacter },
        { "http://a%2fb/", "", UrlError::InvalidDomainCharacter },
        { "foo://a<b/", "", UrlError::InvalidDomainCharacter },
        { "http://xn--a.\xC3\xB1/", "", UrlError::IdnaError }, // invalid Punycode beside a non-ASCII label
        { "http://a\xE2\x80\x8D/", "", UrlError::IdnaError },
        { "http://\xC2\xAD/", "", UrlError::IdnaError },
    };
    for (auto const& item : cases) {
        SCOPED_TRACE(item.input);
        std::expected<Url, UrlError> base = std::unexpected(UrlError::Overflow);
        if (!item.base.empty()) {
            base = Url::parse(item.base);
            ASSERT_TRUE(base.has_value());
        }
        auto const url = Url::parse(item.input, base ? &*base : nullptr);
        ASSERT_FALSE(url.has_value()) << url->href();
        EXPECT_EQ(to_string(url.error()), to_string(item.error));
    }
}

TEST(UrlParse, FailureNamesAreTheShellMessageTexts)
{
    std::pair<UrlError, std::string_view> const names[] = {
        { UrlError::EmptyHost, "EmptyHost" },
        { UrlError::IdnaError, "IdnaError" },
        { UrlError::InvalidPort, "InvalidPort" },
        { UrlError::InvalidIpv4Address, "InvalidIpv4Address" },
        { UrlError::InvalidIpv6Address, "InvalidIpv6Address" },
        { UrlError::InvalidDomainCharacter, "InvalidDomainCharacter" },
        { UrlError::RelativeUrlWithoutBase, "RelativeUrlWithoutBase" },
        { UrlError::Overflow, "Overflow" },
    };
    for (auto const& [error, name] : names)
        EXPECT_EQ(to_string(error), name);
}

TEST(UrlParse, OriginsOfEachKindOfUrl)
{
    std::pair<std::string_view, std::string_view> const cases[] = {
        { "https://U@Example.com:8443/x", "https://example.com:8443" },
        { "http://[::1]:3000/", "http://[::1]:3000" },
        { "ws://h:80/", "ws://h" },
        { "ftp://h/", "ftp://h" },
        { "file:///x", "null" },
        { "foo://h/", "null" },
        { "mailto:a@b", "null" },
        { "blob:https://h:1/uuid", "https://h:1" },
        { "blob:ftp://h/uuid", "null" },
        { "blob:not a url", "null" },
    };
    for (auto const& [input, origin] : cases) {
        SCOPED_TRACE(input);
        auto const url = Url::parse(input);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->origin(), origin);
    }
}

TEST(UrlParse, HostAndPortAccessors)
{
    auto const with_port = Url::parse("http://[0:0::1]:8080/");
    ASSERT_TRUE(with_port.has_value());
    EXPECT_EQ(with_port->host(), "[::1]:8080");
    EXPECT_EQ(with_port->hostname(), "[::1]");
    EXPECT_EQ(with_port->port_number(), 8080);
    EXPECT_TRUE(with_port->has_host());
    EXPECT_TRUE(with_port->is_special());
    EXPECT_EQ(with_port->scheme(), "http");

    auto const default_port = Url::parse("https://h:443/");
    ASSERT_TRUE(default_port.has_value());
    EXPECT_EQ(default_port->host(), "h");
    EXPECT_EQ(default_port->port_number(), std::nullopt);

    auto const no_host = Url::parse("mailto:a@b");
    ASSERT_TRUE(no_host.has_value());
    EXPECT_FALSE(no_host->has_host());
    EXPECT_FALSE(no_host->is_special());
    EXPECT_EQ(no_host->host(), "");

    auto const empty_host = Url::parse("file:///x");
    ASSERT_TRUE(empty_host.has_value());
    EXPECT_TRUE(empty_host->has_host());
    EXPECT_EQ(empty_host->hostname(), "");
}

// The component views are cut out of the serialization by position, so every
// shape that moves a boundary is here: credentials with and without a
// password, bracketed hosts, ports, the "/." that guards a path, opaque paths,
// and empty or absent query and fragment.
TEST(UrlParse, ComponentViewsAgreeWithTheGetters)
{
    auto without
        = [](std::string text, char prefix) { return !text.empty() && text.front() == prefix ? text.substr(1) : text; };
    for (std::string_view input : {
             "https://app.pavo.ai/projects/42?tab=1#top",
             "https://user:pa%20ss@[::1]:8443/a/b?#",
             "http://user@example.com:8080",
             "http://:secret@example.com/",
             "https://example.com:443/default-port",
             "http://192.168.0.1:3000/x?y",
             "file:///home/pavo/file.txt",
             "file://server/share",
             "foo://",
             "foo://host:7/?q#f",
             "foo://opaque%20host/p",
             "web+demo:/.//not-a-host/p",
             "web+demo:/..//p?x",
             "mailto:someone@example.com?subject=Hi",
             "javascript:alert(1)#frag",
             "data:text/plain,hello",
             "blob:https://app.pavo.ai/uuid",
         }) {
        SCOPED_TRACE(input);
        auto const url = Url::parse(input);
        ASSERT_TRUE(url.has_value());
        auto const components = url->components();
        EXPECT_EQ(components.protocol, url->scheme());
        EXPECT_EQ(components.username, url->username());
        EXPECT_EQ(components.password, url->password());
        EXPECT_EQ(components.hostname, url->hostname());
        EXPECT_EQ(components.port, url->port());
        EXPECT_EQ(components.pathname, url->pathname());
        EXPECT_EQ(components.search, without(url->search(), '?'));
        EXPECT_EQ(components.hash, without(url->hash(), '#'));
    }
}

TEST(UrlParse, InvalidUtf8BecomesReplacementCharacters)
{
    std::pair<std::string_view, std::string_view> const cases[] = {
        // A lone continuation byte, a truncated sequence, an overlong form, a surrogate.
        { "http://h/\x80", "http://h/%EF%BF%BD" },
        { "http://h/a\xE2\x82?\xF0\x9F#\xC0\xAF", "http://h/a%EF%BF%BD?%EF%BF%BD#%EF%BF%BD%EF%BF%BD" },
        { "http://h/\xED\xA0\x80", "http://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD" },
        { "foo:\xFF", "foo:%EF%BF%BD" },
        { "http://u\xFE@h/", "http://u%EF%BF%BD@h/" },
        { std::string_view("http://h/\0x", 11), "http://h/%00x" },
    };
    for (auto const& [input, href] : cases) {
        auto const url = Url::parse(input);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->href(), href);
    }
    // In a host the replacement character is not allowed by IDNA.
    auto const bad_host = Url::parse("http://\xFF.com/");
    ASSERT_FALSE(bad_host.has_value());
    EXPECT_EQ(bad_host.error(), UrlError::IdnaError);
}

TEST(UrlParse, TruncatedInputNeverReadsPastItsEnd)
{
    // Every prefix of URLs whose states look ahead ("//", "%2e", drive letters,
    // brackets) parses or fails cleanly; the sanitizer build checks the reads.
    std::string_view const inputs[] = {
        "http://u:p@[::ffff:1.2.3.4]:80/a/%2e%2E/b?q#f",
        "file:///C|/x",
        "foo:/.//a?b#c",
        "http://0x7f.1/%",
    };
    for (std::string_view const input : inputs) {
        for (std::size_t length = 0; length <= input.size(); ++length) {
            std::string const prefix(input.substr(0, length));
            auto const url = Url::parse(prefix);
            if (url) {
                auto const again = Url::parse(url->href());
                ASSERT_TRUE(again.has_value()) << prefix;
                EXPECT_EQ(again->href(), url->href());
            }
        }
    }
}

TEST(UrlParse, InputLongerThanTheLimitFailsWithoutBeingRead)
{
    // The bytes are reserved but inaccessible: reading any of them would crash.
    std::size_t const length = std::size_t { 0xFFFF'FFFF } + 1;
    void* const bytes = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(bytes, MAP_FAILED);
    auto const url = Url::parse(std::string_view(static_cast<char const*>(bytes), length));
    munmap(bytes, length);
    ASSERT_FALSE(url.has_value());
    EXPECT_EQ(url.error(), UrlError::Overflow);
}

} // namespace
