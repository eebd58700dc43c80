/*
 * Hands the locale's languages to the spelling checker, then reads back what the engine kept to
 * see whether English has to step in.
 */
#include "runtime/gtk/spelling.h"

#include "runtime/text/spelling_languages.h"

#include <string_view>
#include <vector>

namespace pavo::runtime::gtk {
namespace {

    void set_languages(WebKitWebContext* context, std::vector<std::string> const& languages)
    {
        // The list only borrows the strings, so languages must stay alive through the call. The
        // closing null marks its end; with no languages it is the sole entry.
        std::vector<char const*> list;
        for (auto const& language : languages)
            list.push_back(language.c_str());
        list.push_back(nullptr);
        webkit_web_context_set_spell_checking_languages(context, list.data());
    }

    bool has_languages(WebKitWebContext* context)
    {
        auto const* const* kept = webkit_web_context_get_spell_checking_languages(context);
        return kept && kept[0];
    }

} // namespace

void check_spelling(WebKitWebContext* context)
{
    std::vector<std::string_view> names;
    for (auto const* const* name = g_get_language_names(); name && *name; ++name)
        names.emplace_back(*name);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    // The engine keeps only the languages it finds a dictionary for.
    set_languages(context, text::spelling_languages(names));
    // This can only be asked after the first call, because the list read back is the one the
    // engine accepted, not the one it was given.
    if (!has_languages(context))
        set_languages(context, { "en_US" });
}

} // namespace pavo::runtime::gtk
