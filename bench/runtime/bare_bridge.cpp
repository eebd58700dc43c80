// The baseline for the bridge round-trip benchmark (bridge_round_trip.py): a
// GTK window whose web view opens the address given as the first argument and
// answers its page over the same two platform mechanisms the shell's bridge
// uses, with nothing of the bridge in between.
//
// - The `ipc` URI scheme: a request's body is sent back as the reply's body,
//   with the request's content type and the cross-origin header a page needs
//   to read it.
// - The `ipc` script-message channel: a text message comes back as the single
//   argument of `window.__bareReply(...)`, run in the page by
//   webkit_web_view_evaluate_javascript, the way the shell answers.
// - The `ipcr` channel, registered with a reply: postMessage's promise resolves
//   with the message itself (WebKit's own reply mechanism, for comparison).
//
// The web context is set up as the shell's is where that could change the
// cost of a call: a sandboxed web process, and `ipc` registered as a secure,
// CORS-enabled scheme.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <libsoup/soup.h>
#include <string>
#include <vector>

namespace {

std::vector<char> read_body(WebKitURISchemeRequest* request)
{
    std::vector<char> body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return body;
    constexpr gsize chunk = 64 * 1024;
    for (;;) {
        gsize const had = body.size();
        body.resize(had + chunk);
        gsize read = 0;
        gboolean const ok = g_input_stream_read_all(stream, body.data() + had, chunk, &read, nullptr, nullptr);
        body.resize(had + read);
        if (!ok || read < chunk)
            break;
    }
    g_object_unref(stream);
    return body;
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer)
{
    SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request);
    char const* type = request_headers ? soup_message_headers_get_one(request_headers, "Content-Type") : nullptr;
    std::vector<char> body = read_body(request);

    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    g_object_unref(stream);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type ? type : "application/octet-stream");
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value))
        return;
    char* text = jsc_value_to_string(value);
    std::string script = "window.__bareReply(";
    script += text;
    script += ");";
    g_free(text);
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), static_cast<gssize>(script.size()),
        nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer)
{
    webkit_script_message_reply_return_value(reply, value);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        g_printerr("usage: %s URL\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "ipc", on_ipc_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(manager, "ipc");
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipcr", nullptr);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_message), view);
    g_signal_connect(manager, "script-message-with-reply-received::ipcr", G_CALLBACK(on_message_with_reply), nullptr);
    g_object_unref(manager);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    g_object_unref(context);
    return 0;
}
