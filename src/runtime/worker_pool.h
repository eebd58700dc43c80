#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pavo::runtime {

// A small fixed set of threads for background work (asynchronous bridge
// commands, notification delivery). Tasks start in the order they were given;
// with more than one thread they may finish in any order.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t thread_count);
    // Tasks still queued are dropped; running ones are awaited.
    ~WorkerPool();

    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    void spawn(std::function<void()> task);

    // Threads to use when nothing says otherwise: enough to keep a slow task
    // from holding up the others, few enough for a two-core machine.
    static std::size_t default_thread_count();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace pavo::runtime
