/*
 * Starts the program: settles the application's addresses, gathers the services and the window's
 * setup step in a builder, then builds the app and returns what its run gives as the exit status.
 * A failed build ends in fatal.
 */
#include "base/fatal.h"
#include "config/record_thread.h"
#include "runtime/app_builder.h"
#include "shell/app_address.h"
#include "shell/service_setup.h"
#include "shell/window_setup.h"

using namespace pavo;

int main()
{
    shell::AppAddress address = shell::settle_app_address();

    runtime::AppBuilder builder;
    for (auto& service : shell::make_services())
        builder.service(std::move(service));
    builder.setup(shell::make_window_setup(std::move(address), shell::developer_tools_of_this_build()));

    config::ShellContext context = config::build_shell_context_on_record_thread();

    auto app = std::move(builder).build(std::move(context));
    if (!app)
        fatal("erreur au lancement de l'application Pavo: " + app.error().message);
    return (*app)->run();
}
