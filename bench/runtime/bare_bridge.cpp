// The baseline for the bridge round-trip benchmark (bridge_round_trip.py): a
// GTK window whose web view opens the address given as the first argument and
// answers its page over the same two platform mechanisms the shell's bridge
// uses, with nothing of the bridge in between.
//
// - The `ipc` URI scheme: a request's body is sent back as the reply's body,
//   with the request's content type and the cross-origin header a page needs
//   to read it.
// - The `raw` script-message channel: a text message comes back as the single
//   argument of `window.__bareReply(...)`, run in the page by
//   webkit_web_view_evaluate_javascript, the way the shell answers.
// - The `ipcr` channel, registered with a reply: postMessage's promise resolves
//   with the message itself (WebKit's own reply mechanism, for comparison).
//
// Given the directory of the bridge's page scripts as its second argument, it
// also sets them up as the shell does, over those raw mechanisms: bridge.js,
// transport.js and events.js in the page's world, relay.js in the script world
// "pavo-bridge" with an `ipc` channel of that world alone. The channel answers
// a relay's message by running `window.__PAVO_RELAY__.reply(...)` in that
// world with the message's payload, the way the shell answers a call that
// succeeded; no key is checked.
//
// The web context is set up as the shell's is where that could change the
// cost of a call: a sandboxed web process, and `ipc` registered as a secure,
// CORS-enabled scheme.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <libsoup/soup.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char const* bridge_world = "pavo-bridge";
// The documents whose relay sends every call by the message path, as
// pavo-desktop-echo's are (a match pattern: no port).
constexpr char const* message_first = "http://localhost/message*";

[[noreturn]] void fail(std::string const& what)
{
    g_printerr("bare_bridge: %s\n", what.c_str());
    std::exit(1);
}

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

// The relay writes {"callback":N,"error":M,"cmd":"…","payload":P,"options":{…},"invokeKey":"…"}.
// The first `,"payload":` cannot lie inside the command's string, whose
// quotes would be escaped, and the last `,"options":` is the relay's own: the
// payload is cut out without reading it, as little work as the raw channel
// does.
void on_relay_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value))
        return;
    char* owned = jsc_value_to_string(value);
    std::string_view const text(owned);
    constexpr std::string_view callback_member = "{\"callback\":";
    constexpr std::string_view payload_member = ",\"payload\":";
    constexpr std::string_view options_member = ",\"options\":";
    auto const callback_end = text.find(',');
    auto const payload = text.find(payload_member);
    auto const options = text.rfind(options_member);
    if (!text.starts_with(callback_member) || callback_end == std::string_view::npos
        || payload == std::string_view::npos || options == std::string_view::npos || options < payload)
        fail("the relay's message is not laid out as this program expects: " + std::string(text.substr(0, 200)));
    std::string script = "window.__PAVO_RELAY__.reply({\"id\":";
    script += text.substr(callback_member.size(), callback_end - callback_member.size());
    script += ",\"data\":";
    auto const payload_start = payload + payload_member.size();
    script += text.substr(payload_start, options - payload_start);
    script += "});";
    g_free(owned);
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), static_cast<gssize>(script.size()),
        bridge_world, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer)
{
    webkit_script_message_reply_return_value(reply, value);
    return TRUE;
}

std::string read_script(std::string const& directory, char const* name)
{
    std::string const path = directory + "/" + name;
    char* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
        std::string const message = error->message;
        g_error_free(error);
        fail(message);
    }
    std::string script(contents, length);
    g_free(contents);
    return script;
}

// Puts a JSON string in the slot `/*NAME*/ "…"` in place of its placeholder,
// as the shell does; the values here need no escape.
void fill_slot(std::string& script, std::string const& name, std::string const& value)
{
    std::string const marker = "/*" + name + "*/ \"";
    auto const at = script.find(marker);
    if (at == std::string::npos || script.find(marker, at + 1) != std::string::npos)
        fail("relay.js has not exactly one slot " + name);
    auto const start = at + marker.size() - 1;
    auto const end = script.find('"', start + 1);
    if (end == std::string::npos)
        fail("relay.js has an unterminated slot " + name);
    script.replace(start, end + 1 - start, "\"" + value + "\"");
}

void add_script(WebKitUserContentManager* manager, std::string const& source, char const* world,
    char const* const* allowed, char const* const* blocked)
{
    auto const frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    auto const time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    WebKitUserScript* script = world
        ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, allowed, blocked)
        : webkit_user_script_new(source.c_str(), frames, time, allowed, blocked);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

// The bridge's page scripts where the shell puts them: two relays, as the
// shell gives the documents it sends by the message path one of their own.
void add_bridge_scripts(WebKitUserContentManager* manager, std::string const& directory)
{
    for (char const* name : { "bridge.js", "transport.js", "events.js" })
        add_script(manager, read_script(directory, name), nullptr, nullptr, nullptr);
    std::string const relay = read_script(directory, "relay.js");
    char const* const patterns[] = { message_first, nullptr };
    for (char const* path : { "protocol", "message" }) {
        std::string script = relay;
        fill_slot(script, "INVOKE_KEY", "bare-bridge-key-0000");
        fill_slot(script, "FIRST_PATH", path);
        bool const by_message = std::strcmp(path, "message") == 0;
        add_script(manager, script, bridge_world, by_message ? patterns : nullptr, by_message ? nullptr : patterns);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        g_printerr("usage: %s URL [BRIDGE_SCRIPT_DIRECTORY]\n", argv[0]);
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
    webkit_user_content_manager_register_script_message_handler(manager, "raw");
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipcr", nullptr);
    if (argc > 2) {
        webkit_user_content_manager_register_script_message_handler_in_world(manager, "ipc", bridge_world);
        add_bridge_scripts(manager, argv[2]);
    }
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    g_signal_connect(manager, "script-message-received::raw", G_CALLBACK(on_message), view);
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_relay_message), view);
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
