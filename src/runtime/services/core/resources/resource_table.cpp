/*
 * Keeps two maps in step: numbers to held resources, and object addresses back to numbers, along
 * with a running total of pixels. try_add checks the page's bounds and then goes through add,
 * which does the bookkeeping; close, reprice and clear adjust the same total. The count stored
 * with each entry, not the object's current pixels(), is what gets subtracted later, so a change
 * in size has to be reported through reprice.
 */
#include "runtime/services/core/resources/resource_table.h"

namespace pavo::runtime::resources {

std::string too_many_resources()
{
    return "a page may hold at most " + std::to_string(ResourceTable::max_resources)
        + " images and menu objects: close some first";
}

std::string too_many_pixels(std::uint64_t asked)
{
    return "an image of " + std::to_string(asked) + " pixels would take the page over its budget of "
        + std::to_string(ResourceTable::max_pixels) + " pixels held: close some images first";
}

Rid ResourceTable::add(std::shared_ptr<Resource> resource)
{
    auto const pixels = resource->pixels();
    m_pixels += pixels;
    // Must run before the pointer is moved away below. An object already listed keeps its earlier
    // number here, yet ++m_last still advances, so the second entry gets its own number.
    m_rids.try_emplace(resource.get(), ++m_last);
    m_resources.emplace(m_last, Held { std::move(resource), pixels });
    return m_last;
}

Result<Rid> ResourceTable::try_add(std::shared_ptr<Resource> resource)
{
    if (m_resources.size() >= max_resources)
        return fail(too_many_resources());
    auto const pixels = resource->pixels();
    if (pixels > max_pixels - m_pixels)
        return fail(too_many_pixels(pixels));
    return add(std::move(resource));
}

Result<std::shared_ptr<Resource>> ResourceTable::get(Rid rid) const
{
    auto found = m_resources.find(rid);
    if (found == m_resources.end())
        return fail(
            "resource " + std::to_string(rid) + " does not exist: it was closed, or the page that made it has gone");
    return found->second.resource;
}

Result<void> ResourceTable::reprice(Rid rid, std::uint64_t pixels)
{
    auto found = m_resources.find(rid);
    // The lookup just failed, so get fails too and supplies the same error text.
    if (found == m_resources.end())
        return std::unexpected(get(rid).error());
    // The old count is taken out first: with 1256 held, changing an entry from 256 to 1024 gives
    // 1000 + 1024 = 2024.
    auto const others = m_pixels - found->second.pixels;
    if (pixels > max_pixels - others)
        return fail(too_many_pixels(pixels));
    m_pixels = others + pixels;
    found->second.pixels = pixels;
    return {};
}

std::optional<Rid> ResourceTable::find(Resource const* resource) const
{
    auto const found = m_rids.find(resource);
    if (found == m_rids.end())
        return std::nullopt;
    return found->second;
}

Result<void> ResourceTable::close(Rid rid)
{
    auto const found = m_resources.find(rid);
    if (found == m_resources.end())
        return std::unexpected(get(rid).error());
    m_pixels -= found->second.pixels;
    // An object held under two numbers keeps the other.
    if (auto const rid_of = m_rids.find(found->second.resource.get());
        rid_of != m_rids.end() && rid_of->second == rid)
        m_rids.erase(rid_of);
    // Last, because `found` is read above and this may destroy the resource.
    m_resources.erase(found);
    return {};
}

void ResourceTable::clear()
{
    // m_last is left alone, so numbering continues: after 5 and a clear comes 6.
    m_resources.clear();
    m_rids.clear();
    m_pixels = 0;
}

} // namespace pavo::runtime::resources
