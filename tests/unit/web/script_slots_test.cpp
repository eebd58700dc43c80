#include "web/script_slots.h"

#include <gtest/gtest.h>

namespace pavo::web {
namespace {

    TEST(ScriptSlots, FillsEverySlotAsAJsonLiteralAndNothingElse)
    {
        struct Case {
            char const* name;
            std::string_view source;
            std::string_view a;
            std::string_view b;
            std::string expected;
        };
        for (auto const& c : {
                 Case { "inOrder", R"(x(/*A*/ "", /*B*/ ""))", "1", "2", R"(x("1", "2"))" },
                 Case { "outOfOrder", R"(/*B*/ ""+/*A*/ "")", "1", "2", R"("2"+"1")" },
                 // A value that looks like a slot stays a value.
                 Case { "valueLikeASlot", R"(/*A*/ ""/*B*/ "")", R"(/*B*/ "")", "b", R"("/*B*/ \"\"""b")" },
                 Case { "escaped", R"(/*A*/ "";/*B*/ "")", "\"\n</script>", "\xff", R"("\"\n</script>";"")" },
             }) {
            SCOPED_TRACE(c.name);
            auto const filled = fill_script_slots(c.source, { { "A", c.a }, { "B", c.b } });
            ASSERT_TRUE(filled.has_value()) << filled.error();
            EXPECT_EQ(*filled, c.expected);
        }
    }

    TEST(ScriptSlots, AMissingOrRepeatedSlotIsAnError)
    {
        EXPECT_EQ(fill_script_slots(R"(/*A*/ "")", { { "A", "1" }, { "B", "2" } }).error(), "the script has no slot B");
        EXPECT_EQ(fill_script_slots(R"(/*A*/"")", { { "A", "1" } }).error(), "the script has no slot A")
            << "the marker and its placeholder are one token sequence";
        EXPECT_EQ(
            fill_script_slots(R"(/*A*/ "" /*A*/ "")", { { "A", "1" } }).error(), "the script has the slot A twice");
    }

} // namespace
} // namespace pavo::web
