#include "shell/service_setup.h"

#include "runtime/services/core/app/app_service.h"
#include "runtime/services/core/event/event_service.h"
#include "runtime/services/core/image/image_service.h"
#include "runtime/services/core/menu/menu_service.h"
#include "runtime/services/core/path/path_service.h"
#include "runtime/services/core/resources/resources_service.h"
#include "runtime/services/core/webview/webview_service.h"
#include "runtime/services/core/window/window_service.h"
#include "runtime/services/notification/notification_service.h"
#include "runtime/services/opener/opener_service.h"
#include "runtime/services/single_instance/single_instance_service.h"
#include "runtime/services/window_state/window_state_service.h"
#include "shell/bring_main_window_forward.h"

namespace pavo::shell {

std::vector<std::unique_ptr<runtime::Service>> make_services()
{
    std::vector<std::unique_ptr<runtime::Service>> services;
    services.push_back(std::make_unique<runtime::single_instance::SingleInstanceService>(
        [](runtime::App& app, runtime::single_instance::Handover const&) { bring_main_window_forward(app); }));
    services.push_back(std::make_unique<runtime::window_state::WindowStateService>());
    services.push_back(std::make_unique<runtime::opener::OpenerService>());
    // A click on a notification brings the window forward, as it does on macOS.
    services.push_back(std::make_unique<runtime::notification::NotificationService>(
        [](runtime::App& app) { bring_main_window_forward(app); }));
    // The window shell's own services, after the shell's.
    services.push_back(std::make_unique<runtime::app::AppService>());
    services.push_back(std::make_unique<runtime::event::EventService>());
    services.push_back(std::make_unique<runtime::path::PathService>());
    services.push_back(std::make_unique<runtime::webview::WebviewService>());
    services.push_back(std::make_unique<runtime::window::WindowService>());
    // What a page makes (images, menus) lives in the resource table until
    // the page goes. No tray service: this build shows no tray icon.
    services.push_back(std::make_unique<runtime::resources::ResourcesService>());
    services.push_back(std::make_unique<runtime::image::ImageService>());
    services.push_back(std::make_unique<runtime::menu::MenuService>());
    return services;
}

} // namespace pavo::shell
