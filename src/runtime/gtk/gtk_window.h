#pragma once

#include "runtime/backend.h"
#include "runtime/menu.h"
#include "runtime/window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

namespace pavo::runtime::gtk {

class DesktopTheme;
class FileDrag;
class PermissionPrompts;
class WebView;

// A GtkWindow holding the menu bar above one web view. It is created hidden:
// the core shows it once the services have given it its place and size, so
// that it appears where it will stay.
class GtkShellWindow final : public Window {
public:
    static Result<std::unique_ptr<GtkShellWindow>> create(WebKitWebContext* context, AppIdentity const& identity,
        WindowSpec spec, WindowEventSink& sink, bridge::BridgeSink& bridge);
    ~GtkShellWindow() override;

    GtkShellWindow(GtkShellWindow const&) = delete;
    GtkShellWindow& operator=(GtkShellWindow const&) = delete;

    std::string const& label() const override { return m_label; }

    Result<void> show() override;
    Result<void> set_focus() override;
    Result<void> unminimize() override;
    Result<void> maximize() override;
    Result<void> unmaximize() override;
    Result<void> set_decorations(Decorations decorations) override;
    Result<void> set_fullscreen(FullScreen mode) override;
    Result<void> set_outer_position(PhysicalPosition position) override;
    Result<void> set_inner_size(PhysicalSize size) override;
    Result<void> toggle_devtools() override;
    Result<void> set_menu(std::optional<MenuView> menu, MenuActivated on_activated) override;
    Result<void> popup_menu(MenuView menu, std::optional<ViewPoint> at, MenuActivated on_activated) override;

    Result<bool> is_maximized() const override;
    Result<bool> is_minimized() const override;
    Result<bool> is_fullscreen() const override;
    Result<bool> is_decorated() const override;
    Result<bool> is_resizable() const override;
    Result<bool> is_visible() const override;
    Result<bool> is_focused() const override;
    Result<bool> is_closable() const override;
    Result<bool> is_minimizable() const override;
    Result<bool> is_maximizable() const override;
    Result<bool> is_enabled() const override;
    Result<bool> is_always_on_top() const override;
    Result<PhysicalSize> inner_size() const override;
    Result<PhysicalSize> outer_size() const override;
    Result<PhysicalPosition> outer_position() const override;
    Result<PhysicalPosition> webview_screen_position() const override;
    Result<PhysicalRect> webview_bounds() const override;
    Result<double> scale_factor() const override;
    Result<std::vector<Monitor>> available_monitors() const override;
    Result<std::optional<Monitor>> current_monitor() const override;
    Result<std::optional<Monitor>> primary_monitor() const override;
    Result<PhysicalPosition> cursor_position() const override;
    Result<std::optional<Theme>> theme() const override;

    std::string title() const override;
    std::string current_url() const override;
    bridge::DocumentId current_document() const override;
    void run_in_document(bridge::DocumentId document, std::string source) override;
    void close() override;

private:
    GtkShellWindow(std::string label, WindowEventSink& sink);

    // The query or request on the native window, or the "window gone" error
    // once it is destroyed.
    template<class F> auto with_window(F&& body) const -> Result<decltype(body(std::declval<GtkWindow*>()))>;

    static gboolean on_key_unhandled(GtkWidget*, GdkEventKey*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_state_change(GtkWidget*, GdkEventWindowState*, gpointer self);
    static void on_active_changed(GObject*, GParamSpec*, gpointer self);
    static void on_scale_changed(GObject*, GParamSpec*, gpointer self);
    // What the window's helpers report, while the window exists.
    void report(WindowEvent const& event);

    void report_geometry();
    PhysicalSize webview_size_in(PhysicalSize client) const;
    void schedule_geometry_report();
    void apply_pending_geometry();
    void cancel_geometry_report();
    void geometry_report_due();
    static gboolean on_geometry_idle(gpointer self);
    static gboolean on_geometry_timer(gpointer self);
    void run_menu_command(MenuCommand command);
    // A predefined item of a page menu: the shell's action, or an About
    // dialog with the name and version the page gave.
    void run_page_command(MenuEntryView const& entry);
    // Puts the page's menu, or the shell's own for none, above the web view.
    void drop_popup();
    void install_menu_bar(std::optional<MenuView> const& menu, MenuActivated on_activated);
    GdkWindowState native_state() const;
    int scale() const;

    std::string m_label;
    WindowEventSink& m_sink;
    AppIdentity m_identity;
    std::vector<Menu> m_menus;
    GtkWindow* m_window = nullptr; // null once the native window is destroyed
    std::unique_ptr<WebView> m_view;
    // Connected to the view: goes before it.
    std::unique_ptr<PermissionPrompts> m_permissions;
    GtkWidget* m_column = nullptr;
    GtkWidget* m_menu_bar = nullptr;
    // The menu bar's shortcuts; replaced with the bar.
    GtkAccelGroup* m_bar_accelerators = nullptr;
    // The last context menu, kept until the next one replaces it; null once
    // GTK has destroyed it.
    GtkWidget* m_popup = nullptr;
    std::unique_ptr<DesktopTheme> m_theme;
    std::unique_ptr<FileDrag> m_file_drag;
    int m_reported_scale = 1;
    std::optional<PhysicalPosition> m_reported_position;
    std::optional<PhysicalSize> m_reported_size;
    guint m_geometry_idle = 0;
    guint m_geometry_timer = 0;
};

} // namespace pavo::runtime::gtk
