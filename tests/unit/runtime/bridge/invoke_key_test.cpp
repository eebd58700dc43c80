/*
 * Checks that two freshly made invoke keys have the expected length and characters and differ, and
 * that random bytes reach the end of a buffer too large for one system request.
 */
#include "runtime/bridge/invoke_key.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    TEST(InvokeKey, IsTwentyZ85CharactersAndNewEachTime)
    {
        static constexpr std::string_view alphabet
            = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
        auto const first = make_invoke_key();
        auto const second = make_invoke_key();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->size(), 20u);
        EXPECT_EQ(first->find_first_not_of(alphabet), std::string::npos);
        EXPECT_NE(*first, *second);
    }

    TEST(InvokeKey, EntropyFillsBuffersLargerThanOneRequest)
    {
        // getentropy refuses more than 256 bytes at once; the loop must split.
        std::vector<std::byte> buffer(1000);
        ASSERT_TRUE(fill_from_entropy(buffer));
        // The vector starts zeroed and 1000 is 3 * 256 + 232, so these 100 bytes lie in the last
        // piece. Random data holds about 0.4 zeros per 100 bytes; an unfilled tail would hold 100.
        auto const zero_tail = std::count(buffer.end() - 100, buffer.end(), std::byte { 0 });
        EXPECT_LT(zero_tail, 10);
    }

} // namespace
} // namespace pavo::runtime::bridge
