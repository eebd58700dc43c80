#pragma once

#include <expected>
#include <string>
#include <utility>

namespace pavo::runtime {

// A failure of a window-shell operation, carried as a value. The text is what a
// page or a fatal start-up message shows, so it is written for people.
struct Error {
    std::string message;
};

template<class T> using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message)
{
    return std::unexpected<Error>(Error { std::move(message) });
}

} // namespace pavo::runtime
