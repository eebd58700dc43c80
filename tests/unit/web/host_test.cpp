#include "web/url.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace {

using pavo::web::to_string;
using pavo::web::Url;
using pavo::web::UrlError;

struct HostCase {
    std::string_view host; // as written after "<scheme>://"
    std::string_view expected;
};

struct HostFailure {
    std::string_view host;
    UrlError error;
};

void expect_hostnames(std::string_view scheme, std::span<HostCase const> cases)
{
    for (auto const& item : cases) {
        SCOPED_TRACE(item.host);
        auto const url = Url::parse(std::string(scheme) + "://" + std::string(item.host) + "/");
        ASSERT_TRUE(url.has_value()) << to_string(url.error());
        EXPECT_EQ(url->hostname(), item.expected);
    }
}

void expect_failures(std::string_view scheme, std::span<HostFailure const> cases)
{
    for (auto const& item : cases) {
        SCOPED_TRACE(item.host);
        auto const url = Url::parse(std::string(scheme) + "://" + std::string(item.host) + "/");
        ASSERT_FALSE(url.has_value()) << url->href();
        EXPECT_EQ(to_string(url.error()), to_string(item.error));
    }
}

TEST(HostParse, Ipv4InEveryNumberForm)
{
    HostCase const cases[] = {
        { "127.0.0.1", "127.0.0.1" },
        { "2130706433", "127.0.0.1" },
        { "0x7f000001", "127.0.0.1" },
        { "0X7F.1", "127.0.0.1" },
        { "0177.0.0.1", "127.0.0.1" },
        { "017700000001", "127.0.0.1" },
        { "127.1", "127.0.0.1" },
        { "127.0.1", "127.0.0.1" },
        { "1.2.0x304", "1.2.3.4" },
        { "0x", "0.0.0.0" },
        { "0x.0x.0x.0x", "0.0.0.0" },
        { "00", "0.0.0.0" },
        { "4294967295", "255.255.255.255" },
        { "1.2.3.4.", "1.2.3.4" },
        { "%31.%32.3.4", "1.2.3.4" },
        { "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1", "127.0.0.1" }, // full-width digits
        // Not ending in a number: a domain after all.
        { "1.2.3.4x", "1.2.3.4x" },
        { "0x1g", "0x1g" },
        { "1.2.3.4..", "1.2.3.4.." },
    };
    expect_hostnames("http", cases);
}

TEST(HostParse, Ipv4Failures)
{
    HostFailure const cases[] = {
        { "1.2.3.4.5", UrlError::InvalidIpv4Address },
        { "256.0.0.1", UrlError::InvalidIpv4Address },
        { "1.2.3.256", UrlError::InvalidIpv4Address },
        { "1.2.65536", UrlError::InvalidIpv4Address },
        { "4294967296", UrlError::InvalidIpv4Address },
        { "0x100000000", UrlError::InvalidIpv4Address },
        { "99999999999999999999999999", UrlError::InvalidIpv4Address },
        { "09", UrlError::InvalidIpv4Address },
        { "1..2", UrlError::InvalidIpv4Address },
        { "foo.1", UrlError::InvalidIpv4Address },
        { "foo.0x", UrlError::InvalidIpv4Address },
    };
    expect_failures("http", cases);
    // Non-special URLs have opaque hosts: no number parsing at all.
    auto const opaque = Url::parse("foo://0x7f.1/");
    ASSERT_TRUE(opaque.has_value());
    EXPECT_EQ(opaque->hostname(), "0x7f.1");
}

TEST(HostParse, Ipv6IsSerializedWithTheLongestZeroRunCompressed)
{
    HostCase const cases[] = {
        { "[0:0:0:0:0:0:0:0]", "[::]" },
        { "[0:0:0:0:0:0:0:1]", "[::1]" },
        { "[1:0:0:0:0:0:0:0]", "[1::]" },
        { "[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]" },
        { "[1:0:0:2:0:0:3:4]", "[1::2:0:0:3:4]" }, // the first of two equal runs
        { "[1:0:2:3:4:5:6:7]", "[1:0:2:3:4:5:6:7]" }, // a single zero is not compressed
        { "[ABCD:EF01:0:0:0:0:0:0089]", "[abcd:ef01::89]" },
        { "[::ffff:192.168.0.1]", "[::ffff:c0a8:1]" },
        { "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:6:102:304]" },
        { "[1::2:3:4:5:6:7]", "[1:0:2:3:4:5:6:7]" },
    };
    expect_hostnames("http", cases);
    expect_hostnames("foo", cases);
}

TEST(HostParse, Ipv6Failures)
{
    HostFailure const cases[] = {
        { "[1:2:3:4:5:6:7:8:9]", UrlError::InvalidIpv6Address },
        { "[1:2:3:4:5:6:7]", UrlError::InvalidIpv6Address },
        { "[1::2::3]", UrlError::InvalidIpv6Address },
        { "[1:]", UrlError::InvalidIpv6Address },
        { "[:1]", UrlError::InvalidIpv6Address },
        { "[]", UrlError::InvalidIpv6Address },
        { "[12345::]", UrlError::InvalidIpv6Address },
        { "[g::]", UrlError::InvalidIpv6Address },
        { "[::1.2.3]", UrlError::InvalidIpv6Address },
        { "[::1.2.3.4.5]", UrlError::InvalidIpv6Address },
        { "[::01.2.3.4]", UrlError::InvalidIpv6Address },
        { "[::1.2.3.256]", UrlError::InvalidIpv6Address },
        { "[1:2:3:4:5:6:7:1.2.3.4]", UrlError::InvalidIpv6Address },
        { "[::%31]", UrlError::InvalidIpv6Address },
        { "[::1]x", UrlError::InvalidIpv6Address },
        { "[::1", UrlError::InvalidIpv6Address },
    };
    expect_failures("http", cases);
    expect_failures("foo", cases);
}

TEST(HostParse, DomainsThroughDomainToAscii)
{
    HostCase const cases[] = {
        { "ExAmPlE.CoM.", "example.com." },
        { "under_score.com", "under_score.com" },
        { "%41.com", "a.com" },
        { "\xC3\xB1.com", "xn--ida.com" }, // ñ
        { "%C3%B1.com", "xn--ida.com" }, // ñ, percent-encoded
        { "XN--IDA.COM", "xn--ida.com" }, // a valid ACE label, upper case
        { "fa\xC3\x9F.de", "xn--fa-hia.de" }, // ß kept: non-transitional
        { "\xE2\x85\xAB.com", "xii.com" }, // Ⅻ maps to ASCII
        { "\xEF\xBC\xA1\xEF\xBC\xA2.com", "ab.com" }, // full-width letters
        { "a\xE3\x80\x82"
          "b",
            "a.b" }, // ideographic full stop
        { "\xE6\x97\xA5\xE6\x9C\xAC.jp", "xn--wgv71a.jp" },
        { "\xF0\x9F\x92\xA9.la", "xn--ls8h.la" },
        // The hyphen and length checks are off.
        { "-a-.com", "-a-.com" },
        { "ab--c.com", "ab--c.com" },
        { "-\xC3\xB1-.com", "xn-----zja.com" },
        { "a..b", "a..b" },
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.\xC3\xB1",
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.xn--ida" },
    };
    expect_hostnames("http", cases);
}

// An all-ASCII domain is only lower-cased: labels starting with "xn--" are not
// decoded, so invalid Punycode there passes as browsers now let it.
TEST(HostParse, AsciiDomainsAreOnlyLowerCased)
{
    HostCase const cases[] = {
        { "xn--a", "xn--a" }, { "XN--A.COM", "xn--a.com" }, { "xn--", "xn--" }, { "xn--.com", "xn--.com" },
        { "xn--zca.xn--a", "xn--zca.xn--a" }, { "a.xn--b", "a.xn--b" }, { "xn--ab--c.com", "xn--ab--c.com" },
        { "xn%2D%2Da.com", "xn--a.com" }, // ASCII once percent-decoded
    };
    expect_hostnames("http", cases);
    expect_hostnames("https", cases);
    HostFailure const failures[] = {
        { "xn--a%00", UrlError::InvalidDomainCharacter },
        { "xn--a.123", UrlError::InvalidIpv4Address },
    };
    expect_failures("https", failures);
}

TEST(HostParse, DomainFailures)
{
    HostFailure const cases[] = {
        { "xn--a.\xC3\xB1", UrlError::IdnaError }, // not valid Punycode, checked when the name is not ASCII
        { "a\xE2\x80\x8D"
          "b.com",
            UrlError::IdnaError }, // zero-width joiner out of context
        { "\xD7\x90"
          "1a.com",
            UrlError::IdnaError }, // bidi rule broken
        { "\xC2\xAD", UrlError::IdnaError }, // maps to nothing
        { "%ff.com", UrlError::IdnaError }, // decodes to U+FFFD
        { "a<b", UrlError::InvalidDomainCharacter }, { "a^b", UrlError::InvalidDomainCharacter },
        { "a%00b", UrlError::InvalidDomainCharacter }, { "a%7Fb", UrlError::InvalidDomainCharacter },
        { "a%20b.\xC3\xB1", UrlError::InvalidDomainCharacter }, // through ICU too
    };
    expect_failures("http", cases);
}

TEST(HostParse, OpaqueHostsArePercentEncodedNotMapped)
{
    HostCase const cases[] = {
        { "Ex%41mple", "Ex%41mple" },
        { "\xC3\xB1", "%C3%B1" },
        { "a$b", "a$b" },
        { "a%b", "a%b" },
        { "a\x7F"
          "b",
            "a%7Fb" },
    };
    expect_hostnames("foo", cases);
    HostFailure const failures[] = {
        { "a b", UrlError::InvalidDomainCharacter },
        { "a^b", UrlError::InvalidDomainCharacter },
        { "a|b", UrlError::InvalidDomainCharacter },
    };
    expect_failures("foo", failures);
}

} // namespace
