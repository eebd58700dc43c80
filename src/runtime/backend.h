#pragma once

#include "config/icon/icon.h"
#include "runtime/bridge/bridge_sink.h"
#include "runtime/page_script.h"
#include "runtime/result.h"
#include "runtime/window_builder.h"
#include "runtime/window_event.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime {

class Platform;
class Window;

// Who the application is: the About item shows name and version; the
// identifier names the per-user folders of the web engine; task switchers show
// the icon (the toolkit's generic one when there is none).
struct AppIdentity {
    std::string name;
    std::string version;
    std::string identifier;
    std::optional<config::Icon> window_icon = std::nullopt;
    // The product's web address, which the About dialog shows.
    std::string website = {};
};

// The shell's own pages, served on its own scheme: the file at a path
// ("/index.html"), or none. Called on the main thread.
using LocalContent = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view path)>;

// Where a native window reports what happens to it. The core turns these into
// service hooks and into the end of the event loop when the last window goes.
class WindowEventSink {
public:
    virtual void window_event(Window& window, WindowEvent const& event) = 0;
    // A new document replaced the page of the window's main frame.
    virtual void page_committed(Window& window) = 0;
    // The menu bar's Quit item.
    virtual void quit_requested() = 0;

protected:
    ~WindowEventSink() = default;
};

// The platform layer under the portable core: one implementation per toolkit
// (GTK 3 + WebKitGTK here). Everything except post_to_main runs on the main thread.
class Backend {
public:
    virtual ~Backend() = default;

    // Opens the display and prepares the web engine; the event loop can run after it.
    virtual Result<void> start(AppIdentity identity, LocalContent content) = 0;

    virtual Platform& platform() = 0;

    // Safe from any thread. Tasks posted after the loop has ended never run.
    virtual void post_to_main(std::function<void()> task) = 0;

    // Told, on the main thread, of each file a download saved whole.
    virtual void on_download_saved(std::function<void(std::filesystem::path const&)>) { }

    // WindowSpec::page_scripts is the complete list, in injection order. The
    // window starts loading its address but is not shown until show(). Every
    // bridge call of its web view, by either path, goes to `bridge`.
    virtual Result<std::unique_ptr<Window>> create_window(
        WindowSpec spec, WindowEventSink& events, bridge::BridgeSink& bridge)
        = 0;

    // Runs the event loop until quit_loop; `on_ready` runs once, from inside the loop.
    virtual void run_loop(std::function<void()> on_ready) = 0;
    virtual void quit_loop() = 0;
};

// The backend this program was linked with.
std::unique_ptr<Backend> make_backend();

} // namespace pavo::runtime
