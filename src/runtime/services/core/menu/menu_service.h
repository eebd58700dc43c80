#pragma once

#include "runtime/service.h"
#include "runtime/services/core/menu/menu_model.h"
#include "runtime/services/core/resources/resource_table.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pavo::runtime::menu {

// Menus the page builds from items it makes one by one, kept in its web
// view's resource table; shown as the window's menu bar or as a context menu
// by the backend. An item the user activates sends its id to the handler
// channel the page gave when it made the item, and to that of the menu it was
// shown in. Main thread only.
class MenuService final : public Service {
public:
    static constexpr std::string_view service_name = "menu";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    void on_page_committed(App& app, Window& window) override;
    void on_window_event(App& app, Window& window, WindowEvent const& event) override;

    // An id for an item the page gave none.
    std::string next_id();

    // Shows the menu as the window's menu bar and returns the one it had, as
    // [rid, id] in `table`; the shell's own bar comes back as a menu equal to it.
    Result<nlohmann::json> replace_window_menu(
        App& app, Window& window, resources::ResourceTable& table, MenuNodePtr const& menu);

    Result<void> popup(App& app, Window& window, MenuNodePtr const& menu, std::optional<ViewPoint> at);

    // Shows again the page menus of the windows that hold `edited`, after the
    // page edited it.
    void refresh(App& app, MenuNode const& edited);

private:
    MenuActivated on_activated(App& app, std::string window, MenuNodePtr const& menu, RenderedMenu const& rendered);
    void activated(App& app, std::string const& window, MenuNode& item, MenuNode const* menu);
    void send(Window& window, bridge::ChannelId channel, bridge::DocumentId document, std::string const& id);

    std::map<std::string, MenuNodePtr, std::less<>> m_window_menus;
    // The next message index of each channel, per web view.
    std::map<std::string, std::map<std::uint32_t, std::uint64_t>, std::less<>> m_channel_indexes;
    std::uint64_t m_last_id = 0;
};

} // namespace pavo::runtime::menu
