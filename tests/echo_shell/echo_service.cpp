/*
 * Implements a service with one command, whose handler returns the call's payload as its reply.
 */
#include "echo_service.h"

#include "runtime/bridge/command.h"

namespace pavo::test {
namespace {

    using runtime::bridge::Bytes;
    using runtime::bridge::Call;
    using runtime::bridge::Reply;

    Reply echo(EchoService&, Call const& call)
    {
        auto const& payload = call.request().payload;
        if (auto const* bytes = std::get_if<Bytes>(&payload))
            return nlohmann::json::binary(*bytes);
        return std::get<nlohmann::json>(payload);
    }

    // Has static storage, so the span that commands() returns stays valid after the call.
    constexpr runtime::bridge::Command table[] = {
        { "echo", runtime::bridge::adapt<EchoService, echo> },
    };

} // namespace

std::span<runtime::bridge::Command const> EchoService::commands() const
{
    return table;
}

} // namespace pavo::test
