#pragma once

#include "config/permissions/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::runtime::bridge {

// The documents whose relay gets this run's key: a match pattern of the web
// view's user scripts ("scheme://host/path", the host maybe "*." and a
// domain, no port) for each origin the permission table grants anything to.
// A match pattern cannot name a port, so it may take in more documents than
// the table does (every port of "localhost"); those get the key in a world no
// page script reaches, and the permission table refuses their calls anyway.
std::vector<std::string> key_document_patterns(config::PermissionTable const& table);

// The match pattern for one URL pattern text of the table ("https://*.x.y/*",
// "http://localhost:3000/*"), or none for a text it cannot stand for exactly
// or more widely: that origin's pages then get the refusing key.
std::optional<std::string> match_pattern_of(std::string_view url_pattern);

} // namespace pavo::runtime::bridge
