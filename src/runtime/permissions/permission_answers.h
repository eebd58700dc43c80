#pragma once

#include "runtime/permissions/permission_kind.h"
#include "runtime/result.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pavo::runtime::permissions {

enum class Answer { Allow, Deny };

// What the user answered, per page origin and kind of permission, kept in a
// small JSON file so that a page is asked once, as browsers do:
//   {"https://app.pavo.ai": {"camera": "allow", "location": "deny"}}
// A file that cannot be read, or that is not such an object, counts as no
// answers at all (and is replaced at the next answer): the worst it costs is
// a question asked again. Unknown kinds and values in it are left out.
class PermissionAnswers {
public:
    // Bounds on what the file may hold, so that a damaged or planted file
    // cannot make the shell read or keep without end.
    static constexpr std::size_t max_file_bytes = 256 * 1024;
    static constexpr std::size_t max_origins = 1000;
    static constexpr std::size_t max_origin_length = 2048;

    explicit PermissionAnswers(std::filesystem::path file);

    // Reads the file, if there is one.
    void load();
    // The answer kept for this origin and kind, if any.
    std::optional<Answer> answer(std::string_view origin, PermissionKind kind) const;
    // Keeps an answer for every kind given and writes the file atomically.
    // An origin past the bounds is answered for this run only.
    Result<void> remember(std::string_view origin, std::span<PermissionKind const> kinds, Answer answer);

    // The file's text for a set of answers, and the answers of a text.
    using Table = std::map<std::string, std::map<PermissionKind, Answer>, std::less<>>;
    static std::string to_text(Table const& table);
    static Table from_text(std::string_view text);

private:
    std::filesystem::path m_file;
    Table m_table;
};

} // namespace pavo::runtime::permissions
