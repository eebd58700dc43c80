#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace pavo::runtime {

class App;

// Background work whose order the user sees (notifications popping up): tasks
// run on the app's worker threads one after another, in the order they were
// posted, never two at once, while the pool's other threads serve the rest.
class SerialTasks {
public:
    SerialTasks();

    void post(App& app, std::function<void()> task);

private:
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> tasks;
        // A worker is running the queue's tasks; it takes the ones posted meanwhile.
        bool draining = false;
    };
    static void drain(Queue& queue);

    // Shared with the worker, so that tasks already handed over still run if
    // their owner goes first.
    std::shared_ptr<Queue> m_queue;
};

} // namespace pavo::runtime
