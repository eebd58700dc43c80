#include "base/fatal.h"
#include "config/record_thread.h"
#include "runtime/app_builder.h"
#include "runtime/services/opener/opener.h"
#include "runtime/services/single_instance/single_instance_service.h"
#include "runtime/services/window_state/window_state_service.h"
#include "services/bring_main_window_forward.h"
#include "shell/app_address.h"
#include "shell/window_setup.h"

#include <memory>

using namespace pavo;

int main()
{
    shell::AppAddress address = shell::settle_app_address();

    runtime::AppBuilder builder;
    // Services start in this order when the app is built.
    builder.service(
        std::make_unique<runtime::single_instance::SingleInstanceService>(services::bring_main_window_forward));
    builder.service(std::make_unique<runtime::window_state::WindowStateService>());
    builder.service(std::make_unique<runtime::Opener>());
    builder.setup(shell::make_window_setup(std::move(address)));

    config::ShellContext context = config::build_shell_context_on_record_thread();

    auto app = std::move(builder).build(std::move(context));
    if (!app)
        fatal("erreur au lancement de l'application Pavo: " + app.error().message);
    return (*app)->run();
}
