#include "runtime/services/core/resources/resource_table.h"

namespace pavo::runtime::resources {

Rid ResourceTable::add(std::shared_ptr<Resource> resource)
{
    m_resources.emplace(++m_last, std::move(resource));
    return m_last;
}

Result<std::shared_ptr<Resource>> ResourceTable::get(Rid rid) const
{
    auto found = m_resources.find(rid);
    if (found == m_resources.end())
        return fail(
            "resource " + std::to_string(rid) + " does not exist: it was closed, or the page that made it has gone");
    return found->second;
}

std::optional<Rid> ResourceTable::find(Resource const* resource) const
{
    for (auto const& [rid, held] : m_resources)
        if (held.get() == resource)
            return rid;
    return std::nullopt;
}

Result<void> ResourceTable::close(Rid rid)
{
    if (m_resources.erase(rid) == 0)
        return std::unexpected(get(rid).error());
    return {};
}

} // namespace pavo::runtime::resources
