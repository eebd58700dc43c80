#include "config/record_thread.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace pavo::config {
namespace {

    TEST(RecordThread, HandsBackTheRecordBuiltOnItsThread)
    {
        auto context = build_shell_context_on_record_thread();
        EXPECT_EQ(context.config.identifier, "ai.pavo.desktop");
        EXPECT_EQ(context.permission_table.allowed.size(), 110u);
        // Resolved, the catalogue is dead weight for the rest of the run.
        EXPECT_TRUE(context.permission_catalogue.empty());
    }

#if defined(__SANITIZE_ADDRESS__)
    constexpr bool address_sanitizer = true;
#else
    constexpr bool address_sanitizer = false;
#endif

    // Leaves the process a little more address space than it uses, far less than
    // the record thread's 8 MiB stack.
    void build_without_room_for_the_stack()
    {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        auto limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 2 * 1024 * 1024;
        rlimit address_space { limit, limit };
        setrlimit(RLIMIT_AS, &address_space);
        build_shell_context_on_record_thread();
    }

    TEST(RecordThreadDeathTest, NoRoomForTheStackIsFatal)
    {
        if (address_sanitizer)
            GTEST_SKIP() << "an address-space limit also starves the sanitizer's shadow memory";
        EXPECT_EXIT(build_without_room_for_the_stack(), testing::KilledBySignal(SIGABRT),
            "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n$");
    }

} // namespace
} // namespace pavo::config
