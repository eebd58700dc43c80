#pragma once

#include "runtime/permissions/permission_answers.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::gtk {

class WebView;

// Answers what a page of the web view asks permission for (camera,
// microphone, screen, location, reading the clipboard, ...). A page the
// permission table does not count as the application's own (a provider's)
// is refused without a question. The application's pages get what the user
// answered before for their origin, or a question in a dialog over the
// window; "Allow" and "Deny" are kept for that origin and kind, closing the
// dialog answers no for this time only. One question at a time; the others
// wait their turn. Main thread only.
class PermissionPrompts {
public:
    // Whether the page at this address is one of the application's own.
    using OwnPage = std::function<bool(std::string_view page_url)>;

    PermissionPrompts(WebView& view, GtkWindow* parent, std::filesystem::path answers_file, OwnPage own_page);
    ~PermissionPrompts();
    PermissionPrompts(PermissionPrompts const&) = delete;
    PermissionPrompts& operator=(PermissionPrompts const&) = delete;

    struct Question {
        WebKitPermissionRequest* request; // a reference of its own
        std::string origin;
        std::uint64_t document;
        std::vector<permissions::PermissionKind> kinds;
        std::string subject; // who asks, as the question names it
    };

private:
    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
    static void on_response(GtkDialog*, gint response, gpointer self);
    void decide(WebKitPermissionRequest* request);
    void ask_next();
    std::optional<permissions::Answer> kept_answer(
        std::string const& origin, std::vector<permissions::PermissionKind> const& kinds) const;
    void settle(Question& question, gint response);

    WebView& m_view;
    GtkWindow* m_parent;
    OwnPage m_own_page;
    permissions::PermissionAnswers m_answers;
    std::deque<Question> m_waiting;
    GtkWidget* m_dialog = nullptr;
};

} // namespace pavo::runtime::gtk
