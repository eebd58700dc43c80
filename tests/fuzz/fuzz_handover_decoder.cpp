// Feeds arbitrary bytes to the handover decoder, as any local process of the
// user can send them to the running instance.
#include "runtime/services/single_instance/handover.h"
#include "web/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pavo::runtime::single_instance;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const message(reinterpret_cast<char const*>(data), size);
    auto const decoded = decode_handover(message);
    if (decoded.has_value() != pavo::web::is_valid_utf8(message))
        std::abort();
    if (decoded) {
        // What the decoder produced must survive another trip unchanged.
        if (decoded->arguments.empty() || decode_handover(encode_handover(*decoded)) != decoded)
            std::abort();
    }
    if (!pavo::web::is_valid_utf8(pavo::web::utf8_sanitize(message)))
        std::abort();
    return 0;
}
