#pragma once

#include "runtime/backend.h"
#include "runtime/gtk/download_feedback.h"
#include "runtime/gtk/download_saver.h"
#include "runtime/gtk/gtk_platform.h"

#include <glib.h>
#include <webkit2/webkit2.h>

#include <array>
#include <atomic>
#include <memory>

namespace pavo::runtime::gtk {

// GTK 3 + WebKitGTK under the portable core: the GLib main loop on the
// default main context, one shared web context, one GtkWindow per Window.
class GtkBackend final : public Backend {
public:
    GtkBackend();
    ~GtkBackend() override;

    Result<void> start(AppIdentity identity, LocalContent content) override;
    Platform& platform() override { return m_platform; }
    void post_to_main(std::function<void()> task) override;
    void on_download_saved(std::function<void(std::filesystem::path const&)> saved) override
    {
        m_download_saved = std::move(saved);
    }
    Result<std::unique_ptr<Window>> create_window(
        WindowSpec spec, WindowEventSink& events, bridge::BridgeSink& bridge) override;
    void run_loop(std::function<void()> on_ready) override;
    void quit_loop() override;

private:
    GtkPlatform m_platform;
    AppIdentity m_identity;
    LocalContent m_local_content;
    WebKitWebContext* m_web_context = nullptr;
    std::unique_ptr<DownloadSaver> m_downloads;
    std::function<void(std::filesystem::path const&)> m_download_saved;
    std::unique_ptr<DownloadFeedback> m_download_feedback;
    GMainLoop* m_loop = nullptr;
    bool m_quit_requested = false;
    std::array<guint, 3> m_signal_sources {};
    // Tasks posted to the main context check it, so that none runs after the
    // backend is gone.
    std::shared_ptr<std::atomic<bool>> m_alive;
};

} // namespace pavo::runtime::gtk
