/*
 * Runs posted tasks in order on the app's workers: post spawns a drain only when none is running,
 * and the draining flag, guarded by the queue's mutex, tells it so.
 */
#include "runtime/serial_tasks.h"

#include "runtime/app.h"

namespace pavo::runtime {

SerialTasks::SerialTasks()
    : m_queue(std::make_shared<Queue>())
{
}

void SerialTasks::post(App& app, std::function<void()> task)
{
    {
        std::scoped_lock lock(m_queue->mutex);
        m_queue->tasks.push_back(std::move(task));
        if (m_queue->draining)
            return;
        m_queue->draining = true;
    }
    app.spawn([queue = m_queue] { drain(*queue); });
}

void SerialTasks::drain(Queue& queue)
{
    for (;;) {
        std::function<void()> task;
        {
            std::scoped_lock lock(queue.mutex);
            // The empty check and the flag's reset share one lock; otherwise a task posted between
            // them would find draining set and be left waiting.
            if (queue.tasks.empty()) {
                queue.draining = false;
                return;
            }
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        // Runs without the lock, so a task may itself post.
        task();
    }
}

} // namespace pavo::runtime
