#pragma once

#include <array>
#include <string_view>

// The product's own settings, in one place: every host the link policy and the
// permission table know, and the shell's identity. Changing a host here changes
// both where pages may load and which origins may call the bridge.
namespace pavo::config::product {

inline constexpr std::string_view product_name = "Pavo";
inline constexpr std::string_view version = "0.1.0";
inline constexpr std::string_view bundle_identifier = "ai.pavo.desktop";

inline constexpr std::string_view production_origin = "https://app.pavo.ai";
inline constexpr std::string_view production_host = "app.pavo.ai";
inline constexpr std::string_view auth_backend_origin = "https://pavo-auth.supabase.co";

inline constexpr std::string_view web_domain = "pavo.ai";
inline constexpr std::array<std::string_view, 2> short_link_hosts = { "go.pavo.ai", "l.pavo.ai" };
inline constexpr std::string_view preview_domain = "pavo.pages.dev";
inline constexpr std::array<std::string_view, 5> provider_domains
    = { "stripe.com", "accounts.google.com", "appleid.apple.com", "facebook.com", "instagram.com" };

} // namespace pavo::config::product
