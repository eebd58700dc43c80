/*
 * Answers what a page asks about web views by way of the windows that hold them. Handlers for a
 * single web view find its window through core::labelled_window, then read its bounds or toggle
 * its inspector, passing on the first error. The commands a page may not use share one refusing
 * handler, and the table binds both sorts by name.
 */
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/bridge/geometry_json.h"
#include "runtime/services/core/labelled_window.h"
#include "runtime/services/core/webview/webview_service.h"

namespace pavo::runtime::webview {
namespace {

    using bridge::Call;
    using bridge::Reply;

    // Shared by the position and size commands, which each send one half of the rectangle. A
    // failed lookup speaks of a web view, although a window is what is searched for.
    Result<PhysicalRect> bounds(Call const& call)
    {
        auto window = core::labelled_window(call, "webview not found");
        if (!window)
            return std::unexpected(window.error());
        return (*window)->webview_bounds();
    }

    Reply get_all_webviews(WebviewService&, Call const& call)
    {
        // Starts as an explicit array, so no windows gives [] and not null. Each entry turns into
        // a JSON object because its inner pairs begin with a string: "main" gives "main" for both
        // label and windowLabel.
        auto list = nlohmann::json::array();
        for (auto const& label : call.app().window_labels())
            list.push_back({ { "label", label }, { "windowLabel", label } });
        return list;
    }

    // Where the web view sits in its window's client area: below the menu bar.
    Reply webview_position(WebviewService&, Call const& call)
    {
        auto area = bounds(call);
        if (!area)
            return std::unexpected(area.error());
        return bridge::to_page_json(area->position);
    }

    Reply webview_size(WebviewService&, Call const& call)
    {
        auto area = bounds(call);
        if (!area)
            return std::unexpected(area.error());
        return bridge::to_page_json(area->size);
    }

    Reply internal_toggle_devtools(WebviewService&, Call const& call)
    {
        auto window = core::labelled_window(call, "webview not found");
        if (!window)
            return std::unexpected(window.error());
        if (auto toggled = (*window)->toggle_devtools(); !toggled)
            return std::unexpected(toggled.error());
        // Success carries no value and reaches the page as null.
        return nullptr;
    }

    // The permission table keeps every page from these; this answer is for a
    // build whose table lets one through.
    Reply kept_from_pages(WebviewService&, Call const& call)
    {
        // The text names the command called, which lets one handler serve many rows.
        return fail(std::string(call.command()) + " is not offered to pages by this shell");
    }

    // The handler is a template argument, so each row gets its own adapter and the table can be
    // constexpr.
    template<Reply (*F)(WebviewService&, Call const&)> constexpr auto row = bridge::adapt<WebviewService, F>;

    // A new command needs a row here to be reachable through commands(). Point it at
    // kept_from_pages to refuse it by name.
    constexpr bridge::Command table[] = {
        { "clear_all_browsing_data", row<kept_from_pages> },
        { "create_webview", row<kept_from_pages> },
        { "create_webview_window", row<kept_from_pages> },
        { "get_all_webviews", row<get_all_webviews> },
        { "internal_toggle_devtools", row<internal_toggle_devtools> },
        { "print", row<kept_from_pages> },
        { "reparent", row<kept_from_pages> },
        { "set_webview_auto_resize", row<kept_from_pages> },
        { "set_webview_background_color", row<kept_from_pages> },
        { "set_webview_focus", row<kept_from_pages> },
        { "set_webview_position", row<kept_from_pages> },
        { "set_webview_size", row<kept_from_pages> },
        { "set_webview_zoom", row<kept_from_pages> },
        { "webview_close", row<kept_from_pages> },
        { "webview_hide", row<kept_from_pages> },
        { "webview_position", row<webview_position> },
        { "webview_show", row<kept_from_pages> },
        { "webview_size", row<webview_size> },
    };

} // namespace

std::span<bridge::Command const> WebviewService::commands() const
{
    return table;
}

} // namespace pavo::runtime::webview
