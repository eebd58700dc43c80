#pragma once

#include <string>

namespace pavo::runtime {

enum class ScriptFrames { MainFrameOnly, AllFrames };

// A script the web view runs at document start, before any script of the page.
struct PageScript {
    std::string source;
    ScriptFrames frames = ScriptFrames::MainFrameOnly;
};

} // namespace pavo::runtime
