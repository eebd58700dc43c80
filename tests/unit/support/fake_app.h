#pragma once

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/service.h"
#include "runtime/window_builder.h"
#include "support/fake_platform.h"
#include "support/fake_window.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pavo::test {

// An app without a backend: windows and services are whatever the test puts
// in. Work posted to the main thread waits until the test drains the queue,
// so that a test can tell what happened at once from what was posted for
// later; work spawned on the "worker pool" runs at once, on the caller's thread.
class FakeApp : public runtime::App {
public:
    FakeApp()
        : shell_context(std::make_shared<config::ShellContext>())
    {
        shell_context->config.identifier = "ai.pavo.desktop";
    }

    FakePlatform fake_platform;
    // Shared so that tests can hand in one expensive record built once.
    std::shared_ptr<config::ShellContext> shell_context;
    // Windows by label; not owned unless made by add_window.
    std::map<std::string, runtime::Window*, std::less<>> windows;
    // Looked up by Service::name(); not owned unless given by add_service.
    std::vector<runtime::Service*> services;
    std::size_t spawned = 0;

    FakeWindow& add_window(std::string const& label)
    {
        auto& window = m_owned_windows.emplace_back(std::make_unique<FakeWindow>(label));
        windows[label] = window.get();
        return *window;
    }

    template<class S> S& add_service(std::unique_ptr<S> service)
    {
        S& added = *service;
        services.push_back(&added);
        m_owned_services.push_back(std::move(service));
        return added;
    }

    // Runs what was posted so far, in order; returns how many tasks ran.
    std::size_t run_posted()
    {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_posted);
        }
        for (auto& task : tasks)
            task();
        return tasks.size();
    }

    runtime::Window* window(std::string_view label) override
    {
        auto found = windows.find(label);
        return found == windows.end() ? nullptr : found->second;
    }
    std::vector<std::string> window_labels() const override
    {
        std::vector<std::string> labels;
        for (auto const& [label, window] : windows)
            labels.push_back(label);
        return labels;
    }
    runtime::Result<runtime::Window*> create_window(runtime::WindowSpec) override
    {
        return runtime::fail("no windows here");
    }
    runtime::Service* service(std::string_view name) override
    {
        for (auto* service : services)
            if (service->name() == name)
                return service;
        return nullptr;
    }
    runtime::Platform& platform() override { return fake_platform; }
    config::ShellContext const& context() const override { return *shell_context; }

    void post_to_main(std::function<void()> task) override
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    void spawn(std::function<void()> task) override
    {
        ++spawned;
        task();
    }
    void quit() override { }
    [[noreturn]] void end_process(int status) override { std::_Exit(status); }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
    std::vector<std::unique_ptr<FakeWindow>> m_owned_windows;
    std::vector<std::unique_ptr<runtime::Service>> m_owned_services;
};

} // namespace pavo::test
