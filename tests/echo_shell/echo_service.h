#pragma once

#include "runtime/service.h"

#include <string_view>

namespace pavo::test {

// Answers "plugin:echo|echo" with the payload it was sent: a JSON value as that
// value, bytes as bytes. Only the test build of the shell registers it, so that
// tests and benchmarks can send any payload through the whole bridge and see it
// come back; the product has no command of its own.
class EchoService final : public runtime::Service {
public:
    static constexpr std::string_view service_name = "echo";

    std::string_view name() const override { return service_name; }
    std::span<runtime::bridge::Command const> commands() const override;
};

} // namespace pavo::test
