#pragma once

#include "runtime/bridge/bridge_sink.h"
#include "runtime/downloads/download_leads.h"
#include "runtime/menu.h"
#include "runtime/page_script.h"
#include "runtime/recovery/crash_recovery.h"
#include "runtime/recovery/load_failure.h"
#include "runtime/user_input.h"
#include "runtime/window_builder.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pavo::runtime::gtk {

// The WebKitWebView of a window with its own user content manager, so that the
// scripts and message handlers of one view never reach another. It asks the
// navigation hook before every navigation (with WebKit's user-gesture flag and
// its own count of the user's inputs) and hands every bridge call, by the
// `ipc` scheme or the `ipc` message channel, to the bridge sink; the window
// around it holds the widget, and the view reports nothing once that widget
// is destroyed.
class WebView {
public:
    WebView(WebKitWebContext* context, std::string label, std::vector<PageScript> const& scripts, NavigationHook hook,
        DeveloperTools tools, bridge::BridgeSink& bridge, LinkPlaces link_places = {},
        CaptureDevices capture_devices = CaptureDevices::System);
    ~WebView();

    // The WebView of a WebKitWebView of this shell; null for any other.
    static WebView* of(WebKitWebView* view);

    WebView(WebView const&) = delete;
    WebView& operator=(WebView const&) = delete;

    // Null once the widget is destroyed.
    GtkWidget* widget() const { return m_view ? GTK_WIDGET(m_view) : nullptr; }

    void load(web::Url const& address);
    // The address the view shows now (empty before the first load).
    std::string current_url() const;
    // The document the main frame shows now: raised at each commit of another.
    bridge::DocumentId current_document() const { return m_document; }
    // That document's address (empty before the first commit).
    std::string const& current_document_url() const { return m_document_url; }
    // Runs script in the bridge's world of the main frame, if `document` is
    // still the one shown; the result is not awaited.
    void run_in_document(bridge::DocumentId document, std::string const& source);
    // Opens the inspector, or closes it when it is open; nothing without
    // developer tools.
    void toggle_inspector();
    DeveloperTools developer_tools() const { return m_tools; }
    // Carries out an Edit menu command on the focused content.
    void run_editing_command(MenuCommand command);
    // Ends the web content process at once. A process left to wind down on its
    // own while the program exits finds its D-Bus proxy gone and says so on
    // stderr; one that is ended first has nothing left to do.
    void end_content_process();

    // A request of the bridge's protocol path made by this view's page.
    void serve_ipc_request(WebKitURISchemeRequest* request);

    // Whether a download of `url` from this view follows a user's input, and
    // is the first that input saves (see downloads::DownloadLeads).
    bool admit_download(std::string_view url) { return m_download_leads.admit(url); }

private:
    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    // The document the main frame shows, as a call's caller.
    bridge::Caller caller() const;
    void run_in_bridge_world(std::string const& source);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    // Counts the user's presses and touches on the view; never consumes them.
    static gboolean on_user_input(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_context_menu(
        WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer self);
    static void on_content_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    struct PendingRecovery {
        std::shared_ptr<WebView*> view;
        recovery::RecoveryStep step;
    };
    static gboolean run_recovery(gpointer pending);
    void recover(recovery::RecoveryStep step);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    WebKitWebView* m_view = nullptr;
    std::string m_label;
    NavigationHook m_hook;
    LinkPlaces m_link_places;
    UserInputs m_inputs;
    downloads::DownloadLeads m_download_leads;
    DeveloperTools m_tools;
    // The address to come back to when the content process dies: the last one
    // the view showed or was asked to load.
    std::string m_recovery_url;
    recovery::CrashRecovery m_recovery;
    recovery::UnreachablePage m_unreachable;
    bridge::BridgeSink& m_bridge;
    // The document the main frame shows, its address and its origin (as
    // bridge::caller_origin writes it), set when it commits: the view's own
    // address changes as soon as a navigation starts, while the document that
    // may be calling is still the one before.
    bridge::DocumentId m_document = 0;
    std::string m_document_url;
    std::string m_document_origin;
    // Replies that come after the view has gone find it null here.
    std::shared_ptr<WebView*> m_alive;
};

} // namespace pavo::runtime::gtk
