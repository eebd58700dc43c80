/*
 * Keeps the user's answers in a table in memory and mirrors it to a JSON file. load fills the
 * table through from_text, answer reads only the table, and remember changes the table and then
 * rewrites the whole file through to_text. load therefore has to come before the first remember,
 * or the rewrite drops what earlier runs stored. There is no lock, so calls must not overlap
 * across threads.
 */
#include "runtime/permissions/permission_answers.h"

#include "runtime/services/window_state/atomic_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

namespace pavo::runtime::permissions {
namespace {

    std::string_view answer_name(Answer answer)
    {
        return answer == Answer::Allow ? "allow" : "deny";
    }

    std::optional<Answer> answer_of_name(std::string_view name)
    {
        if (name == "allow")
            return Answer::Allow;
        if (name == "deny")
            return Answer::Deny;
        return std::nullopt;
    }

    // Shared by remember and from_text, so that an origin accepted for writing is accepted again
    // when the file is read.
    bool origin_fits(std::string_view origin)
    {
        return !origin.empty() && origin.size() <= PermissionAnswers::max_origin_length;
    }

} // namespace

PermissionAnswers::PermissionAnswers(std::filesystem::path file)
    : m_file(std::move(file))
{
}

void PermissionAnswers::load()
{
    std::error_code error;
    auto const size = std::filesystem::file_size(m_file, error);
    // The size is checked before any byte is read. Each early return leaves the table as it was,
    // which is empty for a new object.
    if (error || size > max_file_bytes || !std::filesystem::is_regular_file(m_file, error))
        return;
    std::ifstream in(m_file, std::ios::binary);
    std::string const text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    m_table = from_text(text);
}

// No value means the question is still open: either the origin is unknown, or it has answers but
// none for this kind.
std::optional<Answer> PermissionAnswers::answer(std::string_view origin, PermissionKind kind) const
{
    auto const entry = m_table.find(origin);
    if (entry == m_table.end())
        return std::nullopt;
    auto const kept = entry->second.find(kind);
    return kept == entry->second.end() ? std::nullopt : std::optional(kept->second);
}

Result<void> PermissionAnswers::remember(std::string_view origin, std::span<PermissionKind const> kinds, Answer answer)
{
    // Only a new origin is held to max_origins; with 1000 origins kept, each of those can still
    // have its answers changed.
    if (!origin_fits(origin) || (!m_table.contains(origin) && m_table.size() >= max_origins))
        return fail("the answer cannot be kept for this origin");
    // The table changes before the file is written, so if the write fails the caller gets the
    // error but the answer still holds for this run.
    auto& answers = m_table[std::string(origin)];
    for (auto const kind : kinds)
        answers[kind] = answer;
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    return window_state::replace_file_atomically(m_file, to_text(m_table));
}

// The ordered JSON type keeps the order of insertion, so the file lists origins sorted by text and
// kinds in the order of the enum.
std::string PermissionAnswers::to_text(Table const& table)
{
    auto document = nlohmann::ordered_json::object();
    for (auto const& [origin, answers] : table) {
        auto& entry = document[origin] = nlohmann::ordered_json::object();
        for (auto const& [kind, answer] : answers)
            entry[std::string(kind_name(kind))] = answer_name(answer);
    }
    return document.dump(2) + "\n";
}

PermissionAnswers::Table PermissionAnswers::from_text(std::string_view text)
{
    Table table;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either and so also ends in an empty table.
    auto const document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return table;
    for (auto const& [origin, answers] : document.items()) {
        if (!origin_fits(origin) || !answers.is_object() || table.size() >= max_origins)
            continue;
        std::map<PermissionKind, Answer> kept;
        for (auto const& [name, value] : answers.items()) {
            auto const kind = kind_of_name(name);
            // The type is checked first because get_ref throws when the value is not a string.
            auto const answer = value.is_string() ? answer_of_name(value.get_ref<std::string const&>()) : std::nullopt;
            if (kind && answer)
                kept[*kind] = *answer;
        }
        // An origin left with no known kind and answer is not added, so it takes no place under
        // max_origins.
        if (!kept.empty())
            table.emplace(origin, std::move(kept));
    }
    return table;
}

} // namespace pavo::runtime::permissions
