#pragma once

#include "runtime/app_builder.h"
#include "runtime/backend.h"
#include "runtime/bridge/invoke_key.h"
#include "runtime/page_script.h"
#include "runtime/result.h"

#include <memory>
#include <string>
#include <vector>

namespace pavo::config {
struct ShellContext;
}

namespace pavo::runtime {

class Service;

// Everything an application is made of once the builder is done. The builder
// fills it from the configuration record; tests fill it with a fake backend.
struct AppParts {
    std::unique_ptr<Backend> backend;
    std::shared_ptr<config::ShellContext const> context;
    AppIdentity identity;
    // This run's bridge keys; the bridge's relays carry the same.
    bridge::BridgeKeys keys;
    // Put into every page before the services' scripts: the bridge's scripts,
    // then the record's page-API scripts.
    std::vector<PageScript> leading_scripts;
    std::vector<std::unique_ptr<Service>> services;
    SetupStep setup;
};

// Starts the services in order, then the backend. A service may end the
// process from its setup; any other failure comes back as the error.
Result<std::unique_ptr<RunningApp>> start_app(AppParts parts);

} // namespace pavo::runtime
