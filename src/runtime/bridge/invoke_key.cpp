/*
 * Draws a run's two keys from the system's entropy source and encodes them as text. A failure at
 * any step is handed up as an error, so a caller gets both keys or none.
 */
#include "runtime/bridge/invoke_key.h"

#include "web/z85.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pavo::runtime::bridge {

Result<void> fill_from_entropy(std::span<std::byte> buffer)
{
    constexpr std::size_t max_request = 256;
    while (!buffer.empty()) {
        std::size_t const length = std::min(buffer.size(), max_request);
        // getentropy fills the whole request or fails, so there is no short count to handle; 600
        // bytes go as 256, 256 and 88.
        if (getentropy(buffer.data(), length) != 0)
            return fail(std::string("getentropy: ") + std::strerror(errno));
        buffer = buffer.subspan(length);
    }
    return {};
}

Result<std::string> make_invoke_key()
{
    std::array<std::byte, 16> bytes {};
    if (auto filled = fill_from_entropy(bytes); !filled)
        return std::unexpected(filled.error());
    // Z85 takes only lengths divisible by four, which 16 is, so the result is dereferenced without
    // a check.
    return *web::z85_encode(bytes);
}

Result<BridgeKeys> make_bridge_keys()
{
    auto granting = make_invoke_key();
    if (!granting)
        return std::unexpected(granting.error());
    auto refusing = make_invoke_key();
    if (!refusing)
        return std::unexpected(refusing.error());
    // Sixteen random bytes each: the two never meet, but a run must not depend on it.
    if (*refusing == *granting)
        return fail("the entropy source gave the same 16 bytes twice");
    return BridgeKeys { std::move(*granting), std::move(*refusing) };
}

} // namespace pavo::runtime::bridge
