/*
 * Checks how a suggested download name becomes a name that can be used in the folder.
 * `safe_file_name` takes the last part of a path, replaces or drops unwanted characters and limits
 * the length in bytes; `numbered_file_name` puts a number before the extension; `free_file_name`
 * tries such numbers until a callback says that a name is not taken, or gives up with `nullopt`.
 */
#include "runtime/downloads/file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pavo::runtime::downloads {
namespace {

    // A safe name comes back unchanged: no cut left half a character, nothing
    // that the rules remove is left in.
    bool stays_as_it_is(std::string const& name)
    {
        return safe_file_name(name) == name;
    }

    TEST(DownloadFileName, MakesSuggestedNamesSafe)
    {
        struct Case {
            char const* name;
            std::string suggested;
            std::string expected;
        };
        std::string const long_stem(250, 'a');
        // 100 two-byte characters and more: the cut may not split one.
        std::string accents;
        for (int i = 0; i < 150; ++i)
            accents += "é";
        // Invalid UTF-8 gives one `_` per byte, so the two bytes C0 AF become `__`, while the C1
        // control C2 85 is one valid character and becomes a single `_`. With a limit of 200
        // bytes, `.pdf` leaves 196 for the stem. After `x`, 99 accents of two bytes reach 199; the
        // next would end at 201, so the name stops one byte short. The control-character text
        // gives its length, 15, because it contains a zero byte.
        Case const cases[] = {
            { "an ordinary name", "report 2024.pdf", "report 2024.pdf" },
            { "non-ASCII letters stay", "présentation – été.pptx", "présentation – été.pptx" },
            { "a climb out of the folder", "../../.bashrc", "bashrc" },
            { "a Windows path", "C:\\Users\\x\\..\\evil.exe", "evil.exe" },
            { "an absolute path", "/etc/passwd", "passwd" },
            { "a trailing separator leaves nothing", "folder/", std::string(fallback_file_name) },
            { "dot", ".", std::string(fallback_file_name) },
            { "dot dot", "..", std::string(fallback_file_name) },
            { "dots inside a name stay", "v1..2.tar.gz", "v1..2.tar.gz" },
            { "a hidden file", ".profile", "profile" },
            { "leading dots and spaces", " . ..  notes.txt  ", "notes.txt" },
            { "control characters",
                std::string("a\tb\nc\rd\x7f"
                            "e\0f.txt",
                    15),
                "a_b_c_d_e_f.txt" },
            { "a C1 control",
                "a\xc2\x85"
                "b",
                "a_b" },
            { "direction marks are dropped", "invoice\xe2\x80\xaegpj.exe", "invoicegpj.exe" },
            { "invalid UTF-8",
                "a\xff\xfe"
                "b.txt",
                "a__b.txt" },
            { "an overlong slash is no slash",
                "a\xc0\xaf"
                "b",
                "a__b" },
            { "a surrogate",
                "a\xed\xa0\x80"
                "b",
                "a___b" },
            { "a cut sequence at the end", "ab\xe2\x82", "ab__" },
            { "empty", "", std::string(fallback_file_name) },
            { "only spaces", "   ", std::string(fallback_file_name) },
            { "a long name keeps its extension", long_stem + ".pdf", std::string(196, 'a') + ".pdf" },
            { "a long extension is not one", "a." + long_stem, "a." + std::string(198, 'a') },
            { "a long name is cut between characters", accents, accents.substr(0, 200) },
            { "a cut in the middle of a character", "x" + accents, "x" + accents.substr(0, 198) },
        };
        for (auto const& c : cases) {
            std::string const safe = safe_file_name(c.suggested);
            EXPECT_EQ(safe, c.expected) << c.name;
            EXPECT_LE(safe.size(), max_file_name_bytes) << c.name;
            // Cleaning twice must give the same as cleaning once, so a name that passes through
            // here again does not change.
            EXPECT_TRUE(stays_as_it_is(safe)) << c.name;
        }
    }

    TEST(DownloadFileName, NumbersBeforeTheExtension)
    {
        struct Case {
            char const* name;
            unsigned number;
            char const* expected;
        };
        // The number goes before the last dot, so `archive.tar.gz` keeps `.gz` as its extension
        // and `.tar` stays in the stem. Without a dot it goes at the end.
        Case const cases[] = {
            { "report.pdf", 1, "report (1).pdf" },
            { "archive.tar.gz", 2, "archive.tar (2).gz" },
            { "README", 3, "README (3)" },
            { "bashrc", 10, "bashrc (10)" },
        };
        for (auto const& c : cases)
            EXPECT_EQ(numbered_file_name(c.name, c.number), c.expected) << c.name;
    }

    TEST(DownloadFileName, NeverTakesATakenName)
    {
        std::set<std::string> folder;
        // The callback holds `folder` by reference, so it answers for the new contents after each
        // assignment below.
        auto taken = [&](std::string const& name) { return folder.contains(name); };
        EXPECT_EQ(free_file_name("a.txt", taken), "a.txt");

        // The first gap is taken: 1 is in use and 2 is free, although 3 is in use as well.
        folder = { "a.txt", "a (1).txt", "a (3).txt" };
        EXPECT_EQ(free_file_name("a.txt", taken), "a (2).txt");

        folder = { "a.txt", "a (1).txt", "a (2).txt" };
        // The last argument bounds the numbers tried: `a (3).txt` would be free, but the search
        // ends at 2. The next line relies on the default bound, without which a callback that says
        // yes to everything would keep the search going.
        EXPECT_EQ(free_file_name("a.txt", taken, 2), std::nullopt);
        EXPECT_EQ(free_file_name("a.txt", [](std::string const&) { return true; }), std::nullopt);
    }

} // namespace
} // namespace pavo::runtime::downloads
