/*
 * Derives from the permission table the list of match patterns for documents that get the granting
 * key. Each grant's origin is turned into one pattern, a local one into a fixed pattern for the
 * shell's scheme and a remote one by rewriting its URL pattern text; texts that cannot be
 * rewritten add nothing.
 */
#include "runtime/bridge/key_documents.h"

#include "runtime/bridge/origin.h"

#include <algorithm>

namespace pavo::runtime::bridge {
namespace {

    // Capitals, brackets and any further asterisk fail here, so a host such as "a.*.com" yields no
    // pattern.
    bool plain_host(std::string_view host)
    {
        return !host.empty() && std::ranges::all_of(host, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        });
    }

} // namespace

std::optional<std::string> match_pattern_of(std::string_view url_pattern)
{
    auto const separator = url_pattern.find("://");
    if (separator == std::string_view::npos)
        return std::nullopt;
    std::string_view const scheme = url_pattern.substr(0, separator);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    std::string_view rest = url_pattern.substr(separator + 3);
    auto const path_start = rest.find('/');
    std::string_view host = rest.substr(0, path_start);
    std::string_view const path = path_start == std::string_view::npos ? "/*" : rest.substr(path_start);
    // Only the path that takes every page: any other may hold pattern syntax
    // that a match pattern reads otherwise.
    if (path != "/*")
        return std::nullopt;
    if (auto const colon = host.find(':'); colon != std::string_view::npos) {
        auto const port = host.substr(colon + 1);
        if (port.empty() || !std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        host = host.substr(0, colon);
    }
    // The leading "*." is set aside only for the check; the pattern returned keeps it.
    std::string_view const domain = host.starts_with("*.") ? host.substr(2) : host;
    if (!plain_host(domain))
        return std::nullopt;
    return std::string(scheme) + "://" + std::string(host) + "/*";
}

std::vector<std::string> key_document_patterns(config::PermissionTable const& table)
{
    std::vector<std::string> patterns;
    // Many commands may be granted to one origin, so a pattern already listed is skipped and the
    // first-met order stays.
    auto const add = [&](std::string pattern) {
        if (std::ranges::find(patterns, pattern) == patterns.end())
            patterns.push_back(std::move(pattern));
    };
    for (auto const& [command, grants] : table.allowed) {
        for (auto const& grant : grants) {
            if (std::holds_alternative<config::LocalOrigin>(grant.context))
                add(std::string(shell_scheme) + "://*/*");
            else if (auto pattern = match_pattern_of(std::get<config::RemoteOrigin>(grant.context).source))
                add(std::move(*pattern));
        }
    }
    return patterns;
}

} // namespace pavo::runtime::bridge
