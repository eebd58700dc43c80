/*
 * Collects the services, setup step and bridge keys of an application and hands them to start_app
 * as one AppParts. The setters fill State and return the builder for chaining. build moves the
 * services and the setup step out of it, so a builder is good for one build.
 */
#include "runtime/app_builder.h"

#include "base/fatal.h"
#include "config/product.h"
#include "config/shell_context.h"
#include "runtime/app_core.h"
#include "runtime/bridge/bridge_scripts.h"
#include "runtime/bridge/invoke_key.h"
#include "runtime/bridge/key_documents.h"
#include "runtime/service.h"

namespace pavo::runtime {

struct AppBuilder::State {
    // Made fresh for every run and never stored; the bridge's relay carries them.
    bridge::BridgeKeys keys;
    // Order matters: services are set up in this order and their exit hooks run in reverse.
    std::vector<std::unique_ptr<Service>> services;
    SetupStep setup;
    std::vector<std::string> message_path_first;
};

AppBuilder::AppBuilder()
    : m_state(std::make_unique<State>())
{
    auto keys = bridge::make_bridge_keys();
    if (!keys)
        fatal("cannot make the invoke key: " + keys.error().message);
    m_state->keys = std::move(*keys);
}

// Defaulted here because destroying or replacing the unique_ptr needs State to be complete. A
// moved-from builder holds no State, so it may only be destroyed or assigned to.
AppBuilder::~AppBuilder() = default;
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder& AppBuilder::operator=(AppBuilder&&) noexcept = default;

AppBuilder& AppBuilder::service(std::unique_ptr<Service> service)
{
    m_state->services.push_back(std::move(service));
    return *this;
}

AppBuilder& AppBuilder::message_path_first(std::vector<std::string> patterns)
{
    // Replaces any earlier list, whereas service() appends.
    m_state->message_path_first = std::move(patterns);
    return *this;
}

AppBuilder& AppBuilder::setup(SetupStep step)
{
    m_state->setup = std::move(step);
    return *this;
}

Result<std::unique_ptr<RunningApp>> AppBuilder::build(config::ShellContext context) &&
{
    AppParts parts;
    // The identity and the scripts are read from the context here, before it is moved into the
    // shared record below.
    parts.identity = AppIdentity { context.config.product_name, context.config.version, context.config.identifier,
        context.default_window_icon, "https://" + std::string(config::product::web_domain) + "/" };
    parts.keys = m_state->keys;
    parts.leading_scripts = bridge::bridge_page_scripts(
        parts.keys, bridge::key_document_patterns(context.permission_table), m_state->message_path_first);
    // These follow the bridge scripts and keep the order of the context's list, since later ones
    // extend the object the first creates.
    for (auto const& script : context.page_api_scripts)
        parts.leading_scripts.push_back(PageScript { std::string(script.source), ScriptFrames::MainFrameOnly });
    parts.context = std::make_shared<config::ShellContext const>(std::move(context));
    parts.backend = make_backend();
    parts.services = std::move(m_state->services);
    parts.setup = std::move(m_state->setup);
    // Service setup runs inside this call; the setup step waits until the event loop runs.
    return start_app(std::move(parts));
}

} // namespace pavo::runtime
