#pragma once

#include "runtime/bridge/response.h"

#include <functional>
#include <utility>

namespace pavo::runtime::bridge {

// Where one call's answer goes, made by the transport the request came on
// (finishing the scheme request, or running the reply script in the page).
// Move-only; sent at most once, on the main thread. Dropping it unsent is how
// a call gets no reply.
class ReplyTo {
public:
    explicit ReplyTo(std::move_only_function<void(Response)> deliver)
        : m_deliver(std::move(deliver))
    {
    }

    ReplyTo(ReplyTo&&) noexcept = default;
    ReplyTo& operator=(ReplyTo&&) noexcept = default;

    void send(Response response)
    {
        if (auto deliver = std::exchange(m_deliver, nullptr))
            deliver(std::move(response));
    }

private:
    std::move_only_function<void(Response)> m_deliver;
};

} // namespace pavo::runtime::bridge
