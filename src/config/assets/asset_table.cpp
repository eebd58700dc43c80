/*
 * Finds a stored file by its exact path and expands it with the streaming Brotli decoder. The
 * lookup is a linear search whose match goes to decompress, which moves the data through two fixed
 * stack buffers and gathers the output in a vector. Each call creates its own decoder and the
 * table is only read, so calls share no changing state.
 */
#include "config/assets/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace pavo::config {

namespace {

    constexpr std::size_t staging_size = 4096;

    struct DecoderDeleter {
        void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
    };

    std::optional<std::vector<std::uint8_t>> decompress(std::span<std::uint8_t const> stored)
    {
        std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
            BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
        if (!decoder)
            return std::nullopt;
        std::vector<std::uint8_t> output;
        // A starting capacity only: the vector still grows when the decoded file is larger than
        // the stored one.
        output.reserve(stored.size());
        std::array<std::uint8_t, staging_size> input_stage;
        std::array<std::uint8_t, staging_size> output_stage;
        std::size_t consumed = 0;
        std::size_t available_in = 0;
        std::uint8_t const* next_in = input_stage.data();
        // Starting in this state makes the first pass load input before the decoder runs.
        auto result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
        while (true) {
            if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
                // Input that ends before the stream does: the data was cut short.
                if (consumed == stored.size())
                    return std::nullopt;
                // 10000 stored bytes are staged as 4096, 4096 and 1808.
                available_in = std::min(staging_size, stored.size() - consumed);
                std::memcpy(input_stage.data(), stored.data() + consumed, available_in);
                consumed += available_in;
                next_in = input_stage.data();
            }
            // The output stage starts empty on every pass. When the decoder stopped for lack of
            // output space, next_in and available_in keep their values, so it goes on with the
            // input already staged.
            std::size_t available_out = output_stage.size();
            std::uint8_t* next_out = output_stage.data();
            result = BrotliDecoderDecompressStream(
                decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
            output.insert(output.end(), output_stage.data(), next_out);
            if (result == BROTLI_DECODER_RESULT_SUCCESS)
                return output;
            if (result == BROTLI_DECODER_RESULT_ERROR)
                return std::nullopt;
        }
    }

} // namespace

std::optional<std::vector<std::uint8_t>> AssetTable::get_asset(std::string_view path) const
{
    auto asset = std::ranges::find(m_assets, path, &StoredAsset::path);
    if (asset == m_assets.end())
        return std::nullopt;
    return decompress(asset->bytes);
}

std::vector<CspHash> AssetTable::csp_hashes(std::string_view) const
{
    return {};
}

} // namespace pavo::config
