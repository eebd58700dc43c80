/*
 * Words the refusals a page gets to read, mostly by handing fixed fragments and the caller's
 * pieces to one concatenating helper. Pieces go in as given, neither quoted nor shortened, and the
 * result is a string of its own, so the views passed in need to last only for the call. Texts that
 * take a reason end with it, so the result of one function can be the last piece of another.
 */
#include "runtime/bridge/errors.h"

namespace pavo::runtime::bridge::errors {
namespace {

    std::string join(std::initializer_list<std::string_view> parts)
    {
        std::string text;
        for (auto part : parts)
            text.append(part);
        return text;
    }

} // namespace

std::string not_allowed_by_acl(std::string_view full_command)
{
    return join({ "Command ", full_command, " not allowed by ACL" });
}

std::string plugin_not_found(std::string_view service)
{
    return join({ "plugin ", service, " not found" });
}

std::string command_not_found(std::string_view command)
{
    return join({ "Command ", command, " not found" });
}

std::string missing_required_key(std::string_view command, std::string_view key)
{
    return join({ "command ", command, " missing required key ", key });
}

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason)
{
    return join({ "invalid args `", key, "` for command `", command, "`: ", reason });
}

// Fits as the reason given to invalid_args. The empty case names no field, since the argument's
// key already stands in front of the reason there.
std::string repeated_member(std::string_view within)
{
    if (within.empty())
        return "given more than once";
    // "/schedule/at/date" reads as `schedule.at.date`, pointer escapes undone.
    std::string field;
    // Starts past the leading slash, which would otherwise put a dot in front. Each escape is
    // undone in one pass that consumes both its characters, so "~01" gives "~1" and is not read
    // again as a slash.
    for (std::size_t i = 1; i < within.size(); ++i) {
        if (within[i] == '/')
            field += '.';
        else if (within[i] == '~' && i + 1 < within.size())
            field += within[++i] == '1' ? '/' : '~';
        else
            field += within[i];
    }
    return join({ "the field `", field, "` is given more than once" });
}

std::string missing_header(std::string_view header)
{
    return join({ "missing ", header, " header" });
}

std::string repeated_header(std::string_view header)
{
    return join({ "the ", header, " header is given more than once" });
}

std::string not_a_callback_number(std::string_view header)
{
    return join({ "the ", header, " header is not a decimal callback identifier" });
}

std::string origin_not_a_url(std::string_view reason)
{
    return join({ "the Origin header is not a valid URL: ", reason });
}

std::string content_type_not_implemented(std::string_view type)
{
    return join({ "content type ", type, " is not implemented" });
}

std::string body_unreadable()
{
    return "the request body cannot be read";
}

std::string body_too_large(std::size_t limit)
{
    // The temporary string from to_string lives until the end of this full expression, so the view
    // of it is still valid while join copies.
    return join({ "the request body is larger than ", std::to_string(limit), " bytes" });
}

std::string invalid_json_body(std::string_view reason)
{
    return join({ "the request body is not valid JSON: ", reason });
}

std::string invalid_message(std::string_view reason)
{
    return join({ "invalid bridge message: ", reason });
}

std::string page_url_not_a_url(std::string_view reason)
{
    return join({ "the page's address is not a valid URL: ", reason });
}

} // namespace pavo::runtime::bridge::errors
