/*
 * Checks z85_encode against a known text, the smallest and largest groups, empty input and lengths
 * it must refuse.
 */
#include "web/z85.h"

#include <gtest/gtest.h>

#include <array>

namespace pavo::web {
namespace {

    // Integers do not convert to std::byte implicitly, hence the cast.
    std::vector<std::byte> bytes(std::initializer_list<unsigned> values)
    {
        std::vector<std::byte> out;
        for (unsigned v : values)
            out.push_back(static_cast<std::byte>(v));
        return out;
    }

    TEST(Z85, EncodesTheReferenceExample)
    {
        // The example of the encoding's own definition.
        EXPECT_EQ(z85_encode(bytes({ 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B })), "HelloWorld");
    }

    TEST(Z85, EncodesTheExtremesOfAGroup)
    {
        EXPECT_EQ(z85_encode(bytes({ 0, 0, 0, 0 })), "00000");
        // The group is 4294967295, whose base-85 digits are 82, 23, 54, 12 and 0.
        EXPECT_EQ(z85_encode(bytes({ 0xFF, 0xFF, 0xFF, 0xFF })), "%nSc0");
        EXPECT_EQ(z85_encode({}), "");
    }

    TEST(Z85, RefusesLengthsThatAreNotWholeGroups)
    {
        // None of these is a multiple of four; 17 leaves one byte over.
        for (std::size_t length : { 1u, 2u, 3u, 5u, 17u })
            EXPECT_FALSE(z85_encode(std::vector<std::byte>(length)).has_value()) << length;
    }

} // namespace
} // namespace pavo::web
