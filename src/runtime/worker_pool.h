#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pavo::runtime {

// A small set of threads for background work (asynchronous bridge commands,
// notification delivery). Tasks start in the order they were given; with more
// than one thread they may finish in any order.
//
// A thread starts only when a task finds every started one busy, up to
// `thread_count`: most runs never need one, and each costs a stack and, once
// it allocates, a malloc arena of its own.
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
    void start_thread_if_all_busy();

    std::size_t const m_thread_count;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    // Started threads waiting for a task; under m_mutex like the rest.
    std::size_t m_idle = 0;
    std::vector<std::thread> m_threads;
};

} // namespace pavo::runtime
