#include "runtime/gtk/ipc_scheme.h"

#include "runtime/bridge/errors.h"
#include "runtime/bridge/protocol_request.h"
#include "runtime/gtk/gobject_ptr.h"
#include "runtime/gtk/scheme_reply.h"

#include <array>
#include <expected>
#include <libsoup/soup.h>
#include <memory>
#include <vector>

namespace pavo::runtime::gtk {
namespace {

    // Views into the request's own headers, which live as long as the request.
    std::vector<bridge::HeaderView> request_headers(WebKitURISchemeRequest* request)
    {
        std::vector<bridge::HeaderView> headers;
        if (SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request)) {
            soup_message_headers_foreach(
                soup,
                [](char const* name, char const* value, gpointer data) {
                    static_cast<std::vector<bridge::HeaderView>*>(data)->push_back({ name, value });
                },
                &headers);
        }
        return headers;
    }

    bool read_into(GInputStream* stream, std::uint8_t* buffer, std::size_t size, std::size_t& read)
    {
        gsize got = 0;
        bool const ok = g_input_stream_read_all(stream, buffer, size, &got, nullptr, nullptr);
        read = got;
        return ok;
    }

    // Most bodies fit the first read, into a buffer on the stack: a small call
    // allocates only its body, not a 64 KiB chunk (whose release also makes
    // malloc consolidate its free lists). Larger bodies are read in chunks and
    // joined once, so that they are one allocation of their own size rather
    // than a series of doublings, each copied into the next. At most one chunk
    // past the limit: enough to tell that it is too large.
    std::expected<bridge::Bytes, bridge::HttpFailure> read_body(WebKitURISchemeRequest* request)
    {
        GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
        if (!stream)
            return bridge::Bytes {};
        auto const unreadable = std::unexpected(bridge::HttpFailure { 400, bridge::errors::body_unreadable() });

        std::array<std::uint8_t, 16 * 1024> first;
        std::size_t read = 0;
        if (!read_into(stream.get(), first.data(), first.size(), read))
            return unreadable;
        if (read < first.size())
            return bridge::Bytes(first.data(), first.data() + read);

        constexpr std::size_t chunk = 64 * 1024;
        std::vector<std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t>> chunks;
        std::size_t total = read;
        for (;;) {
            auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(chunk);
            if (!read_into(stream.get(), buffer.get(), chunk, read))
                return unreadable;
            total += read;
            if (total > bridge::max_body_bytes)
                return std::unexpected(
                    bridge::HttpFailure { 413, bridge::errors::body_too_large(bridge::max_body_bytes) });
            chunks.emplace_back(std::move(buffer), read);
            if (read < chunk)
                break;
        }
        bridge::Bytes body;
        body.reserve(total);
        body.insert(body.end(), first.begin(), first.end());
        for (auto const& [buffer, size] : chunks)
            body.insert(body.end(), buffer.get(), buffer.get() + size);
        return body;
    }

    void refuse(WebKitURISchemeRequest* request, bridge::HttpFailure const& failure)
    {
        finish_scheme_request(request, bridge::http_reply(failure.status, failure.text));
    }

} // namespace

void serve_ipc_request_of(WebKitURISchemeRequest* request, bridge::Caller const& caller, bridge::BridgeSink& sink,
    std::function<bool()> still_shown)
{
    char const* method = webkit_uri_scheme_request_get_http_method(request);
    char const* path = webkit_uri_scheme_request_get_path(request);
    auto const headers = request_headers(request);

    auto head = bridge::decode_protocol_head(method ? method : "", path ? path : "", headers);
    if (!head) {
        refuse(request, head.error());
        return;
    }
    if (std::holds_alternative<bridge::Preflight>(*head)) {
        finish_scheme_request(request, bridge::preflight_reply());
        return;
    }
    auto& call = std::get<bridge::ProtocolHead>(*head);

    // Judged before the body is read: WebKit hands a body over only as a
    // stream it makes on demand, and making one for a Blob or a File ends
    // the process. Only the relay holds a key that lets a call through, and it
    // never sends either; any other request gets its answer unread.
    auto admission = sink.admit(bridge::head_request(call, caller));
    switch (admission.verdict) {
    case bridge::Admission::Verdict::WrongKey:
        finish_scheme_request(request, bridge::http_reply(403, {}));
        return;
    case bridge::Admission::Verdict::Refused:
        finish_scheme_request(request, bridge::http_reply(std::move(*admission.refusal)));
        return;
    case bridge::Admission::Verdict::Admitted:
        break;
    }
    auto body = read_body(request);
    if (!body) {
        refuse(request, body.error());
        return;
    }
    auto decoded = bridge::decode_protocol_body(std::move(call), std::move(*body), caller);
    if (!decoded) {
        refuse(request, decoded.error());
        return;
    }
    // The request stays alive until the reply, which may come from a worker's
    // command much later. A reply for a document that has gone is not handed
    // over: the request is finished empty.
    g_object_ref(request);
    GObjectPtr<WebKitURISchemeRequest> pending(request);
    sink.run_admitted(std::move(*decoded),
        bridge::ReplyTo(
            [pending = std::move(pending), still_shown = std::move(still_shown)](bridge::Response response) {
                if (!still_shown())
                    finish_scheme_request(pending.get(), bridge::http_reply(410, {}));
                else
                    finish_scheme_request(pending.get(), bridge::http_reply(std::move(response)));
            }));
}

} // namespace pavo::runtime::gtk
