/*
 * Turns a launch's directory and arguments into one flat message and back. make_handover first
 * makes the text valid UTF-8, encode_handover joins it with zero bytes, and decode_handover splits
 * it at the first pair of them.
 */
#include "runtime/services/single_instance/handover.h"

#include "web/utf8.h"

namespace pavo::runtime::single_instance {

namespace {
    // The length is given because a view built from the literal alone would stop at the first zero
    // byte and be empty.
    constexpr std::string_view separator { "\0\0", 2 };
}

std::string encode_handover(Handover const& handover)
{
    // Counts one zero byte per argument, one more than the joins need.
    std::size_t size = handover.working_directory.size() + separator.size() + handover.arguments.size();
    for (auto const& argument : handover.arguments)
        size += argument.size();
    std::string message;
    message.reserve(size);
    message.append(handover.working_directory);
    message.append(separator);
    for (std::size_t i = 0; i < handover.arguments.size(); ++i) {
        if (i > 0)
            message.push_back('\0');
        message.append(handover.arguments[i]);
    }
    return message;
}

std::optional<Handover> decode_handover(std::string_view message)
{
    if (!web::is_valid_utf8(message))
        return std::nullopt;

    Handover handover;
    std::string_view argument_text;
    if (auto const split = message.find(separator); split != std::string_view::npos) {
        handover.working_directory = message.substr(0, split);
        argument_text = message.substr(split + separator.size());
    }
    // Runs at least once, so empty text gives one empty argument, and "a\0\0b" gives "a", "" and
    // "b".
    for (;;) {
        auto const end = argument_text.find('\0');
        handover.arguments.emplace_back(argument_text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        argument_text.remove_prefix(end + 1);
    }
    return handover;
}

Handover make_handover(std::string_view working_directory, std::span<std::string const> arguments)
{
    Handover handover;
    if (web::is_valid_utf8(working_directory))
        handover.working_directory = working_directory;
    handover.arguments.reserve(arguments.size());
    for (auto const& argument : arguments)
        handover.arguments.push_back(web::utf8_sanitize(argument));
    return handover;
}

} // namespace pavo::runtime::single_instance
