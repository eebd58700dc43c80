#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace pavo::runtime::gtk {

// Saves every download of a web context (an attachment, an <a download>, a
// blob: or data: link) that a user's input led to into the user's download
// folder, under a safe name that never replaces a file already there; any
// other download is cancelled before it is written. Nothing is handed to another program.
// A download that cannot be placed is cancelled, silently like every failure
// after start-up.
class DownloadSaver {
public:
    using Saved = std::function<void(std::filesystem::path const&)>;

    // `saved` hears of each file saved whole.
    DownloadSaver(WebKitWebContext* context, Saved saved);
    ~DownloadSaver();
    DownloadSaver(DownloadSaver const&) = delete;
    DownloadSaver& operator=(DownloadSaver const&) = delete;

private:
    static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self);
    static void on_failed(WebKitDownload* download, GError*, gpointer self);
    static void on_finished(WebKitDownload* download, gpointer self);

    bool place(WebKitDownload* download, char const* suggested);
    void forget(WebKitDownload* download);

    WebKitWebContext* m_context;
    Saved m_saved;
    // Downloads that failed or were cancelled: their "finished" comes after.
    std::set<WebKitDownload*> m_failed;
    // Downloads under way (a reference each) and the path each was given: two
    // at once with the same name must not be given the same file.
    std::map<WebKitDownload*, std::filesystem::path> m_downloads;
    std::set<std::filesystem::path> m_reserved;
};

} // namespace pavo::runtime::gtk
