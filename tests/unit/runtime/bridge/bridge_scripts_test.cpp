/*
 * Checks the list of scripts that bridge_page_scripts builds from two keys and lists of document
 * patterns. The first three scripts run in the page's world and hold no key; the relays after them
 * run in the bridge's world, each with one key written in as a literal. The only_on and except_on
 * patterns decide which relay a document gets, so the tests compare these as closely as the source
 * text. Positions in the list matter, because the tests pick scripts by index.
 */
#include "runtime/bridge/bridge_scripts.h"

#include <gtest/gtest.h>

namespace pavo::runtime::bridge {
namespace {

    // The granting key comes first and contains a quote and a backslash, so it is correct in a
    // script only when escaped; the refusing key needs no escaping.
    BridgeKeys const keys { "a\"b\\c0123456789ABCDE", "refusing0123456789ab" };

    // The key's literal, found once in `source` and nowhere else.
    void holds_once(std::string const& source, std::string const& literal)
    {
        auto const declaration = "const INVOKE_KEY = " + literal + ";";
        // A failed ASSERT here leaves only this helper, and the calling test carries on with its
        // next line.
        auto const at = source.find(declaration);
        ASSERT_NE(at, std::string::npos) << "the key goes in as a JSON literal";
        // The search starts after the declaration, so the literal inside it is not counted as a
        // second use.
        EXPECT_EQ(source.find(literal, at + declaration.size()), std::string::npos) << "and only there";
        // rfind accepts only matches that start at or before the declaration, and the literal
        // inside starts later, so this covers just the text in front.
        EXPECT_EQ(source.rfind(literal, at), std::string::npos);
        // The placeholder has to be gone, or the script would hold unreplaced text.
        EXPECT_EQ(source.find("/*INVOKE_KEY*/"), std::string::npos);
    }

    TEST(BridgeScripts, OnlyTheRelaysHoldAKeyAndTheGrantingOneRunsOnlyInGrantedDocuments)
    {
        std::vector<std::string> const granted { "https://app.example/*", "http://localhost/*" };
        auto const scripts = bridge_page_scripts(keys, granted);
        // Three page scripts and two relays; this is an ASSERT because the lines below index into
        // the list.
        ASSERT_EQ(scripts.size(), 5u);
        EXPECT_NE(scripts[0].source.find("__PAVO_INTERNALS__"), std::string::npos);
        EXPECT_NE(scripts[1].source.find("bridge.ipc = send"), std::string::npos) << "the transport comes second";
        EXPECT_NE(scripts[2].source.find("__PAVO_EVENT_LISTENERS__"), std::string::npos)
            << "the listener registry third, before any page-API script uses it";
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(scripts[i].world, ScriptWorld::Page);
            EXPECT_EQ(scripts[i].source.find("INVOKE_KEY"), std::string::npos) << "no key in the page's world";
            EXPECT_TRUE(scripts[i].only_on.empty() && scripts[i].except_on.empty());
        }
        auto const& granting = scripts[3];
        auto const& refusing = scripts[4];
        holds_once(granting.source, R"("a\"b\\c0123456789ABCDE")");
        holds_once(refusing.source, R"("refusing0123456789ab")");
        // Neither relay may contain the other's key, since a document that got both could pass for
        // a granted one.
        EXPECT_EQ(granting.source.find("refusing0123456789ab"), std::string::npos);
        // Only the plain tail of the granting key is searched for, so it would be found however
        // the quote and backslash were escaped.
        EXPECT_EQ(refusing.source.find("0123456789ABCDE"), std::string::npos);
        // The same list is only_on for one relay and except_on for the other, so a document
        // matches exactly one of them.
        EXPECT_EQ(granting.only_on, granted);
        EXPECT_TRUE(granting.except_on.empty());
        EXPECT_EQ(refusing.except_on, granted) << "every other document gets the refusing key";
        EXPECT_TRUE(refusing.only_on.empty());
        for (auto const& script : scripts)
            EXPECT_EQ(script.frames, ScriptFrames::MainFrameOnly);
        EXPECT_EQ(granting.world, ScriptWorld::Bridge);
        EXPECT_EQ(refusing.world, ScriptWorld::Bridge);
    }

    TEST(BridgeScripts, DocumentsBuiltToTakeTheMessagePathGetARelayThatStartsThere)
    {
        std::vector<std::string> const granted { "http://localhost/*" };
        std::vector<std::string> const by_message { "http://localhost/message*" };
        auto const scripts = bridge_page_scripts(keys, granted, by_message);
        // One script more than without the third argument: the granting relay is now split in two
        // by the path it tries first.
        ASSERT_EQ(scripts.size(), 6u);
        auto const& protocol_first = scripts[3];
        auto const& message_first = scripts[4];
        EXPECT_EQ(protocol_first.except_on, by_message);
        EXPECT_EQ(message_first.only_on, by_message);
        EXPECT_NE(protocol_first.source.find(R"(const FIRST_PATH = "";)"), std::string::npos);
        EXPECT_NE(message_first.source.find(R"(const FIRST_PATH = "message";)"), std::string::npos);
        holds_once(message_first.source, R"("a\"b\\c0123456789ABCDE")");
        // The placeholder must be replaced in every script, also where the path is left empty.
        for (auto const& script : scripts)
            EXPECT_EQ(script.source.find("/*FIRST_PATH*/"), std::string::npos);
    }

    // An empty list of patterns means every document to the web view.
    TEST(BridgeScripts, WithNoGrantedDocumentNoRelayHoldsTheGrantingKey)
    {
        auto const scripts = bridge_page_scripts(keys, {});
        // Three page scripts and the refusing relay. A granting relay with an empty only_on would
        // run in every document, so it has to be left out altogether.
        ASSERT_EQ(scripts.size(), 4u);
        EXPECT_NE(scripts[3].source.find("refusing0123456789ab"), std::string::npos);
        // With both lists empty the refusing relay applies to every document.
        EXPECT_TRUE(scripts[3].except_on.empty() && scripts[3].only_on.empty());
    }

} // namespace
} // namespace pavo::runtime::bridge
