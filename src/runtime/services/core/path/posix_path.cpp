/*
 * Computes on path texts by scanning characters, with no access to the file system. normalize,
 * join and resolve share normalize_parts, which folds the parts and leaves out the leading slash,
 * so its callers add the root back and choose what an empty result means. dirname, basename and
 * extname instead scan from the right, skip trailing slashes and cut a piece out of the text
 * without folding it. Scanning bytes is enough because no byte of a multi-byte UTF-8 character
 * equals "/" or ".".
 */
#include "runtime/services/core/path/posix_path.h"

#include <cstddef>

namespace pavo::runtime::path {
namespace {

    // Node counts a text's length in UTF-16 units; basename's one length test
    // must count the same way to give the same answers.
    std::size_t utf16_length(std::string_view text)
    {
        std::size_t units = 0;
        for (unsigned char const byte : text) {
            // Continuation bytes count nothing. A lead byte of 0xF0 or more starts a four-byte
            // character, which takes a surrogate pair in UTF-16: "é" is two bytes and one unit, an
            // emoji of four bytes is two units.
            if ((byte & 0xC0) != 0x80)
                units += byte >= 0xF0 ? 2 : 1;
        }
        return units;
    }

    enum class AboveRoot { Kept, Dropped };

    // Folds "." and ".." parts and repeated slashes. Leading ".." parts stay
    // for a relative path and are dropped for an absolute one.
    std::string normalize_parts(std::string_view path, AboveRoot above_root)
    {
        std::string result;
        std::size_t last_part_length = 0;
        // Starting at -1 acts as a slash just before the text, so the first part begins at index
        // 0.
        std::ptrdiff_t last_slash = -1;
        // Dots seen in the current part so far, or -1 once it holds another character. Three or
        // more dots make an ordinary name.
        int dots = 0;
        char code = 0;
        for (std::size_t i = 0; i <= path.size(); ++i) {
            // The extra round at path.size() plays a closing slash, so the last part is handled
            // like the others. When the text already ends in a slash there is nothing left to
            // close.
            if (i < path.size())
                code = path[i];
            else if (code == '/')
                break;
            else
                code = '/';

            auto const here = static_cast<std::ptrdiff_t>(i);
            if (code != '/') {
                dots = (code == '.' && dots != -1) ? dots + 1 : -1;
                continue;
            }
            if (last_slash == here - 1 || dots == 1) {
                // An empty part or ".".
            } else if (dots == 2) {
                // A kept ".." must not be cancelled by the next one: "../.." stays as it is. The
                // length test tells such a part from a name like "a..", which also ends in two
                // dots but can be removed.
                bool const ends_in_dot_dot = result.size() >= 2 && last_part_length == 2 && result.ends_with("..");
                if (!ends_in_dot_dot) {
                    // Two parts and their slash need at least three characters, so a shorter
                    // result is a single part and is simply cleared further down. Here "a/b" is
                    // cut back to "a", and "abc" to nothing.
                    if (result.size() > 2) {
                        auto const slash = result.rfind('/');
                        if (slash == std::string::npos) {
                            result.clear();
                            last_part_length = 0;
                        } else {
                            result.resize(slash);
                            auto const previous = result.rfind('/');
                            // The part now last must be measured again, or the next ".." would be
                            // judged by the length of the removed one.
                            last_part_length = result.size() - (previous == std::string::npos ? 0 : previous + 1);
                        }
                        last_slash = here;
                        dots = 0;
                        continue;
                    }
                    if (!result.empty()) {
                        result.clear();
                        last_part_length = 0;
                        last_slash = here;
                        dots = 0;
                        continue;
                    }
                }
                // Nothing is left to remove. "a/../../b" becomes "../b" when kept; when dropped
                // the result is "b", to which the caller adds the root.
                if (above_root == AboveRoot::Kept) {
                    result += result.empty() ? ".." : "/..";
                    last_part_length = 2;
                }
            } else {
                auto const part = path.substr(
                    static_cast<std::size_t>(last_slash + 1), static_cast<std::size_t>(here - last_slash - 1));
                if (!result.empty())
                    result += '/';
                result += part;
                last_part_length = part.size();
            }
            last_slash = here;
            dots = 0;
        }
        return result;
    }

} // namespace

bool is_absolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string normalize(std::string_view path)
{
    if (path.empty())
        return ".";
    bool const absolute = is_absolute(path);
    bool const trailing_slash = path.back() == '/';
    std::string result = normalize_parts(path, absolute ? AboveRoot::Dropped : AboveRoot::Kept);
    // All parts cancelled out: "/.." gives "/", "a/.." gives "." and "a/../" gives "./".
    if (result.empty()) {
        if (absolute)
            return "/";
        return trailing_slash ? "./" : ".";
    }
    if (trailing_slash)
        result += '/';
    return absolute ? "/" + result : result;
}

std::string join(std::vector<std::string> const& parts)
{
    std::string joined;
    bool any = false;
    for (auto const& part : parts) {
        if (part.empty())
            continue;
        // The separator depends on `any`, not on the index, so skipped empty parts leave no slash
        // behind: "a", "" and "../b" join to "a/../b", then "b".
        if (any)
            joined += '/';
        joined += part;
        any = true;
    }
    return any ? normalize(joined) : ".";
}

std::string resolve(std::vector<std::string> const& parts, std::string_view cwd)
{
    std::string resolved;
    bool absolute = false;
    // Walks from the right and stops at the first absolute part, so what stands left of it is
    // ignored: "/a", "/c", "d" gives "/c/d".
    for (auto part = parts.rbegin(); part != parts.rend() && !absolute; ++part) {
        if (part->empty())
            continue;
        resolved = *part + "/" + resolved;
        absolute = is_absolute(*part);
    }
    // An absolute part makes `cwd` irrelevant. With an empty `cwd` the result can stay relative.
    if (!absolute && !cwd.empty()) {
        resolved = std::string(cwd) + "/" + resolved;
        absolute = is_absolute(cwd);
    }
    // The slash added after each part disappears here, since normalize_parts never ends its result
    // with one.
    resolved = normalize_parts(resolved, absolute ? AboveRoot::Dropped : AboveRoot::Kept);
    if (absolute)
        return "/" + resolved;
    return resolved.empty() ? "." : resolved;
}

std::string dirname(std::string_view path)
{
    if (path.empty())
        return ".";
    bool const rooted = path.front() == '/';
    std::size_t end = 0;
    bool found = false;
    bool matched_slash = true;
    // Stops at index 1, because a slash at index 0 is the root and is covered by `rooted`.
    // matched_slash stays true over trailing slashes, so "a/b/" skips the last one and is cut at
    // index 1, giving "a".
    for (std::size_t i = path.size() - 1; i >= 1; --i) {
        if (path[i] == '/') {
            if (!matched_slash) {
                end = i;
                found = true;
                break;
            }
        } else {
            matched_slash = false;
        }
    }
    if (!found)
        return rooted ? "/" : ".";
    // Exactly two leading slashes before the last part are kept: "//a" gives "//", while "/a"
    // gives "/".
    if (rooted && end == 1)
        return "//";
    return std::string(path.substr(0, end));
}

std::string basename(std::string_view path, std::string_view suffix)
{
    std::size_t start = 0;
    bool matched_slash = true;
    if (!suffix.empty() && utf16_length(suffix) <= utf16_length(path)) {
        if (suffix == path)
            return "";
        // Compares the suffix backwards while looking for the start of the last part. For
        // "a/b.txt" and ".txt" the match completes at index 3, the slash at 1 sets start to 2, and
        // "b" is left.
        std::ptrdiff_t suffix_index = static_cast<std::ptrdiff_t>(suffix.size()) - 1;
        std::ptrdiff_t end = -1;
        std::ptrdiff_t first_non_slash_end = -1;
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(path.size()) - 1; i >= 0; --i) {
            char const code = path[static_cast<std::size_t>(i)];
            if (code == '/') {
                if (!matched_slash) {
                    start = static_cast<std::size_t>(i + 1);
                    break;
                }
                continue;
            }
            if (first_non_slash_end == -1) {
                matched_slash = false;
                first_non_slash_end = i + 1;
            }
            if (suffix_index >= 0) {
                if (code == suffix[static_cast<std::size_t>(suffix_index)]) {
                    if (--suffix_index == -1)
                        end = i;
                } else {
                    // The suffix does not end the last part: keep the part whole.
                    suffix_index = -1;
                    end = first_non_slash_end;
                }
            }
        }
        // The suffix is the whole last part, so it is kept: "a/.txt" without ".txt" is still
        // ".txt".
        if (static_cast<std::ptrdiff_t>(start) == end)
            end = first_non_slash_end;
        else if (end == -1)
            end = static_cast<std::ptrdiff_t>(path.size());
        return std::string(path.substr(start, static_cast<std::size_t>(end) - start));
    }

    std::size_t end = 0;
    bool found_end = false;
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] == '/') {
            if (!matched_slash) {
                start = i + 1;
                break;
            }
        } else if (!found_end) {
            matched_slash = false;
            end = i + 1;
            found_end = true;
        }
    }
    // The path is empty or holds only slashes.
    if (!found_end)
        return "";
    return std::string(path.substr(start, end - start));
}

std::string extname(std::string_view path)
{
    std::ptrdiff_t start_dot = -1;
    std::ptrdiff_t start_part = 0;
    std::ptrdiff_t end = -1;
    bool matched_slash = true;
    // Whether anything other than dots comes before the last dot in the part:
    // 0 nothing seen yet, 1 only dots, -1 something else.
    int before_dot = 0;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(path.size()) - 1; i >= 0; --i) {
        char const code = path[static_cast<std::size_t>(i)];
        if (code == '/') {
            if (!matched_slash) {
                start_part = i + 1;
                break;
            }
            continue;
        }
        if (end == -1) {
            matched_slash = false;
            end = i + 1;
        }
        if (code == '.') {
            if (start_dot == -1)
                start_dot = i;
            else if (before_dot != 1)
                before_dot = 1;
        } else if (start_dot != -1) {
            before_dot = -1;
        }
    }
    // No extension when there is no dot, when nothing precedes it in the part (".profile"), or
    // when the part is exactly "..". For "b.tar.gz" the last dot is at 5 and the end at 8, giving
    // ".gz"; "a." gives ".".
    if (start_dot == -1 || end == -1 || before_dot == 0
        || (before_dot == 1 && start_dot == end - 1 && start_dot == start_part + 1))
        return "";
    return std::string(path.substr(static_cast<std::size_t>(start_dot), static_cast<std::size_t>(end - start_dot)));
}

} // namespace pavo::runtime::path
