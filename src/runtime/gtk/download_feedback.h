#pragma once

#include "runtime/backend.h"
#include "runtime/platform.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace pavo::runtime::gtk {

// Shows the user what becomes of every download of a web context, beside
// the saver that places it:
// - while any runs, the launcher's progress bar and count
//   (com.canonical.Unity.LauncherEntry, which docks, panels and task bars of
//   most desktops draw on the application's icon): it appears as a download
//   starts, moves as bytes arrive, and goes when the last one ends;
// - at the end, a desktop notification: the file's name and folder, with an
//   action that shows the file in the file manager; or, when the download
//   failed (or could not be placed), one that says so.
// Notifications go out from a thread of its own, since the server may take
// its time to answer. Main thread only.
class DownloadFeedback {
public:
    DownloadFeedback(WebKitWebContext* context, Platform& platform, AppIdentity identity);
    ~DownloadFeedback();
    DownloadFeedback(DownloadFeedback const&) = delete;
    DownloadFeedback& operator=(DownloadFeedback const&) = delete;

    struct Outbox;

private:
    struct Download {
        std::filesystem::path destination;
        bool failed = false;
        double progress = 0;
    };

    static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static void on_created_destination(WebKitDownload* download, gchar* destination, gpointer self);
    static void on_progress(GObject* download, GParamSpec*, gpointer self);
    static void on_failed(WebKitDownload* download, GError* error, gpointer self);
    static void on_finished(WebKitDownload* download, gpointer self);

    void tell_launcher(bool force);
    void notify_end(WebKitDownload* download, Download const& state);

    WebKitWebContext* m_context;
    Platform& m_platform;
    AppIdentity m_identity;
    std::map<WebKitDownload*, Download> m_downloads;
    GDBusConnection* m_bus = nullptr;
    double m_shown_progress = -1;
    std::size_t m_shown_count = 0;
    std::shared_ptr<Outbox> m_outbox;
    std::thread m_sender;
};

} // namespace pavo::runtime::gtk
