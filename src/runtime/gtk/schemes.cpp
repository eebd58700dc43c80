/*
 * Registers two URI schemes on a web context and routes their requests: one kind to the WebView it
 * came from, the other to the local content passed as user data. Both callbacks run inside
 * guarded, since they are called from C code.
 */
#include "runtime/gtk/schemes.h"

#include "runtime/bridge/origin.h"
#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/shell_scheme.h"
#include "runtime/gtk/web_view.h"

#include <string>

namespace pavo::runtime::gtk {
namespace {

    constexpr char const* ipc_scheme = "ipc";

    void on_ipc_request(WebKitURISchemeRequest* request, gpointer)
    {
        guarded([&] {
            // Null when the request has no view, or when the view's WebView has already detached
            // itself. The request must still be finished, or the page would wait for it without
            // end.
            WebView* view = WebView::of(webkit_uri_scheme_request_get_web_view(request));
            if (!view) {
                GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no web view of this shell");
                webkit_uri_scheme_request_finish_error(request, error);
                g_error_free(error);
                return;
            }
            view->serve_ipc_request(request);
        });
    }

    void on_shell_request(WebKitURISchemeRequest* request, gpointer content)
    {
        guarded([&] { serve_shell_request(request, *static_cast<LocalContent const*>(content)); });
    }

} // namespace

void register_schemes(WebKitWebContext* context, LocalContent const* content)
{
    std::string const shell_scheme(bridge::shell_scheme);
    webkit_web_context_register_uri_scheme(context, ipc_scheme, on_ipc_request, nullptr, nullptr);
    // User data is an untyped, non-const pointer, hence the cast; on_shell_request makes it const
    // again. No destroy function is given, so the context never frees the content.
    webkit_web_context_register_uri_scheme(
        context, shell_scheme.c_str(), on_shell_request, const_cast<LocalContent*>(content), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (char const* scheme : { ipc_scheme, shell_scheme.c_str() }) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

} // namespace pavo::runtime::gtk
