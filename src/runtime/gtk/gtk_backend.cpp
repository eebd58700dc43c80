#include "runtime/gtk/gtk_backend.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/gtk/gtk_window.h"
#include "runtime/gtk/schemes.h"
#include "runtime/gtk/spelling.h"
#include "runtime/gtk/web_engine.h"
#include "runtime/gtk/window_icon.h"
#include "runtime/text/translate.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <system_error>

namespace pavo::runtime::gtk {
namespace {

    struct PostedTask {
        std::function<void()> task;
        std::shared_ptr<std::atomic<bool>> alive;
    };

    gboolean run_posted(gpointer data)
    {
        guarded([&] {
            auto* posted = static_cast<PostedTask*>(data);
            if (posted->alive->load())
                posted->task();
        });
        return G_SOURCE_REMOVE;
    }

    gboolean quit_on_signal(gpointer backend)
    {
        guarded([&] { static_cast<GtkBackend*>(backend)->quit_loop(); });
        return G_SOURCE_CONTINUE;
    }

    // Start-up frees far more than it keeps: GTK's and WebKit's set-up, the
    // configuration record's making, the window's building. glibc keeps those
    // pages resident until something reuses them, about 2 MiB here; once the
    // window is up, hand them back.
    void give_back_free_heap()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // A build with tests uses its own translations, so that a test never
    // reads an installed copy.
    std::filesystem::path translations_folder()
    {
#ifdef PAVO_BUILD_LOCALE_DIR
        if (std::error_code error; std::filesystem::is_directory(PAVO_BUILD_LOCALE_DIR, error))
            return PAVO_BUILD_LOCALE_DIR;
#endif
        return PAVO_INSTALLED_LOCALE_DIR;
    }

    void attach_idle(GSourceFunc function, gpointer data, GDestroyNotify destroy)
    {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(source, function, data, destroy);
        g_source_attach(source, nullptr);
        g_source_unref(source);
    }

} // namespace

GtkBackend::GtkBackend()
    : m_loop(g_main_loop_new(nullptr, FALSE))
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{
}

GtkBackend::~GtkBackend()
{
    m_alive->store(false);
    for (guint source : m_signal_sources)
        if (source)
            g_source_remove(source);
    g_main_loop_unref(m_loop);
    m_download_feedback.reset();
    m_downloads.reset();
    if (m_web_context)
        g_object_unref(m_web_context);
}

Result<void> GtkBackend::start(AppIdentity identity, LocalContent content)
{
    m_identity = std::move(identity);
    m_local_content = std::move(content);
    // On Wayland GTK 3 can neither place a window nor read where it is, so the
    // saved place would be lost at every run: XWayland when there is one, any
    // other backend otherwise.
    gdk_set_allowed_backends("x11,*");
    // The window's class (WM_CLASS, and the application id on Wayland) is how
    // the desktop ties the window to its desktop entry and icon. GDK takes the
    // instance name from the program name when it opens the display, and sets
    // the class to the same name capitalised, so the class comes after.
    g_set_prgname(m_identity.identifier.c_str());
    if (!gtk_init_check(nullptr, nullptr))
        return fail("cannot open the display");
    // GTK has set the locale from the environment by now.
    text::use_translations(PAVO_TEXT_DOMAIN, translations_folder());
    gdk_set_program_class(m_identity.identifier.c_str());
    g_set_application_name(m_identity.name.c_str());
    if (m_identity.window_icon)
        set_default_window_icon(*m_identity.window_icon);
    // F10 would open the menu bar and never reach the page.
    g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", "", nullptr);
    auto context = make_web_context(m_identity.identifier);
    if (!context)
        return std::unexpected(context.error());
    m_web_context = *context;
    register_schemes(m_web_context, &m_local_content);
    check_spelling(m_web_context);
    m_downloads = std::make_unique<DownloadSaver>(m_web_context, [this](std::filesystem::path const& file) {
        if (m_download_saved)
            m_download_saved(file);
    });
    m_download_feedback = std::make_unique<DownloadFeedback>(m_web_context, m_platform, m_identity);
    return {};
}

void GtkBackend::post_to_main(std::function<void()> task)
{
    attach_idle(run_posted, new PostedTask { std::move(task), m_alive },
        [](gpointer data) { delete static_cast<PostedTask*>(data); });
}

Result<std::unique_ptr<Window>> GtkBackend::create_window(
    WindowSpec spec, WindowEventSink& events, bridge::BridgeSink& bridge)
{
    if (!m_web_context)
        return fail("the window system has not been started");
    auto window = GtkShellWindow::create(m_web_context, m_identity, std::move(spec), events, bridge);
    if (!window)
        return std::unexpected(window.error());
    return std::unique_ptr<Window>(std::move(*window));
}

void GtkBackend::run_loop(std::function<void()> on_ready)
{
    // A session that ends, or `kill`, asks with SIGTERM, a terminal with SIGINT
    // or SIGHUP: each ends the program as its Quit item does, so that the
    // services' exit work (the window state, the guard's socket file) is done.
    // The handlers stay until the backend goes: a second signal during that
    // work must not cut it short.
    std::ranges::transform(std::array { SIGTERM, SIGINT, SIGHUP }, m_signal_sources.begin(),
        [this](int signal) { return g_unix_signal_add(signal, quit_on_signal, this); });

    // The first idle turn of the loop is the moment it is ready.
    post_to_main([on_ready = std::move(on_ready)] {
        on_ready();
        give_back_free_heap();
    });
    if (!m_quit_requested)
        g_main_loop_run(m_loop);
}

void GtkBackend::quit_loop()
{
    // A quit that comes before the loop runs must still end it.
    m_quit_requested = true;
    g_main_loop_quit(m_loop);
}

} // namespace pavo::runtime::gtk

namespace pavo::runtime {

std::unique_ptr<Backend> make_backend()
{
    return std::make_unique<gtk::GtkBackend>();
}

} // namespace pavo::runtime
