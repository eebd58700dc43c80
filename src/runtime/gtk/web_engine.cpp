/*
 * Builds the web context from the bottom up: folders, data manager, cookie store, then the context
 * on top of them. A failed step returns an error, and the manager's local reference is released by
 * its holder.
 */
#include "runtime/gtk/web_engine.h"

#include "runtime/gtk/gobject_ptr.h"

#include <filesystem>

namespace pavo::runtime::gtk {

Result<WebKitWebContext*> make_web_context(std::string const& identifier)
{
    // Appending an empty name would leave the user's shared data and cache folders themselves, and
    // the engine's files would land among those of other applications.
    if (identifier.empty())
        return fail("the application has no identifier to name its data folders");

    auto const data_dir = std::filesystem::path(g_get_user_data_dir()) / identifier;
    auto const cache_dir = std::filesystem::path(g_get_user_cache_dir()) / identifier;

    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    if (!manager)
        return fail("the web engine's data store cannot be created");

    // Without a persistent store WebKitGTK keeps cookies in memory only.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
        (data_dir / "cookies.sqlite").c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager.get());
    if (!context)
        return fail("the web engine cannot be started");
    // The sandbox has to be chosen before the context starts its first web process, so it is set
    // before any caller can create a view.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return context;
}

} // namespace pavo::runtime::gtk
