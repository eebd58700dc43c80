#pragma once

#include "runtime/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pavo::runtime::resources {

// An object a page made through a command (an image, a menu, a menu item).
// The page names it by number only; the shell keeps it while that page lives.
class Resource {
public:
    virtual ~Resource() = default;
    // How an error names what the page gave: "an image", "a menu item".
    virtual std::string_view kind() const = 0;
    // The pixels it holds, which the page's budget counts.
    virtual std::uint64_t pixels() const { return 0; }
};

using Rid = std::uint32_t;

// The resources of one web view. Numbers are never given twice, not even
// after a clear: a page that kept an old number must get an error, never
// another page's object. Main thread only.
//
// What a page holds at once is bounded in number and in pixels, far above
// what menus and icons need, so that a page that makes objects in a loop
// is refused instead of growing the shell by gigabytes.
class ResourceTable {
public:
    static constexpr std::size_t max_resources = 10000;
    // Two images of the largest size, 128 MiB of RGBA.
    static constexpr std::uint64_t max_pixels = 2 * 4096ull * 4096ull;

    // Keeps a resource the shell made for the page; no bound applies.
    Rid add(std::shared_ptr<Resource> resource);
    // Keeps a resource the page asked for, if its bounds leave room.
    Result<Rid> try_add(std::shared_ptr<Resource> resource);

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

    // The resource `rid` now holds `pixels` (an item given another icon):
    // refused, and nothing changed, when that passes the budget.
    Result<void> reprice(Rid rid, std::uint64_t pixels);

    Result<void> close(Rid rid);
    // The page went away: everything it made goes with it.
    void clear();
    std::size_t size() const { return m_resources.size(); }
    std::uint64_t pixels() const { return m_pixels; }

private:
    struct Held {
        std::shared_ptr<Resource> resource;
        // What the budget counts for it, which close gives back.
        std::uint64_t pixels;
    };

    std::map<Rid, Held> m_resources;
    std::unordered_map<Resource const*, Rid> m_rids;
    std::uint64_t m_pixels = 0;
    Rid m_last = 0;
};

// The texts a page's request beyond its bounds is refused with.
std::string too_many_resources();
std::string too_many_pixels(std::uint64_t asked);

} // namespace pavo::runtime::resources
