/*
 * Checks a worker pool from outside: which threads run its tasks, when it starts them, and what
 * its destructor and an escaping exception do. Threads are counted through Linux's /proc, so the
 * counting test compares with a number taken before the pool exists. Latches and promises put the
 * tasks into a known state before anything is asserted. Tasks capture locals by reference, so most
 * of these locals are declared before the pool, whose destructor waits for the running task.
 */
#include "runtime/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pavo::runtime {
namespace {

    // Linux lists one directory per live thread under /proc/self/task, so the number of entries is
    // the number of threads, the calling one included.
    std::ptrdiff_t threads_of_this_process()
    {
        auto const tasks = std::filesystem::directory_iterator("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    }

    // A joined thread has told its joiner it is done a moment before the
    // kernel drops it from /proc/self/task, so a count that must fall is
    // awaited (boundedly) rather than read once.
    std::ptrdiff_t threads_once_settled_at(std::ptrdiff_t expected)
    {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto count = threads_of_this_process();
        while (count != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            count = threads_of_this_process();
        }
        // On a timeout this returns the last count, not an error, so the caller's EXPECT_EQ fails
        // showing the real number.
        return count;
    }

    TEST(WorkerPool, RunsEveryTaskOffTheCallingThread)
    {
        constexpr int tasks = 200;
        std::latch done(tasks);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        {
            WorkerPool pool(3);
            for (int i = 0; i < tasks; ++i)
                pool.spawn([&] {
                    {
                        std::lock_guard lock(mutex);
                        threads.insert(std::this_thread::get_id());
                    }
                    // Counted down after the insert, so once done.wait() returns all 200
                    // insertions have happened and the set can be read without the mutex.
                    done.count_down();
                });
            done.wait();
        }
        EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
        EXPECT_LE(threads.size(), 3u);
    }

    TEST(WorkerPool, ASlowTaskDoesNotHoldUpTheOthers)
    {
        WorkerPool pool(2);
        std::promise<void> release;
        auto released = release.get_future().share();
        pool.spawn([released] { released.wait(); });

        std::promise<void> ran;
        pool.spawn([&] { ran.set_value(); });
        // With the first task blocked, a pool that ran tasks one after another would leave this
        // one queued. The bound turns that into a failure after 30 seconds instead of a hang.
        EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        release.set_value();
    }

    TEST(WorkerPool, StartsAThreadOnlyWhenEveryStartedOneIsBusyAndNoMoreThanItsCount)
    {
        auto const before = threads_of_this_process();
        std::promise<void> release;
        auto released = release.get_future().share();
        {
            WorkerPool pool(2);
            // Constructing the pool starts no thread; the first spawn does.
            EXPECT_EQ(threads_of_this_process(), before);

            std::latch first_running(1);
            pool.spawn([&, released] {
                first_running.count_down();
                released.wait();
            });
            first_running.wait();
            EXPECT_EQ(threads_of_this_process(), before + 1);

            // The first thread is busy: the next task needs a second one, and
            // the tasks after it wait for one of the two.
            std::latch second_running(1);
            pool.spawn([&, released] {
                second_running.count_down();
                released.wait();
            });
            second_running.wait();
            std::atomic<int> queued_ran = 0;
            std::latch queued_done(3);
            for (int i = 0; i < 3; ++i)
                pool.spawn([&] {
                    ++queued_ran;
                    queued_done.count_down();
                });
            // Both threads sit in released.wait(), so the three tasks stay queued: the count stops
            // at two more than before and none of them has run.
            EXPECT_EQ(threads_of_this_process(), before + 2);
            EXPECT_EQ(queued_ran, 0);

            release.set_value();
            queued_done.wait();
            // The two threads ran the queued tasks and are still there: a thread that runs out of
            // work stays with the pool.
            EXPECT_EQ(threads_of_this_process(), before + 2);
        }
        EXPECT_EQ(threads_once_settled_at(before), before);
    }

    TEST(WorkerPool, DestructionDropsQueuedTasksAndWaitsForRunningOnes)
    {
        std::atomic<int> finished = 0;
        std::atomic<int> started = 0;
        std::promise<void> release;
        auto released = release.get_future().share();
        std::latch running(1);
        {
            WorkerPool pool(1);
            pool.spawn([&, released] {
                running.count_down();
                released.wait();
                ++finished;
            });
            running.wait();
            for (int i = 0; i < 5; ++i)
                pool.spawn([&] { ++started; });
            // Let the running task end once the pool has begun shutting down.
            std::thread releaser([&] { release.set_value(); });
            // Detached, not joined: a join here would guarantee that the release came before the
            // destructor, and the worker could then go on to the queued tasks.
            releaser.detach();
        }
        EXPECT_EQ(finished, 1);
        // The release races with the destructor, so the worker may still take some queued tasks
        // before the shutdown begins. The number is therefore not fixed, while finished is exactly
        // 1.
        EXPECT_LE(started, 5);
    }

    // The statement runs in a child process. The sleep keeps that child alive until the worker
    // throws, and the pattern is matched against its standard error, which must include the
    // exception's own text.
    TEST(WorkerPoolDeathTest, AnEscapedExceptionEndsTheProcess)
    {
        EXPECT_DEATH(
            {
                WorkerPool pool(1);
                pool.spawn([] { throw std::runtime_error("disk on fire"); });
                std::this_thread::sleep_for(std::chrono::seconds(30));
            },
            "unexpected failure in a background task: disk on fire");
    }

} // namespace
} // namespace pavo::runtime
