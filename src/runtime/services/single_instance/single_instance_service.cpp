#include "runtime/services/single_instance/single_instance_service.h"

#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/services/single_instance/guard_address.h"
#include "runtime/services/single_instance/listener.h"
#include "runtime/services/single_instance/probe.h"
#include "runtime/services/single_instance/process_launch.h"

#include <cstdlib>
#include <unistd.h>

namespace pavo::runtime::single_instance {

SingleInstanceService::SingleInstanceService(SecondLaunchCallback callback, SingleInstanceOptions options)
    : m_callback(std::move(callback))
    , m_options(std::move(options))
{
}

SingleInstanceService::~SingleInstanceService()
{
    stop_listening();
}

Result<void> SingleInstanceService::setup(App& app)
{
    auto const address
        = m_options.guard_address ? *m_options.guard_address : guard_address(app.context().config.identifier);

    auto const arguments = process_arguments();
    auto const message = encode_handover(make_handover(current_directory(), arguments));
    auto const outcome = hand_over(address, message);
    // The running instance has it all; this launch ends here, before any other
    // service starts or any window exists.
    if (outcome == ProbeOutcome::HandedOver)
        app.end_process(EXIT_SUCCESS);
    if (outcome == ProbeOutcome::Unguarded)
        return {};

    // A stale file of this user, left by an instance that did not end normally.
    ::unlink(address.c_str());

    // Bound here rather than on the listener's thread, so that a launch right
    // after this one already finds the guard. A failure only costs the guard.
    auto socket = ListeningSocket::bind(address);
    if (!socket)
        return {};
    auto listener = Listener::start(std::move(*socket), [this, &app](Handover const& handover) {
        if (m_callback)
            m_callback(app, handover);
    });
    if (!listener)
        return {};
    m_listener = std::move(*listener);
    return {};
}

void SingleInstanceService::on_exit(App&)
{
    stop_listening();
}

void SingleInstanceService::stop_listening()
{
    if (!m_listener)
        return;
    m_listener->stop();
    m_listener->socket().remove_file_if_ours();
    m_listener.reset();
}

} // namespace pavo::runtime::single_instance
