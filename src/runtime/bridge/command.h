#pragma once

#include "runtime/bridge/arguments.h"
#include "runtime/bridge/errors.h"
#include "runtime/bridge/request.h"
#include "runtime/result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace pavo::runtime {
class App;
class Service;
class Window;
} // namespace pavo::runtime

namespace pavo::runtime::bridge {

// Where a command runs. Worker commands must not touch a Window: they get
// none, and their reply is carried back to the main thread.
enum class RunsOn { MainThread, Worker };

// A command's answer. The error text goes to the page as it stands. A JSON
// binary value (nlohmann::json::binary) is answered as raw bytes: an
// ArrayBuffer on the protocol path, an array of byte values on the message path.
using Reply = Result<nlohmann::json>;

// One routed call as its command sees it.
class Call {
public:
    Call(App& app, Request const& request, std::string_view command, Window* window)
        : m_app(app)
        , m_request(request)
        , m_command(command)
        , m_window(window)
    {
    }

    App& app() const { return m_app; }
    Request const& request() const { return m_request; }
    // The command part of the name ("restore_state").
    std::string_view command() const { return m_command; }
    // The calling window; null for a Worker command or a window that is gone.
    Window* window() const { return m_window; }

    // The argument `key` of the payload object. These two are the only places
    // that write the "missing required key" and "invalid args" texts.
    // An argument whose text gives a member twice is refused whatever its
    // type: its value holds only the last, and the caller may have meant either.
    template<class T> Result<T> required(std::string_view key) const
    {
        auto const* value = find(key);
        if (value == nullptr)
            return fail(errors::missing_required_key(m_command, key));
        if (auto repeat = repeat_within(key))
            return fail(errors::invalid_args(m_command, key, errors::repeated_member(*repeat)));
        return decode<T>(key, *value);
    }

    // Absent and null are both "not given".
    template<class T> Result<std::optional<T>> optional(std::string_view key) const
    {
        auto const* value = find(key);
        if (value != nullptr)
            if (auto repeat = repeat_within(key))
                return fail(errors::invalid_args(m_command, key, errors::repeated_member(*repeat)));
        if (value == nullptr || value->is_null())
            return std::optional<T> {};
        auto decoded = decode<T>(key, *value);
        if (!decoded)
            return std::unexpected(decoded.error());
        return std::optional<T>(std::move(*decoded));
    }

private:
    nlohmann::json const* find(std::string_view key) const
    {
        auto const* object = std::get_if<nlohmann::json>(&m_request.payload);
        if (object == nullptr || !object->is_object())
            return nullptr;
        auto const found = object->find(key);
        return found == object->end() ? nullptr : &*found;
    }

    // The first repeated member at or under the argument `key`, as a pointer
    // relative to it ("" for the argument itself).
    std::optional<std::string_view> repeat_within(std::string_view key) const
    {
        for (std::string_view pointer : m_request.repeated_members) {
            if (pointer.size() <= key.size() || pointer[0] != '/' || pointer.substr(1, key.size()) != key)
                continue;
            auto const rest = pointer.substr(1 + key.size());
            if (rest.empty() || rest[0] == '/')
                return rest;
        }
        return std::nullopt;
    }

    template<class T> Result<T> decode(std::string_view key, nlohmann::json const& value) const
    {
        auto decoded = decode_argument<T>(value);
        if (!decoded)
            return fail(errors::invalid_args(m_command, key, decoded.error()));
        return std::move(*decoded);
    }

    App& m_app;
    Request const& m_request;
    std::string_view m_command;
    Window* m_window;
};

// One row of a service's command table; tables are kept in byte order of name.
struct Command {
    std::string_view name;
    Reply (*run)(Service&, Call const&);
    RunsOn runs_on = RunsOn::MainThread;
    // For a Worker command, what its successful result becomes on the main
    // thread before the reply goes: where the slow part runs on a worker and
    // the result must be kept in main-thread state. The call then has its window.
    Reply (*finish)(Service&, Call const&, nlohmann::json) = nullptr;
};

// Lets a table row name a function that takes its own service type.
template<class S, Reply (*F)(S&, Call const&)> Reply adapt(Service& service, Call const& call)
{
    return F(static_cast<S&>(service), call);
}

template<class S, Reply (*F)(S&, Call const&, nlohmann::json)>
Reply adapt_finish(Service& service, Call const& call, nlohmann::json result)
{
    return F(static_cast<S&>(service), call, std::move(result));
}

} // namespace pavo::runtime::bridge
