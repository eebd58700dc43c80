/*
 * Stands in for a native window in unit tests, keeping what it is asked to do apart from what it
 * reports. Operations that change the window go through request(), which logs them and decides
 * whether they fail; getters that return a Result go through query(), which reads a public field
 * and logs nothing. A request does not update the fields behind the queries: after maximize(),
 * is_maximized() still answers from the maximized field until the test changes it. Close events
 * travel to the optional sink given at construction.
 */
#pragma once

#include "runtime/backend.h"
#include "runtime/window.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pavo::test {

// A window that answers queries from its fields, writes every request into a
// log, and fails any operation named in `failing`. Hooks let a test deliver
// the events a real toolkit would send while a request is carried out.
class FakeWindow final : public runtime::Window {
public:
    // The sink is not owned and must outlive the window's last close; without one, close() only
    // logs and user_closes() does nothing.
    explicit FakeWindow(std::string label = "main", runtime::WindowEventSink* sink = nullptr)
        : m_label(std::move(label))
        , m_sink(sink)
    {
    }

    // Entries carry their arguments where the request formats them, such as "size(1280x860)", and
    // a refused request is logged too, as "show failed".
    std::vector<std::string> log;
    // Holds names as passed to request() and query(), which are not always method names:
    // set_outer_position fails under "position", set_inner_size under "size", set_decorations
    // under "decorations" and set_fullscreen under "fullscreen". Queries use their method names.
    std::set<std::string> failing;

    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool decorated = true;
    bool resizable = true;
    bool visible = false;
    bool focused = false;
    bool closable = true;
    bool minimizable = true;
    bool maximizable = true;
    bool enabled = true;
    bool always_on_top = false;
    // The geometry defaults agree with each other, but nothing recomputes them, so a test that
    // changes one must adjust the related ones. The frame is 2 pixels wider and 38 taller than the
    // content.
    runtime::PhysicalSize size { 1280, 860 };
    runtime::PhysicalSize frame_size { 1282, 898 };
    runtime::PhysicalPosition position { 40, 30 };
    // Below a 24-pixel menu bar, in a window whose frame adds 36 pixels above.
    runtime::PhysicalRect webview { { 0, 24 }, { 1280, 836 } };
    // Follows from the fields above: 40 + 1 for the left frame edge gives 41, and 30 + 36 for the
    // frame's top + 24 for the menu bar gives 90.
    runtime::PhysicalPosition webview_on_screen { 41, 90 };
    double scale = 1.0;
    // The second rectangle is 30 pixels shorter than the screen, 1050 against 1080, so tests can
    // tell the two areas apart.
    std::vector<runtime::Monitor> monitors { runtime::Monitor {
        "screen", { 0, 0 }, { 1920, 1080 }, 1.0, { { 0, 0 }, { 1920, 1050 } } } };
    // This and primary are copies taken at construction, which is why monitors must be declared
    // first. Changing monitors later leaves both as they were.
    std::optional<runtime::Monitor> current = monitors.front();
    std::optional<runtime::Monitor> primary = monitors.front();
    runtime::PhysicalPosition cursor { 300, 200 };
    // An empty optional is a successful answer that no theme is known; a failed query needs
    // "theme" in failing.
    std::optional<runtime::Theme> desktop_theme = runtime::Theme::Light;
    std::string title_text = "Pavo";
    std::string url;
    // The document the main frame shows: raised by a test to stand for a navigation.
    runtime::bridge::DocumentId document = 0;
    // What was run in the page, in order.
    std::vector<std::string> scripts;

    // The page's menu bar (none: the shell's own) and the last popup, with
    // what activating one of their items reports to.
    std::optional<runtime::MenuView> menu_bar;
    // Stored only together with a menu that was accepted, so a test calls it to act as the user
    // picking an item.
    runtime::MenuActivated menu_bar_activated;
    std::optional<runtime::MenuView> popup;
    std::optional<runtime::ViewPoint> popup_at;
    runtime::MenuActivated popup_activated;

    // Both hooks may stay empty. They run inside the setter, after the request is logged and only
    // if it succeeded, and receive the requested value, which a hook can copy into position or
    // size to act like a real toolkit.
    std::function<void(runtime::PhysicalPosition)> on_set_position;
    std::function<void(runtime::PhysicalSize)> on_set_size;

    std::string const& label() const override { return m_label; }

    runtime::Result<void> show() override { return request("show"); }
    runtime::Result<void> set_focus() override { return request("set_focus"); }
    runtime::Result<void> unminimize() override { return request("unminimize"); }
    runtime::Result<void> maximize() override { return request("maximize"); }
    runtime::Result<void> unmaximize() override { return request("unmaximize"); }
    runtime::Result<void> toggle_devtools() override { return request("toggle_devtools"); }
    runtime::Result<void> set_menu(std::optional<runtime::MenuView> menu, runtime::MenuActivated activated) override
    {
        // The entry is chosen before the menu is moved from. An empty menu is logged as
        // "set_menu(shell)", yet both forms fail under "set_menu", because request() cuts the name
        // at the parenthesis.
        auto r = request(menu ? "set_menu" : "set_menu(shell)");
        // A refused request keeps the earlier menu and its callback, so the two still belong
        // together.
        if (r) {
            menu_bar = std::move(menu);
            menu_bar_activated = std::move(activated);
        }
        return r;
    }
    runtime::Result<void> popup_menu(
        runtime::MenuView menu, std::optional<runtime::ViewPoint> at, runtime::MenuActivated activated) override
    {
        auto r = request("popup_menu");
        // As with the menu bar, a failure leaves the last accepted popup, its place and its
        // callback in place.
        if (r) {
            popup = std::move(menu);
            popup_at = at;
            popup_activated = std::move(activated);
        }
        return r;
    }
    runtime::Result<void> set_decorations(runtime::Decorations d) override
    {
        return request(d == runtime::Decorations::Shown ? "decorations(shown)" : "decorations(hidden)");
    }
    runtime::Result<void> set_fullscreen(runtime::FullScreen f) override
    {
        return request(f == runtime::FullScreen::On ? "fullscreen(on)" : "fullscreen(off)");
    }
    runtime::Result<void> set_outer_position(runtime::PhysicalPosition p) override
    {
        // A request for 40, 30 is logged as "position(40,30)"; tests compare this exact text, with
        // no space after the comma.
        auto r = request("position(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
        if (r && on_set_position)
            on_set_position(p);
        return r;
    }
    runtime::Result<void> set_inner_size(runtime::PhysicalSize s) override
    {
        auto r = request("size(" + std::to_string(s.width) + "x" + std::to_string(s.height) + ")");
        if (r && on_set_size)
            on_set_size(s);
        return r;
    }

    runtime::Result<bool> is_maximized() const override { return query("is_maximized", maximized); }
    runtime::Result<bool> is_minimized() const override { return query("is_minimized", minimized); }
    runtime::Result<bool> is_fullscreen() const override { return query("is_fullscreen", fullscreen); }
    runtime::Result<bool> is_decorated() const override { return query("is_decorated", decorated); }
    runtime::Result<bool> is_resizable() const override { return query("is_resizable", resizable); }
    runtime::Result<bool> is_visible() const override { return query("is_visible", visible); }
    runtime::Result<bool> is_focused() const override { return query("is_focused", focused); }
    runtime::Result<bool> is_closable() const override { return query("is_closable", closable); }
    runtime::Result<bool> is_minimizable() const override { return query("is_minimizable", minimizable); }
    runtime::Result<bool> is_maximizable() const override { return query("is_maximizable", maximizable); }
    runtime::Result<bool> is_enabled() const override { return query("is_enabled", enabled); }
    runtime::Result<bool> is_always_on_top() const override { return query("is_always_on_top", always_on_top); }
    runtime::Result<runtime::PhysicalSize> inner_size() const override { return query("inner_size", size); }
    runtime::Result<runtime::PhysicalSize> outer_size() const override { return query("outer_size", frame_size); }
    runtime::Result<runtime::PhysicalPosition> outer_position() const override
    {
        return query("outer_position", position);
    }
    runtime::Result<runtime::PhysicalPosition> webview_screen_position() const override
    {
        return query("webview_screen_position", webview_on_screen);
    }
    runtime::Result<runtime::PhysicalRect> webview_bounds() const override { return query("webview_bounds", webview); }
    runtime::Result<double> scale_factor() const override { return query("scale_factor", scale); }
    runtime::Result<std::vector<runtime::Monitor>> available_monitors() const override
    {
        return query("available_monitors", monitors);
    }
    // Has two separate negative outcomes: an error when the name is in failing, and success with
    // an empty optional when the window is on no known monitor. The same holds for
    // primary_monitor().
    runtime::Result<std::optional<runtime::Monitor>> current_monitor() const override
    {
        return query("current_monitor", current);
    }
    runtime::Result<std::optional<runtime::Monitor>> primary_monitor() const override
    {
        return query("primary_monitor", primary);
    }
    runtime::Result<runtime::PhysicalPosition> cursor_position() const override
    {
        return query("cursor_position", cursor);
    }
    runtime::Result<std::optional<runtime::Theme>> theme() const override { return query("theme", desktop_theme); }

    std::string title() const override { return title_text; }
    std::string current_url() const override { return url; }
    runtime::bridge::DocumentId current_document() const override { return document; }
    // Scripts for a document other than the one shown are dropped, as the real window drops them.
    void run_in_document(runtime::bridge::DocumentId for_document, std::string source) override
    {
        // The comparison happens at the time of the call, so a test that raises document first
        // sees scripts meant for the earlier page vanish, without a log entry.
        if (for_document == document)
            scripts.push_back(std::move(source));
    }
    void close() override
    {
        // Logged directly instead of through request(), so close cannot be made to fail. Only the
        // close request is sent; the window does not report itself destroyed.
        log.push_back("close");
        if (m_sink)
            m_sink->window_event(*this, runtime::WindowCloseRequested {});
    }

    // What the native window does when the user closes it.
    void user_closes()
    {
        if (!m_sink)
            return;
        // The request comes before the destruction, which follows whatever the sink did with the
        // request. As m_sink is read again for the second event, the sink must not delete this
        // window while handling the first.
        m_sink->window_event(*this, runtime::WindowCloseRequested {});
        m_sink->window_event(*this, runtime::WindowDestroyed {});
    }

private:
    std::string m_label;
    runtime::WindowEventSink* m_sink;

    runtime::Result<void> request(std::string entry)
    {
        // The failure key is the text before the first parenthesis: "size(1280x860)" gives "size".
        // With no parenthesis find() returns npos, and substr() then keeps the whole entry.
        bool const fails = failing.contains(entry.substr(0, entry.find('(')));
        log.push_back(fails ? entry + " failed" : entry);
        if (fails)
            return runtime::fail(entry + " failed");
        return {};
    }

    // Takes the field by value, so the caller gets a snapshot that later changes to the window do
    // not touch.
    template<class T> runtime::Result<T> query(std::string const& name, T value) const
    {
        if (failing.contains(name))
            return runtime::fail(name + " failed");
        return value;
    }
};

} // namespace pavo::test
