#pragma once

#include "runtime/menu.h"
#include "runtime/page_script.h"
#include "runtime/window_builder.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace pavo::runtime::gtk {

// The WebKitWebView of a window with its own user content manager, so that the
// scripts and message handlers of one view never reach another. It asks the
// navigation hook before every navigation; the window around it holds the
// widget, and the view reports nothing once that widget is destroyed.
class WebView {
public:
    WebView(WebKitWebContext* context, std::vector<PageScript> const& scripts, NavigationHook hook);
    ~WebView();

    WebView(WebView const&) = delete;
    WebView& operator=(WebView const&) = delete;

    // Null once the widget is destroyed.
    GtkWidget* widget() const { return m_view ? GTK_WIDGET(m_view) : nullptr; }

    void load(web::Url const& address);
    // The address the view shows now (empty before the first load).
    std::string current_url() const;
    // Runs script in the main frame of the current page; the result is not awaited.
    void evaluate_script(std::string const& source);
    // Carries out an Edit menu command on the focused content.
    void run_editing_command(MenuCommand command);
    // Ends the web content process at once. A process left to wind down on its
    // own while the program exits finds its D-Bus proxy gone and says so on
    // stderr; one that is ended first has nothing left to do.
    void end_content_process();

private:
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    WebKitWebView* m_view = nullptr;
    NavigationHook m_hook;
};

} // namespace pavo::runtime::gtk
