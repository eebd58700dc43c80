/*
 * Turns permission signals of the web view into an allow, a deny or a queued question. What needs
 * no user is settled at once in decide; the rest joins the end of m_waiting, and ask_next opens a
 * dialog for the front one. The dialog's response takes that question off, settle passes the
 * answer on, and ask_next runs again for those behind it. Two rules hold throughout: while
 * m_dialog is set, its question is the front of m_waiting, and each waiting question holds one
 * reference to its request, released once after the request is answered.
 */
#include "runtime/gtk/permission_prompts.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/web_view.h"
#include "runtime/text/translate.h"

#include <algorithm>

namespace pavo::runtime::gtk {
namespace {

    using permissions::Answer;
    using permissions::PermissionKind;

    // What a request asks for; nothing for a kind that is never asked about.
    std::vector<PermissionKind> kinds_of(WebKitPermissionRequest* request)
    {
        // One media request can ask for two kinds: camera with microphone gives { Camera,
        // Microphone }. The display is tested first and excludes the camera, so sharing a screen
        // is not also put down as camera use.
        if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
            auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
            std::vector<PermissionKind> kinds;
            if (webkit_user_media_permission_is_for_display_device(media))
                kinds.push_back(PermissionKind::Screen);
            else if (webkit_user_media_permission_is_for_video_device(media))
                kinds.push_back(PermissionKind::Camera);
            if (webkit_user_media_permission_is_for_audio_device(media))
                kinds.push_back(PermissionKind::Microphone);
            return kinds;
        }
        if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
            return { PermissionKind::Location };
        if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
            return { PermissionKind::ClipboardRead };
        if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
            return { PermissionKind::DeviceNames };
        if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request))
            return { PermissionKind::StorageAccess };
        if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
            return { PermissionKind::ProtectedMedia };
        return {};
    }

    bool has(std::vector<PermissionKind> const& kinds, PermissionKind kind)
    {
        return std::ranges::find(kinds, kind) != kinds.end();
    }

    // The first match wins, so camera with microphone is tested before either alone; otherwise {
    // Camera, Microphone } would be asked about as a camera only. The last text serves
    // ProtectedMedia, the one kind left, since decide settles DeviceNames without a question.
    std::string question_text(std::vector<PermissionKind> const& kinds, std::string const& subject)
    {
        using text::translated_with;
        if (has(kinds, PermissionKind::Screen))
            return translated_with("Allow {} to see your screen?", subject);
        if (has(kinds, PermissionKind::Camera) && has(kinds, PermissionKind::Microphone))
            return translated_with("Allow {} to use your camera and microphone?", subject);
        if (has(kinds, PermissionKind::Camera))
            return translated_with("Allow {} to use your camera?", subject);
        if (has(kinds, PermissionKind::Microphone))
            return translated_with("Allow {} to use your microphone?", subject);
        if (has(kinds, PermissionKind::Location))
            return translated_with("Allow {} to know your location?", subject);
        if (has(kinds, PermissionKind::ClipboardRead))
            return translated_with("Allow {} to read what you copied?", subject);
        if (has(kinds, PermissionKind::StorageAccess))
            return translated_with("Allow {} to use its cookies and data on this page?", subject);
        return translated_with("Allow {} to play protected content?", subject);
    }

    void answer(WebKitPermissionRequest* request, Answer given)
    {
        if (given == Answer::Allow)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
    }

} // namespace

PermissionPrompts::PermissionPrompts(
    WebView& view, GtkWindow* parent, std::filesystem::path answers_file, OwnPage own_page)
    : m_view(view)
    , m_parent(parent)
    , m_own_page(std::move(own_page))
    , m_answers(std::move(answers_file))
{
    // Answers are loaded before the signal is connected, so that the first request already finds
    // what the user said in an earlier run.
    m_answers.load();
    g_signal_connect(view.widget(), "permission-request", G_CALLBACK(on_permission_request), this);
}

PermissionPrompts::~PermissionPrompts()
{
    // The widget is null once the view has been destroyed, and its handlers went with it.
    if (GtkWidget* widget = m_view.widget())
        g_signal_handlers_disconnect_by_data(widget, this);
    if (m_dialog) {
        // The dialog can outlive neither this object nor its m_dialog field: the weak pointer
        // would write into freed memory, and a response would call back with a dangling self.
        g_object_remove_weak_pointer(G_OBJECT(m_dialog), reinterpret_cast<gpointer*>(&m_dialog));
        g_signal_handlers_disconnect_by_data(m_dialog, this);
        gtk_widget_destroy(m_dialog);
    }
    // Questions still open, the one on screen included, get a no, so that no request is left
    // without an answer, and then lose the reference taken in decide.
    for (auto& question : m_waiting) {
        webkit_permission_request_deny(question.request);
        g_object_unref(question.request);
    }
}

gboolean PermissionPrompts::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self)
{
    return guarded([&]() -> gboolean {
        // TRUE below tells WebKit that the request is dealt with here, even when its answer comes
        // later from a dialog.
        static_cast<PermissionPrompts*>(self)->decide(request);
        return TRUE;
    });
}

void PermissionPrompts::decide(WebKitPermissionRequest* request)
{
    std::string const page = m_view.current_document_url();
    auto const url = web::Url::parse(page);
    std::string const origin = url ? url->origin() : std::string();
    // An opaque origin is written "null" and is shared by unrelated pages, so no answer could be
    // kept for it. The order matters too: m_own_page is asked only about an address that parsed,
    // and past this test url is known to hold a value.
    bool const own = url && origin != "null" && m_own_page(page);
    if (!own) {
        webkit_permission_request_deny(request);
        return;
    }
    // Not asked about, as in browsers: Escape always gives the pointer back.
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
        webkit_permission_request_allow(request);
        return;
    }
    auto const kinds = kinds_of(request);
    if (kinds.empty()) {
        // Page notifications go through the shell's own notification service.
        webkit_permission_request_deny(request);
        return;
    }
    // Device names follow the camera and microphone, as in browsers: known to
    // a page the user let use one of them, never asked about on their own.
    if (kinds == std::vector { PermissionKind::DeviceNames }) {
        // Only a kept Allow counts. A page whose user has not yet been asked about either device
        // is denied, without a dialog.
        bool const media_allowed = m_answers.answer(origin, PermissionKind::Camera) == Answer::Allow
            || m_answers.answer(origin, PermissionKind::Microphone) == Answer::Allow;
        answer(request, media_allowed ? Answer::Allow : Answer::Deny);
        return;
    }
    if (auto const kept = kept_answer(origin, kinds)) {
        answer(request, *kept);
        return;
    }
    std::string subject = url->hostname();
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        char const* domain = webkit_website_data_access_permission_request_get_requesting_domain(
            WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request));
        subject = domain ? domain : "";
    }
    // The request has to outlive this signal, hence the extra reference. The document number is
    // stored with it, so that a later answer can be held against the page then shown.
    m_waiting.push_back(Question { WEBKIT_PERMISSION_REQUEST(g_object_ref(request)), origin, m_view.current_document(),
        kinds, std::move(subject) });
    ask_next();
}

// Gives nothing when the user still has to be asked. With Camera allowed and Microphone unknown
// the result is empty; with Camera unknown and Microphone denied it is Deny, as the loop goes on
// past the unknown one. An empty list would come out as Allow, which is why decide turns such
// requests away beforehand.
std::optional<permissions::Answer> PermissionPrompts::kept_answer(
    std::string const& origin, std::vector<permissions::PermissionKind> const& kinds) const
{
    // A no to any part is a no; a yes needs every part.
    bool all_allowed = true;
    for (auto const kind : kinds) {
        auto const kept = m_answers.answer(origin, kind);
        if (kept == Answer::Deny)
            return Answer::Deny;
        all_allowed = all_allowed && kept == Answer::Allow;
    }
    return all_allowed ? std::optional(Answer::Allow) : std::nullopt;
}

void PermissionPrompts::ask_next()
{
    // Questions that waited behind one the user just answered may have their
    // answer now.
    while (!m_dialog && !m_waiting.empty()) {
        auto& front = m_waiting.front();
        auto const kept = kept_answer(front.origin, front.kinds);
        if (!kept)
            break;
        // A kept yes belongs to the origin, but this request belongs to one document: if another
        // is shown by now, the request is denied and the kept answer stays as it is.
        answer(front.request, front.document == m_view.current_document() ? *kept : Answer::Deny);
        g_object_unref(front.request);
        m_waiting.pop_front();
    }
    if (m_dialog || m_waiting.empty())
        return;
    // The question stays in the queue while its dialog is open; on_response takes it off. Requests
    // that arrive meanwhile go behind it, and the m_dialog test above keeps them from opening a
    // second dialog.
    auto const& question = m_waiting.front();
    // The text goes in through "%s", because the subject comes from the page's address or request
    // and a percent sign in it must not be read as a format.
    m_dialog = gtk_message_dialog_new(m_parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question_text(question.kinds, question.subject).c_str());
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(m_dialog), "%s", text::translated("Pavo keeps your answer for this site.").c_str());
    gtk_window_set_title(GTK_WINDOW(m_dialog), text::translated("Permission Request").c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(m_dialog), text::translated("_Deny").c_str(), GTK_RESPONSE_REJECT,
        text::translated("_Allow").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    // Pressing Enter without choosing denies.
    gtk_dialog_set_default_response(GTK_DIALOG(m_dialog), GTK_RESPONSE_REJECT);
    g_signal_connect(m_dialog, "response", G_CALLBACK(on_response), this);
    // The window may take the dialog with it when it goes.
    g_object_add_weak_pointer(G_OBJECT(m_dialog), reinterpret_cast<gpointer*>(&m_dialog));
    gtk_widget_show_all(m_dialog);
}

void PermissionPrompts::on_response(GtkDialog* dialog, gint response, gpointer self)
{
    guarded([&] {
        auto* prompts = static_cast<PermissionPrompts*>(self);
        // The dialog is let go completely before the next one is made: with the weak pointer
        // removed, its end no longer writes to m_dialog, and with m_dialog null, ask_next is free
        // to open another.
        g_signal_handlers_disconnect_by_data(dialog, self);
        g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&prompts->m_dialog));
        prompts->m_dialog = nullptr;
        gtk_widget_destroy(GTK_WIDGET(dialog));
        if (prompts->m_waiting.empty())
            return;
        // Moved out and popped before it is settled, so that the front is already the next
        // question when ask_next looks. The request is a plain pointer, so popping releases
        // nothing; settle drops the reference.
        Question question = std::move(prompts->m_waiting.front());
        prompts->m_waiting.pop_front();
        prompts->settle(question, response);
        prompts->ask_next();
    });
}

void PermissionPrompts::settle(Question& question, gint response)
{
    // The page that asked has gone: its successor gets nothing of the answer.
    bool const same_page = question.document == m_view.current_document();
    // Closing the dialog gives another response code, such as GTK_RESPONSE_DELETE_EVENT, and takes
    // the branch below: denied, with nothing remembered, so the next request asks again.
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
        Answer const given = response == GTK_RESPONSE_ACCEPT ? Answer::Allow : Answer::Deny;
        (void)m_answers.remember(question.origin, question.kinds, given);
        // The answer is remembered for the origin even if the page has changed; only this request
        // is then denied despite an Allow.
        answer(question.request, same_page ? given : Answer::Deny);
    } else {
        webkit_permission_request_deny(question.request);
    }
    g_object_unref(question.request);
}

} // namespace pavo::runtime::gtk
