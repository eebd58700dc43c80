#include "runtime/services/opener/opener_service.h"

#include "runtime/app.h"
#include "runtime/platform.h"

namespace pavo::runtime::opener {

Result<void> OpenerService::setup(App& app)
{
    m_platform = &app.platform();
    return {};
}

Result<void> OpenerService::open_url(std::string const& url, std::optional<std::string> const& with)
{
    if (!m_platform)
        return fail("the opener has not been started");
    if (with)
        return fail("opening with a chosen application is not available");
    return m_platform->open_url(url);
}

} // namespace pavo::runtime::opener
