#include "runtime/gtk/web_view.h"

#include "runtime/bridge/message_request.h"
#include "runtime/bridge/origin.h"
#include "runtime/bridge/response.h"
#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/context_menu.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/ipc_scheme.h"
#include "runtime/pages/notice_page.h"

namespace pavo::runtime::gtk {
namespace {

    WebKitUserContentInjectedFrames injected_frames(ScriptFrames frames)
    {
        return frames == ScriptFrames::MainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                     : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    }

    constexpr char const* message_channel = "ipc";
    constexpr char const* view_key = "pavo-web-view";
    // The bridge's script world: its globals and built-ins are its own, and the
    // message channel exists in it alone, so that no script of a page or a
    // frame can post to the native side or read what the relay holds.
    constexpr char const* bridge_world = "pavo-bridge";

    // A NULL-terminated array of views into the patterns, or null for none.
    std::vector<char const*> pattern_list(std::vector<std::string> const& patterns)
    {
        std::vector<char const*> list;
        for (auto const& pattern : patterns)
            list.push_back(pattern.c_str());
        if (!list.empty())
            list.push_back(nullptr);
        return list;
    }

    WebKitUserContentManager* make_content_manager(std::vector<PageScript> const& scripts)
    {
        WebKitUserContentManager* manager = webkit_user_content_manager_new();
        webkit_user_content_manager_register_script_message_handler_in_world(manager, message_channel, bridge_world);
        for (auto const& script : scripts) {
            auto const allow = pattern_list(script.only_on);
            auto const block = pattern_list(script.except_on);
            auto const* allowed = allow.empty() ? nullptr : allow.data();
            auto const* blocked = block.empty() ? nullptr : block.data();
            auto const frames = injected_frames(script.frames);
            auto const time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
            WebKitUserScript* user_script = script.world == ScriptWorld::Bridge
                ? webkit_user_script_new_for_world(script.source.c_str(), frames, time, bridge_world, allowed, blocked)
                : webkit_user_script_new(script.source.c_str(), frames, time, allowed, blocked);
            webkit_user_content_manager_add_script(manager, user_script);
            webkit_user_script_unref(user_script);
        }
        return manager;
    }

    char const* editing_command(MenuCommand command)
    {
        switch (command) {
        case MenuCommand::Undo:
            return WEBKIT_EDITING_COMMAND_UNDO;
        case MenuCommand::Redo:
            return WEBKIT_EDITING_COMMAND_REDO;
        case MenuCommand::Cut:
            return WEBKIT_EDITING_COMMAND_CUT;
        case MenuCommand::Copy:
            return WEBKIT_EDITING_COMMAND_COPY;
        case MenuCommand::Paste:
            return WEBKIT_EDITING_COMMAND_PASTE;
        case MenuCommand::SelectAll:
            return WEBKIT_EDITING_COMMAND_SELECT_ALL;
        default:
            return nullptr;
        }
    }

    recovery::LoadFailure load_failure_of(GError const* error)
    {
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
            || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return recovery::LoadFailure::Cancelled;
        if (error->domain == WEBKIT_POLICY_ERROR)
            return recovery::LoadFailure::Refused;
        if (error->domain == WEBKIT_DOWNLOAD_ERROR
            || g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
            return recovery::LoadFailure::HandedOver;
        return recovery::LoadFailure::Unreachable;
    }

} // namespace

WebView::WebView(WebKitWebContext* context, std::string label, std::vector<PageScript> const& scripts,
    NavigationHook hook, DeveloperTools tools, bridge::BridgeSink& bridge, LinkPlaces link_places,
    CaptureDevices capture_devices)
    : m_label(std::move(label))
    , m_hook(std::move(hook))
    , m_link_places(std::move(link_places))
    , m_tools(tools)
    , m_bridge(bridge)
    , m_alive(std::make_shared<WebView*>(this))
{
    WebKitUserContentManager* manager = make_content_manager(scripts);
    m_view = static_cast<WebKitWebView*>(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_script_message), this);
    g_object_unref(manager);
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_developer_extras(settings, tools == DeveloperTools::On ? TRUE : FALSE);
    // Voice notes and calls: a page may ask for the camera and microphone
    // (each use is asked of the user first) and connect peer to peer.
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_enable_webrtc(settings, TRUE);
    if (capture_devices == CaptureDevices::Simulated)
        webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    g_object_set_data(G_OBJECT(m_view), view_key, this);
    // No "create" handler: a request for a new window makes none.
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "button-press-event", G_CALLBACK(on_user_input), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(on_user_input), this);
    g_signal_connect(m_view, "touch-event", G_CALLBACK(on_user_input), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(on_context_menu), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_content_process_ended), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(g_network_monitor_get_default(), "network-changed", G_CALLBACK(on_network_changed), this);
    g_signal_connect(m_view, "destroy", G_CALLBACK(on_destroy), this);
}

WebView::~WebView()
{
    *m_alive = nullptr;
    g_signal_handlers_disconnect_by_data(g_network_monitor_get_default(), this);
    if (!m_view)
        return;
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_view), this);
    g_object_set_data(G_OBJECT(m_view), view_key, nullptr);
}

WebView* WebView::of(WebKitWebView* view)
{
    return view ? static_cast<WebView*>(g_object_get_data(G_OBJECT(view), view_key)) : nullptr;
}

bridge::Caller WebView::caller() const
{
    return bridge::Caller { m_label, m_label, m_document_url, m_document_origin, m_document, m_inputs };
}

void WebView::serve_ipc_request(WebKitURISchemeRequest* request)
{
    serve_ipc_request_of(request, caller(), m_bridge, [alive = m_alive, document = m_document] {
        WebView const* view = *alive;
        return view && view->m_document == document;
    });
}

void WebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<WebView*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!self->m_view || !jsc_value_is_string(value))
            return;
        GCharPtr const text(jsc_value_to_string(value));
        std::string_view const message = text ? text.get() : "";

        // Only the relay posts here, in the main frame's document: the caller
        // is the document the main frame shows.
        auto const document = self->m_document;
        auto request = bridge::decode_message(message, self->caller());
        if (!request) {
            // A text that names its callbacks still settles its call.
            if (auto const ids = bridge::leading_callback_ids(message))
                self->run_in_document(document,
                    bridge::message_reply_script(ids->callback, ids->error, bridge::Response::error(request.error())));
            else
                self->run_in_document(document, bridge::console_error_script(request.error()));
            return;
        }
        auto const callback = request->callback;
        auto const error = request->error;
        self->m_bridge.bridge_request(std::move(*request),
            bridge::ReplyTo([alive = self->m_alive, callback, error, document](bridge::Response response) {
                if (WebView* view = *alive)
                    view->run_in_document(document, bridge::message_reply_script(callback, error, response));
            }));
    });
}

void WebView::load(web::Url const& address)
{
    m_recovery_url = address.href();
    if (m_view)
        webkit_web_view_load_uri(m_view, m_recovery_url.c_str());
}

std::string WebView::current_url() const
{
    char const* uri = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri ? uri : "";
}

void WebView::run_in_document(bridge::DocumentId document, std::string const& source)
{
    // A reply, event or channel message for a document that has gone: the
    // next document is not its page, and gets nothing of it.
    if (document != m_document)
        return;
    run_in_bridge_world(source);
}

void WebView::run_in_bridge_world(std::string const& source)
{
    if (m_view)
        webkit_web_view_evaluate_javascript(m_view, source.c_str(), static_cast<gssize>(source.size()), bridge_world,
            nullptr, nullptr, nullptr, nullptr);
}

void WebView::toggle_inspector()
{
    if (!m_view || m_tools == DeveloperTools::Off)
        return;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(m_view);
    // The inspector has a view of its own only while it is shown.
    if (webkit_web_inspector_get_web_view(inspector))
        webkit_web_inspector_close(inspector);
    else
        webkit_web_inspector_show(inspector);
}

void WebView::run_editing_command(MenuCommand command)
{
    if (char const* name = editing_command(command); name && m_view)
        webkit_web_view_execute_editing_command(m_view, name);
}

void WebView::end_content_process()
{
    if (m_view)
        webkit_web_view_terminate_web_process(m_view);
}

gboolean WebView::on_decide_policy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    return guarded([&]() -> gboolean {
        auto* self = static_cast<WebView*>(data);
        // Responses (and with them downloads) stay with the web view.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
            && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        if (!self->m_hook)
            return FALSE;
        WebKitNavigationAction* action
            = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        char const* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        Gesture const gesture = webkit_navigation_action_is_user_gesture(action) ? Gesture::User : Gesture::None;
        auto target = web::Url::parse(uri ? uri : "");
        if (!target) {
            self->m_download_leads.navigated(uri ? uri : "", gesture, self->m_inputs);
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        NavigationRequest const request { std::move(*target), gesture, self->m_inputs.count };
        switch (self->m_hook(request)) {
        case NavigationDecision::Proceed:
            self->m_download_leads.navigated(uri, gesture, self->m_inputs);
            webkit_policy_decision_use(decision);
            break;
        case NavigationDecision::Download:
            self->m_download_leads.navigated(uri, gesture, self->m_inputs);
            webkit_policy_decision_download(decision);
            break;
        case NavigationDecision::Cancel:
            webkit_policy_decision_ignore(decision);
            break;
        }
        return TRUE;
    });
}

gboolean WebView::on_user_input(GtkWidget*, GdkEvent* event, gpointer data)
{
    return guarded([&]() -> gboolean {
        // Seen here before the page is: a navigation the input leads to comes
        // back with the count already raised. A double click is two presses
        // (GTK adds a third event for it, not counted), a touch one input from
        // its start to its end.
        GdkEventType const type = event->type;
        if (type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS || type == GDK_TOUCH_BEGIN) {
            auto& inputs = static_cast<WebView*>(data)->m_inputs;
            ++inputs.count;
            inputs.last = std::chrono::steady_clock::now();
        }
        return FALSE;
    });
}

gboolean WebView::on_context_menu(
    WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer data)
{
    return guarded([&]() -> gboolean {
        // A page that handles contextmenu itself never gets here.
        return fit_context_menu(menu, hit, static_cast<WebView*>(data)->m_link_places) ? FALSE : TRUE;
    });
}

void WebView::on_content_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<WebView*>(data);
        // Ended by the shell itself, at a close or at quit.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !self->m_view)
            return;
        auto const step = self->m_recovery.on_content_process_ended(recovery::CrashRecovery::Clock::now());
        // After the signal, once WebKit is done with the dead process, so that
        // the new one is not asked for from inside its own bookkeeping.
        g_idle_add_full(G_PRIORITY_DEFAULT, run_recovery, new PendingRecovery { self->m_alive, step },
            [](gpointer pending) { delete static_cast<PendingRecovery*>(pending); });
    });
}

gboolean WebView::run_recovery(gpointer data)
{
    guarded([&] {
        auto const* pending = static_cast<PendingRecovery*>(data);
        if (WebView* view = *pending->view)
            view->recover(pending->step);
    });
    return G_SOURCE_REMOVE;
}

void WebView::recover(recovery::RecoveryStep step)
{
    if (!m_view)
        return;
    // A dead content process leaves the last picture of the page on screen
    // with nothing behind it; a load starts a new process. The address is the
    // last real one the view showed, so the user comes back where they were,
    // never to a blank document.
    if (auto shown = current_url(); !shown.empty() && !shown.starts_with("about:"))
        m_recovery_url = std::move(shown);
    switch (step) {
    case recovery::RecoveryStep::Reload:
        webkit_web_view_load_uri(m_view, m_recovery_url.c_str());
        break;
    case recovery::RecoveryStep::ShowCrashPage: {
        // In place of that address and at it, so that its button loads it again.
        auto const page = pages::notice_page_html(pages::crashed_notice());
        webkit_web_view_load_alternate_html(m_view, page.c_str(), m_recovery_url.c_str(), m_recovery_url.c_str());
        break;
    }
    }
}

gboolean WebView::on_load_failed(
    WebKitWebView*, WebKitLoadEvent event, gchar* failing_uri, GError* error, gpointer data)
{
    return guarded([&]() -> gboolean {
        auto* self = static_cast<WebView*>(data);
        std::string_view const failed = failing_uri ? failing_uri : "";
        auto const stage
            = event == WEBKIT_LOAD_COMMITTED ? recovery::LoadStage::AfterCommit : recovery::LoadStage::BeforeCommit;
        if (!self->m_view || !recovery::shows_unreachable_page(failed, load_failure_of(error), stage))
            return FALSE;
        // At the failed address, so that history, the back pill and the
        // page's own button all see the address it stands in for.
        self->m_unreachable.showing(std::string(failed));
        auto const page = pages::notice_page_html(pages::unreachable_notice());
        webkit_web_view_load_alternate_html(self->m_view, page.c_str(), failing_uri, failing_uri);
        return TRUE;
    });
}

void WebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<WebView*>(data);
        if (event != WEBKIT_LOAD_COMMITTED || !self->m_view)
            return;
        self->m_unreachable.committed();
        // Another document: what was meant for the one before is dropped.
        ++self->m_document;
        char const* uri = webkit_web_view_get_uri(self->m_view);
        self->m_document_url = uri ? uri : "";
        auto const url = web::Url::parse(self->m_document_url);
        self->m_document_origin = url ? bridge::caller_origin(*url) : std::string();
    });
}

void WebView::on_network_changed(GNetworkMonitor*, gboolean available, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<WebView*>(data);
        // The monitor speaks of every change of route, not only of coming
        // back: only the unreachable page, and only once per attempt.
        if (!available || !self->m_view || !self->m_unreachable.shown_for() || webkit_web_view_is_loading(self->m_view))
            return;
        // A reload of the page loads the address it stands in for, in its
        // place in history.
        webkit_web_view_reload(self->m_view);
    });
}

void WebView::on_destroy(GtkWidget*, gpointer data)
{
    guarded([&] {
        auto* self = static_cast<WebView*>(data);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(self->m_view), self);
        g_object_set_data(G_OBJECT(self->m_view), view_key, nullptr);
        self->m_view = nullptr;
    });
}

} // namespace pavo::runtime::gtk
