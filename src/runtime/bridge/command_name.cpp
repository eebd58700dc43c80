/*
 * Splits a command name without copying, so the text behind `full` must outlive the result.
 */
#include "runtime/bridge/command_name.h"

namespace pavo::runtime::bridge {

CommandName parse_command_name(std::string_view full)
{
    constexpr std::string_view prefix = "plugin:";
    if (!full.starts_with(prefix))
        return AppCommand { full };
    std::string_view rest = full.substr(prefix.size());
    auto const bar = rest.find('|');
    if (bar == std::string_view::npos)
        return ServiceCommand { rest, {} };
    std::string_view command = rest.substr(bar + 1);
    // With no second bar, find gives npos and the whole rest stays: "get|x" and "get" both yield
    // "get".
    command = command.substr(0, command.find('|'));
    return ServiceCommand { rest.substr(0, bar), command };
}

} // namespace pavo::runtime::bridge
