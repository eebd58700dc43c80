// The state file is read at every start from a place any program of the user
// can write to. Whatever it holds, loading must end in a state map or a refusal;
// what loads must come back unchanged through the writer.
#include "runtime/services/window_state/state_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    using namespace pavo::runtime::window_state;
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    auto const loaded = parse_state_file(text);
    if (!loaded)
        return 0;
    auto const reread = parse_state_file(format_state_file(*loaded));
    if (!reread || *reread != *loaded)
        std::abort();
    return 0;
}
