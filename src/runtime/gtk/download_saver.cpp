#include "runtime/gtk/download_saver.h"

#include "runtime/downloads/file_name.h"
#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/web_view.h"

#include <system_error>

namespace pavo::runtime::gtk {
namespace {

    // The XDG download folder (user-dirs.dirs), else ~/Downloads.
    std::filesystem::path download_folder()
    {
        char const* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        if (folder && *folder)
            return folder;
        return std::filesystem::path(g_get_home_dir()) / "Downloads";
    }

    bool something_at(std::filesystem::path const& path)
    {
        // A dangling link counts: writing through it would land elsewhere.
        std::error_code error;
        return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
    }

    // A download that no input of the user led to is refused, not saved: a
    // frame's address or a script would otherwise write files, however
    // large, into the user's folder without a click. A download started by
    // nothing the shell's views know of is refused too.
    bool asked_for_by_user(WebKitDownload* download)
    {
        WebView* view = WebView::of(webkit_download_get_web_view(download));
        WebKitURIRequest* request = webkit_download_get_request(download);
        char const* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        return view && uri && view->admit_download(uri);
    }

} // namespace

DownloadSaver::DownloadSaver(WebKitWebContext* context, Saved saved)
    : m_context(context)
    , m_saved(std::move(saved))
{
    g_signal_connect(m_context, "download-started", G_CALLBACK(on_started), this);
}

DownloadSaver::~DownloadSaver()
{
    g_signal_handlers_disconnect_by_data(m_context, this);
    for (auto const& [download, path] : m_downloads) {
        g_signal_handlers_disconnect_by_data(download, this);
        g_object_unref(download);
    }
}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self)
{
    guarded([&] {
        auto* saver = static_cast<DownloadSaver*>(self);
        saver->m_downloads.emplace(WEBKIT_DOWNLOAD(g_object_ref(download)), std::filesystem::path());
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
    });
}

void DownloadSaver::on_failed(WebKitDownload* download, GError*, gpointer self)
{
    guarded([&] { static_cast<DownloadSaver*>(self)->m_failed.insert(download); });
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self)
{
    return guarded([&]() -> gboolean {
        if (!asked_for_by_user(download) || !static_cast<DownloadSaver*>(self)->place(download, suggested))
            webkit_download_cancel(download);
        return TRUE;
    });
}

void DownloadSaver::on_finished(WebKitDownload* download, gpointer self)
{
    // Also the end of a failed or cancelled download.
    guarded([&] {
        auto* saver = static_cast<DownloadSaver*>(self);
        auto const entry = saver->m_downloads.find(download);
        if (entry != saver->m_downloads.end() && !entry->second.empty() && !saver->m_failed.contains(download)
            && saver->m_saved)
            saver->m_saved(entry->second);
        saver->forget(download);
    });
}

bool DownloadSaver::place(WebKitDownload* download, char const* suggested)
{
    auto const folder = download_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return false;

    auto const name = downloads::free_file_name(
        downloads::safe_file_name(suggested ? suggested : ""), [&](std::string const& candidate) {
            auto const path = folder / candidate;
            return m_reserved.contains(path) || something_at(path);
        });
    if (!name)
        return false;
    auto const path = folder / *name;

    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri)
        return false;
    // Should a file appear there in the meantime, the download fails rather
    // than replace it.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri.get());
    m_reserved.insert(path);
    if (auto entry = m_downloads.find(download); entry != m_downloads.end())
        entry->second = path;
    return true;
}

void DownloadSaver::forget(WebKitDownload* download)
{
    auto entry = m_downloads.find(download);
    if (entry == m_downloads.end())
        return;
    m_reserved.erase(entry->second);
    m_downloads.erase(entry);
    m_failed.erase(download);
    g_signal_handlers_disconnect_by_data(download, this);
    g_object_unref(download);
}

} // namespace pavo::runtime::gtk
