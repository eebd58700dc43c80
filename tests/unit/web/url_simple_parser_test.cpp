#include "web/url_parser.h"
#include "web/url_record.h"
#include "web/url_simple_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace pavo::web {

void PrintTo(UrlLayout const& at, std::ostream* os)
{
    *os << "{scheme_end " << at.scheme_end << ", username_end " << at.username_end << ", host " << at.host_start << ".."
        << at.host_end << ", path_start " << at.path_start << ", query_start " << at.query_start << ", fragment_start "
        << at.fragment_start << ", port " << (at.port ? int(*at.port) : -1) << ", host_type " << int(at.host_type)
        << ", opaque_path " << at.opaque_path << "}";
}

namespace {

    enum class Taken { InOnePass, ByTheFullParser };

    struct SimpleCase {
        std::string_view input;
        Taken taken;
    };

    // The one-pass parser may take only inputs that the full parser serializes
    // the same way, with the same layout; everything else it must leave.
    TEST(UrlSimpleParser, TakesOnlyWhatTheFullParserWritesTheSameWay)
    {
        using enum Taken;
        SimpleCase const cases[] = {
            { "https://app.pavo.ai/", InOnePass },
            { "HTTPS://App.Pavo.AI", InOnePass }, // case folded, "/" added
            { "http://localhost:3000/projects/42/boards?view=kanban#card-17", InOnePass },
            { "http://127.0.0.1:3000/api/session", InOnePass },
            { "https://example.com:443/x", InOnePass }, // the default port dropped
            { "ws://h:0080/", InOnePass }, // leading zeros, and the default port
            { "http://h:/", InOnePass }, // an empty port
            { "https://h:65535?q", InOnePass },
            { "https://h#f", InOnePass },
            { "https://xn--a.example/", InOnePass },
            { "https://h./a.b/%2e%2fx/..a/", InOnePass }, // not dot segments
            { "https://h/?q=a/b:c@d%20e#f#g?h", InOnePass },
            { "mailto:support@pavo.ai?subject=Hi", InOnePass },
            { "tel:+33123456789", InOnePass },
            { "JavaScript:alert(1)#x", InOnePass },
            { "foo:a?'b'", InOnePass }, // a non-special query keeps "'"

            // Hosts that are numbers in another form, or not a plain domain.
            { "http://1.2.3.4x/", ByTheFullParser },
            { "http://0x7f.1/", ByTheFullParser },
            { "http://127.1/", ByTheFullParser },
            { "http://010.0.0.1/", ByTheFullParser },
            { "http://1.2.3.4./", ByTheFullParser },
            { "http://a.09/", ByTheFullParser },
            { "https://[::1]/", ByTheFullParser },
            { "https://%41.com/", ByTheFullParser },
            { "https://\xC3\xB1.com/", ByTheFullParser },
            { "https://u@h/", ByTheFullParser },
            { "https://:443/", ByTheFullParser },
            // Ports that are out of range or not digits.
            { "https://h:000443/", ByTheFullParser },
            { "https://h:65536/", ByTheFullParser },
            { "https://h:8o/", ByTheFullParser },
            // Paths that resolve, bytes that are encoded, trimmed or mapped.
            { "https://h/a/../b", ByTheFullParser },
            { "https://h/a/%2E/b", ByTheFullParser },
            { "https://h/.", ByTheFullParser },
            { "https://h\\x", ByTheFullParser },
            { "https://h/a b", ByTheFullParser },
            { "https://h/{", ByTheFullParser },
            { "https://h/?a'b", ByTheFullParser },
            { "https://h/#`", ByTheFullParser },
            { "https://h/\xC3\xA4", ByTheFullParser },
            { "https://h/\t", ByTheFullParser },
            { " https://h/", ByTheFullParser },
            { "https://h/ ", ByTheFullParser },
            // Schemes and shapes the one pass does not cover.
            { "http:h", ByTheFullParser },
            { "http:/h", ByTheFullParser },
            { "file:///x", ByTheFullParser },
            { "foo://h/", ByTheFullParser },
            { "foo:/p", ByTheFullParser },
            { "foo:a b", ByTheFullParser },
            { "1http://h/", ByTheFullParser },
            { "h/p", ByTheFullParser },
            { "", ByTheFullParser },
        };
        for (auto const& item : cases) {
            SCOPED_TRACE(item.input);
            auto const simple = parse_simple_url(item.input);
            EXPECT_EQ(simple.has_value(), item.taken == Taken::InOnePass);
            if (!simple)
                continue;
            auto const record = basic_parse(item.input, nullptr);
            ASSERT_TRUE(record.has_value());
            UrlLayout layout;
            EXPECT_EQ(simple->href, serialize_url(*record, &layout));
            EXPECT_EQ(simple->layout, layout);
        }
    }

} // namespace
} // namespace pavo::web
