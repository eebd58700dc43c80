// The resolved table and the catalogue held against the product's published
// permission lists: which commands are granted, which are defined but not
// granted, and the shape of every grant.
#include "config/build_shell_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace pavo::config {
namespace {

    // Splits at whitespace and drops empty pieces, so doubled blanks do no harm. Where a list is
    // written as several adjacent literals, each but the last must end in a blank, or two names
    // fuse into one.
    std::vector<std::string> words(std::string_view text)
    {
        std::vector<std::string> result;
        std::istringstream stream { std::string(text) };
        for (std::string word; stream >> word;)
            result.push_back(word);
        return result;
    }

    // One service with its commands as a blank-separated list that words() takes apart. The
    // service name is the bare one, without the "core:" prefix that many catalogue entries carry.
    struct ServiceRow {
        std::string_view service;
        std::string_view commands;
    };

    // Commands granted, by service, in byte order within each row.
    constexpr ServiceRow granted[] = {
        { "app",
            "bundle_type identifier name register_listener remove_listener shell_version supports_multiple_windows "
            "version" },
        { "event", "emit emit_to listen unlisten" },
        { "image", "from_bytes from_path new rgba size" },
        { "menu",
            "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
            "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
            "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text" },
        { "notification",
            "batch cancel check_permissions create_channel delete_channel get_active get_pending "
            "is_permission_granted list_channels notify permission_state register_action_types "
            "register_listener remove_active request_permission show" },
        { "opener", "open_url reveal_item_in_dir" },
        { "path", "basename dirname extname is_absolute join normalize resolve resolve_directory" },
        { "resources", "close" },
        { "tray",
            "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
            "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible" },
        { "webview", "get_all_webviews internal_toggle_devtools webview_position webview_size" },
        { "window",
            "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
            "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused "
            "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible "
            "monitor_from_point outer_position outer_size primary_monitor scale_factor scene_identifier theme "
            "title" },
    };

    // Commands the catalogue defines but the table does not grant.
    constexpr ServiceRow not_granted[] = {
        { "app",
            "app_hide app_show default_window_icon fetch_data_store_identifiers remove_data_store set_app_theme "
            "set_dock_visibility" },
        { "webview",
            "clear_all_browsing_data create_webview create_webview_window print reparent "
            "set_webview_auto_resize set_webview_background_color set_webview_focus set_webview_position "
            "set_webview_size set_webview_zoom webview_close webview_hide webview_show" },
        { "window",
            "center close create destroy hide maximize minimize request_user_attention set_always_on_bottom "
            "set_always_on_top set_background_color set_badge_count set_badge_label set_closable "
            "set_content_protected set_cursor_grab set_cursor_icon set_cursor_position set_cursor_visible "
            "set_decorations set_effects set_enabled set_focus set_focusable set_fullscreen set_icon "
            "set_ignore_cursor_events set_max_size set_maximizable set_min_size set_minimizable "
            "set_overlay_icon set_position set_progress_bar set_resizable set_shadow set_simple_fullscreen "
            "set_size set_size_constraints set_skip_taskbar set_theme set_title set_title_bar_style "
            "set_visible_on_all_workspaces show start_dragging start_resize_dragging toggle_maximize "
            "unmaximize unminimize" },
        { "opener", "open_path" },
        { "window-state", "filename restore_state save_window_state" },
    };

    // Builds the permission table's key: "opener" and "open_url" give "plugin:opener|open_url".
    // The command keeps its underscores here, unlike in permission names.
    std::string key(std::string_view service, std::string_view command)
    {
        return "plugin:" + std::string(service) + "|" + std::string(command);
    }

    // Turns a command into the spelling used in permission names: "allow-open_url" becomes
    // "allow-open-url". It works on its own copy, so the caller's text keeps its underscores.
    std::string hyphens(std::string text)
    {
        std::ranges::replace(text, '_', '-');
        return text;
    }

    // The context is built once for the whole suite and shared by its tests. They only read it; a
    // test that changed it would make the others depend on the order they run in.
    class PermissionDataTest : public testing::Test {
    protected:
        static void SetUpTestSuite() { s_context = new ShellContext(build_shell_context()); }
        static void TearDownTestSuite() { delete s_context; }
        static inline ShellContext* s_context = nullptr;
    };

    // Compares the full key list, so a command granted by accident fails as surely as one that is
    // missing. A new grant needs its entry in the list above and a new total here.
    TEST_F(PermissionDataTest, TableGrantsExactlyTheListedCommands)
    {
        std::vector<std::string> expected;
        for (auto const& row : granted) {
            auto commands = words(row.commands);
            // Guards the byte order promised for the rows. The check is on the test's own data,
            // and keeps the lists easy to compare by eye.
            EXPECT_TRUE(std::ranges::is_sorted(commands)) << row.service;
            for (auto const& command : commands)
                expected.push_back(key(row.service, command));
        }
        // Sorting the full keys makes the comparison independent of the order in which the
        // services are listed.
        std::ranges::sort(expected);
        // Counts the test's own list, so a name lost or fused while editing the literals shows up
        // here before the table is looked at.
        ASSERT_EQ(expected.size(), 110u);

        auto const& table = s_context->permission_table;
        std::vector<std::string> keys;
        for (auto const& [command, grants] : table.allowed)
            keys.push_back(command);
        EXPECT_EQ(keys, expected); // the same keys, in byte order
        // With no deny entries, a command is refused because it has no matching grant, not because
        // something forbids it.
        EXPECT_TRUE(table.denied.empty());
        EXPECT_TRUE(table.command_scopes.empty());
        EXPECT_EQ(table.app_permissions, AppPermissions::Undefined);

        // The equality above already rules these out unless a command stands in both lists. This
        // loop catches that overlap, and names each command that was granted by mistake.
        for (auto const& row : not_granted) {
            for (auto const& command : words(row.commands))
                EXPECT_FALSE(table.allowed.contains(key(row.service, command))) << key(row.service, command);
        }
    }

    // Each command carries one grant for local pages followed by one for each of the four remote
    // patterns. The sources are collected into a vector, not a set, so a changed order or a
    // repeated grant fails too.
    TEST_F(PermissionDataTest, EveryKeyHasFiveGrantsInOrder)
    {
        std::vector<std::string> const sources = {
            "(local)",
            "https://app.pavo.ai/*",
            "https://pavo.ai/*",
            "https://*.pavo.pages.dev/*",
            "http://localhost:3000/*",
        };
        for (auto const& [command, grants] : s_context->permission_table.allowed) {
            SCOPED_TRACE(command);
            std::vector<std::string> seen;
            for (auto const& grant : grants) {
                // get_if gives null when the grant's context is not a RemoteOrigin; such a grant
                // is recorded under the local marker.
                auto const* remote = std::get_if<RemoteOrigin>(&grant.context);
                seen.push_back(remote ? remote->source : "(local)");
                // This has to be fatal, since the next line indexes the first window.
                ASSERT_EQ(grant.windows.size(), 1u);
                EXPECT_EQ(grant.windows[0].source(), "main");
                // No web view is named, so a grant can be reached through the window's label
                // alone.
                EXPECT_TRUE(grant.webviews.empty());
                EXPECT_FALSE(grant.scope.has_value());
            }
            EXPECT_EQ(seen, sources);
        }
    }

    // Asks whether a page holds any grant at all, without naming a command. The same label is
    // passed for both the window and the web view, so the last case, a good page under the label
    // "other", matches by neither.
    TEST_F(PermissionDataTest, GrantsAnyToTheApplicationsOwnPagesInTheMainWindowOnly)
    {
        struct Case {
            char const* page;
            char const* window;
            bool granted;
        };
        // Several refusals are near misses: port 3001 differs from the development server in one
        // digit, and evil.example carries the application's host name in its path, where it must
        // not count.
        Case const cases[] = {
            { "https://app.pavo.ai/inbox", "main", true },
            { "https://pavo.ai/", "main", true },
            { "https://pr-12.pavo.pages.dev/x", "main", true },
            { "http://localhost:3000/", "main", true },
            { "http://localhost:3001/", "main", false },
            { "https://accounts.google.com/signin", "main", false },
            { "https://checkout.stripe.com/", "main", false },
            { "https://evil.example/app.pavo.ai/", "main", false },
            { "https://app.pavo.ai/inbox", "other", false },
        };
        auto const& table = s_context->permission_table;
        for (auto const& c : cases) {
            auto const url = web::Url::parse(c.page);
            ASSERT_TRUE(url) << c.page;
            EXPECT_EQ(table.grants_any(c.window, c.window, RemotePage { *url }), c.granted)
                << c.page << " in " << c.window;
        }
        // The built-in page has no URL to match, so it is asked about with its own type.
        EXPECT_TRUE(table.grants_any("main", "main", LocalPage {}));
    }

    // Compares the patterns as written and in order; what they match is not tried here.
    TEST_F(PermissionDataTest, OpenerScopeAllowsFourUrlPatterns)
    {
        auto const& scopes = s_context->permission_table.service_scopes;
        // One entry in total means that no service but opener has a scope, which the null result
        // for notification confirms from the lookup side.
        ASSERT_EQ(scopes.size(), 1u);
        auto const* opener = s_context->permission_table.service_scope("opener");
        ASSERT_NE(opener, nullptr);
        std::vector<std::string> allow;
        for (auto const& entry : opener->allow) {
            allow.push_back(entry.url.source());
            EXPECT_FALSE(entry.app.has_value());
        }
        EXPECT_EQ(allow, (std::vector<std::string> { "mailto:*", "tel:*", "http://*", "https://*" }));
        EXPECT_TRUE(opener->deny.empty());
        EXPECT_EQ(s_context->permission_table.service_scope("notification"), nullptr);
    }

    // Each command must have an allow and a deny permission in its service's entry, whether or not
    // the table grants it. The expected names are built from the two lists and compared with what
    // the catalogue holds.
    TEST_F(PermissionDataTest, CatalogueDefinesEveryCommandTwice)
    {
        auto const& catalogue = s_context->permission_catalogue;
        std::vector<std::string> keys;
        for (auto const& [name, entry] : catalogue)
            keys.push_back(name);
        // The comparison includes the order, which is the map's own: "core" sorts ahead of the
        // "core:" names because it is their prefix.
        EXPECT_EQ(keys,
            words("core core:app core:event core:image core:menu core:path core:resources core:tray core:webview "
                  "core:window notification opener window-state"));

        // Every command of both lists, under its service's catalogue entry.
        std::map<std::string, std::set<std::string>> commands_by_service;
        // Merges both lists, so a service such as window, which has a row in each, ends up with
        // one set of commands.
        for (auto rows : { std::span<ServiceRow const>(granted), std::span<ServiceRow const>(not_granted) }) {
            for (auto const& row : rows) {
                for (auto const& command : words(row.commands))
                    commands_by_service[std::string(row.service)].insert(command);
            }
        }
        std::size_t total = 0;
        for (auto const& [name, entry] : catalogue) {
            SCOPED_TRACE(name);
            // The bare "core" entry only groups the others: it has a default set, checked in the
            // next test, but no permissions of its own. Skipping it also keeps it out of the
            // total.
            if (name == "core") {
                EXPECT_TRUE(entry.permissions.empty());
                continue;
            }
            // Catalogue names may carry a prefix where the entry's service does not: "core:window"
            // gives "window", while "window-state" is taken whole.
            auto service = name.starts_with("core:") ? name.substr(5) : name;
            EXPECT_EQ(entry.service, service);
            std::set<std::string> expected_permissions;
            // A service missing from both lists gets an empty set here, so any permission in its
            // entry then fails the comparison of names below.
            for (auto const& command : commands_by_service[service]) {
                expected_permissions.insert(hyphens("allow-" + command));
                expected_permissions.insert(hyphens("deny-" + command));
                auto allow = entry.permissions.find(hyphens("allow-" + command));
                ASSERT_NE(allow, entry.permissions.end()) << command;
                // The permission's name has hyphens but the command inside it keeps its
                // underscores: "allow-open-url" must list "open_url". A hyphen here would never
                // match a key of the table.
                EXPECT_EQ(allow->second.commands_allowed, std::vector<std::string> { command });
                EXPECT_TRUE(allow->second.commands_denied.empty());
                auto deny = entry.permissions.find(hyphens("deny-" + command));
                ASSERT_NE(deny, entry.permissions.end()) << command;
                EXPECT_EQ(deny->second.commands_denied, std::vector<std::string> { command });
                EXPECT_TRUE(deny->second.commands_allowed.empty());
            }
            // This permission belongs to no command, so the loop cannot produce its name; its
            // contents are checked after the total.
            if (name == "opener")
                expected_permissions.insert("allow-default-urls");
            std::set<std::string> actual_permissions;
            for (auto const& [permission, definition] : entry.permissions)
                actual_permissions.insert(permission);
            // The lookups above find what is missing; comparing the whole sets also finds what is
            // extra.
            EXPECT_EQ(actual_permissions, expected_permissions);
            total += commands_by_service[service].size();
        }
        // 110 granted and 75 not granted. A command in both lists would be counted once, and a row
        // whose service has no catalogue entry not at all, so either mistake lowers the sum.
        EXPECT_EQ(total, 185u);

        auto const& default_urls = catalogue.at("opener").permissions.at("allow-default-urls");
        // It carries a scope and no commands: including it widens what opener accepts but grants
        // no command by itself.
        EXPECT_TRUE(default_urls.commands_allowed.empty() && default_urls.commands_denied.empty());
        ASSERT_TRUE(default_urls.scope_allow.has_value());
        EXPECT_EQ(default_urls.scope_allow->size(), 4u);
        EXPECT_FALSE(default_urls.scope_deny.has_value());
    }

    // A service's default set must allow exactly the commands that the table grants for it, so the
    // list of granted commands serves as the expected value for both.
    TEST_F(PermissionDataTest, DefaultSets)
    {
        auto const& catalogue = s_context->permission_catalogue;
        // Compared as a vector, so the order counts here, unlike in the service sets below.
        EXPECT_EQ(catalogue.at("core").default_set,
            words("core:path:default core:event:default core:window:default core:webview:default core:app:default "
                  "core:image:default core:resources:default core:menu:default core:tray:default"));

        auto allow_all = [](std::string_view commands) {
            std::set<std::string> set;
            for (auto const& command : words(commands))
                set.insert(hyphens("allow-" + command));
            return set;
        };
        // A set would silently swallow a repeated entry, so the sizes are compared before the
        // order and duplicates are lost.
        auto as_set = [](std::vector<std::string> const& list) {
            EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << "duplicates";
            return std::set<std::string>(list.begin(), list.end());
        };
        for (auto const& row : granted) {
            // These two services stand in the catalogue under their bare names; the other services
            // in the granted list need the "core:" prefix.
            std::string name = row.service == "notification" || row.service == "opener"
                ? std::string(row.service)
                : "core:" + std::string(row.service);
            SCOPED_TRACE(name);
            auto expected = allow_all(row.commands);
            if (name == "opener")
                expected.insert("allow-default-urls");
            EXPECT_EQ(as_set(catalogue.at(name).default_set), expected);
        }
        // Complete, although the capability does not include it.
        EXPECT_EQ(
            as_set(catalogue.at("window-state").default_set), allow_all("filename restore_state save_window_state"));
    }

} // namespace
} // namespace pavo::config
