#pragma once

#include "runtime/services/single_instance/handover.h"

namespace pavo::runtime {
class App;
}

namespace pavo::shell {

// The shell's answer to a second launch and to a click on a notification: the
// window "main", if there is one, is un-minimised, shown and focused, each
// request made whatever became of the one before. What a launch handed over
// is not used. Safe from any thread: the requests are carried out on the main
// thread.
void bring_main_window_forward(runtime::App& app);

// The same, as the answer to a second launch.
void bring_main_window_forward(runtime::App& app, runtime::single_instance::Handover const& handover);

} // namespace pavo::shell
