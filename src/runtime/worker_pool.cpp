#include "runtime/worker_pool.h"

#include "base/fatal.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

namespace pavo::runtime {

WorkerPool::WorkerPool(std::size_t thread_count)
    : m_thread_count(std::max<std::size_t>(thread_count, 1))
{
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
        start_thread_if_all_busy();
    }
    m_wake.notify_one();
}

void WorkerPool::start_thread_if_all_busy()
{
    // Each idle thread takes one queued task.
    if (m_idle >= m_queue.size() || m_threads.size() >= m_thread_count)
        return;
    try {
        m_threads.emplace_back([this] { work(); });
    } catch (std::system_error const& error) {
        // A started thread gets to the task in time; with none, nothing would.
        if (m_threads.empty())
            fatal(std::string("cannot start a background thread: ") + error.what());
    }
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
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            --m_idle;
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
