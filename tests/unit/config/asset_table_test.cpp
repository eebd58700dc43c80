/*
 * Checks that the asset table returns pages decompressed by exact path, and reports what it cannot
 * find or fully decode as absent. The first two tests read the table's default contents and hold
 * them against the page in the source tree. The other two compress their own text with Brotli,
 * place it in a StoredAsset array and build a table on that, so they control the stored bytes
 * exactly.
 */
#include "config/assets/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace pavo::config {
namespace {

    std::string as_text(std::vector<std::uint8_t> const& bytes)
    {
        return { bytes.begin(), bytes.end() };
    }

    std::string placeholder_source()
    {
        std::ifstream file(PAVO_SOURCE_DIR "/dist/index.html", std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    std::vector<std::uint8_t> compress(std::string_view text)
    {
        std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
        std::size_t size = out.size();
        // The size variable goes in as the buffer's capacity and comes out as the stream's length,
        // so the buffer has to be cut to it afterwards. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
            text.size(), reinterpret_cast<std::uint8_t const*>(text.data()), &size, out.data()));
        out.resize(size);
        return out;
    }

    TEST(AssetTable, ServesThePlaceholderPageByItsExactPath)
    {
        AssetTable table;
        auto page = table.get_asset("/index.html");
        ASSERT_TRUE(page.has_value());
        auto text = as_text(*page);
        EXPECT_EQ(text, placeholder_source());
        EXPECT_TRUE(text.starts_with("<!doctype html>"));
        for (std::string_view piece : { "<meta charset=\"utf-8\">", "<title>Pavo</title>", "<!--", "<body></body>" })
            EXPECT_NE(text.find(piece), std::string::npos) << piece;

        for (std::string_view path :
            { "index.html", "/INDEX.HTML", "/Index.html", "/", "", "/index.html/", "/index.htm" })
            EXPECT_FALSE(table.get_asset(path).has_value()) << path;
    }

    TEST(AssetTable, IteratesStoredBytesAndHasNoHashes)
    {
        AssetTable table;
        table.setup();
        auto assets = table.iterate();
        ASSERT_EQ(assets.size(), 1u);
        EXPECT_EQ(assets[0].path, "/index.html");
        // still compressed: smaller than the page, and not the page's text
        EXPECT_LT(assets[0].bytes.size(), placeholder_source().size());
        EXPECT_NE(assets[0].bytes[0], '<');
        EXPECT_TRUE(table.csp_hashes("/index.html").empty());
        EXPECT_TRUE(table.csp_hashes("/nothing").empty());
    }

    TEST(AssetTable, DecodesStreamsLargerThanTheStagingBuffers)
    {
        // Text that compresses to more than one 4096-byte input stage and expands
        // to many output stages.
        std::string text;
        // The unsigned product wraps modulo 2^32, giving digits that compress poorly: 1 yields
        // 2654435761, 2 yields 1013904226. Every seventh number ends in a line feed.
        for (unsigned i = 0; text.size() < 300000; ++i)
            text += std::to_string(i * 2654435761u) + (i % 7 ? "," : "\n");
        auto stored = compress(text);
        // Without this check, text that compressed too well would pass without ever refilling the
        // input stage.
        ASSERT_GT(stored.size(), 4096u * 2);
        StoredAsset const assets[] = { { "/big.txt", stored } };
        auto page = AssetTable(assets).get_asset("/big.txt");
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(as_text(*page), text);
    }

    TEST(AssetTable, DamagedStreamsAreAbsent)
    {
        std::string text(20000, 'x');
        for (std::size_t i = 0; i < text.size(); i += 3)
            text[i] = static_cast<char>('a' + i % 26);
        auto stored = compress(text);
        // Lacking just its last byte, this stream may decode nearly all its text, yet must count
        // as absent, not as a shorter page.
        auto cut = std::vector<std::uint8_t>(stored.begin(), stored.end() - 1);
        auto half = std::vector<std::uint8_t>(stored.begin(), stored.begin() + stored.size() / 2);
        auto corrupt = stored;
        corrupt[0] = 0xff;
        // XOR with a non-zero value is certain to change the byte; assigning a constant might not.
        corrupt[corrupt.size() / 2] ^= 0x5a;
        std::vector<std::uint8_t> const empty;
        StoredAsset const assets[] = {
            { "/cut", cut },
            { "/half", half },
            { "/corrupt", corrupt },
            { "/empty", empty },
            { "/whole", stored },
        };
        AssetTable table(assets);
        for (std::string_view path : { "/cut", "/half", "/corrupt", "/empty" })
            EXPECT_FALSE(table.get_asset(path).has_value()) << path;
        // The undamaged stream from the same table shows that the damage causes the refusals
        // above.
        ASSERT_TRUE(table.get_asset("/whole").has_value());
    }

} // namespace
} // namespace pavo::config
