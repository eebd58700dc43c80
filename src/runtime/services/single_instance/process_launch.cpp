/*
 * Recovers the process's command line and working directory without help from main. With glibc an
 * initialiser stores argc and argv before main runs, and process_arguments copies the strings out
 * when called; on Apple systems it asks the C runtime instead.
 */
#include "runtime/services/single_instance/process_launch.h"

#include <cerrno>
#include <unistd.h>

#if defined(__APPLE__)
#include <crt_externs.h>
#endif

namespace pavo::runtime::single_instance {

#if defined(__GLIBC__)
namespace {

    int saved_argc = 0;
    char** saved_argv = nullptr;

    // glibc calls the process's initialisers with the command line; keeping it
    // from there works whatever main does with its own copy.
    void save_arguments(int argc, char** argv, char**)
    {
        saved_argc = argc;
        saved_argv = argv;
    }

    // Nothing refers to this pointer by name, so without gnu::used the compiler could drop the
    // entry and the arguments would stay unset.
    [[gnu::section(".init_array"), gnu::used]] void (*const save_arguments_entry)(int, char**, char**) = save_arguments;

} // namespace
#endif

std::vector<std::string> process_arguments()
{
    int argc = 0;
    char** argv = nullptr;
#if defined(__GLIBC__)
    argc = saved_argc;
    argv = saved_argv;
#elif defined(__APPLE__)
    argc = *_NSGetArgc();
    argv = *_NSGetArgv();
#endif
    std::vector<std::string> arguments;
    // When neither branch above is compiled in, argv is still null and the result is empty.
    for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::string current_directory()
{
    std::string buffer(256, '\0');
    // ERANGE means the path did not fit, so the buffer grows from 256 to 512 to 1024 bytes and so
    // on until it does.
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace pavo::runtime::single_instance
