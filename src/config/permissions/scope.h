#pragma once

#include "web/glob.h"

#include <optional>
#include <string>
#include <vector>

namespace pavo::config {

// One scope object of a service: a URL glob, and the application a URL may be
// opened with (absent: only calls that name no application).
struct ScopeEntry {
    web::Glob url;
    std::optional<std::string> app;
};

// What a service may act on beyond its commands; deny entries win.
struct ServiceScope {
    std::vector<ScopeEntry> allow;
    std::vector<ScopeEntry> deny;
};

enum class ScopeVerdict { Allowed, Refused };

// The opener's check before it opens `url`: matched by an allow entry and by
// no deny entry. "*" in an entry stands for any run of characters.
ScopeVerdict check_url_scope(ServiceScope const& scope, std::string_view url, std::optional<std::string_view> app);

} // namespace pavo::config
