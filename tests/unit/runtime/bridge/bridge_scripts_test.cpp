#include "runtime/bridge/bridge_scripts.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    TEST(BridgeScripts, TheBridgeCarriesTheKeyOnceAndAllStayOutOfFrames)
    {
        auto const scripts = bridge_page_scripts("a\"b\\c0123456789ABCDE");
        ASSERT_EQ(scripts.size(), 3u);
        auto const& bridge = scripts[0].source;
        auto const literal = std::string(R"("a\"b\\c0123456789ABCDE")");
        auto const declaration = "const INVOKE_KEY = " + literal + ";";
        auto const at = bridge.find(declaration);
        ASSERT_NE(at, std::string::npos) << "the key goes in as a JSON literal";
        EXPECT_EQ(bridge.find(literal, at + declaration.size()), std::string::npos) << "and only there";
        EXPECT_EQ(bridge.rfind(literal, at), std::string::npos);
        EXPECT_EQ(bridge.find("/*INVOKE_KEY*/"), std::string::npos);
        EXPECT_NE(bridge.find("__PAVO_INTERNALS__"), std::string::npos);
        EXPECT_NE(scripts[1].source.find("bridge.ipc = send"), std::string::npos) << "the transport comes second";
        EXPECT_NE(scripts[2].source.find("__PAVO_EVENT_LISTENERS__"), std::string::npos)
            << "the listener registry third, before any page-API script uses it";
        for (auto const& script : scripts)
            EXPECT_EQ(script.frames, ScriptFrames::MainFrameOnly);
    }

} // namespace
} // namespace pavo::runtime::bridge
