#pragma once

#include "runtime/bridge/command.h"
#include "runtime/service.h"
#include "runtime/services/core/resources/resource_table.h"

#include <map>
#include <string>
#include <string_view>

namespace pavo::runtime::resources {

// Keeps, per web view, the objects its page made through other services, and
// drops them when the main frame moves to a new document. Main thread only.
class ResourcesService final : public Service {
public:
    static constexpr std::string_view service_name = "resources";

    std::string_view name() const override { return service_name; }
    std::span<bridge::Command const> commands() const override;
    void on_page_committed(App& app, Window& window) override;

    ResourceTable& table(std::string_view webview);

private:
    std::map<std::string, ResourceTable, std::less<>> m_tables;
};

// The calling web view's table, for a command of another service.
Result<ResourceTable*> table_of(bridge::Call const& call);

} // namespace pavo::runtime::resources
