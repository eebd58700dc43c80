#include "runtime/gtk/desktop_notifications.h"

#include "runtime/gtk/callback_guard.h"
#include "runtime/notification_text.h"

#include <libnotify/notify.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace pavo::runtime::gtk {
namespace {

    // How long a worker waits for the server to take a notification. A server
    // that has not answered by then is unlikely to; meanwhile the worker could
    // be running bridge commands.
    constexpr auto delivery_wait = std::chrono::seconds(10);
    // How long the end of the process waits for the notification thread.
    constexpr auto exit_wait = std::chrono::seconds(2);

    // The freedesktop action that a click on the notification's body invokes.
    constexpr char const* default_action = "default";

    struct Delivery {
        DesktopNotification notification;
        NotificationActivated on_activated;

        std::mutex mutex;
        std::condition_variable settled;
        bool done = false;
        // The caller stopped waiting: the notification is stale, and dropped
        // if it has not gone out yet.
        bool abandoned = false;
        Result<void> result;

        void finish(Result<void> outcome)
        {
            std::lock_guard lock(mutex);
            result = std::move(outcome);
            done = true;
            settled.notify_all();
        }

        bool is_abandoned()
        {
            std::lock_guard lock(mutex);
            return abandoned;
        }
    };

    // Whether the server reads a body as markup, as most desktops' servers do.
    // Asked at each delivery: the server may have been replaced since the
    // last. A server that does not answer is taken to read markup, so that
    // the page's text is never read as tags; the worst is an entity shown.
    bool server_reads_markup()
    {
        GList* caps = notify_get_server_caps();
        if (!caps)
            return true;
        bool markup = false;
        for (GList* cap = caps; cap; cap = cap->next) {
            if (g_strcmp0(static_cast<char const*>(cap->data), "body-markup") == 0)
                markup = true;
        }
        g_list_free_full(caps, g_free);
        return markup;
    }

    void on_clicked(NotifyNotification*, char*, gpointer data)
    {
        guarded([data] {
            auto const& on_activated = *static_cast<NotificationActivated*>(data);
            if (on_activated)
                on_activated();
        });
    }

    void forget_activation(gpointer data)
    {
        delete static_cast<NotificationActivated*>(data);
    }

    // libnotify is still inside its signal handler: the release waits for the
    // next turn of the thread's loop.
    void on_closed(NotifyNotification* notification, gpointer)
    {
        GSource* release = g_idle_source_new();
        g_source_set_callback(
            release,
            [](gpointer object) -> gboolean {
                g_object_unref(object);
                return G_SOURCE_REMOVE;
            },
            notification, nullptr);
        g_source_attach(release, g_main_context_get_thread_default());
        g_source_unref(release);
    }

} // namespace

struct DesktopNotifications::Thread {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::atomic<bool> stopping = false;

    // The one-time set-up of libnotify, on this thread; its outcome is kept.
    std::once_flag initialised;
    bool usable = false;

    std::mutex mutex;
    std::condition_variable ended;
    bool has_ended = false;

    ~Thread()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void run()
    {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        if (notify_is_initted())
            notify_uninit();
        g_main_context_pop_thread_default(context);
        std::lock_guard lock(mutex);
        has_ended = true;
        ended.notify_all();
    }

    void deliver(Delivery& delivery)
    {
        if (stopping || delivery.is_abandoned()) {
            delivery.finish(fail("the notification was dropped before it went out"));
            return;
        }
        DesktopNotification const& n = delivery.notification;
        std::call_once(initialised, [&] { usable = notify_init(n.app_name.c_str()); });
        if (!usable) {
            delivery.finish(fail("the notification client could not be set up"));
            return;
        }

        // The summary is plain text on every server; the body, page text too,
        // is escaped where the server would read it as markup.
        std::string const body = server_reads_markup() ? escape_markup(n.body) : n.body;
        NotifyNotification* shown = notify_notification_new(n.summary.c_str(), body.c_str(), n.app_icon.c_str());
        notify_notification_set_app_name(shown, n.app_name.c_str());
        notify_notification_set_hint(shown, "desktop-entry", g_variant_new_string(n.desktop_entry.c_str()));
        if (n.sound_name)
            notify_notification_set_hint(shown, "sound-name", g_variant_new_string(n.sound_name->c_str()));
        else
            notify_notification_set_hint(shown, "suppress-sound", g_variant_new_boolean(TRUE));
        if (delivery.on_activated) {
            notify_notification_add_action(shown, default_action, "Show", on_clicked,
                new NotificationActivated(std::move(delivery.on_activated)), forget_activation);
        }
        // Held until the server reports the notification closed: a click
        // arrives only while libnotify still has it.
        g_signal_connect(shown, "closed", G_CALLBACK(on_closed), nullptr);

        GError* error = nullptr;
        if (notify_notification_show(shown, &error)) {
            delivery.finish({});
            return;
        }
        std::string message = error ? error->message : "the notification server refused the notification";
        g_clear_error(&error);
        g_object_unref(shown);
        delivery.finish(fail(std::move(message)));
    }

    void stop()
    {
        stopping = true;
        g_main_context_invoke(
            context,
            [](gpointer running) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(running));
                return G_SOURCE_REMOVE;
            },
            loop);
    }
};

DesktopNotifications::~DesktopNotifications()
{
    if (!m_thread)
        return;
    m_thread->stop();
    std::unique_lock lock(m_thread->mutex);
    m_thread->ended.wait_for(lock, exit_wait, [this] { return m_thread->has_ended; });
}

Result<void> DesktopNotifications::show(DesktopNotification notification, NotificationActivated on_activated)
{
    std::call_once(m_started, [this] {
        m_thread = std::make_shared<Thread>();
        // Detached: it ends with its loop, and owns what it uses.
        std::thread([thread = m_thread] { thread->run(); }).detach();
    });

    auto delivery = std::make_shared<Delivery>();
    delivery->notification = std::move(notification);
    delivery->on_activated = std::move(on_activated);

    struct Task {
        std::shared_ptr<Thread> thread;
        std::shared_ptr<Delivery> delivery;
    };
    g_main_context_invoke_full(
        m_thread->context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            guarded([data] {
                auto* task = static_cast<Task*>(data);
                task->thread->deliver(*task->delivery);
            });
            return G_SOURCE_REMOVE;
        },
        new Task { m_thread, delivery }, [](gpointer data) { delete static_cast<Task*>(data); });

    std::unique_lock lock(delivery->mutex);
    if (!delivery->settled.wait_for(lock, delivery_wait, [&] { return delivery->done; })) {
        delivery->abandoned = true;
        return fail("the notification server did not answer in time");
    }
    return std::move(delivery->result);
}

} // namespace pavo::runtime::gtk
