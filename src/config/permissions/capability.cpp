/*
 * Builds the application's one grant, taking the remote host names from the product constants.
 */
#include "config/permissions/capability.h"

#include "config/product.h"

namespace pavo::config {

Capability default_capability()
{
    using namespace std::string_literals;
    return {
        .identifier = "default",
        .windows = {"main"},
        .webviews = {},
        .local = LocalContent::Granted,
        .remote_urls = {
            "https://"s + std::string(product::production_host) + "/*",
            "https://"s + std::string(product::web_domain) + "/*",
            "https://*."s + std::string(product::preview_domain) + "/*",
            "http://localhost:3000/*",
        },
        .permissions = {"core:default", "notification:default", "opener:default"},
    };
}

} // namespace pavo::config
