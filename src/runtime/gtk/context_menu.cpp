/*
 * Rewrites a WebKit context menu in place and reports whether any item is left. One pass over the
 * items only collects: which ones have to go, and where the engine's open-link item stands. The
 * changes follow in a fixed order: the relabelled link item goes in, the collected items come out,
 * then surplus separators are removed. The order matters because the recorded position counts
 * items that are still to be removed.
 */
#include "runtime/gtk/context_menu.h"

#include "runtime/text/translate.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace pavo::runtime::gtk {
namespace {

    // Matched by stock action, so the wording of the engine's labels plays no part.
    constexpr std::array new_window_actions {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
    };

    LinkPlace place_of(WebKitHitTestResult* hit, LinkPlaces const& link_places)
    {
        char const* uri = webkit_hit_test_result_get_link_uri(hit);
        auto const target = web::Url::parse(uri ? uri : "");
        // An address that does not parse and an unset `link_places` both count as leading nowhere;
        // both are ruled out before the call below.
        if (!target || !link_places)
            return LinkPlace::Nowhere;
        return link_places(*target);
    }

    std::string open_link_label(LinkPlace place)
    {
        switch (place) {
        case LinkPlace::InWindow:
            return text::translated("Open Link");
        case LinkPlace::Browser:
            return text::translated("Open Link in Browser");
        case LinkPlace::OtherApplication:
            return text::translated("Open Link in Its Application");
        case LinkPlace::Nowhere:
            break;
        }
        // Reached for Nowhere. The empty label tells fit_context_menu to put nothing in the old
        // item's place.
        return {};
    }

    // No separator first, last or after another.
    void tidy_separators(WebKitContextMenu* menu)
    {
        // Starts true so that a separator at the very top counts as a repeat. In separator, A,
        // separator, separator, B the loop collects the first and the fourth entry.
        bool previous_separator = true;
        std::vector<WebKitContextMenuItem*> extra;
        for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next) {
            auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
            bool const separator = webkit_context_menu_item_is_separator(item);
            if (separator && previous_separator)
                extra.push_back(item);
            previous_separator = separator;
        }
        if (WebKitContextMenuItem* last = webkit_context_menu_last(menu);
            last && webkit_context_menu_item_is_separator(last) && std::ranges::find(extra, last) == extra.end())
            extra.push_back(last);
        // Removed only after the walk, since a removal changes the list the loop steps through.
        for (auto* item : extra)
            webkit_context_menu_remove(menu, item);
    }

} // namespace

bool fit_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit, LinkPlaces const& link_places)
{
    // Collected during the walk and removed after it, so that the list and `position` stay valid.
    std::vector<WebKitContextMenuItem*> dead;
    WebKitContextMenuItem* open_link = nullptr;
    gint open_link_at = 0;
    gint position = 0;
    for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next, ++position) {
        auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
        auto const action = webkit_context_menu_item_get_stock_action(item);
        if (std::ranges::find(new_window_actions, action) != new_window_actions.end())
            dead.push_back(item);
        else if (action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK) {
            open_link = item;
            open_link_at = position;
        }
    }
    if (open_link) {
        // In its place, under a label that says where it goes; the engine's
        // action follows the link in its frame, through the navigation hook.
        auto const label = open_link_label(place_of(hit, link_places));
        // With the old link item at 0 and a new-window item at 1, the new item takes 0 and pushes
        // them to 1 and 2; both are then removed by pointer, so the shift does no harm.
        if (!label.empty())
            webkit_context_menu_insert(menu,
                webkit_context_menu_item_new_from_stock_action_with_label(
                    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, label.c_str()),
                open_link_at);
        dead.push_back(open_link);
    }
    for (auto* item : dead)
        webkit_context_menu_remove(menu, item);
    // Comes last: the removals above can leave two separators side by side.
    tidy_separators(menu);
    return webkit_context_menu_get_n_items(menu) > 0;
}

} // namespace pavo::runtime::gtk
