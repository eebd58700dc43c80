/*
 * Provides an app and its windows for tests that care which window requests were made and when. A
 * test adds windows by label, lets the code under test look them up through window(), and then
 * reads each window's requests. Work posted to the main thread is held until run_posted(), so
 * requests made by such tasks appear only after that call. Window queries answer with constants,
 * whatever was requested before.
 */
#pragma once

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/window.h"
#include "runtime/window_builder.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pavo::test {

// A window that records the requests made to it and fails those it is told to.
class RecordingWindow final : public runtime::Window {
public:
    explicit RecordingWindow(std::string label)
        : m_label(std::move(label))
    {
    }

    // Bare operation names in call order, without arguments; repeated and refused requests are
    // kept as well.
    std::vector<std::string> requests;
    // Matched against the whole recorded name, so set_inner_size needs exactly "set_inner_size".
    std::vector<std::string> failing;

    std::string const& label() const override { return m_label; }

    runtime::Result<void> show() override { return record("show"); }
    runtime::Result<void> set_focus() override { return record("set_focus"); }
    runtime::Result<void> unminimize() override { return record("unminimize"); }
    runtime::Result<void> maximize() override { return record("maximize"); }
    runtime::Result<void> set_decorations(runtime::Decorations) override { return record("set_decorations"); }
    runtime::Result<void> set_fullscreen(runtime::FullScreen) override { return record("set_fullscreen"); }
    runtime::Result<void> set_outer_position(runtime::PhysicalPosition) override
    {
        return record("set_outer_position");
    }
    runtime::Result<void> set_inner_size(runtime::PhysicalSize) override { return record("set_inner_size"); }

    // Fixed answers: a request such as maximize() is recorded but does not change what the queries
    // report.
    runtime::Result<bool> is_maximized() const override { return false; }
    runtime::Result<bool> is_minimized() const override { return false; }
    runtime::Result<bool> is_fullscreen() const override { return false; }
    runtime::Result<bool> is_decorated() const override { return true; }
    runtime::Result<bool> is_resizable() const override { return true; }
    runtime::Result<bool> is_visible() const override { return true; }
    runtime::Result<runtime::PhysicalSize> inner_size() const override { return runtime::PhysicalSize {}; }
    runtime::Result<runtime::PhysicalPosition> outer_position() const override { return runtime::PhysicalPosition {}; }
    runtime::Result<double> scale_factor() const override { return 1.0; }
    runtime::Result<std::vector<runtime::Monitor>> available_monitors() const override
    {
        return std::vector<runtime::Monitor> {};
    }

    std::string title() const override { return {}; }
    std::string current_url() const override { return {}; }
    void evaluate_script(std::string) override { }
    void close() override { }

private:
    runtime::Result<void> record(std::string request)
    {
        // Recorded before the failure check, so a test sees the attempt even when it is refused.
        requests.push_back(request);
        for (auto const& name : failing)
            if (name == request)
                return runtime::fail(request + " failed");
        return {};
    }

    std::string m_label;
};

// An app whose main-thread queue the test drains by hand, so that a test can
// tell what happened at once from what was posted for later.
class RecordingApp final : public runtime::App {
public:
    config::ShellContext shell_context;
    // The transparent std::less<> lets window() search with a string_view without building a
    // std::string.
    std::map<std::string, std::unique_ptr<RecordingWindow>, std::less<>> windows;

    RecordingWindow& add_window(std::string const& label)
    {
        auto& slot = windows[label];
        // Adding a label again destroys the earlier window, so references to it become invalid.
        // Adding other labels leaves existing references valid, since each window has its own
        // allocation.
        slot = std::make_unique<RecordingWindow>(label);
        return *slot;
    }

    // Runs what was posted so far, in order; returns how many tasks ran.
    std::size_t run_posted()
    {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_mutex);
            // The queue is emptied under the lock but run without it, because a task may call
            // post_to_main() and the mutex is not recursive. What a task posts waits for the next
            // call: if the first of two tasks posts a third, this returns 2 and leaves one queued.
            tasks.swap(m_posted);
        }
        for (auto& task : tasks)
            task();
        return tasks.size();
    }

    runtime::Window* window(std::string_view label) override
    {
        auto found = windows.find(label);
        return found == windows.end() ? nullptr : found->second.get();
    }
    runtime::Result<runtime::Window*> create_window(runtime::WindowSpec) override
    {
        return runtime::fail("no windows here");
    }
    runtime::Service* service(std::string_view) override { return nullptr; }
    // There is no platform to return a reference to, so a test that reaches this ends at once.
    runtime::Platform& platform() override { std::abort(); }
    config::ShellContext const& context() const override { return shell_context; }

    void post_to_main(std::function<void()> task) override
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    // Runs the task before returning, on the caller's thread, unlike post_to_main().
    void spawn(std::function<void()> task) override { task(); }
    void quit() override { }
    // Ends the whole test binary without running destructors or atexit handlers.
    [[noreturn]] void end_process(int status) override { std::_Exit(status); }

private:
    // Guards m_posted only, so tasks may be posted from several threads; windows is read and
    // changed without it.
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
};

} // namespace pavo::test
