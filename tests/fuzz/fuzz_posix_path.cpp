// The page's path texts from any bytes: no crash, and the answers hold the
// rules a page relies on. The input is split at NUL bytes into the parts of a
// join or resolve; the first part alone goes to the one-path functions.
#include "runtime/services/core/path/posix_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace path = pavo::runtime::path;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 8) {
        auto const nul = input.find('\0', start);
        parts.emplace_back(input.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos)
            break;
        start = nul + 1;
    }
    std::string const& first = parts.front();

    auto const normalized = path::normalize(first);
    check(!normalized.empty());
    check(path::normalize(normalized) == normalized);
    check(path::is_absolute(normalized) == path::is_absolute(first));

    auto const resolved = path::resolve(parts, "/cwd");
    check(path::is_absolute(resolved));
    check(path::normalize(resolved) == resolved);
    check(resolved == "/" || !resolved.ends_with('/'));

    auto const joined = path::join(parts);
    check(path::normalize(joined) == joined);

    check(!path::dirname(first).empty());
    check(path::basename(first).find('/') == std::string::npos);
    auto const extension = path::extname(first);
    check(extension.empty() || extension.front() == '.');
    if (parts.size() > 1)
        (void)path::basename(first, parts[1]);
    return 0;
}
