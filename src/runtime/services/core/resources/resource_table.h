#pragma once

#include "runtime/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::resources {

// An object a page made through a command (an image, a menu, a menu item).
// The page names it by number only; the shell keeps it while that page lives.
class Resource {
public:
    virtual ~Resource() = default;
    // How an error names what the page gave: "an image", "a menu item".
    virtual std::string_view kind() const = 0;
};

using Rid = std::uint32_t;

// The resources of one web view. Numbers are never given twice, not even
// after a clear: a page that kept an old number must get an error, never
// another page's object. Main thread only.
class ResourceTable {
public:
    Rid add(std::shared_ptr<Resource> resource);

    Result<std::shared_ptr<Resource>> get(Rid rid) const;

    template<class T> Result<std::shared_ptr<T>> get_as(Rid rid, std::string_view wanted) const
    {
        auto found = get(rid);
        if (!found)
            return std::unexpected(found.error());
        if (auto typed = std::dynamic_pointer_cast<T>(*found))
            return typed;
        return fail("resource " + std::to_string(rid) + " is " + std::string((*found)->kind()) + ", not "
            + std::string(wanted));
    }

    // The number the resource has here, if it is in the table.
    std::optional<Rid> find(Resource const* resource) const;

    Result<void> close(Rid rid);
    // The page went away: everything it made goes with it.
    void clear() { m_resources.clear(); }
    std::size_t size() const { return m_resources.size(); }

private:
    std::map<Rid, std::shared_ptr<Resource>> m_resources;
    Rid m_last = 0;
};

} // namespace pavo::runtime::resources
