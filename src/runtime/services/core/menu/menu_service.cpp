#include "runtime/services/core/menu/menu_service.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/channel.h"
#include "runtime/window.h"

namespace pavo::runtime::menu {

std::string MenuService::next_id()
{
    return "pavo-menu-item-" + std::to_string(++m_last_id);
}

void MenuService::on_page_committed(App&, Window& window)
{
    m_channel_indexes.erase(window.label());
    // The page whose menu it was has gone, and with it every handler the
    // menu's items would report to: the window gets the shell's bar back.
    if (m_window_menus.erase(window.label()) > 0)
        (void)window.set_menu(std::nullopt, {});
}

void MenuService::on_window_event(App&, Window& window, WindowEvent const& event)
{
    if (std::holds_alternative<WindowDestroyed>(event)) {
        m_window_menus.erase(window.label());
        m_channel_indexes.erase(window.label());
    }
}

Result<nlohmann::json> MenuService::replace_window_menu(
    App& app, Window& window, resources::ResourceTable& table, MenuNodePtr const& menu)
{
    auto rendered = render(*menu);
    auto activated = on_activated(app, window.label(), menu, rendered);
    if (auto shown = window.set_menu(std::move(rendered.view), std::move(activated)); !shown)
        return std::unexpected(shown.error());

    auto previous = m_window_menus[window.label()];
    m_window_menus[window.label()] = menu;
    if (!previous)
        previous = default_menu(app.context().config.product_name, [this] { return next_id(); });
    // A menu the page closed while it was shown gets a number again.
    auto const rid = rid_in(table, previous);
    return nlohmann::json::array({ rid, previous->id });
}

Result<void> MenuService::popup(App& app, Window& window, MenuNodePtr const& menu, std::optional<ViewPoint> at)
{
    auto rendered = render(*menu);
    auto activated = on_activated(app, window.label(), menu, rendered);
    return window.popup_menu(std::move(rendered.view), at, std::move(activated));
}

void MenuService::refresh(App& app, MenuNode const& edited)
{
    for (auto const& [label, menu] : m_window_menus) {
        Window* window = app.window(label);
        // A menu bar is built anew for an edit it shows, and only then.
        if (!window || !holds(*menu, edited))
            continue;
        auto rendered = render(*menu);
        auto activated = on_activated(app, label, menu, rendered);
        (void)window->set_menu(std::move(rendered.view), std::move(activated));
    }
}

// The callback holds the items weakly: once the page has gone and its
// resources with it, a late activation finds nothing and does nothing.
MenuActivated MenuService::on_activated(
    App& app, std::string window, MenuNodePtr const& menu, RenderedMenu const& rendered)
{
    std::weak_ptr<MenuNode> root = menu;
    return [this, &app, window = std::move(window), root, items = rendered.items](std::uint32_t key) {
        auto found = items.find(key);
        if (found == items.end())
            return;
        auto item = found->second.lock();
        if (!item)
            return;
        auto shown_in = root.lock();
        activated(app, window, *item, shown_in.get());
    };
}

void MenuService::activated(App& app, std::string const& window_label, MenuNode& item, MenuNode const* menu)
{
    if (item.type == ItemKind::Check)
        item.checked = !item.checked;
    Window* window = app.window(window_label);
    if (!window)
        return;
    if (item.handler)
        send(*window, *item.handler, item.handler_document, item.id);
    if (menu && menu->handler && menu->handler != item.handler)
        send(*window, *menu->handler, menu->handler_document, item.id);
}

void MenuService::send(Window& window, bridge::ChannelId channel, bridge::DocumentId document, std::string const& id)
{
    auto& index = m_channel_indexes[window.label()][channel.callback];
    window.run_in_document(document, bridge::channel_message_script(channel, index++, id));
}

} // namespace pavo::runtime::menu
