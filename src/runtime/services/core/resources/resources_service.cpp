/*
 * Gives each web view label its own resource table, created on first use, and lets a page close
 * what it holds. Commands of other services reach the caller's table through table_of. A new
 * document empties the table but keeps it, so its numbering carries on and pointers to it stay
 * valid.
 */
#include "runtime/services/core/resources/resources_service.h"

#include "runtime/app.h"
#include "runtime/window.h"

namespace pavo::runtime::resources {
namespace {

    using bridge::Call;
    using bridge::Reply;

    Reply close(ResourcesService& service, Call const& call)
    {
        auto rid = call.required<std::uint32_t>("rid");
        if (!rid)
            return std::unexpected(rid.error());
        if (auto closed = service.table(call.request().webview_label).close(*rid); !closed)
            return std::unexpected(closed.error());
        return nullptr;
    }

    constexpr bridge::Command command_table[] = {
        { "close", bridge::adapt<ResourcesService, close> },
    };

} // namespace

std::span<bridge::Command const> ResourcesService::commands() const
{
    return command_table;
}

// Each web view of this shell fills its window and carries its label.
void ResourcesService::on_page_committed(App&, Window& window)
{
    // Looks up without creating, so a page that made nothing gets no table.
    if (auto found = m_tables.find(window.label()); found != m_tables.end())
        found->second.clear();
}

ResourceTable& ResourcesService::table(std::string_view webview)
{
    auto found = m_tables.find(webview);
    // Map nodes do not move, so references given out earlier survive this insertion.
    if (found == m_tables.end())
        found = m_tables.emplace(std::string(webview), ResourceTable {}).first;
    return found->second;
}

Result<ResourceTable*> table_of(bridge::Call const& call)
{
    auto* service = call.app().service_as<ResourcesService>();
    if (!service)
        return fail("the resources service is not registered");
    // The pointer is borrowed; the service owns the table.
    return &service->table(call.request().webview_label);
}

} // namespace pavo::runtime::resources
