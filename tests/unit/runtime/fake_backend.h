#pragma once

#include "runtime/backend.h"
#include "support/fake_platform.h"
#include "support/fake_window.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pavo::test {

// A backend whose "event loop" runs posted tasks until it is asked to stop.
// Tests drive the loop from inside the setup step or from posted tasks.
class FakeBackend final : public runtime::Backend {
public:
    struct Record {
        std::vector<std::string> log;
        std::vector<FakeWindow*> windows;
        // What each window was built with, in the same order.
        std::vector<runtime::WindowSpec> specs;
        std::string start_error;
        bool loop_ran = false;
        runtime::LocalContent local_content;
        runtime::bridge::BridgeSink* bridge = nullptr;
    };

    explicit FakeBackend(Record& record)
        : m_record(record)
    {
    }

    runtime::Result<void> start(runtime::AppIdentity identity, runtime::LocalContent content) override
    {
        m_record.log.push_back("backend start " + identity.name);
        m_record.local_content = std::move(content);
        if (!m_record.start_error.empty())
            return runtime::fail(m_record.start_error);
        return {};
    }
    runtime::Platform& platform() override { return m_platform; }
    void post_to_main(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }
    runtime::Result<std::unique_ptr<runtime::Window>> create_window(
        runtime::WindowSpec spec, runtime::WindowEventSink& sink, runtime::bridge::BridgeSink& bridge) override
    {
        m_record.bridge = &bridge;
        auto window = std::make_unique<FakeWindow>(spec.label, &sink);
        window->title_text = spec.title;
        window->url = spec.address.href();
        m_record.windows.push_back(window.get());
        m_record.specs.push_back(std::move(spec));
        return std::unique_ptr<runtime::Window>(std::move(window));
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

} // namespace pavo::test
