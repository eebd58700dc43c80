#include "runtime/bridge/bridge_scripts.h"

#include "base/fatal.h"
#include "web/script_slots.h"

namespace pavo::runtime::bridge {
namespace scripts {
    extern std::string_view const bridge;
    extern std::string_view const transport;
    extern std::string_view const events;
} // namespace scripts

std::vector<PageScript> bridge_page_scripts(std::string_view invoke_key)
{
    auto with_key = web::fill_script_slots(scripts::bridge, { { "INVOKE_KEY", invoke_key } });
    if (!with_key)
        fatal("the bridge script has lost its key slot: " + with_key.error());
    return {
        PageScript { std::move(*with_key), ScriptFrames::MainFrameOnly },
        PageScript { std::string(scripts::transport), ScriptFrames::MainFrameOnly },
        PageScript { std::string(scripts::events), ScriptFrames::MainFrameOnly },
    };
}

} // namespace pavo::runtime::bridge
