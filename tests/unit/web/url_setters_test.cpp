/*
 * Drives the Url setters from tables: a row holds a starting URL, one setter, the value given to
 * it and the href expected afterwards. A test builds its rows and passes them to run_cases, which
 * parses a new Url per row, so rows share no state and their order does not matter. A row whose
 * expected text equals its href states that the setter leaves the serialization unchanged.
 */
#include "web/url.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace {

using pavo::web::Url;

// Lets a table row name a setter as data. A new value also needs a case in apply: the switch has
// no default, so a value without one would do nothing, and rows expecting no change would still
// pass.
enum class Setter { Protocol, Username, Password, Host, Hostname, Port, Pathname, Search, Hash };

// The setters return nothing, so a refused value gives no signal here and shows only as an
// unchanged URL in run_cases.
void apply(Url& url, Setter setter, std::string_view value)
{
    switch (setter) {
    case Setter::Protocol:
        return url.set_protocol(value);
    case Setter::Username:
        return url.set_username(value);
    case Setter::Password:
        return url.set_password(value);
    case Setter::Host:
        return url.set_host(value);
    case Setter::Hostname:
        return url.set_hostname(value);
    case Setter::Port:
        return url.set_port(value);
    case Setter::Pathname:
        return url.set_pathname(value);
    case Setter::Search:
        return url.set_search(value);
    case Setter::Hash:
        return url.set_hash(value);
    }
}

// The views own no text, so rows must be built from storage that outlives run_cases, as string
// literals do.
struct SetterCase {
    std::string_view href;
    Setter setter;
    std::string_view value;
    std::string_view expected;
};

void run_cases(std::span<SetterCase const> cases)
{
    for (auto const& item : cases) {
        // All rows fail at the same source lines, so the trace is what tells which row it was.
        SCOPED_TRACE(std::string(item.href) + " <- " + std::string(item.value));
        auto url = Url::parse(item.href);
        // ASSERT leaves run_cases at once, which keeps the dereference below from reaching an
        // empty result but also skips the remaining rows; a failed EXPECT goes on to the next one.
        ASSERT_TRUE(url.has_value());
        apply(*url, item.setter, item.value);
        EXPECT_EQ(url->href(), item.expected);
        // The cached serialization is the one a fresh parse gives.
        auto const reparsed = Url::parse(url->href());
        ASSERT_TRUE(reparsed.has_value());
        EXPECT_EQ(reparsed->href(), url->href());
    }
}

TEST(UrlSetters, Protocol)
{
    SetterCase const cases[] = {
        { "http://h/", Setter::Protocol, "HTTPS", "https://h/" },
        { "http://h/", Setter::Protocol, "ws://ignored", "ws://h/" },
        { "https://h:80/", Setter::Protocol, "http", "http://h/" }, // the port becomes the default
        { "foo:x", Setter::Protocol, "bar", "bar:x" },
        // No change between special and non-special schemes.
        { "http://h/", Setter::Protocol, "foo", "http://h/" },
        { "foo://h/", Setter::Protocol, "http", "foo://h/" },
        // file cannot hold credentials or a port, and an empty host cannot leave file.
        { "http://u@h/", Setter::Protocol, "file", "http://u@h/" },
        { "http://h:1/", Setter::Protocol, "file", "http://h:1/" },
        { "file:///x", Setter::Protocol, "http", "file:///x" },
        { "file://h/x", Setter::Protocol, "http", "http://h/x" },
        { "http://h/", Setter::Protocol, "ht tp", "http://h/" },
        { "http://h/", Setter::Protocol, "", "http://h/" },
        { "http://h/", Setter::Protocol, "1http", "http://h/" },
    };
    run_cases(cases);
}

TEST(UrlSetters, UsernameAndPassword)
{
    // Delimiters are percent-encoded so that "@" or ":" inside a name cannot end it early. The
    // lone byte FF is not valid UTF-8 and becomes U+FFFD, written %EF%BF%BD. An empty password
    // drops its colon, while an empty username keeps ":p@".
    SetterCase const cases[] = {
        { "http://h/", Setter::Username, "a b@c:d", "http://a%20b%40c%3Ad@h/" },
        { "http://u:p@h/", Setter::Username, "", "http://:p@h/" },
        { "http://u@h/", Setter::Password, "p:w/\xC3\xB1", "http://u:p%3Aw%2F%C3%B1@h/" },
        { "http://u:p@h/", Setter::Password, "", "http://u@h/" },
        { "http://h/", Setter::Username, "\xFF", "http://%EF%BF%BD@h/" },
        // No credentials where a URL cannot have them.
        { "file://h/x", Setter::Username, "u", "file://h/x" },
        { "foo:///x", Setter::Password, "p", "foo:///x" },
        { "mailto:a@b", Setter::Username, "u", "mailto:a@b" },
    };
    run_cases(cases);
}

TEST(UrlSetters, HostAndHostname)
{
    // Host reads port digits up to the first other character: "e.org:80abc" gives 80, the http
    // default, so the old port 1 disappears, whereas "e.org:" has no digits and keeps it. Hostname
    // refuses "e.org:2" whole, yet accepts colons inside brackets. An empty host is accepted for
    // foo only without credentials or a port.
    SetterCase const cases[] = {
        { "http://h:1/p?q", Setter::Host, "Example.ORG:81", "http://example.org:81/p?q" },
        { "http://h:1/", Setter::Host, "e.org:80abc", "http://e.org/" },
        { "http://h:1/", Setter::Host, "e.org:", "http://e.org:1/" },
        { "http://h/", Setter::Host, "e.org:65536", "http://e.org/" }, // the host changes before the port fails
        { "http://h/p", Setter::Host, "x/y?z", "http://x/p" },
        { "http://h/", Setter::Host, "", "http://h/" },
        { "http://h/", Setter::Host, "a b", "http://h/" },
        { "http://h/", Setter::Host, "[::1", "http://h/" },
        { "foo://h/p", Setter::Host, "", "foo:///p" },
        { "foo://u@h/", Setter::Host, "", "foo://u@h/" },
        { "foo://h:1/", Setter::Host, "", "foo://h:1/" },
        { "file://h/x", Setter::Host, "LOCALHOST", "file:///x" },
        { "file:///x", Setter::Host, "h:80", "file:///x" },
        { "mailto:a@b", Setter::Host, "h", "mailto:a@b" },
        { "http://h:1/", Setter::Hostname, "e.org:2", "http://h:1/" },
        { "http://h:1/", Setter::Hostname, "[::0:1]", "http://[::1]:1/" },
        { "http://h/", Setter::Hostname, "\xC3\xB1", "http://xn--ida/" },
        { "http://h/", Setter::Hostname, "1.2.3.4.5", "http://h/" },
        { "https://example.com/", Setter::Hostname, "xn--", "https://xn--/" }, // ASCII: only lower-cased
        { "https://example.com/", Setter::Host, "XN--A:8080", "https://xn--a:8080/" },
        { "foo:/p", Setter::Hostname, "h", "foo://h/p" },
    };
    run_cases(cases);
}

TEST(UrlSetters, Port)
{
    // Leading digits are enough, so "8080abc" gives 8080, but " 2" starts with none and changes
    // nothing. "00443" is 443, the https default, and is not written; foo has no default, so its
    // 80 stays. Only an empty value clears the port.
    SetterCase const cases[] = {
        { "http://h/", Setter::Port, "8080abc", "http://h:8080/" },
        { "http://h:1/", Setter::Port, "", "http://h/" },
        { "http://h:1/", Setter::Port, "80", "http://h/" },
        { "https://h/", Setter::Port, "00443", "https://h/" },
        { "http://h:1/", Setter::Port, "abc", "http://h:1/" },
        { "http://h:1/", Setter::Port, "65536", "http://h:1/" },
        { "http://h:1/", Setter::Port, " 2", "http://h:1/" },
        { "foo://h/", Setter::Port, "80", "foo://h:80/" },
        { "file://h/x", Setter::Port, "1", "file://h/x" },
        { "mailto:a@b", Setter::Port, "1", "mailto:a@b" },
    };
    run_cases(cases);
}

TEST(UrlSetters, PathnameSearchAndHash)
{
    SetterCase const cases[] = {
        { "http://h/a?q#f", Setter::Pathname, "b c/../d", "http://h/d?q#f" },
        { "http://h/", Setter::Pathname, "?x#y", "http://h/%3Fx%23y" },
        { "http://h/", Setter::Pathname, "\\a\\b", "http://h/a/b" },
        { "foo://h/a", Setter::Pathname, "", "foo://h" },
        { "foo://h/a", Setter::Pathname, "\\a", "foo://h/\\a" },
        { "foo:/a", Setter::Pathname, "", "foo:/" },
        { "foo:/a", Setter::Pathname, "//x", "foo:/.//x" },
        { "file:///a", Setter::Pathname, "C|/x", "file:///C:/x" },
        { "mailto:a@b", Setter::Pathname, "c", "mailto:a@b" },
        { "http://h/p?q#f", Setter::Search, "a b'#", "http://h/p?a%20b%27%23#f" },
        { "foo://h/p", Setter::Search, "?'", "foo://h/p?'" },
        { "http://h/p?q#f", Setter::Search, "??x", "http://h/p??x#f" },
        { "http://h/p?q#f", Setter::Search, "?", "http://h/p?#f" },
        { "http://h/p?q#f", Setter::Search, "", "http://h/p#f" },
        { "mailto:a?q", Setter::Search, "r s", "mailto:a?r%20s" },
        { "http://h/#f", Setter::Hash, "a b`#", "http://h/#a%20b%60#" },
        { "http://h/#f", Setter::Hash, "##x", "http://h/##x" },
        { "http://h/#f", Setter::Hash, "#", "http://h/#" },
        { "http://h/#f", Setter::Hash, "", "http://h/" },
        { "foo:x", Setter::Hash, "y", "foo:x#y" },
    };
    run_cases(cases);
}

TEST(UrlSetters, SettersKeepTabsAndNewlinesOutExceptForCredentials)
{
    // Username is the contrast: its tab is kept and encoded as %09 where the other setters drop
    // such characters.
    SetterCase const cases[] = {
        { "http://h/", Setter::Pathname, "a\tb\nc", "http://h/abc" },
        { "http://h/", Setter::Host, "e\t.org", "http://e.org/" },
        { "http://h/", Setter::Search, "a\rb", "http://h/?ab" },
        { "http://h/", Setter::Username, "a\tb", "http://a%09b@h/" },
    };
    run_cases(cases);
}

} // namespace
