#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every text the bridge itself sends back to a page, in one place. The page's
// code may match on them, so they do not change wording lightly.
namespace pavo::runtime::bridge::errors {

// Refusals of a decoded call, in the order the dispatcher checks.
std::string not_allowed_by_acl(std::string_view full_command);
std::string plugin_not_found(std::string_view service);
std::string command_not_found(std::string_view command);
std::string missing_required_key(std::string_view command, std::string_view key);
std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason);
// The reason for an argument whose text gives a member twice; `within` is the
// JSON pointer of the member inside the argument, empty for the argument itself.
std::string repeated_member(std::string_view within);

// Refusals of a protocol request before it becomes a call.
inline constexpr std::string_view method_not_allowed = "only POST and OPTIONS are allowed";
std::string missing_header(std::string_view header);
std::string repeated_header(std::string_view header);
std::string not_a_callback_number(std::string_view header);
std::string origin_not_a_url(std::string_view reason);
std::string content_type_not_implemented(std::string_view type);
std::string body_too_large(std::size_t limit);
std::string body_unreadable();
std::string invalid_json_body(std::string_view reason);

// Refusals of a message-path text, written to the page's console.
std::string invalid_message(std::string_view reason);
std::string page_url_not_a_url(std::string_view reason);

} // namespace pavo::runtime::bridge::errors
