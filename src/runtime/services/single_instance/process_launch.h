#pragma once

#include <string>
#include <vector>

namespace pavo::runtime::single_instance {

// This process's command line, program path first, as the system started it.
// Read here rather than handed down from main so that the shell's entry point
// stays free of arguments it does not use.
std::vector<std::string> process_arguments();

// The current working directory; empty when it cannot be determined.
std::string current_directory();

} // namespace pavo::runtime::single_instance
