/*
 * Supplies the raw material of the permission catalogue: command names per service, the sets that
 * "core" is made of and the opener's URL patterns. The services table ties each pair of lists to a
 * catalogue key and a service name, and three functions hand the arrays out as spans.
 * build_permission_catalogue reads them once per build and derives every permission from them, so
 * a change to a list changes what can be granted without a change to other code.
 */
#include "config/permissions/catalogue_data.h"

// The commands of each service, as byte-ordered lists. The first list of each
// service is what its default set allows; the second, what it defines besides.
// The capability grants the default sets of "core" (below), "notification" and
// "opener", so for every service but window-state the first list is exactly
// what pages of the application's origins may call.

namespace pavo::config::permissions {

namespace {

    using Names = std::string_view const[];

    // Names leaves the array bound open, so each list takes its length from its entries and a new
    // command needs no count changed. Moving a name between this list and app_other keeps its two
    // permissions defined but changes whether the default set allows it.
    constexpr Names app_default = {
        "bundle_type",
        "identifier",
        "name",
        "register_listener",
        "remove_listener",
        "shell_version", // this shell's own version, answered by the window shell
        "supports_multiple_windows",
        "version",
    };
    // These commands get allow and deny permissions, but no set contains them, so a capability has
    // to name the permission itself.
    constexpr Names app_other = {
        "app_hide",
        "app_show",
        "default_window_icon",
        "fetch_data_store_identifiers",
        "remove_data_store",
        "set_app_theme",
        "set_dock_visibility",
    };

    // For example, "emit_to" gives the permissions "allow-emit-to" and "deny-emit-to", and the
    // table knows the command as "plugin:event|emit_to".
    constexpr Names event_default = { "emit", "emit_to", "listen", "unlisten" };

    // A name needs to be unique within its service only: "new" is also a menu and a tray command,
    // and "plugin:image|new" is a different key from "plugin:menu|new".
    constexpr Names image_default = { "from_bytes", "from_path", "new", "rgba", "size" };

    // In byte order the underscore comes before the lower-case letters, which puts
    // "set_as_window_menu" ahead of "set_as_windows_menu_for_nsapp". These 22 commands yield 44
    // permissions, of which the 22 that allow form the default set.
    constexpr Names menu_default = {
        "append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text",
    };

    constexpr Names path_default = {
        "basename",
        "dirname",
        "extname",
        "is_absolute",
        "join",
        "normalize",
        "resolve",
        "resolve_directory",
    };

    // Grants "plugin:resources|close" only; the window command of the same name is in window_other
    // and stays outside the default set.
    constexpr Names resources_default = { "close" };

    constexpr Names tray_default = {
        "get_by_id",
        "new",
        "remove_by_id",
        "set_icon",
        "set_icon_as_template",
        "set_icon_with_as_template",
        "set_menu",
        "set_show_menu_on_left_click",
        "set_temp_dir_path",
        "set_title",
        "set_tooltip",
        "set_visible",
    };

    // A name added here reaches pages through "core:webview:default", which is part of the "core"
    // default set; one added to webview_other does not.
    constexpr Names webview_default = {
        "get_all_webviews",
        "internal_toggle_devtools",
        "webview_position",
        "webview_size",
    };
    constexpr Names webview_other = {
        "clear_all_browsing_data",
        "create_webview",
        "create_webview_window",
        "print",
        "reparent",
        "set_webview_auto_resize",
        "set_webview_background_color",
        "set_webview_focus",
        "set_webview_position",
        "set_webview_size",
        "set_webview_zoom",
        "webview_close",
        "webview_hide",
        "webview_show",
    };

    // "internal_toggle_maximize" is granted here while "toggle_maximize" is in window_other: they
    // are separate commands with separate permissions.
    constexpr Names window_default = {
        "activity_name",
        "available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "scene_identifier",
        "theme",
        "title",
    };
    // To grant one of these, a capability lists its permission by name, such as
    // "core:window:allow-set-title".
    constexpr Names window_other = {
        "center",
        "close",
        "create",
        "destroy",
        "hide",
        "maximize",
        "minimize",
        "request_user_attention",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "toggle_maximize",
        "unmaximize",
        "unminimize",
    };

    constexpr Names notification_default = {
        "batch",
        "cancel",
        "check_permissions",
        "create_channel",
        "delete_channel",
        "get_active",
        "get_pending",
        "is_permission_granted",
        "list_channels",
        "notify",
        "permission_state",
        "register_action_types",
        "register_listener",
        "remove_active",
        "request_permission",
        "show",
    };

    // Allowing "open_url" is separate from the URL patterns, which reach the permission table as a
    // scope of the same service.
    constexpr Names opener_default = { "open_url", "reveal_item_in_dir" };
    // The permission "allow-open-path" exists, but "opener:default" does not include it.
    constexpr Names opener_other = { "open_path" };

    // The capability does not include this set: no window-state command is granted.
    constexpr Names window_state_default = { "filename", "restore_state", "save_window_state" };

    // The key is what capabilities and sets refer to, and the service is what goes into a
    // command's table key: "version" under "core:app" becomes "plugin:app|version". An empty
    // second list means that the default set allows every command of the service.
    constexpr ServiceCommands services[] = {
        { "core:app", "app", app_default, app_other },
        { "core:event", "event", event_default, {} },
        { "core:image", "image", image_default, {} },
        { "core:menu", "menu", menu_default, {} },
        { "core:path", "path", path_default, {} },
        { "core:resources", "resources", resources_default, {} },
        { "core:tray", "tray", tray_default, {} },
        { "core:webview", "webview", webview_default, webview_other },
        { "core:window", "window", window_default, window_other },
        { "notification", "notification", notification_default, {} },
        { "opener", "opener", opener_default, opener_other },
        { "window-state", "window-state", window_state_default, {} },
    };

    // Each entry names a whole set, so its part before the last colon must be a key of the
    // services table; a name without such a key makes resolving "core:default" fail.
    constexpr Names core_default = {
        "core:path:default",
        "core:event:default",
        "core:window:default",
        "core:webview:default",
        "core:app:default",
        "core:image:default",
        "core:resources:default",
        "core:menu:default",
        "core:tray:default",
    };

    // Compiled as globs and kept in this order as the opener's allowed scope. A pattern that does
    // not compile makes the whole catalogue fail.
    constexpr Names default_url_patterns = { "mailto:*", "tel:*", "http://*", "https://*" };

} // namespace

// The span points at an array with static storage, so it and the views in it stay valid for the
// whole run.
std::span<ServiceCommands const> service_commands()
{
    return services;
}

std::span<std::string_view const> core_default_set()
{
    return core_default;
}

std::span<std::string_view const> opener_default_url_patterns()
{
    return default_url_patterns;
}

} // namespace pavo::config::permissions
