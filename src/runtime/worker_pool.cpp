#include "runtime/worker_pool.h"

#include "base/fatal.h"

#include <algorithm>
#include <exception>
#include <string>

namespace pavo::runtime {

WorkerPool::WorkerPool(std::size_t thread_count)
{
    m_threads.reserve(thread_count);
    for (std::size_t i = 0; i < thread_count; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void WorkerPool::spawn(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

std::size_t WorkerPool::default_thread_count()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // An escaped exception is an unexpected failure: it ends the process,
        // like one on any other thread, with its text on standard error.
        try {
            task();
        } catch (std::exception const& error) {
            fatal(std::string("unexpected failure in a background task: ") + error.what());
        } catch (...) {
            fatal("unexpected failure in a background task");
        }
    }
}

} // namespace pavo::runtime
