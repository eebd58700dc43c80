#include "runtime/gtk/web_view.h"

#include "runtime/gtk/callback_guard.h"

namespace pavo::runtime::gtk {
namespace {

    WebKitUserContentInjectedFrames injected_frames(ScriptFrames frames)
    {
        return frames == ScriptFrames::MainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                     : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    }

    WebKitUserContentManager* make_content_manager(std::vector<PageScript> const& scripts)
    {
        WebKitUserContentManager* manager = webkit_user_content_manager_new();
        for (auto const& script : scripts) {
            WebKitUserScript* user_script = webkit_user_script_new(script.source.c_str(),
                injected_frames(script.frames), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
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

} // namespace

WebView::WebView(WebKitWebContext* context, std::vector<PageScript> const& scripts, NavigationHook hook)
    : m_hook(std::move(hook))
{
    WebKitUserContentManager* manager = make_content_manager(scripts);
    m_view = static_cast<WebKitWebView*>(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    // No "create" handler: a request for a new window makes none.
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "destroy", G_CALLBACK(on_destroy), this);
}

WebView::~WebView()
{
    if (m_view)
        g_signal_handlers_disconnect_by_data(m_view, this);
}

void WebView::load(web::Url const& address)
{
    if (m_view)
        webkit_web_view_load_uri(m_view, address.href().c_str());
}

std::string WebView::current_url() const
{
    char const* uri = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri ? uri : "";
}

void WebView::evaluate_script(std::string const& source)
{
    if (m_view)
        webkit_web_view_evaluate_javascript(
            m_view, source.c_str(), static_cast<gssize>(source.size()), nullptr, nullptr, nullptr, nullptr, nullptr);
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
        auto target = web::Url::parse(uri ? uri : "");
        if (!target) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        switch (self->m_hook(*target)) {
        case NavigationDecision::Proceed:
            webkit_policy_decision_use(decision);
            break;
        case NavigationDecision::Download:
            webkit_policy_decision_download(decision);
            break;
        case NavigationDecision::Cancel:
            webkit_policy_decision_ignore(decision);
            break;
        }
        return TRUE;
    });
}

void WebView::on_destroy(GtkWidget*, gpointer data)
{
    guarded([&] { static_cast<WebView*>(data)->m_view = nullptr; });
}

} // namespace pavo::runtime::gtk
