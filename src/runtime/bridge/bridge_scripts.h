#pragma once

#include "runtime/bridge/invoke_key.h"
#include "runtime/page_script.h"

#include <string>
#include <vector>

namespace pavo::runtime::bridge {

// The bridge's own page scripts, in injection order, before any other script,
// all in the main frame only: in the page's world the bridge object, its
// transport and the page's event listener registry, none of which holds a key;
// in the bridge's world the relay, which alone reaches the native side. The
// documents that `key_documents` matches get a relay with the granting key,
// every other document one with the refusing key.
// The documents of `message_first`, among those, send every call by the
// message path, as a document does once the protocol path has failed in it.
std::vector<PageScript> bridge_page_scripts(BridgeKeys const& keys, std::vector<std::string> const& key_documents,
    std::vector<std::string> const& message_first = {});

} // namespace pavo::runtime::bridge
