/*
 * Posts numbered tasks to a serial queue whose work runs on a real thread pool, and checks that
 * they still run one at a time, in the order posted and away from the posting thread. The app only
 * supplies spawn(), so all ordering has to come from the queue. A second test lets the queue run
 * empty between posts, to show that it starts again.
 */
#include "runtime/serial_tasks.h"
#include "runtime/worker_pool.h"
#include "support/fake_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace pavo::runtime {
namespace {

    // The test app's work goes to a real pool of several threads, where plain
    // spawned tasks would overtake each other.
    class PooledApp : public test::FakeApp {
    public:
        void spawn(std::function<void()> task) override { m_pool.spawn(std::move(task)); }

    private:
        WorkerPool m_pool { 4 };
    };

    TEST(SerialTasks, RunInTheOrderPostedOneAtATimeOffTheCallingThread)
    {
        constexpr int count = 300;
        PooledApp app;
        SerialTasks tasks;
        std::latch done(count);
        std::mutex mutex;
        std::vector<int> order;
        std::atomic<int> running { 0 };
        std::atomic<bool> overlapped { false };
        std::atomic<bool> on_caller { false };
        auto const caller = std::this_thread::get_id();

        for (int i = 0; i < count; ++i) {
            // The task notes what it sees in shared flags instead of asserting on a pool thread.
            // fetch_add returns the earlier value, so anything but 0 means another task is still
            // inside.
            tasks.post(app, [&, i] {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                if (std::this_thread::get_id() == caller)
                    on_caller = true;
                // Long enough for the next post to find the queue draining.
                std::this_thread::yield();
                {
                    // The lock keeps the vector intact even if tasks do overlap, so such a failure
                    // shows up in the flag.
                    std::scoped_lock lock(mutex);
                    order.push_back(i);
                }
                running.fetch_sub(1);
                // Counting down comes last, so once wait() returns the caller can read the order
                // and the flags without the lock.
                done.count_down();
            });
        }
        done.wait();

        std::vector<int> expected(count);
        for (int i = 0; i < count; ++i)
            expected[i] = i;
        EXPECT_EQ(order, expected);
        EXPECT_FALSE(overlapped);
        EXPECT_FALSE(on_caller);
    }

    TEST(SerialTasks, AQueueThatRanDryStartsAgainOnTheNextPost)
    {
        PooledApp app;
        SerialTasks tasks;
        for (int round = 0; round < 3; ++round) {
            std::promise<int> ran;
            tasks.post(app, [&ran, round] { ran.set_value(round); });
            // The future becomes ready before the task has returned, so the next post may meet a
            // queue that is idle or just about to be.
            EXPECT_EQ(ran.get_future().get(), round);
        }
    }

} // namespace
} // namespace pavo::runtime
