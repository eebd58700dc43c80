#pragma once

#include <webkit2/webkit2.h>

namespace pavo::runtime::gtk {

// Turns on the engine's spelling checker for every view of the context, in
// the user's languages (from the locale, those with an installed dictionary),
// or in English when the locale names none that has one. Misspelt words are
// underlined as the user types, and their context menu offers suggestions.
void check_spelling(WebKitWebContext* context);

} // namespace pavo::runtime::gtk
