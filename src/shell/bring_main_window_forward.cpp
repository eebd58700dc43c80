#include "shell/bring_main_window_forward.h"

#include "runtime/app.h"
#include "runtime/window.h"

namespace pavo::shell {

void bring_main_window_forward(runtime::App& app, runtime::single_instance::Handover const&)
{
    bring_main_window_forward(app);
}

void bring_main_window_forward(runtime::App& app)
{
    app.post_to_main([&app] {
        auto* window = app.window("main");
        if (window == nullptr)
            return;
        // Focus only takes on a window that is neither minimised nor hidden,
        // hence this order; a failed step must not cancel the next.
        (void)window->unminimize();
        (void)window->show();
        (void)window->set_focus();
    });
}

} // namespace pavo::shell
