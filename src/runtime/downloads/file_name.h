#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::downloads {

// The longest name safe_file_name returns, in bytes: room is left under the
// usual 255-byte file-name limit for a " (n)" that keeps it unique.
constexpr std::size_t max_file_name_bytes = 200;

// What a download is saved as when its suggested name leaves nothing usable.
constexpr std::string_view fallback_file_name = "download";

// Makes a name suggested by a page or a server safe to create in the download
// folder: only its last path segment is kept (a "/" or "\" never survives),
// invalid UTF-8 and control characters (with the invisible marks that reverse
// text direction) become "_" or go, leading dots and spaces and trailing spaces
// go (no hidden file, never "." or ".."), and a long name is cut at a character
// boundary, keeping its extension. An empty result becomes the fallback name.
std::string safe_file_name(std::string_view suggested);

// "report.pdf" numbered 2 is "report (2).pdf"; a name without an extension
// takes the number at its end.
std::string numbered_file_name(std::string_view name, unsigned number);

// The name itself when it is not taken, else the first numbered form that is
// not; none after `attempts` tries, so that a full folder cannot hold us up.
std::optional<std::string> free_file_name(
    std::string_view name, std::function<bool(std::string const&)> const& taken, unsigned attempts = 10000);

} // namespace pavo::runtime::downloads
