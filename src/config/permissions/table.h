#pragma once

#include "config/permissions/scope.h"
#include "web/glob.h"
#include "web/url.h"
#include "web/url_pattern.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pavo::config {

struct LocalOrigin { };
struct RemoteOrigin {
    web::UrlPattern pattern;
    std::string source;
};
// Where a grant applies: the application's own embedded pages, or remote pages
// whose URL matches a pattern.
using GrantContext = std::variant<LocalOrigin, RemoteOrigin>;

struct CommandGrant {
    GrantContext context;
    std::vector<web::Glob> windows;
    std::vector<web::Glob> webviews;
    std::optional<std::uint64_t> scope; // key into PermissionTable::command_scopes
};

// The page making a bridge call: one of the application's embedded pages, or a
// remote page with the URL the bridge takes for the caller.
struct LocalPage { };
struct RemotePage {
    web::Url const& url;
};
using CallingPage = std::variant<LocalPage, RemotePage>;

enum class AppPermissions { Undefined, Defined };

// The grants selected for one call; they all outlive the table's reader.
using SelectedGrants = std::vector<CommandGrant const*>;

// Who may call which bridge command, resolved when the program starts and
// never changed afterwards.
struct PermissionTable {
    using Grants = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

    Grants allowed;
    Grants denied;
    std::map<std::uint64_t, ServiceScope> command_scopes;
    std::map<std::string, ServiceScope, std::less<>> service_scopes;
    AppPermissions app_permissions = AppPermissions::Undefined;

    // The grants that let `command` run for this caller, or nothing when the
    // call is refused.
    std::optional<SelectedGrants> check_command(
        std::string_view command, std::string_view window, std::string_view webview, CallingPage const& page) const;

    ServiceScope const* service_scope(std::string_view service) const;

    // Whether any command is granted to this page in this window: the pages
    // the application counts as its own, as opposed to a provider's.
    bool grants_any(std::string_view window, std::string_view webview, CallingPage const& page) const;
};

} // namespace pavo::config
