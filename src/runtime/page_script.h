#pragma once

#include <string>
#include <vector>

namespace pavo::runtime {

enum class ScriptFrames { MainFrameOnly, AllFrames };

// Where a script runs: beside the page's own scripts, or in the bridge's world,
// which has globals and built-ins of its own that no page script can reach,
// and the only one that can post to the native side.
enum class ScriptWorld { Page, Bridge };

// A script the web view runs at document start, before any script of the page.
struct PageScript {
    std::string source;
    ScriptFrames frames = ScriptFrames::MainFrameOnly;
    ScriptWorld world = ScriptWorld::Page;
    // Match patterns ("https://*.example.com/*", no port) of the documents it
    // runs in (empty: every one), and of those it never runs in.
    std::vector<std::string> only_on {};
    std::vector<std::string> except_on {};
};

} // namespace pavo::runtime
