#pragma once

#include <string_view>
#include <variant>

namespace pavo::runtime::bridge {

// "plugin:<service>|<command>": a command of a registered service.
struct ServiceCommand {
    std::string_view service;
    std::string_view command;
};

// Any other name: a command of the application itself.
struct AppCommand {
    std::string_view name;
};

using CommandName = std::variant<ServiceCommand, AppCommand>;

// Views into `full`. The service is the text between "plugin:" and the first
// "|", the command the text after it up to the next "|"; anything after a
// second "|" is ignored, and a name without "|" has an empty command.
CommandName parse_command_name(std::string_view full);

} // namespace pavo::runtime::bridge
