#include "runtime/app.h"
#include "runtime/app_core.h"
#include "runtime/fake_backend.h"
#include "runtime/service.h"
#include "runtime/window_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pavo::runtime {
namespace {

    using test::FakeBackend;

    std::string describe(WindowEvent const& event)
    {
        struct {
            std::string operator()(WindowMoved const&) const { return "moved"; }
            std::string operator()(WindowResized const&) const { return "resized"; }
            std::string operator()(WindowCloseRequested const&) const { return "close requested"; }
            std::string operator()(WindowDestroyed const&) const { return "destroyed"; }
            std::string operator()(WindowFocusChanged const&) const { return "focus"; }
            std::string operator()(WindowScaleChanged const&) const { return "scale"; }
            std::string operator()(WindowThemeChanged const&) const { return "theme"; }
            std::string operator()(FileDragEntered const&) const { return "drag enter"; }
            std::string operator()(FileDragMoved const&) const { return "drag over"; }
            std::string operator()(FileDropped const&) const { return "drop"; }
            std::string operator()(FileDragLeft const&) const { return "drag leave"; }
        } visitor;
        return std::visit(visitor, event);
    }

    // Writes every hook call into the shared log, so order across services shows.
    class RecordingService final : public Service {
    public:
        RecordingService(std::string name, std::vector<std::string>& log, std::string setup_error = {})
            : m_name(std::move(name))
            , m_log(log)
            , m_setup_error(std::move(setup_error))
        {
        }

        std::string_view name() const override { return m_name; }
        Result<void> setup(App&) override
        {
            m_log.push_back(m_name + " setup");
            if (!m_setup_error.empty())
                return fail(m_setup_error);
            return {};
        }
        std::vector<PageScript> page_scripts() const override { return { PageScript { m_name + " script" } }; }
        void on_window_ready(App&, Window& window) override { m_log.push_back(m_name + " ready " + window.label()); }
        void on_window_event(App& app, Window& window, WindowEvent const& event) override
        {
            m_log.push_back(m_name + " " + describe(event) + " " + window.label());
            // Services query the window from their hooks: it must still be found
            // while it is being destroyed.
            if (std::holds_alternative<WindowDestroyed>(event) && app.window(window.label()) == nullptr)
                m_log.push_back(m_name + " lost the window too early");
        }
        void on_exit(App& app) override
        {
            m_log.push_back(m_name + " exit, windows: " + std::string(app.window("main") ? "main" : "none"));
        }

    private:
        std::string m_name;
        std::vector<std::string>& m_log;
        std::string m_setup_error;
    };

    web::Url address(std::string_view text)
    {
        return web::Url::parse(text).value();
    }

    struct Fixture {
        FakeBackend::Record backend;
        std::vector<std::string> log;

        AppParts parts(SetupStep setup, std::vector<std::string> failing = {})
        {
            AppParts parts;
            parts.backend = std::make_unique<FakeBackend>(backend);
            parts.identity = AppIdentity { "Pavo", "0.1.0", "ai.pavo.desktop" };
            parts.leading_scripts = { PageScript { "bridge script" }, PageScript { "page-api script" } };
            for (std::string name : { "first", "second", "third" }) {
                bool const fails = std::ranges::find(failing, name) != failing.end();
                parts.services.push_back(std::make_unique<RecordingService>(name, log, fails ? name + " broke" : ""));
            }
            parts.setup = std::move(setup);
            return parts;
        }
    };

    TEST(AppCore, StartsServicesInOrderThenTheBackend)
    {
        Fixture fixture;
        auto app = start_app(fixture.parts(nullptr));
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(fixture.log, (std::vector<std::string> { "first setup", "second setup", "third setup" }));
        EXPECT_EQ(fixture.backend.log, (std::vector<std::string> { "backend start Pavo" }));
    }

    TEST(AppCore, AFailingServiceStopsStartUpBeforeLaterServicesAndTheBackend)
    {
        Fixture fixture;
        auto app = start_app(fixture.parts(nullptr, { "second" }));
        ASSERT_FALSE(app.has_value());
        EXPECT_EQ(app.error().message, "second broke");
        EXPECT_EQ(fixture.log, (std::vector<std::string> { "first setup", "second setup" }));
        EXPECT_TRUE(fixture.backend.log.empty());
    }

    TEST(AppCore, ABackendThatCannotStartIsAStartUpError)
    {
        Fixture fixture;
        fixture.backend.start_error = "cannot open the display";
        auto app = start_app(fixture.parts(nullptr));
        ASSERT_FALSE(app.has_value());
        EXPECT_EQ(app.error().message, "cannot open the display");
    }

    TEST(AppCore, WindowGetsLeadingThenServiceThenItsOwnScriptsAndServicesHearOfIt)
    {
        Fixture fixture;
        std::vector<std::string> sources;
        std::string title;
        auto app = start_app(fixture.parts([&](App& running) -> Result<void> {
            WindowBuilder builder(running, "main", address("http://localhost:3000"));
            builder.title("Pavo")
                .page_script("rewrite", ScriptFrames::MainFrameOnly)
                .page_script("pill", ScriptFrames::MainFrameOnly);
            auto window = std::move(builder).build();
            if (!window)
                return std::unexpected(window.error());
            EXPECT_EQ(running.window("main"), *window);
            EXPECT_EQ(running.window("other"), nullptr);
            for (auto const& script : fixture.backend.specs.at(0).page_scripts)
                sources.push_back(script.source);
            title = fixture.backend.specs.at(0).title;
            running.quit();
            return {};
        }));
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ((*app)->run(), 0);

        EXPECT_EQ(sources,
            (std::vector<std::string> { "bridge script", "page-api script", "first script", "second script",
                "third script", "rewrite", "pill" }));
        EXPECT_EQ(title, "Pavo");
        EXPECT_EQ(fixture.log,
            (std::vector<std::string> { "first setup", "second setup", "third setup", "first ready main",
                "second ready main", "third ready main", "third exit, windows: main", "second exit, windows: main",
                "first exit, windows: main" }));
    }

    TEST(AppCore, ASecondWindowWithTheSameLabelIsRefused)
    {
        Fixture fixture;
        std::string refusal;
        auto app = start_app(fixture.parts([&](App& running) -> Result<void> {
            EXPECT_TRUE(WindowBuilder(running, "main", address("http://localhost:3000")).build().has_value());
            auto second = WindowBuilder(running, "main", address("http://localhost:3000")).build();
            EXPECT_FALSE(second.has_value());
            if (!second)
                refusal = second.error().message;
            running.quit();
            return {};
        }));
        ASSERT_TRUE(app.has_value());
        (*app)->run();
        EXPECT_EQ(refusal, "a window with label \"main\" already exists");
        EXPECT_EQ(fixture.backend.windows.size(), 1u);
    }

    TEST(AppCore, ClosingTheLastWindowEndsTheLoopAndRunsExitHooksLastRegisteredFirst)
    {
        Fixture fixture;
        auto app = start_app(fixture.parts([&](App& running) -> Result<void> {
            EXPECT_TRUE(WindowBuilder(running, "main", address("http://localhost:3000")).build().has_value());
            running.post_to_main([&] { fixture.backend.windows[0]->user_closes(); });
            return {};
        }));
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ((*app)->run(), 0);

        std::vector<std::string> after_ready(fixture.log.begin() + 6, fixture.log.end());
        EXPECT_EQ(after_ready,
            (std::vector<std::string> { "first close requested main", "second close requested main",
                "third close requested main", "first destroyed main", "second destroyed main", "third destroyed main",
                "third exit, windows: none", "second exit, windows: none", "first exit, windows: none" }));
        EXPECT_EQ(fixture.backend.log.back(), "loop ended");
    }

    TEST(AppCore, SetupStepRunsOnceInsideTheLoop)
    {
        Fixture fixture;
        int runs = 0;
        auto app = start_app(fixture.parts([&](App& running) -> Result<void> {
            ++runs;
            EXPECT_TRUE(fixture.backend.loop_ran);
            running.quit();
            return {};
        }));
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(runs, 0);
        (*app)->run();
        EXPECT_EQ(runs, 1);
    }

    TEST(AppCoreDeathTest, AFailedSetupStepPrintsTheShellMessageAndAborts)
    {
        EXPECT_DEATH(
            {
                Fixture fixture;
                auto app = start_app(fixture.parts([](App&) -> Result<void> { return fail("no web view"); }));
                (*app)->run();
            },
            "^Failed to setup app: error encountered during setup hook: no web view\n");
    }

    // A service type that names itself, as every real service does; none of this
    // type is registered, though a service of another type has its name.
    struct Named final : Service {
        static constexpr std::string_view service_name = "third";
        std::string_view name() const override { return service_name; }
    };

    TEST(AppCore, ServicesAreFoundByName)
    {
        Fixture fixture;
        auto app = start_app(fixture.parts([](App& running) -> Result<void> {
            EXPECT_NE(running.service("second"), nullptr);
            EXPECT_EQ(running.service("second")->name(), "second");
            EXPECT_EQ(running.service("missing"), nullptr);
            EXPECT_EQ(running.service_as<Named>(), nullptr) << "the service under that name is of another type";
            running.quit();
            return {};
        }));
        ASSERT_TRUE(app.has_value());
        (*app)->run();
    }

} // namespace
} // namespace pavo::runtime
