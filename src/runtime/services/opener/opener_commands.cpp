#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/command.h"
#include "runtime/platform.h"
#include "runtime/services/opener/opener_service.h"
#include "runtime/services/opener/revealable.h"

namespace pavo::runtime::opener {
namespace {

    using bridge::Call;
    using bridge::Reply;

    // On the main thread, as the navigation hook opens a URL: the launch asks
    // the toolkit for the time of the click that led to it.
    Reply open_url(OpenerService& service, Call const& call)
    {
        auto url = call.required<std::string>("url");
        if (!url)
            return std::unexpected(url.error());
        auto with = call.optional<std::string>("with");
        if (!with)
            return std::unexpected(with.error());
        auto const* scope = call.app().context().permission_table.service_scope(OpenerService::service_name);
        if (auto opened = service.open_url_for_page(scope, *url, *with, call.request().user_inputs); !opened)
            return std::unexpected(opened.error());
        return nullptr;
    }

    // On a worker: resolving paths touches the disk, and the file manager may
    // take its time to answer.
    Reply reveal_item_in_dir(OpenerService&, Call const& call)
    {
        auto paths = call.required<std::vector<std::string>>("paths");
        if (!paths)
            return std::unexpected(paths.error());
        if (paths->empty())
            return fail("no item to reveal: `paths` is empty");
        auto resolved = revealable_paths(*paths, call.app().handed_files(), user_folders(call.app().platform()));
        if (!resolved)
            return std::unexpected(resolved.error());
        if (auto shown = call.app().platform().show_items(*resolved); !shown)
            return std::unexpected(shown.error());
        return nullptr;
    }

    // The permission table refuses it from every origin; the row exists so
    // that the table, not a missing row, is what turns it down.
    Reply open_path(OpenerService&, Call const&)
    {
        return fail("opening paths is not available");
    }

    template<Reply (*F)(OpenerService&, Call const&)> constexpr auto row = bridge::adapt<OpenerService, F>;

    constexpr bridge::Command table[] = {
        { "open_path", row<open_path> },
        { "open_url", row<open_url> },
        { "reveal_item_in_dir", row<reveal_item_in_dir>, bridge::RunsOn::Worker },
    };

} // namespace

std::span<bridge::Command const> OpenerService::commands() const
{
    return table;
}

} // namespace pavo::runtime::opener
