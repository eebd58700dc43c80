/*
 * Turns locale names into dictionary tags in one pass that keeps their order. Each name is cut
 * down to its language and territory, a bare language is dropped or widened, and a tag already in
 * the list is skipped, so the earliest mention decides the rank.
 */
#include "runtime/text/spelling_languages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pavo::runtime::text {
namespace {

    // True for empty text, so the caller checks the length as well.
    bool lower_letters(std::string_view text)
    {
        return std::ranges::all_of(text, [](char c) { return c >= 'a' && c <= 'z'; });
    }

    bool upper_letters(std::string_view text)
    {
        return std::ranges::all_of(text, [](char c) { return c >= 'A' && c <= 'Z'; });
    }

    // "ll" or "ll_TT" (two or three letters of language), or empty.
    std::string_view dictionary_tag(std::string_view name)
    {
        // "de_DE.UTF-8" becomes "de_DE"; a name with neither mark is kept whole.
        name = name.substr(0, name.find_first_of(".@"));
        auto const language = name.substr(0, name.find('_'));
        if (language.size() < 2 || language.size() > 3 || !lower_letters(language))
            return {};
        if (language.size() == name.size())
            return name;
        // Reached only when there is an underscore, so the start is within range. "en_" leaves an
        // empty territory, which the size check refuses.
        auto const territory = name.substr(language.size() + 1);
        if (territory.size() != 2 || !upper_letters(territory))
            return {};
        return name;
    }

    // A bare language whose only dictionary is a territory's.
    constexpr std::array bare_defaults {
        std::pair { std::string_view("en"), std::string_view("en_US") },
        std::pair { std::string_view("fr"), std::string_view("fr_FR") },
    };

    bool has_territory_of(std::vector<std::string> const& tags, std::string_view language)
    {
        // The underscore test keeps "fr" from matching a tag such as "fry_NL".
        return std::ranges::any_of(tags, [&](std::string const& tag) {
            return tag.size() > language.size() && tag.starts_with(language) && tag[language.size()] == '_';
        });
    }

} // namespace

std::vector<std::string> spelling_languages(std::span<std::string_view const> locale_names)
{
    std::vector<std::string> tags;
    for (auto const name : locale_names) {
        auto tag = std::string(dictionary_tag(name));
        if (tag.empty())
            continue;
        // Only earlier tags count: "fr_CA", "fr" gives just "fr_CA", while "fr", "fr_CA" gives
        // "fr_FR", "fr_CA".
        if (tag.find('_') == std::string::npos) {
            if (has_territory_of(tags, tag))
                continue;
            for (auto const& [bare, full] : bare_defaults)
                if (tag == bare)
                    tag = full;
        }
        if (std::ranges::find(tags, tag) == tags.end())
            tags.push_back(std::move(tag));
    }
    if (tags.empty())
        tags.emplace_back("en_US");
    return tags;
}

} // namespace pavo::runtime::text
