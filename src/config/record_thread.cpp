#include "config/record_thread.h"

#include "base/fatal.h"
#include "config/build_shell_context.h"

#include <cstring>
#include <exception>
#include <optional>
#include <pthread.h>
#include <string>

namespace pavo::config {

namespace {

    constexpr std::size_t record_stack_size = 8 * 1024 * 1024;

    void* build_record(void* slot)
    {
        pthread_setname_np(pthread_self(), "pavo-record");
        // An exception must not leave the thread's start routine; running out of
        // memory here ends the process like any other defect of the record.
        try {
            auto& record = static_cast<std::optional<ShellContext>*>(slot)->emplace(build_shell_context());
            // Nothing reads the catalogue once the table is resolved from it, so
            // the running program does not carry its hundred-odd KiB along.
            record.permission_catalogue.clear();
        } catch (std::exception const& error) {
            fatal(std::string("unable to build the configuration record: ") + error.what());
        }
        return nullptr;
    }

    [[noreturn]] void no_thread(int error)
    {
        fatal("unable to create thread with 8MiB stack: " + std::string(std::strerror(error)));
    }

} // namespace

ShellContext build_shell_context_on_record_thread()
{
    std::optional<ShellContext> record;
    pthread_attr_t attributes;
    if (int error = pthread_attr_init(&attributes))
        no_thread(error);
    if (int error = pthread_attr_setstacksize(&attributes, record_stack_size)) {
        pthread_attr_destroy(&attributes);
        no_thread(error);
    }
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, build_record, &record);
    pthread_attr_destroy(&attributes);
    if (error)
        no_thread(error);
    if (int join_error = pthread_join(thread, nullptr))
        fatal("unable to join the record thread: " + std::string(std::strerror(join_error)));
    return std::move(*record);
}

} // namespace pavo::config
