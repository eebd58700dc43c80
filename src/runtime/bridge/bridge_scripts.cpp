/*
 * Assembles the bridge's page scripts: three fixed ones for the page's world, then the relays,
 * each made from one template with its key filled in. The document patterns on the relays divide
 * the documents between them, so that a document gets one relay and one key, provided
 * `message_first` lies within `key_documents`.
 */
#include "runtime/bridge/bridge_scripts.h"

#include "base/fatal.h"
#include "web/script_slots.h"

namespace pavo::runtime::bridge {
namespace scripts {
    extern std::string_view const bridge;
    extern std::string_view const transport;
    extern std::string_view const events;
    extern std::string_view const relay;
} // namespace scripts

namespace {

    enum class FirstPath { Protocol, Message };

    PageScript relay_with(std::string_view key, FirstPath first = FirstPath::Protocol)
    {
        auto with_key = web::fill_script_slots(
            scripts::relay, { { "INVOKE_KEY", key }, { "FIRST_PATH", first == FirstPath::Message ? "message" : "" } });
        // A relay without its key could make no valid call, so a failed fill ends the program.
        if (!with_key)
            fatal("the bridge's relay script has lost its key slot: " + with_key.error());
        return PageScript { std::move(*with_key), ScriptFrames::MainFrameOnly, ScriptWorld::Bridge };
    }

} // namespace

std::vector<PageScript> bridge_page_scripts(BridgeKeys const& keys, std::vector<std::string> const& key_documents,
    std::vector<std::string> const& message_first)
{
    std::vector<PageScript> scripts {
        PageScript { std::string(scripts::bridge), ScriptFrames::MainFrameOnly },
        PageScript { std::string(scripts::transport), ScriptFrames::MainFrameOnly },
        PageScript { std::string(scripts::events), ScriptFrames::MainFrameOnly },
    };
    // An empty list would let a script run everywhere: with no document to
    // grant, there is no granting relay at all.
    if (!key_documents.empty()) {
        PageScript granting = relay_with(keys.granting);
        granting.only_on = key_documents;
        // Without this exclusion a message-first document would get two granting relays.
        granting.except_on = message_first;
        scripts.push_back(std::move(granting));
        if (!message_first.empty()) {
            PageScript by_message = relay_with(keys.granting, FirstPath::Message);
            by_message.only_on = message_first;
            scripts.push_back(std::move(by_message));
        }
    }
    // Added in every case: when `key_documents` is empty, so is the exclusion, and this relay
    // covers all documents.
    PageScript refusing = relay_with(keys.refusing);
    refusing.except_on = key_documents;
    scripts.push_back(std::move(refusing));
    return scripts;
}

} // namespace pavo::runtime::bridge
