#include "runtime/app_core.h"

#include "base/fatal.h"
#include "config/shell_context.h"
#include "runtime/app.h"
#include "runtime/bridge/dispatcher.h"
#include "runtime/service.h"
#include "runtime/window.h"
#include "runtime/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <string_view>
#include <utility>
#include <variant>

namespace pavo::runtime {
namespace {

    class AppCore final : public App, public RunningApp, private WindowEventSink {
    public:
        explicit AppCore(AppParts parts)
            : m_parts(std::move(parts))
            , m_workers(WorkerPool::default_thread_count())
            , m_dispatcher(*this, m_parts.keys)
        {
            for (auto const& service : m_parts.services)
                m_services_by_name.emplace_back(service->name(), service.get());
            std::ranges::stable_sort(m_services_by_name, {}, &NamedService::first);
        }

        ~AppCore() override
        {
            // Windows first: their native parts report to this object until they go.
            m_windows.clear();
            m_closed_windows.clear();
        }

        Result<void> start()
        {
            for (auto& service : m_parts.services) {
                if (auto started = service->setup(*this); !started)
                    return std::unexpected(started.error());
            }
            // The record lives as long as the app, and with it the assets.
            auto const* assets = m_parts.context ? &m_parts.context->assets : nullptr;
            // A file the user asked to download is theirs to hand to the page.
            m_parts.backend->on_download_saved([this](std::filesystem::path const& file) { handed_files().add(file); });
            return m_parts.backend->start(m_parts.identity,
                [assets](std::string_view path) { return assets ? assets->get_asset(path) : std::nullopt; });
        }

        int run() override
        {
            m_parts.backend->run_loop([this] { run_setup(); });
            // Last registered, first to finish, as teardown goes: the window
            // state is written before the single-instance guard lets a new
            // launch in, so that launch reads it.
            for (auto& service : std::views::reverse(m_parts.services))
                service->on_exit(*this);
            m_windows.clear();
            m_closed_windows.clear();
            return 0;
        }

        Window* window(std::string_view label) override
        {
            auto found = std::ranges::find_if(m_windows, [&](auto const& window) { return window->label() == label; });
            return found == m_windows.end() ? nullptr : found->get();
        }

        std::vector<std::string> window_labels() const override
        {
            std::vector<std::string> labels;
            for (auto const& window : m_windows)
                labels.push_back(window->label());
            return labels;
        }

        Result<Window*> create_window(WindowSpec spec) override
        {
            if (window(spec.label))
                return fail("a window with label \"" + spec.label + "\" already exists");

            std::vector<PageScript> scripts = m_parts.leading_scripts;
            for (auto const& service : m_parts.services)
                std::ranges::move(service->page_scripts(), std::back_inserter(scripts));
            std::ranges::move(spec.page_scripts, std::back_inserter(scripts));
            spec.page_scripts = std::move(scripts);

            auto created = m_parts.backend->create_window(std::move(spec), *this, m_dispatcher);
            if (!created)
                return std::unexpected(created.error());
            Window* window = created->get();
            m_windows.push_back(std::move(*created));
            for (auto& service : m_parts.services)
                service->on_window_ready(*this, *window);
            // Shown only now, so that it appears with the place and size the
            // services gave it instead of jumping there. A service may have
            // shown it already.
            (void)window->show();
            return window;
        }

        // Every bridge call looks its service up: one search of a small sorted
        // array, not a virtual call on every service.
        Service* service(std::string_view name) override
        {
            auto const found = std::ranges::lower_bound(m_services_by_name, name, {}, &NamedService::first);
            return found != m_services_by_name.end() && found->first == name ? found->second : nullptr;
        }

        Platform& platform() override { return m_parts.backend->platform(); }

        config::ShellContext const& context() const override
        {
            if (!m_parts.context)
                fatal("the application was built without its configuration record");
            return *m_parts.context;
        }

        void post_to_main(std::function<void()> task) override { m_parts.backend->post_to_main(std::move(task)); }
        void spawn(std::function<void()> task) override { m_workers.spawn(std::move(task)); }
        void quit() override { m_parts.backend->quit_loop(); }

        [[noreturn]] void end_process(int status) override
        {
            std::fflush(nullptr);
            std::_Exit(status);
        }

    private:
        void run_setup()
        {
            if (!m_parts.setup)
                return;
            auto setup = std::exchange(m_parts.setup, nullptr);
            if (auto done = setup(*this); !done)
                fatal("Failed to setup app: error encountered during setup hook: " + done.error().message);
        }

        void window_event(Window& window, WindowEvent const& event) override
        {
            // Before any service hears of it: a page that reads a file on
            // hearing of the drop must find it handed over.
            if (auto const* dropped = std::get_if<FileDropped>(&event))
                for (auto const& path : dropped->paths)
                    handed_files().add(path);
            for (auto& service : m_parts.services)
                service->on_window_event(*this, window, event);
            if (!std::holds_alternative<WindowDestroyed>(event))
                return;

            // The native window is still inside its own destroy handler: keep the
            // object alive until the loop comes back to us.
            auto gone = std::ranges::find_if(m_windows, [&](auto const& owned) { return owned.get() == &window; });
            if (gone != m_windows.end()) {
                m_closed_windows.push_back(std::move(*gone));
                m_windows.erase(gone);
                m_parts.backend->post_to_main([this] { m_closed_windows.clear(); });
            }
            // No window left: the program has nothing more to show.
            if (m_windows.empty())
                m_parts.backend->quit_loop();
        }

        void page_committed(Window& window) override
        {
            for (auto& service : m_parts.services)
                service->on_page_committed(*this, window);
        }

        void quit_requested() override { quit(); }

        using NamedService = std::pair<std::string_view, Service*>;

        AppParts m_parts;
        std::vector<NamedService> m_services_by_name;
        std::vector<std::unique_ptr<Window>> m_windows;
        std::vector<std::unique_ptr<Window>> m_closed_windows;
        WorkerPool m_workers;
        bridge::Dispatcher m_dispatcher;
    };

} // namespace

Result<std::unique_ptr<RunningApp>> start_app(AppParts parts)
{
    auto app = std::make_unique<AppCore>(std::move(parts));
    if (auto started = app->start(); !started)
        return std::unexpected(started.error());
    return std::unique_ptr<RunningApp>(std::move(app));
}

} // namespace pavo::runtime
