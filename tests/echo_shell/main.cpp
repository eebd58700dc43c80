// pavo-desktop with one more service, "echo", granted to the origins the
// product's own commands are granted to. For tests and benchmarks only: built
// beside them, never installed. Everything else is the product's own start-up,
// with the product build's window (no inspector).
#include "base/fatal.h"
#include "config/record_thread.h"
#include "echo_grant.h"
#include "echo_service.h"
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
    builder.service(std::make_unique<test::EchoService>());
    // Without the inspector whatever the build, as the product runs: with
    // WebKit's developer extras on, every reply script is compiled, and a
    // bridge round trip takes 1.2 to 1.7 times as long, which the bridge
    // benchmark would otherwise count against the bridge.
    // The engine's simulated camera and microphone: test machines have none,
    // and a page is asked about a device only when there is one to give.
    builder.setup(
        shell::make_window_setup(std::move(address), runtime::DeveloperTools::Off, runtime::CaptureDevices::Simulated));
    // The application's pages under /message take the message path from their
    // first call: the bridge's relay is not held back by a page's
    // content-security policy, and nothing else sends it there.
    builder.message_path_first({ "http://localhost/message*" });

    config::ShellContext context = config::build_shell_context_on_record_thread();
    if (auto granted = test::grant_echo(context.permission_table); !granted)
        fatal("cannot grant the echo service: " + granted.error());

    auto app = std::move(builder).build(std::move(context));
    if (!app)
        fatal("erreur au lancement de l'application Pavo: " + app.error().message);
    return (*app)->run();
}
