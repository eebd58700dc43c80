/*
 * Answers from constants fixed by the build, turning an empty bundle type into none so callers
 * never see empty text.
 */
#include "runtime/services/core/app/app_service.h"

namespace pavo::runtime::app {

std::optional<std::string_view> AppService::bundle_type()
{
    constexpr std::string_view built_as = PAVO_BUNDLE_TYPE;
    if (built_as.empty())
        return std::nullopt;
    return built_as;
}

std::string_view AppService::shell_version()
{
    return PAVO_RUNTIME_VERSION;
}

} // namespace pavo::runtime::app
