// Sends notifications through the GTK platform's notification client, as the
// notification service's workers do, for the end-to-end tests of delivery.
//
//   notification_send <count> <summary> <body> <sound or -> [--wait-click]
//
// Prints "shown" or "failed: <reason>" per notification, each sent from a
// thread of its own; with --wait-click, then "clicked" once the user clicks
// one (at most 60 s). Exits 0 unless its arguments are wrong.
#include "runtime/gtk/gtk_platform.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    using namespace pavo::runtime;
    if (argc < 5)
        return 2;
    int const count = std::atoi(argv[1]);
    bool const wait_click = argc > 5 && std::string_view(argv[5]) == "--wait-click";

    std::mutex mutex;
    std::condition_variable clicked;
    bool was_clicked = false;
    {
        gtk::GtkPlatform platform;
        std::vector<std::thread> senders;
        for (int i = 0; i < count; ++i) {
            senders.emplace_back([&] {
                DesktopNotification notification {
                    .app_name = "Pavo",
                    .desktop_entry = "ai.pavo.desktop",
                    .app_icon = "ai.pavo.desktop",
                    .summary = argv[2],
                    .body = argv[3],
                    .sound_name = std::string_view(argv[4]) == "-" ? std::nullopt : std::optional<std::string>(argv[4]),
                };
                auto const shown = platform.show_notification(std::move(notification), [&] {
                    std::lock_guard lock(mutex);
                    was_clicked = true;
                    clicked.notify_all();
                });
                std::lock_guard lock(mutex);
                std::printf("%s\n", shown ? "shown" : ("failed: " + shown.error().message).c_str());
                std::fflush(stdout);
            });
        }
        for (auto& sender : senders)
            sender.join();
        if (wait_click) {
            std::unique_lock lock(mutex);
            if (clicked.wait_for(lock, std::chrono::seconds(60), [&] { return was_clicked; }))
                std::printf("clicked\n");
            std::fflush(stdout);
        }
    }
    std::printf("ended\n");
    return 0;
}
