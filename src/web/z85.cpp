/*
 * Encodes binary data as Z85 text, turning each 4-byte group into a 32-bit number and then into
 * base-85 digits.
 */
#include "web/z85.h"

#include <cstdint>

namespace pavo::web {

std::optional<std::string> z85_encode(std::span<std::byte const> bytes)
{
    static constexpr char alphabet[]
        = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j)
            value = value << 8 | std::to_integer<std::uint32_t>(bytes[i + j]);
        char group[5];
        // Remainders come out least significant first, so the group is filled from its end: 00 00
        // 00 56 is 86 and gives "00011".
        for (int digit = 4; digit >= 0; --digit) {
            group[digit] = alphabet[value % 85];
            value /= 85;
        }
        text.append(group, 5);
    }
    return text;
}

} // namespace pavo::web
