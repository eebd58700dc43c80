/*
 * Stores permission answers through PermissionAnswers and reads them back, mostly with a second
 * object on the same file, so that what is checked has passed through the disk. The static
 * from_text and to_text are used directly where only the format matters or a large table is
 * needed. The remaining cases hold the limits: on file size, on origin length and on the number of
 * origins. An answer that is not there is nullopt, which is different from Deny.
 */
#include "runtime/permissions/permission_answers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace pavo::runtime::permissions {
namespace {

    constexpr auto app = "https://app.pavo.ai";

    void write(std::filesystem::path const& path, std::string const& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before the caller loads it. Missing parent folders are not created.
        std::ofstream(path, std::ios::binary) << text;
    }

    TEST(PermissionAnswers, AnAnswerIsKeptPerOriginAndKindAcrossRuns)
    {
        test::TempDir dir;
        // The test does not create the data folder; remember has to, or the first ASSERT fails.
        auto const file = dir.path() / "data" / "permissions.json";
        {
            PermissionAnswers answers(file);
            answers.load();
            std::array const media { PermissionKind::Camera, PermissionKind::Microphone };
            ASSERT_TRUE(answers.remember(app, media, Answer::Allow));
            std::array const location { PermissionKind::Location };
            ASSERT_TRUE(answers.remember("http://localhost:3000", location, Answer::Deny));
        }
        PermissionAnswers again(file);
        again.load();
        EXPECT_EQ(again.answer(app, PermissionKind::Camera), Answer::Allow);
        EXPECT_EQ(again.answer(app, PermissionKind::Microphone), Answer::Allow);
        // Location was not among the kinds answered for this origin, so knowing the origin is not
        // enough. Below, the port belongs to the origin: 3001 does not inherit the answer given to
        // 3000.
        EXPECT_EQ(again.answer(app, PermissionKind::Location), std::nullopt);
        EXPECT_EQ(again.answer("http://localhost:3000", PermissionKind::Location), Answer::Deny);
        EXPECT_EQ(again.answer("http://localhost:3001", PermissionKind::Location), std::nullopt);
        // Fixes the file byte for byte: two-space indents, a final newline, and sorted keys, where
        // http: comes before https because a colon sorts before s.
        EXPECT_EQ(test::read_file(file),
            "{\n  \"http://localhost:3000\": {\n    \"location\": \"deny\"\n  },\n"
            "  \"https://app.pavo.ai\": {\n    \"camera\": \"allow\",\n    \"microphone\": \"allow\"\n  }\n}\n");
    }

    TEST(PermissionAnswers, ALaterAnswerReplacesTheEarlierOne)
    {
        test::TempDir dir;
        PermissionAnswers answers(dir.path() / "permissions.json");
        std::array const camera { PermissionKind::Camera };
        ASSERT_TRUE(answers.remember(app, camera, Answer::Deny));
        ASSERT_TRUE(answers.remember(app, camera, Answer::Allow));
        PermissionAnswers again(dir.path() / "permissions.json");
        again.load();
        EXPECT_EQ(again.answer(app, PermissionKind::Camera), Answer::Allow);
    }

    TEST(PermissionAnswers, AnythingButTheFileShapeIsNoAnswer)
    {
        struct Case {
            char const* what;
            char const* text;
        };
        // The first text would be valid but for its missing closing braces, so a file cut short
        // yields nothing at all, not the part before the cut.
        Case const cases[] = {
            { "not JSON", "{\"https://app.pavo.ai\": {\"camera\": \"allow\"" },
            { "an array", "[\"https://app.pavo.ai\"]" },
            { "answers that are no object", "{\"https://app.pavo.ai\": \"allow\"}" },
            { "an unknown answer", "{\"https://app.pavo.ai\": {\"camera\": \"yes\"}}" },
            { "an answer that is no text", "{\"https://app.pavo.ai\": {\"camera\": true}}" },
            { "an unknown kind", "{\"https://app.pavo.ai\": {\"webcam\": \"allow\"}}" },
            { "an empty origin", "{\"\": {\"camera\": \"allow\"}}" },
            { "empty", "" },
        };
        for (auto const& c : cases)
            EXPECT_TRUE(PermissionAnswers::from_text(c.text).empty()) << c.what;

        // What is sound beside what is not is kept.
        auto const mixed = PermissionAnswers::from_text(
            R"({"https://app.pavo.ai": {"camera": "allow", "webcam": "allow", "location": 1}, "x": [], "y": {}})");
        // Only camera survives. webcam is an unknown kind and location holds a number, so both are
        // dropped from their origin; x is no object and y is left without answers, so neither
        // becomes an entry.
        ASSERT_EQ(mixed.size(), 1u);
        EXPECT_EQ(mixed.at(app).size(), 1u);
    }

    TEST(PermissionAnswers, AFileTooLargeOrNotAFileIsNotRead)
    {
        test::TempDir dir;
        auto const file = dir.path() / "permissions.json";
        // The text is well-formed and holds a sound answer for camera, so its size is the only
        // ground for refusing it. The padding alone is as long as the limit, and the rest takes
        // the file past it.
        std::string big = R"({"https://app.pavo.ai": {"camera": "allow"}, "pad": ")";
        big.append(PermissionAnswers::max_file_bytes, 'x');
        write(file, big + "\"}");
        PermissionAnswers answers(file);
        answers.load();
        EXPECT_EQ(answers.answer(app, PermissionKind::Camera), std::nullopt);

        std::filesystem::create_directory(dir.path() / "folder.json");
        PermissionAnswers folder(dir.path() / "folder.json");
        folder.load();
        EXPECT_EQ(folder.answer(app, PermissionKind::Camera), std::nullopt);
        // Nor can one be written there; the answer is not kept, and nothing breaks.
        std::array const camera { PermissionKind::Camera };
        // A folder stands where the file should go, so saving fails and remember reports it by
        // returning false.
        EXPECT_FALSE(folder.remember(app, camera, Answer::Allow));
    }

    TEST(PermissionAnswers, OriginsPastTheBoundsAreNotKept)
    {
        test::TempDir dir;
        PermissionAnswers answers(dir.path() / "permissions.json");
        std::array const camera { PermissionKind::Camera };
        EXPECT_FALSE(
            answers.remember(std::string(PermissionAnswers::max_origin_length + 1, 'o'), camera, Answer::Allow));
        EXPECT_FALSE(answers.remember("", camera, Answer::Allow));

        // Filled to exactly max_origins and written in one go. The text must stay within
        // max_file_bytes, or load would take nothing and the new origin below would be accepted.
        PermissionAnswers::Table full;
        for (std::size_t i = 0; i < PermissionAnswers::max_origins; ++i)
            full["https://o" + std::to_string(i) + ".example"][PermissionKind::Camera] = Answer::Deny;
        write(dir.path() / "permissions.json", PermissionAnswers::to_text(full));
        PermissionAnswers loaded(dir.path() / "permissions.json");
        loaded.load();
        EXPECT_FALSE(loaded.remember("https://one.more.example", camera, Answer::Allow));
        // An origin already there still takes a new answer.
        EXPECT_TRUE(loaded.remember("https://o7.example", camera, Answer::Allow));
        // The file said Deny for o7, so Allow can only come from the new answer. The limit is on
        // origins, not on changes to them.
        EXPECT_EQ(loaded.answer("https://o7.example", PermissionKind::Camera), Answer::Allow);
    }

} // namespace
} // namespace pavo::runtime::permissions
