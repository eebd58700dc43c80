/*
 * Follows a web context's downloads from start to end, showing their combined progress on the
 * launcher icon and a notification when each one ends. WebKit's signals keep m_downloads up to
 * date, and each entry holds a reference to its download until "finished" or destruction. Platform
 * calls that may block are queued in the outbox and run one at a time on m_sender, away from the
 * signal handlers. The destructor must stop that thread first, because its tasks use a plain
 * pointer to the platform.
 */
#include "runtime/gtk/download_feedback.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/text/translate.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pavo::runtime::gtk {

// Tasks for the notification thread, in order. The thread ends once the
// feedback is gone; a click on a notification that comes later is dropped.
struct DownloadFeedback::Outbox {
    // Guards both `tasks` and `closed`.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool closed = false;

    void post(std::function<void()> task)
    {
        std::lock_guard lock(mutex);
        // Dropped without a word to the caller; with the thread ending, nothing would run it.
        if (closed)
            return;
        tasks.push_back(std::move(task));
        wake.notify_one();
    }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closed || !tasks.empty(); });
                // Tested before the queue is used, so closing abandons waiting tasks instead of
                // working through them.
                if (closed)
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // Run with the lock released: a slow task then does not block post(), and a task may
            // itself post.
            task();
        }
    }

    void close()
    {
        std::lock_guard lock(mutex);
        closed = true;
        // Only waiting tasks are dropped. One already taken by run() goes on to its end, and the
        // destructor's join waits for it.
        tasks.clear();
        wake.notify_one();
    }
};

namespace {

    constexpr char const* launcher_interface = "com.canonical.Unity.LauncherEntry";
    constexpr char const* launcher_path = "/ai/pavo/desktop/Downloads";

    // The name the user knows the download by: its file's, else the last
    // part of its address.
    std::string shown_name(WebKitDownload* download, std::filesystem::path const& destination)
    {
        if (!destination.empty())
            return destination.filename().string();
        if (WebKitURIResponse* response = webkit_download_get_response(download))
            if (char const* suggested = webkit_uri_response_get_suggested_filename(response); suggested && *suggested)
                return std::filesystem::path(suggested).filename().string();
        WebKitURIRequest* request = webkit_download_get_request(download);
        char const* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        // A null address becomes an empty string, which ends in the generic name below.
        std::string const address = uri ? uri : "";
        // An address ending in a/b.zip gives "b.zip", and one ending in "/" gives nothing. Without
        // any slash, npos + 1 wraps to 0 and the whole address is taken.
        auto const name = address.substr(address.find_last_of('/') + 1);
        // Over 200 bytes the last part is no name a user would recognise, so the generic wording
        // stands in.
        return name.empty() || name.size() > 200 ? text::translated("a file") : name;
    }

    std::filesystem::path path_of(char const* uri)
    {
        // An address that is not a local file address gives null and so an empty path, which
        // notify_end reports as a failure.
        GCharPtr const path(uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr);
        return path ? std::filesystem::path(path.get()) : std::filesystem::path();
    }

} // namespace

DownloadFeedback::DownloadFeedback(WebKitWebContext* context, Platform& platform, AppIdentity identity)
    : m_context(context)
    , m_platform(platform)
    , m_identity(std::move(identity))
    , m_outbox(std::make_shared<Outbox>())
{
    // The thread shares ownership of the outbox and does not touch `this`.
    m_sender = std::thread([outbox = m_outbox] { outbox->run(); });
    g_signal_connect(m_context, "download-started", G_CALLBACK(on_started), this);
}

DownloadFeedback::~DownloadFeedback()
{
    // Joined: it uses the platform, which goes after this. A notification
    // under way is bounded by the platform's own wait.
    m_outbox->close();
    if (m_sender.joinable())
        m_sender.join();
    // The context and the downloads can outlive this object, and their handlers hold a plain
    // pointer to it.
    g_signal_handlers_disconnect_by_data(m_context, this);
    for (auto const& [download, state] : m_downloads) {
        g_signal_handlers_disconnect_by_data(download, this);
        g_object_unref(download);
    }
    // Emptied before the last update, which then sends a count of zero and hides both the bar and
    // the number.
    m_downloads.clear();
    // Without a bus connection nothing was ever shown, so there is nothing to take back.
    if (m_bus) {
        tell_launcher(true);
        g_object_unref(m_bus);
    }
}

void DownloadFeedback::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self)
{
    guarded([&] {
        auto* feedback = static_cast<DownloadFeedback*>(self);
        // The reference keeps the pointer valid as the map's key; on_finished or the destructor
        // gives it back.
        feedback->m_downloads.emplace(WEBKIT_DOWNLOAD(g_object_ref(download)), Download {});
        g_signal_connect(download, "created-destination", G_CALLBACK(on_created_destination), self);
        g_signal_connect(download, "notify::estimated-progress", G_CALLBACK(on_progress), self);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
        // Forced, so that the new count shows at once even if the average hardly moves.
        feedback->tell_launcher(true);
    });
}

void DownloadFeedback::on_created_destination(WebKitDownload* download, gchar* destination, gpointer self)
{
    guarded([&] {
        auto* feedback = static_cast<DownloadFeedback*>(self);
        // Looked up with find, so that a download not in the map gets no entry by accident.
        if (auto entry = feedback->m_downloads.find(download); entry != feedback->m_downloads.end())
            entry->second.destination = path_of(destination);
    });
}

void DownloadFeedback::on_progress(GObject* object, GParamSpec*, gpointer self)
{
    guarded([&] {
        auto* feedback = static_cast<DownloadFeedback*>(self);
        auto* download = WEBKIT_DOWNLOAD(object);
        if (auto entry = feedback->m_downloads.find(download); entry != feedback->m_downloads.end())
            entry->second.progress = webkit_download_get_estimated_progress(download);
        // Not forced: progress is reported often, and tell_launcher drops steps too small to see.
        feedback->tell_launcher(false);
    });
}

void DownloadFeedback::on_failed(WebKitDownload* download, GError*, gpointer self)
{
    // The engine's text is in English and speaks of its own workings: the
    // notification says what the user needs in their language instead.
    guarded([&] {
        auto* feedback = static_cast<DownloadFeedback*>(self);
        // Only marked here. The entry has to stay for on_finished, which chooses the wording from
        // it.
        if (auto entry = feedback->m_downloads.find(download); entry != feedback->m_downloads.end())
            entry->second.failed = true;
    });
}

void DownloadFeedback::on_finished(WebKitDownload* download, gpointer self)
{
    // Also the end of a failed download, after "failed".
    guarded([&] {
        auto* feedback = static_cast<DownloadFeedback*>(self);
        auto entry = feedback->m_downloads.find(download);
        if (entry == feedback->m_downloads.end())
            return;
        Download const state = std::move(entry->second);
        // Erased before the launcher is told, so that the update below counts only the downloads
        // still running. The reference taken in on_started keeps `download` usable until the
        // unref.
        feedback->m_downloads.erase(entry);
        feedback->notify_end(download, state);
        g_signal_handlers_disconnect_by_data(download, self);
        g_object_unref(download);
        feedback->tell_launcher(true);
    });
}

// Sends the plain average of all running downloads, whatever their sizes: one at 0.5 and one at
// 0.9 show as 0.7. When the second finishes it leaves the map, and the bar falls back to 0.5.
// `force` skips the test for a visible change.
void DownloadFeedback::tell_launcher(bool force)
{
    double done = 0;
    for (auto const& [download, state] : m_downloads)
        done += state.progress;
    std::size_t const count = m_downloads.size();
    double const progress = count ? done / static_cast<double>(count) : 0;
    // A step of a hundredth is all a bar on an icon can show.
    if (!force && count == m_shown_count && std::abs(progress - m_shown_progress) < 0.01)
        return;
    // Opened on first use and kept. On failure nothing is recorded as shown, and a later call that
    // gets this far tries again.
    if (!m_bus) {
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus)
            return;
    }
    m_shown_progress = progress;
    m_shown_count = count;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(progress));
    g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(count > 0));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(static_cast<gint64>(count)));
    // A single download shows only the bar; the number appears from two on.
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 1));
    std::string const app_uri = "application://" + m_identity.identifier + ".desktop";
    // Broadcast to whoever listens, with no answer expected. The "a{sv}" format consumes the
    // builder, and the emit call takes the floating tuple, so neither is released here.
    g_dbus_connection_emit_signal(m_bus, nullptr, launcher_path, launcher_interface, "Update",
        g_variant_new("(sa{sv})", app_uri.c_str(), &properties), nullptr);
}

void DownloadFeedback::notify_end(WebKitDownload* download, Download const& state)
{
    auto const name = shown_name(download, state.destination);
    DesktopNotification notification { m_identity.name, m_identity.identifier, m_identity.identifier, {}, {},
        std::nullopt };
    NotificationActivated on_activated;
    // An empty destination counts as a failure even without the "failed" signal: there is no
    // folder to name and no file to show.
    if (state.failed || state.destination.empty()) {
        notification.summary = text::translated_with("Download of “{}” failed", name);
        notification.body = text::translated("The file could not be saved in the download folder.");
    } else {
        notification.summary = text::translated_with("“{}” downloaded", name);
        notification.body = text::translated_with("Saved in {}", state.destination.parent_path().string());
        // The click comes on the notification thread; showing the file waits
        // for the file manager, so it goes through the outbox.
        on_activated = [outbox = std::weak_ptr(m_outbox), platform = &m_platform, file = state.destination] {
            if (auto box = outbox.lock())
                box->post([platform, file] { (void)platform->show_items({ file }); });
        };
    }
    // Queued because showing a notification can block. The task is mutable so that it can move its
    // captures out, which is fine as run() calls each task once. The result is discarded: a
    // notification that fails to show does not affect the download.
    m_outbox->post([platform = &m_platform, notification = std::move(notification),
                       on_activated = std::move(on_activated)]() mutable {
        (void)platform->show_notification(std::move(notification), std::move(on_activated));
    });
}

} // namespace pavo::runtime::gtk
