/*
 * Looks up a path in the local content and finishes the request with the file found, or with a
 * 404.
 */
#include "runtime/gtk/shell_scheme.h"

#include "runtime/gtk/scheme_reply.h"

#include <string_view>

namespace pavo::runtime::gtk {
namespace {

    // Goes by the ending alone, and case counts: "/index.html" is sent as text/html, "/index.HTML"
    // as plain bytes.
    std::string content_type(std::string_view path)
    {
        if (path.ends_with(".html"))
            return "text/html; charset=utf-8";
        if (path.ends_with(".js"))
            return "text/javascript; charset=utf-8";
        if (path.ends_with(".css"))
            return "text/css; charset=utf-8";
        return "application/octet-stream";
    }

} // namespace

void serve_shell_request(WebKitURISchemeRequest* request, LocalContent const& content)
{
    char const* raw_path = webkit_uri_scheme_request_get_path(request);
    std::string_view const path = raw_path ? raw_path : "";
    // An empty content function must not be called, as that would throw; it counts as having no
    // files, so each path gives the 404 below.
    auto file = content ? content(path) : std::nullopt;
    if (!file) {
        finish_scheme_request(request, { 404, { { "Content-Type", "text/plain; charset=utf-8" } }, "not found" });
        return;
    }
    finish_scheme_request(
        request, { 200, { { "Content-Type", content_type(path) } }, std::string(file->begin(), file->end()) });
}

} // namespace pavo::runtime::gtk
