/*
 * Turns a capability into the table of allowed and denied commands. A Resolver first expands the
 * permission names, following sets into other sets, to a flat list of catalogue permissions. From
 * that list come the command keys and the service scopes, and each key is then paired with every
 * origin the capability grants. The first error met at any stage is returned in place of a table.
 */
#include "config/permissions/resolve.h"

#include <set>

namespace pavo::config {

namespace {

    // Both pointers lead into the catalogue, which must outlive them. The entry is kept beside the
    // permission because only the entry knows the service name.
    struct Resolved {
        ServicePermissions const* entry;
        Permission const* permission;
    };

    class Resolver {
    public:
        explicit Resolver(PermissionCatalogue const& catalogue)
            : m_catalogue(catalogue)
        {
        }

        // "core:window:default" names the set "default" of the entry "core:window";
        // "opener:allow-open-url" names a permission of the entry "opener".
        std::expected<void, std::string> add(std::string_view identifier)
        {
            // Splits at the last colon because keys may contain one themselves:
            // "core:window:default" gives the key "core:window" and the name "default".
            auto colon = identifier.rfind(':');
            if (colon == std::string_view::npos)
                return std::unexpected("permission \"" + std::string(identifier) + "\" names no catalogue entry");
            auto key = identifier.substr(0, colon);
            auto name = identifier.substr(colon + 1);
            auto entry = m_catalogue.find(key);
            if (entry == m_catalogue.end())
                return std::unexpected(
                    "permission \"" + std::string(identifier) + "\" names an unknown catalogue entry");
            if (name != "default")
                return add_permission(identifier, entry->second, name);
            // The set is recorded before its members are visited, so a set that leads back to
            // itself ends here instead of recursing without end. Meeting a set again counts as
            // success and adds nothing.
            if (!m_sets_seen.insert(std::string(identifier)).second)
                return {};
            for (auto const& member : entry->second.default_set) {
                // A member without a colon, like "allow-emit", belongs to this entry; one with a
                // colon, like "core:event:default", goes through add again from the start.
                auto done = member.find(':') == std::string::npos ? add_permission(member, entry->second, member)
                                                                  : add(member);
                if (!done)
                    return done;
            }
            return {};
        }

        std::vector<Resolved> const& resolved() const { return m_resolved; }

    private:
        // The identifier serves the error message only; the lookup uses the name.
        std::expected<void, std::string> add_permission(
            std::string_view identifier, ServicePermissions const& entry, std::string_view name)
        {
            auto permission = entry.permissions.find(name);
            if (permission == entry.permissions.end())
                return std::unexpected("unknown permission \"" + std::string(identifier) + "\"");
            m_resolved.push_back({ &entry, &permission->second });
            return {};
        }

        PermissionCatalogue const& m_catalogue;
        std::set<std::string, std::less<>> m_sets_seen;
        std::vector<Resolved> m_resolved;
    };

    std::expected<std::vector<web::Glob>, std::string> compile_globs(std::vector<std::string> const& patterns)
    {
        std::vector<web::Glob> globs;
        for (auto const& pattern : patterns) {
            auto glob = web::Glob::compile(pattern);
            if (!glob)
                return std::unexpected(glob.error());
            globs.push_back(std::move(*glob));
        }
        return globs;
    }

    std::string command_key(std::string_view service, std::string_view command)
    {
        // The service "opener" and the command "open_url" give "plugin:opener|open_url".
        return "plugin:" + std::string(service) + "|" + std::string(command);
    }

} // namespace

std::expected<web::UrlPattern, std::string> compile_remote_pattern(std::string_view text)
{
    auto init = web::url_pattern::parse_constructor_string(text);
    if (!init)
        return std::unexpected("invalid remote URL pattern \"" + std::string(text) + "\": " + init.error());
    // A grant has to state its scheme, so a pattern without one is an error rather than being
    // filled in like the parts below.
    if (!init->protocol)
        return std::unexpected("remote URL pattern \"" + std::string(text) + "\" names no protocol");
    if (!init->search || init->search->empty())
        init->search = "*";
    if (!init->hash || init->hash->empty())
        init->hash = "*";
    if (!init->pathname || init->pathname->empty() || *init->pathname == "/")
        init->pathname = "*";
    auto pattern = web::UrlPattern::compile(*init);
    if (!pattern)
        return std::unexpected("invalid remote URL pattern \"" + std::string(text) + "\": " + pattern.error());
    return pattern;
}

std::expected<PermissionTable, std::string> resolve_capability(
    Capability const& capability, PermissionCatalogue const& catalogue)
{
    Resolver resolver(catalogue);
    for (auto const& identifier : capability.permissions) {
        if (auto done = resolver.add(identifier); !done)
            return std::unexpected(done.error());
    }

    PermissionTable table;
    // Sets drop the duplicates that arise when several permissions name the same command, and they
    // give the keys a fixed order.
    std::set<std::string> allowed;
    std::set<std::string> denied;
    for (auto const& [entry, permission] : resolver.resolved()) {
        for (auto const& command : permission->commands_allowed)
            allowed.insert(command_key(entry->service, command));
        for (auto const& command : permission->commands_denied)
            denied.insert(command_key(entry->service, command));
        if (permission->scope_allow || permission->scope_deny) {
            // Creates the service's scope on first use, so a service whose permissions carry no
            // scope gets no entry. Scopes of several permissions of one service are joined in the
            // order they were resolved.
            auto& scope = table.service_scopes[entry->service];
            for (auto const& item : permission->scope_allow.value_or(std::vector<ScopeEntry> {}))
                scope.allow.push_back(item);
            for (auto const& item : permission->scope_deny.value_or(std::vector<ScopeEntry> {}))
                scope.deny.push_back(item);
        }
    }

    // Every grant holds its own compiled patterns; each distinct text is
    // compiled once and copied, which gives the same patterns for less work.
    auto windows = compile_globs(capability.windows);
    if (!windows)
        return std::unexpected(windows.error());
    auto webviews = compile_globs(capability.webviews);
    if (!webviews)
        return std::unexpected(webviews.error());
    // The local origin comes first if granted, then the remote ones in the capability's order.
    // With neither, each key would still be present but with an empty list.
    std::vector<GrantContext> contexts;
    if (capability.local == LocalContent::Granted)
        contexts.emplace_back(LocalOrigin {});
    for (auto const& url : capability.remote_urls) {
        auto pattern = compile_remote_pattern(url);
        if (!pattern)
            return std::unexpected(pattern.error());
        // Keeps the original text beside the compiled pattern, whose search, hash and path may
        // have been widened.
        contexts.emplace_back(RemoteOrigin { std::move(*pattern), url });
    }

    // Gives each key one grant per origin: the default capability has one local and four remote
    // origins, so five grants for every command. The globs are copied into each grant, so the
    // table refers to nothing local to this function.
    auto make_grants = [&](std::set<std::string> const& keys, PermissionTable::Grants& grants) {
        for (auto const& key : keys) {
            auto& list = grants[key];
            list.reserve(contexts.size());
            for (auto const& context : contexts)
                list.push_back({ context, *windows, *webviews, std::nullopt });
        }
    };
    // A command both allowed and denied lands in both maps, as no precedence is applied here. The
    // default sets hold no deny permission, so the default capability leaves the denied map empty.
    make_grants(allowed, table.allowed);
    make_grants(denied, table.denied);
    return table;
}

} // namespace pavo::config
