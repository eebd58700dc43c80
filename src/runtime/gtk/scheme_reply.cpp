/*
 * Wraps a reply's body in a memory stream, adds status and headers, and hands the response to
 * WebKit. Ownership passes along a chain: the stream holds the bytes, the bytes own the body, and
 * each local reference is dropped once the next object holds its own.
 */
#include "runtime/gtk/scheme_reply.h"

#include <libsoup/soup.h>
#include <string>
#include <utility>
#include <variant>

namespace pavo::runtime::gtk {

void finish_scheme_request(WebKitURISchemeRequest* request, bridge::HttpReply reply)
{
    // The stream reads the body where it is: a reply of a mebibyte is not copied once more.
    auto* body = new bridge::HttpBody(std::move(reply.body));
    // Whichever type the body holds, data and length point into the heap object itself, so it must
    // not be moved or changed from here on.
    auto const [data, length] = std::visit(
        [](auto& held) {
            return std::pair { static_cast<void const*>(held.data()), held.size() };
        },
        *body);
    // The body is deleted when the last reference to the bytes goes, which may be long after this
    // function has returned.
    GBytes* bytes = g_bytes_new_with_free_func(
        data, length, [](gpointer held) { delete static_cast<bridge::HttpBody*>(held); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    g_object_unref(stream);

    webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Appending, unlike replacing, keeps headers that occur more than once, such as several
    // Set-Cookie lines.
    for (auto const& [name, value] : reply.headers)
        soup_message_headers_append(headers, std::string(name).c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

} // namespace pavo::runtime::gtk
