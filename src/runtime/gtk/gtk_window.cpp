#include "runtime/gtk/gtk_window.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/desktop_theme.h"
#include "runtime/gtk/file_drag.h"
#include "runtime/gtk/menu_bar.h"
#include "runtime/gtk/page_menu.h"
#include "runtime/gtk/permission_prompts.h"
#include "runtime/gtk/web_view.h"
#include "runtime/text/translate.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace pavo::runtime::gtk {
namespace {

    constexpr char const* window_gone = "the window has been closed";

    gint to_logical(double physical, int scale)
    {
        return static_cast<gint>(std::lround(physical / scale));
    }

    std::uint32_t to_physical_length(gint logical, int scale)
    {
        return static_cast<std::uint32_t>(std::max(logical, 0)) * static_cast<std::uint32_t>(scale);
    }

    PhysicalRect to_physical(GdkRectangle const& area, int scale)
    {
        return { { area.x * scale, area.y * scale },
            { to_physical_length(area.width, scale), to_physical_length(area.height, scale) } };
    }

    // GDK gives a monitor's rectangles in logical pixels of its own scale.
    Monitor monitor_of(GdkMonitor* monitor)
    {
        int const factor = std::max(1, gdk_monitor_get_scale_factor(monitor));
        GdkRectangle area {};
        gdk_monitor_get_geometry(monitor, &area);
        GdkRectangle work {};
        gdk_monitor_get_workarea(monitor, &work);
        char const* model = gdk_monitor_get_model(monitor);
        auto const bounds = to_physical(area, factor);
        return Monitor { model ? model : "", bounds.position, bounds.size, static_cast<double>(factor),
            to_physical(work, factor) };
    }

    std::optional<Monitor> monitor_if_any(GdkMonitor* monitor)
    {
        if (!monitor)
            return std::nullopt;
        return monitor_of(monitor);
    }

    // The address as people write it: no scheme, no final slash.
    std::string website_label(std::string_view address)
    {
        if (auto const scheme = address.find("://"); scheme != std::string_view::npos)
            address.remove_prefix(scheme + 3);
        if (address.ends_with('/'))
            address.remove_suffix(1);
        return std::string(address);
    }

} // namespace

GtkShellWindow::GtkShellWindow(std::string label, WindowEventSink& sink)
    : m_label(std::move(label))
    , m_sink(sink)
{
}

Result<std::unique_ptr<GtkShellWindow>> GtkShellWindow::create(WebKitWebContext* context, AppIdentity const& identity,
    WindowSpec spec, WindowEventSink& sink, bridge::BridgeSink& bridge)
{
    std::unique_ptr<GtkShellWindow> self(new GtkShellWindow(spec.label, sink));
    self->m_identity = identity;
    self->m_menus = standard_menu_bar(identity.name);
    // The shell's one web view fills its window and takes the window's label.
    self->m_view = std::make_unique<WebView>(context, spec.label, spec.page_scripts, std::move(spec.navigation_hook),
        spec.developer_tools, bridge, std::move(spec.link_places), spec.capture_devices);
    if (!self->m_view->widget())
        return fail("the web view cannot be created");

    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    self->m_window = window;
    gtk_window_set_title(window, spec.title.c_str());
    if (spec.inner_size)
        gtk_window_set_default_size(
            window, static_cast<gint>(spec.inner_size->width), static_cast<gint>(spec.inner_size->height));
    if (spec.min_inner_size) {
        GdkGeometry geometry {};
        geometry.min_width = static_cast<gint>(spec.min_inner_size->width);
        geometry.min_height = static_cast<gint>(spec.min_inner_size->height);
        gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }

    auto* raw = self.get();
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    self->m_column = column;
    gtk_box_pack_start(GTK_BOX(column), self->m_view->widget(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    self->install_menu_bar(std::nullopt, {});

    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), raw);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), raw);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_state_change), raw);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), raw);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), raw);
    self->m_reported_scale = self->scale();
    self->m_theme = std::make_unique<DesktopTheme>([raw](Theme theme) { raw->report(WindowThemeChanged { theme }); });
    self->m_file_drag
        = std::make_unique<FileDrag>(self->m_view->widget(), [raw](WindowEvent const& event) { raw->report(event); });
    // Kept beside the web engine's own data, so that it goes with the site data.
    self->m_permissions = std::make_unique<PermissionPrompts>(*self->m_view, window,
        std::filesystem::path(g_get_user_data_dir()) / identity.identifier / "permissions.json",
        [&bridge, label = spec.label](std::string_view page) { return bridge.grants_page(label, page); });
    // After the window's own handling: only keys that neither an accelerator
    // nor the web view took come here, so an editing key the page handled
    // itself never reaches its menu item.
    g_signal_connect_after(window, "key-press-event", G_CALLBACK(on_key_unhandled), raw);
    g_signal_connect(self->m_view->widget(), "load-changed", G_CALLBACK(on_load_changed), raw);

    self->m_view->load(spec.address);
    gtk_widget_show_all(column);
    gtk_widget_grab_focus(self->m_view->widget());
    return self;
}

GtkShellWindow::~GtkShellWindow()
{
    cancel_geometry_report();
    drop_popup();
    if (!m_window)
        return;
    // The native window must not report to an object that is going away.
    g_signal_handlers_disconnect_by_data(m_window, this);
    if (GtkWidget* view = m_view->widget())
        g_signal_handlers_disconnect_by_data(view, this);
    m_view->end_content_process();
    gtk_widget_destroy(GTK_WIDGET(m_window));
}

template<class F> auto GtkShellWindow::with_window(F&& body) const -> Result<decltype(body(std::declval<GtkWindow*>()))>
{
    if (!m_window)
        return fail(window_gone);
    if constexpr (std::is_void_v<decltype(body(m_window))>) {
        body(m_window);
        return {};
    } else {
        return body(m_window);
    }
}

void GtkShellWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        if (self->m_window)
            self->m_sink.page_committed(*self);
    });
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        self->m_sink.window_event(*self, WindowCloseRequested {});
    });
    return FALSE;
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        self->m_view->end_content_process();
        self->m_window = nullptr;
        self->cancel_geometry_report();
        self->m_sink.window_event(*self, WindowDestroyed {});
    });
}

gboolean GtkShellWindow::on_configure(GtkWidget*, GdkEvent*, gpointer data)
{
    guarded([&] { static_cast<GtkShellWindow*>(data)->schedule_geometry_report(); });
    return FALSE;
}

gboolean GtkShellWindow::on_state_change(GtkWidget*, GdkEventWindowState*, gpointer data)
{
    // Maximising and full screen also change the size; some window managers
    // report that only with the state change.
    guarded([&] { static_cast<GtkShellWindow*>(data)->schedule_geometry_report(); });
    return FALSE;
}

// One change of the window arrives as a burst of configure and state events.
// Maximising under some window managers first moves the frame, at its old
// size, to a place it only passes through; reported as a move, that place
// would become the one to un-maximise to. So a change of size is reported as
// soon as the burst has been handled (ahead of layout, so before the page
// hears of it), while a move alone waits a moment for the rest of its burst.
void GtkShellWindow::schedule_geometry_report()
{
    if (!m_window || m_geometry_idle)
        return;
    auto const size = inner_size();
    if (size && *size != m_reported_size) {
        if (m_geometry_timer) {
            g_source_remove(m_geometry_timer);
            m_geometry_timer = 0;
        }
        m_geometry_idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, on_geometry_idle, this, nullptr);
        return;
    }
    if (!m_geometry_timer) {
        constexpr guint settle_ms = 250;
        m_geometry_timer = g_timeout_add(settle_ms, on_geometry_timer, this);
    }
}

void GtkShellWindow::cancel_geometry_report()
{
    for (guint* source : { &m_geometry_idle, &m_geometry_timer }) {
        if (*source) {
            g_source_remove(*source);
            *source = 0;
        }
    }
}

gboolean GtkShellWindow::on_geometry_idle(gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        self->m_geometry_idle = 0;
        self->geometry_report_due();
    });
    return G_SOURCE_REMOVE;
}

gboolean GtkShellWindow::on_geometry_timer(gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        self->m_geometry_timer = 0;
        self->geometry_report_due();
    });
    return G_SOURCE_REMOVE;
}

// Whichever source fires first reports for both.
void GtkShellWindow::geometry_report_due()
{
    cancel_geometry_report();
    if (m_window)
        report_geometry();
}

void GtkShellWindow::on_active_changed(GObject*, GParamSpec*, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        if (!self->m_window)
            return;
        auto state = gtk_window_is_active(self->m_window) ? FocusState::Focused : FocusState::Unfocused;
        self->m_sink.window_event(*self, WindowFocusChanged { state });
    });
}

void GtkShellWindow::on_scale_changed(GObject*, GParamSpec*, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<GtkShellWindow*>(data);
        if (!self->m_window || self->scale() == self->m_reported_scale)
            return;
        self->m_reported_scale = self->scale();
        if (auto size = self->inner_size())
            self->report(WindowScaleChanged {
                static_cast<double>(self->m_reported_scale), *size, self->webview_size_in(*size) });
    });
}

void GtkShellWindow::report(WindowEvent const& event)
{
    if (m_window)
        m_sink.window_event(*this, event);
}

void GtkShellWindow::report_geometry()
{
    // configure-event often comes twice for one change: report each value once.
    if (auto position = outer_position(); position && *position != m_reported_position) {
        m_reported_position = *position;
        m_sink.window_event(*this, WindowMoved { *position });
    }
    if (auto size = inner_size(); size && *size != m_reported_size) {
        m_reported_size = *size;
        m_sink.window_event(*this, WindowResized { *size, webview_size_in(*size) });
    }
}

gboolean GtkShellWindow::on_key_unhandled(GtkWidget*, GdkEventKey* event, gpointer data)
{
    return guarded([&]() -> gboolean {
        auto* self = static_cast<GtkShellWindow*>(data);
        // The inspector's usual key; without developer tools it stays the page's.
        auto const modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        if (self->m_view->developer_tools() == DeveloperTools::On
            && (event->keyval == GDK_KEY_I || event->keyval == GDK_KEY_i)
            && modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) {
            self->m_view->toggle_inspector();
            return TRUE;
        }
        auto command = page_first_command(self->m_menus, *event);
        if (!command)
            return FALSE;
        self->run_menu_command(*command);
        return TRUE;
    });
}

void GtkShellWindow::install_menu_bar(std::optional<MenuView> const& menu, MenuActivated on_activated)
{
    if (m_menu_bar)
        gtk_widget_destroy(m_menu_bar);
    if (m_bar_accelerators) {
        gtk_window_remove_accel_group(m_window, m_bar_accelerators);
        m_bar_accelerators = nullptr;
    }
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(m_window, accelerators);
    // The window holds the group now; it goes when it is removed.
    g_object_unref(accelerators);
    m_bar_accelerators = accelerators;
    if (menu)
        m_menu_bar = build_page_menu_bar(*menu, accelerators,
            { std::move(on_activated), [this](MenuEntryView const& entry) { run_page_command(entry); } });
    else
        m_menu_bar = build_menu_bar(m_menus, accelerators, [this](MenuCommand command) { run_menu_command(command); });
    gtk_box_pack_start(GTK_BOX(m_column), m_menu_bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(m_column), m_menu_bar, 0);
    gtk_widget_show_all(m_menu_bar);
}

Result<void> GtkShellWindow::set_menu(std::optional<MenuView> menu, MenuActivated on_activated)
{
    return with_window([&](GtkWindow*) { install_menu_bar(menu, std::move(on_activated)); });
}

Result<void> GtkShellWindow::popup_menu(MenuView menu, std::optional<ViewPoint> at, MenuActivated on_activated)
{
    if (!m_window)
        return fail(window_gone);
    GtkWidget* view = m_view->widget();
    GdkWindow* surface = view ? gtk_widget_get_window(view) : nullptr;
    if (!surface)
        return fail("the web view is not shown");
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return fail("there is no pointer to show the menu at");
    GdkRectangle place { 0, 0, 1, 1 };
    if (at) {
        place.x = static_cast<int>(std::lround(at->x));
        place.y = static_cast<int>(std::lround(at->y));
    } else {
        gdk_window_get_device_position(surface, pointer, &place.x, &place.y, nullptr);
    }
    drop_popup();
    m_popup = build_page_popup(menu, m_bar_accelerators,
        { std::move(on_activated), [this](MenuEntryView const& entry) { run_page_command(entry); } });
    g_object_add_weak_pointer(G_OBJECT(m_popup), reinterpret_cast<gpointer*>(&m_popup));
    gtk_menu_attach_to_widget(GTK_MENU(m_popup), view, nullptr);
    gtk_widget_show_all(m_popup);
    // The page asks from script, with no click of its own on the way: the
    // menu takes the pointer as a click would have given it, and GTK has
    // nothing to warn about on every call.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    trigger->button.window = GDK_WINDOW(g_object_ref(surface));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = GDK_BUTTON_SECONDARY;
    gdk_event_set_device(trigger, pointer);
    gtk_menu_popup_at_rect(GTK_MENU(m_popup), surface, &place, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
    return {};
}

void GtkShellWindow::drop_popup()
{
    if (!m_popup)
        return;
    GtkWidget* popup = std::exchange(m_popup, nullptr);
    g_object_remove_weak_pointer(G_OBJECT(popup), reinterpret_cast<gpointer*>(&m_popup));
    gtk_widget_destroy(popup);
}

void GtkShellWindow::run_page_command(MenuEntryView const& entry)
{
    if (!m_window)
        return;
    if (entry.command != MenuCommand::About || (entry.about_name.empty() && entry.about_version.empty())) {
        run_menu_command(entry.command);
        return;
    }
    std::string const& name = entry.about_name.empty() ? m_identity.name : entry.about_name;
    gtk_show_about_dialog(m_window, "program-name", name.c_str(), "version", entry.about_version.c_str(), "title",
        text::translated_with("About {}", name).c_str(), nullptr);
}

void GtkShellWindow::run_menu_command(MenuCommand command)
{
    if (!m_window)
        return;
    switch (command) {
    case MenuCommand::About:
        // With no logo of its own the dialog shows the windows' icon.
        gtk_show_about_dialog(m_window, "program-name", m_identity.name.c_str(), "version", m_identity.version.c_str(),
            "title", text::translated_with("About {}", m_identity.name).c_str(), "website", m_identity.website.c_str(),
            "website-label", website_label(m_identity.website).c_str(), nullptr);
        break;
    case MenuCommand::Quit:
        m_sink.quit_requested();
        break;
    case MenuCommand::CloseWindow:
        gtk_window_close(m_window);
        break;
    case MenuCommand::Undo:
    case MenuCommand::Redo:
    case MenuCommand::Cut:
    case MenuCommand::Copy:
    case MenuCommand::Paste:
    case MenuCommand::SelectAll:
        m_view->run_editing_command(command);
        break;
    case MenuCommand::ToggleFullScreen:
        if (native_state() & GDK_WINDOW_STATE_FULLSCREEN)
            gtk_window_unfullscreen(m_window);
        else
            gtk_window_fullscreen(m_window);
        break;
    case MenuCommand::Minimize:
        gtk_window_iconify(m_window);
        break;
    case MenuCommand::Maximize:
        if (gtk_window_is_maximized(m_window))
            gtk_window_unmaximize(m_window);
        else
            gtk_window_maximize(m_window);
        break;
    }
}

// GTK keeps a move or resize of a shown window until its next layout pass, so
// a maximise asked for right after it would reach the window manager first
// and the window would un-maximise to its old geometry. Sending it now keeps
// the requests in the order they were made.
void GtkShellWindow::apply_pending_geometry()
{
    if (gtk_widget_get_visible(GTK_WIDGET(m_window)))
        gtk_container_check_resize(GTK_CONTAINER(m_window));
}

GdkWindowState GtkShellWindow::native_state() const
{
    GdkWindow* native = m_window ? gtk_widget_get_window(GTK_WIDGET(m_window)) : nullptr;
    return native ? gdk_window_get_state(native) : GdkWindowState(0);
}

int GtkShellWindow::scale() const
{
    return m_window ? std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(m_window))) : 1;
}

Result<void> GtkShellWindow::show()
{
    return with_window([](GtkWindow* window) { gtk_widget_show(GTK_WIDGET(window)); });
}

Result<void> GtkShellWindow::set_focus()
{
    return with_window([](GtkWindow* window) { gtk_window_present(window); });
}

Result<void> GtkShellWindow::unminimize()
{
    return with_window([](GtkWindow* window) { gtk_window_deiconify(window); });
}

Result<void> GtkShellWindow::maximize()
{
    return with_window([](GtkWindow* window) { gtk_window_maximize(window); });
}

Result<void> GtkShellWindow::unmaximize()
{
    return with_window([](GtkWindow* window) { gtk_window_unmaximize(window); });
}

Result<void> GtkShellWindow::toggle_devtools()
{
    return with_window([this](GtkWindow*) { m_view->toggle_inspector(); });
}

Result<void> GtkShellWindow::set_decorations(Decorations decorations)
{
    return with_window([&](GtkWindow* window) { gtk_window_set_decorated(window, decorations == Decorations::Shown); });
}

Result<void> GtkShellWindow::set_fullscreen(FullScreen mode)
{
    return with_window([&](GtkWindow* window) {
        if (mode == FullScreen::On)
            gtk_window_fullscreen(window);
        else
            gtk_window_unfullscreen(window);
    });
}

Result<void> GtkShellWindow::set_outer_position(PhysicalPosition position)
{
    return with_window([&](GtkWindow* window) {
        gtk_window_move(window, to_logical(position.x, scale()), to_logical(position.y, scale()));
        apply_pending_geometry();
    });
}

Result<void> GtkShellWindow::set_inner_size(PhysicalSize size)
{
    if (m_window && (size.width == 0 || size.height == 0))
        return fail("a window cannot be made zero pixels wide or high");
    return with_window([&](GtkWindow* window) {
        gtk_window_resize(window, to_logical(size.width, scale()), to_logical(size.height, scale()));
        apply_pending_geometry();
    });
}

Result<bool> GtkShellWindow::is_maximized() const
{
    return with_window([](GtkWindow* window) { return gtk_window_is_maximized(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_minimized() const
{
    return with_window([this](GtkWindow*) { return (native_state() & GDK_WINDOW_STATE_ICONIFIED) != 0; });
}

Result<bool> GtkShellWindow::is_fullscreen() const
{
    return with_window([this](GtkWindow*) { return (native_state() & GDK_WINDOW_STATE_FULLSCREEN) != 0; });
}

Result<bool> GtkShellWindow::is_decorated() const
{
    return with_window([](GtkWindow* window) { return gtk_window_get_decorated(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_resizable() const
{
    return with_window([](GtkWindow* window) { return gtk_window_get_resizable(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_visible() const
{
    return with_window([](GtkWindow* window) { return gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE; });
}

Result<PhysicalSize> GtkShellWindow::inner_size() const
{
    return with_window([this](GtkWindow* window) {
        gint width = 0;
        gint height = 0;
        gtk_window_get_size(window, &width, &height);
        auto const factor = static_cast<std::uint32_t>(scale());
        return PhysicalSize { static_cast<std::uint32_t>(std::max(width, 0)) * factor,
            static_cast<std::uint32_t>(std::max(height, 0)) * factor };
    });
}

// The web view fills the client area below the menu bar. Worked out from the
// client size, since a resize is reported before GTK lays the new size out.
PhysicalSize GtkShellWindow::webview_size_in(PhysicalSize client) const
{
    std::uint32_t bar = 0;
    if (m_menu_bar && gtk_widget_get_visible(m_menu_bar)) {
        gint natural = 0;
        gtk_widget_get_preferred_height(m_menu_bar, nullptr, &natural);
        bar = static_cast<std::uint32_t>(std::max(natural, 0)) * static_cast<std::uint32_t>(scale());
    }
    return { client.width, client.height > bar ? client.height - bar : 0 };
}

Result<PhysicalPosition> GtkShellWindow::outer_position() const
{
    return with_window([this](GtkWindow* window) {
        gint x = 0;
        gint y = 0;
        gtk_window_get_position(window, &x, &y);
        return PhysicalPosition { x * scale(), y * scale() };
    });
}

Result<double> GtkShellWindow::scale_factor() const
{
    return with_window([this](GtkWindow*) { return static_cast<double>(scale()); });
}

Result<bool> GtkShellWindow::is_focused() const
{
    return with_window([](GtkWindow* window) { return gtk_window_is_active(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_closable() const
{
    return with_window([](GtkWindow* window) { return gtk_window_get_deletable(window) != FALSE; });
}

// GTK offers no way to take the minimise button away from an ordinary window.
Result<bool> GtkShellWindow::is_minimizable() const
{
    return with_window(
        [](GtkWindow* window) { return gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL; });
}

// Window managers maximise only windows they may resize.
Result<bool> GtkShellWindow::is_maximizable() const
{
    return is_resizable();
}

Result<bool> GtkShellWindow::is_enabled() const
{
    return with_window([](GtkWindow* window) { return gtk_widget_is_sensitive(GTK_WIDGET(window)) != FALSE; });
}

Result<bool> GtkShellWindow::is_always_on_top() const
{
    return with_window([this](GtkWindow*) { return (native_state() & GDK_WINDOW_STATE_ABOVE) != 0; });
}

Result<PhysicalSize> GtkShellWindow::outer_size() const
{
    return with_window([this](GtkWindow* window) {
        GdkRectangle frame {};
        if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window)))
            gdk_window_get_frame_extents(native, &frame);
        else
            gtk_window_get_size(window, &frame.width, &frame.height);
        return to_physical(frame, scale()).size;
    });
}

Result<PhysicalPosition> GtkShellWindow::webview_screen_position() const
{
    auto bounds = webview_bounds();
    if (!bounds)
        return std::unexpected(bounds.error());
    return with_window([&](GtkWindow* window) {
        gint x = 0;
        gint y = 0;
        if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window)))
            gdk_window_get_origin(native, &x, &y);
        return PhysicalPosition { x * scale() + bounds->position.x, y * scale() + bounds->position.y };
    });
}

Result<PhysicalRect> GtkShellWindow::webview_bounds() const
{
    return with_window([this](GtkWindow* window) {
        GtkWidget* view = m_view->widget();
        GdkRectangle area {};
        if (view) {
            gtk_widget_translate_coordinates(view, GTK_WIDGET(window), 0, 0, &area.x, &area.y);
            area.width = gtk_widget_get_allocated_width(view);
            area.height = gtk_widget_get_allocated_height(view);
        }
        return to_physical(area, scale());
    });
}

Result<std::vector<Monitor>> GtkShellWindow::available_monitors() const
{
    return with_window([](GtkWindow* window) {
        GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
        std::vector<Monitor> monitors;
        for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i)
            monitors.push_back(monitor_of(gdk_display_get_monitor(display, i)));
        return monitors;
    });
}

Result<std::optional<Monitor>> GtkShellWindow::current_monitor() const
{
    return with_window([](GtkWindow* window) -> std::optional<Monitor> {
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        if (!native)
            return std::nullopt;
        return monitor_if_any(gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(window)), native));
    });
}

Result<std::optional<Monitor>> GtkShellWindow::primary_monitor() const
{
    return with_window([](GtkWindow* window) {
        return monitor_if_any(gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(window))));
    });
}

Result<PhysicalPosition> GtkShellWindow::cursor_position() const
{
    return with_window([this](GtkWindow* window) {
        gint x = 0;
        gint y = 0;
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
        if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
            gdk_device_get_position(pointer, nullptr, &x, &y);
        return PhysicalPosition { x * scale(), y * scale() };
    });
}

// The watcher's last known theme: asking the settings portal here would hold
// the main thread on the session bus.
Result<std::optional<Theme>> GtkShellWindow::theme() const
{
    return with_window([this](GtkWindow*) -> std::optional<Theme> {
        if (!m_theme)
            return std::nullopt;
        return m_theme->current();
    });
}

std::string GtkShellWindow::title() const
{
    char const* title = m_window ? gtk_window_get_title(m_window) : nullptr;
    return title ? title : "";
}

std::string GtkShellWindow::current_url() const
{
    return m_view->current_url();
}

bridge::DocumentId GtkShellWindow::current_document() const
{
    return m_view->current_document();
}

void GtkShellWindow::run_in_document(bridge::DocumentId document, std::string source)
{
    m_view->run_in_document(document, source);
}

void GtkShellWindow::close()
{
    if (m_window)
        gtk_window_close(m_window);
}

} // namespace pavo::runtime::gtk
