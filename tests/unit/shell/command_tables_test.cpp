/*
 * Cross-checks three sources that must agree: the command table of each service, the permission
 * catalogue, and the commands the built context grants. A row must be known to the catalogue, and
 * a granted command of a registered service must either have a row or stand on the not-found list
 * above the tests. The last test fixes the services' names and order.
 */
#include "config/build_shell_context.h"
#include "config/permissions/catalogue_data.h"
#include "runtime/bridge/command.h"
#include "shell/service_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace pavo::shell {
namespace {

    // Granted commands of registered services that have no row yet; each answers
    // "Command <command> not found" until its service grows the row.
    std::set<std::string, std::less<>> const answered_not_found {
        // Channels, pending and active lists and listeners: nothing on this
        // platform answers them, so they stay not found.
        "plugin:notification|batch",
        "plugin:notification|cancel",
        "plugin:notification|check_permissions",
        "plugin:notification|create_channel",
        "plugin:notification|delete_channel",
        "plugin:notification|get_active",
        "plugin:notification|get_pending",
        "plugin:notification|list_channels",
        "plugin:notification|permission_state",
        "plugin:notification|register_action_types",
        "plugin:notification|register_listener",
        "plugin:notification|remove_active",
        "plugin:notification|show",
    };

    // Gathers a service's commands from its catalogue entries, whether or not they belong to the
    // default set. A service without an entry gives an empty set, so each row of its table would
    // then be reported. The views refer to the catalogue's own data and own nothing.
    std::set<std::string_view> catalogue_commands(std::string_view service)
    {
        std::set<std::string_view> commands;
        for (auto const& entry : config::permissions::service_commands()) {
            if (entry.service != service)
                continue;
            commands.insert(entry.in_default_set.begin(), entry.in_default_set.end());
            commands.insert(entry.outside_default_set.begin(), entry.outside_default_set.end());
        }
        return commands;
    }

    TEST(CommandTables, EveryServiceTableAgreesWithThePermissionCatalogue)
    {
        auto const context = config::build_shell_context();
        for (auto const& service : make_services()) {
            std::string const name(service->name());
            SCOPED_TRACE(name);
            auto const table = service->commands();
            // Looks for the first neighbours where the left name is greater than or equal to the
            // right one. Finding none means the names strictly increase, so a duplicate name fails
            // here as well as a misplaced one.
            EXPECT_EQ(std::ranges::adjacent_find(table, std::ranges::greater_equal {}, &runtime::bridge::Command::name),
                table.end())
                << "rows in strict byte order: the dispatcher searches them by halves";

            auto const defined = catalogue_commands(service->name());
            std::set<std::string_view> rows;
            for (auto const& command : table) {
                EXPECT_TRUE(defined.contains(command.name)) << command.name << " is not in the catalogue";
                // A row with a name but no function would be found by the dispatcher with nothing
                // to call.
                EXPECT_NE(command.run, nullptr) << command.name;
                rows.insert(command.name);
            }

            // Grants are keyed by full command name. For "notification" the prefix is
            // "plugin:notification|", 20 characters long, so "plugin:notification|batch" leaves
            // "batch" to look up among the rows. Grants that match no registered service are not
            // looked at.
            std::string const prefix = "plugin:" + name + "|";
            for (auto const& [granted, grants] : context.permission_table.allowed) {
                if (!granted.starts_with(prefix))
                    continue;
                bool const has_row = rows.contains(std::string_view(granted).substr(prefix.size()));
                // Exactly one of the two must hold. A command with a row that is still listed
                // fails, and so does a granted command with neither.
                EXPECT_NE(has_row, answered_not_found.contains(granted))
                    << granted << (has_row ? " has a row: take it off the not-found list" : " has no row");
            }
        }
    }

    TEST(CommandTables, ServicesAreNamedOnceInStartOrder)
    {
        std::vector<std::string_view> names;
        for (auto const& service : make_services())
            names.push_back(service->name());
        // The whole list is compared, so a service added, removed, repeated or moved has to be
        // changed here too.
        EXPECT_EQ(names,
            (std::vector<std::string_view> { "single-instance", "window-state", "opener", "notification", "app",
                "event", "path", "webview", "window", "resources", "image", "menu" }));
    }

} // namespace
} // namespace pavo::shell
