#include "web/semver.h"

#include <gtest/gtest.h>

namespace pavo::web {
namespace {

    using Pre = std::vector<PrereleaseIdentifier>;
    using Build = std::vector<std::string>;

    struct Accepted {
        std::string_view text;
        std::uint64_t major, minor, patch;
        Pre prerelease;
        Build build;
    };

    TEST(Semver, AcceptsTheWholeGrammar)
    {
        Accepted const cases[] = {
            { "0.1.0", 0, 1, 0, {}, {} },
            { "1.2.3", 1, 2, 3, {}, {} },
            { "10.20.30", 10, 20, 30, {}, {} },
            { "1.0.0-alpha", 1, 0, 0, { "alpha" }, {} },
            { "1.0.0-alpha.1", 1, 0, 0, { "alpha", 1u }, {} },
            { "1.0.0-0.3.7", 1, 0, 0, { 0u, 3u, 7u }, {} },
            { "1.0.0-x.7.z.92", 1, 0, 0, { "x", 7u, "z", 92u }, {} },
            { "1.0.0-x-y-z.--", 1, 0, 0, { "x-y-z", "--" }, {} },
            // digits with a letter or hyphen are alphanumeric, so a leading zero is fine
            { "1.0.0-0a.00-", 1, 0, 0, { "0a", "00-" }, {} },
            { "1.0.0+20130313144700", 1, 0, 0, {}, { "20130313144700" } },
            // build identifiers may keep leading zeros
            { "1.0.0+001.exp-sha.5114f85", 1, 0, 0, {}, { "001", "exp-sha", "5114f85" } },
            { "1.0.0-beta+exp.sha.5114f85", 1, 0, 0, { "beta" }, { "exp", "sha", "5114f85" } },
            { "1.0.0-rc.1+build.1-x", 1, 0, 0, { "rc", 1u }, { "build", "1-x" } },
            { "18446744073709551615.0.0", 18446744073709551615u, 0, 0, {}, {} },
            { "1.0.0-18446744073709551615", 1, 0, 0, { 18446744073709551615u }, {} },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto version = Semver::parse(c.text);
            ASSERT_TRUE(version.has_value()) << to_string(version.error());
            EXPECT_EQ(version->major, c.major);
            EXPECT_EQ(version->minor, c.minor);
            EXPECT_EQ(version->patch, c.patch);
            EXPECT_EQ(version->prerelease, c.prerelease);
            EXPECT_EQ(version->build, c.build);
            EXPECT_EQ(version->to_string(), c.text);
        }
    }

    TEST(Semver, RefusesWhatTheGrammarDoesNotAllow)
    {
        struct Refused {
            std::string_view text;
            SemverError error;
        };
        Refused const cases[] = {
            { "", SemverError::Empty },
            { "1", SemverError::MissingPart },
            { "1.2", SemverError::MissingPart },
            { "1.2.3.4", SemverError::UnexpectedCharacter },
            { "v1.2.3", SemverError::UnexpectedCharacter },
            { " 1.2.3", SemverError::UnexpectedCharacter },
            { "1.2.3 ", SemverError::UnexpectedCharacter },
            { "1.2.x", SemverError::UnexpectedCharacter },
            { "1.-2.3", SemverError::EmptyIdentifier },
            { "1.2.3-a_b", SemverError::UnexpectedCharacter },
            { "1.2.3+a+b", SemverError::UnexpectedCharacter },
            { "1.2.3-é", SemverError::UnexpectedCharacter },
            { "01.2.3", SemverError::LeadingZero },
            { "1.02.3", SemverError::LeadingZero },
            { "1.2.00", SemverError::LeadingZero },
            { "1.2.3-01", SemverError::LeadingZero },
            { "1.2.3-a.00", SemverError::LeadingZero },
            { "1..3", SemverError::EmptyIdentifier },
            { "1.2.", SemverError::EmptyIdentifier },
            { ".1.2", SemverError::EmptyIdentifier },
            { "1.2.3-", SemverError::EmptyIdentifier },
            { "1.2.3+", SemverError::EmptyIdentifier },
            { "1.2.3-a..b", SemverError::EmptyIdentifier },
            { "1.2.3-a.", SemverError::EmptyIdentifier },
            { "1.2.3+.b", SemverError::EmptyIdentifier },
            { "1.2.3-+b", SemverError::EmptyIdentifier },
            { "18446744073709551616.0.0", SemverError::Overflow },
            { "1.0.0-99999999999999999999", SemverError::Overflow },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto version = Semver::parse(c.text);
            ASSERT_FALSE(version.has_value());
            EXPECT_EQ(version.error(), c.error);
        }
    }

} // namespace
} // namespace pavo::web
