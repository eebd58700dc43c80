/*
 * Implements Window with no toolkit behind it, so that code driving a window can be tested by what
 * it asks for. Requests that can fail pass through request(), which logs them and decides the
 * outcome; queries that can fail pass through query(), which returns a value or an error. The two
 * sides are not linked: a request changes no state field, so a test sets the state itself,
 * beforehand or from a hook.
 */
#pragma once

#include "runtime/window.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pavo::runtime::window_state::testing {

// A window that answers queries from its fields, writes every request into a
// log, and fails any operation named in `failing`. Hooks let a test deliver
// the events a real toolkit would send while a request is carried out.
class FakeWindow final : public Window {
public:
    explicit FakeWindow(std::string label = "main")
        : m_label(std::move(label))
    {
    }

    std::vector<std::string> log;
    // Requests are named by their log entry up to the bracket, such as "position" or "fullscreen",
    // and queries by their method, such as "outer_position" or "is_fullscreen". A request and the
    // matching query can therefore fail separately.
    std::set<std::string> failing;

    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool decorated = true;
    bool resizable = true;
    bool visible = false;
    PhysicalSize size { 1280, 860 };
    PhysicalPosition position { 40, 30 };
    std::vector<Monitor> monitors { Monitor { "screen", { 0, 0 }, { 1920, 1080 }, 1.0 } };

    // Both hooks run after the request is logged, only if it succeeded, and before the call
    // returns. An empty hook is skipped.
    std::function<void(PhysicalPosition)> on_set_position;
    std::function<void(PhysicalSize)> on_set_size;

    std::string const& label() const override { return m_label; }

    Result<void> show() override { return request("show"); }
    Result<void> set_focus() override { return request("set_focus"); }
    Result<void> unminimize() override { return request("unminimize"); }
    Result<void> maximize() override { return request("maximize"); }
    Result<void> set_decorations(Decorations d) override
    {
        return request(d == Decorations::Shown ? "decorations(shown)" : "decorations(hidden)");
    }
    Result<void> set_fullscreen(FullScreen f) override
    {
        return request(f == FullScreen::On ? "fullscreen(on)" : "fullscreen(off)");
    }
    Result<void> set_outer_position(PhysicalPosition p) override
    {
        auto r = request("position(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
        if (r && on_set_position)
            on_set_position(p);
        return r;
    }
    Result<void> set_inner_size(PhysicalSize s) override
    {
        auto r = request("size(" + std::to_string(s.width) + "x" + std::to_string(s.height) + ")");
        if (r && on_set_size)
            on_set_size(s);
        return r;
    }

    Result<bool> is_maximized() const override { return query("is_maximized", maximized); }
    Result<bool> is_minimized() const override { return query("is_minimized", minimized); }
    Result<bool> is_fullscreen() const override { return query("is_fullscreen", fullscreen); }
    Result<bool> is_decorated() const override { return query("is_decorated", decorated); }
    Result<bool> is_resizable() const override { return query("is_resizable", resizable); }
    Result<bool> is_visible() const override { return query("is_visible", visible); }
    Result<PhysicalSize> inner_size() const override { return query("inner_size", size); }
    Result<PhysicalPosition> outer_position() const override { return query("outer_position", position); }
    // Fixed at 1.0, but it can still be made to fail by name.
    Result<double> scale_factor() const override { return query("scale_factor", 1.0); }
    Result<std::vector<Monitor>> available_monitors() const override { return query("available_monitors", monitors); }

    // This and the next three methods bypass both helpers, so they neither fail nor leave a log
    // entry.
    std::string title() const override { return "Pavo"; }
    std::string current_url() const override { return {}; }
    void evaluate_script(std::string) override { }
    void close() override { }

private:
    std::string m_label;

    Result<void> request(std::string entry)
    {
        // "position(40,30)" is looked up as "position". An entry without a bracket, such as
        // "show", is used whole, since find then gives npos and substr takes everything.
        bool const fails = failing.contains(entry.substr(0, entry.find('(')));
        log.push_back(fails ? entry + " failed" : entry);
        if (fails)
            return fail(entry + " failed");
        return {};
    }

    template<class T> Result<T> query(std::string const& name, T value) const
    {
        // A failed query leaves no trace in the log; being const, this method could not write one.
        if (failing.contains(name))
            return fail(name + " failed");
        return value;
    }
};

} // namespace pavo::runtime::window_state::testing
