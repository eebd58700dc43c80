#pragma once

#include "config/shell_context.h"

namespace pavo::config {

// Runs build_shell_context on a thread of its own with an 8 MiB stack and waits
// for it. When the thread cannot be made, writes "unable to create thread with
// 8MiB stack: <system error>" to standard error and aborts. The record handed
// back is the one the running program keeps: its permission catalogue is empty.
ShellContext build_shell_context_on_record_thread();

} // namespace pavo::config
