#pragma once

#include <string>
#include <string_view>
#include <vector>

// Path texts as POSIX systems read them, computed on the text alone: nothing
// is looked up on disk and no link is followed. The results are those of
// Node.js's path.posix, which the hosted application's developers know and
// which the differential test holds these to. Only "/" and "." mean anything,
// so UTF-8 text of any script passes through untouched.
namespace pavo::runtime::path {

// "." for the empty path; "..", "." and repeated slashes folded; a trailing
// slash kept.
std::string normalize(std::string_view path);
// The non-empty parts joined by "/", then normalized; "." when none is left.
std::string join(std::vector<std::string> const& parts);
// From the right, parts are prepended until one is absolute, then `cwd`
// (absolute) before them all; normalized, without a trailing slash.
std::string resolve(std::vector<std::string> const& parts, std::string_view cwd);
std::string dirname(std::string_view path);
// The last part, without `suffix` when it ends with it (and is not only it).
std::string basename(std::string_view path, std::string_view suffix = {});
// From the last dot of the last part; "" for none, for a leading dot alone
// (".profile") and for "..".
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

} // namespace pavo::runtime::path
