#pragma once

#include "runtime/backend.h"
#include "runtime/platform.h"
#include "runtime/window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pavo::runtime::testing {

class FakePlatform final : public Platform {
public:
    Result<void> open_url(std::string const& url) override
    {
        opened.push_back(url);
        if (fail_open)
            return fail("no handler");
        return {};
    }
    std::optional<std::filesystem::path> app_config_dir(std::string_view identifier) const override
    {
        return std::filesystem::path("/config") / identifier;
    }

    std::vector<std::string> opened;
    bool fail_open = false;
};

// A window that only remembers what it was built with; tests raise its events.
class FakeWindow final : public Window {
public:
    FakeWindow(WindowSpec built_with, WindowEventSink& reports_to)
        : spec(std::move(built_with))
        , sink(reports_to)
    {
    }

    std::string const& label() const override { return spec.label; }
    Result<void> show() override { return {}; }
    Result<void> set_focus() override { return {}; }
    Result<void> unminimize() override { return {}; }
    Result<void> maximize() override { return {}; }
    Result<void> set_decorations(Decorations) override { return {}; }
    Result<void> set_fullscreen(FullScreen) override { return {}; }
    Result<void> set_outer_position(PhysicalPosition) override { return {}; }
    Result<void> set_inner_size(PhysicalSize) override { return {}; }
    Result<bool> is_maximized() const override { return false; }
    Result<bool> is_minimized() const override { return false; }
    Result<bool> is_fullscreen() const override { return false; }
    Result<bool> is_decorated() const override { return true; }
    Result<bool> is_resizable() const override { return true; }
    Result<bool> is_visible() const override { return true; }
    Result<PhysicalSize> inner_size() const override { return PhysicalSize {}; }
    Result<PhysicalPosition> outer_position() const override { return PhysicalPosition {}; }
    Result<double> scale_factor() const override { return 1.0; }
    Result<std::vector<Monitor>> available_monitors() const override { return std::vector<Monitor> {}; }
    std::string title() const override { return spec.title; }
    std::string current_url() const override { return spec.address.href(); }
    void evaluate_script(std::string) override { }
    void close() override { sink.window_event(*this, WindowCloseRequested {}); }

    // What the native window does when the user closes it.
    void user_closes()
    {
        sink.window_event(*this, WindowCloseRequested {});
        sink.window_event(*this, WindowDestroyed {});
    }

    WindowSpec spec;
    WindowEventSink& sink;
};

// A backend whose "event loop" runs posted tasks until it is asked to stop.
// Tests drive the loop from inside the setup step or from posted tasks.
class FakeBackend final : public Backend {
public:
    struct Record {
        std::vector<std::string> log;
        std::vector<FakeWindow*> windows;
        std::string start_error;
        bool loop_ran = false;
    };

    explicit FakeBackend(Record& record)
        : m_record(record)
    {
    }

    Result<void> start(AppIdentity identity) override
    {
        m_record.log.push_back("backend start " + identity.name);
        if (!m_record.start_error.empty())
            return fail(m_record.start_error);
        return {};
    }
    Platform& platform() override { return m_platform; }
    void post_to_main(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }
    Result<std::unique_ptr<Window>> create_window(WindowSpec spec, WindowEventSink& sink) override
    {
        auto window = std::make_unique<FakeWindow>(std::move(spec), sink);
        m_record.windows.push_back(window.get());
        return std::unique_ptr<Window>(std::move(window));
    }
    void run_loop(std::function<void()> on_ready) override
    {
        m_record.loop_ran = true;
        m_tasks.push_front(std::move(on_ready));
        // Bounded so that a test that forgets to end the loop fails instead of hanging.
        for (int turns = 0; !m_quit && !m_tasks.empty() && turns < 10000; ++turns) {
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            task();
        }
        m_record.log.push_back(m_quit ? "loop ended" : "loop ran dry");
    }
    void quit_loop() override { m_quit = true; }

private:
    Record& m_record;
    FakePlatform m_platform;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;
};

} // namespace pavo::runtime::testing
